#pragma once
// The application framework's own numbers: window messages, command ids of its standard commands,
// string ids of its standard texts, control-bar ids, message-box flags and answers. Only what the game
// uses. Macros are guarded so that another layer declaring the same platform value does not clash.
#include "platform/win32/Types.h"

#include <cstdint>

using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

#ifndef LOWORD
#define LOWORD(l) ((WORD)(((UINT_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((UINT_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)(((UINT_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((UINT_PTR)(b)) & 0xffff))) << 16))
#endif

// Window messages that travel through CWnd::SendMessage / PostMessage.
#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#ifndef WM_TIMER
#define WM_TIMER 0x0113
#endif
#ifndef WM_APP
#define WM_APP 0x8000
#endif

// How ShowWindow shows a window.
#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#endif

// Command notification codes of OnCmdMsg.
#ifndef CN_COMMAND
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)
#endif

// The framework's standard commands.
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140       // 57664
#define ID_APP_EXIT 0xE141        // 57665
#define ID_HELP_INDEX 0xE142      // 57666
#define ID_HELP_FINDER 0xE143     // 57667
#define ID_HELP_USING 0xE144      // 57668
#define ID_CONTEXT_HELP 0xE145    // 57669
#define ID_HELP 0xE146            // 57670
#define ID_DEFAULT_HELP 0xE147    // 57671
#define ID_NEXT_PANE 0xE150       // 57680
#define ID_PREV_PANE 0xE151       // 57681
#define ID_VIEW_TOOLBAR 0xE800    // 59392
#define ID_VIEW_STATUS_BAR 0xE801 // 59393
#define ID_INDICATOR_EXT 0xE700
#endif

// Standard strings: the application name (caption of every message box) and the idle status text.
#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000   // 57344
#define AFX_IDS_IDLEMESSAGE 0xE001 // 57345
#endif

// Child ids of the frame's parts.
#ifndef AFX_IDW_TOOLBAR
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_REBAR 0xE804
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_PANE_FIRST 0xE900
#endif

// Standard dialog buttons and message-box answers.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

// Message-box flags: buttons in the low nibble, icon in the next.
#ifndef MB_OK
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#endif
