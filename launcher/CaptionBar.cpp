/*
 * Draws the menu's own title bar and turns mouse input on it into moving and closing the top-level
 * window. Painting reads the gradient caption's colours, font and text each time, so changes to
 * that component show at the next repaint. A press on the close box only arms it, and the window
 * closes on a release inside the box. A press elsewhere asks the desktop to move the window,
 * falling back to manual dragging with an offset kept from press to move. An event filter on the
 * window repaints the bar when its activation changes.
 */
#include "launcher/CaptionBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace launcher
{
CCaptionBar::CCaptionBar(QWidget* parent, const vcl::TRxGradientCaption* caption)
    : QWidget(parent), m_caption(caption)
{
    // The bar shows whether the window is active.
    window()->installEventFilter(this);
}

QRect CCaptionBar::CloseBoxRect() const
{
    // For the 20-pixel bar, h = 14 and the box is at x = width-19, y = 3, 16 by 14; the 6-pixel
    // floor keeps a box on very short bars.
    const int h = std::max(6, height() - 6);
    return QRect(width() - h - 5, (height() - h) / 2, h + 2, h);
}

void CCaptionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, vcl::ToQColor(m_caption->StartColor));
    g.setColorAt(1, vcl::ToQColor(m_caption->EndColor));
    p.fillRect(rect(), g);

    const bool active = window()->isActiveWindow();
    p.setFont(m_caption->Font.ToQFont());
    p.setPen(vcl::ToQColor(active ? m_caption->Font.Color : m_caption->FontInactiveColor));
    const QRect box = CloseBoxRect();
    // The text starts 5 pixels in and stops 3 pixels before the close box, on one line.
    p.drawText(QRect(5, 0, box.left() - 8, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(m_caption->FormCaption()));

    // The close box: a raised grey face with a cross, sunken while the mouse holds it.
    const QColor face(212, 208, 200), light(255, 255, 255), dark(64, 64, 64);
    p.fillRect(box, face);
    p.setPen(m_closePressed ? dark : light);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(m_closePressed ? light : dark);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    const int shift = m_closePressed ? 1 : 0;
    const QRectF cross = QRectF(box).adjusted(4.5, 3.5, -4.5, -3.5).translated(shift, shift);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

void CCaptionBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (CloseBoxRect().contains(e->position().toPoint()))
    {
        m_closePressed = true;
        update();
        return;
    }
    // The desktop moves the window where it can; otherwise the bar follows the mouse itself.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // This is the offset from the grab point to the frame's corner; mouseMoveEvent keeps it
    // constant.
    m_dragOffset = e->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void CCaptionBar::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        window()->move(e->globalPosition().toPoint() - m_dragOffset);
}

void CCaptionBar::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragging = false;
    // A drag always ends here. A close needs both the press and the release on the box, so sliding
    // off the box cancels it.
    if (!m_closePressed)
        return;
    m_closePressed = false;
    update();
    if (e->button() == Qt::LeftButton && CloseBoxRect().contains(e->position().toPoint()))
        window()->close();
}

bool CCaptionBar::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ActivationChange)
        update();
    return QWidget::eventFilter(watched, e);
}
} // namespace launcher
