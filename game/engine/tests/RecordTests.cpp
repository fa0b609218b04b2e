// The records between the two ends of a network game: joining at every moment of a turn, whole stretches
// of random play with both ends compared after every action, the receivers' refusals, and mutated records.
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/RandomPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace
{
// The state as this end would send it, with the sender's side taken out (the two ends differ there).
std::vector<BYTE> Image(const CGame& g)
{
    // Encodes what this end would send, so two ends can be compared byte for byte.
    CGameStatePacket p;
    g.BuildGameState(p);
    p.nSenderSide = 0;
    std::vector<BYTE> b(GAME_STATE_SIZE);
    EncodePacket(p, b.data());
    // An extra byte past GAME_STATE_SIZE records whether sources are offered to pick. A mismatch
    // there shows up as a difference at that offset.
    b.push_back(static_cast<BYTE>(g.m_nPickSources > 0));
    return b;
}

// The offset of the first byte where two images differ (the field's place in the game state), or -1.
int DiffAt(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return static_cast<int>(i);
    // If one image is a prefix of the other, the shorter length is the offset. For example, sizes
    // 5 and 7 with equal leading bytes give 5.
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

// Two ends of one network game, each with its own fake host that collects the records it sends.
struct NetPairFixture : ::testing::Test
{
    CFakeGameHost hostH, joinH;
    CGame host{&hostH};
    CGame join{&joinH};
    // g_nRollDelay is global, so its value is saved here and restored in TearDown.
    int savedDelay = g_nRollDelay;
    // A fixed seed makes the random play repeat exactly on each run.
    std::mt19937 rng{7};

    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        g_nRollDelay = 0;
        for (CGame* g : {&host, &join})
        {
            g->m_nEndTurnMode = ENDTURN_MANUAL;
            // OnNetworkStart leaves both ends marked as clients, so the next step turns only host
            // into the hosting end.
            g->OnNetworkStart();
        }
        host.m_bNetClient = 0;
        // A fixed clock gives the host a known seed for its dice.
        hostH.time = 777;
    }
    void TearDown() override { g_nRollDelay = savedDelay; }

    // Hands every record one end sent to the other end; each must be applied.
    void Deliver(CFakeGameHost& from, CGame& to)
    {
        // The first byte picks the receiver: game-state records go to ReceiveGameState, everything
        // else to ReceiveMoveAction.
        for (const auto& p : from.packets)
        {
            const char* pszError = nullptr;
            const bool ok = p[0] == PACKET_GAME_STATE ? to.ReceiveGameState(p.data(), p.size(), &pszError)
                                                      : to.ReceiveMoveAction(p.data(), p.size(), &pszError);
            EXPECT_TRUE(ok) << (pszError ? pszError : "");
        }
        // Emptying the list after delivery means no record is delivered twice.
        from.packets.clear();
    }
    void Join()
    {
        // Old records are dropped so that only the fresh state reaches the joiner.
        hostH.packets.clear();
        host.SendGameState();
        Deliver(hostH, join);
    }
    // One action of the side to move, made at the given end through the player's own operations.
    void Act(CGame& a) { ASSERT_TRUE(ActAtRandom(a, rng)); }

    // Plays on until the game ends or the actions run out, comparing both ends after each action. Each
    // end rolls as soon as it waits for a roll, as a player clicking at once would.
    void PlayRandom(int nActions)
    {
        for (int i = 0; i < nActions && !host.m_bGameOver; ++i)
        {
            // Both ends roll from their own generators, so each end rolls when it waits. The guard
            // bounds this at 8 passes in case neither end leaves the between-turns state.
            for (int guard = 0; guard < 8 && (BetweenTurns(host) || BetweenTurns(join)); ++guard)
                for (CGame* g : {&host, &join})
                    if (BetweenTurns(*g)) g->OnRollDice();
            // The end whose human side is to move acts. The side is read at host; the state
            // comparison keeps the two ends equal.
            CGame& a = host.m_pos.nSide == host.m_nHumanSide ? host : join;
            ASSERT_FALSE(BetweenTurns(a)) << "action " << i;
            Act(a);
            if (&a == &host)
                Deliver(hostH, join);
            else
                Deliver(joinH, host);
            // Any byte that differs between the two ends fails the test at once, with its offset.
            ASSERT_EQ(DiffAt(Image(host), Image(join)), -1) << "after action " << i;
        }
    }
};
} // namespace

