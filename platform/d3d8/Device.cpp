/*
 * Records Direct3D 8 calls into frames for a present target to replay instead of drawing them.
 * CreateDevice validates the present parameters, fills in missing sizes and format, and sets every
 * state to its default. State setters store the value and call StateChanged. Each draw packs the
 * vertex and index bytes with a shared snapshot of the current state into the open frame. The
 * cached snapshot is reused unless a bound texture's pixels have a newer version. Clears, scene
 * brackets and copies into the back buffer are recorded as commands, while copies between image
 * surfaces happen at once. Present turns the open frame into the presented one, opens an empty
 * frame of the same size and tells the target.
 */
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/d3d8.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Larger pictures and buffers are refused: they would not fit a texture anyway.
constexpr UINT kMaxImageSide = 8192;
// Checked against both back-buffer sides in ValidatePresentParameters.
constexpr UINT kMaxBackBufferSide = 16384;
// Primitive counts above this are refused before VertexCountFor multiplies, so primitives * 3
// stays far below UINT overflow: 2^24 * 3 is about 50 million.
constexpr UINT kMaxPrimitives = 1u << 24;
// Caps vertex and index buffer lengths and the bytes copied for a user-pointer draw.
constexpr UINT kMaxBufferBytes = 1u << 30;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Vertices a primitive list of that many primitives needs; 0 for an unknown type.
UINT VertexCountFor(D3DPRIMITIVETYPE type, UINT primitives)
{
    // A list of 4 triangles needs 12 vertices, and a strip or fan of 4 needs 6.
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    }
    // A zero count makes every draw with this type fail its needed == 0 check.
    return 0;
}

bool IsBackBufferFormat(D3DFORMAT f)
{
    // Only these four formats pass ValidatePresentParameters, and a windowed device asking for
    // D3DFMT_UNKNOWN is given X8R8G8B8 before this check.
    return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5;
}

// Every field is zeroed first, so any capability not set here reads as absent.
void FillCaps(D3DCAPS8* pCaps)
{
    *pCaps = {};
    pCaps->DeviceType = D3DDEVTYPE_HAL;
    pCaps->MaxTextureWidth = pCaps->MaxTextureHeight = kMaxImageSide;
    pCaps->MaxActiveLights = D3D_MAX_ACTIVE_LIGHTS;
    pCaps->MaxSimultaneousTextures = 2;
    pCaps->MaxTextureBlendStages = D3D_MAX_TEXTURE_STAGES;
    pCaps->MaxPrimitiveCount = kMaxPrimitives;
    pCaps->MaxVertexIndex = 0xffffffu;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // Any other SDK version number yields null rather than an error code.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new IDirect3D8();
}

HRESULT IDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* pCaps)
{
    // Reports whatever device type was asked for, whereas the device's own GetDeviceCaps keeps
    // HAL.
    if (adapter != D3DADAPTER_DEFAULT || !pCaps) return D3DERR_INVALIDCALL;
    FillCaps(pCaps);
    pCaps->DeviceType = deviceType;
    return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, ID3DPresentTarget* hFocusWindow,
                                 DWORD behaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice8** ppReturnedDeviceInterface)
{
    // The out pointer is nulled before the other checks, so every failure leaves null in it.
    if (!ppReturnedDeviceInterface) return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || !pPresentationParameters) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS params = *pPresentationParameters;
    // Without a device window, the focus window becomes the present target.
    if (!params.hDeviceWindow) params.hDeviceWindow = hFocusWindow;
    // Validation is a member function, so the device is built first. On failure its target is
    // cleared so the destructor does not send OnDeviceReleased to a target that never got
    // OnDeviceAttached.
    auto* device = new IDirect3DDevice8(params);
    const HRESULT hr = device->ValidatePresentParameters(params);
    if (FAILED(hr))
    {
        device->m_pTarget = nullptr;
        // Drops the single reference the device was created with, which deletes it.
        device->Release();
        return hr;
    }
    // Validation may have filled in sizes, format and back-buffer count, so the filled copy
    // replaces the parameters the constructor saw.
    device->m_params = params;
    *pPresentationParameters = params; // the caller learns the sizes and format chosen
    // Builds the first open frame at the validated back-buffer size.
    device->SetDefaultState();
    *ppReturnedDeviceInterface = device;
    // The target hears of the device only once the out pointer is set and the state is ready.
    if (device->m_pTarget) device->m_pTarget->OnDeviceAttached(device);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------------------------

