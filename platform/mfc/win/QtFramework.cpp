/*
 * Connects the platform's framework calls to Qt: it installs hooks that route posted calls,
 * message boxes and the wait cursor through Qt, picks the window that dialogs belong to, and turns
 * keys into virtual-key codes by their place on the keyboard. Menus and toolbars are built from
 * resource tables as actions tagged with their command ids; triggering one sends WM_COMMAND to the
 * target window, and before a menu shows, its actions are updated through CCmdUI. CWidgetTimerHost
 * turns Qt timers into WM_TIMER messages, and CIdleLoop calls the application's OnIdle whenever
 * the event queue runs empty. AfxInstallQt sets the hooks and AfxUninstallQt clears them, dropping
 * the translation first; AfxRunApp runs InitInstance, the event loop and ExitInstance in that
 * order.
 */
#include "platform/mfc/win/QtFramework.h"

#include "platform/mfc/MsgBox.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimerEvent>
#include <QToolBar>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <string_view>
#include <memory>
#include <vector>

namespace
{
// Converts by the view's length, so the view does not need to end in a null character.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// ---- owners ----
QPointer<QWidget> g_pLastActivePopup; // null: the main window itself

// Null when no main window is set or when it is not a QWidget.
QWidget* MainWindowWidget()
{
    auto* pMain = dynamic_cast<QWidget*>(AfxGetMainWnd());
    return pMain ? pMain->window() : nullptr;
}

// The top-level widget whose window pWindow is, or null.
QWidget* WidgetOf(const QWindow* pWindow)
{
    // Searches every top-level widget; a null window, or one that no widget of this application
    // owns, gives null.
    if (pWindow)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == pWindow) return w;
    return nullptr;
}

// The window pWnd belongs to: its parent's window, else the window of its transient parent; or null.
QWidget* OwnerOf(const QWidget* pWnd)
{
    // A child widget belongs to its parent's top-level window; a top-level window with no parent
    // is tied only through its transient parent, which AfxSetOwner sets.
    if (QWidget* pParent = pWnd->parentWidget()) return pParent->window();
    const QWindow* pHandle = pWnd->windowHandle();
    return WidgetOf(pHandle ? pHandle->transientParent() : nullptr);
}

bool IsOwnedBy(const QWidget* pWnd, const QWidget* pOwner)
{
    // Owners form no cycle; the bound only guards against a toolkit surprise.
    int depth = 0;
    // The walk starts at the owner, so a window is never counted as owned by itself.
    for (QWidget* p = OwnerOf(pWnd); p && depth < 64; p = OwnerOf(p), ++depth)
        if (p == pOwner) return true;
    return false;
}

// Activations the user makes (a click, the window manager's keys) are recorded as they arrive. The
// connection is made once for each application object.
void TrackActivations()
{
    // The QPointer lets a new application object made after the old one is destroyed get its own
    // connection, while repeated calls on the same object connect nothing more.
    static QPointer<QCoreApplication> pTracked;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || pTracked == app) return;
    pTracked = app;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app,
                     [](QWindow* pWindow)
                     {
                         // Focus going to another program, or to a menu, changes nothing.
                         QWidget* w = WidgetOf(pWindow);
                         // Menus and other popup-type windows are skipped, so opening a menu does
                         // not replace the recorded popup.
                         if (w && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                             AfxSetLastActivePopup(w);
                     });
}

int QtMessageBox(std::string_view text, std::string_view caption, UINT nType)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Unknown icon bits leave no icon, and unknown button types fall back to a single Ok button.
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONHAND:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONASTERISK:
        icon = QMessageBox::Information;
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QWidget* pOwner = AfxGetSafeOwner();
    // Without an owner the box belongs to whichever window is active; exec blocks in a nested
    // event loop until the box closes.
    QMessageBox box(icon, Q(caption), Q(text), buttons, pOwner ? pOwner : QApplication::activeWindow());
    switch (box.exec())
    {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // A box closed without a button gives the answer of its escape button, as the platform does.
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : ((nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL);
    case QMessageBox::Ok:
        return IDOK;
    }
}