TEST_F(NetPairFixture, JoinerTakesTheOtherColourAndBothRollTheSameDice)
{
    host.SetHumanSide(SIDE_WHITE);
    host.NewGame(VARIANT_LONG);
    // The new game at the hosting end produces exactly one record, which is delivered unchanged to
    // the joiner.
    ASSERT_EQ(hostH.packets.size(), 1u);
    Deliver(hostH, join);
    EXPECT_EQ(join.m_nHumanSide, SIDE_BLACK);
    // Equal seeds are what make the two rolls below produce the same dice.
    EXPECT_EQ(join.m_nRandSeed, host.m_nRandSeed);
    EXPECT_EQ(DiffAt(Image(host), Image(join)), -1);
    EXPECT_TRUE(join.m_bWaitingForRoll) << "the opening throw is not a turn";
    EXPECT_TRUE(joinH.packets.empty()) << "the joining end sends nothing back";
    host.OnRollDice();
    join.OnRollDice();
    EXPECT_EQ(host.m_nDieValue[0], join.m_nDieValue[0]);
    EXPECT_EQ(host.m_nDieValue[1], join.m_nDieValue[1]);
    EXPECT_EQ(DiffAt(Image(host), Image(join)), -1);
}

TEST_F(NetPairFixture, JoinsAtEveryMomentOfATurnStayIdenticalThroughPlay)
{
    // Before the opening roll, while a side waits to roll, in the middle of a turn with a stone held, and
    // in each variant; before the join the host plays both sides itself.
    struct Moment
    {
        const char* name;
        int variant;
        // A turn counts once the host is back between turns.
        int turns;      // whole turns played before the join
        int movesAfter; // moves of the next turn made before the join (-1: not rolled)
        // Whether to end with a stone held.
        bool bHold;
    } moments[] = {
        {"opening", VARIANT_LONG, 0, -1, false},
        {"waiting to roll", VARIANT_LONG, 3, -1, false},
        {"mid-turn, holding", VARIANT_LONG, 2, 1, true},
        {"mid-turn of the joiner's side", VARIANT_SHORT, 1, 1, false},
        {"symmetrical, after a take-back", VARIANT_SYMMETRICAL, 4, 0, true},
    };
    for (const Moment& m : moments)
    {
        SCOPED_TRACE(m.name);
        // Moving the clock on gives each moment's game a different seed.
        hostH.time += 101;
        host.m_bNetClient = 0;
        host.NewGame(m.variant);
        hostH.packets.clear();
        // The host alone: both sides through the game's operations, so nothing of the peer's is echoed.
        const int human = host.m_nHumanSide;
        // In hot-seat mode the host plays both sides, so no record of the peer's has to be sent
        // back. The human side is restored before joining.
        host.SetHumanSide(HUMAN_HOT_SEAT);
        for (int t = 0; t < m.turns && !host.m_bGameOver;)
        {
            if (BetweenTurns(host))
            {
                host.OnRollDice();
                continue;
            }
            Act(host);
            if (BetweenTurns(host)) ++t;
        }
        // movesAfter -1 stops before the next roll, leaving the game waiting.
        if (m.movesAfter >= 0 && !host.m_bGameOver)
        {
            while (BetweenTurns(host))
                host.OnRollDice();
            for (int k = 0; k < m.movesAfter && !host.m_bGameOver;)
            {
                Act(host);
                // k grows whenever no stone is held after an action, so a cancelled pick-up or a
                // take-back also counts.
                if (!host.m_bHolding) ++k;
                if (BetweenTurns(host)) break;
            }
            // Up to ten more actions try to end with a held stone; if none is picked, the moment
            // is taken without one.
            if (m.bHold && !BetweenTurns(host) && !host.m_bHolding)
                for (int guard = 0; guard < 10 && !host.m_bHolding; ++guard)
                    Act(host);
        }
        host.SetHumanSide(human);
        // Records the host made while playing alone are dropped, so only the join state goes
        // across.
        hostH.packets.clear();

        Join();
        ASSERT_EQ(DiffAt(Image(host), Image(join)), -1);
        EXPECT_EQ(join.m_bHolding, host.m_bHolding);
        if (!BetweenTurns(host))
        {
            EXPECT_EQ(join.m_nUserMoves, host.m_nUserMoves) << "the turn's moves can be taken back at the joiner";
        }
        PlayRandom(300);
    }
}

