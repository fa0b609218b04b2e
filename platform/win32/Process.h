#pragma once
// Starting programs and opening documents, and the short form of a path.
#include <string>
#include <string_view>

namespace win32
{
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;

// Starts the program that the command line names (a quoted first word, or else the longest run of
// blank-separated words that names an existing file, as Windows tries them) with the remaining words as
// its arguments, without waiting for it. The program runs in workDir when one is given, else in the
// current folder. Returns more than 31 when it started, ERROR_FILE_NOT_FOUND (2) when no file was found,
// and 11 when the file could not be run. The show command has no meaning here.
unsigned WinExec(std::string_view cmdLine, int nCmdShow, const std::string& workDir = {});

// Opens a document or an address with the desktop's handler; more than 32 when the handler started.
int ShellExecuteOpen(std::string_view target);

// There are no 8.3 names here: the short form of an existing path is the path itself, and that of a
// path that does not exist is empty. A name ending in ".exe" exists when its program does.
std::string GetShortPathName(std::string_view path);

// The program file for a Windows-style name: the resolved path, or, for a name ending in ".exe" whose
// file does not exist, the same name without the extension.
std::string ResolveProgramPath(std::string_view name, const std::string& baseDir = {});
} // namespace win32
