#pragma once
// The small modal dialogs the network window asks the user through: the connection set-up (host or join,
// protocol, host address, session name), the list of sessions found when joining, and two option dialogs
// of the test traffic and the server that nothing in the game shows. Each is one program-wide object, so
// what the user typed carries over from one opening to the next.
#include "platform/mfc/win/Dialog.h"

#include <string>

class CSetupConnectionDlg : public CDialog
{
public:
    explicit CSetupConnectionDlg(QWidget* pParent = nullptr);
    ~CSetupConnectionDlg() override;

    int m_nSessionType = -1;  // 0 host a new game, 1 join an existing one
    int m_nProtocol = -1;     // 0 TCP/IP, 1 IPX
    std::string m_strHostIP;  // the host to ask for sessions; empty asks the whole local network
    std::string m_strSessionName = "Test Session";

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CJoinGameDlg : public CDialog
{
public:
    explicit CJoinGameDlg(QWidget* pParent = nullptr);
    ~CJoinGameDlg() override;

    int m_nSelected = -1; // index of the chosen session, -1 none
    CListCtrl m_list;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A row of the session list gained or lost the selection.
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
};

class CClientOptionsDlg : public CDialog
{
public:
    explicit CClientOptionsDlg(QWidget* pParent = nullptr);
    ~CClientOptionsDlg() override;

    DWORD m_dwFrequency = 0; // sends per second, 1 to 1000
    BOOL m_bGuaranteed = 0;
    DWORD m_dwMaxSize = 0;     // bytes, 0 to 10000
    DWORD m_dwMinSize = 0;     // bytes, 0 to 10000
    DWORD m_dwProbability = 0; // percent, 1 to 100

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CServerOptionsDlg : public CDialog
{
public:
    explicit CServerOptionsDlg(QWidget* pParent = nullptr);
    ~CServerOptionsDlg() override;
};

// The edit takes no more than nBytes bytes of UTF-8, the size of the packet field its text goes into: what is
// typed or pasted beyond that is left out, whole characters at a time, so nothing is cut later unseen.
void LimitEditBytes(QWidget* pEdit, int nBytes);

// Runs fn when the toolkit's application object starts to go away, while every window still works.
void AfxAddToolkitShutdown(void (*fn)());

// One dialog object for the whole run. A dialog is a window of the toolkit, so it is made at its first
// use (the toolkit exists by then) and goes when the toolkit shuts down, never after it.
template <class T> class CProgramDialog
{
public:
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    T& Get()
    {
        if (!s_pDialog)
        {
            s_pDialog = new T;
            AfxAddToolkitShutdown(&Destroy);
        }
        return *s_pDialog;
    }
    static void Destroy()
    {
        delete s_pDialog;
        s_pDialog = nullptr;
    }

private:
    static inline T* s_pDialog = nullptr;
};

extern CProgramDialog<CSetupConnectionDlg> g_dlgSetupConnection;
extern CProgramDialog<CJoinGameDlg> g_dlgJoinGame;
extern CProgramDialog<CClientOptionsDlg> g_dlgClientOptions;
extern CProgramDialog<CServerOptionsDlg> g_dlgServerOptions;
