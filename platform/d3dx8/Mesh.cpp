/*
 * Implements a software mesh and the helper functions that read it. Creating a mesh allocates a
 * device vertex buffer and index buffer from an FVF and counts. It also keeps one attribute id per
 * face in a CPU vector and groups consecutive runs of ids into an attribute table, which
 * DrawSubset walks. Attribute edits go through LockAttributeBuffer and UnlockAttributeBuffer, and
 * the table is refreshed only on unlock. Cloning copies vertices component by component between
 * formats. Normals, bounding volumes and ray hits all take a vertex's position from its first 12
 * bytes.
 */
#include "platform/d3dx8/d3dx8mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// D3DXCreateMeshFVF rejects face or vertex counts above 16,777,216, so the largest index buffer,
// 2^24 faces * 3 * 4 bytes = 201,326,592 bytes, still fits a DWORD.
constexpr DWORD kMaxMeshElements = 1u << 24;

// Only untransformed XYZ positions qualify, so XYZRHW meshes are rejected by creation, normal
// generation and mesh intersection.
bool HasPosition(DWORD fvf)
{
    return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ;
}

// Byte offsets of the components of a flexible vertex format.
struct Components
{
    // A value of -1 marks a component the format lacks; callers test for >= 0 before copying.
    int normal = -1, psize = -1, diffuse = -1, specular = -1;
    UINT texCount = 0;
    int tex[8] = {};
    // Holds the number of floats in each texture set, from 1 to 4.
    UINT texFloats[8] = {};
};

// Walks the components in their fixed FVF order and adds up sizes. For example,
// XYZ|NORMAL|DIFFUSE|TEX1 gives normal at 12, diffuse at 24 and tex[0] at 28 with 2 floats.
Components Offsets(DWORD fvf)
{
    Components c;
    // XYZRHW takes 16 bytes; any other position value is counted as 12.
    int off = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) c.normal = off, off += 12;
    if (fvf & D3DFVF_PSIZE) c.psize = off, off += 4;
    if (fvf & D3DFVF_DIFFUSE) c.diffuse = off, off += 4;
    if (fvf & D3DFVF_SPECULAR) c.specular = off, off += 4;
    // Clamping to 8 keeps the loop within the fixed tex and texFloats arrays.
    c.texCount = std::min<UINT>(8, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (UINT i = 0; i < c.texCount; ++i)
    {
        // Each set has a two-bit size code at bit 16+2i; codes 0, 1, 2 and 3 mean 2, 3, 4 and 1
        // floats.
        static const UINT floats[4] = {2, 3, 4, 1};
        c.tex[i] = off;
        c.texFloats[i] = floats[(fvf >> (16 + 2 * i)) & 3];
        off += int(4 * c.texFloats[i]);
    }
    return c;
}

// memcpy reads the three floats without any alignment requirement on the vertex bytes.
D3DXVECTOR3 ReadVec(const BYTE* p)
{
    D3DXVECTOR3 v;
    std::memcpy(&v.x, p, 12);
    return v;
}

void WriteVec(BYTE* p, const D3DXVECTOR3& v)
{
    std::memcpy(p, &v.x, 12);
}

