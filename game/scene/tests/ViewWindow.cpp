// The 3D view in a real window on a virtual X server: whole games played with mouse events sent to the
// view's widget at the pixels where the game's points are drawn, the computer's moves running on the
// view's timers, and the picture read back to show board, stones and dice where the game says they are.
#include "game/res/Strings.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/View3D.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"
#include "tests/GLDriverPin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace
{
std::unique_ptr<C3DView> s_view; // released before the application goes

class ViewWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One view for the run, as the program has.
        if (!s_view)
        {
            s_view = std::make_unique<C3DView>();
            if (!s_view->Create(nullptr)) s_view.reset();
        }
        ASSERT_NE(s_view, nullptr);
        view = s_view.get();
        widget = view->GetWidget();
        ASSERT_EQ(widget->objectName(), "3DView");
        widget->resize(1024, 768);
        widget->show();
        Pump(50);
        view->OnActivate(TRUE);
        g_nMoveDelay = 1;
        g_nRollDelay = 1;
    }
    void TearDown() override
    {
        view->KillTimer(IDT_COMPUTER_STEP);
        view->KillTimer(IDT_ROLL_DELAY);
    }

    static void Pump(int ms = 0)
    {
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        while (t.elapsed() < ms);
    }
    CGame& game() { return view->m_game; }

    QPoint Pixel(float x, float y, float z) const
    {
        const D3DXVECTOR3 q(x, y, z);
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &q, &g_viewport, &g_matProj, &g_matView, &g_matWorld);
        const qreal dpr = widget->devicePixelRatioF();
        return QPoint(int(std::lround(s.x / dpr)), int(std::lround(s.y / dpr)));
    }
    // Where a click picks point p: in its column beyond its base, where no stone of any stack lies.
    QPoint PointPixel(int p)
    {
        if (p == POINT_BORNE_OFF)
            return game().m_pos.nSide == SIDE_WHITE ? Pixel(132.0f, BOARD_SURFACE_Y, -120.0f)
                                                    : Pixel(-131.0f, BOARD_SURFACE_Y, 120.0f);
        if (p == POINT_BAR)
            return Pixel(game().m_pos.nSide == SIDE_WHITE ? 4.0f : -4.0f, BOARD_SURFACE_Y, 0.0f);
        const D3DXVECTOR3 base = PointBase(p);
        return Pixel(base.x, BOARD_SURFACE_Y, base.z - PointDirection(p) * 20.0f);
    }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    // Moves the mouse there, lets the idle pass draw a frame (which decides the hovered point), clicks.
    void ClickAt(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseMove, pos, Qt::NoButton);
        view->RenderIdleFrame();
        Send(QEvent::MouseButtonPress, pos, button);
        Send(QEvent::MouseButtonRelease, pos, button);
        view->RenderIdleFrame();
    }

    // Plays the local side's turn by mouse, as a player would: a stone from a point the game marks as
    // movable, then a target the game marks for it.
    void PlayTurnByMouse()
    {
        CGame& g = game();
        const int side = g.m_pos.nSide;
        for (int guard = 0; guard < 8 && g.m_pos.nSide == side && g.m_nPickSources > 0 && !g.m_bGameOver;
             ++guard)
        {
            int from = g.m_bBarMark[side] ? POINT_BAR : POINT_NONE;
            for (int p = 0; p < BOARD_POINTS && from == POINT_NONE; ++p)
                if (g.m_bPointMark[p]) from = p;
            ASSERT_NE(from, POINT_NONE) << "no movable stone is marked";
            ClickAt(PointPixel(from));
            ASSERT_TRUE(g.m_bHolding) << "no stone picked at " << from;
            int to = g.m_bBearOffMark[side] ? POINT_BORNE_OFF : POINT_NONE;
            for (int p = 0; p < BOARD_POINTS && to == POINT_NONE; ++p)
                if (g.m_bPointMark[p]) to = p;
            ASSERT_NE(to, POINT_NONE) << "no target is marked for the stone from " << from;
            ClickAt(PointPixel(to));
            ASSERT_FALSE(g.m_bHolding) << "the stone from " << from << " was not placed at " << to;
        }
    }

    // Plays one whole game: white by mouse, black by the computer on the view's timers.
    void PlayGame(int variant)
    {
        game().SetHumanSide(SIDE_WHITE);
        game().NewGame(variant);
        game().OnRollDice();
        QElapsedTimer t;
        t.start();
        while (!game().m_bGameOver && t.elapsed() < 240000)
        {
            if (game().m_pos.nSide == SIDE_WHITE && game().m_nPickSources > 0 && !game().m_bComputerMoving)
                PlayTurnByMouse();
            else if (game().m_bWaitingForRoll)
                ClickAt(Pixel(0, BOARD_SURFACE_Y, 0));
            else
                Pump(2);
            if (HasFailure()) return;
        }
        EXPECT_TRUE(game().m_bGameOver) << "variant " << variant;
    }

    QImage Grab()
    {
        view->RenderIdleFrame();
        return static_cast<CD3DWindow*>(widget)->grabFramebuffer();
    }
    static int Diff(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }

    C3DView* view = nullptr;
    QWidget* widget = nullptr;
    int boxes = 0;
    CMessageBoxHookScope hook{[this](std::string_view, std::string_view, UINT) { return ++boxes, IDOK; }};
};
} // namespace

