/*
 * Installed menus share one proxy style that hands item painting and measuring to a manager. The
 * manager keeps a record per action with its text, separator flag and toolbar image index. Records
 * are rebuilt on install, before each show and when toolbar images load. The style finds an item's
 * action by its rectangle when drawing and by its text when measuring. The game's manager tiles
 * the background picture behind menus and items, then draws the box, highlight and text; the frame
 * reaches it through CFrameMenuManager.
 */
#include "game/shell/CoolMenu.h"

#include "game/shell/MainFrame.h"
#include "platform/mfc/win/QtFramework.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBitmap>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

// ---- drawing helpers ----
namespace
{
// A one-colour copy of the image's shape.
QPixmap Silhouette(const QPixmap& image, const QColor& color)
{
    QPixmap solid(image.size());
    solid.fill(color);
    solid.setMask(image.mask());
    return solid;
}
} // namespace

void DrawDisabledImage(CDC* pDC, const std::vector<QPixmap>& images, int iImage, QPoint pt, BOOL bInColor)
{
    // An index outside the list draws nothing. A highlight silhouette one pixel down and right
    // goes under either a half-opaque copy or a shadow silhouette, which gives an embossed look.
    if (iImage < 0 || iImage >= static_cast<int>(images.size())) return;
    QPainter* p = pDC->GetPainter();
    const QPixmap& image = images[iImage];
    p->drawPixmap(pt + QPoint(1, 1), Silhouette(image, GetSysColor(COLOR_3DHILIGHT)));
    if (bInColor)
    {
        p->save();
        p->setOpacity(0.5);
        p->drawPixmap(pt, image);
        p->restore();
    }
    else
        p->drawPixmap(pt, Silhouette(image, GetSysColor(COLOR_3DSHADOW)));
}

// ---- the style that hands menu items to the manager ----
class CCoolMenuStyle : public QProxyStyle
{
public:
    explicit CCoolMenuStyle(CCoolMenuManager* pManager) : m_pManager(pManager) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && menu)
        {
            auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            // The item's action is the one whose geometry equals the option's rectangle. With no
            // match, or when OnDrawItem returns FALSE, the default item drawing runs.
            if (QAction* action = mi ? ActionAt(menu, mi->rect) : nullptr)
            {
                DRAWITEMSTRUCT ds{};
                ds.CtlType = ODT_MENU;
                ds.itemID = AfxGetActionId(action);
                ds.itemAction = ODA_DRAWENTIRE;
                if (mi->state & State_Selected) ds.itemState |= ODS_SELECTED;
                if (mi->checked) ds.itemState |= ODS_CHECKED;
                if (!(mi->state & State_Enabled)) ds.itemState |= ODS_GRAYED;
                ds.hwndItem = const_cast<QMenu*>(menu);
                ds.hDC = painter;
                ds.rcItem = CRect(mi->rect);
                // itemData is the manager's record for the action, or null when it has none, which
                // the game's manager rejects.
                ds.itemData = reinterpret_cast<UINT_PTR>(m_pManager->GetItemData(action));
                // Saved and restored so that pen, brush or clip set by the item drawing cannot
                // leak into later items.
                painter->save();
                const BOOL drawn = m_pManager->OnDrawItem(&ds);
                painter->restore();
                if (drawn)
                {
                    // As the platform does for owner-drawn items, the submenu arrow is drawn after them.
                    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu)
                    {
                        QStyleOption arrow(*mi);
                        // The arrow is at most 12 pixels square: a 20-pixel item gets a 12-by-12
                        // arrow ending 4 pixels from the right, centred vertically.
                        const int size = std::min(mi->rect.height(), 12);
                        arrow.rect =
                            QRect(mi->rect.right() - size - 4, mi->rect.center().y() - size / 2, size, size);
                        arrow.palette.setColor(QPalette::ButtonText,
                                               GetSysColor((ds.itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                                         : COLOR_MENUTEXT));
                        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
                    }
                    return;
                }
            }
        }
        // Both the empty area and the menu panel go to OnDrawMenuBackground, and FALSE leaves the
        // default drawing.
        if (element == CE_MenuEmptyArea && menu)
            if (m_pManager->OnDrawMenuBackground(painter, const_cast<QMenu*>(menu), CRect(option->rect)))
                return;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == PE_PanelMenu && menu)
            if (m_pManager->OnDrawMenuBackground(painter, const_cast<QMenu*>(menu), CRect(option->rect)))
                return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        auto* menu = qobject_cast<const QMenu*>(widget);
        auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The first action whose record matches the option's separator kind, and for items its
        // text, is measured. Actions sharing a text share that text and kind, so their measures
        // agree.
        if (type == CT_MenuItem && menu && mi)
        {
            // The option carries no action; the item is the one whose text and kind it describes.
            for (QAction* action : menu->actions())
                if (const CMyItemData* item = m_pManager->GetItemData(action))
                    if ((mi->menuItemType == QStyleOptionMenuItem::Separator) == action->isSeparator() &&
                        (action->isSeparator() || mi->text == action->text()))
                        return m_pManager->OnMeasureItem(*item, mi->font);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    static QAction* ActionAt(const QMenu* menu, const QRect& rc)
    {
        for (QAction* action : menu->actions())
            if (menu->actionGeometry(action) == rc) return action;
        return nullptr;
    }
    CCoolMenuManager* m_pManager;
};

