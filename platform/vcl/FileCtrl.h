#pragma once
// The drive box, the folder outline and the folder edit. Drive C: is the user's home folder and the
// only drive; folders are shown and given in Windows form ("C:\Games\Orvane").
#include "platform/vcl/Controls.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QToolButton;
class QTreeView;

namespace vcl
{
// "C:\..." for a real path under the home folder; other real paths stay as they are.
std::string ToWindowsPath(const std::string& realPath);

class TDriveComboBox : public TControl
{
public:
    TDriveComboBox(QWidget* parent, std::string name);
    char Drive() const { return 'C'; }
    void SetColor(TColor c) override;
    void SetFont(const TFont& f) override;
    TNotifyEvent OnChange;

private:
    QComboBox* m_box;
};

class TDirectoryOutline : public TControl
{
public:
    TDirectoryOutline(QWidget* parent, std::string name);
    void SetDrive(char drive);
    // The selected folder in Windows form.
    std::string Directory() const { return m_directory; }
    void SetDirectory(const std::string& windowsPath);
    void SetColor(TColor c) override;
    void SetFont(const TFont& f) override;
    TNotifyEvent OnChange;

private:
    QTreeView* m_tree;
    QFileSystemModel* m_model;
    std::string m_directory;
};

class TDirectoryEdit : public TControl
{
public:
    TDirectoryEdit(QWidget* parent, std::string name);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetColor(TColor c) override;
    void SetFont(const TFont& f) override;
    // Runs when the button is pressed, before the folder dialog opens.
    TNotifyEvent OnButtonClick;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
};
} // namespace vcl
