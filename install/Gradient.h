#pragma once
// TGradient: fills its rectangle from ColorStart to ColorEnd in horizontal bands (top to bottom), in
// vertical bands (left to right), or in rectangular frames from the centre outward. The gradient is drawn
// once into a cached bitmap, rebuilt when a property or the size changes; painting copies it.
#include "platform/vcl/Controls.h"

#include <QImage>

enum TGradientDirection : std::uint8_t
{
    gdTopToBottom,
    gdLeftToRight,
    gdInsideOut,
    gdStretchInsideOut
};

class TGradient : public vcl::TGraphicControl
{
public:
    TGradient(QWidget* parent, std::string name);

    TGradientDirection GradientDirection() const { return m_direction; }
    vcl::TColor ColorStart() const { return m_colorStart; }
    vcl::TColor ColorEnd() const { return m_colorEnd; }
    // A value equal to the current one changes nothing; another rebuilds the bitmap.
    void SetGradientDirection(TGradientDirection d);
    void SetColorStart(vcl::TColor c);
    void SetColorEnd(vcl::TColor c);

    const QImage& Bitmap() const { return FBitmap; }
    void Paint() override;

private:
    void RebuildBitmap();
    TGradientDirection m_direction = gdTopToBottom;
    vcl::TColor m_colorStart = 16711680;
    vcl::TColor m_colorEnd = 0;
    QImage FBitmap;
    int FBitmapWidth = 0;
    int FBitmapHeight = 0;
};