// The main block's keys, row by row, as X numbers them (the evdev key codes): what each types on the US
// layout and on the standard Russian one.
struct KeyRow
{
    // The i-th character of us and ru is what the key with code nFirstCode + i types.
    int nFirstCode;
    std::u32string_view us, ru;
};
// In each row us and ru have the same length, so an index found in ru is always valid in us.
constexpr KeyRow kKeyRows[] = {
    {10, U"1234567890-=", U"1234567890-="},
    {24, U"qwertyuiop[]", U"йцукенгшщзхъ"},
    {38, U"asdfghjkl;'`", U"фывапролджэё"},
    {51, U"\\zxcvbnm,./", U"\\ячсмитьбю."},
};

// The virtual-key code of what a key types on the US layout.
UINT UsCharToVirtualKey(char32_t ch)
{
    // Lower-case letters give the code of their upper-case letter, for example 'q' gives 'Q'; 0
    // means the character is on no mapped key.
    if (ch >= 'a' && ch <= 'z') return static_cast<UINT>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return static_cast<UINT>(ch);
    switch (ch)
    {
    case ';': return 0xBA; // VK_OEM_1
    case '=': return 0xBB; // VK_OEM_PLUS
    case ',': return 0xBC; // VK_OEM_COMMA
    case '-': return 0xBD; // VK_OEM_MINUS
    case '.': return 0xBE; // VK_OEM_PERIOD
    case '/': return 0xBF; // VK_OEM_2
    case '`': return 0xC0; // VK_OEM_3
    case '[': return 0xDB; // VK_OEM_4
    case '\\': return 0xDC; // VK_OEM_5
    case ']': return 0xDD; // VK_OEM_6
    case '\'': return 0xDE; // VK_OEM_7
    default: return 0;
    }
}

// An open menu takes an item's mnemonic by the key's place, as the menu bar does: a key whose character
// names no item is handed on as the mnemonic letter of the item whose key it is.
class CMenuMnemonicFilter : public QObject
{
public:
    using QObject::QObject;
    // Returning true swallows the original key press; returning false lets the menu handle it as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* pMenu = qobject_cast<QMenu*>(watched);
        if (!pMenu || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Control or Meta, and keys that type nothing (arrows, function keys),
        // go to the menu untouched.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || key->text().isEmpty()) return false;
        const UINT vk = AfxVirtualKeyOf(key);
        if (!vk) return false;
        const QChar typed = key->text().at(0).toUpper();
        QChar mnemonic;
        for (QAction* pAction : pMenu->actions())
        {
            const QString text = pAction->text();
            const qsizetype amp = text.indexOf('&');
            if (amp < 0 || amp + 1 >= text.size() || !pAction->isVisible()) continue;
            const QChar letter = text.at(amp + 1).toUpper();
            // The first visible item whose mnemonic already matches the typed character ends the
            // search, even if an earlier item was picked by key place.
            if (letter == typed) return false; // the menu's own matching finds it
            // Among items whose mnemonic lies on the same physical key, the first one in menu
            // order is used.
            if (mnemonic.isNull() && AfxVirtualKeyOfChar(letter.unicode()) == vk) mnemonic = letter;
        }
        if (mnemonic.isNull()) return false;
        // The resent press carries the mnemonic as its text and passes through this filter again;
        // since its text now matches an item, the filter returns false and the menu matches it, so
        // no loop arises.
        QKeyEvent same(QEvent::KeyPress, mnemonic.unicode(), key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), QString(mnemonic.toLower()));
        QCoreApplication::sendEvent(pMenu, &same);
        return true;
    }
};

