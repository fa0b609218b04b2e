#pragma once
// The Windows integer types our code is written in.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;

// Window rectangles and points, as the graphics and window layers pass them.
struct POINT
{
    LONG x, y;
};
struct RECT
{
    LONG left, top, right, bottom;
};
struct SIZE
{
    LONG cx, cy;
};
using COLORREF = DWORD; // 0x00BBGGRR
struct PALETTEENTRY
{
    BYTE peRed, peGreen, peBlue, peFlags;
};

#define TRUE 1
#define FALSE 0

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_POINTER ((HRESULT)0x80004003L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
