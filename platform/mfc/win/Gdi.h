#pragma once
// The few drawing objects of the platform that the game's painting code is written against, on Qt:
// a bitmap loaded from a file, a device context (a painter, and the window it paints on when it has one)
// and a rectangle. Only what the game calls.
#include "platform/win32/Types.h"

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
