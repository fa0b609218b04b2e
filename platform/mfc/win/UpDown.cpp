/*
 * Holds the position and the range itself, and treats the buddy edit as a second copy of the
 * position. SetPos and Step clamp and then write the position to the buddy. Step first reads the
 * buddy's text back, so a typed number becomes the base of the step. Arrow clicks and, with the
 * filter installed, the buddy's Up and Down keys all end in Step.
 */
#include "platform/mfc/win/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

CUpDownWidget::CUpDownWidget(QWidget* parent)
    : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown})
    {
        // Holding an arrow repeats clicked, and so steps repeatedly. NoFocus keeps the keyboard
        // focus in the buddy.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDownWidget::SetBuddy(QLineEdit* pBuddy, bool bSetBuddyInt, bool bArrowKeys)
{
    m_pBuddy = pBuddy;
    m_bSetBuddyInt = bSetBuddyInt;
    if (pBuddy && bArrowKeys) pBuddy->installEventFilter(this);
}

int CUpDownWidget::Clamp(int nPos) const
{
    // The ends are ordered first, so the reversed default range 100..0 still clamps into 0..100.
    return std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
}

// The current position is not re-clamped until the next SetPos or Step.
void CUpDownWidget::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
}

int CUpDownWidget::SetPos(int nPos)
{
    const int old = m_nPos;
    m_nPos = Clamp(nPos);
    ShowInBuddy();
    return old;
}

void CUpDownWidget::ShowInBuddy()
{
    // Plain digits, no thousands separators: the buddy's text must read back as the same number.
    if (m_pBuddy && m_bSetBuddyInt) m_pBuddy->setText(QString::number(m_nPos));
}

void CUpDownWidget::Step(int nDirection)
{
    if (m_pBuddy && m_bSetBuddyInt)
    {
        bool ok = false;
        const int typed = m_pBuddy->text().trimmed().toInt(&ok);
        // Text that does not parse is ignored, and the step starts from the stored position.
        if (ok) m_nPos = Clamp(typed);
    }
    // With the default range (lower 100, upper 0), up gives -1, so position 5 becomes 4, moving
    // toward the upper end 0.
    const int toward = m_nUpper >= m_nLower ? nDirection : -nDirection;
    m_nPos = Clamp(m_nPos + toward);
    ShowInBuddy();
}

bool CUpDownWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
        {
            Step(key == Qt::Key_Up ? +1 : -1);
            // The key is consumed, so the line edit does not also move its cursor.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownWidget::resizeEvent(QResizeEvent*)
{
    // With an odd height the lower button gets the extra pixel: 21 splits into 10 and 11.
    const int half = height() / 2;
    m_pUp->setGeometry(0, 0, width(), half);
    m_pDown->setGeometry(0, half, width(), height() - half);
}
