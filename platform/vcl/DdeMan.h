#pragma once
// The DDE client conversation. The one service here is the Program Manager ("ProgMan"), whose group and
// item macros become freedesktop menu entries; any other service never connects.
#include "platform/progman/Progman.h"
#include "platform/vcl/Classes.h"

#include <memory>

namespace vcl
{
class TForm;

class TDdeClientConv : public TComponent
{
public:
    TDdeClientConv(TForm* owner, std::string name);
    // Service and topic; the conversation connects at once, as with automatic connection.
    bool SetLink(const std::string& service, const std::string& topic);
    // Runs macro text; false when not connected or when the service refused it. The result is known at
    // once, so waiting changes nothing.
    bool ExecuteMacro(const std::string& macro, bool waitFlg);
    void CloseLink();
    bool Connected() const { return m_conv != nullptr; }

private:
    std::unique_ptr<progman::CProgmanConversation> m_conv;
};
} // namespace vcl
