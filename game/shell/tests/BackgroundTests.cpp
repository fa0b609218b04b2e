#include "ShellTestEnv.h"

#include "game/res/Resource.h"
#include "game/shell/BmpBackground.h"
#include "game/shell/BmpDialog.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
// Every pixel of the picture tells where it lies: red = x, green = y.
QPixmap Coded(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 77));
    return QPixmap::fromImage(img);
}

QRgb PictureAt(int X, int Y, int W, int H)
{
    return qRgb(((X % W) + W) % W, ((Y % H) + H) % H, 77);
}

struct Picture
{
    CBitmap bitmap;
    CBmpBackground holder;
    explicit Picture(int w = 100, int h = 90)
    {
        bitmap.Attach(Coded(w, h));
        holder.SetBitmap(&bitmap);
    }
};
} // namespace

TEST(BmpBackground, HolderStaysEmptyWithoutAPicture)
{
    CBmpBackground holder;
    EXPECT_FALSE(holder.HasPicture());
    holder.SetBitmap(nullptr);
    EXPECT_FALSE(holder.HasPicture());
    CBitmap none;
    holder.SetBitmap(&none);
    EXPECT_FALSE(holder.HasPicture());
    CBitmap missing;
    EXPECT_FALSE(missing.LoadFromFile("Art\\NoSuchPicture.bmp"));
    holder.SetBitmap(&missing);
    EXPECT_FALSE(holder.HasPicture());

    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    CDC dc(&painter);
    EXPECT_FALSE(holder.DrawTiled(&dc, CRect(0, 0, 10, 10)));
    painter.end();
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));

    // A filled holder that is emptied again forgets the picture.
    Picture p;
    EXPECT_TRUE(p.holder.HasPicture());
    EXPECT_EQ(p.holder.m_bm.bmWidth, 100);
    EXPECT_EQ(p.holder.m_bm.bmHeight, 90);
    p.holder.SetBitmap(nullptr);
    EXPECT_FALSE(p.holder.HasPicture());
}