TEST_F(NetPairFixture, AShortNardsTurnPastItsHeadAllowanceStillGoesAcross)
{
    // Short nards does not limit moves from the head, so a turn that makes more of them than the allowance
    // leaves it below zero; the game state taken between turns must still be accepted.
    host.NewGame(VARIANT_SHORT);
    const int human = host.m_nHumanSide;
    host.SetHumanSide(HUMAN_HOT_SEAT);
    // Runs up to 2000 actions, restarting finished games, until a turn ends with the head
    // allowance below zero.
    for (int i = 0; i < 2000 && !(host.m_pos.nHeadAllowance < 0 && BetweenTurns(host)); ++i)
    {
        if (host.m_bGameOver) host.NewGame(VARIANT_SHORT);
        if (BetweenTurns(host))
        {
            host.OnRollDice();
            continue;
        }
        const int s = host.m_pos.nSide;
        // Relative point 0 is the side's head; it is converted to an absolute point to read its
        // mark.
        const int head = host.m_pos.ConvertPoint(0, s);
        // Picks from the head whenever it is marked, so head moves pile up past the allowance.
        if (!host.m_bHolding && host.m_bPointMark[head])
        {
            host.m_nHoverPoint = head;
            host.OnLButtonDown();
        }
        else
            Act(host);
    }
    ASSERT_LT(host.m_pos.nHeadAllowance, 0);
    ASSERT_TRUE(BetweenTurns(host));
    host.SetHumanSide(human);
    Join();
    EXPECT_EQ(join.m_pos.nHeadAllowance, host.m_pos.nHeadAllowance);
    EXPECT_EQ(DiffAt(Image(host), Image(join)), -1);
    PlayRandom(60);
}

