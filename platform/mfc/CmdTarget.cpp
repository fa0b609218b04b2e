/*
 * Routes command ids, and queries about their enabled, checked and text state, to handlers in a
 * chain of message maps. OnCmdMsg walks the target's map, then each base map, and stops at the
 * first entry whose id range holds the id and has a handler of the needed kind. CCmdUI collects
 * what an update handler sets. If the update handler does not call Enable, DoUpdate enables the
 * item by whether a command handler exists.
 */
#include "platform/mfc/CmdTarget.h"

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root map has no base map and no entries, so every walk ends here.
    static const AFX_MSGMAP map{nullptr, {}};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool bUpdate = nCode == CN_UPDATE_COMMAND_UI;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY& e : pMap->entries)
        {
            // Ranges are inclusive: an entry for 100 to 105 takes id 103.
            if (nID < e.nID || nID > e.nLastID) continue;
            if (bUpdate)
            {
                if (!e.pfnCallUpdate) continue;
                // With handler info, the handler is only found and not called.
                if (pHandlerInfo)
                {
                    pHandlerInfo->pTarget = this;
                    pHandlerInfo->nID = nID;
                    return TRUE;
                }
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                if (!pCmdUI) return FALSE;
                // Cleared so only a handler that sets it TRUE makes this return FALSE and lets
                // routing go on.
                pCmdUI->m_bContinueRouting = FALSE;
                e.pfnCallUpdate(this, e.update, pCmdUI);
                return !pCmdUI->m_bContinueRouting;
            }
            if (!e.pfnCallCmd) continue;
            if (pHandlerInfo)
            {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->nID = nID;
                return TRUE;
            }
            e.pfnCallCmd(this, e.cmd, nID);
            return TRUE;
        }
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn ? TRUE : FALSE;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bRadio = FALSE;
}

void CCmdUI::SetRadio(BOOL bOn)
{
    m_nCheck = bOn ? 1 : 0;
    m_bRadio = TRUE;
}

void CCmdUI::SetText(std::string_view text)
{
    m_strText.assign(text);
    m_bTextSet = true;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Cleared so the check below sees whether the update handler called Enable.
    m_bEnableChanged = FALSE;
    if (!pTarget)
    {
        if (bDisableIfNoHndler) Enable(FALSE);
        return FALSE;
    }
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

BOOL AfxIsCommandEnabled(CCmdTarget* pTarget, UINT nID)
{
    if (!pTarget) return FALSE;
    CCmdUI state(nID);
    state.DoUpdate(pTarget, TRUE);
    return state.m_bEnabled;
}