// ---- the kit ----
CCoolMenuManager::CCoolMenuManager() : m_pStyle(std::make_unique<CCoolMenuStyle>(this)) {}

CCoolMenuManager::~CCoolMenuManager()
{
    Uninstall();
}

void CCoolMenuManager::InstallOnFrame(QWidget* pFrame)
{
    // Uninstalling first releases the menus and records of any earlier frame.
    Uninstall();
    if (!pFrame) return;
    for (QMenu* pMenu : pFrame->findChildren<QMenu*>())
        InstallMenu(pMenu);
}

void CCoolMenuManager::Install(QMenu* pMenu)
{
    if (!pMenu) return;
    InstallMenu(pMenu);
    // Submenus are reached both as child widgets and through each action's menu, which need not be
    // a child. InstallMenu ignores menus already present, so the overlap does no harm.
    for (QMenu* pSub : pMenu->findChildren<QMenu*>())
        InstallMenu(pSub);
    for (QAction* action : pMenu->actions())
        if (action->menu()) Install(action->menu());
}

void CCoolMenuManager::InstallMenu(QMenu* pMenu)
{
    for (const QPointer<QMenu>& m : m_menus)
        if (m == pMenu) return;
    m_menus.emplace_back(pMenu);
    // Qt's setStyle takes no ownership; the manager keeps the style alive while menus use it.
    pMenu->setStyle(m_pStyle.get());
    // Records are built at once, so a measure before the first show already finds them.
    OnInitMenuPopup(pMenu);
    // Connected after the framework's command-UI update, so the records see the updated texts.
    QObject::connect(pMenu, &QMenu::aboutToShow, m_pStyle.get(), [this, pMenu] { OnInitMenuPopup(pMenu); });
}

void CCoolMenuManager::Uninstall()
{
    for (const QPointer<QMenu>& m : m_menus)
        if (m)
        {
            // Removes every connection from the menu to the style, so later shows no longer
            // rebuild records.
            QObject::disconnect(m, nullptr, m_pStyle.get(), nullptr);
            m->setStyle(nullptr);
        }
    m_menus.clear();
    m_items.clear();
}

