#pragma once
// Labels and the multi-line text box.
#include "platform/vcl/Controls.h"

class QPlainTextEdit;

namespace vcl
{
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

class TLabel : public TControl
{
public:
    TLabel(QWidget* parent, std::string name);
    const std::string& Caption() const { return m_caption; }
    virtual void SetCaption(const std::string& c);
    void SetAlignment(TAlignment a);
    // Fits the control to its caption, unless it is off.
    void SetAutoSize(bool on);
    void SetFont(const TFont& f) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void Fit();
    std::string m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
};

// A label whose text casts a one-pixel shadow to the lower right.
class TRxLabel : public TLabel
{
public:
    TRxLabel(QWidget* parent, std::string name);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor m_shadowColor = clBtnFace;
};

class TMemo : public TControl
{
public:
    TMemo(QWidget* parent, std::string name);
    TStrings Lines;
    void SetReadOnly(bool on);
    void SetColor(TColor c) override;
    void SetFont(const TFont& f) override;

private:
    void Restyle();
    QPlainTextEdit* m_edit;
};
} // namespace vcl
