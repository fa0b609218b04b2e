#pragma once
// TBackForm: a borderless window over the whole screen behind the wizard, showing the desktop as it was,
// tinted: 60 per cent of the tint and 40 per cent of the screen beneath. To see the desktop it hides
// itself, waits for the windows beneath to repaint, copies the screen and shows itself again; where the
// screen cannot be copied (no X server, a compositor that refuses) the tint lies over black.
#include "platform/vcl/Forms.h"

#include <QImage>

class TBackForm : public vcl::TForm
{
public:
    // Takes its colour from the wizard's gradient caption, so the wizard must have read its settings.
    explicit TBackForm(vcl::TColor tint);

    // The weight of the screen pixel in the blend.
    static constexpr int ScreenPercent = 40;

    // Tints every pixel in place: (60 × tint + 40 × pixel) div 100 per channel.
    static void Blend(QImage& picture, vcl::TColor tint);

    // Copies the screen afresh (hiding the backdrop meanwhile) and blends it.
    void Capture();
    const QImage& BlendBitmap() const { return FBlendBitmap; }

protected:
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void FormClose(vcl::TObject* Sender);
    void BlendFromScreen();
    QImage FScreenBitmap;
    QImage FBlendBitmap;
    bool FMoving = false;
    bool FCapturing = false;
    bool FCaptured = false;
};

extern TBackForm* BackForm;

// Waits at least ms milliseconds while letting pending messages run; the clock may wrap meanwhile.
void Delay(int ms);
