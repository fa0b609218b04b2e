#pragma once
// Resource numbers of the game: the frame's resource set, dialogs and their controls, commands, status
// indicators and strings. The framework's own numbers (ID_APP_EXIT, ID_HELP_FINDER, ID_VIEW_TOOLBAR,
// AFX_IDS_APP_TITLE, ...) come from platform/mfc/AfxRes.h.
#include "platform/mfc/AfxRes.h"

// ---- the frame's resource set: menu, accelerators, toolbar, icon, title string ----
#define IDR_MAINFRAME 128
#define IDR_TILE_TOOLBAR1 129 // tile solitaire toolbars: nothing loads them
#define IDR_TILE_TOOLBAR2 130
#define IDB_MENUBAR_SYSTEM 131 // picture of the menu bar's system button; a one-button toolbar of that id too
#define IDR_TILE_TOOLBAR3 132
#define IDR_HINT_MENU 145 // a two-item popup that nothing loads

// ---- dialogs ----
#define IDD_ABOUTBOX 100
#define IDD_STATISTICS_BAR 128 // the statistics dialog bar; language-neutral set only
#define IDD_BRIGHTNESS 132
#define IDD_RECORD_TABLE 133
#define IDD_SETUP_CONNECTION 137
#define IDD_NETWORK 139
#define IDD_JOIN_GAME 140
#define IDD_CLIENT_OPTIONS 141 // English set only
#define IDD_SERVER_OPTIONS 143 // language-neutral set only
#define IDD_MOVE_DELAY 144
#define IDD_ROLL_DELAY 146

// ---- dialog controls ----
#define IDC_ABOUT_VERSION 1006
#define IDC_ABOUT_CREDIT1 1007
#define IDC_ABOUT_CREDIT2 1008
#define IDC_ABOUT_CREDIT3 1009
#define IDC_STAT_HITS 1003
#define IDC_STAT_DOUBLES 1004
#define IDC_STAT_ROLLED 1005
#define IDC_STAT_SKIPPED 1006
#define IDC_BRIGHTNESS_SLIDER 1005
#define IDC_BRIGHTNESS_DARK 1014
#define IDC_BRIGHTNESS_BRIGHT 1015
#define IDC_RECORD_LIST 1012
#define IDC_RECORD_TITLE 1013
#define IDC_CLEAR_ALL 3
#define IDC_DELAY_LABEL 1055
#define IDC_DELAY_EDIT 1054
#define IDC_DELAY_SPIN 1056
// the connection dialogs
#define IDC_SESSION_HOST 1020 // radio group: host a new game / join an existing one
#define IDC_SESSION_JOIN 1021
#define IDC_PROTOCOL_TCPIP 1022 // radio group: TCP/IP / IPX
#define IDC_PROTOCOL_IPX 1023
#define IDC_HOST_IP 1024
#define IDC_SESSION_NAME 1036
#define IDC_JOIN_LIST 1034
#define IDC_JOIN_STATUS 1057 // the line above the list: what to do, or why nothing is listed
#define IDC_GUARANTEED 1026
#define IDC_SEND_FREQUENCY 1028
#define IDC_SEND_PROBABILITY 1029
#define IDC_MIN_SIZE 1031
#define IDC_MAX_SIZE 1033
#define IDC_SRV_PERIODIC 1027
#define IDC_SRV_IMMEDIATE_GUARANTEED 1030
#define IDC_SRV_WORLD_SIZE 1032
#define IDC_SRV_IMMEDIATE 1039
#define IDC_SRV_WORLD_UPDATES 1040
#define IDC_SRV_PERIODIC_GUARANTEED 1041
#define IDC_SRV_PERIODIC_BROADCAST 1042
#define IDC_SRV_IMMEDIATE_BROADCAST 1043
#define IDC_SRV_UPDATES_PER_SECOND 1044
// the network window
#define IDC_NET_LOG 1035
#define IDC_NET_OPTIONS 1037
#define IDC_NET_PACKET_INFO 1045
#define IDC_NET_CHAT_EDIT 1046
#define IDC_NET_SEND 1047
#define IDC_NET_CHAT_LIST 1050
#define IDC_NET_PLAYERS 1051
#define IDC_STATIC 0xFFFF // a static control nothing addresses

