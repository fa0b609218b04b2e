#pragma once
// A host that records every call the game makes and answers from scripts: the clock, the generator
// (a queue of values, then a fixed seeded sequence), message boxes (always OK).
#include "game/engine/GameHost.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class CFakeGameHost : public IGameHost
{
public:
    struct Timer
    {
        UINT id;
        UINT elapse;
    };
    struct Box
    {
        std::string text;
        UINT type;
    };

    DWORD time = 1000;
    std::deque<int> scriptedRand; // returned first, in order
    std::uint32_t randState = 12345;
    float dieRadius = 0.0f;
    float pointerX = 1.5f, pointerZ = -2.5f;

    std::vector<Timer> timersSet;
    std::map<UINT, UINT> activeTimers; // id -> interval, as the view's window would hold them
    std::vector<UINT> timersKilled;
    std::vector<Box> boxes;
    std::vector<std::vector<unsigned char>> packets;
    std::vector<std::pair<int, int>> picks; // points handed to PickPointer
    int frames = 0, waitCursors = 0, cursorsRestored = 0, refreshes = 0, randCalls = 0;

    DWORD GetTime() override { return time; }
    int Rand() override
    {
        ++randCalls;
        if (!scriptedRand.empty())
        {
            const int v = scriptedRand.front();
            scriptedRand.pop_front();
            return v;
        }
        randState = randState * 1103515245u + 12345u;
        return static_cast<int>((randState >> 16) & 0x7fff);
    }
    void SetTimer(UINT id, UINT elapse) override
    {
        timersSet.push_back({id, elapse});
        activeTimers[id] = elapse;
    }
    void KillTimer(UINT id) override
    {
        timersKilled.push_back(id);
        activeTimers.erase(id);
    }
    bool IsActive(UINT id) const { return activeTimers.count(id) != 0; }
    int MessageBox(const std::string& text, UINT type) override
    {
        boxes.push_back({text, type});
        return 1;
    }
    void RenderFrame() override { ++frames; }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { ++cursorsRestored; }
    void RefreshStatistics() override { ++refreshes; }
    void SendGamePacket(const void* data, std::size_t size) override
    {
        const auto* p = static_cast<const unsigned char*>(data);
        packets.emplace_back(p, p + size);
    }
    void PickPointer(int x, int y, float& fX, float& fZ) override
    {
        picks.emplace_back(x, y);
        fX = pointerX = static_cast<float>(x) * 0.5f;
        fZ = pointerZ = static_cast<float>(y) * -0.25f;
    }
    void GetPointer(float& fX, float& fZ) override
    {
        fX = pointerX;
        fZ = pointerZ;
    }
    std::vector<std::pair<float, float>> peerPointers; // what the peer's records set, in order
    void SetPeerPointer(float fX, float fZ) override { peerPointers.emplace_back(fX, fZ); }
    float GetDieRadius() override { return dieRadius; }
    // The delay dialog: records what it was opened with and answers OK with delayAnswer, or Cancel.
    std::vector<std::pair<UINT, int>> delayDialogs;
    bool delayOk = true;
    int delayAnswer = 0;
    BOOL EditDelay(UINT nIDTemplate, int& nDelay) override
    {
        delayDialogs.emplace_back(nIDTemplate, nDelay);
        if (!delayOk) return FALSE;
        nDelay = delayAnswer;
        return TRUE;
    }

    // Timers set with this id since the last ClearRecords.
    int TimersSet(UINT id) const
    {
        int n = 0;
        for (const Timer& t : timersSet)
            n += t.id == id ? 1 : 0;
        return n;
    }
    void ClearRecords()
    {
        timersSet.clear();
        timersKilled.clear();
        boxes.clear();
        packets.clear();
        picks.clear();
        frames = waitCursors = cursorsRestored = refreshes = 0;
    }
};
