/*
 * Builds the statistics bar from a dialog template: each static item becomes a centred label, kept
 * under its control id for the text calls, and the bar is fixed to the template's size. Painting
 * only tiles the background picture, when there is one.
 */
#include "game/shell/StatisticsBar.h"

#include "platform/mfc/win/Dialog.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

namespace
{
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

// ---- CStatisticsBar ----

CStatisticsBar::CStatisticsBar() = default;

CStatisticsBar::~CStatisticsBar()
{
    m_background.SetBitmap(nullptr);
}

BOOL CStatisticsBar::Create(QWidget* pParentWnd, UINT nIDTemplate, UINT, UINT nID)
{
    const DialogTemplate* pTemplate = AfxFindDialogTemplate(nIDTemplate);
    if (!pTemplate) return FALSE;
    setParent(pParentWnd);
    m_nID = nID;
    // The template's font and the dialog units of that font, as a dialog has them.
    setFont(AfxGetDialogFont(*pTemplate));
    const QSize base = AfxGetDialogBaseUnits(font());
    // Dialog units become pixels rounded to nearest; with base units 8 by 16, 10 units give
    // (80+2)/4 = 20 pixels across and (160+4)/8 = 20 down.
    auto px = [&](int dlu) { return (dlu * base.width() + 2) / 4; };
    auto py = [&](int dlu) { return (dlu * base.height() + 4) / 8; };
    for (const DlgItem& item : pTemplate->items)
    {
        if (item.kind != DlgCtl::Static) continue;
        auto* label = new QLabel(Q(item.text ? item.text : ""), this);
        label->setGeometry(px(item.x), py(item.y), px(item.cx), py(item.cy));
        label->setAlignment(Qt::AlignCenter);
        if (item.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAutoFillBackground(false);
        // A repeated id replaces the earlier label in the map, though both stay children of the
        // bar.
        m_items[static_cast<int>(item.id)] = label;
    }
    m_size = QSize(px(pTemplate->cx), py(pTemplate->cy));
    setFixedSize(m_size);
    return TRUE;
}

QLabel* CStatisticsBar::GetDlgItem(int nID) const
{
    auto it = m_items.find(nID);
    return it == m_items.end() ? nullptr : it->second;
}

void CStatisticsBar::SetDlgItemText(int nID, std::string_view text)
{
    // An id with no label is ignored here and reads back as an empty string.
    if (QLabel* label = GetDlgItem(nID)) label->setText(Q(text));
}

std::string CStatisticsBar::GetDlgItemText(int nID) const
{
    QLabel* label = GetDlgItem(nID);
    return label ? label->text().toStdString() : std::string();
}

BOOL CStatisticsBar::OnEraseBkgnd(CDC* pDC)
{
    if (!m_background.HasPicture()) return FALSE;
    m_background.DrawTiled(pDC, pDC->GetClipBox());
    return TRUE;
}

void CStatisticsBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // OnEraseBkgnd tiles over the clip box, so clipping first limits the tiling to the region
    // being repainted.
    painter.setClipRegion(event->region());
    CDC dc(&painter, this);
    OnEraseBkgnd(&dc);
}