IDirect3DDevice8::IDirect3DDevice8(const D3DPRESENT_PARAMETERS& params)
    : m_params(params), m_pTarget(params.hDeviceWindow), m_pFrame(std::make_unique<D3DFrame>())
{
    // The back buffer is a surface object owned by the device through the one reference it starts
    // with.
    m_pBackBuffer = new IDirect3DSurface8(this);
}

IDirect3DDevice8::~IDirect3DDevice8()
{
    // The target deletes its GL objects now, while its context still exists; textures that outlive the
    // device own none.
    if (m_pTarget) m_pTarget->OnDeviceReleased(this);
    // Callers may still hold references to the back-buffer surface, so its owner pointer is
    // cleared to keep it from reaching the deleted device.
    m_pBackBuffer->m_pOwnerDevice = nullptr;
    m_pBackBuffer->Release();
}

void IDirect3DDevice8::DetachPresentTarget(ID3DPresentTarget* pTarget)
{
    // Only the current target can detach itself. After that, presents and the destructor no longer
    // call it.
    if (m_pTarget == pTarget) m_pTarget = nullptr;
}

HRESULT IDirect3DDevice8::ValidatePresentParameters(D3DPRESENT_PARAMETERS& p) const
{
    if (p.Windowed)
    {
        // A zero side takes the window's client size in device pixels, at least 1. A 0 by 0 client
        // area gives a 1 by 1 back buffer, while a side the caller set is kept.
        if ((p.BackBufferWidth == 0 || p.BackBufferHeight == 0) && p.hDeviceWindow)
        {
            UINT w = 0, h = 0;
            p.hDeviceWindow->GetClientSize(&w, &h);
            if (p.BackBufferWidth == 0) p.BackBufferWidth = std::max(1u, w);
            if (p.BackBufferHeight == 0) p.BackBufferHeight = std::max(1u, h);
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    // Runs after the fill-in, so a full-screen request with a zero side, or a windowed one with no
    // window, fails here.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > kMaxBackBufferSide ||
        p.BackBufferHeight > kMaxBackBufferSide || !IsBackBufferFormat(p.BackBufferFormat))
        return D3DERR_INVALIDCALL;
    // The depth format is checked only when an automatic depth buffer is asked for.
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16 &&
        p.AutoDepthStencilFormat != D3DFMT_D24S8 && p.AutoDepthStencilFormat != D3DFMT_D24X8)
        return D3DERR_INVALIDCALL;
    // A count of zero is taken as one back buffer.
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    return D3D_OK;
}

