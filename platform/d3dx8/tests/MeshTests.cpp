/*
 * Exercises the D3DX mesh loader and mesh utilities against a headless device. It covers loading
 * .x text from memory and from files, reading numbers the same way under every locale, refusing
 * malformed input, cloning to other vertex formats, normals, bounds, ray picking and subset
 * drawing. The MeshTest fixture creates a device before each test. After each test it releases
 * whatever mesh and material buffer remain in its members, then checks that the device's own
 * release drops the count to zero. Load fills those members, so a test that loads more than once
 * must release earlier results itself. File tests write into the scratch directory and then open
 * files by Windows-style paths.
 */
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3dx8/d3dx8.h"
#include "platform/d3dx8/tests/TestFiles.h"
#include "tests/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <string>

namespace
{
class MeshTest : public ::testing::Test
{
protected:
    // Each test gets a fresh device, so nothing carries over between tests.
    void SetUp() override { dev = MakeHeadlessDevice(); }
    // The mesh and material buffer are released first so that the device's final Release comes
    // after every object that references it.
    void TearDown() override
    {
        if (materials) materials->Release();
        if (mesh) mesh->Release();
        EXPECT_EQ(dev->Release(), 0u); // meshes hold the device while they live
    }

    // Passes no adjacency output and writes the material buffer, its count and the mesh straight
    // into the fixture's members, overwriting earlier values without releasing them.
    HRESULT Load(const std::string& text, DWORD options = D3DXMESH_SYSTEMMEM)
    {
        return D3DXLoadMeshFromXInMemory(text.data(), DWORD(text.size()), options, dev, nullptr, &materials,
                                         &numMaterials, &mesh);
    }

    // Reads the first 12 bytes of the given vertex, stepping by the mesh's stride, as x, y, z;
    // this relies on the position being the first element of the vertex format.
    D3DXVECTOR3 Position(DWORD vertex)
    {
        BYTE* vb = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &vb);
        D3DXVECTOR3 v;
        std::memcpy(&v.x, vb + vertex * mesh->GetNumBytesPerVertex(), 12);
        mesh->UnlockVertexBuffer();
        return v;
    }

    IDirect3DDevice8* dev = nullptr;
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD numMaterials = 0;
};

// The smallest mesh: one triangle, no normals, no materials.
const std::string kTriangle = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";
} // namespace

TEST_F(MeshTest, LoadsFramesNormalsCoordinatesAndMaterials)
{
    ASSERT_EQ(Load(kQuadX), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh->GetNumFaces(), 3u);    // the quad becomes two triangles
    EXPECT_EQ(mesh->GetNumVertices(), 7u); // the triangle's corners have their own normal
    ASSERT_EQ(numMaterials, 2u);
    // The buffer holds numMaterials D3DXMATERIAL entries; a null texture name means the material
    // has no TextureFilename.
    const auto* mats = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(mats[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(mats[0].MatD3D.Diffuse.g, 0.0f);
    EXPECT_EQ(mats[0].MatD3D.Power, 20.0f);
    EXPECT_EQ(mats[0].MatD3D.Specular.r, 0.5f);
    EXPECT_EQ(mats[0].pTextureFilename, nullptr);
    EXPECT_EQ(mats[1].MatD3D.Diffuse.a, 0.5f);
    ASSERT_NE(mats[1].pTextureFilename, nullptr);
    EXPECT_STREQ(mats[1].pTextureFilename, "wood.bmp");

    // Faces sorted by material: the triangle (material 0) first, then the quad's two halves.
    DWORD n = 0;
    // The first call, with a null table, only reports how many ranges exist; the second call fills
    // the table.
    mesh->GetAttributeTable(nullptr, &n);
    ASSERT_EQ(n, 2u);
    D3DXATTRIBUTERANGE table[2];
    mesh->GetAttributeTable(table, &n);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceCount, 1u);
    EXPECT_EQ(table[1].AttribId, 1u);
    // Subset 1 starts at face 1 because the single material-0 face was sorted ahead of it.
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].FaceCount, 2u);

    // Inner frame moves by (0, 5, 0), the outer one scales by 2 and moves by (10, 0, 0).
    BYTE* vb = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, &vb), D3D_OK);
    // Mirrors the XYZ | NORMAL | TEX1 layout: position, normal and one u,v pair, 32 bytes per
    // vertex.
    struct V
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    const V* verts = reinterpret_cast<const V*>(vb);
    const DWORD first = mesh->GetFaceIndex(1, 0); // the quad's first corner: position 0
    EXPECT_FLOAT_EQ(verts[first].x, 10.0f);
    EXPECT_FLOAT_EQ(verts[first].y, 10.0f);
    EXPECT_FLOAT_EQ(verts[first].nz, -1.0f); // stays unit length under the scaling
    EXPECT_FLOAT_EQ(verts[first].v, 1.0f);
    const DWORD far = mesh->GetFaceIndex(1, 2); // position 2
    EXPECT_FLOAT_EQ(verts[far].x, 12.0f);
    EXPECT_FLOAT_EQ(verts[far].y, 12.0f);
    // Face 0 is the triangle, whose normal points along +z, opposite to the quad's -z.
    EXPECT_FLOAT_EQ(verts[mesh->GetFaceIndex(0, 0)].nz, 1.0f);
    mesh->UnlockVertexBuffer();
}

