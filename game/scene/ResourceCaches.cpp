/*
 * Keeps four caches of named resources, each a vector of heap entries that pair a resource with
 * its name. A load first scans the entries newest first and returns the cached object, and only on
 * a miss reads the file and appends a new entry. Textures are reference counted, so the entry and
 * the caller each hold a reference, while models, fonts and segments are owned by their cache and
 * deleted with it. Models pass through Prepare, which converts, measures and recentres them, and
 * the mesh and font caches forward the device restore and invalidate steps to every object they
 * hold.
 */
#include "game/scene/ResourceCaches.h"

#include "game/scene/FrameworkUtil.h"
#include "platform/d3dx8/d3dx8tex.h"
#include "platform/win32/Paths.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>
#include <cstring>

// One translation unit, so the construction order is the order written here.
CTextureCache g_textureCache;
CSegmentCache g_segmentCache;
// Built after g_textureCache, which its default constructor binds to by reference.
CMeshCache g_meshCache;
CFontCache g_fontCache;

namespace
{
// Characters of a segment name, not counting the terminator; Load's copy buffer is one larger.
constexpr size_t kMaxNameChars = 511;

CCacheEntry* FindEntry(const std::vector<CCacheEntry*>& entries, const char* strName)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((*it)->m_strName == strName) return *it;
    return nullptr;
}

// "Art\" + name, resolved; E_INVALIDARG for names that would leave the Art folder (they come from model
// files and theme files), D3DERR_NOTFOUND when there is no such file.
HRESULT ArtPath(const char* strName, std::string& path)
{
    // An empty name is reported as not found before the confinement check runs.
    if (!*strName) return D3DERR_NOTFOUND;
    if (!win32::IsConfinedName(strName)) return E_INVALIDARG;
    return LocateDataFile(path, (std::string("Art\\") + strName).c_str());
}
} // namespace

// ---------------------------------------------------------------------------------------------------------

CTextureCache::CTextureCache()
{
    m_entries.reserve(16);
}

CTextureCache::~CTextureCache()
{
    ReleaseAll();
}

HRESULT CTextureCache::Load(IDirect3DDevice8* pDevice, const char* strName, IDirect3DTexture8** ppTexture,
                            BOOL bExplicitFormat)
{
    if (!ppTexture) return E_INVALIDARG;
    *ppTexture = nullptr;
    if (!strName) return E_INVALIDARG;
    if (CCacheEntry* e = FindEntry(m_entries, strName))
    {
        auto* pTexture = static_cast<IDirect3DTexture8*>(e->m_pObject);
        // A hit hands out a new reference, so the caller releases it just as it would after a
        // fresh load.
        pTexture->AddRef();
        *ppTexture = pTexture;
        return S_OK;
    }
    std::string path;
    if (const HRESULT hr = ArtPath(strName, path); FAILED(hr)) return hr;
    IDirect3DTexture8* pTexture = nullptr;
    // With bExplicitFormat the texture is forced to 32-bit ARGB in the managed pool; otherwise the
    // plain D3DX defaults apply.
    const HRESULT hr =
        bExplicitFormat
            ? D3DXCreateTextureFromFileExA(pDevice, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           nullptr, nullptr, &pTexture)
            : D3DXCreateTextureFromFileA(pDevice, path.c_str(), &pTexture);
    if (FAILED(hr)) return hr;
    if (!pTexture) return E_FAIL;
    auto* e = new CCacheEntry{pTexture, strName};
    pTexture->AddRef(); // the entry's; the creation reference goes to the caller
    m_entries.push_back(e);
    *ppTexture = pTexture;
    return S_OK;
}

