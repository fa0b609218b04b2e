#pragma once
// The framework's status bar: panes keyed by indicator id, each with a text, a style and a width; the
// indicator's string gives a pane its initial text and width. A derived bar may paint everything itself
// (paintEvent); this one paints plain sunken panes. Texts and styles that equal the current ones change
// nothing, so per-frame updates cost no repaint.
#include "platform/mfc/Wnd.h"

#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

#define SBPS_NORMAL 0x0000u
#define SBPS_NOBORDERS 0x0100u
#define SBPS_POPOUT 0x0200u
#define SBPS_DISABLED 0x04000000u
#define SBPS_STRETCH 0x08000000u

class CStatusBar : public QWidget, public CWnd
{
public:
    explicit CStatusBar(QWidget* parent = nullptr);

    // Panes, left to right; id 0 (ID_SEPARATOR) makes a pane with no string of its own. Resets every
    // pane's text, style and width.
    virtual BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const; // -1 when no pane has the id
    UINT GetItemID(int nIndex) const;

    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    std::string GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, std::string_view text, BOOL bUpdate = TRUE);

    // The pane's rectangle in the bar's client coordinates, border included.
    QRect GetItemRect(int nIndex) const;

    // The idle update: each pane with an id asks pTarget's route for its state (handlers only; a pane
    // without a handler keeps its state).
    void OnUpdateCmdUI(CCmdTarget* pTarget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pane
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxText = 0; // text width in pixels, borders excluded
        std::string text;
    };
    std::vector<Pane> m_panes;
    int TextWidth(const std::string& text) const;
};

// CCmdUI of a status pane: Enable clears or sets SBPS_DISABLED, a check makes the pane pop out, SetText
// sets the pane's text.
class CStatusCmdUI : public CCmdUI
{
public:
    CStatusCmdUI(CStatusBar* pBar, int nIndex);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(std::string_view text) override;

private:
    CStatusBar* m_pBar;
};