TEST_F(MeshTest, LoadsFromFileByWindowsName)
{
    const std::string text = kQuadX;
    // The file is written with forward slashes and one spelling but opened with backslashes and
    // other letter case, so the loader must convert separators and match names case-insensitively.
    WriteBytes(ScratchDir() + "/Art/Quad.x", ByteVec(text.begin(), text.end()));
    ID3DXBuffer* adjacency = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromX((ScratchDir() + "\\ART\\quad.X").c_str(), D3DXMESH_SYSTEMMEM, dev, &adjacency,
                                &materials, &numMaterials, &mesh),
              D3D_OK);
    ASSERT_NE(adjacency, nullptr);
    // Adjacency holds three DWORDs per face, one neighbour per edge, for all three faces.
    ASSERT_EQ(adjacency->GetBufferSize(), 3 * 3 * sizeof(DWORD));
    const DWORD* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // 0xffffffff marks an edge with no neighbour; entry 3 * 1 + 2 is the third edge of face 1.
    EXPECT_NE(adj[3 * 1 + 2], 0xffffffffu); // the quad's halves share their diagonal
    adjacency->Release();

    // The output is preset to a non-null value so the check below shows the loader clears it on
    // failure.
    ID3DXMesh* other = reinterpret_cast<ID3DXMesh*>(1);
    EXPECT_EQ(D3DXLoadMeshFromX((ScratchDir() + "\\Art\\missing.x").c_str(), 0, dev, nullptr, nullptr,
                                nullptr, &other),
              D3DERR_NOTFOUND);
    EXPECT_EQ(other, nullptr);
}

TEST_F(MeshTest, MeshWithoutMaterialsHasNone)
{
    ASSERT_EQ(Load(kTriangle), D3D_OK);
    // The file gives only positions, so the format has no normal or texture coordinates.
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ);
    EXPECT_EQ(numMaterials, 0u);
    EXPECT_EQ(materials, nullptr);
}

