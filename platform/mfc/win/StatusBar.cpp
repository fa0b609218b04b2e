/*
 * Keeps the panes in one vector and stores no layout, so GetItemRect and paintEvent work out every
 * rectangle from the current widths and the widget's width each time. SetIndicators rebuilds the
 * panes from ids and their resource strings. The setters change a pane and repaint only when a
 * value actually differs. OnUpdateCmdUI walks the panes that have ids; each CStatusCmdUI it makes
 * sends Enable, SetCheck and SetText back through the bar's style and text setters, so a handler's
 * answer becomes a pane flag or text that paintEvent then reads.
 */
#include "platform/mfc/win/StatusBar.h"

#include "platform/win32/StringTable.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace
{
constexpr int kGap = 2;    // between panes
constexpr int kBorder = 2; // around a pane's text, each side
constexpr int kGrip = 16;  // room left for the size grip at the right end
} // namespace

// A Fixed vertical policy makes the bar take sizeHint's height whatever the layout offers;
// horizontally it fills the row.
CStatusBar::CStatusBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measured in the widget's current font. Stored widths are set only here and in SetPaneInfo, so a
// later font change does not resize panes.
int CStatusBar::TextWidth(const std::string& text) const
{
    return fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // A count of 0 with a null array is accepted and leaves the bar with no panes.
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    // assign replaces every pane with defaults, so styles and texts from earlier calls are gone.
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i)
    {
        Pane& p = m_panes[static_cast<size_t>(i)];
        p.nID = lpIDArray[i];
        // A separator keeps empty text and width 0, so only its borders give it room: 0 + 2 *
        // kBorder = 4 pixels.
        if (p.nID == 0) continue;
        if (!win32::LoadResString(p.nID, p.text))
            bResult = FALSE;          // an indicator without its string: the pane stays empty and narrow
        p.cxText = TextWidth(p.text); // the string is the pane's first text and sets its width
    }
    updateGeometry();
    update();
    // FALSE only reports a missing string; every pane is still built.
    return bResult;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount())
    {
        // Out of range, all three outputs are zeroed rather than left untouched.
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    // Changing nID here does not reload the pane's string. A width change moves every pane to its
    // right, hence the whole-bar repaint.
    if (p.nID == nID && p.nStyle == nStyle && p.cxText == cxWidth) return;
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = cxWidth;
    update();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].nStyle == nStyle) return;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    // Repaints just this pane's rectangle.
    update(GetItemRect(nIndex));
}

std::string CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : std::string();
}

BOOL CStatusBar::SetPaneText(int nIndex, std::string_view text, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    std::string& current = m_panes[static_cast<size_t>(nIndex)].text;
    // The pane's width is not touched, so a longer text does not widen the pane.
    if (current == text) return TRUE;
    current.assign(text);
    // With bUpdate FALSE the new text shows at the next repaint of that area.
    if (bUpdate) update(GetItemRect(nIndex));
    return TRUE;
}

QRect CStatusBar::GetItemRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount()) return {};
    // Fixed panes take their text width; the stretching pane (at most one counts) takes what is left.
    int fixed = 0, stretch = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        if ((p.nStyle & SBPS_STRETCH) && stretch < 0)
            stretch = i;
        else
            fixed += p.cxText + 2 * kBorder;
    }
    // Example: width 400, three panes of text widths 50 (stretch), 30 and 40: fixed = 34 + 44 =
    // 78, available = 400 - 16 - 2 * 4 = 376, so the stretch pane gets max(54, 298) = 298 at x 2,
    // and the others sit at x 302 and 338, ending at 382, which leaves a gap and the 16-pixel
    // grip.
    const int available = width() - kGrip - kGap * (GetCount() + 1);
    int x = kGap;
    for (int i = 0; i < GetCount(); ++i)
    {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        int w = p.cxText + 2 * kBorder;
        // The stretch pane is never narrower than its own text; any stretch-styled pane after the
        // first is sized like a fixed one.
        if (i == stretch) w = std::max(w, available - fixed);
        // Two pixels of margin top and bottom; a bar shorter than 4 pixels yields zero height.
        if (i == nIndex) return QRect(x, 2, w, std::max(0, height() - 4));
        x += w + kGap;
    }
    return {};
}

void CStatusBar::OnUpdateCmdUI(CCmdTarget* pTarget)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_panes[static_cast<size_t>(i)].nID == 0) continue;
        // A fresh CStatusCmdUI per pane starts out enabled exactly when the pane lacks
        // SBPS_DISABLED.
        CStatusCmdUI ui(this, i);
        ui.DoUpdate(pTarget, FALSE);
    }
}

QSize CStatusBar::sizeHint() const
{
    // The font's line height plus 8, so the panes (height minus 4) still hold one line of text.
    return QSize(200, fontMetrics().height() + 8);
}

void CStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Gaps and the grip area are not covered by panes, so the whole background is filled first.
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < GetCount(); ++i)
    {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        const QRect r = GetItemRect(i);
        if (!(p.nStyle & SBPS_NOBORDERS))
        {
            // Dark on top and left with light on bottom and right looks sunken; SBPS_POPOUT swaps
            // the colours so the pane looks raised.
            painter.setPen(palette().color((p.nStyle & SBPS_POPOUT) ? QPalette::Light : QPalette::Dark));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(palette().color((p.nStyle & SBPS_POPOUT) ? QPalette::Dark : QPalette::Light));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
        // Borders are still drawn for a disabled pane.
        if (p.nStyle & SBPS_DISABLED) continue; // a disabled pane shows no text
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(kBorder, 0, -kBorder, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(p.text));
    }
}

CStatusCmdUI::CStatusCmdUI(CStatusBar* pBar, int nIndex) : CCmdUI(pBar->GetItemID(nIndex)), m_pBar(pBar)
{
    m_nIndex = static_cast<UINT>(nIndex);
    m_bEnabled = !(pBar->GetPaneStyle(nIndex) & SBPS_DISABLED);
}

void CStatusCmdUI::Enable(BOOL bOn)
{
    // The base state is updated first; SetPaneStyle then repaints only if the bit really changes.
    CCmdUI::Enable(bOn);
    const int i = static_cast<int>(m_nIndex);
    const UINT style = m_pBar->GetPaneStyle(i);
    m_pBar->SetPaneStyle(i, bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
}

void CStatusCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    const int i = static_cast<int>(m_nIndex);
    const UINT style = m_pBar->GetPaneStyle(i);
    // Any nonzero check value, 2 included, pops the pane out.
    m_pBar->SetPaneStyle(i, nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
}

void CStatusCmdUI::SetText(std::string_view text)
{
    CCmdUI::SetText(text);
    // Always repaints, since bUpdate defaults to TRUE.
    m_pBar->SetPaneText(static_cast<int>(m_nIndex), text);
}
