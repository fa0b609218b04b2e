/*
 * Maps Qt widgets and mouse events to the form kit's controls. Raw presses, releases and moves are
 * translated into the kit's button and shift values and passed to the On... handlers, and a click
 * is made from a left press followed by a left release inside the same control. Each control
 * registers itself with its nearest enclosing form at construction. TGraphicControl draws into an
 * off-screen Canvas through Paint only after an Invalidate or resize, and each paint event copies
 * that image to the screen.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/Forms.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcl
{
TMouseButton ToMouseButton(Qt::MouseButton b)
{
    // Any button other than right or middle, such as a side button, is reported as left.
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

TShiftState ToShiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    // Button bits come from the buttons held during the event; on a release Qt leaves out the
    // released button.
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TControl::TControl(QWidget* parent, std::string name) : QWidget(parent)
{
    Name = std::move(name);
    setObjectName(QString::fromStdString(Name));
    // Tracking delivers move events while no button is held.
    setMouseTracking(true);
    // Registration happens only here, so a control must already sit inside its form when it is
    // constructed.
    if (TForm* f = OwnerForm()) f->RegisterComponent(this);
}

TForm* TControl::OwnerForm() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = dynamic_cast<TForm*>(w)) return f;
    return nullptr;
}

void TControl::SetBounds(int left, int top, int w, int h)
{
    // Negative sizes are clamped to zero.
    setGeometry(left, top, std::max(0, w), std::max(0, h));
}

void TControl::SetCursor(TCursor c)
{
    // Any cursor other than these two becomes the arrow.
    setCursor(c == crHandPoint ? Qt::PointingHandCursor : c == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
}

void TControl::SetColor(TColor c)
{
    m_color = c;
    update();
}

void TControl::SetFont(const TFont& f)
{
    m_font = f;
    update();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Only a left press arms the click.
    if (e->button() == Qt::LeftButton) m_pressed = true;
    MouseDown(ToMouseButton(e->button()), ToShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The flag is cleared even when the release lands outside the control, so no click fires;
    // Click runs before OnMouseUp.
    if (e->button() == Qt::LeftButton && m_pressed)
    {
        m_pressed = false;
        if (rect().contains(p)) Click();
    }
    MouseUp(ToMouseButton(e->button()), ToShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseMove(ToShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::leaveEvent(QEvent*)
{
    MouseLeave();
}

TGraphicControl::TGraphicControl(QWidget* parent, std::string name) : TControl(parent, std::move(name))
{
    Canvas.SetSize(width(), height());
}

void TGraphicControl::Invalidate()
{
    m_paintPending = true;
    update();
}

void TGraphicControl::resizeEvent(QResizeEvent*)
{
    Canvas.SetSize(width(), height());
    // The new size only marks a repaint; Paint itself runs in the next paint event.
    m_paintPending = true;
}

void TGraphicControl::paintEvent(QPaintEvent*)
{
    // Without a pending repaint the last canvas image is shown again, so drawing done on Canvas
    // outside Paint still appears on the next update.
    if (m_paintPending)
    {
        m_paintPending = false;
        Paint();
    }
    QPainter p(this);
    p.drawImage(0, 0, Canvas.Image());
}
} // namespace vcl