HRESULT CTextureCache::ReleaseAll()
{
    while (!m_entries.empty())
    {
        CCacheEntry* e = m_entries.back();
        m_entries.pop_back();
        // Drops only the cache's reference; a texture that a caller still holds lives on until
        // that caller releases it.
        static_cast<IDirect3DTexture8*>(e->m_pObject)->Release();
        delete e;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------

CMeshCache::CMeshCache() : CMeshCache(g_textureCache) {}

CMeshCache::CMeshCache(CTextureCache& textureCache) : m_textureCache(textureCache)
{
    m_entries.reserve(16);
}

CMeshCache::~CMeshCache()
{
    while (!m_entries.empty())
    {
        CCacheEntry* e = m_entries.back();
        m_entries.pop_back();
        // The cache owns its models and deletes each one along with its entry.
        delete static_cast<CArtMesh*>(e->m_pObject);
        delete e;
    }
}

HRESULT CMeshCache::Load(IDirect3DDevice8* pDevice, const char* strName, CArtMesh** ppMesh)
{
    if (!strName || !ppMesh) return E_INVALIDARG;
    *ppMesh = nullptr;
    std::string path;
    if (CCacheEntry* e = FindEntry(m_entries, strName))
    {
        auto* pMesh = static_cast<CArtMesh*>(e->m_pObject);
        // Emptied when the device went away: fill it again in place, so whoever still points at it (the
        // game's models) draws again on the new device.
        if (!pMesh->m_pSysMemMesh)
        {
            HRESULT hr = ArtPath(strName, path);
            if (SUCCEEDED(hr)) hr = Prepare(pDevice, path.c_str(), pMesh);
            if (FAILED(hr)) return hr;
        }
        *ppMesh = pMesh;
        return S_OK;
    }
    if (const HRESULT hr = ArtPath(strName, path); FAILED(hr)) return hr;
    // A new model takes its material textures from the bound texture cache. On failure it is
    // deleted and no entry is made, so the next load reads the file again.
    auto* pMesh = new CArtMesh(m_textureCache);
    if (const HRESULT hr = Prepare(pDevice, path.c_str(), pMesh); FAILED(hr))
    {
        delete pMesh;
        return hr;
    }
    m_entries.push_back(new CCacheEntry{pMesh, strName});
    *ppMesh = pMesh;
    return S_OK;
}

HRESULT CMeshCache::Prepare(IDirect3DDevice8* pDevice, const char* strPath, CArtMesh* pMesh)
{
    if (!pMesh) return E_INVALIDARG;
    if (const HRESULT hr = pMesh->Create(pDevice, strPath); FAILED(hr)) return hr;
    // What a failed step made is freed, so a half-prepared model is never cached or drawn.
    auto fail = [pMesh]
    {
        pMesh->Destroy();
        // Zero counts keep a failed model from reporting the vertices it had.
        pMesh->m_dwNumVertices = pMesh->m_dwNumFaces = 0;
        return E_FAIL;
    };
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    if (FAILED(pMesh->SetVertexFormat(pDevice, fvf)) || !pMesh->m_pSysMemMesh) return fail();
    ID3DXMesh* pSys = pMesh->m_pSysMemMesh;
    const DWORD numVertices = pSys->GetNumVertices();
    BYTE* pVertices = nullptr;
    // A model with no vertices fails here, before the bounding sphere is computed.
    if (numVertices == 0 || FAILED(pSys->LockVertexBuffer(0, &pVertices)) || !pVertices) return fail();

    D3DXVECTOR3 center;
    float radius = 0;
    if (FAILED(D3DXComputeBoundingSphere(pVertices, numVertices, fvf, &center, &radius)))
    {
        pSys->UnlockVertexBuffer();
        return fail();
    }
    const DWORD stride = pSys->GetNumBytesPerVertex();
    // Each position is shifted by the sphere centre: with a centre of (10, 0, 0), a vertex at (12,
    // 1, 0) becomes (2, 1, 0), so the model's sphere sits on the origin.
    for (DWORD i = 0; i < numVertices; ++i)
    {
        // The position is the first member of each vertex; copied out, as the bytes need not be aligned.
        D3DXVECTOR3 p;
        std::memcpy(&p, pVertices + size_t(i) * stride, sizeof p);
        p -= center;
        std::memcpy(pVertices + size_t(i) * stride, &p, sizeof p);
    }
    D3DXVECTOR3 vMin, vMax;
    // The box is measured after the shift, so vMin and vMax are relative to the sphere centre.
    const HRESULT hrBox = D3DXComputeBoundingBox(pVertices, numVertices, fvf, &vMin, &vMax);
    pSys->UnlockVertexBuffer();
    if (FAILED(hrBox)) return fail();
    // A model of no size (every vertex in one place) or of a size beyond float range (coordinates near
    // 1e30 overflow the radius) would give the camera a zero or non-finite unit and picking nothing to hit.
    const D3DXVECTOR3 vSize = vMax - vMin;
    // The negated comparison also rejects a NaN radius, which compares false with 0.
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(vSize.x) || !std::isfinite(vSize.y) ||
        !std::isfinite(vSize.z))
    {
        // The E_FAIL from the cleanup is discarded in favour of the more specific invalid-data
        // result.
        fail();
        return D3DXERR_INVALIDDATA;
    }

    pMesh->m_dwNumVertices = numVertices;
    pMesh->m_dwNumFaces = pSys->GetNumFaces();
    pMesh->m_fRadius = radius;
    // Zero because the vertices were just moved onto the sphere centre.
    pMesh->m_vCenter = D3DXVECTOR3(0, 0, 0);
    pMesh->m_vSize = vSize;
    pMesh->m_vMin = vMin;
    pMesh->m_vMax = vMax;
    return S_OK;
}

HRESULT CMeshCache::RestoreAll(IDirect3DDevice8* pDevice)
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        static_cast<CArtMesh*>((*it)->m_pObject)->RestoreDeviceResources(pDevice);
    return S_OK;
}

