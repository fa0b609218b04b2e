/*
 * Creates the byte buffers that helpers hand back to callers, and turns result codes into their
 * symbolic names for the messages shown when a graphics call fails.
 */
#include "platform/d3dx8/dxerr8.h"
#include "platform/d3dx8/d3dx8core.h"

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** ppBuffer)
{
    // A null output pointer is refused before anything is allocated, so a failing call never
    // leaves a buffer behind.
    if (!ppBuffer) return D3DERR_INVALIDCALL;
    *ppBuffer = new ID3DXBuffer(numBytes);
    return S_OK;
}

const char* DXGetErrorString8A(HRESULT hr)
{
// Each NAME(code) becomes a case label that returns the code's own spelling through the #
// stringizing operator, so the names need no separate table.
#define NAME(code)                                                                                           \
    case code:                                                                                               \
        return #code
    // Every listed code must have a distinct value, because two case labels with the same value do
    // not compile.
    switch (hr)
    {
        NAME(S_OK);
        NAME(S_FALSE);
        NAME(E_FAIL);
        NAME(E_OUTOFMEMORY);
        NAME(E_INVALIDARG);
        NAME(E_NOTIMPL);
        NAME(E_POINTER);
        NAME(D3DERR_WRONGTEXTUREFORMAT);
        NAME(D3DERR_UNSUPPORTEDCOLOROPERATION);
        NAME(D3DERR_UNSUPPORTEDCOLORARG);
        NAME(D3DERR_UNSUPPORTEDALPHAOPERATION);
        NAME(D3DERR_UNSUPPORTEDALPHAARG);
        NAME(D3DERR_TOOMANYOPERATIONS);
        NAME(D3DERR_CONFLICTINGTEXTUREFILTER);
        NAME(D3DERR_UNSUPPORTEDFACTORVALUE);
        NAME(D3DERR_CONFLICTINGRENDERSTATE);
        NAME(D3DERR_UNSUPPORTEDTEXTUREFILTER);
        NAME(D3DERR_CONFLICTINGTEXTUREPALETTE);
        NAME(D3DERR_DRIVERINTERNALERROR);
        NAME(D3DERR_NOTFOUND);
        NAME(D3DERR_MOREDATA);
        NAME(D3DERR_DEVICELOST);
        NAME(D3DERR_DEVICENOTRESET);
        NAME(D3DERR_NOTAVAILABLE);
        NAME(D3DERR_OUTOFVIDEOMEMORY);
        NAME(D3DERR_INVALIDDEVICE);
        NAME(D3DERR_INVALIDCALL);
        NAME(D3DERR_DRIVERINVALIDCALL);
        NAME(D3DXERR_CANNOTMODIFYINDEXBUFFER);
        NAME(D3DXERR_INVALIDMESH);
        NAME(D3DXERR_CANNOTATTRSORT);
        NAME(D3DXERR_SKINNINGNOTSUPPORTED);
        NAME(D3DXERR_TOOMANYINFLUENCES);
        NAME(D3DXERR_INVALIDDATA);
        NAME(D3DXERR_LOADEDMESHASNODATA);
    }
#undef NAME
    // Any code not listed above ends here.
    return "Unknown";
}
