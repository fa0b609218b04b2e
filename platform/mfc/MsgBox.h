#pragma once
// The framework's message box and wait cursor, without a toolkit. What is shown is pluggable: the Qt
// layer installs the real modal box; tests install a hook that records the box and answers it, so no
// test ever waits on a modal window.
#include "platform/mfc/AfxRes.h"

#include <functional>
#include <string>
#include <string_view>

// Shows text with caption and the MB_ buttons and icon of nType; returns IDOK, IDCANCEL, IDYES, ...
using AfxMessageBoxHook = std::function<int(std::string_view text, std::string_view caption, UINT nType)>;

// Sets the hook and returns the previous one. Without a hook a box is written to stderr and answered
// with its first button (IDOK, or IDYES for the yes/no kinds).
AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook);

// A box captioned with the application's name (AfxGetAppName).
int AfxMessageBox(std::string_view text, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string nIDPrompt of the current resource set.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// A box with an explicit caption (the window's own MessageBox; an empty caption means the app name).
int AfxMessageBoxCaption(std::string_view text, std::string_view caption, UINT nType);

// Installs a hook for the scope's life and restores the previous one after.
class CMessageBoxHookScope
{
public:
    explicit CMessageBoxHookScope(AfxMessageBoxHook hook) : m_prev(AfxSetMessageBoxHook(std::move(hook))) {}
    ~CMessageBoxHookScope() { AfxSetMessageBoxHook(std::move(m_prev)); }
    CMessageBoxHookScope(const CMessageBoxHookScope&) = delete;
    CMessageBoxHookScope& operator=(const CMessageBoxHookScope&) = delete;

private:
    AfxMessageBoxHook m_prev;
};

// The hourglass while long work runs on the user-interface thread; nests.
using AfxWaitCursorHook = std::function<void(bool bBegin)>;
void AfxSetWaitCursorHook(AfxWaitCursorHook hook);
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
