#pragma once
// Reading a whole picture or model file, shared by the texture and mesh loaders.
#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <vector>

// Reads the file of a Windows-style name whole. Only a regular file is read: a folder, a device (which may
// never end) or a named pipe (whose open would wait for a writer) is invalid data, and so is a file larger
// than maxBytes. A name that does not open is D3DERR_NOTFOUND.
HRESULT D3DXReadWholeFile(const char* name, size_t maxBytes, std::vector<unsigned char>* out);