// The process locale follows the desktop; one with a decimal comma must read the file's points the same.
TEST_F(MeshTest, NumbersReadTheSameUnderEveryLocale)
{
    // The numbers use a leading sign, a leading or trailing point, both exponent letters and
    // negative zero; 1e-400 is too small for a float and is read as 0, unlike 1e39, which is
    // refused among the malformed cases.
    const std::string text =
        "xof 0302txt 0032\nMesh { 3; 0.25;-1.5;+.5;, 1e-1;2.;-0.;, 3.75E1;0;1e-400;; 1; 3;0,1,2;; }\n";
    for (const char* name : kCommaLocales)
    {
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.Ok()) << name << " is not installed (tools/install-deps.sh generates it)";
        ASSERT_EQ(Load(text), D3D_OK) << name;
        EXPECT_EQ(Position(0), D3DXVECTOR3(0.25f, -1.5f, 0.5f)) << name;
        EXPECT_EQ(Position(1), D3DXVECTOR3(0.1f, 2.0f, 0.0f)) << name;
        EXPECT_EQ(Position(2), D3DXVECTOR3(37.5f, 0.0f, 0.0f)) << name;
        // Load overwrites the members, so each pass releases its own mesh and buffer, and TearDown
        // then finds them null.
        mesh->Release();
        mesh = nullptr;
        if (materials) materials->Release();
        materials = nullptr;
    }
}

TEST_F(MeshTest, MalformedFilesAreRefused)
{
    const std::string head = "xof 0302txt 0032\n";
    std::string deep = head;
    // 200 nested Frame openings, none closed, used for the too-deep case.
    for (int i = 0; i < 200; ++i)
        deep += "Frame {";
    // Each case pairs a label for the failure message with a text the loader must refuse; several
    // reuse the body of kTriangle through substr(17), which skips its 17-character header line.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"binary form", "xof 0302bin 0032\n" + kTriangle.substr(17)},
        {"short header", "xof 03"},
        {"no mesh", head + "Header { 1; 0; 1; }"},
        {"more vertices than the file holds", head + "Mesh { 1000000; 0;0;0;; 1; 3;0,0,0;; }"},
        {"huge face count", head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 4000000000; 3;0,1,2;; }"},
        {"count beyond 32 bits", head + "Mesh { 4294967296; 0;0;0;; }"},
        {"negative count", head + "Mesh { -3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; }"},
        {"fractional count", head + "Mesh { 2.5; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; }"},
        {"vertex index out of range", head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,3;; }"},
        {"face of two corners", head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 2;0,1;; }"},
        {"normal faces miscounted",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;; } }"},
        {"normal index out of range",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; } }"},
        {"normal face with other corners",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"},
        {"texture coordinates miscounted",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }"},
        {"material index out of range",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; "
                "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"fewer materials than declared",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; "
                "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"unknown material reference",
         head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }"},
        {"material cut short", head + "Material M { 1;1;1; }"},
        {"block never closed", head + "Mesh { 3; 0;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;;"},
        {"string never closed",
         head + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } }" +
             kTriangle.substr(17)},
        {"coordinate out of float range", head + "Mesh { 3; 1e39;0;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; }"},
        {"word where a number belongs", head + "Mesh { 3; 0;zero;0;,0;1;0;,1;0;0;; 1; 3;0,1,2;; }"},
        {"frame matrix cut short",
         head + "Frame F { FrameTransformMatrix { 1,0,0; } " + kTriangle.substr(17) + "}"},
        {"frames nested too deep", deep},
    };
    // Each text is tried in memory and then through a file, and both ways must give
    // D3DXERR_INVALIDDATA and a null mesh.
    for (const auto& c : cases)
    {
        ID3DXMesh* m = nullptr;
        EXPECT_EQ(D3DXLoadMeshFromXInMemory(c.text.data(), DWORD(c.text.size()), 0, dev, nullptr, nullptr,
                                            nullptr, &m),
                  D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_EQ(m, nullptr) << c.what;
        // Read from a file, the same bytes give the same answer.
        WriteBytes(ScratchDir() + "/Art/bad.x", ByteVec(c.text.begin(), c.text.end()));
        EXPECT_EQ(
            D3DXLoadMeshFromX((ScratchDir() + "\\Art\\bad.x").c_str(), 0, dev, nullptr, nullptr, nullptr, &m),
            D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_EQ(m, nullptr) << c.what;
    }
    // Only a regular file is read: not a folder, a device that never ends or a pipe nobody writes to.
    const std::string fifo = ScratchDir() + "/Art/pipe.x";
    // Removes a pipe left by an earlier run so that mkfifo does not fail on an existing name.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears and /dev/zero never reaches end of
    // file, so each must be refused without being read.
    for (const std::string& name :
         {ScratchDir() + "\\Art", std::string("/dev/zero"), ScratchDir() + "\\Art\\pipe.x"})
    {
        ID3DXMesh* m = nullptr;
        EXPECT_EQ(D3DXLoadMeshFromX(name.c_str(), 0, dev, nullptr, nullptr, nullptr, &m), D3DXERR_INVALIDDATA)
            << name;
        EXPECT_EQ(m, nullptr);
    }
    std::remove(fifo.c_str());
}

TEST_F(MeshTest, CloneToVertexFormatAndComputeNormals)
{
    ASSERT_EQ(Load(kTriangle), D3D_OK);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, dev, &clone),
              D3D_OK);
    // 12 bytes of position, 12 of normal and 8 of texture coordinates give 32.
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(clone->GetNumFaces(), 1u);
    ASSERT_EQ(D3DXComputeNormals(clone), D3D_OK);
    BYTE* vb = nullptr;
    clone->LockVertexBuffer(0, &vb);
    float v[8];
    // Copies vertex 2, the corner at (1, 0, 0): floats 0-2 are its position, 3-5 its normal and
    // 6-7 its texture coordinates.
    std::memcpy(v, vb + 32 * 2, 32);
    clone->UnlockVertexBuffer();
    // (0,0,0), (0,1,0), (1,0,0) is clockwise seen from -z, so it faces -z.
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[5], -1.0f);
    EXPECT_EQ(v[6], 0.0f); // new texture coordinates are zero

    // Colours a mesh never had come out white; a format without a position is refused.
    ID3DXMesh* coloured = nullptr;
    // Cloning with a null device still succeeds here.
    ASSERT_EQ(clone->CloneMeshFVF(0, D3DFVF_XYZ | D3DFVF_DIFFUSE, nullptr, &coloured), D3D_OK);
    coloured->LockVertexBuffer(0, &vb);
    DWORD colour;
    // With XYZ | DIFFUSE the colour follows the 12-byte position.
    std::memcpy(&colour, vb + 12, 4);
    coloured->UnlockVertexBuffer();
    EXPECT_EQ(colour, 0xffffffffu);
    // The coloured mesh has no normal element to write into.
    EXPECT_EQ(D3DXComputeNormals(coloured), D3DERR_INVALIDCALL);
    ID3DXMesh* none = nullptr;
    EXPECT_EQ(clone->CloneMeshFVF(0, D3DFVF_NORMAL, dev, &none), D3DERR_INVALIDCALL);
    coloured->Release();
    clone->Release();
}

