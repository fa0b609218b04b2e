#pragma once
// Owner-drawn menus: a small kit that takes over the drawing of a frame's popup menus (each item gets the
// kit's record with its text, type and toolbar image), and the game's manager on top of it that paints
// every item over the tiled interface background picture.
#include "game/shell/BmpBackground.h"
#include "platform/mfc/ResTypes.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QWidget;

// The image embossed, the disabled look: a light copy one pixel down and right, the shape in shadow grey
// (or, with bInColor, the image itself faded) over it.
void DrawDisabledImage(CDC* pDC, const std::vector<QPixmap>& images, int iImage, QPoint pt, BOOL bInColor);

// What the kit attaches to each item it converts.
struct CMyItemData
{
    static constexpr DWORD kMagic = 0x3064696D; // "mid0" in memory order
    DWORD magicNum = kMagic;
    std::string text; // with the accelerator's name after a tab
    UINT fType = 0;   // MFT_ flags; MFT_SEPARATOR for a separator
    int iButton = -1; // the image in the kit's image list, or -1
    bool IsMyItemData() const { return magicNum == kMagic; }
};

class CCoolMenuStyle;

class CCoolMenuManager
{
public:
    CCoolMenuManager();
    virtual ~CCoolMenuManager();
    CCoolMenuManager(const CCoolMenuManager&) = delete;
    CCoolMenuManager& operator=(const CCoolMenuManager&) = delete;

    // Takes over the drawing of every popup menu of pFrame (its descendants now, and each menu again
    // before it opens); null uninstalls.
    void InstallOnFrame(QWidget* pFrame);
    // Takes over one menu and its submenus (for menus that live outside the frame's tree).
    void Install(QMenu* pMenu);
    void Uninstall();
    bool IsInstalled() const { return !m_menus.empty(); }

    // The image list from a toolbar resource and its picture strip (one image per button, in order).
    // A strip without transparency uses light grey (192, 192, 192) as its transparent colour.
    BOOL LoadToolbarImages(const ToolbarResource& toolbar, const QPixmap& strip);

    // Converts the items of pMenu to owner-drawn ones: each gets a fresh record. The kit runs this
    // before each menu opens, so texts that changed meanwhile are drawn.
    virtual void OnInitMenuPopup(QMenu* pMenu);
    // The item's size: room for the button box at the left and right and the text between.
    virtual QSize OnMeasureItem(const CMyItemData& item, const QFont& font) const;
    // Draws one item; FALSE leaves it to the previous drawing.
    virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds);
    // The menu's background outside the items; FALSE leaves it to the previous drawing.
    virtual BOOL OnDrawMenuBackground(QPainter* pPainter, QWidget* pMenu, const CRect& rc) { return FALSE; }

    // The record of an item the kit converted, or null.
    const CMyItemData* GetItemData(const QAction* pAction) const;

    // Draws text before the first tab left-aligned and the rest right-aligned, vertically centred.
    void DrawItemText(CDC* pDC, CRect rc, const std::string& text, const QColor& color);
    // The bitmap (the system check mark when null) centred in rc on COLOR_MENU when selected and
    // COLOR_3DLIGHT otherwise, with a one-pixel sunken border. TRUE: a box was drawn.
    BOOL DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected, HBITMAP hbmCheck);
    // The check-mark bitmaps of an item: radio items have a bullet as their checked bitmap, others none.
    void GetItemCheckMarks(QWidget* pMenu, UINT nID, HBITMAP& hbmChecked, HBITMAP& hbmUnchecked) const;

    std::vector<QPixmap> m_images; // the image list
    QSize m_szBitmap{16, 15};      // image size (iw, ih)
    QSize m_szButton{20, 19};      // button box (iw + 4, ih + 4)
    BOOL m_bUseDrawState = FALSE;  // draw disabled images through DrawState
    BOOL m_bDrawDisabledButtonsInColor = FALSE;
    static constexpr int CXBUTTONMARGIN = 1; // between the button box and the text area
    static constexpr int CXTEXTMARGIN = 2;

private:
    friend class CCoolMenuStyle;
    void InstallMenu(QMenu* pMenu);
    std::unique_ptr<CCoolMenuStyle> m_pStyle;
    std::vector<QPointer<QMenu>> m_menus;
    std::map<const QAction*, std::unique_ptr<CMyItemData>> m_items;
    std::map<UINT, int> m_imageOfCommand;
    QPixmap m_bullet;
};

// The game's menus: every item over the tiled interface picture, anchored at the screen like the dialogs.
class CBmpCoolMenuManager : public CCoolMenuManager
{
public:
    CBmpCoolMenuManager() = default;
    ~CBmpCoolMenuManager() override { m_background.SetBitmap(nullptr); }

    BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds) override;
    BOOL OnDrawMenuBackground(QPainter* pPainter, QWidget* pMenu, const CRect& rc) override;

    CBmpBackground m_background; // filled by the main frame with its picture
};

class IFrameMenuManager;
// The main frame's menu manager: the game's owner-drawn menus behind the frame's interface.
std::unique_ptr<IFrameMenuManager> CreateFrameMenuManager();