// The system-memory bit wins over the managed bit, and with neither set the default pool is used.
D3DPOOL PoolFor(DWORD options, DWORD systemBit, DWORD managedBit)
{
    if (options & systemBit) return D3DPOOL_SYSTEMMEM;
    if (options & managedBit) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}
} // namespace

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice8* pDevice, ID3DXMesh** ppMesh)
{
    // Fails before touching *ppMesh when there is nowhere to store it, so every later failure
    // leaves *ppMesh null.
    if (!ppMesh) return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    const UINT stride = D3DFVFVertexSize(fvf);
    if (!pDevice || numFaces == 0 || numVertices == 0 || numFaces > kMaxMeshElements ||
        numVertices > kMaxMeshElements || stride == 0 || !HasPosition(fvf))
        return D3DERR_INVALIDCALL;
    // With more than 65,535 vertices 16-bit indices cannot address them all, so 70,000 vertices
    // forces 32-bit indices even without the option.
    const bool use32 = (options & D3DXMESH_32BIT) || numVertices > 0xffff;
    CD3DRef<ID3DXMesh> mesh = CD3DRef<ID3DXMesh>::Adopt(new ID3DXMesh());
    mesh->m_device = CD3DRef<IDirect3DDevice8>(pDevice);
    mesh->m_dwNumFaces = numFaces;
    mesh->m_dwNumVertices = numVertices;
    mesh->m_dwFVF = fvf;
    // The stored options record the forced 32-bit flag, so clones and callers see the real index
    // size.
    mesh->m_dwOptions = options | (use32 ? D3DXMESH_32BIT : 0);
    mesh->m_dwStride = stride;
    mesh->m_b32Bit = use32;
    HRESULT hr = pDevice->CreateVertexBuffer(numVertices * stride, 0, fvf,
                                             PoolFor(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED),
                                             &mesh->m_pVB);
    // Returning here drops the only reference held in mesh, which destroys the partly built mesh.
    if (FAILED(hr)) return hr;
    // Index bytes are faces * 3 * index size; for example, 100 faces with 16-bit indices take 600
    // bytes.
    hr = pDevice->CreateIndexBuffer(
        numFaces * 3 * (use32 ? 4 : 2), 0, use32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
        PoolFor(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &mesh->m_pIB);
    if (FAILED(hr)) return hr;
    // Every face starts with attribute 0, so the first table holds one range covering all faces.
    mesh->m_attributes.assign(numFaces, 0);
    mesh->RebuildAttributeTable();
    *ppMesh = mesh.Detach();
    return D3D_OK;
}

// The buffers are raw pointers holding one reference each; the device is held by CD3DRef.
ID3DXMesh::~ID3DXMesh()
{
    if (m_pVB) m_pVB->Release();
    if (m_pIB) m_pIB->Release();
}

// Reads the index store directly, without locking. Corner is 0 to 2; face 5, corner 2 is entry 17,
// at byte 34 with 16-bit indices.
DWORD ID3DXMesh::GetFaceIndex(DWORD face, int corner) const
{
    const BYTE* ib = m_pIB->GetStore().Bytes()->data();
    const size_t i = size_t(face) * 3 + size_t(corner);
    if (m_b32Bit)
    {
        std::uint32_t v;
        std::memcpy(&v, ib + i * 4, 4);
        return v;
    }
    std::uint16_t v;
    std::memcpy(&v, ib + i * 2, 2);
    return v;
}

// Groups runs of equal consecutive ids without sorting, so attributes [0,0,1,0] give three ranges:
// id 0 at face 0 with 2 faces, id 1 at face 2 with 1 face, and id 0 at face 3 with 1 face. Each
// range spans every vertex.
void ID3DXMesh::RebuildAttributeTable()
{
    m_table.clear();
    for (DWORD f = 0; f < m_dwNumFaces; ++f)
    {
        if (m_table.empty() || m_table.back().AttribId != m_attributes[f])
            m_table.push_back({m_attributes[f], f, 0, 0, m_dwNumVertices});
        ++m_table.back().FaceCount;
    }
}

// Draws every range whose id matches and stops issuing calls after the first failure. If no range
// matches, it returns the result of the state setup.
HRESULT ID3DXMesh::DrawSubset(DWORD attribId)
{
    IDirect3DDevice8* dev = m_device.get();
    HRESULT hr = dev->SetVertexShader(m_dwFVF);
    if (SUCCEEDED(hr)) hr = dev->SetStreamSource(0, m_pVB, m_dwStride);
    if (SUCCEEDED(hr)) hr = dev->SetIndices(m_pIB, 0);
    for (const D3DXATTRIBUTERANGE& r : m_table)
        if (SUCCEEDED(hr) && r.AttribId == attribId)
            hr = dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_dwNumVertices, r.FaceStart * 3,
                                           r.FaceCount);
    return hr;
}

// The added reference belongs to the caller, who must release it.
HRESULT ID3DXMesh::GetDevice(IDirect3DDevice8** ppDevice)
{
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device.get();
    (*ppDevice)->AddRef();
    return D3D_OK;
}

HRESULT ID3DXMesh::GetVertexBuffer(IDirect3DVertexBuffer8** ppVB)
{
    if (!ppVB) return D3DERR_INVALIDCALL;
    *ppVB = m_pVB;
    m_pVB->AddRef();
    return D3D_OK;
}

HRESULT ID3DXMesh::GetIndexBuffer(IDirect3DIndexBuffer8** ppIB)
{
    if (!ppIB) return D3DERR_INVALIDCALL;
    *ppIB = m_pIB;
    m_pIB->AddRef();
    return D3D_OK;
}

HRESULT ID3DXMesh::LockVertexBuffer(DWORD flags, BYTE** ppData)
{
    // An offset and size of 0 lock the whole buffer.
    return m_pVB->Lock(0, 0, ppData, flags);
}

HRESULT ID3DXMesh::UnlockVertexBuffer()
{
    return m_pVB->Unlock();
}