TEST_F(NetPairFixture, ThePeersPickUpAndPointerRecordsCarryItsStoneAndThePutDownPlacesIt)
{
    host.NewGame(VARIANT_LONG);
    Deliver(hostH, join);
    // Plays until the host's own side has stones to pick, giving up after 400 rounds.
    for (int i = 0; i < 400 && !(host.m_pos.nSide == host.m_nHumanSide && host.m_nPickSources > 0); ++i)
    {
        for (CGame* g : {&host, &join})
            if (BetweenTurns(*g)) g->OnRollDice();
        if (host.m_pos.nSide != host.m_nHumanSide) PlayRandom(1);
    }
    ASSERT_EQ(host.m_pos.nSide, host.m_nHumanSide);
    int source = 0;
    // Takes the lowest marked point as the source.
    while (source < BOARD_POINTS && !host.m_bPointMark[source])
        ++source;
    ASSERT_LT(source, BOARD_POINTS);
    const std::vector<BYTE> before = Image(join);

    // The host's player picks a stone and moves the mouse twice: the joiner carries it along.
    host.m_nHoverPoint = source;
    host.OnLButtonDown();
    host.OnMouseMove(0, CGamePoint{8, 4});
    host.OnMouseMove(0, CGamePoint{-6, 12});
    // Three records are expected: the pick-up and one for each mouse move.
    ASSERT_EQ(hostH.packets.size(), 3u);
    Deliver(hostH, join);
    EXPECT_TRUE(join.m_bHolding);
    EXPECT_EQ(join.m_nHeldFrom, source);
    // The joiner's host recorded one pointer position for the pick-up and one for each move, in
    // this order.
    const std::vector<std::pair<float, float>> trail = {{1.5f, -2.5f}, {4.0f, -1.0f}, {-3.0f, -3.0f}};
    EXPECT_EQ(joinH.peerPointers, trail);

    // The put-down places it at both ends; nothing went back.
    int target = 0;
    while (target < BOARD_POINTS && !host.m_bPointMark[target])
        ++target;
    // With no marked point, the stone is borne off.
    host.m_nHoverPoint = target < BOARD_POINTS ? target : POINT_BORNE_OFF;
    host.OnLButtonDown();
    Deliver(hostH, join);
    EXPECT_FALSE(join.m_bHolding);
    // The put-down changed the joiner's state from what it was before the pick-up.
    EXPECT_NE(DiffAt(Image(join), before), -1);
    EXPECT_EQ(DiffAt(Image(host), Image(join)), -1);
    // Applying the peer's records makes the joiner send nothing.
    EXPECT_TRUE(joinH.packets.empty());
}

TEST_F(NetPairFixture, AMoveArrivingBeforeThisEndRolledMakesTheRollFirst)
{
    host.NewGame(VARIANT_LONG);
    Deliver(hostH, join);
    // The host rolls and moves at once; the joiner has not clicked.
    while (host.m_nPickSources <= 0 || host.m_pos.nSide != host.m_nHumanSide)
    {
        // The host rolls at once. When the other side's turn comes, the joiner rolls too and plays
        // one action so play can reach the host's turn.
        host.OnRollDice();
        if (host.m_pos.nSide != host.m_nHumanSide && host.m_nPickSources > 0)
        {
            join.OnRollDice();
            PlayRandom(1);
        }
    }
    Act(host);
    // At this point the joiner has not made the roll for the host's turn.
    ASSERT_TRUE(join.m_bWaitingForRoll || join.m_nPickSources <= 0);
    Deliver(hostH, join);
    // Receiving the move must make the joiner's pending roll first, so both ends end up identical.
    EXPECT_EQ(DiffAt(Image(host), Image(join)), -1);
}