// A radio item gets a group of its own, owned by the action, which keeps the action exclusive yet
// uncheckable; only such self-owned groups are removed, so groups made elsewhere stay.
void SyncRadioGroup(QAction* pAction, bool bRadio)
{
    QActionGroup* group = pAction->actionGroup();
    if (bRadio && !group)
    {
        group = new QActionGroup(pAction);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(pAction);
    }
    else if (!bRadio && group && group->parent() == pAction)
    {
        group->removeAction(pAction);
        delete group;
    }
}

// Only digits, letters, F1 to F24, Backspace and Return are mapped; any other key gives
// Key_unknown and gets neither a shortcut nor a key name.
Qt::Key VirtualKeyToQt(WORD key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return static_cast<Qt::Key>(key); // Qt's codes for digits and letters are their ASCII codes
    if (key >= VK_F1 && key < VK_F1 + 24) return static_cast<Qt::Key>(Qt::Key_F1 + (key - VK_F1));
    switch (key)
    {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_RETURN:
        return Qt::Key_Return;
    default:
        return Qt::Key_unknown;
    }
}

// Only the Control, Shift and Alt flags of fVirt are read.
QKeyCombination Combination(const ACCEL& accel, Qt::Key key)
{
    Qt::KeyboardModifiers mods;
    if (accel.fVirt & FCONTROL) mods |= Qt::ControlModifier;
    if (accel.fVirt & FSHIFT) mods |= Qt::ShiftModifier;
    if (accel.fVirt & FALT) mods |= Qt::AltModifier;
    return QKeyCombination(mods, key);
}
} // namespace

UINT AfxVirtualKeyOfChar(char32_t ch)
{
    // Characters the US layout types are resolved first; otherwise the lower-cased character is
    // searched in the Russian rows and the US character at the same index is used, for example the
    // first Russian letter of row 24 gives 'q' and so 'Q'.
    if (const UINT vk = UsCharToVirtualKey(ch)) return vk;
    const char32_t lower = QChar::toLower(ch);
    for (const KeyRow& row : kKeyRows)
        if (const size_t at = row.ru.find(lower); at != std::u32string_view::npos)
            return UsCharToVirtualKey(row.us[at]);
    return 0;
}

UINT AfxVirtualKeyOf(const QKeyEvent* pEvent)
{
    // On X the key code is the key's place, the same under every layout; elsewhere (and for events made
    // up without one) the key's character is placed on the US or the Russian layout.
    const int nCode = static_cast<int>(pEvent->nativeScanCode());
    // Without a scan code, or on any platform other than X, the key's character is used instead.
    if (nCode != 0 && QGuiApplication::platformName() == "xcb")
    {
        // Codes 67 to 76 give F1 to F10, and 95 and 96 give F11 and F12; for example code 38 is
        // index 0 of the row starting at 38, 'a', giving 'A'.
        if (nCode >= 67 && nCode <= 76) return VK_F1 + static_cast<UINT>(nCode - 67);
        if (nCode == 95 || nCode == 96) return VK_F1 + 10 + static_cast<UINT>(nCode - 95);
        for (const KeyRow& row : kKeyRows)
            if (nCode >= row.nFirstCode && nCode < row.nFirstCode + static_cast<int>(row.us.size()))
                return UsCharToVirtualKey(row.us[static_cast<size_t>(nCode - row.nFirstCode)]);
        return 0;
    }
    const int k = pEvent->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    // Qt codes below 0x10000 are characters, and letters arrive as upper case; special keys lie
    // above that range and give 0.
    if (k > 0 && k < 0x10000) return AfxVirtualKeyOfChar(static_cast<char32_t>(k));
    return 0;
}

