/*
 * Implements Direct3D 8 style surfaces, textures and vertex and index buffers on top of two
 * storage classes: an image store for pixels and a buffer store for bytes. Each store keeps its
 * data behind a shared pointer, so a snapshot taken for a frame can keep using the old data. A
 * writable lock copies that data first whenever anything else still shares it. Every Lock must be
 * matched by an Unlock before the next Lock. A surface either owns an image store, shares the
 * store of a texture it keeps referenced, or stands for the device back buffer and has no store at
 * all.
 */
#include "platform/d3d8/d3d8.h"

#include <atomic>
#include <cstring>

namespace
{
// Ids start at 1 and are shared by resources and image stores alike; the atomic counter keeps ids
// from repeating when objects are created on several threads.
std::uint64_t NextResourceId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

// Any format not listed gives 0, which makes an image store's pitch and byte count 0.
UINT D3DFormatBytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

// Worked example: XYZ with NORMAL and DIFFUSE and one texture set whose size code is 0 gives 12 +
// 12 + 4 + 2*4 = 36 bytes.
UINT D3DFVFVertexSize(DWORD fvf)
{
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
        size = 16;
        break;
    default:
        return 0; // blend weights and vertices without a position are not drawn here
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // A texture count above 8 makes the whole format invalid, so the function returns 0 rather
    // than a partial size.
    if (texCount > 8) return 0;
    for (UINT i = 0; i < texCount; ++i)
    {
        static const UINT floats[4] = {2, 3, 4, 1};
        // Each texture set has a 2-bit size code starting at bit 16, so set i uses bits 16+2i and
        // 17+2i; codes 0, 1, 2 and 3 mean 2, 3, 4 and 1 floats.
        size += 4 * floats[(fvf >> (16 + 2 * i)) & 3];
    }
    return size;
}

IDirect3DResource8::IDirect3DResource8() : m_id(NextResourceId()) {}

// ---------------------------------------------------------------------------------------------------------------

CD3DImageStore::CD3DImageStore(UINT width, UINT height, D3DFORMAT format)
    : m_pixels(std::make_shared<D3DPixelData>()), m_id(NextResourceId())
{
    m_pixels->Width = width;
    m_pixels->Height = height;
    m_pixels->Format = format;
    // Rows are packed with no padding, so a 640-wide A8R8G8B8 image has a pitch of 2560 and takes
    // 2560*height bytes.
    m_pixels->Pitch = width * D3DFormatBytesPerPixel(format);
    m_pixels->Bytes.assign(size_t(m_pixels->Pitch) * height, 0);
}

// Copy-on-write: the pixels are cloned only while a snapshot still shares them. The version is
// raised on every call, copy or not, so an id and version pair always changes after a writable
// access.
D3DPixelData& CD3DImageStore::WritablePixels()
{
    // A frame that drew with these pixels keeps its own copy.
    if (m_pixels.use_count() > 1) m_pixels = std::make_shared<D3DPixelData>(*m_pixels);
    ++m_version;
    return *m_pixels;
}

HRESULT CD3DImageStore::Lock(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD flags)
{
    // Only one lock may be open at a time, so a second Lock before Unlock fails.
    if (!pLocked || m_bLocked) return D3DERR_INVALIDCALL;
    const D3DPixelData& px = *m_pixels;
    RECT r = {0, 0, LONG(px.Width), LONG(px.Height)};
    if (pRect)
    {
        // The rectangle must be non-empty and lie inside the image; right and bottom are
        // exclusive, so right may equal Width.
        if (pRect->left < 0 || pRect->top < 0 || pRect->left >= pRect->right || pRect->top >= pRect->bottom ||
            pRect->right > LONG(px.Width) || pRect->bottom > LONG(px.Height))
            return D3DERR_INVALIDCALL;
        r = *pRect;
    }
    // Read-only locks skip both the copy and the version bump.
    D3DPixelData& w = (flags & D3DLOCK_READONLY) ? *m_pixels : WritablePixels();
    pLocked->Pitch = int(w.Pitch);
    // For example, top 2 and left 3 in a 4-byte format with pitch 2560 points 2*2560 + 3*4 = 5132
    // bytes in.
    pLocked->pBits =
        w.Bytes.data() + size_t(r.top) * w.Pitch + size_t(r.left) * D3DFormatBytesPerPixel(w.Format);
    m_bLocked = true;
    return D3D_OK;
}

HRESULT CD3DImageStore::Unlock()
{
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    // Writes already went straight into the current pixel data, so Unlock only clears the flag.
    m_bLocked = false;
    return D3D_OK;
}

// While a snapshot holds the pixel pointer, the next writable lock has to copy, so the snapshot's
// contents never change under it.
D3DImageSnapshot CD3DImageStore::Snapshot(const void* pObject) const
{
    return {m_id, m_version, m_pixels, pObject};
}

// ---------------------------------------------------------------------------------------------------------------

IDirect3DSurface8::IDirect3DSurface8(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
    : m_own(std::make_unique<CD3DImageStore>(width, height, format)), m_pStore(m_own.get()), m_pool(pool)
{
}

// Shares the texture's store instead of copying it; the AddRef keeps the texture alive for as long
// as this surface exists, and the destructor releases it.
IDirect3DSurface8::IDirect3DSurface8(IDirect3DTexture8* pTexture)
    : m_pStore(&pTexture->GetImageStore()), m_pContainer(pTexture), m_pool(pTexture->m_pool)
{
    m_pContainer->AddRef();
}

// Back-buffer surface: it has no store, so its description comes from the device's present
// parameters and it cannot be locked.
IDirect3DSurface8::IDirect3DSurface8(IDirect3DDevice8* pDevice)
    : m_pOwnerDevice(pDevice), m_pool(D3DPOOL_DEFAULT)
{
}

IDirect3DSurface8::~IDirect3DSurface8()
{
    if (m_pContainer) m_pContainer->Release();
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {};
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Pool = m_pool;
    if (m_pStore)
    {
        const D3DPixelData& px = m_pStore->Pixels();
        pDesc->Format = px.Format;
        pDesc->Width = px.Width;
        pDesc->Height = px.Height;
        pDesc->Size = UINT(px.Bytes.size());
        return D3D_OK;
    }
    if (!m_pOwnerDevice) return D3DERR_INVALIDCALL;
    const D3DPRESENT_PARAMETERS& pp = m_pOwnerDevice->GetPresentParameters();
    pDesc->Format = pp.BackBufferFormat;
    pDesc->Usage = D3DUSAGE_RENDERTARGET;
    pDesc->Width = pp.BackBufferWidth;
    pDesc->Height = pp.BackBufferHeight;
    // Size uses the same packed pitch as an image store would, and is 0 for a format the size
    // table does not list.
    pDesc->Size = pp.BackBufferWidth * pp.BackBufferHeight * D3DFormatBytesPerPixel(pp.BackBufferFormat);
    return D3D_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags)
{
    // The back buffer lives on the GL side and cannot be read or written from here.
    if (!m_pStore) return D3DERR_INVALIDCALL;
    return m_pStore->Lock(pLockedRect, pRect, flags);
}

HRESULT IDirect3DSurface8::UnlockRect()
{
    if (!m_pStore) return D3DERR_INVALIDCALL;
    return m_pStore->Unlock();
}

// ---------------------------------------------------------------------------------------------------------------

IDirect3DTexture8::IDirect3DTexture8(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool)
    : m_store(width, height, format), m_usage(usage), m_pool(pool)
{
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc)
{
    // Only mip level 0 exists; every other level is rejected.
    if (level != 0 || !pDesc) return D3DERR_INVALIDCALL;
    const D3DPixelData& px = m_store.Pixels();
    *pDesc = {};
    pDesc->Format = px.Format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = UINT(px.Bytes.size());
    pDesc->Width = px.Width;
    pDesc->Height = px.Height;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** ppSurfaceLevel)
{
    if (level != 0 || !ppSurfaceLevel) return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = new IDirect3DSurface8(this);
    return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags)
{
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_store.Lock(pLockedRect, pRect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level)
{
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_store.Unlock();
}

// ---------------------------------------------------------------------------------------------------------------

HRESULT CD3DBufferStore::Lock(UINT offset, UINT size, BYTE** ppData, DWORD flags)
{
    if (!ppData || m_bLocked) return D3DERR_INVALIDCALL;
    const UINT total = Size();
    // A size of 0 locks from offset to the end. Comparing against total - offset avoids overflow:
    // with total 100, offset 100 and size 0 is accepted, while offset 90 and size 20 fails.
    if (offset > total || (size != 0 && size > total - offset)) return D3DERR_INVALIDCALL;
    // Only a writable lock on bytes still held elsewhere needs a new vector; otherwise the pointer
    // goes into the current bytes.
    if (!(flags & D3DLOCK_READONLY) && m_bytes.use_count() > 1)
    {
        // Frames that drew from these bytes keep them; a discarding lock need not copy the old contents.
        m_bytes = (flags & D3DLOCK_DISCARD) ? std::make_shared<std::vector<BYTE>>(total)
                                            : std::make_shared<std::vector<BYTE>>(*m_bytes);
    }
    *ppData = m_bytes->data() + offset;
    // As with image stores, Unlock takes no flags and only ends the lock.
    m_bLocked = true;
    return D3D_OK;
}

HRESULT CD3DBufferStore::Unlock()
{
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

IDirect3DVertexBuffer8::IDirect3DVertexBuffer8(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_store(length), m_usage(usage), m_fvf(fvf), m_pool(pool)
{
}

HRESULT IDirect3DVertexBuffer8::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** ppbData, DWORD flags)
{
    return m_store.Lock(offsetToLock, sizeToLock, ppbData, flags);
}

HRESULT IDirect3DVertexBuffer8::Unlock()
{
    return m_store.Unlock();
}

HRESULT IDirect3DVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, m_usage, m_pool, m_store.Size(), m_fvf};
    return D3D_OK;
}

IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_store(length), m_usage(usage), m_format(format), m_pool(pool)
{
}

HRESULT IDirect3DIndexBuffer8::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** ppbData, DWORD flags)
{
    return m_store.Lock(offsetToLock, sizeToLock, ppbData, flags);
}

HRESULT IDirect3DIndexBuffer8::Unlock()
{
    return m_store.Unlock();
}

HRESULT IDirect3DIndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, m_store.Size()};
    return D3D_OK;
}