TEST_F(NetPairFixture, ReceiversRefuseWhatDoesNotFitAndChangeNothing)
{
    host.NewGame(VARIANT_SHORT);
    Deliver(hostH, join);
    // Play on to the start of one of the joiner's own turns: every record below is out of place there.
    for (int i = 0; i < 400; ++i)
    {
        for (CGame* g : {&host, &join})
            while (BetweenTurns(*g))
                g->OnRollDice();
        // Stops at the start of the joiner's own turn, with nothing moved or held, after at least
        // seven rounds.
        if (join.m_pos.nSide == join.m_nHumanSide && join.m_nUserMoves == 0 && !join.m_bHolding && i > 6) break;
        PlayRandom(1);
    }
    ASSERT_EQ(join.m_pos.nSide, join.m_nHumanSide);
    // Builds an encoded move-action record from an action, point and pointer.
    auto move = [](int action, int point, float x = 0.0f, float z = 0.0f)
    {
        CMoveActionPacket p;
        p.nAction = action;
        p.nPoint = point;
        p.fX = x;
        p.fZ = z;
        std::vector<BYTE> b(MOVE_ACTION_SIZE);
        EncodePacket(p, b.data());
        return b;
    };
    CGameStatePacket valid;
    host.BuildGameState(valid);
    // Copies the host's valid state and applies one change before encoding it, so each case
    // differs from a valid record in one respect.
    auto state = [&](const std::function<void(CGameStatePacket&)>& change)
    {
        CGameStatePacket p = valid;
        change(p);
        std::vector<BYTE> b(GAME_STATE_SIZE);
        EncodePacket(p, b.data());
        return b;
    };
    // Between turns, with the dice that are left of the turn before.
    auto waiting = [&](std::array<std::int32_t, MAX_DICE_MOVES> dice, std::int32_t nLeft)
    {
        return state(
            [=](CGameStatePacket& p)
            {
                p.bWaitingForRoll = 1;
                std::copy(dice.begin(), dice.end(), p.nDice);
                p.nDiceLeft = nLeft;
            });
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int own = join.m_nHumanSide;
    // Finds the first point with a joiner's stone: positive counts for white, negative for black.
    int ownStone = 0;
    while (ownStone < BOARD_POINTS && (own == SIDE_WHITE ? join.m_nAbsBoard[ownStone] <= 0 : join.m_nAbsBoard[ownStone] >= 0))
        ++ownStone;
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    } moves[] = {
        {"short record",
         [&]
         {
             // One byte short of a full move-action record.
             auto b = move(0, 0);
             b.pop_back();
             return b;
         }()},
        {"unknown action", move(9, 0)},
        {"pick-up point out of range", move(MOVEACTION_PICKUP, 30)},
        {"pick-up of this end's own stone", move(MOVEACTION_PICKUP, ownStone)},
        {"pick-up with a pointer that is not a number", move(MOVEACTION_PICKUP, 0, nan, 0.0f)},
        {"pick-up with an infinite pointer", move(MOVEACTION_PICKUP, 0, 0.0f, INFINITY)},
        {"pointer while nothing is held", move(MOVEACTION_POINTER, 0, 1.0f, 1.0f)},
        {"put-down while nothing is held", move(MOVEACTION_PUTDOWN, 5)},
        {"put-down out of range", move(MOVEACTION_PUTDOWN, 25)},
        {"take-back with nothing to take back", move(MOVEACTION_UNDO, 0)},
        {"a record of an earlier game",
         [&]
         {
             CMoveActionPacket p;
             // A game number other than the joiner's current one.
             p.wGameNumber = static_cast<WORD>(join.m_wGameNumber + 1);
             std::vector<BYTE> b(MOVE_ACTION_SIZE);
             EncodePacket(p, b.data());
             return b;
         }()},
    };
    Case states[] = {
        {"state without its turn record",
         [&]
         {
             auto b = state([](auto&) {});
             // Cut back to the base size, so the turn record after it is missing.
             b.resize(GAME_STATE_BASE_SIZE);
             return b;
         }()},
        {"variant 4", state([](auto& p) { p.nVariant = 4; })},
        {"sender side 2", state([](auto& p) { p.nSenderSide = 2; })},
        {"side -1", state([](auto& p) { p.nSide = -1; })},
        {"die 7", state([](auto& p) { p.nDieValue[1] = 7; })},
        {"die 0", state([](auto& p) { p.nDieValue[0] = 0; })},
        {"board count 16", state([](auto& p) { p.nAbsBoard[3] = 16; })},
        {"a white stone too many",
         state([](auto& p)
               { *std::find_if(p.nAbsBoard, p.nAbsBoard + 24, [](int v) { return v > 0; }) += 1; })},
        {"a black stone missing",
         state([](auto& p)
               { *std::find_if(p.nAbsBoard, p.nAbsBoard + 24, [](int v) { return v < 0; }) += 1; })},
        {"a stone borne off too many", state([](auto& p) { p.nBorneOff[0] += 1; })},
        {"bar 16", state([](auto& p) { p.nBar[0] = 16; })},
        {"borne off -1", state([](auto& p) { p.nBorneOff[1] = -1; })},
        {"flag 2", state([](auto& p) { p.bAllHome[0] = 2; })},
        {"held from 24", state([](auto& p) { p.nHeldFrom = 24; })},
        {"holding between turns", state(
                                      [](auto& p)
                                      {
                                          p.bHolding = 1;
                                          p.bWaitingForRoll = 1;
                                      })},
        {"waiting for a roll, 4 dice left and none set", waiting({0, 0, 0, 0}, 4)},
        {"waiting for a roll, 2 dice left and none set", waiting({0, 0, 0, 0}, 2)},
        {"a die set with none left", waiting({0, 0, 3, 0}, 0)},
        {"two dice set with one left", waiting({4, 2, 0, 0}, 1)},
        {"4 dice left that are no double", waiting({1, 2, 3, 4}, 4)},
        {"3 dice left that are no double", waiting({5, 5, 2, 0}, 3)},
        {"five moves in a turn", state(
                                     [](auto& p)
                                     {
                                         p.bWaitingForRoll = 0;
                                         p.nUserMoves = 5;
                                     })},
        {"a turn that does not add up", state(
                                            [](auto& p)
                                            {
                                                p.bWaitingForRoll = 0;
                                                p.bOpening = 0;
                                                p.nRolls[p.nSide] = 1;
                                                p.nTurnDice[0] = 6;
                                                p.nTurnDice[1] = 5;
                                                p.nUserMoves = 2;
                                                p.userMoves[0] = CNetStep{3, 9, 0};
                                                p.userMoves[1] = CNetStep{4, 20, 1};
                                            })},
    };
    // Each refused record must also set an error text and leave the image exactly as it was here.
    const std::vector<BYTE> before = Image(join);
    const int packetsBefore = static_cast<int>(joinH.packets.size());
    for (const Case& c : moves)
    {
        const char* pszError = nullptr;
        EXPECT_FALSE(join.ReceiveMoveAction(c.bytes.data(), c.bytes.size(), &pszError)) << c.name;
        EXPECT_NE(pszError, nullptr) << c.name;
        EXPECT_EQ(DiffAt(Image(join), before), -1) << c.name;
    }
    for (const Case& c : states)
    {
        const char* pszError = nullptr;
        EXPECT_FALSE(join.ReceiveGameState(c.bytes.data(), c.bytes.size(), &pszError)) << c.name;
        EXPECT_NE(pszError, nullptr) << c.name;
        EXPECT_EQ(DiffAt(Image(join), before), -1) << c.name;
    }
    // A refusal sends nothing back.
    EXPECT_EQ(static_cast<int>(joinH.packets.size()), packetsBefore) << "nothing is sent back";

    // Outside a network game, and after its end, nothing is taken.
    join.OnNetworkEnd();
    // A well-formed take-back and the unchanged valid state are refused once the network game has
    // ended.
    const auto valid7 = move(MOVEACTION_UNDO, 0);
    EXPECT_FALSE(join.ReceiveMoveAction(valid7.data(), valid7.size()));
    const auto valid6 = state([](auto&) {});
    EXPECT_FALSE(join.ReceiveGameState(valid6.data(), valid6.size()));
}