BOOL CCoolMenuManager::LoadToolbarImages(const ToolbarResource& toolbar, const QPixmap& strip)
{
    const int count = toolbar.ButtonCount();
    // The strip must hold every button side by side: ten 16-by-15 buttons need at least 160 by 15.
    // On failure the previous images stay.
    if (toolbar.cx <= 0 || toolbar.cy <= 0 || strip.width() < count * toolbar.cx ||
        strip.height() < toolbar.cy)
        return FALSE;
    m_images.clear();
    m_imageOfCommand.clear();
    for (int i = 0; i < count; ++i)
    {
        QPixmap image = strip.copy(i * toolbar.cx, 0, toolbar.cx, toolbar.cy);
        if (!image.hasAlphaChannel()) image.setMask(image.createMaskFromColor(QColor(192, 192, 192)));
        m_images.push_back(image);
    }
    for (UINT nID : toolbar.items)
        if (const int i = toolbar.ImageIndex(nID); i >= 0) m_imageOfCommand[nID] = i;
    m_szBitmap = QSize(toolbar.cx, toolbar.cy);
    // The box around an image is 4 pixels larger: 16 by 15 gives 20 by 19.
    m_szButton = QSize(toolbar.cx + 4, toolbar.cy + 4);
    for (const QPointer<QMenu>& m : m_menus)
        if (m) OnInitMenuPopup(m);
    return TRUE;
}

void CCoolMenuManager::OnInitMenuPopup(QMenu* pMenu)
{
    // Each call replaces every action's record, and the old record is freed by its unique_ptr.
    // Actions that open a submenu never get an image.
    for (QAction* action : pMenu->actions())
    {
        auto item = std::make_unique<CMyItemData>();
        item->text = action->text().toStdString();
        item->fType = action->isSeparator() ? MFT_SEPARATOR : 0;
        const auto it = m_imageOfCommand.find(AfxGetActionId(action));
        item->iButton = it != m_imageOfCommand.end() && !action->menu() ? it->second : -1;
        // A record lives as long as its action.
        if (!m_items.count(action))
            QObject::connect(action, &QObject::destroyed, m_pStyle.get(),
                             [this, action] { m_items.erase(action); });
        m_items[action] = std::move(item);
    }
}

const CMyItemData* CCoolMenuManager::GetItemData(const QAction* pAction) const
{
    const auto it = m_items.find(pAction);
    return it == m_items.end() ? nullptr : it->second.get();
}

QSize CCoolMenuManager::OnMeasureItem(const CMyItemData& item, const QFont& font) const
{
    const QFontMetrics fm(font);
    // Leaves room for the image box at the left plus a box-wide space at the right, where the text
    // rectangle stops. With 20-wide boxes this is 40 plus both margins.
    const int cxBoxes = m_szButton.width() + CXBUTTONMARGIN + CXTEXTMARGIN + m_szButton.width();
    // A separator is as wide as an item without text: a menu gives no room to an item of no width (nor
    // draws it), and the menu's widest item sets the width of all of them anyway.
    if (item.fType & MFT_SEPARATOR) return QSize(cxBoxes, std::max(4, m_szButton.height() / 3));
    const QString text = QString::fromStdString(item.text);
    const qsizetype tab = text.indexOf('\t');
    const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine;
    // Text after a tab is the accelerator, measured separately with a gap of three average
    // character widths. The height is the larger of the box height and the font height plus 4.
    int w = fm.size(flags, tab < 0 ? text : text.left(tab)).width();
    if (tab >= 0) w += 3 * fm.averageCharWidth() + fm.size(flags, text.mid(tab + 1)).width();
    return QSize(cxBoxes + w, std::max(m_szButton.height(), fm.height() + 4));
}

BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT)
{
    return FALSE; // the kit's own look is not used by the game
}

void CCoolMenuManager::DrawItemText(CDC* pDC, CRect rc, const std::string& text, const QColor& color)
{
    QPainter* p = pDC->GetPainter();
    p->setPen(color);
    const QString s = QString::fromStdString(text);
    const qsizetype tab = s.indexOf('\t');
    const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignVCenter;
    p->drawText(rc.ToQRect(), flags | Qt::AlignLeft, tab < 0 ? s : s.left(tab));
    if (tab >= 0) p->drawText(rc.ToQRect(), flags | Qt::AlignRight, s.mid(tab + 1));
}

