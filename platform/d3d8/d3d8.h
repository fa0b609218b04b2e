#pragma once
// The graphics device and its resources. The device keeps the state and conventions the game's drawing code
// was written for (row-vector matrices, left-handed space, depth 0..1, clockwise front faces) and records
// every frame as a list of commands (D3DFrame.h). Present hands the finished list to the present target, the
// OpenGL view that replays it (D3DWindow.h); a device without a target works headless, which is how tests
// read what was drawn. Resources keep their contents in memory: nothing is lost on a reset, and a new GL
// context rebuilds its objects from them.
//
// Everything here belongs to the user-interface thread.
#include "platform/d3d8/D3DUnknown.h"
#include "platform/d3d8/d3d8types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class IDirect3DDevice8;
struct D3DFrame;
struct D3DDrawState;

// Where a device shows its frames: the OpenGL view, or a test double.
class ID3DPresentTarget
{
public:
    // The device was created on this target.
    virtual void OnDeviceAttached(IDirect3DDevice8* pDevice) = 0;
    // A frame was presented: GetPresentedFrame() holds it.
    virtual void OnPresent(IDirect3DDevice8* pDevice) = 0;
    // The device's last reference is going: delete every GL object made for it now.
    virtual void OnDeviceReleased(IDirect3DDevice8* pDevice) = 0;
    // The size in pixels a windowed back buffer of width or height 0 takes.
    virtual void GetClientSize(UINT* pWidth, UINT* pHeight) = 0;

protected:
    ~ID3DPresentTarget() = default;
};

// Pixels of a surface or texture level. Frames hold on to the bytes they drew with; a lock of bytes that a
// frame still holds copies them first, so a recorded frame always replays what was drawn.
struct D3DPixelData
{
    UINT Width = 0, Height = 0, Pitch = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    std::vector<BYTE> Bytes;
};

// Identity and contents of an image at one moment: the GL side uploads a (id, version) pair once.
struct D3DImageSnapshot
{
    std::uint64_t Id = 0;
    std::uint32_t Version = 0;
    std::shared_ptr<const D3DPixelData> Pixels;
    const void* pObject = nullptr; // the texture or surface, for comparison only (never dereferenced)
};

// Bytes per pixel of the colour formats we keep, 0 for the others.
UINT D3DFormatBytesPerPixel(D3DFORMAT format);
// Vertex size of a flexible vertex format, 0 when the format is not one we draw.
UINT D3DFVFVertexSize(DWORD fvf);

class IDirect3DResource8 : public CD3DUnknown
{
public:
    virtual D3DRESOURCETYPE GetType() const = 0;
    std::uint64_t GetUniqueId() const { return m_id; }

protected:
    IDirect3DResource8();

private:
    std::uint64_t m_id;
};

// The image store behind a surface or a texture level.
class CD3DImageStore
{
public:
    CD3DImageStore(UINT width, UINT height, D3DFORMAT format);
    const D3DPixelData& Pixels() const { return *m_pixels; }
    HRESULT Lock(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD flags);
    HRESULT Unlock();
    bool IsLocked() const { return m_bLocked; }
    D3DImageSnapshot Snapshot(const void* pObject) const;
    // Direct access for our own converters: marks the contents changed.
    D3DPixelData& WritablePixels();

private:
    std::shared_ptr<D3DPixelData> m_pixels;
    std::uint64_t m_id;
    std::uint32_t m_version = 1;
    bool m_bLocked = false;
};

class IDirect3DTexture8;

class IDirect3DSurface8 : public IDirect3DResource8
{
public:
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc);
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags);
    HRESULT UnlockRect();

    // Our own: the image behind it; null for the back buffer, which lives on the GL side.
    CD3DImageStore* GetImageStore() { return m_pStore; }
    bool IsBackBuffer() const { return m_pStore == nullptr; }