TEST_F(NetPairFixture, BetweenTurnsTheDiceATurnCanLeaveAreTaken)
{
    // A turn ends with dice left when nothing more can be moved: the whole roll, a double part played, a
    // die given back by a take-back in a slot of its own.
    host.NewGame(VARIANT_LONG);
    CGameStatePacket valid;
    host.BuildGameState(valid);
    ASSERT_TRUE(valid.bWaitingForRoll);
    struct Case
    {
        std::array<std::int32_t, MAX_DICE_MOVES> dice;
        std::int32_t nLeft;
        std::int32_t nDieValue[2];
    } cases[] = {
        {{3, 3, 3, 3}, 4, {3, 3}}, {{0, 0, 6, 6}, 2, {6, 6}}, {{0, 0, 0, 2}, 1, {2, 2}},
        {{5, 1, 0, 0}, 2, {5, 1}}, {{0, 4, 0, 0}, 1, {2, 4}}, {{0, 0, 0, 0}, 0, {6, 5}},
    };
    // Each case is a legal way for a turn to leave dice: a whole double, half a double, one die of
    // a double in the last slot, a whole plain roll, one die left in the second slot, or none.
    for (const Case& c : cases)
    {
        CGameStatePacket p = valid;
        // Marks the state as past the opening, with the side having rolled once, so the dice come
        // from a real turn.
        p.bOpening = 0;
        p.nRolls[p.nSide] = 1;
        std::copy(c.dice.begin(), c.dice.end(), p.nDice);
        p.nDiceLeft = c.nLeft;
        p.nDieValue[0] = c.nDieValue[0];
        p.nDieValue[1] = c.nDieValue[1];
        std::vector<BYTE> b(GAME_STATE_SIZE);
        EncodePacket(p, b.data());
        const char* pszError = nullptr;
        EXPECT_TRUE(join.ReceiveGameState(b.data(), b.size(), &pszError))
            << c.dice[0] << c.dice[1] << c.dice[2] << c.dice[3] << ": " << (pszError ? pszError : "");
        // The accepted dice must land in the same slots, not compacted.
        EXPECT_TRUE(std::equal(c.dice.begin(), c.dice.end(), join.m_pos.nDice));
        EXPECT_EQ(join.m_pos.nDiceLeft, c.nLeft);
    }
}

