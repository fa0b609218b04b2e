#pragma once
// Colours, fonts and the canvas of the form kit. A TColor is a Windows colour: 0x00BBGGRR, or a
// negative value naming a system colour. A canvas draws into a picture of its own, so a control's look
// is made (and can be read back) at the moment its painting code runs.
#include <QColor>
#include <QFont>
#include <QImage>
#include <cstdint>
#include <string>

namespace vcl
{
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
// System colours: the sign bit and the Windows colour index.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;

constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// The RGB value a colour stands for; system colours take the palette of the classic look.
TColor ColorToRGB(TColor c);
QColor ToQColor(TColor c);

enum TFontStyle : std::uint8_t
{
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};
using TFontStyles = std::uint8_t;
enum TFontPitch
{
    fpDefault,
    fpVariable,
    fpFixed
};

constexpr int DEFAULT_CHARSET = 1;
constexpr int RUSSIAN_CHARSET = 204;

// Height in pixels (negative: the character height; positive: the cell height) and Size in points are
// two views of one value, at 96 pixels an inch.
struct TFont
{
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;

    int Size() const;
    void SetSize(int points);
    QFont ToQFont() const;
    bool operator==(const TFont&) const = default;
};

// A drawing surface: its own picture, the brush colour and the font.
class TCanvas
{
public:
    struct
    {
        TColor Color = clWhite;
    } Brush;
    TFont Font;

    void SetSize(int w, int h);
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    // Rectangles (l, t, r, b) cover the columns l..r-1 and the rows t..b-1.
    void FillRect(int l, int t, int r, int b);
    void FrameRect(int l, int t, int r, int b); // a one-pixel outline in the brush colour
    void TextOut(int x, int y, const std::string& text); // on a background of the brush colour
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    void Draw(int x, int y, const QImage& picture);

    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

private:
    QImage m_image;
};
} // namespace vcl
