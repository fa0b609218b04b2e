#pragma once
// Symbolic names of result codes, for the error messages that show a failed graphics call.
#include "platform/win32/Types.h"

// "D3DERR_INVALIDCALL", "E_FAIL", ...; a code without a name gives "Unknown".
const char* DXGetErrorString8A(HRESULT hr);
