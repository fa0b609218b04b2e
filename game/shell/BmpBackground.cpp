#include "game/shell/BmpBackground.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

CBitmap* g_pBackgroundBitmap = nullptr;

namespace
{
// A remainder from 0 to m - 1, also for negative a.
int PositiveMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}
} // namespace

void CBmpBackground::SetBitmap(CBitmap* pBitmap)
{
    m_pBitmap = nullptr;
    BITMAP bm{};
    if (!pBitmap || !pBitmap->HasPicture() || !pBitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    m_pBitmap = pBitmap;
    m_bm = bm;
}

int TileBlocks(QPainter& painter, const QPixmap& pixmap, int W, int H, const CRect& rc, int anchorX,
               int anchorY)
{
    const int width = rc.Width(), height = rc.Height();
    int copies = 0;
    for (int x = 0; x < width;)
    {
        const int sx = PositiveMod(anchorX + x, W);
        const int w = std::min(width - x, W - sx);
        for (int y = 0; y < height;)
        {
            const int sy = PositiveMod(anchorY + y, H);
            const int h = std::min(height - y, H - sy);
            painter.drawPixmap(rc.left + x, rc.top + y, pixmap, sx, sy, w, h);
            ++copies;
            y += h;
        }
        x += w;
    }
    return copies;
}

BOOL CBmpBackground::DrawTiled(CDC* pDC, CRect rc) const
{
    if (!m_pBitmap) return FALSE;
    if (!pDC || !pDC->GetPainter()) return TRUE;
    QPoint anchor(rc.left, rc.top);
    if (QWidget* pWnd = pDC->GetWindow()) anchor = pWnd->mapToGlobal(anchor);
    TileBlocks(*pDC->GetPainter(), m_pBitmap->GetPixmap(), m_bm.bmWidth, m_bm.bmHeight, rc, anchor.x(),
               anchor.y());
    return TRUE;
}
