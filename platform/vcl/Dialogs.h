#pragma once
// Message dialogs. What is shown is pluggable: tests install a hook that records the request and
// answers it, so no test waits on a modal window.
#include "platform/vcl/Forms.h"

#include <functional>

namespace vcl
{
enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
enum TMsgDlgBtn : unsigned
{
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;

enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7
};

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowMessage(const std::string& msg);

using TMessageHook = std::function<int(const TMessageRequest&)>;
// Sets the hook and returns the previous one.
TMessageHook SetMessageHook(TMessageHook hook);
// Shows a request through the hook or a real modal box.
int ShowMessageRequest(const TMessageRequest& r);
} // namespace vcl
