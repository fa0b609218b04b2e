#pragma once
// The extension kit's controls: the animated picture strip, the gradient caption, the on/off switch
// and the clock.
#include "platform/vcl/Controls.h"

#include <QImage>

class QTimer;

namespace vcl
{
class TForm;

// Frames of the control's size stacked vertically in one picture, shown in turn.
class TAnimatedImage : public TControl
{
public:
    TAnimatedImage(QWidget* parent, std::string name);
    void SetGlyph(const QImage& strip);
    // Raises like TImage::LoadFromFile.
    void LoadGlyph(const std::string& fileName);
    void SetInterval(int ms);
    void SetActive(bool on);
    bool Active() const { return m_active; }
    int NumGlyphs() const;
    int GlyphNum() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Update();
    QImage m_strip;
    QTimer* m_timer;
    int m_interval = 50;
    int m_frame = 0;
    bool m_active = false;
};

// The gradient window caption: holds its colours, its font and the caption text of its form.
class TRxGradientCaption : public TComponent
{
public:
    TRxGradientCaption(TForm* owner, std::string name);
    std::string FormCaption() const { return m_caption; }
    void SetFormCaption(const std::string& c);
    TColor StartColor = clWindowText;
    TColor EndColor = clBtnFace;
    TColor FontInactiveColor = clBlack;
    TFont Font;

private:
    TForm* m_form;
    std::string m_caption;
};

// The on/off switch: a click turns it over, then OnClick runs.
class TSwitch : public TControl
{
public:
    TSwitch(QWidget* parent, std::string name);
    bool StateOn() const { return m_on; }
    void SetStateOn(bool on);

protected:
    void Click() override;
    void paintEvent(QPaintEvent*) override;

private:
    bool m_on = false;
};

enum TShowClock
{
    scDigital,
    scAnalog
};

// A clock showing the time of day, as hands on a face or as digits.
class TRxClock : public TControl
{
public:
    TRxClock(QWidget* parent, std::string name);
    void SetShowMode(TShowClock m);
    void SetDotsColor(TColor c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* m_timer;
    TShowClock m_mode = scDigital;
    TColor m_dots = clBlack;
};
} // namespace vcl