BOOL CCoolMenuManager::DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected, HBITMAP hbmCheck)
{
    QPainter* p = pDC->GetPainter();
    // The box is filled one pixel inside its sunken edge, in menu colour when selected and light
    // otherwise. A supplied bitmap is centred one pixel down and right.
    FillRectWithColor(pDC, CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1),
                      GetSysColor(bSelected ? COLOR_MENU : COLOR_3DLIGHT));
    DrawEdge(pDC, rc, BDR_SUNKENOUTER, BF_RECT);
    const QPoint c = rc.ToQRect().center();
    if (hbmCheck && !hbmCheck->isNull())
    {
        p->drawPixmap(c.x() - hbmCheck->width() / 2 + 1, c.y() - hbmCheck->height() / 2 + 1, *hbmCheck);
        return TRUE;
    }
    // The system check mark: a tick three pixels thick, seven wide.
    const QColor ink = GetSysColor(COLOR_MENUTEXT);
    const int x0 = c.x() - 3, y0 = c.y() - 1;
    for (int i = 0; i < 7; ++i)
    {
        // Columns 0 to 2 step down to y0 + 2 and columns 3 to 6 climb back to y0 - 2, with each
        // column three pixels tall.
        const int y = i < 3 ? y0 + i : y0 + 4 - i; // down for three columns, then up
        p->fillRect(x0 + i, y, 1, 3, ink);
    }
    return TRUE;
}

void CCoolMenuManager::GetItemCheckMarks(QWidget* pMenu, UINT nID, HBITMAP& hbmChecked,
                                         HBITMAP& hbmUnchecked) const
{
    // Only an action with this ID in an exclusive group gets a checked bitmap, the round bullet,
    // and hbmUnchecked stays null.
    hbmChecked = hbmUnchecked = nullptr;
    auto* menu = qobject_cast<QMenu*>(pMenu);
    if (!menu) return;
    for (QAction* action : menu->actions())
        if (AfxGetActionId(action) == nID && action->actionGroup() &&
            action->actionGroup()->exclusionPolicy() != QActionGroup::ExclusionPolicy::None)
        {
            // The bullet is drawn once, in the menu-text colour of that moment, and cached in the
            // const method through const_cast.
            if (m_bullet.isNull())
            {
                QPixmap bullet(7, 7);
                bullet.fill(Qt::transparent);
                QPainter bp(&bullet);
                bp.setRenderHint(QPainter::Antialiasing);
                bp.setPen(Qt::NoPen);
                bp.setBrush(GetSysColor(COLOR_MENUTEXT));
                bp.drawEllipse(QRectF(0.5, 0.5, 6, 6));
                const_cast<QPixmap&>(m_bullet) = bullet;
            }
            hbmChecked = &m_bullet;
            return;
        }
}

// ---- the game's manager ----
BOOL CBmpCoolMenuManager::OnDrawMenuBackground(QPainter* pPainter, QWidget* pMenu, const CRect& rc)
{
    if (!m_background.HasPicture()) return FALSE;
    CDC dc(pPainter, pMenu);
    return m_background.DrawTiled(&dc, rc);
}