TEST_F(NetPairFixture, APickUpRefusedBetweenTurnsHasRolledNothing)
{
    // The host waits for the joiner's roll; a pick-up from an empty point would make the roll first.
    host.NewGame(VARIANT_SHORT);
    Deliver(hostH, join);
    // Plays until the host waits for a roll that belongs to the joiner's side.
    for (int i = 0; i < 200 && !(BetweenTurns(host) && host.m_nNextRoller == join.m_nHumanSide); ++i)
    {
        if (BetweenTurns(host) && BetweenTurns(join))
        {
            host.OnRollDice();
            join.OnRollDice();
        }
        else
            PlayRandom(1);
    }
    ASSERT_TRUE(BetweenTurns(host) && host.m_nNextRoller == join.m_nHumanSide);
    int empty = 0;
    // Takes the first empty point as the pick-up source.
    while (host.m_nAbsBoard[empty] != 0)
        ++empty;
    CMoveActionPacket p;
    p.wGameNumber = host.m_wGameNumber;
    p.nAction = MOVEACTION_PICKUP;
    p.nPoint = empty;
    std::vector<BYTE> b(MOVE_ACTION_SIZE);
    EncodePacket(p, b.data());
    const std::vector<BYTE> before = Image(host);
    // An unchanged seed shows that no die was drawn.
    const DWORD seed = host.m_nRandSeed;
    EXPECT_FALSE(host.ReceiveMoveAction(b.data(), b.size()));
    EXPECT_EQ(DiffAt(Image(host), before), -1);
    EXPECT_EQ(host.m_nRandSeed, seed) << "no roll was made";
}