void AfxInstallQt()
{
    // Posted calls are queued to the application object and run later from its event loop; with no
    // application object they are dropped.
    AfxSetPostHook(
        [](AfxPostedCall call)
        {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        });
    AfxSetMessageBoxHook(&QtMessageBox);
    // Qt stacks override cursors, so each begin must be matched by one end.
    AfxSetWaitCursorHook(
        [](bool bBegin)
        {
            if (bBegin)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
}

bool AfxSetToolkitLanguage(win32::Language lang)
{
    // One translator is kept across calls; the previous one is removed and deleted before the new
    // language is set.
    static QTranslator* pTranslator = nullptr;
    if (pTranslator)
    {
        QCoreApplication::removeTranslator(pTranslator);
        delete pTranslator;
        pTranslator = nullptr;
    }
    const bool bRussian = lang == win32::Language::Russian;
    QLocale::setDefault(bRussian ? QLocale(QLocale::Russian, QLocale::Russia)
                                 : QLocale(QLocale::English, QLocale::UnitedStates));
    // English uses Qt's own built-in texts, so no translator is needed.
    if (!bRussian) return true;
    auto translator = std::make_unique<QTranslator>();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // On failure the default locale is already Russian but no translator is installed, and the
    // unique_ptr frees the unused one.
    if (!translator->load("qtbase_ru", dir) && !translator->load("qt_ru", dir)) return false;
    pTranslator = translator.release();
    QCoreApplication::installTranslator(pTranslator);
    return true;
}

std::string AfxStandardButtonText(std::string_view english)
{
    const std::string key(english);
    // Qt's standard button labels live in the "QPlatformTheme" context; with no translator
    // installed the English text comes back unchanged.
    return QCoreApplication::translate("QPlatformTheme", key.c_str()).toStdString();
}

QWidget* AfxGetSafeOwner()
{
    QWidget* pMain = MainWindowWidget();
    if (!pMain) return nullptr;
    TrackActivations();
    // A popup that has been hidden since hands the user back to the window it belongs to.
    int depth = 0;
    // From the last activated popup, each owner is tried in turn up to the main window; the first
    // one that is visible, not minimized and still owned by the main window wins, for example a
    // hidden popup hands over to its visible owner dialog.
    for (QWidget* p = g_pLastActivePopup; p && p != pMain && depth < 64; p = OwnerOf(p), ++depth)
        if (p->isVisible() && !p->isMinimized() && IsOwnedBy(p, pMain)) return p;
    return pMain;
}

void AfxSetLastActivePopup(QWidget* pWnd)
{
    TrackActivations();
    QWidget* pMain = MainWindowWidget();
    if (!pMain || !pWnd) return;
    pWnd = pWnd->window();
    // Activating the main window clears the record; a window not owned by the main window leaves
    // it unchanged.
    if (pWnd == pMain)
        g_pLastActivePopup = nullptr;
    else if (IsOwnedBy(pWnd, pMain))
        g_pLastActivePopup = pWnd;
}

void AfxSetOwner(QWidget* pWnd, QWidget* pOwner)
{
    QWindow* pOwnerHandle = pOwner ? pOwner->window()->windowHandle() : nullptr;
    if (pOwner && !pOwnerHandle) return; // an owner not yet made has no window to stand in front of
    // Forces the native window to exist so that windowHandle is not null; a null owner clears the
    // transient parent.
    pWnd->winId();
    if (QWindow* pHandle = pWnd->windowHandle()) pHandle->setTransientParent(pOwnerHandle);
}

void AfxUninstallQt()
{
    AfxSetToolkitLanguage(win32::Language::English); // the translation goes before the application
    AfxSetPostHook({});
    AfxSetMessageBoxHook({});
    AfxSetWaitCursorHook({});
}

CWidgetTimerHost::CWidgetTimerHost(CWnd* pWnd, QObject* parent) : QObject(parent), m_pWnd(pWnd)
{
    // The destructor clears the registration only if this host is still the registered one, so a
    // later host is left in place.
    if (m_pWnd) m_pWnd->SetTimerHost(this);
}

CWidgetTimerHost::~CWidgetTimerHost()
{
    if (m_pWnd && m_pWnd->GetTimerHost() == this) m_pWnd->SetTimerHost(nullptr);
}

bool CWidgetTimerHost::StartTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    StopTimer(nIDEvent);
    // Restarting an id replaces its timer; an interval of 0 becomes 1 ms and large ones are
    // clamped to the int range, and Qt's id 0 means the start failed.
    const int qtId = startTimer(static_cast<int>(std::min<UINT>(nElapse ? nElapse : 1, 0x7fffffff)));
    if (qtId == 0) return false;
    m_qtIds[nIDEvent] = qtId;
    return true;
}

bool CWidgetTimerHost::StopTimer(UINT_PTR nIDEvent)
{
    auto it = m_qtIds.find(nIDEvent);
    if (it == m_qtIds.end()) return false;
    killTimer(it->second);
    m_qtIds.erase(it);
    return true;
}

void CWidgetTimerHost::DetachWindow(CWnd* pWnd)
{
    // Only the attached window detaches the host; its timers are killed so no WM_TIMER reaches the
    // window afterwards.
    if (pWnd != m_pWnd) return;
    for (const auto& [id, qtId] : m_qtIds)
        killTimer(qtId);
    m_qtIds.clear();
    m_pWnd = nullptr;
}

void CWidgetTimerHost::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : m_qtIds)
    {
        if (qtId == event->timerId())
        {
            const UINT_PTR nIDEvent = id; // the handler may change the map
            // The function returns right after the handler, so the loop never continues over a map
            // the handler may have changed.
            if (m_pWnd) m_pWnd->WindowProc(WM_TIMER, nIDEvent, 0);
            return;
        }
    }
    // Timers not started through StartTimer go to the base class.
    QObject::timerEvent(event);
}

