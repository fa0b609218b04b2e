#include "platform/mfc/win/Gdi.h"

#include "platform/win32/Paths.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

BOOL CBitmap::LoadFromFile(std::string_view name)
{
    if (name.empty()) return FALSE;
    QImage image;
    if (!image.load(QString::fromStdString(win32::ResolvePath(name))) || image.isNull()) return FALSE;
    m_pixmap = QPixmap::fromImage(image);
    return m_pixmap.isNull() ? FALSE : TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!pBitMap || m_pixmap.isNull()) return 0;
    pBitMap->bmWidth = m_pixmap.width();
    pBitMap->bmHeight = m_pixmap.height();
    return static_cast<int>(sizeof(BITMAP));
}

CRect CDC::GetClipBox() const
{
    if (m_pPainter && m_pPainter->hasClipping()) return CRect(m_pPainter->clipBoundingRect().toAlignedRect());
    if (m_pPainter && m_pPainter->device())
        return CRect(0, 0, m_pPainter->device()->width(), m_pPainter->device()->height());
    return CRect();
}

namespace
{
constexpr int kMinTile = 64;

// A remainder from 0 to m - 1, also for negative a.
int PositiveMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}
} // namespace

int TileBlocks(QPainter& painter, const QPixmap& pixmap, int W, int H, const CRect& rc, int anchorX,
               int anchorY)
{
    if (rc.Width() <= 0 || rc.Height() <= 0 || W <= 0 || H <= 0 || pixmap.isNull()) return 0;
    // The brush repeats the picture from its origin: put the origin where the grid puts picture pixel
    // (0, 0), so that rc's corner shows (anchorX mod W, anchorY mod H).
    QPixmap tile = pixmap.width() == W && pixmap.height() == H ? pixmap : pixmap.copy(0, 0, W, H);
    // A brush steps through a tiny picture pixel by pixel: repeat it into a tile of whole copies at least
    // kMinTile wide and high first, which tiles the same grid.
    if (W < kMinTile || H < kMinTile)
    {
        QPixmap wide(W * ((kMinTile + W - 1) / W), H * ((kMinTile + H - 1) / H));
        QPainter p(&wide);
        p.fillRect(wide.rect(), QBrush(tile));
        p.end();
        tile = wide;
    }
    painter.save();
    painter.setBrushOrigin(rc.left - PositiveMod(anchorX, W), rc.top - PositiveMod(anchorY, H));
    painter.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), QBrush(tile));
    painter.restore();
    return 1;
}

QColor GetSysColor(SysColor nIndex)
{
    const QPalette pal = QApplication::palette();
    switch (nIndex)
    {
    case COLOR_MENU:
        return pal.color(QPalette::Active, QPalette::Window);
    case COLOR_MENUTEXT:
        return pal.color(QPalette::Active, QPalette::WindowText);
    case COLOR_HIGHLIGHT:
        return pal.color(QPalette::Active, QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT:
        return pal.color(QPalette::Active, QPalette::HighlightedText);
    case COLOR_GRAYTEXT:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case COLOR_3DHILIGHT:
        return pal.color(QPalette::Active, QPalette::Light);
    case COLOR_3DLIGHT:
        return pal.color(QPalette::Active, QPalette::Midlight);
    case COLOR_3DSHADOW:
        return pal.color(QPalette::Active, QPalette::Dark);
    }
    return Qt::black;
}

void FillRectWithColor(CDC* pDC, const CRect& rc, const QColor& color)
{
    if (rc.Width() > 0 && rc.Height() > 0) pDC->GetPainter()->fillRect(rc.ToQRect(), color);
}

void DrawEdge(CDC* pDC, const CRect& rc, UINT nEdge, UINT nFlags)
{
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    QPainter* p = pDC->GetPainter();
    const QColor light = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    auto row = [&](int y, const QColor& c) { p->fillRect(rc.left, y, rc.Width(), 1, c); };
    auto column = [&](int x, const QColor& c) { p->fillRect(x, rc.top, 1, rc.Height(), c); };
    if (nEdge == EDGE_ETCHED)
    {
        // A groove: the outer line in shadow, the inner one lit.
        if (nFlags & BF_TOP)
        {
            row(rc.top, shadow);
            if (rc.Height() > 1) row(rc.top + 1, light);
        }
        return;
    }
    // One-pixel borders: sunken is dark at the top and left, raised the other way round.
    const bool sunken = nEdge == BDR_SUNKENOUTER;
    const QColor topLeft = sunken ? shadow : light, bottomRight = sunken ? light : shadow;
    if (nFlags & BF_TOP) row(rc.top, topLeft);
    if (nFlags & BF_LEFT) column(rc.left, topLeft);
    if (nFlags & BF_BOTTOM) row(rc.bottom - 1, bottomRight);
    if (nFlags & BF_RIGHT) column(rc.right - 1, bottomRight);
}
