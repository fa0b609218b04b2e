/*
 * Holds a bitmap pointer and its size, kept only for a non-empty picture, and tiles it with the
 * grid anchored in screen coordinates.
 */
#include "game/shell/BmpBackground.h"

#include <QPainter>
#include <QWidget>

CBitmap* g_pBackgroundBitmap = nullptr;

void CBmpBackground::SetBitmap(CBitmap* pBitmap)
{
    // Cleared first, so a rejected bitmap also empties a holder that held one before.
    m_pBitmap = nullptr;
    BITMAP bm{};
    if (!pBitmap || !pBitmap->HasPicture() || !pBitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    m_pBitmap = pBitmap;
    m_bm = bm;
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
