#pragma once
// Result codes, defaults and filters of the graphics helper library, and its data buffer.
#include "platform/d3d8/D3DUnknown.h"
#include "platform/d3d8/d3d8types.h"

#include <vector>

#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_D3DHRESULT(2900)
#define D3DXERR_INVALIDMESH MAKE_D3DHRESULT(2901)
#define D3DXERR_CANNOTATTRSORT MAKE_D3DHRESULT(2902)
#define D3DXERR_SKINNINGNOTSUPPORTED MAKE_D3DHRESULT(2903)
#define D3DXERR_TOOMANYINFLUENCES MAKE_D3DHRESULT(2904)
#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)
#define D3DXERR_LOADEDMESHASNODATA MAKE_D3DHRESULT(2906)

#define D3DX_DEFAULT ((UINT)-1)

// Picture filters; the low byte is the filter, the high bits are flags.
#define D3DX_FILTER_NONE (1u << 0)
#define D3DX_FILTER_POINT (2u << 0)
#define D3DX_FILTER_LINEAR (3u << 0)
#define D3DX_FILTER_TRIANGLE (4u << 0)
#define D3DX_FILTER_BOX (5u << 0)
#define D3DX_FILTER_DITHER (1u << 19)

// A block of bytes handed out by the loaders (material lists, adjacency).
class ID3DXBuffer : public CD3DUnknown
{
public:
    explicit ID3DXBuffer(DWORD size) : m_data(size) {}
    void* GetBufferPointer() { return m_data.empty() ? nullptr : m_data.data(); }
    DWORD GetBufferSize() const { return DWORD(m_data.size()); }

private:
    std::vector<unsigned char> m_data;
};
using LPD3DXBUFFER = ID3DXBuffer*;

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** ppBuffer);
