/*
 * Keeps the tile game's best times in ascending order: places come from a backward scan, the
 * dialog text is tab-separated, and a save writes a CR LF text file beside the target, then
 * renames it over the old one. It also formats elapsed milliseconds for display.
 */
#include "game/solitaire/RecordTable.h"

#include "game/res/Resource.h"
#include "platform/mfc/FileError.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

const std::string g_strLayoutsFolder = "Layouts\\";
const std::string g_strLayoutExtension = ".lay";
const std::string g_strAnonymousName = "Anonymous";

namespace
{
// Minutes are not wrapped at 60: 3725 seconds gives "62:05".
std::string Mmss(UINT seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u", seconds / 60, seconds % 60);
    return buf;
}
} // namespace

CRecordTable::CRecordTable() { m_entries.reserve(10); }

CRecordTable::~CRecordTable() { RemoveAll(); }

int CRecordTable::GetPlace(UINT seconds) const
{
    size_t n = m_entries.size();
    while (n > 0 && m_entries[n - 1]->m_nSeconds > seconds)
        --n;
    return static_cast<int>(n);
}

BOOL CRecordTable::Qualifies(UINT seconds) const { return GetPlace(seconds) < 10; }

int CRecordTable::FormatTable(std::string& out) const
{
    out.clear();
    int i = 0;
    for (const auto& e : m_entries)
        out += std::to_string(++i) + "\t" + e->m_strName + "\t" + Mmss(e->m_nSeconds) + "\n";
    return i;
}

void CRecordTable::RemoveAll()
{
    while (!m_entries.empty())
        m_entries.pop_back();
    // Also releases the ten entries' capacity reserved by the constructor.
    m_entries.shrink_to_fit();
}

BOOL CRecordTable::Save(const std::string& name)
{
    if (!name.empty())
        m_strFileName = name;
    // With no name given and none saved before, fails without a message.
    if (m_strFileName.empty())
        return FALSE;

    const std::string path = win32::ResolvePath(m_strFileName);
    // All writing goes to this side file; any failure removes it and leaves the old table
    // untouched.
    const std::string temp = path + ".new";
    int err = 0;
    if (FILE* f = std::fopen(temp.c_str(), "wb"))
    {
        // The file is a text file of the original platform: lines end in CR LF on disk.
        std::string text = win32::LoadResString(IDS_RECORD_TABLE_HEADER);
        for (const auto& e : m_entries)
            text += e->m_strName + "\n" + Mmss(e->m_nSeconds) + "\n";
        std::string disk;
        for (char c : text)
        {
            if (c == '\n')
                disk += '\r';
            disk += c;
        }
        const bool written = std::fwrite(disk.data(), 1, disk.size(), f) == disk.size() && std::fflush(f) == 0 &&
                             ::fsync(::fileno(f)) == 0;
        if (!written)
            err = errno ? errno : EIO;
        if (std::fclose(f) != 0 && !err)
            err = errno ? errno : EIO;
        if (!err && std::rename(temp.c_str(), path.c_str()) != 0)
            err = errno;
        if (err)
            std::remove(temp.c_str());
    }
    else
        err = errno;

    if (!err)
        return TRUE;
    AfxMessageBox(win32::FormatResString(IDS_CANNOT_CREATE_FILE, {m_strFileName, AfxFileErrorCause(err, path)}),
                  MB_OK | MB_ICONSTOP);
    return FALSE;
}

void FormatElapsedTime(UINT ms, std::string& out)
{
    char buf[48];
    // 3723000 ms gives "02:03" here, and "1:02:03" once the hours are put in front.
    std::snprintf(buf, sizeof buf, "%02u:%02u", (ms / 60000) % 60, (ms / 1000) % 60);
    out = buf;
    if (ms >= 3600000u)
    {
        std::snprintf(buf, sizeof buf, "%u:", ms / 3600000u);
        out = buf + out;
    }
}
