#include "game/shell/OrvaneApp.h"

#include "game/res/Resource.h"
#include "game/shell/CoolMenu.h"
#include "game/shell/MainFrame.h"
#include "platform/mfc/MsgBox.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>

QPixmap* g_hSplashBitmap = nullptr;

namespace
{
// The splash window: it paints the picture once, when first shown; with no picture it stays blank.
class CSplashWnd : public QWidget
{
public:
    CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setWindowTitle("Orvane");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (g_hSplashBitmap && !g_hSplashBitmap->isNull()) p.drawPixmap(0, 0, *g_hSplashBitmap);
    }
};
} // namespace

COrvaneApp::COrvaneApp() = default;

COrvaneApp::~COrvaneApp()
{
    m_pFrame.reset();
    m_pSplash.reset();
}

CMainFrame* COrvaneApp::GetMainFrame() const
{
    return m_pMainWnd ? m_pFrame.get() : nullptr;
}

BOOL COrvaneApp::InitInstance()
{
    if (!g_hSplashBitmap)
    {
        CBitmap splash;
        if (splash.LoadFromFile("Art\\SplashScreen.BM")) g_hSplashBitmap = new QPixmap(splash.GetPixmap());
    }
    const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                           : QRect(0, 0, 1024, 768);
    m_pSplash = std::make_unique<CSplashWnd>();
    m_pSplash->setGeometry(desktop.left() + (desktop.width() - 400) / 2,
                           desktop.top() + (desktop.height() - 300) / 2, 400, 300);
    m_pSplash->show();
    m_pSplash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    g_pfnCreateMenuManager = &CreateFrameMenuManager;
    m_pFrame = std::make_unique<CMainFrame>();
    m_pMainWnd = m_pFrame.get();
    if (!m_pFrame->LoadFrame(IDR_MAINFRAME))
    {
        // A frame without its view or bars cannot run the game: say so once (the graphics framework
        // has already named a device failure) and end without showing it.
        if (!m_pFrame->m_bFailureReported) AfxMessageBox(IDS_FRAME_NOT_CREATED, MB_OK | MB_ICONHAND);
        m_pMainWnd = nullptr;
        m_pFrame.reset();
        m_pSplash.reset();
        return FALSE;
    }
    CBitmap icon;
    if (icon.LoadFromFile("Art\\Icon128.bmp")) m_pFrame->setWindowIcon(QIcon(icon.GetPixmap()));
    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    m_pFrame->setWindowTitle("Orvane");
    m_pFrame->update();
    m_pSplash.reset();
    return TRUE;
}

int COrvaneApp::ExitInstance()
{
    m_pMainWnd = nullptr;
    m_pFrame.reset();
    return 0;
}

BOOL COrvaneApp::OnIdle(LONG lCount)
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame || pFrame->IsIconic()) return FALSE;
    CWinApp::OnIdle(lCount);
    CFrameView& view = pFrame->m_wndView;
    if (!view.GetWidget()) return FALSE;
    // One frame per pass, and only once the last one has reached the screen (or, when it showed nothing
    // new, once the display has refreshed): the view's repaint or its refresh timer is an event that starts
    // the next pass, so the loop runs at the display's pace instead of spinning.
    if (pFrame->IsFramePending()) return FALSE;
    if (!view.m_bRenderReady)
    {
        // Not the active window (the player chats in the network window, or works in another program):
        // the board still follows the game, the scene and the window's size, but a still board costs
        // nothing. Whatever changes them arrives as an event, which starts this pass; the drawing depends on
        // no clock, so a frame equal to the one on the screen means nothing changed.
        // A new frame is pending until it is on the screen, and its repaint is the event that brings the
        // next pass.
        if (lCount > 0) return FALSE;
        if (view.RenderInactiveFrame()) ++m_nFramesRendered;
        UpdateFramePanes(*pFrame);
        return FALSE;
    }
    view.CheckForLostFullscreen();
    view.RenderStep();
    ++m_nFramesRendered;
    UpdateFramePanes(*pFrame);
    return TRUE;
}

void COrvaneApp::UpdateFramePanes(CMainFrame& frame)
{
    frame.OnUpdateElapsedPane(nullptr);
    frame.OnUpdatePlacePane(nullptr);
    frame.UpdatePromptPane(nullptr);
}

void COrvaneApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

const AFX_MSGMAP* COrvaneApp::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND(ID_APP_ABOUT, &COrvaneApp::OnAppAbout),
    };
    static const AFX_MSGMAP map{&CWinApp::GetThisMessageMap, entries};
    return &map;
}
