#pragma once
// Everything the game object needs from outside itself. The window layer implements it on the 3D view and
// the main frame; tests fill it with a fake that records every call, so whole games run headless.
#include "game/res/Resource.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <string>

class IGameHost
{
public:
    virtual ~IGameHost() = default;

    // The millisecond clock (seeds the dice generator at each new game).
    virtual DWORD GetTime() = 0;
    // The general-purpose generator, 0..32767 (the look of a throw, the computer's sampling, test boards).
    virtual int Rand() = 0;

    // Window timers of the 3D view: setting an id that runs restarts it. On IDT_COMPUTER_STEP the view calls
    // CGame::PlayNextComputerStep and kills the timer when it returns FALSE. IDT_ROLL_DELAY fires once: the
    // view kills it first and then calls CGame::OnRollDice, because the roll may start it again (a turn
    // with nothing to move ends at once and schedules the next roll).
    virtual void SetTimer(UINT nIDEvent, UINT nElapse) = 0;
    virtual void KillTimer(UINT nIDEvent) = 0;

    // A modal message box (MB_ styles); returns the button pressed (IDOK, IDCANCEL).
    virtual int MessageBox(const std::string& text, UINT nType) = 0;

    // Renders one frame when the 3D view exists, so a new state is seen before a long computation.
    virtual void RenderFrame() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Sends the main window WM_COMMAND ID_REFRESH_STATISTICS (32811) synchronously, when it exists.
    virtual void RefreshStatistics() = 0;

    // Passes a game packet to the open network window; without one nothing is sent.
    virtual void SendGamePacket(const void* pData, std::size_t nSize) = 0;

    // The board picking of the scene: runs it for a point of the view's client area, which updates the
    // pointer on the board surface, and returns that pointer's board-space x and z.
    virtual void PickPointer(int x, int y, float& fX, float& fZ) = 0;
    // The pointer on the board surface as the last picking left it (board-space x and z).
    virtual void GetPointer(float& fX, float& fZ) = 0;

    // The peer's pointer on the board surface moved (board-space x and z); the drawing carries the stone
    // the peer holds there.
    virtual void SetPeerPointer(float fX, float fZ) {}

    // Bounding radius of the die model, or 0 or less when no die model is loaded.
    virtual float GetDieRadius() = 0;

    // Runs the delay dialog nIDTemplate (IDD_MOVE_DELAY or IDD_ROLL_DELAY) modally, with no parent, on
    // nDelay in milliseconds. Returns TRUE and the new value in nDelay after OK; after Cancel returns
    // FALSE and leaves nDelay as it was.
    virtual BOOL EditDelay(UINT nIDTemplate, int& nDelay) = 0;
};

// The host of a game without a window: the real clock and generator, no timers, no frames, no network;
// message boxes answer OK at once.
class CHeadlessGameHost : public IGameHost
{
public:
    DWORD GetTime() override;
    int Rand() override;
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    int MessageBox(const std::string&, UINT) override { return IDOK; }
    void RenderFrame() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RefreshStatistics() override {}
    void SendGamePacket(const void*, std::size_t) override {}
    void PickPointer(int, int, float& fX, float& fZ) override { fX = fZ = 0.0f; }
    void GetPointer(float& fX, float& fZ) override { fX = fZ = 0.0f; }
    float GetDieRadius() override { return 0.0f; }
    BOOL EditDelay(UINT, int&) override { return FALSE; }
};
