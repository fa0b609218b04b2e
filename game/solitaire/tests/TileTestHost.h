#pragma once
// A host for the tile game in tests: a clock that moves only when told, a generator that plays a script
// and then continues as the run-time generator from a seed, message boxes answered from a list, and a
// record of the commands sent and the sounds played.
#include "game/res/Strings.h"
#include "game/solitaire/Piramidka.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

class CTestTileHost : public ITileHost
{
public:
    DWORD m_dwNow = 1000;
    std::deque<int> m_script; // values returned first, before the seeded sequence
    unsigned m_nSeed = 1;
    int m_nDraws = 0;
    std::deque<int> m_answers; // message-box answers; IDOK when the list is empty
    std::vector<std::string> m_boxes;
    std::vector<UINT> m_commands;
    std::vector<std::pair<std::string, BOOL>> m_sounds;
    int m_nWaitDepth = 0;

    DWORD GetTime() override { return m_dwNow; }
    int Rand() override
    {
        ++m_nDraws;
        if (!m_script.empty())
        {
            const int v = m_script.front();
            m_script.pop_front();
            return v;
        }
        m_nSeed = m_nSeed * 214013u + 2531011u;
        return static_cast<int>((m_nSeed >> 16) & 0x7fffu);
    }
    int MessageBox(const std::string& text, UINT) override
    {
        m_boxes.push_back(text);
        if (m_answers.empty()) return IDOK;
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    void BeginWaitCursor() override { ++m_nWaitDepth; }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void SendCommand(UINT nID) override { m_commands.push_back(nID); }
    void PlayWave(const char* pszFile, BOOL bWait) override { m_sounds.emplace_back(pszFile, bWait); }
};

// Puts tile n on (z, y, x) as a dealt tile on the board.
inline void PutTile(CPiramidka& g, int z, int y, int x, int n)
{
    g.m_grid[z][y][x] = TILE_SLOT | n;
    g.m_tilePos[n] = {z, y, x};
    g.m_boardTiles.push_back({z, y, x});
    g.m_nTilesOnBoard = static_cast<int>(g.m_boardTiles.size());
}

// Adds slot (z, y, x) carrying tile n to a layout that is not dealt yet.
inline void PutSlot(CPiramidka& g, int z, int y, int x, int n)
{
    g.m_grid[z][y][x] = TILE_SLOT | n;
}

// A tile game on the test host, with the English texts.
class TileGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        game.SetHost(&host);
        g_nAnimationMode = 2;
    }
    CTestTileHost host;
    CPiramidka game;
};
