// Whole games without a window, the computer playing both sides: every variant at every level runs to its
// end, driven the way the view's timers and a user's roll clicks drive it.
#include "game/engine/GameStrategy.h"
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"
#include "game/res/Strings.h"
#include "platform/win32/StringTable.h"

namespace
{
// A due roll timer fires first (the view kills it, then rolls), then the step timer (stopped when the
// step routine says there is nothing to play); with no timer running, the user asks for the roll.
// Returns the number of events, or -1 when the game stalled or ran too long.
int PlayToEnd(CGame& g, CFakeGameHost& host)
{
    constexpr int MAX_EVENTS = 20000;
    for (int n = 0; n < MAX_EVENTS; ++n)
    {
        if (g.m_bGameOver) return n;
        if (host.IsActive(IDT_ROLL_DELAY))
        {
            host.KillTimer(IDT_ROLL_DELAY);
            g.OnRollDice();
        }
        else if (host.IsActive(IDT_COMPUTER_STEP))
        {
            if (!g.PlayNextComputerStep()) host.KillTimer(IDT_COMPUTER_STEP);
        }
        else if (g.m_bWaitingForRoll)
            g.OnRollDice();
        else
            return -1;
        if (n % 64 == 0) host.ClearRecords();
    }
    return -1;
}
} // namespace

TEST(DemoGames, EveryVariantAtEveryLevelRunsToItsEnd)
{
    RegisterStringTables();
    win32::SetResourceLanguage(win32::Language::English);
    const int savedRoll = g_nRollDelay, savedMove = g_nMoveDelay;
    g_nMoveDelay = 0;
    int seed = 0;
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
        for (int level : {10, 100, 1000})
            for (int mode : {ENDTURN_NORMAL, ENDTURN_AUTOMATIC})
            {
                SCOPED_TRACE(::testing::Message()
                             << "variant " << variant << " level " << level << " mode " << mode);
                CFakeGameHost host;
                host.time = static_cast<DWORD>(1000 + 7919 * ++seed);
                host.randState = static_cast<std::uint32_t>(seed);
                CGame g{&host};
                g_nRollDelay = mode == ENDTURN_NORMAL ? 0 : 500;
                g.m_nEndTurnMode = mode;
                g.m_nDifficulty = level;
                g.SetHumanSide(HUMAN_NONE_DEMO);
                g.NewGame(variant);
                ASSERT_EQ(g.m_nLevel[0], level);
                ASSERT_EQ(g.m_nLevel[1], level);

                const int events = PlayToEnd(g, host);
                ASSERT_GT(events, 0) << "the game stalled or did not end";
                const int winner = g.m_pos.nBorneOff[0] == STONES_PER_SIDE ? 0 : 1;
                EXPECT_EQ(g.m_pos.nBorneOff[winner], STONES_PER_SIDE);
                EXPECT_LT(g.m_pos.nBorneOff[1 - winner], STONES_PER_SIDE);
                EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_GAME_OVER);
                EXPECT_EQ(host.boxes.size(), 1u) << "one announcement";
                ExpectConsistent(g.m_pos, "at the end");
                // The winner bore off on its own turns, so its last choices used its bear-off table.
                EXPECT_EQ(g.m_nStrategy[winner],
                          variant == VARIANT_SHORT ? STRATEGY_SHORT : STRATEGY_BEAROFF);
                EXPECT_FALSE(host.IsActive(IDT_ROLL_DELAY));
            }
    g_nRollDelay = savedRoll;
    g_nMoveDelay = savedMove;
}
