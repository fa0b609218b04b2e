/*
 * Answers lookups on resource data: images for toolbar buttons, dialog items by id, and command
 * prompts split from one string. It also looks up dialog templates by number in one of two
 * per-language registries, which share one mutex.
 */
#include "platform/mfc/ResTypes.h"

#include <map>
#include <mutex>

int ToolbarResource::ImageIndex(UINT nID) const
{
    // Only buttons advance the image counter. For items {10, 0, 11}, command 11 gets image 1.
    int image = 0;
    for (UINT item : items)
    {
        if (item == ID_SEPARATOR) continue;
        if (item == nID) return image;
        ++image;
    }
    return -1;
}

int ToolbarResource::ButtonCount() const
{
    int n = 0;
    for (UINT item : items)
        n += item != ID_SEPARATOR;
    return n;
}

const DlgItem* DialogTemplate::FindItem(UINT nID) const
{
    for (const DlgItem& item : items)
        if (item.id == nID) return &item;
    return nullptr;
}

namespace
{
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::map<UINT, const DialogTemplate*>& Registry(win32::Language lang)
{
    // Any language other than English uses the Russian map, which is also the fallback set.
    static std::map<UINT, const DialogTemplate*> ru, en;
    return lang == win32::Language::English ? en : ru;
}
} // namespace

void AfxRegisterDialogTemplates(win32::Language lang, std::span<const DialogTemplate> templates)
{
    std::lock_guard lock(RegistryMutex());
    for (const DialogTemplate& t : templates)
        Registry(lang)[t.id] = &t;
}

const DialogTemplate* AfxFindDialogTemplate(UINT nID, win32::Language lang)
{
    std::lock_guard lock(RegistryMutex());
    // The second pass tries the Russian set, so a template missing in English still resolves.
    for (win32::Language l : {lang, win32::Language::Russian})
    {
        auto& reg = Registry(l);
        if (auto it = reg.find(nID); it != reg.end()) return it->second;
    }
    return nullptr;
}

const DialogTemplate* AfxFindDialogTemplate(UINT nID)
{
    return AfxFindDialogTemplate(nID, win32::GetResourceLanguage());
}

bool AfxLoadPrompt(UINT nID, std::string* pStatus, std::string* pTooltip)
{
    std::string text;
    const bool found = win32::LoadResString(nID, text);
    // "Move\nMove piece" gives status "Move" and tooltip "Move piece". With no line break,
    // substr(0, npos) gives the whole text and the tooltip is empty.
    const size_t nl = text.find('\n');
    if (pStatus) *pStatus = text.substr(0, nl);
    if (pTooltip) *pTooltip = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    return found;
}
