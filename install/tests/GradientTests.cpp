// The gradient control and the backdrop's blend as pixels.
#include "install/Back.h"
#include "install/Gradient.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace
{
struct Px
{
    int x, y, r, g, b;
};

void ExpectPixels(const QImage& img, std::initializer_list<Px> pixels, const char* what)
{
    for (const Px& p : pixels)
    {
        const QColor c = img.pixelColor(p.x, p.y);
        EXPECT_EQ((std::array<int, 3>{c.red(), c.green(), c.blue()}), (std::array<int, 3>{p.r, p.g, p.b}))
            << what << " at " << p.x << "," << p.y;
    }
}

TGradient* Make(QWidget* parent, int w, int h, TGradientDirection d, TColor start, TColor end)
{
    auto* g = new TGradient(parent, "g");
    g->resize(w, h);
    g->SetGradientDirection(d);
    g->SetColorStart(start);
    g->SetColorEnd(end);
    g->Paint();
    return g;
}
} // namespace

TEST(Gradient, BandsAndFramesAsPixels)
{
    QWidget parent;
    {
        auto* g = new TGradient(&parent, "g"); // the built-in control: 30 by 30, blue to black, top to bottom
        g->Paint();
        ASSERT_EQ(g->Bitmap().size(), QSize(30, 30));
        ExpectPixels(g->Bitmap(), {{0, 0, 0, 0, 255}, {29, 0, 0, 0, 255}, {5, 1, 0, 0, 246}, {5, 29, 0, 0, 0}}, "default");
    }
    ExpectPixels(Make(&parent, 640, 480, gdTopToBottom, 36095, 24831)->Bitmap(),
                 {{0, 0, 255, 140, 0}, {639, 1, 255, 139, 0}, {3, 240, 255, 117, 0}, {0, 479, 255, 96, 0}}, "backgradient");
    ExpectPixels(Make(&parent, 11, 3, gdLeftToRight, RGB(0, 0, 0), RGB(100, 10, 255))->Bitmap(),
                 {{0, 1, 0, 0, 0}, {1, 0, 10, 1, 25}, {3, 2, 30, 3, 76}, {10, 1, 100, 10, 255}}, "left to right");

    // Inside out: frame k is the outline k pixels from the centre; the last one reaches the left edge.
    const QImage io = Make(&parent, 640, 480, gdInsideOut, RGB(255, 0, 0), RGB(0, 0, 255))->Bitmap();
    ExpectPixels(io, {{320, 240, 255, 0, 0}}, "inside out centre");
    for (int k : {1, 57, 200, 239})
    {
        const QColor c = io.pixelColor(320 - k, 240);
        EXPECT_EQ(io.pixelColor(320 + k, 240), c) << k;
        EXPECT_EQ(io.pixelColor(320, 240 - k), c) << k;
        EXPECT_EQ(io.pixelColor(320 - k, 240 + k), c) << k;
    }
    EXPECT_EQ(io.pixelColor(0, 0), io.pixelColor(0, 240)) << "frame 320 is clipped to the left column";
    // Red, whose end is 0, starts moving one frame late, so the last frame keeps a trace of it.
    ExpectPixels(io, {{0, 240, 1, 0, 255}}, "the last frame");

    // A channel whose end is 0 keeps its start for the first two frames; halves round to even.
    ExpectPixels(Make(&parent, 9, 9, gdInsideOut, RGB(100, 100, 100), RGB(0, 200, 0))->Bitmap(),
                 {{4, 4, 100, 100, 100}, {3, 4, 100, 125, 100}, {2, 4, 75, 150, 75}}, "first frames");
    // Stretched frames keep the control's proportions.
    const QImage st = Make(&parent, 640, 480, gdStretchInsideOut, RGB(255, 0, 0), RGB(0, 0, 255))->Bitmap();
    // Frame 103 is the outline 103 columns and floor(103 × 0.75) = 77 rows from the centre.
    EXPECT_EQ(st.pixelColor(320 - 103, 240), st.pixelColor(320, 240 - 77));
    EXPECT_NE(st.pixelColor(320 - 103, 240), st.pixelColor(320, 240 - 78));

    // Tiny and empty controls.
    ExpectPixels(Make(&parent, 7, 1, gdTopToBottom, RGB(9, 8, 7), 0)->Bitmap(), {{3, 0, 9, 8, 7}}, "one band");
    ExpectPixels(Make(&parent, 1, 1, gdInsideOut, RGB(9, 8, 7), 0)->Bitmap(), {{0, 0, 9, 8, 7}}, "one frame");
    EXPECT_TRUE(Make(&parent, 0, 5, gdTopToBottom, 1, 2)->Bitmap().isNull());
}

TEST(Gradient, RebuildsOnlyOnChange)
{
    QWidget parent;
    TGradient* g = Make(&parent, 20, 20, gdTopToBottom, RGB(1, 2, 3), RGB(4, 5, 6));
    const qint64 key = g->Bitmap().cacheKey();
    g->SetColorStart(RGB(1, 2, 3));
    g->SetColorEnd(RGB(4, 5, 6));
    g->SetGradientDirection(gdTopToBottom);
    g->Paint();
    EXPECT_EQ(g->Bitmap().cacheKey(), key);
    g->resize(30, 20);
    EXPECT_EQ(g->Bitmap().size(), QSize(20, 20)) << "a new size waits for the next paint";
    g->Paint();
    EXPECT_EQ(g->Bitmap().size(), QSize(30, 20));
    g->SetColorEnd(RGB(7, 7, 7));
    EXPECT_NE(g->Bitmap().cacheKey(), key);
}

TEST(Backdrop, BlendTakesSixtyPercentOfTheTint)
{
    struct Case
    {
        TColor tint;
        QColor screen;
        int r, g, b;
    } const cases[] = {{RGB(0, 0, 70), Qt::black, 0, 0, 42},
                       {RGB(0, 0, 70), Qt::white, 102, 102, 144},
                       {clWhite, Qt::white, 255, 255, 255},
                       {RGB(10, 20, 30), QColor(1, 2, 3), 6, 12, 19}};
    for (const Case& c : cases)
    {
        QImage img(2, 1, QImage::Format_RGB888);
        img.fill(c.screen);
        TBackForm::Blend(img, c.tint);
        ExpectPixels(img, {{1, 0, c.r, c.g, c.b}}, "blend");
    }
}
