#pragma once
// Files and folders by Windows-style names: existence tests, folder removal and a file copy that drives
// a gauge.
#include "platform/vcl/Classes.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vcl
{
class TGauge;

// The process's file creation mask, read once.
mode_t Umask();

bool FileExists(std::string_view name);
bool DirectoryExists(std::string_view name);
// The folder part with its trailing separator.
std::string ExtractFilePath(std::string_view path);

// Removes every file (read-only ones too) and sub-folder of the folder, and the folder itself when
// deleteSelf is set, everything in it could be removed and it is not a root. False when anything stayed.
bool ClearDir(std::string_view folder, bool deleteSelf);

// Copies a file: creates the missing folders of the destination, replaces an existing file that is not
// read-only, keeps the source's modification time and run bits, and drives the gauge (0 to the size in
// bytes, the bytes copied after each piece, 0 when done). afterPiece runs after each piece and may stop
// the copy by returning false; the copy then ends quietly, leaving what was written.
// Raises EFOpenError, EFCreateError, EReadError or EWriteError, each naming the file.
void CopyFile(std::string_view source, std::string_view dest, TGauge* gauge,
              const std::function<bool()>& afterPiece = {});
// The same copy between real paths (the destination's folder already there), for callers that resolved
// the names once for a whole folder; the errors name sourceName and destName.
void CopyRealFile(const std::string& source, const std::string& dest, std::string_view sourceName,
                  std::string_view destName, TGauge* gauge, const std::function<bool()>& afterPiece = {});
} // namespace vcl
