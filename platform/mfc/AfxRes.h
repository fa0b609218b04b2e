#pragma once
// The application framework's own numbers: window messages, command ids of its standard commands,
// string ids of its standard texts, control-bar ids, message-box flags and answers. Only what the game
// uses. Each is defined here only, unguarded, so a second definition elsewhere is a compile error.
#include "platform/win32/Types.h"

#include <cstdint>

using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

#define LOWORD(l) ((WORD)(((UINT_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((UINT_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)(((UINT_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((UINT_PTR)(b)) & 0xffff))) << 16))

// Window messages that travel through CWnd::SendMessage / PostMessage.
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_APP 0x8000

// How ShowWindow shows a window.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_MINIMIZE 6

// Command notification codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// The framework's standard commands.
#define ID_APP_ABOUT 0xE140       // 57664
#define ID_APP_EXIT 0xE141        // 57665
#define ID_HELP_FINDER 0xE143     // 57667
#define ID_CONTEXT_HELP 0xE145    // 57669
#define ID_HELP 0xE146            // 57670
#define ID_DEFAULT_HELP 0xE147    // 57671
#define ID_NEXT_PANE 0xE150       // 57680
#define ID_PREV_PANE 0xE151       // 57681
#define ID_VIEW_TOOLBAR 0xE800    // 59392
#define ID_VIEW_STATUS_BAR 0xE801 // 59393

// Standard strings: the application name (caption of every message box) and the idle status text.
#define AFX_IDS_APP_TITLE 0xE000   // 57344
#define AFX_IDS_IDLEMESSAGE 0xE001 // 57345

// Child ids of the frame's parts.
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_REBAR 0xE804
#define AFX_IDW_DIALOGBAR 0xE805

// Standard dialog buttons and message-box answers.
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Message-box flags: buttons in the low nibble, icon in the next.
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

// Window messages of sizing and closing, and the size kinds of WM_SIZE.
#define WM_CLOSE 0x0010
#define WM_SIZE 0x0005
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_USER 0x0400
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// Key flags of mouse messages.
#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u

// DrawText's format flags.
#define DT_CENTER 0x0001u
#define DT_RIGHT 0x0002u
#define DT_VCENTER 0x0004u
#define DT_BOTTOM 0x0008u
#define DT_SINGLELINE 0x0020u

// Toolbar, rebar and bar styles (only as markers; the Qt bars have one look), and rebar band masks.
#define TBSTYLE_TRANSPARENT 0x8000u
#define TBSTYLE_FLAT 0x0800u
#define TBSTYLE_LIST 0x1000u
#define CBRS_ALIGN_TOP 0x1000u
#define CBRS_TOP 0x1000u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0800u
#define RBS_BANDBORDERS 0x0400u
#define RBBS_BREAK 0x0001u
#define RBBS_FIXEDBMP 0x0020u
#define RBBS_GRIPPERALWAYS 0x0080u
#define RBBIM_CHILDSIZE 0x0020u
#define RBBIM_IDEALSIZE 0x0200u

// Menu item types.
#define MFT_SEPARATOR 0x0800u
