/*
 * Keeps one CStatusPaneInfo per indicator beside the framework's pane data and paints the whole
 * bar off-screen: tiles, pane borders and fills, then text, or a progress control moved over the
 * pane. Each paint steps the offsets of scrolling panes and starts or stops a 100 ms timer whose
 * ticks only repaint. Mouse input goes to the owner as window messages before the base class
 * handles it. g_pStatusBar, set by the constructor, parents the progress controls.
 */
#include "game/shell/BmpStatusBar.h"

#include "game/res/Resource.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

CBmpStatusBar* g_pStatusBar = nullptr;

namespace
{
enum : UINT
{
    kWM_MOUSEMOVE = 0x0200,
    kWM_LBUTTONDOWN = 0x0201,
    kWM_LBUTTONUP = 0x0202,
    kWM_LBUTTONDBLCLK = 0x0203,
    kWM_RBUTTONDOWN = 0x0204,
    kWM_RBUTTONUP = 0x0205,
    kWM_RBUTTONDBLCLK = 0x0206,
    kWM_MBUTTONDOWN = 0x0207,
    kWM_MBUTTONUP = 0x0208,
    kWM_MBUTTONDBLCLK = 0x0209,
};

// Packs red into the low byte, then green and blue: QColor(255, 128, 0) gives 0x000080FF, and
// FromColorRef reverses it.
COLORREF ToColorRef(const QColor& c)
{
    return static_cast<COLORREF>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QColor FromColorRef(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QPalette SystemPalette()
{
    return QApplication::instance() ? QApplication::palette() : QPalette();
}

// The key flags of a mouse message.
WPARAM MouseFlags(const QMouseEvent* e)
{
    WPARAM f = 0;
    if (e->buttons() & Qt::LeftButton) f |= 0x0001;
    if (e->buttons() & Qt::RightButton) f |= 0x0002;
    if (e->modifiers() & Qt::ShiftModifier) f |= 0x0004;
    if (e->modifiers() & Qt::ControlModifier) f |= 0x0008;
    if (e->buttons() & Qt::MiddleButton) f |= 0x0010;
    return f;
}

int QtTextFlags(UINT format)
{
    int f = 0;
    // Right wins over centre and bottom over vertical centre, and text wraps unless single-line,
    // so DT_CENTER | DT_VCENTER | DT_SINGLELINE maps to AlignHCenter | AlignVCenter.
    f |= (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    f |= (format & DT_BOTTOM) ? Qt::AlignBottom : (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(format & DT_SINGLELINE)) f |= Qt::TextWordWrap;
    return f;
}
} // namespace

// ---- CStatusPaneInfo ----

CStatusPaneInfo::CStatusPaneInfo()
{
    SetDefaults();
}

CStatusPaneInfo::CStatusPaneInfo(const CStatusPaneInfo& other)
    : m_clrText{other.m_clrText[0], other.m_clrText[1]}, m_clrBack{other.m_clrBack[0], other.m_clrBack[1]},
      m_strText{other.m_strText[0], other.m_strText[1]}, m_lf(other.m_lf), m_nMode(other.m_nMode),
      m_nHScroll(other.m_nHScroll), m_nVScroll(other.m_nVScroll)
{
}

CStatusPaneInfo& CStatusPaneInfo::operator=(const CStatusPaneInfo& other)
{
    if (this == &other) return *this;
    // The pane's own progress control is deleted and none is taken from other; SetMode with
    // SPM_PROGRESS creates a fresh one afterwards.
    DeleteProgress();
    for (int i = 0; i < 2; ++i)
    {
        m_clrText[i] = other.m_clrText[i];
        m_clrBack[i] = other.m_clrBack[i];
        m_strText[i] = other.m_strText[i];
    }
    m_lf = other.m_lf;
    m_nMode = other.m_nMode;
    m_nHScroll = other.m_nHScroll;
    m_nVScroll = other.m_nVScroll;
    return *this;
}

CStatusPaneInfo::~CStatusPaneInfo()
{
    DeleteProgress();
}

void CStatusPaneInfo::DeleteProgress()
{
    delete m_pProgress;
    m_pProgress = nullptr;
}

void CStatusPaneInfo::SetDefaults()
{
    const QPalette pal = SystemPalette();
    m_clrBack[0] = m_clrBack[1] = ToColorRef(pal.color(QPalette::Window));
    m_clrText[1] = ToColorRef(pal.color(QPalette::WindowText));
    const COLORREF b = m_clrBack[1];
    // Disabled text is the background with each channel halved: 0x00C0C0C0 gives 0x00606060.
    m_clrText[0] = ((b & 0xFF) >> 1) | ((((b >> 8) & 0xFF) >> 1) << 8) | ((((b >> 16) & 0xFF) >> 1) << 16);
    m_nMode = SPM_TEXT;
    m_lf = QApplication::instance() ? QApplication::font() : QFont();
    DeleteProgress();
}

void CStatusPaneInfo::SetMode(UINT nMode)
{
    m_nMode = nMode;
    if (nMode & SPM_PROGRESS)
    {
        // A control is made only when the pane has none and the bar exists to parent it. It starts
        // at zero size until a paint places it, and SPM_SMOOTH is read only here.
        if (!m_pProgress && g_pStatusBar)
        {
            m_pProgress = new QProgressBar(g_pStatusBar);
            m_pProgress->setTextVisible(false);
            m_pProgress->setGeometry(0, 0, 0, 0);
            m_pProgress->setProperty("smooth", (nMode & SPM_SMOOTH) != 0);
            m_pProgress->show();
        }
    }
    else
    {
        DeleteProgress();
    }
}

QRect* CStatusPaneInfo::StepHScroll(QRect* pRect, int nExtent, int nRestart)
{
    // The offset grows by one per call and drops back to nRestart once past nExtent. Only the left
    // edge moves, so the right edge still ends at the pane's border. With restart -100 for a
    // 100-wide pane and 60-wide text, the text starts at the right edge and is gone at offset 60.
    if (++m_nHScroll > nExtent) m_nHScroll = nRestart;
    pRect->setLeft(pRect->left() - m_nHScroll);
    return pRect;
}

QRect* CStatusPaneInfo::StepVScroll(QRect* pRect, int nExtent, int nRestart)
{
    if (++m_nVScroll > nExtent) m_nVScroll = nRestart;
    pRect->setTop(pRect->top() - m_nVScroll);
    return pRect;
}

// ---- CBmpStatusBar ----

CBmpStatusBar::CBmpStatusBar()
{
    // SetMode needs this pointer as the parent of progress controls, so panes switched to progress
    // before any bar exists get none.
    g_pStatusBar = this;
    m_pTimers = std::make_unique<CWidgetTimerHost>(this);
}

CBmpStatusBar::~CBmpStatusBar()
{
    // Panes are cleared while the bar still lives, so their progress controls are deleted first.
    // The global is cleared only if it still names this bar.
    if (m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    m_arrPaneInfo.clear();
    m_background.SetBitmap(nullptr);
    m_pTimers.reset();
    if (g_pStatusBar == this) g_pStatusBar = nullptr;
}

bool CBmpStatusBar::CreateStatusBar(QWidget* pParentWnd, CWnd* pOwner, const UINT* lpIDArray, int nIDCount,
                                    UINT nPane0Style)
{
    m_pOwnerWnd = pOwner;
    setParent(pParentWnd);
    // A missing parent or a failed base SetIndicators shows the resource message and returns
    // false, and pane 0's style is left unset.
    if (!pParentWnd || !SetIndicators(lpIDArray, nIDCount))
    {
        AfxMessageBox(IDS_STATUSBAR_FAILED, MB_OK);
        return false;
    }
    SetPaneStyleKeepWidth(0, nPane0Style);
    return true;
}

BOOL CBmpStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    const BOOL result = CStatusBar::SetIndicators(lpIDArray, nIDCount);
    // One info per indicator, with a negative count giving none. Every entry, old ones too, is
    // reset to defaults, which deletes any progress control.
    m_arrPaneInfo.resize(static_cast<size_t>(std::max(0, nIDCount)));
    for (CStatusPaneInfo& info : m_arrPaneInfo)
        info = CStatusPaneInfo();
    return result;
}

UINT CBmpStatusBar::SetPaneStyleKeepWidth(int nIndex, UINT nStyle)
{
    UINT nID = 0, nOld = 0;
    int cx = 0;
    CStatusBar::GetPaneInfo(nIndex, nID, nOld, cx);
    SetPaneInfo(nIndex, nID, nStyle, cx);
    return nOld;
}

bool CBmpStatusBar::IsParentMaximized() const
{
    // window() is the bar itself when it has no top-level parent, which counts as not maximised.
    const QWidget* top = window();
    return top && top != this && (top->windowState() & Qt::WindowMaximized);
}

void CBmpStatusBar::paintEvent(QPaintEvent*)
{
    const QRect C = rect();
    // At least 1 by 1, so the pixmap is never null when the bar has zero size.
    QPixmap offscreen(C.size().expandedTo(QSize(1, 1)));
    QPainter dc(&offscreen);
    const QPalette pal = SystemPalette();
    const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);

    // The memory context belongs to no window: the grid starts at the bar's own corner.
    if (m_background.HasPicture())
        TileBlocks(dc, m_background.m_pBitmap->GetPixmap(), m_background.m_bm.bmWidth,
                   m_background.m_bm.bmHeight, CRect(C), 0, 0);
    else
        dc.fillRect(C, pal.color(QPalette::Button));

    bool animated = false;
    for (size_t i = 0; i < m_arrPaneInfo.size(); ++i)
    {
        CStatusPaneInfo& P = m_arrPaneInfo[i];
        const int index = static_cast<int>(i);
        QRect R = GetItemRect(index);
        const UINT S = GetPaneStyle(index);
        // Pop-out panes get a raised edge (light top and left) and bordered ones a sunken edge;
        // SBPS_NOBORDERS without SBPS_POPOUT gets none.
        if (S & SBPS_POPOUT || !(S & SBPS_NOBORDERS))
        {
            const bool raised = (S & SBPS_POPOUT) != 0;
            dc.setPen(raised ? light : dark);
            dc.drawLine(R.topLeft(), R.topRight());
            dc.drawLine(R.topLeft(), R.bottomLeft());
            dc.setPen(raised ? dark : light);
            dc.drawLine(R.bottomLeft(), R.bottomRight());
            dc.drawLine(R.topRight(), R.bottomRight());
        }
        // Stored in the member because DrawTextPane reads it; index 1 of each colour and text pair
        // is the enabled one.
        m_bPaneEnabled = (S & SBPS_DISABLED) ? FALSE : TRUE;
        R.adjust(1, 1, -1, -1);
        if (!(P.m_nMode & SPM_TRANSPARENT)) dc.fillRect(R, FromColorRef(P.m_clrBack[m_bPaneEnabled ? 1 : 0]));
        dc.save();
        dc.setClipRect(R);
        switch (P.m_nMode & SPM_KIND_MASK)
        {
        case SPM_TEXT:
        case SPM_NUMBER:
            DrawTextPane(dc, index, R, P);
            break;
        case SPM_BITMAP:
            DrawBitmapPane(dc, index, R, P);
            break;
        case SPM_PROGRESS:
            PlaceProgressPane(dc, index, R, P);
            break;
        default:
            break;
        }
        // Any scroll bit keeps the timer running. Each tick repaints and each repaint steps the
        // offsets, so text moves one pixel per 100 ms.
        if (P.m_nMode & SPM_ANIMATE_MASK) animated = true;
        dc.restore();
    }
    if (animated)
    {
        if (!m_nTimer) m_nTimer = SetTimer(IDT_STATUS_ANIMATION, 100);
    }
    else if (m_nTimer)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    if (!IsParentMaximized()) DrawSizeGrip(dc);
    dc.end();
    QPainter screen(this);
    screen.drawPixmap(0, 0, offscreen);
}

void CBmpStatusBar::DrawTextPane(QPainter& dc, int nIndex, QRect& R, CStatusPaneInfo& P)
{
    // The pane's own text for its state comes first. The framework's pane text is the fallback
    // only when enabled, so a disabled pane without its own text draws nothing.
    std::string text = P.GetText(m_bPaneEnabled);
    if (text.empty() && m_bPaneEnabled) text = GetPaneText(nIndex);
    if (text.empty()) return;
    dc.save();
    dc.setFont(P.m_lf);
    dc.setPen(FromColorRef(P.m_clrText[m_bPaneEnabled ? 1 : 0]));
    UINT format = P.m_nMode & SPM_FORMAT_MASK;
    // Horizontal scrolling measures the offset from the left edge, so centre and right alignment
    // are dropped.
    if (P.m_nMode & SPM_HSCROLL) format &= ~(DT_CENTER | DT_RIGHT);
    const int flags = QtTextFlags(format);
    const QFontMetrics fm(P.m_lf);
    auto draw = [&](const QRect& r, const QString& s) { dc.drawText(r, flags, s); };
    if (P.m_nMode & SPM_REPEAT)
    {
        // Two spaces separate the copies. Since copies stand cx apart, restarting at 1 after cx
        // makes the cycle seamless.
        const QString s = QString::fromStdString(text + "  ");
        const int cx = fm.horizontalAdvance(s), cy = fm.height();
        if (P.m_nMode & SPM_HSCROLL) P.StepHScroll(&R, cx, 1);
        if (P.m_nMode & SPM_VSCROLL) P.StepVScroll(&R, cy, 1);
        const bool h = P.m_nMode & SPM_HSCROLL, v = P.m_nMode & SPM_VSCROLL;
        if (h && v)
        {
            // The cx > 0 and cy > 0 tests stop the loops on a zero measure; each copy runs to the
            // pane's corner and the clip trims it.
            for (int x = R.left(); x <= R.right() && cx > 0; x += cx)
                for (int y = R.top(); y <= R.bottom() && cy > 0; y += cy)
                    draw(QRect(QPoint(x, y), R.bottomRight()), s);
        }
        else if (h)
        {
            for (int x = R.left(); x <= R.right() && cx > 0; x += cx)
                draw(QRect(QPoint(x, R.top()), R.bottomRight()), s);
        }
        else if (v)
        {
            for (int y = R.top(); y <= R.bottom() && cy > 0; y += cy)
                draw(QRect(QPoint(R.left(), y), R.bottomRight()), s);
        }
        else
        {
            draw(R, s);
        }
    }
    else
    {
        const QString s = QString::fromStdString(text);
        const int cx = fm.horizontalAdvance(s), cy = fm.height();
        // Restarting at minus the pane's width brings the text back in from the far edge.
        if (P.m_nMode & SPM_HSCROLL) P.StepHScroll(&R, cx, -R.width());
        if (P.m_nMode & SPM_VSCROLL) P.StepVScroll(&R, cy, -R.height());
        draw(R, s);
    }
    dc.restore();
}

void CBmpStatusBar::DrawBitmapPane(QPainter&, int, QRect&, CStatusPaneInfo& P)
{
    // The game keeps no named bitmap resources, so a bitmap pane's name never loads and the pane shows
    // its background only.
    (void)P;
}

void CBmpStatusBar::PlaceProgressPane(QPainter&, int, QRect& R, CStatusPaneInfo& P)
{
    if (!P.m_pProgress) return;
    // The control covers the pane with its border, undoing the one-pixel inset made before the
    // switch.
    P.m_pProgress->setGeometry(R.adjusted(-1, -1, 1, 1));
}

void CBmpStatusBar::DrawSizeGrip(QPainter& dc)
{
    const QPalette pal = SystemPalette();
    const int right = width(), bottom = height();
    // i % 4 gives light for 1, dark for 3 and 0, and a gap for 2. This makes groups of light,
    // dark, dark lines from the bottom edge to the right edge.
    for (int i = 1; i <= 17; ++i)
    {
        const int m = i % 4;
        if (m == 2) continue;
        dc.setPen(pal.color(m == 1 ? QPalette::Light : QPalette::Dark));
        // The platform's lines leave out their end point.
        dc.drawLine(right - i, bottom, right - 1, bottom - i + 1);
    }
}

void CBmpStatusBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimer) update();
}

