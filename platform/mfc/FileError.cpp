/*
 * Maps an errno from a failed open or create to the framework's file-exception cause. Only ENOENT
 * checks the disk, to tell a missing file from a missing folder.
 */
#include "platform/mfc/FileError.h"

#include <cerrno>
#include <sys/stat.h>

int AfxFileErrorCause(int err, const std::string& path)
{
    switch (err)
    {
    case ENOENT:
    {
        const size_t slash = path.find_last_of('/');
        // Examples: "a/b.txt" checks "a", "b.txt" checks "." and "/b.txt" checks "/".
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        struct stat st;
        return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? afxFileNotFound : afxFileBadPath;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
        return afxFileBadPath;
    case EMFILE:
    case ENFILE:
        return afxFileTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return afxFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return afxFileDiskFull;
    default:
        return afxFileGeneric;
    }
}
