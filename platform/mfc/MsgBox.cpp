/*
 * Keeps the message-box hook and the wait-cursor hook as function-local statics, so each exists
 * once it is first used. Every box and every CWaitCursor goes through these hooks. With no hook
 * installed, a box falls back to stderr and a cursor does nothing.
 */
#include "platform/mfc/MsgBox.h"

#include "platform/mfc/Wnd.h"
#include "platform/win32/StringTable.h"

#include <cstdio>
#include <utility>

namespace
{
AfxMessageBoxHook& BoxHook()
{
    static AfxMessageBoxHook hook;
    return hook;
}

AfxWaitCursorHook& CursorHook()
{
    static AfxWaitCursorHook hook;
    return hook;
}
} // namespace

AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook)
{
    // std::exchange hands back the old hook, so a CMessageBoxHookScope can put it back.
    return std::exchange(BoxHook(), std::move(hook));
}

int AfxMessageBoxCaption(std::string_view text, std::string_view caption, UINT nType)
{
    const std::string title = caption.empty() ? AfxGetAppName() : std::string(caption);
    if (BoxHook()) return BoxHook()(text, title, nType);
    std::fprintf(stderr, "[%s] %.*s\n", title.c_str(), static_cast<int>(text.size()), text.data());
    // MB_TYPEMASK keeps only the button bits, so icon bits in nType don't change the default
    // answer.
    const UINT buttons = nType & MB_TYPEMASK;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

int AfxMessageBox(std::string_view text, UINT nType, UINT)
{
    return AfxMessageBoxCaption(text, {}, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    return AfxMessageBoxCaption(win32::LoadResString(nIDPrompt), {}, nType);
}

void AfxSetWaitCursorHook(AfxWaitCursorHook hook)
{
    CursorHook() = std::move(hook);
}

CWaitCursor::CWaitCursor()
{
    if (CursorHook()) CursorHook()(true);
}

CWaitCursor::~CWaitCursor()
{
    if (CursorHook()) CursorHook()(false);
}