TEST_F(ViewWindowTest, WholeGamesOfEveryVariantByMouse)
{
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
    {
        boxes = 0;
        PlayGame(variant);
        if (HasFailure()) return;
        EXPECT_EQ(boxes, 1) << "the winner is announced once";
    }
}

TEST_F(ViewWindowTest, PictureShowsStonesAndDiceWhereTheGameHasThem)
{
    game().SetHumanSide(HUMAN_HOT_SEAT);
    game().NewGame(VARIANT_LONG);
    game().OnRollDice();
    Pump(20);
    const QImage with = Grab();
    ASSERT_FALSE(with.isNull());
    if (const char* out = std::getenv("ORVANE_VIEW_SHOT")) with.save(out);

    // Every point that holds stones: its first stone shows, and goes when the point is emptied.
    int nChecked = 0;
    int saved[BOARD_POINTS];
    std::copy(std::begin(game().m_nAbsBoard), std::end(game().m_nAbsBoard), saved);
    std::fill(std::begin(game().m_nAbsBoard), std::end(game().m_nAbsBoard), 0);
    const QImage without = Grab();
    if (const char* out = std::getenv("ORVANE_VIEW_SHOT2")) without.save(out);
    std::copy(std::begin(saved), std::end(saved), game().m_nAbsBoard);
    const qreal dpr = widget->devicePixelRatioF();
    for (int p = 0; p < BOARD_POINTS; ++p)
    {
        if (!saved[p]) continue;
        const D3DXVECTOR3 base = PointBase(p);
        const QPoint px = Pixel(base.x, BOARD_SURFACE_Y + g_vStoneSize.y / 2, base.z) * dpr;
        EXPECT_GT(Diff(with.pixel(px), without.pixel(px)), 30)
            << "stone of point " << p << " at " << px.x() << "," << px.y();
        // White stones are light, black ones dark.
        const int lum = qGray(with.pixel(px));
        if (saved[p] > 0)
            EXPECT_GT(lum, 110) << p;
        else
            EXPECT_LT(lum, 110) << p;
        ++nChecked;
    }
    EXPECT_GE(nChecked, 2);

    // The two thrown dice are drawn where the game threw them.
    for (int k = 0; k < 2; ++k)
    {
        const QPoint px = Pixel(DIE_OWNER_X[game().m_nDieOwner[k]] + game().m_fDieX[k], DIE_HEIGHT + 2.5f,
                                game().m_fDieZ[k]) *
                          dpr;
        const int v = game().m_nDieValue[k];
        game().m_nDieValue[k] = 0;
        const QImage noDie = Grab();
        game().m_nDieValue[k] = v;
        EXPECT_GT(Diff(with.pixel(px), noDie.pixel(px)), 30) << "die " << k;
    }
}

