#pragma once
// A dialog that paints the interface background picture behind itself and its static controls. The
// picture is read once, at construction, from the main frame's background bitmap; the dialogs are modal,
// so it cannot change while one is open.
#include "game/shell/BmpBackground.h"
#include "platform/mfc/win/Dialog.h"

class CBmpDialog : public CDialog
{
public:
    explicit CBmpDialog(UINT nIDTemplate, QWidget* pParentWnd = nullptr);
    ~CBmpDialog() override;

    BOOL OnInitDialog() override;

    // With a picture: tiles the context's clip box and returns TRUE. With an empty holder: FALSE, and the
    // dialog's default background stays.
    BOOL OnEraseBkgnd(CDC* pDC);
    // Static controls are drawn over the dialog's tiles (transparent); other controls keep their look.
    void OnCtlColor(QWidget* pWnd);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

    CBmpBackground m_background;

protected:
    void paintEvent(QPaintEvent* event) override;
};
