#include "platform/mfc/win/Gdi.h"

#include "platform/win32/Paths.h"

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