TEST_F(MeshTest, BoundingSphereAndBox)
{
    const float pts[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    D3DXVECTOR3 centre, lo, hi;
    float radius = 0;
    // The centre is the mean of the points, (0.5, 0.5, 0.5); the radius is the farthest distance,
    // for example from (2,0,0): 1.5² + 0.5² + 0.5² = 2.75.
    ASSERT_EQ(D3DXComputeBoundingSphere(pts, 4, D3DFVF_XYZ, &centre, &radius), D3D_OK);
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.z, 0.5f);
    EXPECT_FLOAT_EQ(radius, std::sqrt(2.75f));
    ASSERT_EQ(D3DXComputeBoundingBox(pts, 4, D3DFVF_XYZ, &lo, &hi), D3D_OK);
    EXPECT_EQ(lo, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(hi, D3DXVECTOR3(2, 2, 2));
    // Positions are read with the vertex format's stride.
    const float wide[2][6] = {{1, 1, 1, 9, 9, 9}, {3, 1, 1, 9, 9, 9}};
    // With a normal the stride is 24 bytes, so the 9s are skipped; the mean of (1,1,1) and (3,1,1)
    // is (2,1,1), and each point lies 1 from it.
    ASSERT_EQ(D3DXComputeBoundingSphere(wide, 2, D3DFVF_XYZ | D3DFVF_NORMAL, &centre, &radius), D3D_OK);
    EXPECT_EQ(centre, D3DXVECTOR3(2, 1, 1));
    EXPECT_FLOAT_EQ(radius, 1.0f);
    // A vertex count of zero is refused.
    EXPECT_EQ(D3DXComputeBoundingBox(pts, 0, D3DFVF_XYZ, &lo, &hi), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, IntersectFindsNearestFace)
{
    ASSERT_EQ(Load(kQuadX), D3D_OK);
    // The quad lies at z = 0 from (10, 10) to (12, 12); the triangle covers its upper-left half too.
    const D3DXVECTOR3 from(10.5f, 11.5f, -5), along(0, 0, 2);
    BOOL hit = FALSE;
    DWORD face = 99, count = 0;
    float u = -1, v = -1, dist = -1;
    ID3DXBuffer* all = nullptr;
    // The ray starts 5 below the plane and moves 2 per unit of distance, so it reaches z = 0 at
    // 2.5; the optional buffer and count collect every face it crosses.
    ASSERT_EQ(D3DXIntersect(mesh, &from, &along, &hit, &face, &u, &v, &dist, &all, &count), D3D_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(face, 0u); // of two faces at the same distance the first wins
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(dist, 2.5f); // in units of the direction's length
    EXPECT_EQ(count, 2u);
    ASSERT_NE(all, nullptr);
    // The second hit is face 1, the quad's first half, at the same distance as the triangle.
    EXPECT_EQ(static_cast<D3DXINTERSECTINFO*>(all->GetBufferPointer())[1].FaceIndex, 1u);
    all->Release();

    const D3DXVECTOR3 away(0, 0, -1), beside(13, 11, -5);
    // Pointing away from the plane, the ray has no hit at a positive distance.
    EXPECT_EQ(D3DXIntersect(mesh, &from, &away, &hit, &face, &u, &v, &dist), D3D_OK);
    EXPECT_FALSE(hit);
    // x = 13 lies outside the quad's span from 10 to 12; null outputs are accepted when only the
    // hit flag is wanted.
    EXPECT_EQ(D3DXIntersect(mesh, &beside, &along, &hit, nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_FALSE(hit);
    // From behind, the back of the quad is hit as well.
    const D3DXVECTOR3 behind(11.5f, 10.5f, 5), back(0, 0, -1);
    EXPECT_EQ(D3DXIntersect(mesh, &behind, &back, &hit, &face, nullptr, nullptr, &dist), D3D_OK);
    EXPECT_TRUE(hit);
    // Face 2 is the quad's second half, hit from its back, so faces are not skipped by winding.
    EXPECT_EQ(face, 2u);
    EXPECT_FLOAT_EQ(dist, 5.0f);
}

TEST_F(MeshTest, DrawSubsetDrawsItsFaceRange)
{
    ASSERT_EQ(Load(kQuadX, D3DXMESH_MANAGED), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Subset 1 covers faces 1 and 2, so its draw starts at index 1 * 3 = 3 with two triangles.
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(7), D3D_OK); // no such faces: nothing drawn
    EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
    dev->EndScene();
    const auto draws = dev->GetRecordingFrame().Draws();
    // Only two draws are recorded, in call order, because the empty subset 7 adds none.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->StartIndex, 3u);
    EXPECT_EQ(draws[0]->PrimitiveCount, 2u);
    EXPECT_EQ(draws[0]->FVF, mesh->GetFVF());
    EXPECT_EQ(draws[1]->StartIndex, 0u);
    EXPECT_EQ(draws[1]->PrimitiveCount, 1u);
    // Unbinds the stream and index buffers so that no binding keeps the mesh's buffers alive when
    // TearDown releases the mesh and checks the device count.
    dev->SetStreamSource(0, nullptr, 0);
    dev->SetIndices(nullptr, 0);
}
