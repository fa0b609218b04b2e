#pragma once
// Controls of the form kit on Qt widgets. Every control is a child widget of its parent (a form or a
// panel); a graphic control paints into its canvas when its painting code runs and the widget shows
// that canvas, so a look drawn by a mouse handler stays until the control paints again.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <QWidget>

namespace vcl
{
class TForm;

enum TCursor
{
    crDefault,
    crHandPoint,
    crHourGlass
};

class TControl : public QWidget, public TComponent
{
public:
    TControl(QWidget* parent, std::string name);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { move(v, y()); }
    void SetTop(int v) { move(x(), v); }
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool v) { setVisible(v); }
    void SetCursor(TCursor c);

    TColor Color() const { return m_color; }
    virtual void SetColor(TColor c);
    const TFont& Font() const { return m_font; }
    virtual void SetFont(const TFont& f);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The form the control stands on.
    TForm* OwnerForm() const;

protected:
    // The platform's mouse handling: the click comes on release over the control, before MouseUp.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void Click();
    virtual void MouseLeave() {}

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

    TColor m_color = clBtnFace;
    TFont m_font;

private:
    bool m_pressed = false;
};

// A control without a window of its own in the original kit: it paints on a canvas.
class TGraphicControl : public TControl
{
public:
    TGraphicControl(QWidget* parent, std::string name);
    TCanvas Canvas;
    // Asks for Paint at the next repaint.
    void Invalidate();

protected:
    virtual void Paint() {}
    // Shows what the canvas holds now.
    void Flush() { update(); }
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool m_paintPending = true;
};

TMouseButton ToMouseButton(Qt::MouseButton b);
TShiftState ToShiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b);
} // namespace vcl
