#pragma once
// The cause codes of the framework's file exception, as messages about failed opens show them.
#include <string>

enum AfxFileCause
{
    afxFileNone = 0,
    afxFileGeneric = 1,
    afxFileNotFound = 2,
    afxFileBadPath = 3,
    afxFileTooManyOpenFiles = 4,
    afxFileAccessDenied = 5,
    afxFileDiskFull = 13,
};

// The cause for an errno value from opening or creating path: a missing file in a folder that exists is
// "file not found", a missing folder on the way is "bad path".
int AfxFileErrorCause(int err, const std::string& path);
