/*
 * Builds a frame's toolbar and rebar out of Qt widgets. The toolbar makes one QAction per command
 * of a toolbar resource and tags it with its command id. A triggered action is sent to the owner
 * window as WM_COMMAND, and hovering and leaving report to m_pfnFlyBy when the bar style has
 * CBRS_FLYBY. The rebar wraps each added bar in a holder widget that leaves room for a gripper,
 * rebuilds its row layouts on each AddBar, and paints each band's background picture, border and
 * gripper itself.
 */
#include "platform/mfc/win/ControlBars.h"

#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString Q(std::string_view s)
{
    // The explicit length means the view need not end with a terminator.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The short name of a command: the tooltip part of its prompt ("status text\ntooltip").
QString TooltipOf(UINT nID)
{
    std::string prompt;
    // No resource string for the id gives an empty tooltip.
    if (!win32::LoadResString(nID, prompt)) return {};
    const auto nl = prompt.find('\n');
    // Only the part after the first newline counts: "Open\nOpen file" gives "Open file", and a
    // prompt with no newline gives nothing.
    return nl == std::string::npos ? QString() : Q(std::string_view(prompt).substr(nl + 1));
}
} // namespace

// ---- CToolBar ----

CToolBar::CToolBar()
{
    // The bar stays where the frame puts it: it cannot be dragged out or floated.
    setMovable(false);
    setFloatable(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(QWidget* pParentWnd, CWnd* pOwner, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    setParent(pParentWnd);
    m_pOwner = pOwner;
    m_nID = nID;
    m_dwBarStyle = dwStyle;
    // TBSTYLE_LIST shows text beside the icon; otherwise buttons are icons only.
    setToolButtonStyle((dwCtrlStyle & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    setContentsMargins(0, 0, 0, 0);
    // Zero margins and spacing leave the buttons flush, so the band's picture behind them is
    // framed only by the holder.
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(const ToolbarResource* pResource, const QPixmap& strip)
{
    // Without a resource, no buttons are made.
    if (!pResource) return FALSE;
    setIconSize(QSize(pResource->cx, pResource->cy));
    // image counts only commands, not separators. Items {A, separator, B} take strip images 0 and
    // 1, so B's picture is at x = cx.
    int image = 0;
    for (UINT nID : pResource->items)
    {
        if (nID == ID_SEPARATOR)
        {
            addSeparator();
            continue;
        }
        QAction* pAction = addAction(QString());
        AfxSetActionId(pAction, nID);
        const QPixmap icon =
            strip.isNull() ? QPixmap() : strip.copy(image * pResource->cx, 0, pResource->cx, pResource->cy);
        ++image;
        // image is already the next index here, so this checks that the whole cell fits in the
        // strip. With cx 16 and a 32-pixel strip, the first two commands get pictures and the
        // third shows its text.
        if (!icon.isNull() && strip.width() >= image * pResource->cx)
            pAction->setIcon(QIcon(icon));
        else
            pAction->setText(TooltipOf(nID)); // no picture: the button shows its short name
        // The tooltip is set whether or not a picture was found.
        pAction->setToolTip(TooltipOf(nID));
        connect(pAction, &QAction::triggered, this,
                [this, nID]
                {
                    // Sent at once, with the command id in the low word of wParam. A bar with no
                    // owner does nothing.
                    if (m_pOwner) m_pOwner->SendMessage(WM_COMMAND, MAKELONG(nID, 0), 0);
                });
        connect(pAction, &QAction::hovered, this,
                [this, nID]
                {
                    // The style is read on every hover, so a later SetBarStyle turns fly-by on or
                    // off without reloading.
                    if (m_pfnFlyBy && (m_dwBarStyle & CBRS_FLYBY)) m_pfnFlyBy(nID);
                });
    }
    return TRUE;
}

int CToolBar::GetButtonCount() const
{
    // Separators are actions too, so they count as buttons.
    return static_cast<int>(actions().size());
}

QAction* CToolBar::GetButtonAction(int nIndex) const
{
    const QList<QAction*> list = actions();
    // An index out of range gives null, never an out-of-bounds read.
    return nIndex >= 0 && nIndex < list.size() ? list[nIndex] : nullptr;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    QAction* pAction = GetButtonAction(nIndex);
    // Separators and indexes out of range both give 0.
    return pAction && !pAction->isSeparator() ? AfxGetActionId(pAction) : 0;
}

QRect CToolBar::GetItemRect(int nIndex) const
{
    QAction* pAction = GetButtonAction(nIndex);
    // actionGeometry is relative to the toolbar itself.
    return pAction ? actionGeometry(pAction) : QRect();
}

void CToolBar::PressButton(UINT nID, BOOL bPress)
{
    // Every button carrying the id is set; setDown changes only the pressed look, not the command.
    for (QAction* pAction : actions())
        if (AfxGetActionId(pAction) == nID)
            if (auto* button = qobject_cast<QToolButton*>(widgetForAction(pAction)))
                button->setDown(bPress != FALSE);
}

BOOL CToolBar::IsButtonPressed(UINT nID) const
{
    for (QAction* pAction : actions())
        if (AfxGetActionId(pAction) == nID)
            if (auto* button = qobject_cast<QToolButton*>(widgetForAction(pAction))) return button->isDown();
    return FALSE;
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* pTarget)
{
    const QList<QAction*> list = actions();
    // The whole action list, separators included, goes to the shared update routine.
    AfxUpdateActions(std::span<QAction* const>(list.data(), static_cast<size_t>(list.size())), pTarget, TRUE,
                     true);
}

void CToolBar::paintEvent(QPaintEvent*)
{
    // Transparent: the band's picture behind the bar shows between and under the flat buttons.
}

void CToolBar::leaveEvent(QEvent* event)
{
    // Leaving passes 0 as the id, whatever button was last hovered.
    if (m_pfnFlyBy && (m_dwBarStyle & CBRS_FLYBY)) m_pfnFlyBy(0);
    QToolBar::leaveEvent(event);
}

// ---- CReBar ----

CReBar::CReBar() = default;

// pChild is a QPointer, so a bar already destroyed is null here and skipped. A bar moved to
// another parent is left alone.
CReBar::~CReBar()
{
    // The bands' children belong to the frame; take them out before the holders go.
    for (Band& b : m_bands)
        if (b.pChild && b.pChild->parent() == b.pHolder) b.pChild->setParent(nullptr);
}

BOOL CReBar::Create(QWidget* pParentWnd, DWORD, DWORD, UINT)
{
    setParent(pParentWnd);
    // Rows exist only after Create. AddBar before it returns FALSE.
    m_pRows = new QVBoxLayout(this);
    m_pRows->setContentsMargins(0, 0, 0, 0);
    m_pRows->setSpacing(2);
    // The rebar takes the full width but keeps the height its rows need.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return TRUE;
}

BOOL CReBar::AddBar(QWidget* pBar, UINT nBandStyle, CBitmap* pBitmap)
{
    if (!pBar || !m_pRows) return FALSE;
    // The holder is a child of the rebar and is the widget that gets placed in a row. Its left
    // margin of kGripper keeps the gripper grooves drawn in paintEvent clear of the bar.
    auto* holder = new QWidget(this);
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(kGripper, 1, 2, 1);
    box->setSpacing(0);
    pBar->setParent(holder);
    box->addWidget(pBar);
    // The stretch keeps the bar at its own width at the holder's left end.
    box->addStretch(1);
    m_bands.push_back(Band{holder, pBar, nBandStyle, pBitmap});
    // Rows are rebuilt from every band, so a new band with RBBS_BREAK opens its own row.
    Relayout();
    return TRUE;
}

void CReBar::Relayout()
{
    // Only layout items are deleted. The holders stay children of the rebar and are placed again
    // below. takeAt(0) on an empty layout ends the loop.
    while (QLayoutItem* item = m_pRows->takeAt(0))
    {
        if (QLayout* row = item->layout())
            while (QLayoutItem* inner = row->takeAt(0))
                delete inner;
        delete item;
    }
    QHBoxLayout* row = nullptr;
    for (size_t i = 0; i < m_bands.size(); ++i)
    {
        // The first band always opens a row. Styles {0, 0, RBBS_BREAK, 0} give rows [0, 1] and [2,
        // 3].
        if (!row || (m_bands[i].nStyle & RBBS_BREAK))
        {
            row = new QHBoxLayout;
            row->setSpacing(2);
            m_pRows->addLayout(row);
        }
        // Equal stretch shares a row's width among its bands.
        row->addWidget(m_bands[i].pHolder, 1);
    }
}

QWidget* CReBar::GetBandChild(int nBand) const
{
    // Indexes out of range give null rather than failing.
    return nBand >= 0 && nBand < GetBandCount() ? m_bands[static_cast<size_t>(nBand)].pChild : nullptr;
}

UINT CReBar::GetBandStyle(int nBand) const
{
    return nBand >= 0 && nBand < GetBandCount() ? m_bands[static_cast<size_t>(nBand)].nStyle : 0;
}

QRect CReBar::GetBandRect(int nBand) const
{
    return nBand >= 0 && nBand < GetBandCount() ? m_bands[static_cast<size_t>(nBand)].pHolder->geometry()
                                                : QRect();
}

void CReBar::SetBandBitmap(int nBand, CBitmap* pBitmap)
{
    if (nBand < 0 || nBand >= GetBandCount()) return;
    // update repaints, because the picture is drawn by the rebar, not by the band.
    m_bands[static_cast<size_t>(nBand)].pBitmap = pBitmap;
    update();
}

CBitmap* CReBar::GetBandBitmap(int nBand) const
{
    return nBand >= 0 && nBand < GetBandCount() ? m_bands[static_cast<size_t>(nBand)].pBitmap : nullptr;
}

void CReBar::SetBandChildSize(int nBand, int cxMinChild, int cyMinChild, int cxIdeal)
{
    if (nBand < 0 || nBand >= GetBandCount()) return;
    QWidget* child = m_bands[static_cast<size_t>(nBand)].pChild;
    // The minimum size goes on the bar itself. The holder's width adds the gripper and the 2-pixel
    // right margin: cxIdeal 200 gives 212.
    child->setMinimumSize(cxMinChild, cyMinChild);
    m_bands[static_cast<size_t>(nBand)].pHolder->setMinimumWidth(cxIdeal + kGripper + 2);
}

void CReBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The whole damaged area first gets the button colour; pictures and lines go over it.
    painter.fillRect(event->rect(), palette().button());
    for (const Band& b : m_bands)
    {
        // A hidden band leaves no picture or gripper behind.
        if (!b.pHolder->isVisible()) continue;
        const QRect r = b.pHolder->geometry();
        BITMAP bm{};
        // Tiling needs a bitmap that reports a positive size; otherwise only the plain fill shows.
        if (b.pBitmap && b.pBitmap->GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0)
            TileBlocks(painter, b.pBitmap->GetPixmap(), bm.bmWidth, bm.bmHeight, CRect(r), 0, 0);
        // Band border and gripper: etched lines, light over dark.
        painter.setPen(palette().color(QPalette::Dark));
        // The -1 adjustment keeps the outline inside the holder's rectangle.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // Two grooves at 3 and 6 pixels, each a light line with a dark one beside it, inset 3
        // pixels top and bottom, all within the kGripper margin.
        for (int x : {3, 6})
        {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(r.left() + x, r.top() + 3, r.left() + x, r.bottom() - 3);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(r.left() + x + 1, r.top() + 3, r.left() + x + 1, r.bottom() - 3);
        }
    }
}
