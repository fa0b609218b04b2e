/*
 * Implements the gauge control. Each setter stores its value and calls update(), so Qt repaints
 * later. paintEvent draws a black one-pixel border, then the filled part, whose width is in
 * proportion to progress over the range, then the rest, then the centred percentage. Color,
 * ForeColor and BackColor are published by name as integer properties.
 */
#include "platform/vcl/Gauges.h"

#include <QPainter>

namespace vcl
{
TGauge::TGauge(QWidget* parent, std::string name) : TControl(parent, std::move(name))
{
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishInt("ForeColor", [this] { return m_fore; }, [this](long long v) { SetForeColor(static_cast<TColor>(v)); });
    PublishInt("BackColor", [this] { return m_back; }, [this](long long v) { SetBackColor(static_cast<TColor>(v)); });
}

void TGauge::SetMinValue(long long v)
{
    m_min = v;
    update();
}
void TGauge::SetMaxValue(long long v)
{
    m_max = v;
    update();
}
void TGauge::SetProgress(long long v)
{
    // Progress is kept within the range whichever of min and max is larger. With 0..100,
    // SetProgress(150) stores 100. Later changes to min or max do not clamp it again.
    m_progress = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
    update();
}
void TGauge::SetForeColor(TColor c)
{
    m_fore = c;
    update();
}
void TGauge::SetBackColor(TColor c)
{
    m_back = c;
    update();
}
void TGauge::SetShowText(bool on)
{
    m_showText = on;
    update();
}

int TGauge::PercentDone() const
{
    const long long span = m_max - m_min;
    // A span of zero or less gives 0 and avoids dividing by zero. For 0..200 with progress 50, the
    // result is 25; 199 of 200 truncates to 99. If progress lies outside a range set later, the
    // result falls below 0 or above 100.
    return span <= 0 ? 0 : static_cast<int>((m_progress - m_min) * 100 / span);
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    // The whole area is filled black, and the inner rectangle r, one pixel smaller on each side,
    // is then painted over, leaving the border.
    p.fillRect(rect(), QColor(0, 0, 0));
    const long long span = m_max - m_min;
    // A gauge 102 pixels wide has an inner width of 100, so progress 30 of 0..100 fills 30 pixels.
    const int filled = span <= 0 ? 0 : static_cast<int>((m_progress - m_min) * r.width() / span);
    const QRect done(r.left(), r.top(), filled, r.height()), rest(r.left() + filled, r.top(), r.width() - filled, r.height());
    p.fillRect(done, ToQColor(m_fore));
    p.fillRect(rest, ToQColor(m_back));
    if (!m_showText) return;
    p.setFont(m_font.ToQFont());
    const QString text = QString::number(PercentDone()) + QLatin1Char('%');
    p.save();
    // The text is drawn twice, each time clipped to one part and in that part's opposite colour,
    // so it stays readable where it crosses the edge of the filled part. save and restore undo the
    // clip.
    p.setClipRect(done);
    p.setPen(ToQColor(m_back));
    p.drawText(r, Qt::AlignCenter, text);
    p.setClipRect(rest);
    p.setPen(ToQColor(m_fore));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}
} // namespace vcl
