/*
 * Builds the drive box, the folder outline and the folder edit from Qt widgets laid into each
 * control, and converts real paths under the home folder into Windows form. Each control styles
 * its inner widget from the control's colour and font and turns Qt signals into its own OnChange,
 * OnClick or OnButtonClick events. Folders go out in Windows form through ToWindowsPath and come
 * in through the platform's path resolution.
 */
#include "platform/vcl/FileCtrl.h"

#include "platform/win32/Paths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace vcl
{
namespace
{
// The background colour goes to the Base and Button roles and the font colour to every text role,
// so edits, lists and buttons all take both.
void Style(QWidget* w, TColor color, const TFont& font)
{
    w->setFont(font.ToQFont());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Button, ToQColor(color));
    pal.setColor(QPalette::Text, ToQColor(font.Color));
    pal.setColor(QPalette::WindowText, ToQColor(font.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(font.Color));
    w->setPalette(pal);
}

// A row with no margins and no spacing, so the inner widget covers the whole control.
QHBoxLayout* Fill(QWidget* host)
{
    auto* l = new QHBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}
} // namespace

std::string ToWindowsPath(const std::string& realPath)
{
    // Trailing slashes are dropped, but a home of "/" stays as it is.
    std::string home = win32::HomeDir();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (realPath == home) return "C:\\";
    // The prefix check includes the slash, so with home /home/u the path /home/u2/x is not taken
    // as under it and stays unchanged, while /home/u/Games/X becomes C:\Games\X.
    if (realPath.rfind(home + "/", 0) != 0) return realPath;
    std::string rest = realPath.substr(home.size() + 1);
    for (char& c : rest)
        if (c == '/') c = '\\';
    return "C:\\" + rest;
}

TDriveComboBox::TDriveComboBox(QWidget* parent, std::string name) : TControl(parent, std::move(name)), m_box(new QComboBox(this))
{
    Fill(this)->addWidget(m_box);
    // This is the only item, and Drive() answers 'C' whatever is chosen.
    m_box->addItem(QStringLiteral("C:"));
    connect(m_box, &QComboBox::currentIndexChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
}

void TDriveComboBox::SetColor(TColor c)
{
    m_color = c;
    Style(m_box, m_color, m_font);
}

void TDriveComboBox::SetFont(const TFont& f)
{
    m_font = f;
    Style(m_box, m_color, m_font);
}

TDirectoryOutline::TDirectoryOutline(QWidget* parent, std::string name)
    : TControl(parent, std::move(name)), m_tree(new QTreeView(this)), m_model(new QFileSystemModel(this))
{
    Fill(this)->addWidget(m_tree);
    // Only folders are listed, without the . and .. entries, and only the name column is kept.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setFrameShape(QFrame::Box);
    SetDrive('C');
    // The folder changes when the user selects one (a click, the keys). The view also makes its first row
    // current, without selecting it, when it merely gets the focus (a page hiding the focused edit, a
    // dialog closing); that is no choice of the user's and must not overwrite a folder typed in the edit.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this]
            {
                // The first selected row's real path becomes the folder in Windows form before
                // OnChange runs, so the handler reads the new value.
                const QModelIndexList rows = m_tree->selectionModel()->selectedRows();
                if (rows.isEmpty()) return;
                m_directory = ToWindowsPath(m_model->filePath(rows.front()).toStdString());
                if (OnChange) OnChange(this);
            });
    connect(m_tree, &QTreeView::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
}

void TDirectoryOutline::SetDrive(char)
{
    const QString root = QString::fromStdString(win32::HomeDir());
    m_tree->setRootIndex(m_model->setRootPath(root));
    m_directory = "C:\\";
}

void TDirectoryOutline::SetDirectory(const std::string& windowsPath)
{
    // A folder the model does not find leaves the tree as it is. A found one becomes current and,
    // under the view's default selection, selected; that goes through the selection handler, which
    // updates the folder and runs OnChange.
    const QModelIndex i = m_model->index(QString::fromStdString(win32::ResolvePath(windowsPath)));
    if (i.isValid()) m_tree->setCurrentIndex(i);
}

void TDirectoryOutline::SetColor(TColor c)
{
    m_color = c;
    Style(m_tree, m_color, m_font);
}

void TDirectoryOutline::SetFont(const TFont& f)
{
    m_font = f;
    Style(m_tree, m_color, m_font);
}

TDirectoryEdit::TDirectoryEdit(QWidget* parent, std::string name)
    : TControl(parent, std::move(name)), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* l = Fill(this);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
    m_edit->setFrame(true);
    m_button->setText(QStringLiteral("…"));
    m_button->setCursor(Qt::PointingHandCursor);
    // OnButtonClick runs first, so a handler may set the text that the dialog then opens at; a
    // cancelled dialog gives an empty string and leaves the text unchanged.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (OnButtonClick) OnButtonClick(this);
        const QString start = QString::fromStdString(win32::ResolvePath(Text()));
        const QString chosen = QFileDialog::getExistingDirectory(window(), QString(), start);
        if (!chosen.isEmpty()) SetText(ToWindowsPath(chosen.toStdString()));
    });
    PublishInt("Color", [this] { return m_color; }, [this](long long v) { SetColor(static_cast<TColor>(v)); });
    PublishFont("Font", [this] { return m_font; }, [this](const TFont& f) { SetFont(f); });
}

std::string TDirectoryEdit::Text() const { return m_edit->text().toStdString(); }
void TDirectoryEdit::SetText(const std::string& text) { m_edit->setText(QString::fromStdString(text)); }

void TDirectoryEdit::SetColor(TColor c)
{
    m_color = c;
    Style(m_edit, m_color, m_font);
}

void TDirectoryEdit::SetFont(const TFont& f)
{
    m_font = f;
    Style(m_edit, m_color, m_font);
}
} // namespace vcl
