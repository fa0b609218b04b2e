#pragma once
// Command targets and their command tables.
//
// Every class that handles commands keeps one explicit table, {id range, handler, update handler}, and
// links it to its base class's table:
//
//   class CGame : public CCmdTarget {
//   public:
//       static const AFX_MSGMAP* GetThisMessageMap();
//       const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
//       void OnNewGame();
//       void OnUpdateNewGame(CCmdUI* pCmdUI);
//   };
//   const AFX_MSGMAP* CGame::GetThisMessageMap()
//   {
//       static const AFX_MSGMAP_ENTRY entries[] = {
//           ON_COMMAND_UPDATE(ID_GAME_NEW, &CGame::OnNewGame, &CGame::OnUpdateNewGame),
//           ON_COMMAND(ID_MOVE_DELAY, &CGame::OnMoveAnimationDelay),
//       };
//       static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
//       return &map;
//   }
//
// A derived class's table is searched before its base's, and inside a table the first entry that covers
// the id with a handler of the asked kind wins.
#include "platform/mfc/AfxRes.h"

#include <array>
#include <bit>
#include <span>
#include <string>
#include <string_view>

class CCmdTarget;
class CCmdUI;

// A handler is kept with a small function that calls it on the derived object it belongs to, so a handler
// of a class with several bases (a dialog that is also a Qt widget) is called on the right address.
struct AFX_MSGMAP_ENTRY
{
    using Storage = std::array<unsigned char, sizeof(void (CCmdTarget::*)())>;
    UINT nID;
    UINT nLastID; // == nID for a single command
    Storage cmd{};
    Storage update{};
    void (*pfnCallCmd)(CCmdTarget*, const Storage&, UINT nID) = nullptr;          // null: no command handler
    void (*pfnCallUpdate)(CCmdTarget*, const Storage&, CCmdUI* pCmdUI) = nullptr; // null: no update handler
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for the root
    std::span<const AFX_MSGMAP_ENTRY> entries;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget = nullptr;
    UINT nID = 0;
};

namespace afx_detail
{
using Storage = AFX_MSGMAP_ENTRY::Storage;

template <class F> Storage Store(F pfn)
{
    static_assert(sizeof(F) == sizeof(Storage), "a member function pointer of an unusual size");
    return std::bit_cast<Storage>(pfn);
}

template <class T> void CallCmd(CCmdTarget* p, const Storage& s, UINT)
{
    (static_cast<T*>(p)->*std::bit_cast<void (T::*)()>(s))();
}

template <class T> void CallCmdId(CCmdTarget* p, const Storage& s, UINT nID)
{
    (static_cast<T*>(p)->*std::bit_cast<void (T::*)(UINT)>(s))(nID);
}

template <class T> void CallUpdate(CCmdTarget* p, const Storage& s, CCmdUI* pCmdUI)
{
    (static_cast<T*>(p)->*std::bit_cast<void (T::*)(CCmdUI*)>(s))(pCmdUI);
}
} // namespace afx_detail

template <class T> AFX_MSGMAP_ENTRY ON_COMMAND(UINT nID, void (T::*pfn)())
{
    return {nID, nID, afx_detail::Store(pfn), {}, &afx_detail::CallCmd<T>, nullptr};
}

template <class T> AFX_MSGMAP_ENTRY ON_UPDATE_COMMAND_UI(UINT nID, void (T::*pfn)(CCmdUI*))
{
    return {nID, nID, {}, afx_detail::Store(pfn), nullptr, &afx_detail::CallUpdate<T>};
}

template <class T>
AFX_MSGMAP_ENTRY ON_COMMAND_UPDATE(UINT nID, void (T::*pfnCmd)(), void (T::*pfnUpdate)(CCmdUI*))
{
    return {nID,
            nID,
            afx_detail::Store(pfnCmd),
            afx_detail::Store(pfnUpdate),
            &afx_detail::CallCmd<T>,
            &afx_detail::CallUpdate<T>};
}

// One handler for the ids nFirst..nLast inclusive; it receives the id.
template <class T> AFX_MSGMAP_ENTRY ON_COMMAND_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(UINT))
{
    return {nFirst, nLast, afx_detail::Store(pfn), {}, &afx_detail::CallCmdId<T>, nullptr};
}

// One update handler for the ids nFirst..nLast inclusive; the id is CCmdUI::m_nID.
template <class T>
AFX_MSGMAP_ENTRY ON_UPDATE_COMMAND_UI_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(CCmdUI*))
{
    return {nFirst, nLast, {}, afx_detail::Store(pfn), nullptr, &afx_detail::CallUpdate<T>};
}

class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();

    // Offers a command (nCode CN_COMMAND, pExtra unused) or an update (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI*) to this target's tables. With pHandlerInfo set, only reports whether a handler exists,
    // without calling it. Returns TRUE when handled. Overrides add other targets to the route.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};

// The state of one user-interface element of a command (menu item, toolbar button, status pane) while
// its update handler runs. This base records what the handler asked for; bindings to real widgets derive
// from it and apply each call as well.
class CCmdUI
{
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;               // position of the element among its siblings (pane index etc.)
    BOOL m_bEnableChanged = FALSE;   // a handler called Enable during this update
    BOOL m_bContinueRouting = FALSE; // a handler asked that the update go on to the next target

    // What the handlers set during this update; read by tests and by bindings.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;      // 0 clear, 1 checked, 2 indeterminate
    BOOL m_bRadio = FALSE; // the check is a radio mark
    bool m_bTextSet = false;
    std::string m_strText;

    CCmdUI() = default;
    explicit CCmdUI(UINT nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(std::string_view text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the update through pTarget's route. When no update handler enabled or disabled the element and
    // bDisableIfNoHndler is set, the element is enabled exactly when some target handles the command:
    // a command that no table handles is disabled. Returns TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Whether pTarget's route would carry out nID now: it has a handler and no update handler disables it.
BOOL AfxIsCommandEnabled(CCmdTarget* pTarget, UINT nID);