TEST(BmpBackground, MemoryContextAnchorsAtItsOwnOrigin)
{
    Picture p;
    QImage target(260, 200, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    CDC dc(&painter);
    EXPECT_TRUE(p.holder.DrawTiled(&dc, CRect(15, 20, 250, 195)));
    painter.end();
    for (int y = 20; y < 195; y += 7)
        for (int x = 15; x < 250; x += 11)
            ASSERT_EQ(target.pixel(x, y), PictureAt(x, y, 100, 90)) << x << "," << y;
    EXPECT_EQ(target.pixel(14, 100), qRgb(0, 0, 0)); // nothing outside the rectangle
}

// The grid for every kind of rectangle and anchor, small pictures included (painted tile by tile, a 1 by 1
// picture took one copy per pixel): each pixel inside shows its anchored picture pixel, nothing outside
// is touched.
TEST(BmpBackground, TilesFollowTheGridForAnyPictureSize)
{
    struct Case
    {
        int W, H;
        CRect rc;
        int anchorX, anchorY;
    } cases[] = {
        {100, 100, CRect(0, 0, 0, 50), 0, 0},      // zero width: nothing
        {100, 100, CRect(0, 0, 50, -5), 0, 0},     // negative height: nothing
        {100, 100, CRect(3, 4, 23, 24), 10, 10},   // inside one tile
        {100, 100, CRect(0, 0, 100, 100), 0, 0},   // exactly one tile
        {100, 100, CRect(0, 0, 100, 100), 50, 0},  // one seam across
        {100, 100, CRect(5, 5, 255, 255), 30, 30}, // many tiles
        {100, 100, CRect(0, 0, 10, 10), -30, -5},  // left of and above the screen's origin
        {1, 1, CRect(2, 2, 250, 200), 7, 9},       // the smallest picture
        {3, 2, CRect(10, 1, 260, 203), -1, -7},
        {256, 7, CRect(0, 0, 260, 205), 1000, 3},
    };
    for (const Case& c : cases)
    {
        const QPixmap pic = Coded(c.W, c.H);
        QImage target(270, 210, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        const int fills = TileBlocks(painter, pic, c.W, c.H, c.rc, c.anchorX, c.anchorY);
        painter.end();
        const bool empty = c.rc.Width() <= 0 || c.rc.Height() <= 0;
        EXPECT_EQ(fills, empty ? 0 : 1);
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
            {
                const bool inside = !empty && x >= c.rc.left && x < c.rc.right && y >= c.rc.top && y < c.rc.bottom;
                const QRgb want = inside ? PictureAt(c.anchorX + x - c.rc.left, c.anchorY + y - c.rc.top, c.W, c.H)
                                         : qRgb(0, 0, 0);
                if (target.pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << c.W << "x" << c.H << " at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << c.W << "x" << c.H << " anchor " << c.anchorX << "," << c.anchorY;
    }

    // A window at screen x = -30 shows picture column 70 at its left edge.
    const QPixmap pic = Coded(100, 100);
    QImage small(10, 10, QImage::Format_RGB32);
    QPainter p2(&small);
    TileBlocks(p2, pic, 100, 100, CRect(0, 0, 10, 10), -30, -5);
    p2.end();
    EXPECT_EQ(small.pixel(0, 0), PictureAt(70, 95, 100, 100));
    EXPECT_EQ(small.pixel(5, 9), PictureAt(75, 4, 100, 100));
}

// A painter moved by a window origin (the statistics bar borrowing its parent's background) tiles in its
// own logical coordinates, as block copies did.
TEST(BmpBackground, TilesFollowThePaintersOrigin)
{
    const QPixmap pic = Coded(50, 40);
    QImage target(120, 90, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    painter.translate(-17, -9);
    TileBlocks(painter, pic, 50, 40, CRect(17, 9, 137, 99), 0, 0);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), PictureAt(0, 0, 50, 40));
    EXPECT_EQ(target.pixel(61, 47), PictureAt(61, 47, 50, 40));
}

TEST(BmpBackground, WindowContextAnchorsAtTheScreen)
{
    Picture p;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(130, 45, 200, 120);
    QWidget child(&window);
    child.setGeometry(20, 15, 60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (QWidget* w : {&window, &child})
    {
        QImage target(w->width(), w->height(), QImage::Format_RGB32);
        QPainter painter(&target);
        CDC dc(&painter, w);
        p.holder.DrawTiled(&dc, CRect(0, 0, w->width(), w->height()));
        painter.end();
        const QPoint g = w->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(target.pixel(0, 0), PictureAt(g.x(), g.y(), 100, 90));
        EXPECT_EQ(target.pixel(33, 17), PictureAt(g.x() + 33, g.y() + 17, 100, 90));
    }
}

TEST(BmpDialog, PaintsThePictureOfTheFrameBehindItsControls)
{
    Picture p;
    CBitmap* const saved = g_pBackgroundBitmap;
    g_pBackgroundBitmap = &p.bitmap;
    {
        CBmpDialog dlg(IDD_ABOUTBOX);
        EXPECT_TRUE(dlg.m_background.HasPicture());
        // A picture handed over later does not reach a dialog that exists already.
        CBitmap other;
        other.Attach(Coded(10, 10));
        g_pBackgroundBitmap = &other;
        EXPECT_EQ(dlg.m_background.m_pBitmap, &p.bitmap);

        QImage shot;
        QPoint origin;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                d.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
                shot = d.grab().toImage();
                origin = d.mapToGlobal(QPoint(0, 0));
                d.EndDialog(IDOK);
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_FALSE(shot.isNull());
        // A corner of the client area is bare dialog: the tiles show there.
        EXPECT_EQ(shot.pixel(1, 1), PictureAt(origin.x() + 1, origin.y() + 1, 100, 90));
    }
    {
        g_pBackgroundBitmap = nullptr;
        CBmpDialog plain(IDD_ABOUTBOX);
        EXPECT_FALSE(plain.m_background.HasPicture());
    }
    g_pBackgroundBitmap = saved;
}
