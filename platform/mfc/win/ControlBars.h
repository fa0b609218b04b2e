#pragma once
// A frame's control bars on Qt: the toolbar (buttons from a toolbar resource, their commands sent to the
// owner) and the rebar (bands in rows, each band painted with its background picture).
#include "platform/mfc/ResTypes.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/win/Gdi.h"

#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <vector>

// A toolbar: one button per command of its resource, gaps for separators. A chosen button sends
// WM_COMMAND to the owner. Transparent: it paints no panel of its own, so the band behind it shows.
class CToolBar : public QToolBar, public CWnd
{
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(QWidget* pParentWnd, CWnd* pOwner, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID);
    // Buttons of the resource; images from the strip (cx by cy each) when one is given.
    BOOL LoadToolBar(const ToolbarResource* pResource, const QPixmap& strip = QPixmap());
    UINT GetDlgCtrlID() const { return m_nID; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    int GetButtonCount() const;
    UINT GetItemID(int nIndex) const;
    QAction* GetButtonAction(int nIndex) const;
    QRect GetItemRect(int nIndex) const; // in the bar's client coordinates; empty when there is none
    void PressButton(UINT nID, BOOL bPress);
    BOOL IsButtonPressed(UINT nID) const;

    // The idle update of the buttons through pTarget's route.
    void OnUpdateCmdUI(CCmdTarget* pTarget);

    // Called with the status-line part of a button's prompt while the pointer rests on it, and with an
    // empty text when it leaves.
    std::function<void(UINT nID)> m_pfnFlyBy;

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    CWnd* m_pOwner = nullptr;
    UINT m_nID = 0;
    DWORD m_dwBarStyle = 0;
};

// The band information a band's child fills (the rebar's own record, of which only these fields are used).
struct REBARBANDINFO
{
    UINT cbSize;
    UINT fMask;
    UINT fStyle;
    DWORD clrFore, clrBack;
    const char* lpText;
    UINT cch;
    int iImage;
    void* hwndChild;
    UINT cxMinChild, cyMinChild, cx;
    CBitmap* hbmBack;
    UINT wID;
    UINT cyChild, cyMaxChild, cyIntegral, cxIdeal;
    LPARAM lParam;
    UINT cxHeader;
};

// Bands in rows; a band with RBBS_BREAK starts a new row. Each band has a gripper and its background
// picture, tiled from the band's own corner (the picture stays put when the band moves).
class CReBar : public QWidget, public CWnd
{
public:
    CReBar();
    ~CReBar() override;

    BOOL Create(QWidget* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID);
    BOOL AddBar(QWidget* pBar, UINT nBandStyle, CBitmap* pBitmap);
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    QWidget* GetBandChild(int nBand) const;
    UINT GetBandStyle(int nBand) const;
    QRect GetBandRect(int nBand) const;
    // Band information: the background picture, and the child's minimum and ideal width and height.
    void SetBandBitmap(int nBand, CBitmap* pBitmap);
    CBitmap* GetBandBitmap(int nBand) const;
    void SetBandChildSize(int nBand, int cxMinChild, int cyMinChild, int cxIdeal);

    static constexpr int kGripper = 10; // room of a band's gripper, left of its child

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Band
    {
        QWidget* pHolder;
        QPointer<QWidget> pChild; // a bar may go before the rebar
        UINT nStyle;
        CBitmap* pBitmap;
    };
    void Relayout();
    std::vector<Band> m_bands;
    class QVBoxLayout* m_pRows = nullptr;
};
