#pragma once
// What the frame holds in place of the 3D view until the board scene's view window is available: a plain
// child window that owns the game, runs its timers, answers as its host and counts the frames it is asked
// to render. It offers the few operations of the view that the frame and the idle loop call.
#include "game/engine/Game.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/Types.h"

#include <QWidget>

#include <memory>

class CWidgetTimerHost;

class CStandInView : public CWnd, public IGameHost
{
public:
    CStandInView();
    ~CStandInView() override;

    BOOL Create(QWidget* pParent);
    QWidget* GetWidget() const { return m_pWidget.get(); }

    HRESULT CheckForLostFullscreen() { return S_OK; }
    HRESULT RenderStep();
    void OnActivate(BOOL bActive) { m_bRenderReady = bActive; }
    HRESULT ScaleBackgroundPicture() { return S_OK; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // IGameHost
    DWORD GetTime() override;
    int Rand() override;
    void SetTimer(UINT nIDEvent, UINT nElapse) override;
    void KillTimer(UINT nIDEvent) override;
    int MessageBox(const std::string& text, UINT nType) override;
    void RenderFrame() override { RenderStep(); }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RefreshStatistics() override;
    void SendGamePacket(const void*, std::size_t) override {}
    void PickPointer(int, int, float& fX, float& fZ) override { fX = fZ = 0.0f; }
    void GetPointer(float& fX, float& fZ) override { fX = fZ = 0.0f; }
    float GetDieRadius() override { return 0.0f; }
    BOOL EditDelay(UINT nIDTemplate, int& nDelay) override;

    CGame m_game;
    BOOL m_bRenderReady = FALSE;
    DWORD m_dwFrames = 0; // frames rendered so far

private:
    std::unique_ptr<QWidget> m_pWidget;
    std::unique_ptr<CWidgetTimerHost> m_pTimers;
};
