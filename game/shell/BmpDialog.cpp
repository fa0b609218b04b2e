/*
 * Takes the frame's background bitmap into its holder at construction and releases it at
 * destruction. Once the dialog is initialised, every label is made transparent. Painting goes
 * through OnEraseBkgnd, and the dialog falls back to its own painting when the holder is empty.
 */
#include "game/shell/BmpDialog.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

CBmpDialog::CBmpDialog(UINT nIDTemplate, QWidget* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
    m_background.SetBitmap(g_pBackgroundBitmap);
}

CBmpDialog::~CBmpDialog()
{
    m_background.SetBitmap(nullptr);
}

BOOL CBmpDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    for (QLabel* pLabel : findChildren<QLabel*>())
        OnCtlColor(pLabel);
    return result;
}

BOOL CBmpDialog::OnEraseBkgnd(CDC* pDC)
{
    if (!m_background.HasPicture()) return FALSE;
    m_background.DrawTiled(pDC, pDC->GetClipBox());
    return TRUE;
}

void CBmpDialog::OnCtlColor(QWidget* pWnd)
{
    // A static shows what lies behind it: the dialog's tiles, anchored to the screen, so the pattern runs
    // on through the control.
    pWnd->setAutoFillBackground(false);
    pWnd->setAttribute(Qt::WA_TranslucentBackground, false);
}

void CBmpDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    CDC dc(&painter, this);
    // FALSE comes only from an empty holder; the base dialog then paints its default background.
    if (!OnEraseBkgnd(&dc)) CDialog::paintEvent(event);
}

const AFX_MSGMAP* CBmpDialog::GetThisMessageMap()
{
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, {}};
    return &map;
}
