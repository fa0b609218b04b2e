#pragma once
// TAOLButton: a flat push button painted on its parent. A face in Color, a two-pixel lit edge on the
// left and top in RaiseColor, a two-pixel black edge on the right and bottom, a one-pixel black frame
// and the centred caption; pressed, it turns flat with the caption moved two pixels right and down.
// It keeps an Enabled flag of its own, which changes nothing of its look.
#include "platform/vcl/Controls.h"

class TAOLButton : public vcl::TGraphicControl
{
public:
    // Placed on a parent, the button shows its own name until a caption is set.
    TAOLButton(QWidget* parent, std::string name);

    const std::string& Caption() const { return m_caption; }
    vcl::TColor Color() const { return m_color; }
    vcl::TColor RaiseColor() const { return m_raiseColor; }
    // Each setter repaints at once, also when the value is unchanged.
    void SetCaption(const std::string& value);
    void SetColor(vcl::TColor value) override;
    void SetRaiseColor(vcl::TColor value);
    void SetFont(const vcl::TFont& f) override;

    bool Enabled = true;
    vcl::TMouseEvent OnMouseDown;
    vcl::TMouseEvent OnMouseUp;
    vcl::TNotifyEvent OnMouseLeave; // held, never fired
    vcl::TNotifyEvent OnClick;

    // The raised look.
    void Paint() override;

protected:
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void Click() override;
    void MouseLeave() override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;

private:
    void DrawCaption(int dx);
    std::string m_caption;
    vcl::TColor m_raiseColor;
    bool m_pressedLook = false; // the pressed look is showing
};