void CBmpStatusBar::ForwardMouse(UINT message, QMouseEvent* event)
{
    if (!m_pOwnerWnd) return;
    const QPoint p = event->position().toPoint();
    // Widget-local x goes in the low word and y in the high word of lParam.
    m_pOwnerWnd->SendMessage(message, MouseFlags(event), MAKELONG(p.x(), p.y()));
}

void CBmpStatusBar::mousePressEvent(QMouseEvent* e)
{
    // Buttons other than right and middle are sent as left-button messages, and the base handler
    // still runs afterwards.
    ForwardMouse(e->button() == Qt::RightButton    ? kWM_RBUTTONDOWN
                 : e->button() == Qt::MiddleButton ? kWM_MBUTTONDOWN
                                                   : kWM_LBUTTONDOWN,
                 e);
    CStatusBar::mousePressEvent(e);
}

void CBmpStatusBar::mouseReleaseEvent(QMouseEvent* e)
{
    ForwardMouse(e->button() == Qt::RightButton    ? kWM_RBUTTONUP
                 : e->button() == Qt::MiddleButton ? kWM_MBUTTONUP
                                                   : kWM_LBUTTONUP,
                 e);
    CStatusBar::mouseReleaseEvent(e);
}

void CBmpStatusBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    ForwardMouse(e->button() == Qt::RightButton    ? kWM_RBUTTONDBLCLK
                 : e->button() == Qt::MiddleButton ? kWM_MBUTTONDBLCLK
                                                   : kWM_LBUTTONDBLCLK,
                 e);
    CStatusBar::mouseDoubleClickEvent(e);
}

void CBmpStatusBar::mouseMoveEvent(QMouseEvent* e)
{
    ForwardMouse(kWM_MOUSEMOVE, e);
    CStatusBar::mouseMoveEvent(e);
}
