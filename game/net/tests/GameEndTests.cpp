// A raw peer against a hosting game end (the game behind the game server, its records applied on one
// thread as the network window does): after a correct handshake it sends moves out of turn, out of
// place, oversized and cut short, then a packet only the host may send. Nothing reaches the position,
// nothing is answered, and the peer is dropped with reason 1 at the end.
#include "game/net/tests/NetTestUtil.h"
#include "game/engine/Game.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/res/Strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// The network window's part for a game without a window: packets queued from the network's threads and
// applied by the test's thread.
class CQueuedEnd : public INetworkWindow, public CHeadlessGameHost
{
public:
    void ApplyGameState(const BYTE* p, std::size_t n) override { Push(6, p, n); }
    void ApplyMoveAction(const BYTE* p, std::size_t n) override { Push(7, p, n); }
    void SendGameStateToOpponent() override { Push(0, nullptr, 0); }
    void SendGamePacket(const void* p, std::size_t n) override
    {
        if (pServer) pServer->Send(p, static_cast<DWORD>(n), 1, 1, 0);
        ++nSent;
    }
    void Push(int kind, const BYTE* p, std::size_t n)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            items.push_back({kind, std::vector<BYTE>(p, p + n)});
        }
        cv.notify_one();
    }
    // Applies one item to the game; false when none came within the wait.
    bool Pump(CGame& game, std::chrono::milliseconds wait)
    {
        std::pair<int, std::vector<BYTE>> item;
        {
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, wait, [&] { return !items.empty(); })) return false;
            item = std::move(items.front());
            items.pop_front();
        }
        const char* pszError = nullptr;
        if (item.first == 0)
            game.SendGameState();
        else if (item.first == 6 ? !game.ReceiveGameState(item.second.data(), item.second.size(), &pszError)
                                 : !game.ReceiveMoveAction(item.second.data(), item.second.size(), &pszError))
            refusals.push_back(pszError ? pszError : "?");
        else
            ++nApplied;
        return true;
    }
    // A clock that moves at every reading, so new games started in a quick loop each get a seed of their
    // own (the real clock gives them all the same one within a millisecond).
    DWORD GetTime() override { return dwClock += 7919; }
    CGameServer* pServer = nullptr;
    DWORD dwClock = 0;
    int nSent = 0, nApplied = 0;
    std::vector<std::string> refusals;

private:
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<int, std::vector<BYTE>>> items;
};

class CRawClient : public CNetClientHandler
{
public:
    int OnReceive(DPNID, const BYTE* p, DWORD n) override
    {
        std::lock_guard<std::mutex> lock(m);
        received.emplace_back(p, p + n);
        return 0;
    }
    int OnConnectionLost(int code) override
    {
        nLost = code;
        return 0;
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m);
        return received.size();
    }
    void Send(std::vector<BYTE> p) { client.Send(p.data(), static_cast<DWORD>(p.size()), 1, 1, 0); }
    std::mutex m;
    std::vector<std::vector<BYTE>> received;
    std::atomic<int> nLost{-1};
    CNetClient client;
};

std::vector<BYTE> Move(int action, int point, float x = 0.0f, float z = 0.0f, std::size_t size = MOVE_ACTION_SIZE)
{
    CMoveActionPacket p;
    p.nAction = action;
    p.nPoint = point;
    p.fX = x;
    p.fZ = z;
    std::vector<BYTE> b(std::max(size, MOVE_ACTION_SIZE), 0x5A);
    EncodePacket(p, b.data());
    b.resize(size);
    return b;
}

std::vector<BYTE> Image(const CGame& g)
{
    CGameStatePacket p;
    g.BuildGameState(p);
    std::vector<BYTE> b(GAME_STATE_SIZE);
    EncodePacket(p, b.data());
    return b;
}
} // namespace

