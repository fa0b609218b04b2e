#pragma once
// The up-down control: two arrow buttons that step an integer position within a range and, with a buddy
// edit, show the position there and read it back from there before each step. The range may run either
// way: the up arrow moves toward the upper end.
#include <QWidget>

class QLineEdit;
class QToolButton;

class CUpDownWidget : public QWidget
{
public:
    explicit CUpDownWidget(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* pBuddy, bool bSetBuddyInt, bool bArrowKeys);
    QLineEdit* Buddy() const { return m_pBuddy; }
    void SetRange(int nLower, int nUpper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int SetPos(int nPos); // clamped; returns the previous position
    int Pos() const { return m_nPos; }
    // One step toward the upper end (+1) or the lower end (-1), as a click on an arrow does.
    void Step(int nDirection);
    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Clamp(int nPos) const;
    void ShowInBuddy();
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QLineEdit* m_pBuddy = nullptr;
    bool m_bSetBuddyInt = false;
    int m_nLower = 100; // the platform's default range runs from 100 down to 0
    int m_nUpper = 0;
    int m_nPos = 0;
};
