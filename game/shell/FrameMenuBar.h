#pragma once
// The frame's menu shown as a flat toolbar in the first rebar band: a picture button, then one text
// button per top-level item of the menu. A text button stands for a popup; the frame opens it under the
// button. Alt with a mnemonic's key, pressed in the game's window, posts the same popup command.
#include "platform/mfc/win/ControlBars.h"

#include <span>

class CFrameMenuBar : public CToolBar
{
public:
    CFrameMenuBar() = default;
    ~CFrameMenuBar() override = default;

    // Creates the bar and builds its buttons from the menu's top level. strip131 is the picture of the
    // system button (may be empty).
    BOOL CreateFromMenu(std::span<const MenuItem> menu, QWidget* pParentWnd, CWnd* pOwner, DWORD dwCtrlStyle,
                        DWORD dwStyle, UINT nID, const QPixmap& strip131 = QPixmap());
    REBARBANDINFO* GetBandInfo(REBARBANDINFO* pInfo);
    // Alt plus the key nChar (a virtual-key code, which names the key's place), nRepCnt as the key message
    // counts repeats. A button's mnemonic matches the key that types it, on the US layout for Latin letters
    // and digits and on the Russian one for Cyrillic letters.
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The text of button nIndex as the menu gave it, "&" included.
    std::string GetButtonText(int nIndex) const;

    UINT m_nButtons = 0;
    int m_cxTotal = 0;
    int m_cyMenu = 0;
    BOOL m_bHandled = FALSE;

private:
    std::vector<std::string> m_texts;
};

extern CFrameMenuBar* g_pMenuBar;
