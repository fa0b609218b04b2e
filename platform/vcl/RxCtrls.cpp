/*
 * Implements four controls of the extension kit. The animated image keeps a tall picture of square
 * frames and a Qt timer whose ticks advance the frame index and repaint. Every setter of the
 * animated image ends in Update, which starts the timer only when the image is active, has a
 * positive interval and holds more than one frame. The gradient caption is a plain component: it
 * publishes its colours, font and caption by name and passes the caption on to its form. The
 * switch flips its state on a click and paints itself, and the clock repaints once a second from
 * the current time.
 */
#include "platform/vcl/RxCtrls.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QTimer>
#include <cmath>

namespace vcl
{
TAnimatedImage::TAnimatedImage(QWidget* parent, std::string name)
    : TControl(parent, std::move(name)), m_timer(new QTimer(this))
{
    // Each tick moves to the next frame and wraps, so with 4 frames the index runs 0, 1, 2, 3, 0.
    // A strip with no whole frame pins it at 0.
    connect(m_timer, &QTimer::timeout, this, [this] {
        const int n = NumGlyphs();
        m_frame = n > 0 ? (m_frame + 1) % n : 0;
        update();
    });
}

void TAnimatedImage::SetGlyph(const QImage& strip)
{
    m_strip = strip;
    // A new strip may hold fewer frames than the old one, so the index restarts at 0 before the
    // timer is rechecked and the control repainted.
    m_frame = 0;
    Update();
    update();
}

// If LoadPictureFile throws, SetGlyph never runs and the current strip stays.
void TAnimatedImage::LoadGlyph(const std::string& fileName) { SetGlyph(LoadPictureFile(fileName)); }

void TAnimatedImage::SetInterval(int ms)
{
    m_interval = ms;
    Update();
}

void TAnimatedImage::SetActive(bool on)
{
    m_active = on;
    Update();
}

int TAnimatedImage::NumGlyphs() const
{
    // Frames are squares as wide as the control, and a control of width 0 uses the strip's own
    // width instead. Example: a 32×148 strip in a 32-pixel-wide control holds 148 / 32 = 4 frames,
    // and the integer division drops the leftover 20 rows.
    const int side = width() > 0 ? width() : m_strip.width();
    return side > 0 ? m_strip.height() / side : 0;
}

void TAnimatedImage::Update()
{
    // Nothing moves while there is nothing to show, or while the control is hidden.
    if (m_active && m_interval > 0 && NumGlyphs() > 1)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

void TAnimatedImage::paintEvent(QPaintEvent*)
{
    // Nothing is drawn without at least one whole frame.
    if (NumGlyphs() <= 0) return;
    QPainter p(this);
    const int side = width();
    // Copies the square that starts at row m_frame × width; for example, frame 2 of a 32-wide
    // control starts at y = 64.
    p.drawImage(QPoint(0, 0), m_strip, QRect(0, m_frame * side, side, side));
}

TRxGradientCaption::TRxGradientCaption(TForm* owner, std::string name) : m_form(owner)
{
    Name = std::move(name);
    // Registers with the owning form only when one is given; a null owner still gets its
    // properties published.
    if (owner) owner->RegisterComponent(this);
    // Each property is published as a getter and setter pair. Colours travel as long long and are
    // cast back to TColor, and the caption goes through SetFormCaption so the form follows it.
    PublishString("FormCaption", [this] { return m_caption; }, [this](const std::string& v) { SetFormCaption(v); });
    PublishInt("StartColor", [this] { return StartColor; }, [this](long long v) { StartColor = static_cast<TColor>(v); });
    PublishInt("EndColor", [this] { return EndColor; }, [this](long long v) { EndColor = static_cast<TColor>(v); });
    PublishInt("FontInactiveColor", [this] { return FontInactiveColor; },
               [this](long long v) { FontInactiveColor = static_cast<TColor>(v); });
    PublishFont("Font", [this] { return Font; }, [this](const TFont& f) { Font = f; });
}

void TRxGradientCaption::SetFormCaption(const std::string& c)
{
    m_caption = c;
    // Without a form, the text is only kept here.
    if (m_form) m_form->SetCaption(c);
}

TSwitch::TSwitch(QWidget* parent, std::string name) : TControl(parent, std::move(name))
{
    // Starts as a 16×16 button, but the painting scales with whatever size it is given later.
    resize(16, 16);
    SetCursor(crHandPoint);
}

void TSwitch::SetStateOn(bool on)
{
    m_on = on;
    update();
}

void TSwitch::Click()
{
    // The state flips before the inherited Click runs, so a handler that reads StateOn sees the
    // new state.
    SetStateOn(!m_on);
    TControl::Click();
}

void TSwitch::paintEvent(QPaintEvent*)
{
    // A round button: an empty light face when off, a green face with a white tick when on.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(20, 20, 20), 1.2));
    p.setBrush(m_on ? QColor(40, 160, 60) : QColor(240, 240, 240));
    p.drawEllipse(r);
    if (!m_on) return;
    // The tick's stroke grows with the width but is at least 1.5 pixels; a 16-pixel switch gets 16
    // / 8 = 2.
    p.setPen(QPen(Qt::white, std::max(1.5, width() / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal w = width(), h = height();
    // The tick's corners are fractions of the width and height, so the mark keeps its place at any
    // size.
    p.drawPolyline(QPolygonF({QPointF(w * 0.27, h * 0.52), QPointF(w * 0.44, h * 0.7), QPointF(w * 0.74, h * 0.32)}));
}

TRxClock::TRxClock(QWidget* parent, std::string name) : TControl(parent, std::move(name)), m_timer(new QTimer(this))
{
    m_color = clBtnFace;
    // qOverload picks the argument-free update from QWidget's overloads. The one-second timer then
    // repaints, and each paint reads the time anew.
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_timer->start(1000);
}

void TRxClock::SetShowMode(TShowClock m)
{
    m_mode = m;
    update();
}

void TRxClock::SetDotsColor(TColor c)
{
    m_dots = c;
    update();
}

void TRxClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_color));
    const QTime now = QTime::currentTime();
    if (m_mode == scDigital)
    {
        p.setFont(m_font.ToQFont());
        p.setPen(ToQColor(m_font.Color));
        p.drawText(rect(), Qt::AlignCenter, now.toString(QStringLiteral("HH:mm:ss")));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The radius is half the shorter side less half a pixel, which keeps the face inside a control
    // that is not square.
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = std::min(width(), height()) / 2.0 - 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(m_dots));
    // Only i = 0, 3, 6 and 9 are drawn, giving dots at the 12, 3, 6 and 9 o'clock places, one
    // pixel inside the rim.
    for (int i = 0; i < 12; i += 3)
    {
        const qreal a = i * M_PI / 6;
        // Angles run clockwise from the top. x uses the sine, and y subtracts the cosine because
        // screen y grows downward; at i = 3, a = π/2 puts the dot on the right.
        p.drawEllipse(QPointF(c.x() + std::sin(a) * (r - 1), c.y() - std::cos(a) * (r - 1)), 0.8, 0.8);
    }
    auto hand = [&](qreal turns, qreal len, qreal w) {
        p.setPen(QPen(QColor(0, 0, 0), w, Qt::SolidLine, Qt::RoundCap));
        const qreal a = turns * 2 * M_PI;
        p.drawLine(c, QPointF(c.x() + std::sin(a) * len, c.y() - std::cos(a) * len));
    };
    // The hour hand moves with the minutes: at 15:30 it stands at (3 + 0.5) / 12 ≈ 0.29 of a turn,
    // and it is half the radius long.
    hand((now.hour() % 12 + now.minute() / 60.0) / 12.0, r * 0.5, 1.4);
    // The minute hand likewise counts the seconds, and it reaches 0.8 of the radius.
    hand((now.minute() + now.second() / 60.0) / 60.0, r * 0.8, 1.0);
    p.setPen(QPen(QColor(200, 0, 0), 0.6));
    // The second hand jumps once per second and is drawn thin and red, out to 0.85 of the radius.
    const qreal sa = now.second() / 60.0 * 2 * M_PI;
    p.drawLine(c, QPointF(c.x() + std::sin(sa) * r * 0.85, c.y() - std::cos(sa) * r * 0.85));
}
} // namespace vcl
