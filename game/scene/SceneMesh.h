#pragma once
// One model read from a text .x file: a system-memory mesh that survives device resets, a device copy
// rebuilt after each reset, and per-subset materials and textures. Drawn in an opaque and a translucent
// pass. CArtMesh is the game's kind: textures come from the texture cache (under the Art folder, shared),
// and it carries the size figures the game reads, filled when the mesh cache prepares it.
//
// Life cycle: empty -> Create -> (SetVertexFormat) -> RestoreDeviceResources (drawable)
//   <-> InvalidateDeviceResources -> Destroy (empty again, Create may fill it again).
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8mesh.h"

class CTextureCache;

class CSceneMesh
{
public:
    explicit CSceneMesh(const char* strName = "");
    virtual ~CSceneMesh();

    CSceneMesh(const CSceneMesh&) = delete;
    CSceneMesh& operator=(const CSceneMesh&) = delete;

    // Loads the file into system memory with its materials and textures. On failure the mesh is left as
    // it was before the call (empty when it was empty) and the loader's error is returned.
    HRESULT Create(IDirect3DDevice8* pDevice, const char* strFilename);
    // The texture of one material: null when there is none or it does not load. The base version looks
    // the name up beside the current folder; names that would leave it are refused.
    virtual void CreateTexture(IDirect3DDevice8* pDevice, const char* strTexture,
                               IDirect3DTexture8** ppTexture);
    // Converts both meshes to a vertex format and recomputes their normals; on failure nothing changes.
    HRESULT SetVertexFormat(IDirect3DDevice8* pDevice, DWORD dwFVF);
    HRESULT RestoreDeviceResources(IDirect3DDevice8* pDevice);
    HRESULT InvalidateDeviceResources();
    HRESULT Destroy();
    // Opaque pass: every subset whose diffuse alpha is at least 1 (every subset when materials are off).
    // Translucent pass: every subset whose alpha is not exactly 1 (none when materials are off).
    HRESULT Render(IDirect3DDevice8* pDevice, BOOL bDrawOpaqueSubsets = TRUE, BOOL bDrawAlphaSubsets = TRUE);

    ID3DXMesh* GetSysMemMesh() { return m_pSysMemMesh; }
    ID3DXMesh* GetLocalMesh() { return m_pLocalMesh; }

    char m_szName[512];
    ID3DXMesh* m_pSysMemMesh = nullptr;
    ID3DXMesh* m_pLocalMesh = nullptr;
    DWORD m_dwNumMaterials = 0;
    D3DMATERIAL8* m_pMaterials = nullptr;
    IDirect3DTexture8** m_pTextures = nullptr;
    BOOL m_bUseMaterials = TRUE;
    BOOL m_bUseTextures = TRUE;
};

class CArtMesh : public CSceneMesh
{
public:
    // Material textures come from textureCache (the mesh cache passes its own, g_textureCache in the game).
    explicit CArtMesh(CTextureCache& textureCache);
    ~CArtMesh() override;

    // Through the texture cache: the name is taken under the Art folder.
    void CreateTexture(IDirect3DDevice8* pDevice, const char* strTexture,
                       IDirect3DTexture8** ppTexture) override;

    D3DXVECTOR3 m_vCenter{0, 0, 0}; // bounding-sphere centre: the origin once prepared
    float m_fRadius = 0.0f;         // bounding-sphere radius
    D3DXVECTOR3 m_vSize{0, 0, 0};   // bounding-box size (max - min)
    // Bounding-box corners around the prepared model: the box need not be centred on the sphere's centre.
    D3DXVECTOR3 m_vMin{0, 0, 0};
    D3DXVECTOR3 m_vMax{0, 0, 0};
    DWORD m_dwNumVertices = 0;
    DWORD m_dwNumFaces = 0;

private:
    CTextureCache& m_textureCache;
};
