/*
 * A full-screen backdrop that shows a tinted copy of the screen. The constructor sizes it to the
 * primary screen with a black copy, and the first show schedules Capture. Capture hides the
 * window, waits, grabs the screen and blends it into FBlendBitmap, which paintEvent draws. A move
 * blends again from the stored copy without a new grab. FCapturing stops Capture from running
 * inside itself.
 */
#include "install/Back.h"

#include "platform/win32/Clock.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

using namespace vcl;

TBackForm* BackForm = nullptr;

// The deadline is armed on a single-shot timer so that waiting for events wakes by then at the
// latest. A zero or negative ms returns at once.
void Delay(int ms)
{
    const std::uint32_t start = timeGetTime();
    QTimer wake;
    wake.setSingleShot(true);
    for (;;)
    {
        const std::uint32_t elapsed = timeGetTime() - start; // unsigned: a wrap does no harm
        if (ms <= 0 || elapsed >= static_cast<std::uint32_t>(ms)) break;
        // Arms the timer for the time still left: ms 450 with 100 elapsed gives 350.
        wake.start(static_cast<int>(static_cast<std::uint32_t>(ms) - elapsed));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

TBackForm::TBackForm(TColor tint) : TForm("BackForm")
{
    SetCaption("BackForm");
    SetBorderStyle(bsNone);
    SetColor(tint);
    // Closing only hides the form; the object stays alive.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (QScreen* s = QGuiApplication::primaryScreen())
    {
        setGeometry(s->geometry());
        FScreenBitmap = QImage(s->geometry().size(), QImage::Format_RGB888);
    }
    FScreenBitmap.fill(Qt::black);
    OnClose = [this](TObject* s) { FormClose(s); };
}

void TBackForm::FormClose(TObject*)
{
    // Closing the backdrop closes the main form too, unless the backdrop is the main form.
    if (Application->MainForm && Application->MainForm != this) Application->MainForm->Close();
}

void TBackForm::Blend(QImage& picture, TColor tint)
{
    // Indexes 0 to 2 match the R, G, B byte order of RGB888. For a channel with tint 200 over
    // pixel 100: (60*200 + 40*100)/100 = 160.
    const int t[3] = {GetRValue(tint), GetGValue(tint), GetBValue(tint)};
    for (int y = 0; y < picture.height(); ++y)
    {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uchar>((60 * t[c] + ScreenPercent * row[3 * x + c]) / 100);
    }
}

void TBackForm::BlendFromScreen()
{
    // One pixel wider and higher than the client area, the screen under it at the origin.
    FBlendBitmap = QImage(width() + 1, height() + 1, QImage::Format_RGB888);
    FBlendBitmap.fill(Qt::black);
    {
        QPainter p(&FBlendBitmap);
        // The negative window position places the screen pixel under the client origin at (0, 0).
        p.drawImage(-x(), -y(), FScreenBitmap);
    }
    Blend(FBlendBitmap, ColorToRGB(Color()));
}

void TBackForm::Capture()
{
    // The hide and show below raise events of their own; this guard makes those calls return at
    // once.
    if (FCapturing) return;
    FCapturing = true;
    if (!FMoving)
    {
        hide();
        // The 450 ms give the windows beneath time to repaint before the grab.
        Delay(450);
        QImage shot;
        if (QScreen* s = QGuiApplication::primaryScreen()) shot = s->grabWindow(0).toImage();
        // A grab of another size is rejected and the copy is filled black.
        if (!shot.isNull() && shot.size() == FScreenBitmap.size())
            FScreenBitmap = shot.convertToFormat(QImage::Format_RGB888);
        else
            FScreenBitmap.fill(Qt::black);
    }
    BlendFromScreen();
    FCaptured = true;
    show();
    // Without a window manager the last window shown lies on top: the wizard goes back above.
    if (Application->MainForm && Application->MainForm != this && Application->MainForm->isVisible())
        Application->MainForm->raise();
    update();
    FCapturing = false;
}

void TBackForm::showEvent(QShowEvent* e)
{
    TForm::showEvent(e);
    // The zero timer defers Capture until the show has finished; FCaptured limits this to the
    // first show.
    if (!FCaptured && !FCapturing) QTimer::singleShot(0, this, [this] { Capture(); });
}

void TBackForm::moveEvent(QMoveEvent*)
{
    // A move shows another part of the same screen copy.
    if (!FCapturing && FCaptured)
    {
        FMoving = true;
        BlendFromScreen();
        FMoving = false;
        update();
    }
}

void TBackForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FBlendBitmap.isNull())
        p.fillRect(rect(), ToQColor(Color()));
    else
        p.drawImage(0, 0, FBlendBitmap);
}