// ---- commands ----
#define ID_CAMERA_NORMALIZE 32771
#define ID_FILTER_LINEAR 32773
#define ID_FILTER_NONE 32774
#define ID_REFRESH_SCREEN 32786
#define ID_TILE_NEW_GAME 32790
#define ID_TILE_CHANGE_LAYOUT 32791
#define ID_VIEW_2D 32792
#define ID_VIEW_3D 32793
#define ID_TILE_SHUFFLE 32794
#define ID_TILE_HINT 32795
#define ID_GAME_UNDO 32806
#define ID_TILE_REDO 32807
#define ID_TILE_NEXT_PAIR 32810
#define ID_REFRESH_STATISTICS 32811
#define ID_MENUBAR_POPUP_FIRST 32813 // popup i of the frame menu is 32813 + i
#define ID_MENUBAR_POPUP_LAST 32833
#define ID_MENUBAR_SYSTEM 32834
#define ID_TOGGLE_SPARE_FLAG 32835
#define ID_CHOOSE_BACKGROUND 32837
#define ID_TEXTURE_BRIGHTNESS 32839
#define ID_TILE_SPARE 32841
#define ID_RECORD_TABLE 32842
#define ID_CLEAR_RECORDS 32843
#define ID_PLACE_MODE_OFF 32846
#define ID_PLACE_MODE_NEXT_RECORD 32848
#define ID_PLACE_MODE_PROJECTED 32849
#define ID_INTERFACE_THEME 32851
#define ID_APPLY_BACKGROUND 32852
#define ID_VIEW_BACKGROUND 32858
#define ID_GAME_NEW 32862
#define ID_GAME_ROLL 32863
#define ID_VARIANT_LONG 32864
#define ID_VARIANT_SHORT 32865
#define ID_VARIANT_SYMMETRICAL 32866
#define ID_NET_CONNECT 32867
#define ID_NET_STATE 32868
#define ID_NET_DISCONNECT 32869
#define ID_PLAY_BLACK 32870
#define ID_PLAY_WHITE 32871
#define ID_PLAY_BOTH 32872
#define ID_GAME_HINT 32873
#define ID_PLAY_DEMO 32874
#define ID_MOVEOFF_ANY_DOUBLE 32880
#define ID_MOVEOFF_FIRST_DOUBLE 32881
#define ID_MOVEOFF_FIRST_4_6 32882
#define ID_HIGHLIGHT_MOVES 32883
#define ID_AUTO_END_TURN 32884
#define ID_MOVE_DELAY 32885
#define ID_LEVEL_HARD 32888
#define ID_LEVEL_NORMAL 32889
#define ID_LEVEL_EASY 32890
#define ID_ROLL_DELAY 32891
#define ID_ENDTURN_MANUAL 32892
#define ID_ENDTURN_NORMAL 32893
#define ID_ENDTURN_AUTO 32894
#define ID_VIEW_STATISTICS 32895
// the view's commands that no menu, key or button sends; kept for anything that sends them
#define ID_TEXTURES_NO_FRAGMENT 32779
#define ID_TEXTURES_FRAGMENT_LARGE 32780
#define ID_TEXTURES_ALWAYS_FRAGMENT 32781
#define ID_TEXTURES_BLOCKS 32783
#define ID_VIEW_NOP_1 32784
#define ID_VIEW_TOGGLE_2D3D 32797
#define ID_HIGHLIGHT_SELECTABLE 32840
#define ID_VIEW_NOP_2 32850
#define ID_ANIMATION_MODE_0 32854
#define ID_ANIMATION_MODE_1 32855
#define ID_ANIMATION_MODE_2 32856
#define ID_ANIMATION_MODE_3 32857
#define ID_BACKGROUND_PICTURE 32860

// ---- window timers (the ids a window's SetTimer takes) and private window messages ----
// the 3D view's window
#define IDT_COMPUTER_STEP 1 // one step of the computer's plan per tick
#define IDT_ROLL_DELAY 2    // the automatic roll after the dieroll delay, fired once
// the status bar: scrolling panes move every 100 ms
#define IDT_STATUS_ANIMATION 20000
// the network window
#define IDT_JOIN_LIST 0                // 500 ms while the join dialog is open
#define IDT_NET_REFRESH 1              // 500 ms while the window lives
#define IDT_CONNECTION_INFO 2          // nothing starts it
#define WM_START_NETWORK (WM_USER + 1) // posted to the network window to ask for the connection

// ---- status-bar indicators (their strings give the panes' initial texts and widths) ----
#define ID_INDICATOR_PENALTY 32812
#define ID_INDICATOR_ELAPSED 59142
#define ID_INDICATOR_PLACE 59143

