#pragma once
// The frame's statistics bar, a dialog bar in one band of its rebar.
#include "game/shell/BmpBackground.h"
#include "platform/mfc/Wnd.h"

#include <QWidget>

#include <map>
#include <string>
#include <string_view>

class QLabel;

// The statistics dialog bar: the child template's statics, sunken and centred, drawn over what lies
// behind the bar. Its holder stays empty in the game, so the rebar's band picture shows through it.
class CStatisticsBar : public QWidget, public CWnd
{
public:
    CStatisticsBar();
    ~CStatisticsBar() override;

    BOOL Create(QWidget* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    UINT GetDlgCtrlID() const { return m_nID; }
    QLabel* GetDlgItem(int nID) const;
    // WM_SETTEXT to a static.
    void SetDlgItemText(int nID, std::string_view text);
    std::string GetDlgItemText(int nID) const;
    void ShowWindow(int nCmdShow) { setVisible(nCmdShow != SW_HIDE); }
    QSize sizeHint() const override { return m_size; }

    // With a picture: tiles the clip box; without one the parent's background shows (Qt draws what lies
    // behind a child that paints nothing), which is what the bar asks its parent for.
    BOOL OnEraseBkgnd(CDC* pDC);

    CBmpBackground m_background;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UINT m_nID = 0;
    QSize m_size{340, 24};
    std::map<int, QLabel*> m_items;
};
