/*
 * Renders the gradient control into a cached RGB32 image that Paint copies to the canvas. Every
 * property setter rebuilds the image, and Paint rebuilds it when the widget size differs from the
 * size recorded at the last rebuild. The linear directions paint one row or column per pixel,
 * while the inside-out ones paint one-pixel frames growing outward from the centre.
 */
#include "install/Gradient.h"

#include <QPainter>
#include <cfenv>
#include <cmath>

using namespace vcl;

namespace
{
// Colours are taken as plain RGB: red the low byte; a system colour is not translated.
int Channel(TColor c, int i) { return (c >> (8 * i)) & 0xFF; }
} // namespace

TGradient::TGradient(QWidget* parent, std::string name) : TGraphicControl(parent, std::move(name))
{
    resize(30, 30);
    PublishEnum("GradientDirection", {"gdTopToBottom", "gdLeftToRight", "gdInsideOut", "gdStretchInsideOut"},
                [this] { return m_direction; }, [this](long long v) { SetGradientDirection(static_cast<TGradientDirection>(v)); });
    PublishInt("ColorStart", [this] { return m_colorStart; }, [this](long long v) { SetColorStart(static_cast<TColor>(v)); });
    PublishInt("ColorEnd", [this] { return m_colorEnd; }, [this](long long v) { SetColorEnd(static_cast<TColor>(v)); });
}

void TGradient::SetGradientDirection(TGradientDirection d)
{
    if (d == m_direction) return;
    m_direction = d;
    RebuildBitmap();
    Invalidate();
}

void TGradient::SetColorStart(TColor c)
{
    if (c == m_colorStart) return;
    m_colorStart = c;
    RebuildBitmap();
    Invalidate();
}

void TGradient::SetColorEnd(TColor c)
{
    if (c == m_colorEnd) return;
    m_colorEnd = c;
    RebuildBitmap();
    Invalidate();
}

void TGradient::Paint()
{
    const int w = width(), h = height();
    // The recorded size is set even for an empty control, so a 0 by 0 control does not rebuild on
    // every paint.
    if (FBitmapWidth != w || FBitmapHeight != h) RebuildBitmap();
    Canvas.SetSize(w, h);
    if (w == 0 || h == 0 || FBitmap.isNull()) return;
    Canvas.Draw(0, 0, FBitmap);
    Flush();
}

void TGradient::RebuildBitmap()
{
    const int W = width(), H = height();
    FBitmap = QImage();
    FBitmapWidth = W;
    FBitmapHeight = H;
    if (W <= 0 || H <= 0) return;
    FBitmap = QImage(W, H, QImage::Format_RGB32);
    FBitmap.fill(Qt::black);
    QPainter p(&FBitmap);
    auto frame = [&](int l, int t, int r, int b, QColor c) {
        // The one-pixel outline of (l, t, r, b), clipped by the bitmap.
        p.fillRect(QRect(l, t, r - l, 1), c);
        p.fillRect(QRect(l, b - 1, r - l, 1), c);
        p.fillRect(QRect(l, t, 1, b - t), c);
        p.fillRect(QRect(r - 1, t, 1, b - t), c);
    };
    const int start[3] = {Channel(m_colorStart, 0), Channel(m_colorStart, 1), Channel(m_colorStart, 2)};
    const int end[3] = {Channel(m_colorEnd, 0), Channel(m_colorEnd, 1), Channel(m_colorEnd, 2)};

    if (m_direction == gdTopToBottom || m_direction == gdLeftToRight)
    {
        const int n = m_direction == gdTopToBottom ? H : W;
        double step[3];
        for (int c = 0; c < 3; ++c)
            step[c] = n > 1 ? double(end[c] - start[c]) / (n - 1) : 0.0;
        for (int i = 0; i < n; ++i)
        {
            const QColor col(int(std::trunc(start[0] + i * step[0])), int(std::trunc(start[1] + i * step[1])),
                             int(std::trunc(start[2] + i * step[2])));
            if (m_direction == gdTopToBottom)
                frame(0, i, W, i + 1, col);
            else
                frame(i, 0, i + 1, H, col);
        }
        return;
    }

    const int n = W > H ? W : H;
    // Stretched frames grow the shorter side by this fraction per frame, which keeps the control's
    // proportions; otherwise each frame grows one pixel per side and the frames stay square.
    const float smaller = m_direction == gdStretchInsideOut ? float(W > H ? H : W) / float(n) : 1.0f;
    const double stepX = W > H ? 1.0 : smaller;
    const double stepY = W > H ? smaller : 1.0;
    const int half = n / 2;
    double step[3], v[3];
    int r[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
    {
        // Half the longer side is the number of frames from the centre to the edge.
        step[c] = half ? double(end[c] - start[c]) / half : 0.0;
        v[c] = start[c];
    }
    QColor colour(start[0], start[1], start[2]);
    double ax = 0, ay = 0;
    int kx = 0, ky = 0;
    int L = W / 2, T = H / 2, R = W / 2 + 1, B = H / 2 + 1;
    // nearbyint uses the current rounding mode, so the caller's mode is saved here and restored at
    // the end.
    const int savedRounding = std::fegetround();
    std::fesetround(FE_TONEAREST); // halves go to the even neighbour
    // For example, W 4, H 2 and gdInsideOut draw the frames (2,1,3,2), (1,0,4,3) and (0,-1,5,4),
    // after which L and T are both negative.
    while (L >= 0 || T >= 0)
    {
        frame(L, T, R, B, colour);
        ax += stepX;
        ay += stepY;
        if (ax - kx >= 1)
        {
            --L;
            ++R;
            ++kx;
        }
        if (ay - ky >= 1)
        {
            --T;
            ++B;
            ++ky;
        }
        for (int c = 0; c < 3; ++c)
        {
            // A channel whose last rounded value equals its end value is not advanced.
            if (r[c] != end[c]) v[c] += step[c];
            r[c] = static_cast<int>(std::nearbyint(v[c]));
        }
        // Each value is wrapped, not clamped, into the 0 to 255 range that QColor accepts,
        // including negative values.
        colour = QColor(((r[0] % 256) + 256) % 256, ((r[1] % 256) + 256) % 256, ((r[2] % 256) + 256) % 256);
    }
    std::fesetround(savedRounding);
}