TEST(GameEnd, ARawPeerMovingOutOfTurnAndOutOfPlaceChangesNothing)
{
    RegisterStringTables();
    const int savedDelay = g_nRollDelay;
    g_nRollDelay = 0;
    DPlay8SetPort(0);
    CQueuedEnd end;
    CGameServer server(&end);
    end.pServer = &server;
    ASSERT_EQ(server.Start(0), S_OK);
    DPlay8SetPort(DPlay8GetHostPort(server.m_pServer->m_pServer));
    CGame game{&end};
    game.m_nEndTurnMode = ENDTURN_MANUAL;
    game.OnNetworkStart();
    game.m_bNetClient = 0;

    CRawClient peer;
    peer.client.m_pOwner = &peer;
    ASSERT_EQ(peer.client.Create(), S_OK);
    ASSERT_EQ(peer.client.EnumHosts("127.0.0.1", 0), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return peer.client.GetHostCount() > 0; }));
    ASSERT_EQ(peer.client.Connect(0), S_OK);
    ASSERT_TRUE(WaitFor([&] { return peer.Count() == 1; })) << "the version request";
    CVersionReplyPacket reply;
    CopyTextField(reply.szName, sizeof reply.szName, "raw");
    std::vector<BYTE> replyBytes(VERSION_REPLY_SIZE);
    EncodePacket(reply, replyBytes.data());
    peer.Send(replyBytes);
    ASSERT_TRUE(end.Pump(game, 10000ms)) << "the host's game is asked for its state";

    // New games until the host's own side moves first, with stones to pick.
    for (int i = 0; i < 100 && !(game.m_pos.nSide == game.m_nHumanSide && game.m_nPickSources > 0); ++i)
    {
        game.NewGame(VARIANT_LONG);
        game.OnRollDice();
    }
    ASSERT_EQ(game.m_pos.nSide, game.m_nHumanSide);
    ASSERT_GT(game.m_nPickSources, 0);
    int source = 0;
    while (source < BOARD_POINTS && !game.m_bPointMark[source])
        ++source;
    const std::vector<BYTE> before = Image(game);
    const int sentBefore = end.nSent;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<BYTE>> bad = {
        Move(MOVEACTION_PICKUP, source, 1.0f, 2.0f),         // the host's stone, on the host's turn
        Move(MOVEACTION_PICKUP, 5, 1.0f, 2.0f, 1000),         // oversized, and out of turn
        Move(MOVEACTION_POINTER, 0, 3.0f, 4.0f),              // nothing held
        Move(MOVEACTION_PUTDOWN, 7),                          // nothing held
        Move(MOVEACTION_UNDO, 0),                             // nothing of the peer's to take back
        Move(MOVEACTION_PICKUP, 0, nan, 0.0f),                // a pointer that is not a number
        Move(MOVEACTION_PICKUP, 99),                          // no such point
        Move(42, 0),                                          // no such action
        Move(MOVEACTION_PICKUP, source, 0.0f, 0.0f, 27),      // cut short: never reaches the game
    };
    for (const auto& b : bad)
        peer.Send(b);
    const std::size_t whole = bad.size() - 1;
    while (end.refusals.size() + end.nApplied < whole && end.Pump(game, 10000ms))
    {
    }
    EXPECT_EQ(end.refusals.size(), whole);
    EXPECT_EQ(end.nApplied, 0);
    EXPECT_EQ(Image(game), before) << "the position, dice and generator are untouched";
    EXPECT_EQ(end.nSent, sentBefore) << "nothing was answered";
    EXPECT_EQ(game.m_nPickSources > 0 && game.m_pos.nSide == game.m_nHumanSide, true) << "the host's turn goes on";

    // A packet only the host sends ends the peer's session with reason 1.
    std::vector<BYTE> state(GAME_STATE_SIZE);
    EncodePacket(CGameStatePacket{}, state.data());
    peer.Send(state);
    ASSERT_TRUE(WaitFor([&] { return peer.nLost.load() >= 0; }));
    EXPECT_EQ(peer.nLost.load(), 1);
    EXPECT_FALSE(end.Pump(game, 100ms)) << "the state never reached the game";
    EXPECT_EQ(Image(game), before);

    peer.client.Cleanup();
    server.Stop();
    DPlay8SetPort(2302);
    g_nRollDelay = savedDelay;
    TakeLogText();
    TakeChatLines();
}