TEST_F(NetPairFixture, MutatedRecordsAreAppliedWholeOrNotAtAll)
{
    host.NewGame(VARIANT_SHORT);
    Deliver(hostH, join);
    PlayRandom(5);
    std::vector<std::vector<BYTE>> seeds;
    hostH.packets.clear();
    host.SendGameState();
    // One game state and one record of each of the four move actions are the bases for mutation.
    seeds.push_back(hostH.packets.back());
    for (int a : {MOVEACTION_PICKUP, MOVEACTION_POINTER, MOVEACTION_PUTDOWN, MOVEACTION_UNDO})
    {
        CMoveActionPacket p;
        p.nAction = a;
        std::vector<BYTE> b(MOVE_ACTION_SIZE);
        EncodePacket(p, b.data());
        seeds.push_back(b);
    }
    hostH.packets.clear();
    std::mt19937 mrng(99);
    for (int round = 0; round < 600; ++round)
    {
        std::vector<BYTE> b = seeds[round % seeds.size()];
        const int flips = 1 + static_cast<int>(mrng() % 4);
        for (int f = 0; f < flips; ++f)
        {
            // Only bytes from offset 12 on are changed: anywhere after that in a game state, and
            // within the next 16 bytes in a move action.
            const std::size_t at = b[0] == PACKET_GAME_STATE ? 12 + mrng() % (b.size() - 12) : 12 + mrng() % 16;
            // One change in five writes a random byte; the rest flip a single bit.
            b[at] = static_cast<BYTE>(mrng() % 5 == 0 ? mrng() : b[at] ^ (1u << (mrng() % 8)));
        }
        // One round in ten also cuts the record to a random shorter length, possibly empty.
        if (mrng() % 10 == 0) b.resize(mrng() % b.size());
        CFakeGameHost scratchHost;
        // Each round starts from a fresh end loaded with the unmutated state, so rounds cannot
        // affect each other.
        CGame scratch{&scratchHost};
        scratch.m_nEndTurnMode = ENDTURN_MANUAL;
        scratch.OnNetworkStart();
        ASSERT_TRUE(scratch.ReceiveGameState(seeds[0].data(), seeds[0].size()));
        const std::vector<BYTE> before = Image(scratch);
        // Requiring two bytes keeps b[0] from being read on an empty record. Short records go to
        // ReceiveMoveAction, which has to refuse them.
        const bool ok = b.size() >= 2 && b[0] == PACKET_GAME_STATE ? scratch.ReceiveGameState(b.data(), b.size())
                                                                   : scratch.ReceiveMoveAction(b.data(), b.size());
        if (!ok)
        {
            // A refused record must leave the state exactly as it was.
            ASSERT_EQ(DiffAt(Image(scratch), before), -1) << "round " << round;
        }
        EXPECT_TRUE(scratchHost.packets.empty()) << "round " << round;
        // An accepted record must not put more stones on a side than it owns, except in the test
        // variant, where the counts are random.
        for (int s = 0; s < 2 && ok && scratch.m_pos.nVariant != VARIANT_TEST; ++s)
            EXPECT_LE(StoneCount(scratch.m_pos, s), STONES_PER_SIDE) << "round " << round;
    }
}

TEST_F(NetPairFixture, StartingNetworkPlayKeepsTheGameAndMakesHotSeatWhite)
{
    for (int mode : std::initializer_list<int>{HUMAN_HOT_SEAT, HUMAN_NONE_DEMO, SIDE_BLACK})
    {
        CFakeGameHost h;
        CGame g{&h};
        g.SetHumanSide(mode);
        g.NewGame(VARIANT_LONG);
        const std::vector<BYTE> before = Image(g);
        h.ClearRecords();
        g.OnNetworkStart();
        EXPECT_TRUE(g.m_bNetworkGame && g.m_bNetClient);
        // Hot seat and demo become white; a player who was black stays black.
        EXPECT_EQ(g.m_nHumanSide, mode == SIDE_BLACK ? SIDE_BLACK : SIDE_WHITE);
        // Side 0's level follows the human side: the set difficulty when the human is black,
        // otherwise 1000.
        EXPECT_EQ(g.m_nLevel[0], mode == SIDE_BLACK ? g.m_nDifficulty : 1000) << "the levels follow the side";
        EXPECT_EQ(DiffAt(Image(g), before), -1) << "no new game";
        EXPECT_TRUE(h.packets.empty());
        g.OnNetworkEnd();
        EXPECT_FALSE(g.m_bNetworkGame || g.m_bNetClient);
    }
}
