#include "game/shell/BmpBackground.h"

#include <QPainter>
#include <QWidget>


CBitmap* g_pBackgroundBitmap = nullptr;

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
