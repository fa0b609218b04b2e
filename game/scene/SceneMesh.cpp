/*
 * Loads a model from an .x file into a system-memory mesh with per-subset material and texture
 * arrays, then clones a device copy that Render draws. Create builds everything aside and swaps it
 * in through Destroy only after the load succeeded. RestoreDeviceResources must follow Create and
 * each InvalidateDeviceResources, since Render refuses to draw without the device copy. Destroy
 * frees textures, arrays and both meshes and leaves the object ready for another Create. CArtMesh
 * changes only where material textures come from.
 */
#include "game/scene/SceneMesh.h"

#include "game/scene/FrameworkUtil.h"
#include "game/scene/TextureCache.h"
#include "platform/d3dx8/d3dx8tex.h"
#include "platform/win32/Paths.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Nulls the pointer after releasing, so a second call on the same member does nothing.
template <class T> void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}
} // namespace

CSceneMesh::CSceneMesh(const char* strName)
{
    // A null name is stored as an empty one.
    CopyGenericString(m_szName, strName ? strName : "", sizeof m_szName);
}

CSceneMesh::~CSceneMesh()
{
    Destroy();
}

HRESULT CSceneMesh::Create(IDirect3DDevice8* pDevice, const char* strFilename)
{
    std::string path;
    FindDataFile(path, strFilename);

    ID3DXBuffer* pMtrlBuffer = nullptr;
    DWORD dwNumMaterials = 0;
    ID3DXMesh* pMesh = nullptr;
    HRESULT hr = D3DXLoadMeshFromX(path.c_str(), D3DXMESH_SYSTEMMEM, pDevice, nullptr, &pMtrlBuffer,
                                   &dwNumMaterials, &pMesh);
    if (FAILED(hr)) return hr;

    // Build the new contents aside, so a mesh that already held a model only changes on success.
    std::unique_ptr<D3DMATERIAL8[]> materials;
    std::unique_ptr<IDirect3DTexture8*[]> textures;
    const auto* pD3DXMtrls =
        pMtrlBuffer ? static_cast<const D3DXMATERIAL*>(pMtrlBuffer->GetBufferPointer()) : nullptr;
    // Materials are kept only when the buffer really holds the count given: a count of 3 with a
    // buffer sized for 2 drops them all, the count becomes 0 and Render draws no subset.
    if (pD3DXMtrls && dwNumMaterials > 0 &&
        pMtrlBuffer->GetBufferSize() / sizeof(D3DXMATERIAL) >= dwNumMaterials)
    {
        materials.reset(new D3DMATERIAL8[dwNumMaterials]);
        // The () starts every slot as null, so a texture that fails to load stays null and
        // Destroy's release skips it.
        textures.reset(new IDirect3DTexture8*[dwNumMaterials]());
        for (DWORD i = 0; i < dwNumMaterials; ++i)
        {
            materials[i] = pD3DXMtrls[i].MatD3D;
            // The scene's ambient light then shows each subset in its own colour.
            materials[i].Ambient = materials[i].Diffuse;
            // Virtual, so a CArtMesh takes its textures from its cache instead.
            CreateTexture(pDevice, pD3DXMtrls[i].pTextureFilename, &textures[i]);
        }
    }
    else
        dwNumMaterials = 0; // no materials, no subsets drawn
    SafeRelease(pMtrlBuffer);

    // Releases the previous model, device copy included, so the device copy is null until
    // RestoreDeviceResources runs again.
    Destroy();
    m_pSysMemMesh = pMesh;
    m_dwNumMaterials = dwNumMaterials;
    m_pMaterials = materials.release();
    m_pTextures = textures.release();
    return S_OK;
}

void CSceneMesh::CreateTexture(IDirect3DDevice8* pDevice, const char* strTexture,
                               IDirect3DTexture8** ppTexture)
{
    *ppTexture = nullptr;
    // A texture name comes from the model file: it may not point outside the current folder.
    if (!strTexture || !win32::IsConfinedName(strTexture)) return;
    std::string path;
    if (FAILED(FindDataFile(path, strTexture))) return;
    // Cleared again so a failed load never hands back a partial pointer.
    if (FAILED(D3DXCreateTextureFromFileA(pDevice, path.c_str(), ppTexture))) *ppTexture = nullptr;
}

