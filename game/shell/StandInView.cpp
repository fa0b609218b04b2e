/*
 * Stands in for the 3D view: Create makes a child widget that only fills itself with flat green,
 * plus a timer host, and the view then serves as the game's host. Commands the window leaves
 * unhandled go on to the game, timer events drive its computer steps and its delayed roll, and
 * each render request only counts a frame and asks the widget to repaint.
 */
#include "game/shell/StandInView.h"

#include "game/res/Resource.h"
#include "game/shell/OptionDialogs.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"

#include <QPainter>

namespace
{
class CStandInWidget : public QWidget
{
public:
    CStandInView* m_pView;
    CStandInWidget(QWidget* parent, CStandInView* pView) : QWidget(parent), m_pView(pView)
    {
        setObjectName("3DView");
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(24, 64, 40));
    }
};
} // namespace

CStandInView::CStandInView() : m_game(this) {}

CStandInView::~CStandInView()
{
    m_pTimers.reset();
    m_pWidget.reset();
}

BOOL CStandInView::Create(QWidget* pParent)
{
    m_pWidget = std::make_unique<CStandInWidget>(pParent, this);
    m_pWidget->resize(800, 600);
    m_pTimers = std::make_unique<CWidgetTimerHost>(this);
    return TRUE;
}

HRESULT CStandInView::RenderStep()
{
    // Counts the frame before the repaint request, so m_dwFrames grows even before Create has made
    // the widget.
    ++m_dwFrames;
    if (m_pWidget) m_pWidget->update();
    return S_OK;
}

BOOL CStandInView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The window's own handlers come first; only a command they leave unhandled reaches the game.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_game.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CStandInView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_COMPUTER_STEP)
    {
        // The step timer repeats until the game reports no further computer step, then stops
        // itself.
        if (!m_game.PlayNextComputerStep()) CWnd::KillTimer(IDT_COMPUTER_STEP);
    }
    else if (nIDEvent == IDT_ROLL_DELAY)
    {
        // The roll delay fires once: it is killed before the roll, so a roll that starts the timer
        // again is not cancelled.
        CWnd::KillTimer(IDT_ROLL_DELAY);
        m_game.OnRollDice();
    }
}

DWORD CStandInView::GetTime()
{
    return timeGetTime();
}

int CStandInView::Rand()
{
    return crt::rand();
}

void CStandInView::SetTimer(UINT nIDEvent, UINT nElapse)
{
    CWnd::SetTimer(nIDEvent, nElapse);
}

void CStandInView::KillTimer(UINT nIDEvent)
{
    CWnd::KillTimer(nIDEvent);
}

int CStandInView::MessageBox(const std::string& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

void CStandInView::RefreshStatistics()
{
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, MAKELONG(ID_REFRESH_STATISTICS, 0), 0);
}

BOOL CStandInView::EditDelay(UINT nIDTemplate, int& nDelay)
{
    return RunDelayDialog(nIDTemplate, nDelay);
}