HRESULT ID3DXMesh::LockIndexBuffer(DWORD flags, BYTE** ppData)
{
    return m_pIB->Lock(0, 0, ppData, flags);
}

HRESULT ID3DXMesh::UnlockIndexBuffer()
{
    return m_pIB->Unlock();
}

HRESULT ID3DXMesh::LockAttributeBuffer(DWORD flags, DWORD** ppData)
{
    // Only one attribute lock may be open at a time; the caller writes straight into m_attributes.
    if (!ppData || m_bAttributesLocked) return D3DERR_INVALIDCALL;
    m_bAttributesLocked = true;
    *ppData = m_attributes.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockAttributeBuffer()
{
    if (!m_bAttributesLocked) return D3DERR_INVALIDCALL;
    m_bAttributesLocked = false;
    // The table goes stale while the attributes are locked and is rebuilt only here.
    RebuildAttributeTable();
    return D3D_OK;
}

HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize)
{
    if (!pAttribTableSize) return D3DERR_INVALIDCALL;
    // Passing a null table just returns the count; a non-null table must hold at least that many
    // entries.
    if (pAttribTable) std::copy(m_table.begin(), m_table.end(), pAttribTable);
    *pAttribTableSize = DWORD(m_table.size());
    return D3D_OK;
}

