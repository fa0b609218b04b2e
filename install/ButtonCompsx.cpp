/*
 * A painted push button. The constructor sets the default size, colours and font, and publishes
 * Caption, Color, RaiseColor and Font as properties. Paint draws the raised look, and a left press
 * draws the sunken look and sets m_pressedLook. Release inside the button, Click, leave, or a move
 * off the button while m_pressedLook is set all repaint it raised. The Enabled field blocks the
 * press handling and the click and release events.
 */
#include "install/ButtonCompsx.h"

using namespace vcl;

TAOLButton::TAOLButton(QWidget* parent, std::string name) : TGraphicControl(parent, std::move(name))
{
    resize(89, 23);
    m_color = 10840372;
    m_raiseColor = 14131850;
    m_font.Name = "Arial";
    m_font.SetSize(8);
    m_font.Style = fsBold;
    m_font.Color = clWhite;
    Canvas.Brush.Color = clBlack;
    PublishString("Caption", [this] { return m_caption; }, [this](const std::string& v) { SetCaption(v); });
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishInt("RaiseColor", [this] { return m_raiseColor; }, [this](long long v) { SetRaiseColor(static_cast<TColor>(v)); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
    // A button placed on a parent starts with its own name as caption.
    if (parent) SetCaption(Name);
}

void TAOLButton::SetCaption(const std::string& value)
{
    m_caption = value;
    Paint();
}

void TAOLButton::SetColor(TColor value)
{
    m_color = value;
    Paint();
}

void TAOLButton::SetRaiseColor(TColor value)
{
    m_raiseColor = value;
    Paint();
}

void TAOLButton::SetFont(const TFont& f)
{
    m_font = f;
    // A font change schedules a repaint through Invalidate instead of painting now.
    Invalidate();
}

// The offset d moves the caption right and down. With integer halves, width 89 and text width 40
// give x = 44 - 20 = 24.
void TAOLButton::DrawCaption(int d)
{
    const int w = width(), h = height();
    const int tw = Canvas.TextWidth(m_caption), th = Canvas.TextHeight(m_caption);
    Canvas.Brush.Color = m_color;
    Canvas.TextOut(w / 2 - tw / 2 + d, h / 2 - th / 2 + d, m_caption);
}

void TAOLButton::Paint()
{
    // Clearing the flag stops MouseMove from repainting the raised look again.
    m_pressedLook = false;
    const int w = width(), h = height();
    Canvas.SetSize(w, h);
    Canvas.Font = m_font;
    Canvas.Brush.Color = m_color;
    Canvas.FillRect(1, 1, w - 1, h - 1);
    Canvas.Brush.Color = m_raiseColor;
    Canvas.FillRect(1, 1, 3, h - 1);
    Canvas.FillRect(1, 1, w - 1, 3);
    Canvas.Brush.Color = clBlack;
    // The black right and bottom strips are drawn after the lit ones, so they cover the lit strips
    // where they meet.
    Canvas.FillRect(w - 3, 1, w - 1, h - 1);
    Canvas.FillRect(1, h - 3, w - 1, h - 1);
    DrawCaption(0);
    Canvas.Brush.Color = clBlack;
    Canvas.FrameRect(0, 0, w, h);
    Flush();
}

void TAOLButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    // Only a left press on an enabled button gets the sunken look and the handler.
    if (button != mbLeft || !Enabled) return;
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    const int w = width(), h = height();
    Canvas.SetSize(w, h);
    Canvas.Font = m_font;
    Canvas.Brush.Color = m_color;
    Canvas.FillRect(1, 1, w - 1, h - 1);
    Canvas.Brush.Color = clBlack;
    // A black strip along the top stands in for the lit edges, and the caption moves by 2.
    Canvas.FillRect(1, 1, w - 1, 2);
    DrawCaption(2);
    Canvas.Brush.Color = clBlack;
    Canvas.FrameRect(0, 0, w, h);
    Flush();
    m_pressedLook = true;
}

void TAOLButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !Enabled) return;
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    // Only a release over the button repaints it here; a pointer that left already restored the
    // look in MouseMove.
    if (x > 0 && x <= width() && y > 0 && y <= height()) Paint();
}

void TAOLButton::Click()
{
    TGraphicControl::Click();
    // The raised look is painted before OnClick runs.
    Paint();
    if (Enabled && OnClick) OnClick(this);
}

void TAOLButton::MouseLeave()
{
    Paint();
}

void TAOLButton::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    // While a button is held the toolkit sends the leave only at the release, so the press is watched
    // here: the button looks raised as soon as the pointer is off it.
    if (m_pressedLook && !rect().contains(x, y)) Paint();
}
