// The whole game under a virtual X server: choosing another interface theme changes the board and the
// interface picture on screen; the view's option commands open the shell's dialogs.
#include "GameAppTest.h"

#include "game/res/Resource.h"
#include "game/scene/View3D.h"
#include "game/scene/ViewTheme.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/Dialog.h"

#include <QLineEdit>
#include <QSlider>

#include <QImage>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
struct Mean
{
    double r = 0, g = 0, b = 0;
    double Luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};
// The mean colour of a rectangle given in fractions of the image.
Mean MeanOf(const QImage& img, double x0, double y0, double x1, double y1)
{
    Mean m;
    int n = 0;
    for (int y = int(y0 * img.height()); y < int(y1 * img.height()); ++y)
        for (int x = int(x0 * img.width()); x < int(x1 * img.width()); ++x)
        {
            const QRgb p = img.pixel(x, y);
            m.r += qRed(p), m.g += qGreen(p), m.b += qBlue(p);
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

class ThemeSwitch : public GameAppTest
{
protected:
    void TearDown() override
    {
        GameAppTest::TearDown();
    }
    CMainFrame& Start()
    {
        CMainFrame& frame = GameAppTest::Start();
        Activate(frame);
        return frame;
    }
    // Lets the game render a few more frames, so the picture on screen is the current scene.
    void Settle()
    {
        const unsigned long target = m_app.m_nFramesRendered + 4;
        ASSERT_TRUE(ProcessUntil([&] { return m_app.m_nFramesRendered >= target; }));
    }
};
} // namespace

TEST_F(ThemeSwitch, AnotherThemeChangesTheBoardAndTheInterfacePicture)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Settle();
    const QImage viewBefore = f.m_wndView.GetWidget()->grab().toImage();
    const QImage barBefore = f.m_wndStatusBar.grab().toImage();
    const std::string themeBefore = g_strThemePath;

    // Cancel in the file dialog keeps everything.
    f.m_wndView.m_pfnChooseThemeFile = [](std::string&) { return FALSE; };
    f.SendMessage(WM_COMMAND, ID_INTERFACE_THEME, 0);
    EXPECT_EQ(g_strThemePath, themeBefore);

    f.m_wndView.m_pfnChooseThemeFile = [](std::string& path)
    {
        path = "Art\\Ebony.tem";
        return TRUE;
    };
    f.SendMessage(WM_COMMAND, ID_INTERFACE_THEME, 0);
    EXPECT_EQ(g_strThemePath, "Art\\Ebony.tem");
    // The interface picture is applied when the frame handles the posted command.
    ASSERT_TRUE(ProcessUntil([] { return g_strBackgroundPath == "Art\\Malahit.bmp"; }));
    Settle();
    EXPECT_TRUE(m_box.empty()) << m_box.front().text;

    const QImage viewAfter = f.m_wndView.GetWidget()->grab().toImage();
    const QImage barAfter = f.m_wndStatusBar.grab().toImage();
    // The middle of the view is the board: maple with red points before, ebony with ivory points after.
    const Mean boardBefore = MeanOf(viewBefore, 0.35, 0.35, 0.65, 0.65);
    const Mean boardAfter = MeanOf(viewAfter, 0.35, 0.35, 0.65, 0.65);
    EXPECT_LT(boardAfter.Luma(), boardBefore.Luma() - 20) << "the dark board replaced the light one";
    // The status bar shows the interface picture: green malachite now.
    const Mean bar = MeanOf(barAfter, 0.3, 0.1, 0.7, 0.9);
    const Mean barOld = MeanOf(barBefore, 0.3, 0.1, 0.7, 0.9);
    EXPECT_GT(bar.g, bar.r + 20);
    EXPECT_LT(barOld.g, barOld.r + 10) << "the default picture was not green";
}

TEST_F(ThemeSwitch, ViewCommandsOpenTheOptionDialogs)
{
    CMainFrame& f = Start();
    const int savedBrightness = g_nBrightness, savedMove = g_nMoveDelay;
    std::vector<UINT> opened;
    CDialogHookScope hook(
        [&](CDialog& d)
        {
            opened.push_back(d.GetTemplateId());
            if (auto* slider = qobject_cast<QSlider*>(d.GetDlgItem(IDC_BRIGHTNESS_SLIDER)))
            {
                EXPECT_EQ(slider->value(), savedBrightness);
                slider->setValue(150);
            }
            if (auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_DELAY_EDIT))) edit->setText("2500");
            d.OnOK();
        });
    f.SendMessage(WM_COMMAND, ID_TEXTURE_BRIGHTNESS, 0);
    f.SendMessage(WM_COMMAND, ID_MOVE_DELAY, 0);
    EXPECT_EQ(opened, (std::vector<UINT>{IDD_BRIGHTNESS, IDD_MOVE_DELAY}));
    EXPECT_EQ(g_nBrightness, 150);
    EXPECT_EQ(g_nMoveDelay, 2500);
    g_nBrightness = savedBrightness;
    g_nMoveDelay = savedMove;
}
