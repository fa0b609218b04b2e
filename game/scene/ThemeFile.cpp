#include "game/scene/ThemeFile.h"

#include "game/res/Resource.h"
#include "platform/mfc/FileError.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CThemeTextFile::Open(const std::string& name, int& cause)
{
    Close();
    const std::string path = win32::ResolvePath(name);
    // Only a regular file is a theme: a folder, a device (/dev/zero never ends) or a named pipe (whose open
    // waits for a writer) is refused. Opened without waiting, then checked on the descriptor itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        cause = AfxFileErrorCause(errno, path);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        cause = afxFileAccessDenied;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_pFile = ::fdopen(fd, "rb");
    if (!m_pFile)
    {
        cause = AfxFileErrorCause(errno, path);
        ::close(fd);
        return false;
    }
    cause = 0;
    return true;
}

bool CThemeTextFile::ReadString(std::string& line)
{
    line.clear();
    if (!m_pFile) return false;
    int c;
    bool any = false;
    while ((c = std::fgetc(m_pFile)) != EOF)
    {
        any = true;
        if (c == '\n') break;
        // What lies beyond the longest line kept is skipped up to the line end, so a file without line ends
        // costs no more memory than one line.
        if (line.size() < kMaxLineChars + 1) line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);
    return true;
}

void CThemeTextFile::Close()
{
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
}

namespace
{
// Reads the first line of an open file: true when it begins with header without its last character.
bool ReadHeader(CThemeTextFile& file, const std::string& header)
{
    std::string line;
    const bool read = file.ReadString(line);
    const std::string_view wanted =
        std::string_view(header).substr(0, header.empty() ? 0 : header.size() - 1);
    return read && std::string_view(line).substr(0, wanted.size()) == wanted;
}
} // namespace

BOOL OpenHeaderedTextFile(CThemeTextFile& file, const std::string& fileName, UINT nHeaderId)
{
    int cause = 0;
    if (!file.Open(fileName, cause))
    {
        AfxMessageBox(win32::FormatResString(IDS_CANNOT_OPEN_FILE, {fileName, cause}), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    const std::string header = win32::LoadResString(nHeaderId);
    if (ReadHeader(file, header)) return TRUE;
    AfxMessageBox(win32::FormatResString(IDS_WRONG_HEADER, {fileName, header}), MB_OK | MB_ICONERROR);
    file.Close();
    return FALSE;
}

BOOL ReadThemeKeysQuietly(const std::string& fileName, IThemeTarget& target)
{
    CThemeTextFile file;
    int cause = 0;
    if (!file.Open(fileName, cause) || !ReadHeader(file, win32::LoadResString(IDS_THEME_HEADER)))
        return FALSE;
    ApplyThemeLines(file, target);
    return TRUE;
}

CThemeNames DefaultThemeNames()
{
    CThemeNames names;
    ReadThemeKeysQuietly(g_szDefaultThemeFile, names);
    return names;
}

std::string DefaultThemeArtPath(int nKey)
{
    const std::string name = DefaultThemeNames().Name(nKey);
    return win32::IsConfinedName(name) ? "Art\\" + name : std::string();
}

BOOL CThemeLine::FindThemeKey(std::string_view key)
{
    const size_t at = m_strLine.find(key);
    if (at == std::string::npos) return FALSE;
    m_nValuePos = at + key.size();
    return TRUE;
}

std::string CThemeLine::Value() const
{
    std::string v = m_strLine.substr(std::min(m_nValuePos, m_strLine.size()));
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
        v.pop_back();
    return v;
}

void ApplyThemeLines(CThemeTextFile& file, IThemeTarget& target)
{
    std::string text;
    while (file.ReadString(text))
    {
        CThemeLine line(text);
        for (int k = 0; k < static_cast<int>(std::size(g_szThemeKeys)); ++k)
            if (line.FindThemeKey(g_szThemeKeys[k])) target.ApplyThemeKey(k, line.Value());
    }
}