BOOL CBmpCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT lpds)
{
    auto* pItem = reinterpret_cast<const CMyItemData*>(lpds->itemData);
    // Only menu items whose record IsMyItemData accepts are drawn here; FALSE hands the rest back
    // to the default style.
    if (lpds->CtlType != ODT_MENU || !pItem || !pItem->IsMyItemData()) return FALSE;

    CDC dc(lpds->hDC, lpds->hwndItem);
    const CRect& rcItem = lpds->rcItem;
    const LONG L = rcItem.left, T = rcItem.top, Rt = rcItem.right, B = rcItem.bottom;

    // The whole item, every time: this also wipes an earlier highlight.
    m_background.DrawTiled(&dc, rcItem);

    if (pItem->fType & MFT_SEPARATOR)
    {
        // The etched line sits at the item's middle, so an item from 10 to 16 gets it at 13.
        DrawEdge(&dc, CRect(L, T + (B - T) / 2, Rt, B), EDGE_ETCHED, BF_TOP);
        return TRUE;
    }

    const bool bSelected = lpds->itemState & ODS_SELECTED;
    const bool bChecked = lpds->itemState & ODS_CHECKED;
    const bool bDisabled = lpds->itemState & ODS_GRAYED;
    const int bw = m_szButton.width(), bh = m_szButton.height();
    const int iw = m_szBitmap.width(), ih = m_szBitmap.height();
    // The box is centred vertically. In an item shorter than the box dy goes negative, so the edge
    // rectangle below is clamped to the item.
    const int dy = (B - T - bh) >> 1;
    const CRect rcBox(L, T + dy, L + bw, T + dy + bh);
    BOOL bHaveBox = FALSE;

    if (pItem->iButton >= 0 && pItem->iButton < static_cast<int>(m_images.size()))
    {
        bHaveBox = TRUE;
        const QPoint pt(rcBox.left + ((bw - iw) >> 1), rcBox.top + ((bh - ih) >> 1));
        if (!bDisabled)
        {
            if (bSelected || bChecked)
            {
                const CRect rcEdge(std::max(rcBox.left, L), std::max(rcBox.top, T), std::min(rcBox.right, Rt),
                                   std::min(rcBox.bottom, B));
                DrawEdge(&dc, rcEdge, bChecked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            }
            lpds->hDC->drawPixmap(pt, m_images[pItem->iButton]);
        }
        else
            // Drawing through an icon and DrawState gives the same embossed look here.
            DrawDisabledImage(&dc, m_images, pItem->iButton, pt, m_bDrawDisabledButtonsInColor);
    }
    else
    {
        HBITMAP hbmChecked = nullptr, hbmUnchecked = nullptr;
        // Without an image, a checked item gets the check box, holding the bullet for exclusive
        // groups and the drawn tick otherwise.
        GetItemCheckMarks(lpds->hwndItem, lpds->itemID, hbmChecked, hbmUnchecked);
        if (bChecked)
            bHaveBox = DrawCheckMark(&dc, rcBox, bSelected, hbmChecked);
        else if (hbmUnchecked)
            bHaveBox = DrawCheckMark(&dc, rcBox, bSelected, hbmUnchecked);
    }

    const QColor colorBG = GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // When a box was drawn, the highlight starts after the box and its margin, so the box stays on
    // the tiles.
    if (bSelected) FillRectWithColor(&dc, CRect(bHaveBox ? L + bw + CXBUTTONMARGIN : L, T, Rt, B), colorBG);

    // The text stops one box width short of the right edge, the space the submenu arrow is drawn
    // in.
    const CRect rcText(L + bw + CXBUTTONMARGIN + CXTEXTMARGIN, T, Rt - bw, B);
    const QColor colorText = GetSysColor(bDisabled   ? COLOR_GRAYTEXT
                                         : bSelected ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_MENUTEXT);
    // A copy in the highlight colour one pixel down and right embosses disabled unselected text.
    // It also keeps text readable when its colour equals the background.
    if ((bDisabled && !bSelected) || colorText == colorBG)
        DrawItemText(&dc, CRect(rcText.left + 1, rcText.top + 1, rcText.right + 1, rcText.bottom + 1),
                     pItem->text, GetSysColor(COLOR_3DHILIGHT));
    DrawItemText(&dc, rcText, pItem->text, colorText);
    return TRUE;
}

// ---- the frame's side ----
namespace
{
class CFrameMenuManager : public IFrameMenuManager
{
public:
    void InstallOnFrame(CMainFrame* pFrame) override { m_manager.InstallOnFrame(pFrame); }
    void LoadToolbarImages(const ToolbarResource* pToolbar, const QPixmap& strip) override
    {
        if (pToolbar) m_manager.LoadToolbarImages(*pToolbar, strip);
    }
    void SetBackground(CBitmap* pBitmap) override
    {
        // The holder takes the new bitmap before any repaint; an unusable bitmap leaves menus with
        // their default background.
        m_manager.m_background.SetBitmap(pBitmap);
        // Open menus show the new picture at once.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) w->update();
    }
    void AttachMenu(QMenu* pMenu) override { m_manager.Install(pMenu); }

private:
    CBmpCoolMenuManager m_manager;
};
} // namespace

std::unique_ptr<IFrameMenuManager> CreateFrameMenuManager()
{
    return std::make_unique<CFrameMenuManager>();
}