void AfxSetActionId(QAction* pAction, UINT nID)
{
    // The id is kept in the action's data; AfxGetActionId reads missing or non-numeric data as 0,
    // which AfxUpdateActions skips.
    pAction->setData(QVariant::fromValue<uint>(nID));
}

UINT AfxGetActionId(const QAction* pAction)
{
    bool ok = false;
    const uint id = pAction->data().toUInt(&ok);
    return ok ? id : 0;
}

CActionCmdUI::CActionCmdUI(QAction* pAction, bool bToolbarButton)
    : CCmdUI(AfxGetActionId(pAction)), m_pAction(pAction), m_bToolbarButton(bToolbarButton)
{
    // The update starts from the action's current enabled state.
    m_bEnabled = pAction->isEnabled();
}

void CActionCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    m_pAction->setEnabled(bOn != FALSE);
}

void CActionCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    SyncRadioGroup(m_pAction, false);
    // Any radio group is dropped first; an action once checkable stays checkable, so unchecking
    // leaves a plain check box.
    m_pAction->setCheckable(nCheck != 0 || m_pAction->isCheckable());
    m_pAction->setChecked(nCheck != 0);
}

void CActionCmdUI::SetRadio(BOOL bOn)
{
    CCmdUI::SetRadio(bOn);
    m_pAction->setCheckable(true);
    SyncRadioGroup(m_pAction, true);
    m_pAction->setChecked(bOn != FALSE);
}

void CActionCmdUI::SetText(std::string_view text)
{
    CCmdUI::SetText(text);
    // Toolbar actions keep their text as it is.
    if (m_bToolbarButton) return;
    // Keep the key name that follows the tab.
    const QString old = m_pAction->text();
    const qsizetype tab = old.indexOf('\t');
    // For example, old text "Open\tCtrl+O" and new text "Load" give "Load\tCtrl+O"; new text with
    // its own tab replaces the whole.
    m_pAction->setText(Q(text) +
                       (tab >= 0 && text.find('\t') == std::string_view::npos ? old.mid(tab) : QString()));
}