HRESULT ID3DXMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* pDevice, ID3DXMesh** ppCloneMesh)
{
    if (!ppCloneMesh) return D3DERR_INVALIDCALL;
    *ppCloneMesh = nullptr;
    if (!pDevice) pDevice = m_device.get();
    // Refuses while the attributes are locked, because the table may not match the ids being
    // edited.
    if (m_bAttributesLocked) return D3DERR_INVALIDCALL;
    ID3DXMesh* clone = nullptr;
    // The clone keeps the face and vertex counts and stays 32-bit when the source is.
    HRESULT hr = D3DXCreateMeshFVF(m_dwNumFaces, m_dwNumVertices, options | (m_b32Bit ? D3DXMESH_32BIT : 0),
                                   fvf, pDevice, &clone);
    if (FAILED(hr)) return hr;
    CD3DRef<ID3DXMesh> out = CD3DRef<ID3DXMesh>::Adopt(clone);

    const Components from = Offsets(m_dwFVF), to = Offsets(fvf);
    // Source vertices are read from the store without a lock.
    const BYTE* src = m_pVB->GetStore().Bytes()->data();
    BYTE* dst = nullptr;
    if (FAILED(hr = out->LockVertexBuffer(0, &dst))) return hr;
    for (DWORD i = 0; i < m_dwNumVertices; ++i)
    {
        const BYTE* s = src + size_t(i) * m_dwStride;
        BYTE* d = dst + size_t(i) * out->m_dwStride;
        // Both formats must have XYZ positions, so the first 12 bytes always carry over.
        std::memcpy(d, s, 12);
        if (to.normal >= 0 && from.normal >= 0) std::memcpy(d + to.normal, s + from.normal, 12);
        if (to.psize >= 0 && from.psize >= 0) std::memcpy(d + to.psize, s + from.psize, 4);
        // Diffuse colour absent in the source is filled with opaque white.
        const DWORD white = 0xffffffffu;
        if (to.diffuse >= 0)
            std::memcpy(d + to.diffuse,
                        from.diffuse >= 0 ? s + from.diffuse : reinterpret_cast<const BYTE*>(&white), 4);
        if (to.specular >= 0 && from.specular >= 0) std::memcpy(d + to.specular, s + from.specular, 4);
        // Copies only the sets both formats have, each at the smaller width; a 3-float set going
        // into a 2-float set copies 8 bytes.
        for (UINT t = 0; t < to.texCount && t < from.texCount; ++t)
            std::memcpy(d + to.tex[t], s + from.tex[t], 4 * std::min(to.texFloats[t], from.texFloats[t]));
    }
    out->UnlockVertexBuffer();

    BYTE* idx = nullptr;
    if (FAILED(hr = out->LockIndexBuffer(0, &idx))) return hr;
    const auto& ib = *m_pIB->GetStore().Bytes();
    std::memcpy(idx, ib.data(), ib.size()); // both meshes use the same index size
    out->UnlockIndexBuffer();
    // The ids are copied and then regrouped, so the clone's table matches the source's.
    out->m_attributes = m_attributes;
    out->RebuildAttributeTable();
    *ppCloneMesh = out.Detach();
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------------------------

namespace
{
// Calls visit(face, i0, i1, i2, p0, p1, p2) for every face whose three indices name vertices of the buffer;
// faces that point past it are skipped.
template <class Visit> void ForEachTriangle(ID3DXMesh* pMesh, const BYTE* vb, Visit&& visit)
{
    const DWORD stride = pMesh->GetNumBytesPerVertex(), n = pMesh->GetNumVertices();
    for (DWORD f = 0; f < pMesh->GetNumFaces(); ++f)
    {
        const DWORD i0 = pMesh->GetFaceIndex(f, 0), i1 = pMesh->GetFaceIndex(f, 1),
                    i2 = pMesh->GetFaceIndex(f, 2);
        // An index past the vertex count would read outside the buffer, so that face is dropped.
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        const D3DXVECTOR3 p0 = ReadVec(vb + size_t(i0) * stride), p1 = ReadVec(vb + size_t(i1) * stride),
                          p2 = ReadVec(vb + size_t(i2) * stride);
        visit(f, i0, i1, i2, p0, p1, p2);
    }
}
} // namespace

// The second argument is ignored. Face normals are summed at each corner and normalized
// afterwards.
HRESULT D3DXComputeNormals(ID3DXMesh* pMesh, const DWORD*)
{
    if (!pMesh || !(pMesh->GetFVF() & D3DFVF_NORMAL) || !HasPosition(pMesh->GetFVF()))
        return D3DERR_INVALIDCALL;
    const Components c = Offsets(pMesh->GetFVF());
    const DWORD stride = pMesh->GetNumBytesPerVertex(), n = pMesh->GetNumVertices();
    std::vector<D3DXVECTOR3> sums(n, D3DXVECTOR3(0, 0, 0));
    BYTE* vb = nullptr;
    // Positions are read and normals written through this one lock, which stays open until the
    // final unlock.
    HRESULT hr = pMesh->LockVertexBuffer(0, &vb);
    if (FAILED(hr)) return hr;
    ForEachTriangle(pMesh, vb,
                    [&](DWORD, DWORD i0, DWORD i1, DWORD i2, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                        const D3DXVECTOR3& p2)
                    {
                        // Clockwise faces seen from the front: (p1 - p0) x (p2 - p0) points at the viewer in
                        // a left-handed space. Its length is twice the area, which weights large faces more.
                        D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0, fn;
                        D3DXVec3Cross(&fn, &e1, &e2);
                        sums[i0] += fn, sums[i1] += fn, sums[i2] += fn;
                    });
    for (DWORD i = 0; i < n; ++i)
    {
        D3DXVECTOR3 nrm;
        D3DXVec3Normalize(&nrm, &sums[i]);
        WriteVec(vb + size_t(i) * stride + c.normal, nrm);
    }
    return pMesh->UnlockVertexBuffer();
}

// The centre is the mean of the positions, summed in double, and the radius is the farthest
// distance from it. For points (0,0,0), (0,0,0) and (3,0,0) this gives centre (1,0,0) and radius
// 2, not the smallest sphere.
HRESULT D3DXComputeBoundingSphere(const void* pPointsFVF, DWORD numVertices, DWORD fvf, D3DXVECTOR3* pCenter,
                                  float* pRadius)
{
    const UINT stride = D3DFVFVertexSize(fvf);
    if (!pPointsFVF || !pCenter || !pRadius || stride == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
    const BYTE* p = static_cast<const BYTE*>(pPointsFVF);
    double sx = 0, sy = 0, sz = 0;
    for (DWORD i = 0; i < numVertices; ++i)
    {
        const D3DXVECTOR3 v = ReadVec(p + size_t(i) * stride);
        sx += v.x, sy += v.y, sz += v.z;
    }
    const D3DXVECTOR3 centre(float(sx / numVertices), float(sy / numVertices), float(sz / numVertices));
    float r2 = 0;
    for (DWORD i = 0; i < numVertices; ++i)
    {
        const D3DXVECTOR3 d = ReadVec(p + size_t(i) * stride) - centre;
        r2 = std::max(r2, D3DXVec3LengthSq(&d));
    }
    *pCenter = centre;
    *pRadius = std::sqrt(r2);
    return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(const void* pPointsFVF, DWORD numVertices, DWORD fvf, D3DXVECTOR3* pMin,
                               D3DXVECTOR3* pMax)
{
    const UINT stride = D3DFVFVertexSize(fvf);
    if (!pPointsFVF || !pMin || !pMax || stride == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
    const BYTE* p = static_cast<const BYTE*>(pPointsFVF);
    // The box is seeded with the first vertex, so the loop starts at 1.
    D3DXVECTOR3 lo = ReadVec(p), hi = lo;
    for (DWORD i = 1; i < numVertices; ++i)
    {
        const D3DXVECTOR3 v = ReadVec(p + size_t(i) * stride);
        D3DXVec3Minimize(&lo, &lo, &v);
        D3DXVec3Maximize(&hi, &hi, &v);
    }
    *pMin = lo;
    *pMax = hi;
    return D3D_OK;
}

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                      float* pDist)
{
    // Moeller-Trumbore, in double precision so that rays grazing an edge decide the same way every time.
    const double e1[3] = {double(p1->x) - p0->x, double(p1->y) - p0->y, double(p1->z) - p0->z};
    const double e2[3] = {double(p2->x) - p0->x, double(p2->y) - p0->y, double(p2->z) - p0->z};
    const double d[3] = {pRayDir->x, pRayDir->y, pRayDir->z};
    const double pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                          d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    // A zero determinant means the ray runs parallel to the plane. Negative determinants are kept,
    // so faces are hit from either side.
    if (det == 0.0 || !std::isfinite(det)) return FALSE;
    const double inv = 1.0 / det;
    const double t0[3] = {double(pRayPos->x) - p0->x, double(pRayPos->y) - p0->y, double(pRayPos->z) - p0->z};
    const double u = (t0[0] * pv[0] + t0[1] * pv[1] + t0[2] * pv[2]) * inv;
    if (u < 0.0 || u > 1.0) return FALSE;
    const double q[3] = {t0[1] * e1[2] - t0[2] * e1[1], t0[2] * e1[0] - t0[0] * e1[2],
                         t0[0] * e1[1] - t0[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (v < 0.0 || u + v > 1.0) return FALSE;
    const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
    // Negative t lies behind the ray origin; t is measured in multiples of the pRayDir length.
    if (t < 0.0) return FALSE;
    // The outputs are written only on a hit.
    if (pU) *pU = float(u);
    if (pV) *pV = float(v);
    if (pDist) *pDist = float(t);
    return TRUE;
}

HRESULT D3DXIntersect(ID3DXMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, BOOL* pHit,
                      DWORD* pFaceIndex, float* pU, float* pV, float* pDist, ID3DXBuffer** ppAllHits,
                      DWORD* pCountOfHits)
{
    if (!pMesh || !pRayPos || !pRayDir || !pHit || !HasPosition(pMesh->GetFVF())) return D3DERR_INVALIDCALL;
    IDirect3DVertexBuffer8* vbObj = nullptr;
    // The shared_ptr keeps the vertex bytes alive after the buffer reference is released.
    pMesh->GetVertexBuffer(&vbObj);
    const std::shared_ptr<std::vector<BYTE>> bytes = vbObj->GetStore().Bytes();
    vbObj->Release();

    std::vector<D3DXINTERSECTINFO> hits;
    D3DXINTERSECTINFO best{0, 0, 0, std::numeric_limits<float>::max()};
    bool any = false;
    ForEachTriangle(
        pMesh, bytes->data(),
        [&](DWORD f, DWORD, DWORD, DWORD, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2)
        {
            D3DXINTERSECTINFO h{f, 0, 0, 0};
            if (!D3DXIntersectTri(&p0, &p1, &p2, pRayPos, pRayDir, &h.U, &h.V, &h.Dist)) return;
            if (ppAllHits) hits.push_back(h);
            // The strict comparison keeps the lowest face index among hits at equal distance,
            // because faces are visited in order.
            if (!any || h.Dist < best.Dist) best = h, any = true;
        });
    *pHit = any ? TRUE : FALSE;
    if (any)
    {
        if (pFaceIndex) *pFaceIndex = best.FaceIndex;
        if (pU) *pU = best.U;
        if (pV) *pV = best.V;
        if (pDist) *pDist = best.Dist;
    }
    // Reports 1 when there is a hit but no hit list was requested; otherwise it reports the number
    // of hits.
    if (pCountOfHits) *pCountOfHits = DWORD(any ? (ppAllHits ? hits.size() : 1) : 0);
    if (ppAllHits)
    {
        *ppAllHits = nullptr;
        if (!hits.empty())
        {
            // stable_sort keeps hits at equal distance in face order.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const D3DXINTERSECTINFO& a, const D3DXINTERSECTINFO& b)
                             { return a.Dist < b.Dist; });
            D3DXCreateBuffer(DWORD(hits.size() * sizeof(D3DXINTERSECTINFO)), ppAllHits);
            std::memcpy((*ppAllHits)->GetBufferPointer(), hits.data(),
                        hits.size() * sizeof(D3DXINTERSECTINFO));
        }
    }
    return D3D_OK;
}
