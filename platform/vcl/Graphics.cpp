/*
 * Converts the kit's Windows-style colours and fonts into Qt's types and implements the canvas.
 * ColorToRGB turns any TColor into 0x00BBGGRR, taking system colours from a fixed palette. TFont
 * treats pixel height and point size as one value at 96 pixels an inch and builds the QFont that
 * every text call uses. Each canvas call opens its own QPainter on the canvas's QImage, so drawing
 * happens at once and can be read back through Image().
 */
#include "platform/vcl/Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vcl
{
TColor ColorToRGB(TColor c)
{
    // A non-negative colour keeps only its low 24 bits. A negative one uses its low byte as the
    // system index, and any index not listed gets the button-face grey.
    if (c >= 0) return c & 0xFFFFFF;
    switch (c & 0xFF)
    {
    case 5: return clWhite;                     // window
    case 8: return clBlack;                     // window text
    case 15: return RGB(212, 208, 200);         // button face
    case 18: return clBlack;                    // button text
    default: return RGB(212, 208, 200);
    }
}

QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

int TFont::Size() const
{
    // Height -11 gives 11*72/96 = 8.25, which rounds to 8 points. A positive height gives a
    // negative size.
    return static_cast<int>(std::lround(-Height * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
    // SetSize(8) gives 8*96/72 = 10.67, which rounds to 11, so Height becomes -11 and the round
    // trip holds.
    Height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont TFont::ToQFont() const
{
    QFont f(QString::fromStdString(Name));
    f.setStyleHint(Pitch == fpFixed ? QFont::Monospace : QFont::SansSerif);
    // A negative height is the character height; a positive one includes the internal leading.
    // In 64 bits: the height may be any int, and -INT_MIN or INT_MAX * 7 do not fit in one.
    const long long h = Height;
    // A positive cell height of 16 gives 14 pixels. Height 0 gives 0, which the clamp raises to 1.
    const long long px = h < 0 ? -h : h * 7 / 8;
    f.setPixelSize(static_cast<int>(std::clamp(px, 1LL, 1LL << 16)));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

void TCanvas::SetSize(int w, int h)
{
    if (m_image.width() == w && m_image.height() == h) return;
    // An unchanged size keeps the picture. Any other size starts a new transparent one. Negative
    // sizes become 0, which makes a null image, and then the drawing calls do nothing.
    QImage img(std::max(0, w), std::max(0, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    m_image = img;
}

void TCanvas::FillRect(int l, int t, int r, int b)
{
    // FillRect(2,3,5,4) fills columns 2 to 4 of row 3. An empty or inverted rectangle draws
    // nothing.
    if (m_image.isNull() || r <= l || b <= t) return;
    QPainter p(&m_image);
    p.fillRect(QRect(l, t, r - l, b - t), ToQColor(Brush.Color));
}

void TCanvas::FrameRect(int l, int t, int r, int b)
{
    if (r <= l || b <= t) return;
    // Each edge is a one-pixel strip drawn by FillRect. A rectangle one pixel wide paints the same
    // column twice.
    FillRect(l, t, r, t + 1);
    FillRect(l, b - 1, r, b);
    FillRect(l, t, l + 1, b);
    FillRect(r - 1, t, r, b);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (m_image.isNull()) return;
    QPainter p(&m_image);
    const QFont f = Font.ToQFont();
    p.setFont(f);
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(f);
    // The box is the text's advance width by the line height. drawText takes a baseline, so adding
    // the ascent makes y the top of the text.
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush.Color));
    p.setPen(ToQColor(Font.Color));
    p.drawText(x, y + fm.ascent(), s);
}

int TCanvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string& text) const
{
    // The height depends only on the font, not on the text.
    return QFontMetrics(Font.ToQFont()).height();
}

void TCanvas::Draw(int x, int y, const QImage& picture)
{
    if (m_image.isNull() || picture.isNull()) return;
    QPainter p(&m_image);
    p.drawImage(x, y, picture);
}
} // namespace vcl