void IDirect3DDevice8::SetDefaultState()
{
    m_world = m_view = m_projection = Identity();
    // The viewport covers the whole back buffer with depth 0..1.
    m_viewport = {0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    // Every render state not named below stays zero.
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
    DWORD* rs = m_renderStates;
    // Depth testing starts on only when the device has an automatic depth buffer.
    rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xffffffffu;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
    {
        DWORD* t = m_textureStates[s];
        std::fill(t, t + D3D_TSS_COUNT, 0u);
        // Only stage 0 starts by modulating its texture with the current colour. Later stages
        // start disabled, so the cascade ends after stage 0.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own number.
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        // Releases the reference to the stage's texture.
        m_textures[s] = {};
    }
    m_material = {};
    m_lights.clear();
    m_fvf = 0;
    m_stream = {};
    m_streamStride = 0;
    m_indices = {};
    m_baseVertexIndex = 0;
    m_bInScene = false;
    // A fresh empty frame replaces whatever was recorded so far, and m_pPresented is left as it
    // was.
    m_pFrame = std::make_unique<D3DFrame>();
    m_pFrame->BackBufferWidth = m_params.BackBufferWidth;
    m_pFrame->BackBufferHeight = m_params.BackBufferHeight;
    m_pFrame->BackBufferFormat = m_params.BackBufferFormat;
    m_pFrame->HasDepthBuffer = m_params.EnableAutoDepthStencil != FALSE;
    StateChanged();
}

// --- cooperation and presentation
// ------------------------------------------------------------------------------

HRESULT IDirect3DDevice8::TestCooperativeLevel()
{
    return m_hrLost;
}

HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    if (!pPresentationParameters) return D3DERR_INVALIDCALL;
    // Only D3DERR_DEVICELOST blocks a reset. Any other state goes ahead and is cleared to S_OK on
    // success.
    if (m_hrLost == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
    D3DPRESENT_PARAMETERS params = *pPresentationParameters;
    // The target is filled in only so validation can read its client size.
    if (!params.hDeviceWindow) params.hDeviceWindow = m_pTarget;
    const HRESULT hr = ValidatePresentParameters(params);
    if (FAILED(hr)) return hr;
    // The hDeviceWindow the caller passed is replaced whatever it was, so presents keep going to
    // the same target.
    params.hDeviceWindow = m_pTarget; // the device stays on the target it was made for
    m_params = params;
    *pPresentationParameters = params;
    m_hrLost = S_OK;
    // A reset returns every state to its default, as the game's restore hooks expect.
    SetDefaultState();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, void*, const void*)
{
    // Presenting between BeginScene and EndScene is refused, so a presented frame never ends
    // inside a scene.
    if (m_bInScene) return D3DERR_INVALIDCALL;
    if (m_hrLost != S_OK) return D3DERR_DEVICELOST;
    auto next = std::make_unique<D3DFrame>();
    next->BackBufferWidth = m_params.BackBufferWidth;
    next->BackBufferHeight = m_params.BackBufferHeight;
    next->BackBufferFormat = m_params.BackBufferFormat;
    next->HasDepthBuffer = m_params.EnableAutoDepthStencil != FALSE;
    // The recorded frame becomes const and shared. The previous presented frame stays alive for
    // anyone still holding it.
    m_pPresented = std::shared_ptr<const D3DFrame>(m_pFrame.release());
    m_pFrame = std::move(next);
    ++m_dwPresentCount;
    // The swap comes before the notice, so GetPresentedFrame inside OnPresent already returns the
    // new frame.
    if (m_pTarget) m_pTarget->OnPresent(this);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface8** ppBackBuffer)
{
    if (!ppBackBuffer) return D3DERR_INVALIDCALL;
    *ppBackBuffer = nullptr;
    // There is one mono back buffer, so only index 0 is accepted.
    if (backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must Release it.
    m_pBackBuffer->AddRef();
    *ppBackBuffer = m_pBackBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* pCaps)
{
    if (!pCaps) return D3DERR_INVALIDCALL;
    FillCaps(pCaps);
    return D3D_OK;
}

// --- frame
// -----------------------------------------------------------------------------------------------------

HRESULT IDirect3DDevice8::Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil)
{
    // Rectangles are required only when count is above zero, and the flags must name at least one
    // buffer.
    if ((count > 0 && !pRects) || (flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0)
        return D3DERR_INVALIDCALL;
    const bool hasDepth = m_params.EnableAutoDepthStencil != FALSE;
    // Only D24S8 has a stencil buffer to clear. D16 and D24X8 have depth only.
    const bool hasStencil = hasDepth && m_params.AutoDepthStencilFormat == D3DFMT_D24S8;
    if (((flags & D3DCLEAR_ZBUFFER) && !hasDepth) || ((flags & D3DCLEAR_STENCIL) && !hasStencil))
        return D3DERR_INVALIDCALL;
    // A depth value outside 0..1 is refused. A NaN passes both comparisons.
    if (z < 0.0f || z > 1.0f) return D3DERR_INVALIDCALL;
    D3DCmdClear cmd;
    if (count > 0) cmd.Rects.assign(pRects, pRects + count);
    cmd.Flags = flags;
    cmd.Color = color;
    cmd.Z = z;
    cmd.Stencil = stencil;
    // The viewport in force now is stored with the clear, so a later SetViewport does not change
    // what this clear covers.
    cmd.Viewport = m_viewport;
    m_pFrame->Commands.emplace_back(std::move(cmd));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::BeginScene()
{
    if (m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = true;
    // The scene brackets are recorded so that replay sees where each scene starts and ends.
    m_pFrame->Commands.emplace_back(D3DCmdBeginScene{});
    return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene()
{
    if (!m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = false;
    m_pFrame->Commands.emplace_back(D3DCmdEndScene{});
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* pViewport)
{
    if (!pViewport) return D3DERR_INVALIDCALL;
    const D3DVIEWPORT8& v = *pViewport;
    // Written as subtractions so nothing wraps. With a 640 back buffer, X = 600 and Width =
    // 0xFFFFFFF0, the sum X + Width would wrap below 640, but Width > 640 - 600 refuses it. X is
    // tested first so 640 - X cannot underflow. The negated range test refuses a NaN depth too.
    if (v.Width == 0 || v.Height == 0 || v.X > m_params.BackBufferWidth || v.Y > m_params.BackBufferHeight ||
        v.Width > m_params.BackBufferWidth - v.X || v.Height > m_params.BackBufferHeight - v.Y ||
        !(v.MinZ >= 0.0f && v.MinZ <= 1.0f && v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    m_viewport = v;
    StateChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* pViewport)
{
    if (!pViewport) return D3DERR_INVALIDCALL;
    *pViewport = m_viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CopyRects(IDirect3DSurface8* pSource, const RECT* pSourceRects, UINT cRects,
                                    IDirect3DSurface8* pDest, const POINT* pDestPoints)
{
    // The source must be an image surface other than the destination. Copying out of the back
    // buffer is refused.
    if (!pSource || !pDest || pSource == pDest || (cRects > 0 && !pSourceRects) || pSource->IsBackBuffer())
        return D3DERR_INVALIDCALL;
    CD3DImageStore& src = *pSource->GetImageStore();
    // A locked source is refused.
    if (src.IsLocked()) return D3DERR_INVALIDCALL;
    const D3DPixelData& sp = src.Pixels();
    D3DSURFACE_DESC dd;
    // The only back buffer accepted as a destination is this device's own.
    if (FAILED(pDest->GetDesc(&dd)) || (pDest->IsBackBuffer() && pDest != m_pBackBuffer))
        return D3DERR_INVALIDCALL;
    // Formats must match exactly, because rows are copied byte for byte with no conversion.
    if (dd.Format != sp.Format) return D3DERR_INVALIDCALL;
    // With no rectangles given, the whole source is one rectangle.
    const RECT whole = {0, 0, LONG(sp.Width), LONG(sp.Height)};
    const UINT n = cRects > 0 ? cRects : 1;
    // Check every rectangle before copying any.
    for (UINT i = 0; i < n; ++i)
    {
        const RECT& r = cRects > 0 ? pSourceRects[i] : whole;
        // Without destination points, each rectangle lands at the same position it has in the
        // source.
        const POINT p = pDestPoints ? pDestPoints[i] : POINT{r.left, r.top};
        // The destination bounds are tested by subtraction. For a 100-pixel-wide destination with
        // p.x = 90, a 20-pixel rectangle fails because 100 - 90 = 10 < 20.
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > LONG(sp.Width) ||
            r.bottom > LONG(sp.Height) || p.x < 0 || p.y < 0 || LONG(dd.Width) - p.x < r.right - r.left ||
            LONG(dd.Height) - p.y < r.bottom - r.top)
            return D3DERR_INVALIDCALL;
    }
    // Copies into the back buffer are recorded rather than done. One snapshot of the source, taken
    // now, is shared by every rectangle's command.
    if (pDest->IsBackBuffer())
    {
        const D3DImageSnapshot snap = src.Snapshot(pSource);
        for (UINT i = 0; i < n; ++i)
        {
            const RECT& r = cRects > 0 ? pSourceRects[i] : whole;
            const POINT p = pDestPoints ? pDestPoints[i] : POINT{r.left, r.top};
            m_pFrame->Commands.emplace_back(D3DCmdCopyToBackBuffer{snap, r, p});
        }
        return D3D_OK;
    }
    CD3DImageStore& dst = *pDest->GetImageStore();
    // The destination lock is checked only on the image-to-image path.
    if (dst.IsLocked()) return D3DERR_INVALIDCALL;
    const UINT bpp = D3DFormatBytesPerPixel(sp.Format);
    D3DPixelData& dp = dst.WritablePixels();
    for (UINT i = 0; i < n; ++i)
    {
        const RECT& r = cRects > 0 ? pSourceRects[i] : whole;
        const POINT p = pDestPoints ? pDestPoints[i] : POINT{r.left, r.top};
        const size_t rowBytes = size_t(r.right - r.left) * bpp;
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(dp.Bytes.data() + size_t(p.y + (y - r.top)) * dp.Pitch + size_t(p.x) * bpp,
                        sp.Bytes.data() + size_t(y) * sp.Pitch + size_t(r.left) * bpp, rowBytes);
    }
    return D3D_OK;
}

// --- state
// -----------------------------------------------------------------------------------------------------

namespace
{
// Only world, view and projection have storage. Any other transform type yields null, which the
// callers turn into D3DERR_INVALIDCALL.
D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state, D3DMATRIX& world, D3DMATRIX& view, D3DMATRIX& proj)
{
    switch (state)
    {
    case D3DTS_WORLD:
        return &world;
    case D3DTS_VIEW:
        return &view;
    case D3DTS_PROJECTION:
        return &proj;
    default:
        return nullptr;
    }
}
} // namespace

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix)
{
    D3DMATRIX* slot = TransformSlot(state, m_world, m_view, m_projection);
    if (!slot || !pMatrix) return D3DERR_INVALIDCALL;
    *slot = *pMatrix;
    // Called even when the matrix is unchanged, unlike the render-state setters.
    StateChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix)
{
    D3DMATRIX* slot = TransformSlot(state, m_world, m_view, m_projection);
    if (!slot || !pMatrix) return D3DERR_INVALIDCALL;
    *pMatrix = *slot;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetLight(DWORD index, const D3DLIGHT8* pLight)
{
    // The type must be point, spot or directional, and a negative range is refused.
    if (!pLight || pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL ||
        pLight->Range < 0.0f)
        return D3DERR_INVALIDCALL;
    auto it = m_lights.find(index);
    // A new light starts disabled. Setting an existing index replaces its parameters but keeps its
    // enabled flag.
    if (it == m_lights.end())
        m_lights.emplace(index, LightSlot{*pLight, false});
    else
        it->second.light = *pLight;
    StateChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::LightEnable(DWORD index, BOOL enable)
{
    auto it = m_lights.find(index);
    if (it == m_lights.end())
    {
        // Enabling a light that was never set makes the default one: white, pointing along +z.
        D3DLIGHT8 l{};
        // The default light is white diffuse pointing along +z.
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 0};
        l.Direction = {0, 0, 1};
        it = m_lights.emplace(index, LightSlot{l, false}).first;
    }
    it->second.enabled = enable != FALSE;
    StateChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
    // Setting a value the state already holds skips StateChanged.
    if (m_renderStates[state] != value)
    {
        m_renderStates[state] = value;
        StateChanged();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue)
{
    if (state >= D3D_RENDERSTATE_COUNT || !pValue) return D3DERR_INVALIDCALL;
    *pValue = m_renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3D_MAX_TEXTURE_STAGES || type >= D3D_TSS_COUNT) return D3DERR_INVALIDCALL;
    if (m_textureStates[stage][type] != value)
    {
        m_textureStates[stage][type] = value;
        StateChanged();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue)
{
    if (stage >= D3D_MAX_TEXTURE_STAGES || type >= D3D_TSS_COUNT || !pValue) return D3DERR_INVALIDCALL;
    *pValue = m_textureStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* pMaterial)
{
    if (!pMaterial) return D3DERR_INVALIDCALL;
    m_material = *pMaterial;
    StateChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* pTexture)
{
    if (stage >= D3D_MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
    // Binding the texture already bound skips StateChanged.
    if (m_textures[stage].get() != pTexture)
    {
        // The new wrapper adds its own reference, and the assignment releases the one it replaces.
        m_textures[stage] = CD3DRef<IDirect3DBaseTexture8>(pTexture);
        StateChanged();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DBaseTexture8** ppTexture)
{
    // The caller gets its own reference, or null for an empty stage.
    if (stage >= D3D_MAX_TEXTURE_STAGES || !ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = m_textures[stage].get();
    if (*ppTexture) (*ppTexture)->AddRef();
    return D3D_OK;
}

// --- resources
// -------------------------------------------------------------------------------------------------

HRESULT IDirect3DDevice8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                             IDirect3DSurface8** ppSurface)
{
    if (!ppSurface) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    // A bytes-per-pixel of zero marks a format the image store cannot hold.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        D3DFormatBytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface8(width, height, format, D3DPOOL_SYSTEMMEM);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture8** ppTexture)
{
    if (!ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    // Pools beyond D3DPOOL_SYSTEMMEM are refused.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        D3DFormatBytesPerPixel(format) == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    *ppTexture = new IDirect3DTexture8(width, height, format, usage, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** ppVertexBuffer)
{
    if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    if (length == 0 || length > kMaxBufferBytes || pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = new IDirect3DVertexBuffer8(length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer8** ppIndexBuffer)
{
    if (!ppIndexBuffer) return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    if (length == 0 || length > kMaxBufferBytes || pool > D3DPOOL_SYSTEMMEM ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = new IDirect3DIndexBuffer8(length, usage, format, pool);
    return D3D_OK;
}

// --- drawing
// ---------------------------------------------------------------------------------------------------

HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle)
{
    // The handle is stored as the vertex format code that draws size their vertices by.
    if (m_fvf != handle)
    {
        m_fvf = handle;
        StateChanged();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetVertexShader(DWORD* pHandle)
{
    if (!pHandle) return D3DERR_INVALIDCALL;
    *pHandle = m_fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* pStreamData, UINT stride)
{
    // Only stream 0 exists. The stride is stored as given, and each draw checks it against the
    // vertex size.
    if (streamNumber != 0) return D3DERR_INVALIDCALL;
    m_stream = CD3DRef<IDirect3DVertexBuffer8>(pStreamData);
    m_streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT baseVertexIndex)
{
    m_indices = CD3DRef<IDirect3DIndexBuffer8>(pIndexData);
    m_baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

// Returns m_pDrawState while it is set and every bound texture still has the version recorded in
// it. Otherwise it copies the live state into a new snapshot and caches that.
std::shared_ptr<const D3DDrawState> IDirect3DDevice8::CurrentDrawState()
{
    // A texture written since the last draw needs a new snapshot even though no state was set.
    if (m_pDrawState)
        for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
            if (m_textures[s] && m_textures[s]->GetType() == D3DRTYPE_TEXTURE)
            {
                auto* tex = static_cast<IDirect3DTexture8*>(m_textures[s].get());
                if (tex->GetImageStore().Snapshot(tex).Version != m_pDrawState->Textures[s].Version)
                {
                    m_pDrawState.reset();
                    break;
                }
            }
    if (m_pDrawState) return m_pDrawState;
    auto st = std::make_shared<D3DDrawState>();
    st->World = m_world;
    st->View = m_view;
    st->Projection = m_projection;
    st->Viewport = m_viewport;
    std::memcpy(st->RenderStates, m_renderStates, sizeof m_renderStates);
    std::memcpy(st->TextureStates, m_textureStates, sizeof m_textureStates);
    st->Material = m_material;
    st->LightCount = 0;
    // Enabled lights are copied in m_lights' iteration order up to D3D_MAX_ACTIVE_LIGHTS. Any
    // beyond that are left out, and LightIndex keeps each copied light's index.
    for (const auto& [index, slot] : m_lights)
        if (slot.enabled && st->LightCount < D3D_MAX_ACTIVE_LIGHTS)
        {
            st->Lights[st->LightCount] = slot.light;
            st->LightIndex[st->LightCount] = index;
            ++st->LightCount;
        }
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
        if (m_textures[s] && m_textures[s]->GetType() == D3DRTYPE_TEXTURE)
        {
            auto* tex = static_cast<IDirect3DTexture8*>(m_textures[s].get());
            st->Textures[s] = tex->GetImageStore().Snapshot(tex);
        }
    m_pDrawState = st;
    return st;
}

HRESULT IDirect3DDevice8::RecordDraw(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                     std::shared_ptr<const std::vector<BYTE>> vertices, UINT vertexByteOffset,
                                     UINT vertexCount, UINT stride,
                                     std::shared_ptr<const std::vector<BYTE>> indices, bool index32,
                                     UINT startIndex, const void* pVertexBuffer, const void* pIndexBuffer)
{
    // The vertex and index bytes arrive as shared pointers and are moved in. pVertexBuffer and
    // pIndexBuffer are only stored beside them.
    D3DCmdDraw cmd;
    cmd.Type = type;
    cmd.PrimitiveCount = primitiveCount;
    cmd.FVF = m_fvf;
    cmd.Stride = stride;
    cmd.Vertices = std::move(vertices);
    cmd.VertexByteOffset = vertexByteOffset;
    cmd.VertexCount = vertexCount;
    cmd.Indices = std::move(indices);
    cmd.Index32 = index32;
    cmd.StartIndex = startIndex;
    cmd.pVertexBuffer = pVertexBuffer;
    cmd.pIndexBuffer = pIndexBuffer;
    // Taken after the texture checks in CurrentDrawState, so the draw records the pixels as they
    // are now.
    cmd.State = CurrentDrawState();
    m_pFrame->Commands.emplace_back(std::move(cmd));
    return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const UINT vsize = D3DFVFVertexSize(m_fvf);
    // The primitive cap applies before VertexCountFor multiplies, and anything over it counts as
    // zero vertices so the draw is refused.
    const UINT needed = primitiveCount <= kMaxPrimitives ? VertexCountFor(type, primitiveCount) : 0;
    // Refused outside a scene, without a vertex format, for an unknown type or zero primitives,
    // with no stream, or with a stride shorter than one vertex.
    if (!m_bInScene || vsize == 0 || needed == 0 || !m_stream || m_streamStride < vsize)
        return D3DERR_INVALIDCALL;
    // Only whole vertices count. A 1000-byte buffer with stride 24 holds 41, and the last 16 bytes
    // are ignored. Starting at vertex 40, one triangle needs 3 vertices but only 1 is left, so it
    // is refused.
    const UINT available = m_stream->GetStore().Size() / m_streamStride;
    if (startVertex > available || needed > available - startVertex) return D3DERR_INVALIDCALL;
    // The byte offset stays within the store because startVertex is at most available.
    return RecordDraw(type, primitiveCount, m_stream->GetStore().Bytes(), startVertex * m_streamStride,
                      needed, m_streamStride, nullptr, false, 0, m_stream.get(), nullptr);
}

HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                               UINT startIndex, UINT primitiveCount)
{
    const UINT vsize = D3DFVFVertexSize(m_fvf);
    const UINT needed = primitiveCount <= kMaxPrimitives ? VertexCountFor(type, primitiveCount) : 0;
    if (!m_bInScene || vsize == 0 || needed == 0 || !m_stream || !m_indices || m_streamStride < vsize)
        return D3DERR_INVALIDCALL;
    D3DINDEXBUFFER_DESC idesc;
    m_indices->GetDesc(&idesc);
    const bool index32 = idesc.Format == D3DFMT_INDEX32;
    const UINT isize = index32 ? 4 : 2;
    const UINT indexCount = m_indices->GetStore().Size() / isize;
    // Tested by subtraction so startIndex + needed cannot wrap.
    if (startIndex > indexCount || needed > indexCount - startIndex) return D3DERR_INVALIDCALL;
    const UINT vertexTotal = m_stream->GetStore().Size() / m_streamStride;
    // A base vertex past the end of the data is refused before the subtraction below.
    if (m_baseVertexIndex > vertexTotal) return D3DERR_INVALIDCALL;
    const UINT available = vertexTotal - m_baseVertexIndex;
    // An index past the vertex data would make the GL side read outside the buffer: refuse the draw.
    const BYTE* ib = m_indices->GetStore().Bytes()->data();
    UINT maxIndex = 0;
    // The loop bound cannot wrap, because startIndex + needed was shown above to be at most
    // indexCount.
    for (UINT i = startIndex; i < startIndex + needed; ++i)
    {
        UINT v;
        if (index32)
        {
            std::uint32_t x;
            std::memcpy(&x, ib + size_t(i) * 4, 4);
            v = x;
        }
        else
        {
            std::uint16_t x;
            std::memcpy(&x, ib + size_t(i) * 2, 2);
            v = x;
        }
        // Indices count from the base vertex. With 100 vertices and a base of 90, only indices
        // 0..9 pass, so an index of 10 refuses the whole draw.
        if (v >= available) return D3DERR_INVALIDCALL;
        maxIndex = std::max(maxIndex, v);
    }
    (void)minIndex;
    (void)numVertices;
    // The vertex count recorded is the highest index read plus one, counted from the base vertex.
    // Indices 0, 5, 3 record 6 vertices starting at byte base * stride, and the caller's minIndex
    // and numVertices play no part.
    return RecordDraw(type, primitiveCount, m_stream->GetStore().Bytes(), m_baseVertexIndex * m_streamStride,
                      maxIndex + 1, m_streamStride, m_indices->GetStore().Bytes(), index32, startIndex,
                      m_stream.get(), m_indices.get());
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* pData,
                                          UINT stride)
{
    const UINT vsize = D3DFVFVertexSize(m_fvf);
    const UINT needed = primitiveCount <= kMaxPrimitives ? VertexCountFor(type, primitiveCount) : 0;
    // The product is taken in 64 bits: 2^24 + 2 vertices times a large stride would overflow 32.
    if (!m_bInScene || vsize == 0 || needed == 0 || !pData || stride < vsize ||
        std::uint64_t(needed) * stride > kMaxBufferBytes)
        return D3DERR_INVALIDCALL;
    const BYTE* p = static_cast<const BYTE*>(pData);
    // The caller's vertices are copied now, so the caller's memory is needed only during the call.
    auto bytes = std::make_shared<const std::vector<BYTE>>(p, p + size_t(needed) * stride);
    // As the graphics library does, a user-pointer draw forgets the stream source.
    m_stream = {};
    // With the stride at zero, a following DrawPrimitive or DrawIndexedPrimitive fails its stride
    // check until SetStreamSource is called again.
    m_streamStride = 0;
    // A user-pointer draw records no indices and no buffer pointers, and its vertices start at
    // offset zero of the copy.
    return RecordDraw(type, primitiveCount, std::move(bytes), 0, needed, stride, nullptr, false, 0, nullptr,
                      nullptr);
}