// ---- strings of the frame ----
#define IDS_CANT_LOAD_PICTURE 61216 // "%s": the picture's path
#define IDS_PLACE_FORMAT 61220      // place text, minutes, seconds
#define IDS_PLACE_NONE 61221
#define IDS_LAYOUT_TITLE 61230 // layout name
#define IDS_STAT_DOUBLES 61250 // white's count, black's count
#define IDS_STAT_PIPS_ROLLED 61251
#define IDS_STAT_PIPS_SKIPPED 61252
#define IDS_STAT_STONES_HIT 61253
#define IDS_FRAME_NOT_CREATED 61290  // start-up could not build the main frame
#define IDS_HELP_NOT_FOUND 61291     // "%s": the help file looked for
#define IDS_STATUSBAR_FAILED 61292
#define IDS_FILTER_BITMAPS 61293     // file-dialog filters, in the toolkit's "Name (*.x);;..." form
#define IDS_FILTER_PICTURES 61294
#define IDS_FILTER_THEMES 61295

// ---- strings of the graphics framework's device failures ----
#define IDS_D3D_CREATE_DEVICE 61296
#define IDS_D3D_NO_LIBRARY 61297
#define IDS_D3D_NO_DEVICE 61298
#define IDS_D3D_SCENE_FAILED 61299

// ---- strings of the network window ----
#define IDS_NET_TITLE_HOST 61270      // "%s": session name, "%s": credit
#define IDS_NET_TITLE_CLIENT 61271    // session name, credit
#define IDS_NET_TITLE_CLIENT_ID 61272 // "%d": player id, session name, credit
#define IDS_NET_TITLE_CREDIT 61273
#define IDS_NET_SESSION_ENDED 61274  // the box when the session ends while a match is played
#define IDS_NET_JOIN_CHOOSE 61275    // the join dialog's line above its list
#define IDS_NET_JOIN_SEARCHING 61276 // nothing found yet
#define IDS_NET_JOIN_NO_HOST 61277   // "%s": the host address that cannot be resolved

// ---- strings of the tile solitaire ----
#define IDS_TILE_FREE_PAIRS 61204      // count
#define IDS_TILE_TILES_LEFT 61205      // count
#define IDS_TILE_NO_MOVES 61206        // the question that offers a shuffle
#define IDS_LAYOUT_CANT_OPEN 61208     // layout file, error code
#define IDS_LAYOUT_BAD_HEADER 61209    // layout file, the header it must have
#define IDS_LAYOUT_BAD_LINE 61210      // layout file, line number
#define IDS_CANNOT_CREATE_FILE 61211   // file name, error code
#define IDS_LAYOUT_NO_TILES 61212      // layout file
#define IDS_LAYOUT_UNPAIRED 61214      // the tile number without a partner
#define IDS_LAYOUT_CANT_GENERATE 61215 // number of tries
#define IDS_RECORD_TABLE_HEADER 61217
#define IDS_RECORDS_BAD_HEADER 61218   // record-table file, the header it must have
#define IDS_RECORDS_BAD_LINE 61219     // record-table file, line number
#define IDS_TILE_GAME_WON 61223        // game time
#define IDS_TILE_PENALTIES 61225
#define IDS_TILE_SHUFFLES 61226        // count
#define IDS_TILE_HINTS 61227           // count
#define IDS_TILE_UNDOS 61228           // count
#define IDS_TILE_PENALTY_TOTAL 61229   // penalty time
#define IDS_CLEAR_RECORDS_ASK 61231
// the game's texts: sides, the winner, split failures and the prompt pane
#define IDS_SIDE_WHITE 61243
#define IDS_SIDE_BLACK 61244
#define IDS_WINNER_FORMAT 61245
#define IDS_WIN_MARS 61246
#define IDS_WIN_HOME_MARS 61247
#define IDS_WIN_OIN 61248
#define IDS_SPLIT_FAILED 61249
#define IDS_PROMPT_WAIT_OPPONENT 61254
#define IDS_PROMPT_CLICK_TO_ROLL 61255
#define IDS_PROMPT_PICK_STONE 61256
#define IDS_PROMPT_PLACE_STONE 61257
#define IDS_PROMPT_END_TURN 61258
#define IDS_PROMPT_GAME_OVER 61259
// the interface theme and the 3D view's background picture
#define IDS_CANNOT_OPEN_FILE 61207 // file name, file-exception cause
#define IDS_WRONG_HEADER 61213     // file name, the header it must have
#define IDS_THEME_HEADER 61222     // the first line of a theme file
#define IDS_BACKGROUND_PRELOAD_FAILED 61239
#define IDS_BACKGROUND_LOAD_FAILED 61240
#define IDS_BACKGROUND_CREATE_FAILED 61241
#define IDS_BACKGROUND_SCALE_FAILED 61242
