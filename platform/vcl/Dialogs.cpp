/*
 * Shows message dialogs either through an installed hook or as a modal Qt box with buttons in the
 * resource language. MessageDlg and ShowMessage build a request. ShowMessageRequest hands that
 * request to the hook when one is set; otherwise it builds the box, runs it and maps the pressed
 * button back to a modal result.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/win32/StringTable.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace vcl
{
namespace
{
// There is one hook for the process, kept in a function-local static so it exists before any
// caller sets it.
TMessageHook& Hook()
{
    static TMessageHook hook;
    return hook;
}

bool English() { return win32::GetResourceLanguage() == win32::Language::English; }

// Captions follow the resource language; mtCustom and any other kind take the application's name.
std::string KindCaption(int kind)
{
    const bool en = English();
    switch (kind)
    {
    case mtWarning: return en ? "Warning" : "Внимание";
    case mtError: return en ? "Error" : "Ошибка";
    case mtInformation: return en ? "Information" : "Информация";
    case mtConfirmation: return en ? "Confirmation" : "Подтверждение";
    default: return QCoreApplication::applicationName().toStdString();
    }
}
} // namespace

// std::exchange stores the new hook and hands back the old one, so a test can put it back
// afterwards.
TMessageHook SetMessageHook(TMessageHook hook) { return std::exchange(Hook(), std::move(hook)); }

int ShowMessageRequest(const TMessageRequest& r)
{
    if (Hook()) return Hook()(r);
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(r.Caption));
    box.setText(QString::fromStdString(r.Text));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (r.Kind)
    {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    const bool en = English();
    struct
    {
        TMsgDlgBtn btn;
        const char* en;
        const char* ru;
        QMessageBox::ButtonRole role;
        int result;
    } const kButtons[] = {{mbYes, "&Yes", "&Да", QMessageBox::YesRole, mrYes},
                          {mbNo, "&No", "&Нет", QMessageBox::NoRole, mrNo},
                          {mbOK, "OK", "OK", QMessageBox::AcceptRole, mrOk},
                          {mbCancel, "Cancel", "Отмена", QMessageBox::RejectRole, mrCancel}};
    // Each added button is paired with its modal result; buttons are added in the table's order,
    // whatever the bit order of the request.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const auto& b : kButtons)
        if (r.Buttons & b.btn)
            made.emplace_back(box.addButton(QString::fromUtf8(en ? b.en : b.ru), b.role), b.result);
    // A request with no known button bits still gets an OK button, so the box can always be
    // answered.
    if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    box.exec();
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button) return result;
    // Closed without a button: the answer of Cancel, or No, as the framework gives it.
    return (r.Buttons & mbCancel) ? mrCancel : (r.Buttons & mbNo) ? mrNo : mrOk;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageRequest({msg, KindCaption(type), type, buttons});
}

void ShowMessage(const std::string& msg)
{
    ShowMessageRequest({msg, QCoreApplication::applicationName().toStdString(), mtCustom, mbOK});
}
} // namespace vcl
