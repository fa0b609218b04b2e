#pragma once
// The few drawing objects of the platform that the game's painting code is written against, on Qt:
// a bitmap loaded from a file, a device context (a painter, and the window it paints on when it has one),
// a rectangle, the tiling of a picture, the system colours, edges and the owner-draw record of menus.
// Only what the game calls.
#include "platform/mfc/AfxRes.h"
#include "platform/win32/Types.h"

#include <QColor>
#include <QPixmap>
#include <QRect>

#include <string>
#include <string_view>

class QPainter;
class QWidget;

struct CRect : RECT
{
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    explicit CRect(const QRect& r) : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()} {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
};

// The description of a bitmap; the shell reads only its size.
struct BITMAP
{
    LONG bmWidth;
    LONG bmHeight;
};

class CBitmap
{
public:
    // Loads a picture file at its own size. The name may be written the Windows way ("Art\Mramor.bmp"),
    // relative to the current folder. FALSE leaves the object as it was.
    BOOL LoadFromFile(std::string_view name);
    void Attach(QPixmap pixmap) { m_pixmap = std::move(pixmap); }
    void DeleteObject() { m_pixmap = QPixmap(); }
    // "Has a handle": a picture is attached.
    bool HasPicture() const { return !m_pixmap.isNull(); }
    // 0 without a picture, as the platform's GetObject fails on an object without a handle.
    int GetBitmap(BITMAP* pBitMap) const;
    const QPixmap& GetPixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

// A device context: painting goes through the painter. A context of a window knows the window, so that
// its client coordinates can be mapped to the screen; a memory context has none.
class CDC
{
public:
    explicit CDC(QPainter* pPainter, QWidget* pWindow = nullptr) : m_pPainter(pPainter), m_pWindow(pWindow) {}
    QPainter* GetPainter() const { return m_pPainter; }
    QWidget* GetWindow() const { return m_pWindow; }
    // The area that painting may touch, in the context's coordinates.
    CRect GetClipBox() const;

private:
    QPainter* m_pPainter;
    QWidget* m_pWindow;
};

// Tiles pixmap (w by h) over rc of painter with the grid's origin at anchor-relative coordinates: the
// pixel at rc's top-left corner shows picture pixel (anchorX mod w, anchorY mod h). The rectangle is filled
// in one pass with a tiling brush, so the cost follows the area, not the number of tiles (a tiny picture
// would otherwise take one copy per pixel). Returns the number of fills made: 1, or 0 for an empty
// rectangle.
int TileBlocks(QPainter& painter, const QPixmap& pixmap, int w, int h, const CRect& rc, int anchorX,
               int anchorY);

// The owner-draw vocabulary, as far as menus use it.
#define ODT_MENU 1
#define ODA_DRAWENTIRE 0x0001
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008

// System colours the menus are painted with, taken from the application's palette.
enum SysColor
{
    COLOR_MENU,
    COLOR_MENUTEXT,
    COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,
    COLOR_GRAYTEXT,
    COLOR_3DHILIGHT,
    COLOR_3DLIGHT,
    COLOR_3DSHADOW,
};
QColor GetSysColor(SysColor nIndex);

// A bitmap handle here is a picture or null.
using HBITMAP = const QPixmap*;

struct DRAWITEMSTRUCT
{
    UINT CtlType;      // ODT_MENU for menu items
    UINT CtlID;        // unused for menus
    UINT itemID;       // the item's command id
    UINT itemAction;   // ODA_DRAWENTIRE
    UINT itemState;    // ODS_ flags
    QWidget* hwndItem; // the menu's window
    QPainter* hDC;     // the menu window's painter
    CRect rcItem;      // the item, in the painter's coordinates
    UINT_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Edges drawn with DrawEdge.
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENOUTER 0x0002
#define EDGE_ETCHED 0x0006
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT 0x000F
void DrawEdge(CDC* pDC, const CRect& rc, UINT nEdge, UINT nFlags);
void FillRectWithColor(CDC* pDC, const CRect& rc, const QColor& color);
