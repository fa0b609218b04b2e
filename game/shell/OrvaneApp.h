#pragma once
// The application: start-up with the splash picture, the main frame shown maximised, and the idle pass
// that renders the board and refreshes three status panes. It also answers the About command.
#include "game/shell/BmpDialog.h"
#include "platform/mfc/Wnd.h"

#include <QPixmap>

#include <memory>

class CMainFrame;
class QWidget;

class CAboutDlg : public CBmpDialog
{
public:
    CAboutDlg() : CBmpDialog(IDD) {}
    enum
    {
        IDD = 100
    };
};

class COrvaneApp : public CWinApp
{
public:
    COrvaneApp();
    ~COrvaneApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    void OnAppAbout();

    CMainFrame* GetMainFrame() const;
    // The splash window while start-up runs (null before and after).
    QWidget* GetSplashWindow() const { return m_pSplash.get(); }

    // Frames rendered by idle passes since start-up (while the frame is not active, the new ones only).
    unsigned long m_nFramesRendered = 0;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    static void UpdateFramePanes(CMainFrame& frame);

    std::unique_ptr<QWidget> m_pSplash;
    std::unique_ptr<CMainFrame> m_pFrame;
};

// The splash picture; null when it could not be loaded. Kept until the program ends.
extern QPixmap* g_hSplashBitmap;