private:
    friend class IDirect3DDevice8;
    friend class IDirect3DTexture8;
    // An image surface of its own.
    IDirect3DSurface8(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
    // Level 0 of a texture; holds a reference on the texture.
    explicit IDirect3DSurface8(IDirect3DTexture8* pTexture);
    // The back buffer of a device.
    IDirect3DSurface8(IDirect3DDevice8* pDevice);
    ~IDirect3DSurface8() override;

    std::unique_ptr<CD3DImageStore> m_own;
    CD3DImageStore* m_pStore = nullptr;
    IDirect3DTexture8* m_pContainer = nullptr;
    IDirect3DDevice8* m_pOwnerDevice = nullptr; // back buffer only
    D3DPOOL m_pool = D3DPOOL_SYSTEMMEM;
};

class IDirect3DBaseTexture8 : public IDirect3DResource8
{
public:
    virtual DWORD GetLevelCount() = 0;
};

// A texture keeps a single level: the drawing side filters and builds smaller levels itself.
class IDirect3DTexture8 : public IDirect3DBaseTexture8
{
public:
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** ppSurfaceLevel);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    CD3DImageStore& GetImageStore() { return m_store; }

private:
    friend class IDirect3DDevice8;
    friend class IDirect3DSurface8;
    IDirect3DTexture8(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool);
    CD3DImageStore m_store;
    DWORD m_usage;
    D3DPOOL m_pool;
};

// Vertex and index data, shared with the frames that drew from it (copied on a lock while shared).
class CD3DBufferStore
{
public:
    explicit CD3DBufferStore(UINT size) : m_bytes(std::make_shared<std::vector<BYTE>>(size)) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** ppData, DWORD flags);
    HRESULT Unlock();
    UINT Size() const { return UINT(m_bytes->size()); }
    const std::shared_ptr<std::vector<BYTE>>& Bytes() const { return m_bytes; }

private:
    std::shared_ptr<std::vector<BYTE>> m_bytes;
    bool m_bLocked = false;
};

class IDirect3DVertexBuffer8 : public IDirect3DResource8
{
public:
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** ppbData, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc);

    CD3DBufferStore& GetStore() { return m_store; }

private:
    friend class IDirect3DDevice8;
    IDirect3DVertexBuffer8(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    CD3DBufferStore m_store;
    DWORD m_usage, m_fvf;
    D3DPOOL m_pool;
};

class IDirect3DIndexBuffer8 : public IDirect3DResource8
{
public:
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** ppbData, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc);

    CD3DBufferStore& GetStore() { return m_store; }

private:
    friend class IDirect3DDevice8;
    IDirect3DIndexBuffer8(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    CD3DBufferStore m_store;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
};

// What the device can do; only the figures our code looks at.
struct D3DCAPS8
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD MaxActiveLights;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
};

class IDirect3DDevice8 : public CD3DUnknown
{
public:
    // Cooperation and presentation.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters);
    // Rectangles and the window override are not supported: the whole back buffer is shown on the target.
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, void* hDestWindowOverride,
                    const void* pDirtyRegion);
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** ppBackBuffer);
    HRESULT GetDeviceCaps(D3DCAPS8* pCaps);

    // Frame.
    HRESULT Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetViewport(const D3DVIEWPORT8* pViewport);
    HRESULT GetViewport(D3DVIEWPORT8* pViewport);
    // Copies between image surfaces of one format, or from an image surface to the back buffer. Null
    // rectangles mean the whole source at (0, 0).
    HRESULT CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray, UINT cRects,
                      IDirect3DSurface8* pDestinationSurface, const POINT* pDestPointsArray);

    // State.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix);
    HRESULT SetLight(DWORD index, const D3DLIGHT8* pLight);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue);
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial);
    // The device holds a reference on each texture set on a stage.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* pTexture);
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** ppTexture);

    // Resources.
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** ppSurface);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** ppTexture);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** ppVertexBuffer);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** ppIndexBuffer);

    // Drawing. The vertex shader is a flexible vertex format.
    HRESULT SetVertexShader(DWORD handle);
    HRESULT GetVertexShader(DWORD* pHandle);
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* pStreamData, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT baseVertexIndex);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* pVertexStreamZeroData,
                            UINT vertexStreamZeroStride);

    // Our own: what tests and the OpenGL view read.
    // Commands recorded since the last Present.
    const D3DFrame& GetRecordingFrame() const { return *m_pFrame; }
    // The last presented frame; null before the first Present.
    std::shared_ptr<const D3DFrame> GetPresentedFrame() const { return m_pPresented; }
    DWORD GetPresentCount() const { return m_dwPresentCount; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_params; }
    // The target stops receiving notifications (it is going away).
    void DetachPresentTarget(ID3DPresentTarget* pTarget);
    // Makes the device report a lost state: D3DERR_DEVICELOST (cannot be reset yet) or D3DERR_DEVICENOTRESET.
    void SetLostStateForTesting(HRESULT hr) { m_hrLost = hr; }

    IDirect3DDevice8(const IDirect3DDevice8&) = delete;
    IDirect3DDevice8& operator=(const IDirect3DDevice8&) = delete;

