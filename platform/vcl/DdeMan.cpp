/*
 * Binds the DDE client conversation to the Program Manager service. SetLink creates a conversation
 * only for that service and topic, ExecuteMacro passes text to it, and CloseLink drops it.
 */
#include "platform/vcl/DdeMan.h"

#include "platform/vcl/Forms.h"
#include "platform/win32/IniFile.h"

namespace vcl
{
TDdeClientConv::TDdeClientConv(TForm* owner, std::string name)
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic)
{
    // A new link always drops the old one first, so a SetLink that fails leaves the component
    // disconnected.
    m_conv.reset();
    if (win32::EqualNoCaseAscii(service, "ProgMan") && win32::EqualNoCaseAscii(topic, "ProgMan"))
        m_conv = std::make_unique<progman::CProgmanConversation>();
    return Connected();
}

bool TDdeClientConv::ExecuteMacro(const std::string& macro, bool)
{
    return m_conv && m_conv->ExecuteMacro(macro);
}

void TDdeClientConv::CloseLink() { m_conv.reset(); }
} // namespace vcl
