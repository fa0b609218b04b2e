#pragma once
// The menu's title bar. The menu carries no frame of the system's: its gradient caption paints the bar
// from the caption component's colours, font and text, shows the close box and moves the window when
// dragged.
#include "platform/vcl/RxCtrls.h"

#include <QWidget>

namespace launcher
{
class CCaptionBar : public QWidget
{
public:
    CCaptionBar(QWidget* parent, const vcl::TRxGradientCaption* caption);

    // The close box, in the bar's coordinates.
    QRect CloseBoxRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const vcl::TRxGradientCaption* m_caption;
    bool m_closePressed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
} // namespace launcher