void AfxUpdateActions(std::span<QAction* const> actions, CCmdTarget* pTarget, BOOL bDisableIfNoHndler,
                      bool bToolbar)
{
    for (QAction* pAction : actions)
    {
        // Separators, submenus and actions without a command id get no update.
        if (!pAction || pAction->isSeparator() || pAction->menu() || AfxGetActionId(pAction) == 0) continue;
        CActionCmdUI ui(pAction, bToolbar);
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void AfxBuildMenu(QMenu* pMenu, std::span<const MenuItem> items, CWnd* pTarget,
                  const AcceleratorTable* pAccel)
{
    for (const MenuItem& item : items)
    {
        if (item.IsSeparator())
        {
            pMenu->addSeparator();
            continue;
        }
        if (item.IsPopup())
        {
            // Submenus are built recursively with the same target and accelerator table.
            QMenu* sub = pMenu->addMenu(Q(item.text ? item.text : ""));
            AfxBuildMenu(sub, item.popup, pTarget, pAccel);
            continue;
        }
        QString text = Q(item.text ? item.text : "");
        if (pAccel)
            if (std::string key = AfxAcceleratorText(*pAccel, item.id); !key.empty()) text += '\t' + Q(key);
        QAction* pAction = pMenu->addAction(text);
        AfxSetActionId(pAction, item.id);
        std::string status;
        AfxLoadPrompt(item.id, &status, nullptr);
        pAction->setStatusTip(Q(status));
        pAction->setEnabled(!(item.flags & MF_GRAYED));
        if (item.flags & MF_CHECKED)
        {
            pAction->setCheckable(true);
            pAction->setChecked(true);
            // Only items checked in the resource get a radio group here; an unchecked radio item
            // gets one when SetRadio is first called.
            SyncRadioGroup(pAction, (item.flags & MFT_RADIOCHECK) != 0);
        }
        const UINT nID = item.id;
        // The target is captured as a raw pointer, so it has to outlive the menu; a high word of 0
        // marks a command from a menu, where accelerators send 1.
        QObject::connect(pAction, &QAction::triggered, pMenu,
                         [pTarget, nID] { pTarget->SendMessage(WM_COMMAND, MAKELONG(nID, 0), 0); });
    }
    // The property marks the filter as installed, so building into the same menu again adds no
    // second filter.
    if (!pMenu->property("afxMnemonicsByPlace").toBool())
    {
        pMenu->installEventFilter(new CMenuMnemonicFilter(pMenu));
        pMenu->setProperty("afxMnemonicsByPlace", true);
    }
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu,
                     [pMenu, pTarget]
                     {
                         const QList<QAction*> actions = pMenu->actions();
                         AfxUpdateActions(std::span<QAction* const>(actions.data(), actions.size()), pTarget,
                                          TRUE, false);
                     });
}

std::vector<QAction*> AfxBuildToolBar(QToolBar* pToolBar, const ToolbarResource& toolbar,
                                      const QPixmap& strip, CWnd* pTarget)
{
    std::vector<QAction*> actions;
    // Images lie left to right in the strip, one per button; separators take no image, so for
    // items A, separator, B with cx 16, A uses x 0 and B uses x 16.
    pToolBar->setIconSize(QSize(toolbar.cx, toolbar.cy));
    int image = 0;
    for (UINT nID : toolbar.items)
    {
        if (nID == ID_SEPARATOR)
        {
            pToolBar->addSeparator();
            continue;
        }
        QAction* pAction = pToolBar->addAction(QString());
        AfxSetActionId(pAction, nID);
        const QRect cell(image * toolbar.cx, 0, toolbar.cx, toolbar.cy);
        // A cell outside the strip leaves the button without an icon.
        if (!strip.isNull() && strip.rect().contains(cell)) pAction->setIcon(QIcon(strip.copy(cell)));
        ++image;
        std::string status, tip;
        AfxLoadPrompt(nID, &status, &tip);
        pAction->setStatusTip(Q(status));
        pAction->setToolTip(Q(tip));
        QObject::connect(pAction, &QAction::triggered, pToolBar,
                         [pTarget, nID] { pTarget->SendMessage(WM_COMMAND, MAKELONG(nID, 0), 0); });
        actions.push_back(pAction);
    }
    return actions;
}

QKeySequence AfxKeySequence(const ACCEL& accel)
{
    const Qt::Key key = VirtualKeyToQt(accel.key);
    // An unmapped key gives an empty sequence, whose text is empty.
    if (key == Qt::Key_unknown) return {};
    return QKeySequence(Combination(accel, key));
}

std::string AfxAcceleratorText(const AcceleratorTable& table, UINT nID)
{
    for (const ACCEL& a : table.entries)
    {
        if (a.cmd != nID) continue;
        // Only the first entry for the command is used; PortableText gives English key names
        // whatever the locale.
        QString text = AfxKeySequence(a).toString(QKeySequence::PortableText);
        // The platform's names for the two keys whose Qt names differ.
        text.replace("Return", "Enter");
        return text.toStdString();
    }
    return {};
}

void AfxInstallAccelerators(QWidget* window, const AcceleratorTable& table, CWnd* pTarget)
{
    for (const ACCEL& a : table.entries)
    {
        const Qt::Key key = VirtualKeyToQt(a.key);
        if (key == Qt::Key_unknown) continue;
        std::vector<Qt::Key> keys{key};
        // Each Return accelerator gets a second shortcut, so both Enter keys send the same
        // command.
        if (key == Qt::Key_Return)
            keys.push_back(Qt::Key_Enter); // the keypad's Enter is the same virtual key
        for (Qt::Key k : keys)
        {
            auto* shortcut = new QShortcut(QKeySequence(Combination(a, k)), window);
            // The shortcut fires while its window is active, and repeats while the key is held.
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            const WORD cmd = a.cmd;
            QObject::connect(shortcut, &QShortcut::activated, window,
                             [pTarget, cmd] { pTarget->SendMessage(WM_COMMAND, MAKELONG(cmd, 1), 0); });
        }
    }
}

CIdleLoop::CIdleLoop(CWinApp& app) : m_app(app)
{
    // A filter on the application object sees every event that any object of the application
    // receives.
    QCoreApplication::instance()->installEventFilter(this);
    // The timer is started at once, so the first idle pass runs as soon as the queue is empty.
    m_nTimer = startTimer(0);
}

CIdleLoop::~CIdleLoop()
{
    if (QCoreApplication* qapp = QCoreApplication::instance()) qapp->removeEventFilter(this);
}

bool CIdleLoop::eventFilter(QObject* watched, QEvent* event)
{
    // Any event but the idle timer's own starts a new idle cycle. Events that the idle pass itself
    // causes (a repaint it asks for) count as well, as the platform's loop counts them.
    const bool own = watched == this && event->type() == QEvent::Timer;
    // Events delivered while OnIdle runs are ignored, so events sent directly from the idle pass
    // do not reset the count in the middle of it.
    if (!own && !m_bInIdle)
    {
        m_lCount = 0;
        if (!m_nTimer) m_nTimer = startTimer(0);
    }
    return QObject::eventFilter(watched, event);
}

void CIdleLoop::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimer) return QObject::timerEvent(event);
    // A zero-interval timer fires only once the queue is empty: that is an idle moment.
    m_bInIdle = true;
    // The count rises 0, 1, 2 over successive passes; once OnIdle returns FALSE the timer stops
    // until the next event restarts it.
    const BOOL more = m_app.OnIdle(m_lCount++);
    m_bInIdle = false;
    if (!more)
    {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
}

int AfxRunApp(CWinApp& app)
{
    // When InitInstance fails, no event loop runs and ExitInstance's result is returned.
    if (!app.InitInstance()) return app.ExitInstance();
    {
        // The idle loop is scoped so that its event filter is removed before ExitInstance runs.
        CIdleLoop idle(app);
        QApplication::exec();
    }
    return app.ExitInstance();
}