HRESULT CSceneMesh::SetVertexFormat(IDirect3DDevice8* pDevice, DWORD dwFVF)
{
    ID3DXMesh* pTempSysMemMesh = nullptr;
    ID3DXMesh* pTempLocalMesh = nullptr;
    // Both clones exist before either old mesh is released, so a failure leaves the object
    // unchanged; a mesh that was null stays null.
    if (m_pSysMemMesh &&
        FAILED(m_pSysMemMesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, dwFVF, pDevice, &pTempSysMemMesh)))
        return E_FAIL;
    if (m_pLocalMesh && FAILED(m_pLocalMesh->CloneMeshFVF(0, dwFVF, pDevice, &pTempLocalMesh)))
    {
        SafeRelease(pTempSysMemMesh);
        return E_FAIL;
    }
    SafeRelease(m_pSysMemMesh);
    SafeRelease(m_pLocalMesh);
    m_pSysMemMesh = pTempSysMemMesh;
    m_pLocalMesh = pTempLocalMesh;
    // Recomputed so a format that adds normals gets them filled.
    if (m_pSysMemMesh) D3DXComputeNormals(m_pSysMemMesh, nullptr);
    if (m_pLocalMesh) D3DXComputeNormals(m_pLocalMesh, nullptr);
    return S_OK;
}

HRESULT CSceneMesh::RestoreDeviceResources(IDirect3DDevice8* pDevice)
{
    if (!m_pSysMemMesh) return E_FAIL;
    SafeRelease(m_pLocalMesh);
    const DWORD fvf = m_pSysMemMesh->GetFVF();
    // The managed pool is tried first, the default pool (flags 0) only when that fails.
    if (FAILED(m_pSysMemMesh->CloneMeshFVF(D3DXMESH_MANAGED, fvf, pDevice, &m_pLocalMesh)) &&
        FAILED(m_pSysMemMesh->CloneMeshFVF(0, fvf, pDevice, &m_pLocalMesh)))
    {
        // Cleared so a failed clone leaves nothing for Render to draw.
        m_pLocalMesh = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSceneMesh::InvalidateDeviceResources()
{
    SafeRelease(m_pLocalMesh);
    return S_OK;
}

HRESULT CSceneMesh::Destroy()
{
    InvalidateDeviceResources();
    // The null check in the condition skips the loop when no texture array exists.
    for (DWORD i = 0; m_pTextures && i < m_dwNumMaterials; ++i)
        SafeRelease(m_pTextures[i]);
    delete[] m_pTextures;
    m_pTextures = nullptr;
    delete[] m_pMaterials;
    m_pMaterials = nullptr;
    SafeRelease(m_pSysMemMesh);
    m_dwNumMaterials = 0;
    return S_OK;
}

HRESULT CSceneMesh::Render(IDirect3DDevice8* pDevice, BOOL bDrawOpaqueSubsets, BOOL bDrawAlphaSubsets)
{
    if (!m_pLocalMesh) return E_FAIL;
    if (bDrawOpaqueSubsets)
    {
        for (DWORD i = 0; i < m_dwNumMaterials; ++i)
        {
            // With materials off, each subset draws with whatever material and texture the device
            // already holds.
            if (m_bUseMaterials)
            {
                if (m_pMaterials[i].Diffuse.a < 1.0f) continue;
                pDevice->SetMaterial(&m_pMaterials[i]);
                if (m_bUseTextures) pDevice->SetTexture(0, m_pTextures[i]);
            }
            m_pLocalMesh->DrawSubset(i);
        }
    }
    if (bDrawAlphaSubsets && m_bUseMaterials)
    {
        for (DWORD i = 0; i < m_dwNumMaterials; ++i)
        {
            // Only exactly 1 is skipped, so a subset with alpha above 1 is drawn in both passes.
            if (m_pMaterials[i].Diffuse.a == 1.0f) continue;
            pDevice->SetMaterial(&m_pMaterials[i]);
            if (m_bUseTextures) pDevice->SetTexture(0, m_pTextures[i]);
            m_pLocalMesh->DrawSubset(i);
        }
    }
    return S_OK;
}

CArtMesh::CArtMesh(CTextureCache& textureCache) : CSceneMesh(""), m_textureCache(textureCache) {}

CArtMesh::~CArtMesh() = default;

void CArtMesh::CreateTexture(IDirect3DDevice8* pDevice, const char* strTexture, IDirect3DTexture8** ppTexture)
{
    // FALSE keeps the file's own pixel format.
    m_textureCache.Load(pDevice, strTexture, ppTexture, FALSE);
}