HRESULT CMeshCache::InvalidateAll()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        static_cast<CArtMesh*>((*it)->m_pObject)->InvalidateDeviceResources();
    return S_OK;
}

HRESULT CMeshCache::DestroyAll()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        static_cast<CArtMesh*>((*it)->m_pObject)->Destroy();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------

CFontCache::CFontCache()
{
    m_fonts.reserve(4);
}

CFontCache::~CFontCache()
{
    DeleteAll();
}

int CFontCache::Add(IDirect3DDevice8* pDevice, const char* strFaceName, DWORD dwHeight, DWORD dwFlags,
                    const char* strFontFile)
{
    int fontId = -1;
    // The private font file is registered only when a QGuiApplication exists and the file is
    // found; otherwise the face name is looked up among the fonts already known.
    if (strFontFile && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        std::string path;
        if (SUCCEEDED(FindDataFile(path, strFontFile)))
            fontId = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    }
    auto* pFont = new C3DFont(strFaceName, dwHeight, dwFlags);
    pFont->InitDeviceResources(pDevice); // a font without glyphs is still added
    m_fonts.push_back(pFont);
    // Unregistered once the glyph texture is built, so the file is available only for that step.
    if (fontId >= 0) QFontDatabase::removeApplicationFont(fontId);
    // The index is the font's position in m_fonts, and it stays valid until DeleteAll.
    return int(m_fonts.size()) - 1;
}

HRESULT CFontCache::RestoreAll()
{
    for (C3DFont* f : m_fonts)
        if (f) f->RestoreDeviceResources();
    return S_OK;
}

HRESULT CFontCache::InvalidateAll()
{
    for (C3DFont* f : m_fonts)
        if (f) f->InvalidateDeviceResources();
    return S_OK;
}

HRESULT CFontCache::DeleteAll()
{
    for (auto it = m_fonts.rbegin(); it != m_fonts.rend(); ++it)
    {
        if (*it)
        {
            (*it)->InvalidateDeviceResources();
            (*it)->DeleteDeviceResources();
            delete *it;
            *it = nullptr;
        }
    }
    m_fonts.clear();
    // The vector gives back its storage and then reserves four slots again, as the constructor
    // does.
    m_fonts.shrink_to_fit();
    m_fonts.reserve(4);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------

CSegmentCache::CSegmentCache()
{
    m_entries.reserve(16);
}

CSegmentCache::~CSegmentCache()
{
    ReleaseAll();
}

void CSegmentCache::Load(CMusicLoader* pLoader, const char* strName, CMusicSegment** ppSegment)
{
    if (!ppSegment) return;
    *ppSegment = nullptr;
    if (!strName) return;
    // A cached segment is returned even when no loader is given; only a miss needs one.
    if (CCacheEntry* e = FindEntry(m_entries, strName))
    {
        *ppSegment = static_cast<CMusicSegment*>(e->m_pObject);
        return;
    }
    if (!pLoader) return;
    char name[kMaxNameChars + 1];
    CopyGenericString(name, strName, sizeof name);
    CMusicSegment* pSegment = nullptr;
    // A failed or empty load adds no entry, so the name is tried again next time.
    if (FAILED(pLoader->LoadSegmentFromFile(name, &pSegment)) || !pSegment) return;
    m_entries.push_back(new CCacheEntry{pSegment, strName});
    *ppSegment = pSegment;
}

void CSegmentCache::ReleaseAll()
{
    while (!m_entries.empty())
    {
        CCacheEntry* e = m_entries.back();
        m_entries.pop_back();
        // Segments are owned by the cache and deleted newest first.
        delete static_cast<CMusicSegment*>(e->m_pObject);
        delete e;
    }
}
