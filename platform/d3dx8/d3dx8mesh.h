#pragma once
// Meshes: vertex and index data with one attribute (subset number) per face, loaded from text .x files,
// converted between vertex formats, measured and ray-tested.
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8core.h"
#include "platform/d3dx8/d3dx8math.h"

#include <vector>

// Mesh creation options.
#define D3DXMESH_32BIT 0x001u
#define D3DXMESH_VB_SYSTEMMEM 0x010u
#define D3DXMESH_VB_MANAGED 0x020u
#define D3DXMESH_IB_SYSTEMMEM 0x100u
#define D3DXMESH_IB_MANAGED 0x200u
#define D3DXMESH_SYSTEMMEM 0x110u
#define D3DXMESH_MANAGED 0x220u

// Faces FaceStart .. FaceStart + FaceCount - 1 all have attribute AttribId.
struct D3DXATTRIBUTERANGE
{
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// One material of a loaded mesh; the texture name (null when none) points into the same buffer.
struct D3DXMATERIAL
{
    D3DMATERIAL8 MatD3D;
    char* pTextureFilename;
};

struct D3DXINTERSECTINFO
{
    DWORD FaceIndex;
    float U, V;
    float Dist;
};

// A triangle mesh. Vertices use a flexible vertex format whose position comes first; faces are index
// triples. The mesh holds a reference on its device, which DrawSubset draws with.
class ID3DXMesh : public CD3DUnknown
{
public:
    // Draws the faces whose attribute is attribId (one draw for each run of such faces).
    HRESULT DrawSubset(DWORD attribId);
    DWORD GetNumFaces() const { return m_dwNumFaces; }
    DWORD GetNumVertices() const { return m_dwNumVertices; }
    DWORD GetFVF() const { return m_dwFVF; }
    DWORD GetOptions() const { return m_dwOptions; }
    DWORD GetNumBytesPerVertex() const { return m_dwStride; }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice);
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer8** ppVB);
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer8** ppIB);
    // A copy in another vertex format: components both formats have are copied, new ones are zero (colours
    // white). Fails with D3DERR_INVALIDCALL for a format without a position.
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* pDevice, ID3DXMesh** ppCloneMesh);
    HRESULT LockVertexBuffer(DWORD flags, BYTE** ppData);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(DWORD flags, BYTE** ppData);
    HRESULT UnlockIndexBuffer();
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** ppData);
    HRESULT UnlockAttributeBuffer();
    // With a null table, returns the number of entries in *pAttribTableSize.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize);

    // Our own, for the measuring and picking helpers: the index of corner k of face f.
    DWORD GetFaceIndex(DWORD face, int corner) const;
    bool Uses32BitIndices() const { return m_b32Bit; }

private:
    friend HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                                     IDirect3DDevice8* pDevice, ID3DXMesh** ppMesh);
    ID3DXMesh() = default;
    ~ID3DXMesh() override;
    void RebuildAttributeTable();

    CD3DRef<IDirect3DDevice8> m_device;
    IDirect3DVertexBuffer8* m_pVB = nullptr;
    IDirect3DIndexBuffer8* m_pIB = nullptr;
    std::vector<DWORD> m_attributes;
    std::vector<D3DXATTRIBUTERANGE> m_table;
    DWORD m_dwNumFaces = 0, m_dwNumVertices = 0, m_dwFVF = 0, m_dwOptions = 0, m_dwStride = 0;
    bool m_b32Bit = false;
    bool m_bAttributesLocked = false;
};
using ID3DXBaseMesh = ID3DXMesh;
using LPD3DXMESH = ID3DXMesh*;
using LPD3DXBASEMESH = ID3DXMesh*;

// An empty mesh of that many faces and vertices (indices 32-bit with D3DXMESH_32BIT or more than 65535
// vertices).
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice8* pDevice, ID3DXMesh** ppMesh);

// Loads a text .x file ("xof 0302txt 0032"): every Mesh in the file, each moved by the transforms of the
// Frames around it, becomes one mesh with the vertex format XYZ, plus NORMAL and TEX1 when the file gives
// normals or texture coordinates. Faces with more than three corners are split into triangles, and faces are
// sorted by material so that each subset is one range. The material buffer holds *pNumMaterials D3DXMATERIAL
// entries (none, and a null buffer, when the file names no materials). Malformed, empty or unsupported files
// and names that are not regular files give D3DXERR_INVALIDDATA, a missing file D3DERR_NOTFOUND. The file
// name is Windows-style.
HRESULT D3DXLoadMeshFromX(const char* pFilename, DWORD options, IDirect3DDevice8* pDevice,
                          ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, DWORD* pNumMaterials,
                          ID3DXMesh** ppMesh);
// The same from text already in memory (for tests and tools).
HRESULT D3DXLoadMeshFromXInMemory(const void* pData, DWORD size, DWORD options, IDirect3DDevice8* pDevice,
                                  ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, DWORD* pNumMaterials,
                                  ID3DXMesh** ppMesh);

// Vertex normals as the area-weighted average of the normals of the faces that use each vertex; vertices
// split along an edge keep the edge hard. The mesh needs D3DFVF_NORMAL. The adjacency is not needed.
HRESULT D3DXComputeNormals(ID3DXMesh* pMesh, const DWORD* pAdjacency = nullptr);

// The sphere around the vertices' centroid that holds them all, and the axis-aligned box; the positions are
// read from vertices of the given flexible vertex format.
HRESULT D3DXComputeBoundingSphere(const void* pPointsFVF, DWORD numVertices, DWORD fvf, D3DXVECTOR3* pCenter,
                                  float* pRadius);
HRESULT D3DXComputeBoundingBox(const void* pPointsFVF, DWORD numVertices, DWORD fvf, D3DXVECTOR3* pMin,
                               D3DXVECTOR3* pMax);

// The nearest face hit by the ray pos + t · dir (t >= 0), front or back: *pHit, the face, barycentric
// U and V (hit = v0 + U (v1 - v0) + V (v2 - v0)) and the distance t in units of dir's length. Optionally
// every hit, nearest first, as D3DXINTERSECTINFO entries.
HRESULT D3DXIntersect(ID3DXMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, BOOL* pHit,
                      DWORD* pFaceIndex, float* pU, float* pV, float* pDist,
                      ID3DXBuffer** ppAllHits = nullptr, DWORD* pCountOfHits = nullptr);
// One triangle: TRUE when hit, with U, V and the distance as above.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                      float* pDist);
