#pragma once
// Playing the game on its view with the mouse, as a user does: the pointer goes to where a point is drawn,
// a frame decides what lies under it, and the button goes down and up. Shared by the tests that play
// whole games through the main frame.
#include "game/engine/Game.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"
#include "game/shell/MainFrame.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace viewmouse
{
// The pixel of the view's widget where board-space point (x, y, z) is drawn.
inline QPoint Pixel(QWidget* widget, float x, float y, float z)
{
    const D3DXVECTOR3 q(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &q, &g_viewport, &g_matProj, &g_matView, &g_matWorld);
    const qreal dpr = widget->devicePixelRatioF();
    return QPoint(int(std::lround(s.x / dpr)), int(std::lround(s.y / dpr)));
}

// Where a click picks point p: in its column beyond its base, clear of the stones.
inline QPoint PointPixel(QWidget* widget, const CGame& g, int p)
{
    if (p == POINT_BORNE_OFF)
        return g.m_pos.nSide == SIDE_WHITE ? Pixel(widget, 132.0f, BOARD_SURFACE_Y, -120.0f)
                                           : Pixel(widget, -131.0f, BOARD_SURFACE_Y, 120.0f);
    if (p == POINT_BAR)
        return Pixel(widget, g.m_pos.nSide == SIDE_WHITE ? 4.0f : -4.0f, BOARD_SURFACE_Y, 0.0f);
    const D3DXVECTOR3 base = PointBase(p);
    return Pixel(widget, base.x, BOARD_SURFACE_Y, base.z - PointDirection(p) * 20.0f);
}

inline void Click(CMainFrame& f, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* widget = f.m_wndView.GetWidget();
    // A user can only click what the view shows.
    EXPECT_TRUE(widget->rect().contains(pos)) << pos.x() << ", " << pos.y() << " is outside the view";
    QTest::mouseMove(widget, pos);
    f.m_wndView.RenderStep();
    QTest::mouseClick(widget, button, Qt::NoModifier, pos);
    f.m_wndView.RenderStep();
}

// A click on the board while the game waits for a roll rolls the dice.
inline void ClickToRoll(CMainFrame& f)
{
    Click(f, Pixel(f.m_wndView.GetWidget(), 0, BOARD_SURFACE_Y, 0));
}

// Moves one stone of the side to move, from the first source the game marks to the first target it then
// marks. With bPutBackFirst the stone is lifted, put back with the right button and lifted again before it
// is placed. Fails the test when a click does not do what the marks promised.
inline void MoveOneStone(CMainFrame& f, bool bPutBackFirst = false)
{
    CGame& g = f.m_wndView.m_game;
    QWidget* widget = f.m_wndView.GetWidget();
    const int side = g.m_pos.nSide;
    int from = g.m_bBarMark[side] ? POINT_BAR : POINT_NONE;
    for (int p = 0; p < BOARD_POINTS && from == POINT_NONE; ++p)
        if (g.m_bPointMark[p]) from = p;
    ASSERT_NE(from, POINT_NONE) << "no source marked";
    Click(f, PointPixel(widget, g, from));
    ASSERT_TRUE(g.m_bHolding) << "no stone picked at " << from;
    if (bPutBackFirst)
    {
        Click(f, PointPixel(widget, g, from), Qt::RightButton);
        ASSERT_FALSE(g.m_bHolding) << "the stone from " << from << " was not put back";
        Click(f, PointPixel(widget, g, from));
        ASSERT_TRUE(g.m_bHolding) << "no stone picked again at " << from;
    }
    int to = g.m_bBearOffMark[side] ? POINT_BORNE_OFF : POINT_NONE;
    for (int p = 0; p < BOARD_POINTS && to == POINT_NONE; ++p)
        if (g.m_bPointMark[p]) to = p;
    ASSERT_NE(to, POINT_NONE) << "no target marked";
    Click(f, PointPixel(widget, g, to));
    ASSERT_FALSE(g.m_bHolding) << "the stone from " << from << " was not placed at " << to;
}
} // namespace viewmouse
