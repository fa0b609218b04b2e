#pragma once
// The frame's status bar: the framework's panes, indicators, texts and styles, painted off-screen over
// the interface background picture, with a mode word per pane (text, number, bitmap or progress; scroll,
// repeat, stretch, transparent) and a 100 ms timer that animates scrolling panes.
#include "game/res/Resource.h"
#include "game/shell/BmpBackground.h"
#include "platform/mfc/win/StatusBar.h"

#include <QFont>

#include <memory>
#include <vector>

class QProgressBar;
class CWidgetTimerHost;

enum : UINT
{
    SPM_FORMAT_MASK = 0x000FFFFFu,
    SPM_KIND_MASK = 0x00F00000u,
    SPM_TEXT = 0x00100000u,
    SPM_NUMBER = 0x00200000u,
    SPM_BITMAP = 0x00400000u,
    SPM_PROGRESS = 0x00800000u,
    SPM_HSCROLL = 0x01000000u,
    SPM_VSCROLL = 0x02000000u,
    SPM_ANIMATE_MASK = 0x0F000000u,
    SPM_REPEAT = 0x10000000u,
    SPM_STRETCH = 0x20000000u,
    SPM_SMOOTH = 0x40000000u,
    SPM_TRANSPARENT = 0x80000000u,
};

// The settings of one pane.
class CStatusPaneInfo
{
public:
    CStatusPaneInfo();
    CStatusPaneInfo(const CStatusPaneInfo& other); // the copy has no progress control
    CStatusPaneInfo& operator=(const CStatusPaneInfo& other);
    virtual ~CStatusPaneInfo();

    void SetDefaults();
    void SetMode(UINT nMode);
    std::string GetText(BOOL bEnabled) const { return m_strText[bEnabled ? 1 : 0]; }
    QRect* StepHScroll(QRect* pRect, int nExtent, int nRestart);
    QRect* StepVScroll(QRect* pRect, int nExtent, int nRestart);

    COLORREF m_clrText[2];
    COLORREF m_clrBack[2];
    std::string m_strText[2];
    QProgressBar* m_pProgress = nullptr;
    QFont m_lf;
    UINT m_nMode = SPM_TEXT;
    int m_nHScroll = 0;
    int m_nVScroll = 0;

private:
    void DeleteProgress();
};

class CBmpStatusBar : public CStatusBar
{
public:
    CBmpStatusBar();
    ~CBmpStatusBar() override;

    // Creates the bar at the bottom of pParentWnd (the owner of its mouse messages), sets the panes and
    // pane 0's style. false, after the message "Unable to create Statusbar.", when that fails.
    bool CreateStatusBar(QWidget* pParentWnd, CWnd* pOwner, const UINT* lpIDArray, int nIDCount,
                         UINT nPane0Style);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) override;
    CStatusPaneInfo* GetPaneInfo(int nIndex) { return &m_arrPaneInfo[static_cast<size_t>(nIndex)]; }
    using CStatusBar::GetPaneInfo;
    UINT SetPaneStyleKeepWidth(int nIndex, UINT nStyle);

    void OnTimer(UINT_PTR nIDEvent) override;
    // Whether the parent is maximised decides the size grip; tests may answer for it.
    bool IsParentMaximized() const;

    CBmpBackground m_background;
    std::vector<CStatusPaneInfo> m_arrPaneInfo;
    UINT_PTR m_nTimer = 0;
    BOOL m_bPaneEnabled = TRUE;
    CWnd* m_pOwnerWnd = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    void DrawTextPane(QPainter& dc, int nIndex, QRect& rc, CStatusPaneInfo& info);
    void DrawBitmapPane(QPainter& dc, int nIndex, QRect& rc, CStatusPaneInfo& info);
    void PlaceProgressPane(QPainter& dc, int nIndex, QRect& rc, CStatusPaneInfo& info);
    void DrawSizeGrip(QPainter& dc);

private:
    void ForwardMouse(UINT message, QMouseEvent* event);
    std::unique_ptr<CWidgetTimerHost> m_pTimers;
};

extern CBmpStatusBar* g_pStatusBar;