private:
    friend class IDirect3D8;
    explicit IDirect3DDevice8(const D3DPRESENT_PARAMETERS& params);
    ~IDirect3DDevice8() override;

    void SetDefaultState();
    HRESULT ValidatePresentParameters(D3DPRESENT_PARAMETERS& params) const;
    std::shared_ptr<const D3DDrawState> CurrentDrawState();
    HRESULT RecordDraw(D3DPRIMITIVETYPE type, UINT primitiveCount,
                       std::shared_ptr<const std::vector<BYTE>> vertices, UINT vertexByteOffset,
                       UINT vertexCount, UINT stride, std::shared_ptr<const std::vector<BYTE>> indices,
                       bool index32, UINT startIndex, const void* pVertexBuffer, const void* pIndexBuffer);
    void StateChanged() { m_pDrawState.reset(); }

    struct LightSlot
    {
        D3DLIGHT8 light;
        bool enabled;
    };

    D3DPRESENT_PARAMETERS m_params{};
    ID3DPresentTarget* m_pTarget = nullptr;
    IDirect3DSurface8* m_pBackBuffer = nullptr;
    HRESULT m_hrLost = S_OK;
    bool m_bInScene = false;
    DWORD m_dwPresentCount = 0;

    D3DMATRIX m_world{}, m_view{}, m_projection{};
    D3DVIEWPORT8 m_viewport{};
    DWORD m_renderStates[D3D_RENDERSTATE_COUNT]{};
    DWORD m_textureStates[D3D_MAX_TEXTURE_STAGES][D3D_TSS_COUNT]{};
    D3DMATERIAL8 m_material{};
    std::map<DWORD, LightSlot> m_lights;
    CD3DRef<IDirect3DBaseTexture8> m_textures[D3D_MAX_TEXTURE_STAGES];
    DWORD m_fvf = 0;
    CD3DRef<IDirect3DVertexBuffer8> m_stream;
    UINT m_streamStride = 0;
    CD3DRef<IDirect3DIndexBuffer8> m_indices;
    UINT m_baseVertexIndex = 0;

    std::shared_ptr<const D3DDrawState> m_pDrawState; // shared by draws until the state changes
    std::unique_ptr<D3DFrame> m_pFrame;
    std::shared_ptr<const D3DFrame> m_pPresented;
};

// The entry object: the adapter and device creation.
class IDirect3D8 : public CD3DUnknown
{
public:
    UINT GetAdapterCount() { return 1; }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* pCaps);
    // hFocusWindow, when given, is where frames are presented unless the parameters name hDeviceWindow.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, ID3DPresentTarget* hFocusWindow,
                         DWORD behaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice8** ppReturnedDeviceInterface);

private:
    friend IDirect3D8* Direct3DCreate8(UINT sdkVersion);
    IDirect3D8() = default;
};

IDirect3D8* Direct3DCreate8(UINT sdkVersion);
