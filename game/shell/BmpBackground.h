#pragma once
// The holder of the interface background picture, and the tiling rule that every surface painted with it
// shares: the picture is repeated without stretching, with the tile grid anchored at the screen's top-left
// corner, so a dialog, its controls and an open menu continue one pattern wherever they stand.
#include "platform/mfc/win/Gdi.h"

class CBmpBackground
{
public:
    CBmpBackground() = default;
    virtual ~CBmpBackground() { m_pBitmap = nullptr; } // the bitmap belongs to the main frame
    CBmpBackground(const CBmpBackground&) = delete;
    CBmpBackground& operator=(const CBmpBackground&) = delete;

    // Points the holder at pBitmap and reads its size; no bitmap, no picture in it or an empty size
    // leaves the holder empty.
    void SetBitmap(CBitmap* pBitmap);
    bool HasPicture() const { return m_pBitmap != nullptr; }

    // Tiles the picture over rc (coordinates of pDC). The destination pixel at screen position (X, Y)
    // shows picture pixel (X mod W, Y mod H); a context without a window anchors the grid at its own
    // origin. FALSE, nothing drawn, when the holder is empty.
    BOOL DrawTiled(CDC* pDC, CRect rc) const;

    CBitmap* m_pBitmap = nullptr;
    BITMAP m_bm{};
};

// The main frame's one background bitmap object; null until the frame has loaded it.
extern CBitmap* g_pBackgroundBitmap;
