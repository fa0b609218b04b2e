/*
 * Implements the text controls: a label that sizes itself to its caption, a label that draws its
 * text twice to make a shadow, and a multi-line editor built around a QPlainTextEdit. The caption
 * and font setters of the labels call Fit, which resizes only while auto size is on. The editor
 * mirrors its Lines list into the wrapped widget on every change, and its colour and font into
 * that widget's palette.
 */
#include "platform/vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vcl
{
namespace
{
int AlignFlag(TAlignment a)
{
    // Vertical alignment is always top. The horizontal flag follows the TAlignment and is left for
    // any value other than centre or right.
    return (a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
}
} // namespace

TLabel::TLabel(QWidget* parent, std::string name) : TControl(parent, std::move(name))
{
    m_color = clBtnFace;
    // The published setters go through SetCaption and SetFont, so a stored value also refits the
    // label.
    PublishString("Caption", [this] { return m_caption; }, [this](const std::string& v) { SetCaption(v); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
    // A new label shows its own name until it is given a caption.
    m_caption = Name;
    Fit();
}

void TLabel::SetCaption(const std::string& c)
{
    m_caption = c;
    Fit();
    update();
}

void TLabel::SetAlignment(TAlignment a)
{
    m_alignment = a;
    update();
}

void TLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    Fit();
}

void TLabel::SetFont(const TFont& f)
{
    TControl::SetFont(f);
    Fit();
}

void TLabel::Fit()
{
    if (!m_autoSize) return;
    const QFontMetrics fm(m_font.ToQFont());
    // One extra pixel each way keeps the last column and row of glyphs from clipping; an empty
    // caption gives a label 1 pixel wide.
    resize(fm.horizontalAdvance(QString::fromStdString(m_caption)) + 1, fm.height() + 1);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font.ToQFont());
    p.setPen(ToQColor(m_font.Color));
    p.drawText(rect(), AlignFlag(m_alignment), QString::fromStdString(m_caption));
}

TRxLabel::TRxLabel(QWidget* parent, std::string name) : TLabel(parent, std::move(name))
{
    PublishInt("ShadowColor", [this] { return m_shadowColor; }, [this](long long v) { SetShadowColor(static_cast<TColor>(v)); });
}

void TRxLabel::SetShadowColor(TColor c)
{
    m_shadowColor = c;
    update();
}

void TRxLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font.ToQFont());
    const QString text = QString::fromStdString(m_caption);
    // The text rectangle is one pixel smaller so that the shadow, drawn first and shifted by (1,
    // 1), stays inside the control, and the text is then painted over it.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(ToQColor(m_shadowColor));
    p.drawText(r.translated(1, 1), AlignFlag(m_alignment), text);
    p.setPen(ToQColor(m_font.Color));
    p.drawText(r, AlignFlag(m_alignment), text);
}

TMemo::TMemo(QWidget* parent, std::string name) : TControl(parent, std::move(name)), m_edit(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the wrapped editor fill the whole control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    m_edit->setFrameShape(QFrame::Box);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_color = clWindow;
    // Any change to Lines rebuilds the whole text and replaces what the editor held. Lines are
    // joined with a single newline, and none is added after the last.
    Lines.OnChange = [this] {
        QString text;
        for (int i = 0; i < Lines.Count(); ++i)
        {
            if (i) text += '\n';
            text += QString::fromStdString(Lines[i]);
        }
        m_edit->setPlainText(text);
    };
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
    // Applies the starting window colour and the font to the editor, because only Restyle rebuilds
    // its palette.
    Restyle();
}

void TMemo::SetReadOnly(bool on) { m_edit->setReadOnly(on); }

void TMemo::SetColor(TColor c)
{
    TControl::SetColor(c);
    Restyle();
}

void TMemo::SetFont(const TFont& f)
{
    TControl::SetFont(f);
    Restyle();
}

void TMemo::Restyle()
{
    m_edit->setFont(m_font.ToQFont());
    QPalette pal = m_edit->palette();
    // Base is the editor's background and Text is its foreground.
    pal.setColor(QPalette::Base, ToQColor(m_color));
    pal.setColor(QPalette::Text, ToQColor(m_font.Color));
    m_edit->setPalette(pal);
}
} // namespace vcl
