#pragma once
// The small option dialogs: texture brightness, the two delays of the game, and the tile game's record
// table. Each only exchanges its public value with its controls; the caller puts the current value in
// before DoModal and takes the new one out after IDOK.
#include "game/shell/BmpDialog.h"
#include "platform/mfc/win/Dialog.h"

#include <string>

class CBrightnessDlg : public CBmpDialog
{
public:
    explicit CBrightnessDlg(QWidget* pParentWnd = nullptr);
    ~CBrightnessDlg() override;

    CSliderCtrl m_slider;
    int m_nBrightness = 0; // 0..255

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// The delay of the computer's move steps, read as an unsigned number.
class CMoveDelayDlg : public CDialog
{
public:
    explicit CMoveDelayDlg(QWidget* pParentWnd = nullptr);
    ~CMoveDelayDlg() override;

    CSpinButtonCtrl m_spin;
    UINT m_nDelay = 0; // milliseconds, 0..10000

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// The delay before the dice are rolled, read as a signed number.
class CRollDelayDlg : public CDialog
{
public:
    explicit CRollDelayDlg(QWidget* pParentWnd = nullptr);
    ~CRollDelayDlg() override;

    CSpinButtonCtrl m_spin;
    int m_nDelay = 0; // milliseconds, 0..10000

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

class CRecordTableDlg : public CBmpDialog
{
public:
    explicit CRecordTableDlg(QWidget* pParentWnd = nullptr);
    ~CRecordTableDlg() override;

    int m_nSelection = -1; // the line to select; -1 selects none
    CListBox m_list;
    std::string m_strTitle;
    std::string m_strTable; // lines separated by "\n", fields by tabs

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnClearAll();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Runs the delay dialog nIDTemplate (IDD_MOVE_DELAY or IDD_ROLL_DELAY) on nDelay: TRUE and the new value
// after OK; FALSE and nDelay untouched after Cancel. The game's host calls this for its delay commands.
BOOL RunDelayDialog(UINT nIDTemplate, int& nDelay);