// A window resized while another one is active gets a back buffer of its new size at once: the picture is
// not stretched, and a click where point 9 shows on the screen picks point 9.
TEST_F(ViewWindowTest, ResizedWhileInactiveFollowsTheWindow)
{
    game().SetHumanSide(HUMAN_HOT_SEAT);
    game().NewGame(VARIANT_LONG);
    view->RenderIdleFrame();
    view->OnActivate(FALSE);
    widget->resize(700, 560);
    Pump(50);
    view->OnActivate(TRUE);
    view->RenderIdleFrame();
    const qreal dpr = widget->devicePixelRatioF();
    EXPECT_EQ(int(view->m_backBufferDesc.Width), int(widget->width() * dpr));
    EXPECT_EQ(int(view->m_backBufferDesc.Height), int(widget->height() * dpr));
    // Where the point shows on the screen: the back buffer is stretched over the whole widget.
    const QPoint atBuffer = PointPixel(9);
    const QPoint onScreen(int(atBuffer.x() * widget->width() * dpr / g_viewport.Width),
                          int(atBuffer.y() * widget->height() * dpr / g_viewport.Height));
    Send(QEvent::MouseMove, onScreen, Qt::NoButton);
    view->RenderIdleFrame();
    int point = POINT_NONE;
    float distance = 0;
    game().PickPoint(&point, &distance, 0);
    EXPECT_EQ(point, 9);
}

// Rescaling the background picture is slow at large sizes: it happens once when a resize ends, not on its
// every step, and not at all while the picture is hidden; shown again, it is scaled to the new size.
TEST_F(ViewWindowTest, BackgroundIsRescaledOnceWhenResizingEnds)
{
    ASSERT_NE(g_pBackgroundImage, nullptr) << "the default picture is loaded";
    const auto settle = []
    {
        QElapsedTimer t;
        t.start();
        while (g_bSizing && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !g_bSizing;
    };
    const auto scaledSize = []
    {
        D3DSURFACE_DESC d{};
        if (g_pBackgroundSurface) g_pBackgroundSurface->GetDesc(&d);
        return QSize(int(d.Width), int(d.Height));
    };
    const auto bufferSize = [&] { return QSize(int(view->m_backBufferDesc.Width), int(view->m_backBufferDesc.Height)); };
    g_bShowBackground = 1;
    ASSERT_TRUE(settle());
    view->ScaleBackgroundIfShown();
    IDirect3DSurface8* const before = g_pBackgroundSurface;
    for (int step = 1; step <= 5; ++step)
    {
        widget->resize(1024 - 20 * step, 768 - 10 * step);
        QApplication::processEvents();
        EXPECT_EQ(g_pBackgroundSurface, before) << "rescaled during the resize, step " << step;
        EXPECT_EQ(bufferSize(), widget->size() * widget->devicePixelRatioF()) << "the device follows at once";
    }
    ASSERT_TRUE(settle());
    EXPECT_NE(g_pBackgroundSurface, before);
    EXPECT_EQ(scaledSize(), bufferSize());

    // Hidden: resizing leaves the picture alone; showing it scales it to the window as it is now.
    view->OnBackground();
    ASSERT_FALSE(g_bShowBackground);
    IDirect3DSurface8* const hidden = g_pBackgroundSurface;
    widget->resize(900, 640);
    ASSERT_TRUE(settle());
    EXPECT_EQ(g_pBackgroundSurface, hidden);
    view->OnBackground();
    ASSERT_TRUE(g_bShowBackground);
    EXPECT_EQ(scaledSize(), bufferSize());
}

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(CD3DWindow::RequiredFormat());
    QApplication app(argc, argv);
    {
        CD3DOffscreenView loadDriver;
        PinLoadedGLDrivers();
    }
    if (const char* dir = std::getenv("ORVANE_GAME_DIR"))
        if (chdir(dir) != 0) return 2;
    RegisterStringTables();
    win32::SetResourceLanguage(win32::Language::English);
    AfxInstallQt();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    s_view.reset();
    AfxUninstallQt();
    return rc;
}
