#include "game/shell/FrameMenuBar.h"

#include "game/res/Resource.h"
#include "platform/mfc/win/QtFramework.h"

#include <QAction>
#include <QToolButton>
#include <QWidgetAction>

CFrameMenuBar* g_pMenuBar = nullptr;

namespace
{
constexpr int kMenuHeight = 19;     // the system's menu-bar height
constexpr int kVerticalPadding = 6; // the toolbar control's vertical padding

// A text button of the bar: the menu's text with its mnemonic letter underlined. Unlike a button that
// takes its text from its action, it makes no shortcut of the mnemonic, which would follow the keyboard
// layout: Alt keys reach OnSysKeyDown, which matches them by the key's place.
class CMenuBarButtonAction : public QWidgetAction
{
public:
    CMenuBarButtonAction(const QString& text, QObject* parent) : QWidgetAction(parent) { setText(text); }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        auto* pButton = new QToolButton(parent);
        pButton->setAutoRaise(true);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pButton->setText(text());
        pButton->setShortcut(QKeySequence());
        connect(pButton, &QToolButton::clicked, this, &QAction::trigger);
        return pButton;
    }
};
} // namespace

BOOL CFrameMenuBar::CreateFromMenu(std::span<const MenuItem> menu, QWidget* pParentWnd, CWnd* pOwner,
                                   DWORD dwCtrlStyle, DWORD dwStyle, UINT nID, const QPixmap& strip131)
{
    if (!CreateEx(pParentWnd, pOwner, dwCtrlStyle, dwStyle, nID)) return FALSE;
    m_cyMenu = kMenuHeight + kVerticalPadding;
    setIconSize(QSize(16, 15));
    m_texts.clear();

    QAction* pSystem = addAction(QString());
    AfxSetActionId(pSystem, ID_MENUBAR_SYSTEM);
    if (!strip131.isNull()) pSystem->setIcon(QIcon(strip131.copy(0, 0, 16, 15)));
    m_texts.emplace_back();
    connect(pSystem, &QAction::triggered, this,
            [this] { m_pOwner->SendMessage(WM_COMMAND, MAKELONG(ID_MENUBAR_SYSTEM, 0), 0); });

    for (size_t i = 0; i < menu.size(); ++i)
    {
        const MenuItem& item = menu[i];
        if (item.IsSeparator())
        {
            addSeparator();
            m_texts.emplace_back();
            continue;
        }
        const UINT nCmd = item.IsPopup() ? ID_MENUBAR_POPUP_FIRST + static_cast<UINT>(i) : item.id;
        const std::string text = item.text ? item.text : "";
        QAction* pAction = new CMenuBarButtonAction(QString::fromStdString(text), this);
        addAction(pAction);
        AfxSetActionId(pAction, nCmd);
        m_texts.push_back(text);
        connect(pAction, &QAction::triggered, this,
                [this, nCmd] { m_pOwner->SendMessage(WM_COMMAND, MAKELONG(nCmd, 0), 0); });
    }
    m_nButtons = static_cast<UINT>(menu.size() + 1);
    adjustSize();
    m_cxTotal = 0;
    for (QAction* pAction : actions())
        if (QWidget* w = widgetForAction(pAction)) m_cxTotal += w->sizeHint().width();
    return TRUE;
}

std::string CFrameMenuBar::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(nIndex)]
                                                                    : std::string();
}

REBARBANDINFO* CFrameMenuBar::GetBandInfo(REBARBANDINFO* pInfo)
{
    pInfo->cbSize = 80;
    pInfo->fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    pInfo->cxMinChild = static_cast<UINT>(m_cxTotal);
    pInfo->cxIdeal = static_cast<UINT>(m_cxTotal);
    pInfo->cyMinChild = static_cast<UINT>(m_cyMenu + 2);
    return pInfo;
}

void CFrameMenuBar::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT)
{
    m_bHandled = FALSE;
    if (nRepCnt > 1 || m_nButtons <= 1) return;
    for (UINT i = 1; i < m_nButtons; ++i)
    {
        const QString text = QString::fromStdString(GetButtonText(static_cast<int>(i)));
        const qsizetype amp = text.indexOf('&');
        if (amp < 0 || amp + 1 >= text.size()) continue;
        // The key that types the letter after "&" (a Cyrillic one on the Russian layout), named by its
        // place as nChar is, so a mnemonic opens its popup under any layout.
        if (AfxVirtualKeyOfChar(text[amp + 1].unicode()) != nChar) continue;
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_COMMAND, MAKELONG(ID_MENUBAR_POPUP_FIRST - 1 + i, 0), 0);
        m_bHandled = TRUE;
        return;
    }
}
