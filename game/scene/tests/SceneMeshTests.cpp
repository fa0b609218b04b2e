/*
 * Tests a scene mesh built from a small text box model with three materials. Create reads the file
 * and its per-material textures, RestoreDeviceResources makes the device copy that Render needs,
 * and Render draws subsets in an opaque pass and a translucent pass chosen by each material's
 * alpha. Each test writes its files into a scratch folder that is the current folder for the
 * test's life, then reads back what a windowless device recorded. The order kept throughout is
 * Create, then Restore, then Render between BeginScene and EndScene.
 */
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneMesh.h"
#include "game/scene/tests/SceneTestFiles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenetest;

namespace
{
// Three materials: alpha above 1 (drawn in both passes), exactly 1 (opaque only), below 1 (translucent
// only). Only the first has a texture.
std::string ThreeMaterialBox()
{
    // Face f takes material f % 3, so each of the three subsets gets four of the twelve triangles.
    return BoxModel(0, 0, 0, 1, 1, 1, 3,
                    Material(1, 0, 0, 1.5f, "red.ppm") + Material(0, 1, 0, 1.0f) + Material(0, 0, 1, 0.5f));
}

// Gives the diffuse alpha of the material in force at each recorded draw, in draw order; the tests
// use it to tell which subsets drew in which pass, and with whose material.
std::vector<float> DrawnAlphas(IDirect3DDevice8* dev)
{
    std::vector<float> out;
    for (const D3DCmdDraw* d : dev->GetRecordingFrame().Draws())
        out.push_back(d->State->Material.Diffuse.a);
    return out;
}

class SceneMeshTest : public ::testing::Test
{
protected:
    // Members are built before SetUp runs, so the ScratchFolder is already the current folder and
    // these files land inside it.
    void SetUp() override
    {
        WriteFile("box.x", ThreeMaterialBox());
        WritePicture("red.ppm", 255, 0, 0);
    }
    ScratchFolder folder;
    HeadlessDevice dev;
};
} // namespace

TEST_F(SceneMeshTest, MaterialsTakeTheirDiffuseAsAmbientAndTexturesLoadPerMaterial)
{
    CSceneMesh mesh("box");
    EXPECT_STREQ(mesh.m_szName, "box");
    ASSERT_EQ(mesh.Create(dev, "box.x"), S_OK);
    ASSERT_EQ(mesh.m_dwNumMaterials, 3u);
    for (DWORD i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mesh.m_pMaterials[i].Ambient.r, mesh.m_pMaterials[i].Diffuse.r);
        EXPECT_EQ(mesh.m_pMaterials[i].Ambient.a, mesh.m_pMaterials[i].Diffuse.a);
    }
    // Only the first material names a texture; red.ppm is found beside box.x in the current
    // folder.
    EXPECT_NE(mesh.m_pTextures[0], nullptr);
    EXPECT_EQ(mesh.m_pTextures[1], nullptr);
    EXPECT_EQ(mesh.m_pTextures[2], nullptr);
}

TEST_F(SceneMeshTest, OpaqueAndTranslucentPassesSortSubsetsByAlpha)
{
    CSceneMesh mesh;
    ASSERT_EQ(mesh.Create(dev, "box.x"), S_OK);
    // Without RestoreDeviceResources there is no device copy: Render returns E_FAIL and records no
    // draw.
    EXPECT_EQ(mesh.Render(dev, TRUE, TRUE), E_FAIL); // no device copy yet: nothing drawn
    EXPECT_TRUE(DrawnAlphas(dev).empty());
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);

    // Each case lists the expected alphas in draw order; with both passes on, the 1.5 subset is
    // drawn twice, once in each pass.
    struct Case
    {
        BOOL opaque, translucent;
        std::vector<float> alphas;
    } cases[] = {
        {TRUE, FALSE, {1.5f, 1.0f}},
        {FALSE, TRUE, {1.5f, 0.5f}},
        {TRUE, TRUE, {1.5f, 1.0f, 1.5f, 0.5f}}, // translucent subsets after every opaque one
        {FALSE, FALSE, {}},
    };
    for (const Case& c : cases)
    {
        dev->BeginScene();
        EXPECT_EQ(mesh.Render(dev, c.opaque, c.translucent), S_OK);
        dev->EndScene();
        EXPECT_EQ(DrawnAlphas(dev), c.alphas) << c.opaque << c.translucent;
        // Present comes between cases so that the next case reads only its own draws.
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // Textures follow the subsets: the first subset's own, none for the others.
    dev->BeginScene();
    mesh.Render(dev, TRUE, FALSE);
    dev->EndScene();
    const auto draws = dev->GetRecordingFrame().Draws();
    // The opaque pass draws subset 0 (alpha 1.5) and subset 1 (alpha 1.0), so there are two draws.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->State->Textures[0].pObject, mesh.m_pTextures[0]);
    EXPECT_EQ(draws[1]->State->Textures[0].pObject, nullptr);
}

TEST_F(SceneMeshTest, SwitchesLeaveTheCallersMaterialAndTextureInForce)
{
    CSceneMesh mesh;
    ASSERT_EQ(mesh.Create(dev, "box.x"), S_OK);
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);
    D3DMATERIAL8 own{};
    own.Diffuse = {1, 1, 1, 0.25f};
    // The caller's own material (alpha 0.25) and texture are set first, so each switch shows which
    // of them the mesh replaces.
    dev->SetMaterial(&own);
    IDirect3DTexture8* stoneTexture = nullptr;
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &stoneTexture), D3D_OK);
    dev->SetTexture(0, stoneTexture);

    // Textures off: each subset's material, the caller's texture.
    mesh.m_bUseTextures = FALSE;
    dev->BeginScene();
    mesh.Render(dev, TRUE, TRUE);
    dev->EndScene();
    EXPECT_EQ(DrawnAlphas(dev), (std::vector<float>{1.5f, 1.0f, 1.5f, 0.5f}));
    for (const D3DCmdDraw* d : dev->GetRecordingFrame().Draws())
        EXPECT_EQ(d->State->Textures[0].pObject, stoneTexture);
    dev->Present(nullptr, nullptr, nullptr, nullptr);

    // Materials off: every subset in the opaque pass with the caller's material; no translucent pass.
    dev->SetMaterial(&own);
    // With materials off, alpha is never consulted: all three subsets go to the opaque pass and
    // each shows the caller's 0.25.
    mesh.m_bUseMaterials = FALSE;
    mesh.m_bUseTextures = TRUE;
    dev->BeginScene();
    mesh.Render(dev, TRUE, TRUE);
    dev->EndScene();
    EXPECT_EQ(DrawnAlphas(dev), (std::vector<float>{0.25f, 0.25f, 0.25f}));
    for (const D3DCmdDraw* d : dev->GetRecordingFrame().Draws())
        EXPECT_EQ(d->State->Textures[0].pObject, stoneTexture);

    // The texture is unset on the device before the test's own reference is released.
    dev->SetTexture(0, nullptr);
    stoneTexture->Release();
}

TEST_F(SceneMeshTest, LifeCycleAndEmptyStates)
{
    CSceneMesh mesh;
    // Destroy on an empty mesh returns S_OK, but Restore with nothing loaded returns E_FAIL.
    EXPECT_EQ(mesh.Destroy(), S_OK); // empty: harmless
    EXPECT_EQ(mesh.RestoreDeviceResources(dev), E_FAIL);

    // A file without materials has no arrays and draws nothing.
    WriteFile("plain.x", BoxModel(0, 0, 0, 1, 1, 1, 0));
    ASSERT_EQ(mesh.Create(dev, "plain.x"), S_OK);
    EXPECT_EQ(mesh.m_dwNumMaterials, 0u);
    EXPECT_EQ(mesh.m_pMaterials, nullptr);
    EXPECT_EQ(mesh.m_pTextures, nullptr);
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);
    dev->BeginScene();
    EXPECT_EQ(mesh.Render(dev, TRUE, TRUE), S_OK);
    dev->EndScene();
    EXPECT_TRUE(DrawnAlphas(dev).empty());

    // Invalidated: no device copy, nothing drawn; restored: drawable again.
    ASSERT_EQ(mesh.Create(dev, "box.x"), S_OK);
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);
    EXPECT_EQ(mesh.InvalidateDeviceResources(), S_OK);
    EXPECT_EQ(mesh.m_pLocalMesh, nullptr);
    EXPECT_EQ(mesh.Render(dev, TRUE, TRUE), E_FAIL);
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);
    EXPECT_EQ(mesh.Render(dev, TRUE, TRUE), S_OK);

    // Destroyed: empty, the texture reference given back, and Create can fill it again.
    IDirect3DTexture8* red = mesh.m_pTextures[0];
    // The extra reference keeps the texture alive past Destroy, so its count can still be read;
    // Destroy must drop exactly the mesh's one reference.
    red->AddRef();
    const DWORD before = RefCount(red);
    EXPECT_EQ(mesh.Destroy(), S_OK);
    EXPECT_EQ(RefCount(red), before - 1);
    red->Release();
    EXPECT_EQ(mesh.m_pSysMemMesh, nullptr);
    EXPECT_EQ(mesh.m_pLocalMesh, nullptr);
    EXPECT_EQ(mesh.m_dwNumMaterials, 0u);
    EXPECT_EQ(mesh.Create(dev, "box.x"), S_OK);
}

TEST_F(SceneMeshTest, AFailedLoadKeepsTheModelThatWasThere)
{
    CSceneMesh mesh;
    ASSERT_EQ(mesh.Create(dev, "box.x"), S_OK);
    ID3DXMesh* before = mesh.m_pSysMemMesh;
    WriteFile("broken.x", "xof 0302txt 0032\nMesh {\n 3;\n 0;0;0;,\n");
    // Both a missing file and a truncated mesh fail, and neither replaces the loaded mesh or its
    // three materials.
    for (const char* name : {"missing.x", "broken.x"})
    {
        EXPECT_TRUE(FAILED(mesh.Create(dev, name))) << name;
        EXPECT_EQ(mesh.m_pSysMemMesh, before) << name;
        EXPECT_EQ(mesh.m_dwNumMaterials, 3u) << name;
    }
    CSceneMesh empty;
    EXPECT_TRUE(FAILED(empty.Create(dev, "missing.x")));
    EXPECT_EQ(empty.m_pSysMemMesh, nullptr);
}

TEST_F(SceneMeshTest, VertexFormatConversionRecomputesNormals)
{
    WriteFile("plain.x", BoxModel(0, 0, 0, 1, 1, 1, 1, Material(1, 1, 1, 1)));
    CSceneMesh mesh;
    ASSERT_EQ(mesh.Create(dev, "plain.x"), S_OK);
    // The box is written without normals, so its vertices hold only a position.
    EXPECT_EQ(mesh.m_pSysMemMesh->GetFVF(), DWORD(D3DFVF_XYZ)); // the file gives no normals
    ASSERT_EQ(mesh.RestoreDeviceResources(dev), S_OK);
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    ASSERT_EQ(mesh.SetVertexFormat(dev, fvf), S_OK);
    EXPECT_EQ(mesh.m_pSysMemMesh->GetFVF(), fvf);
    EXPECT_EQ(mesh.m_pLocalMesh->GetFVF(), fvf);
    // Every corner's normal points away from the box's centre.
    BYTE* p = nullptr;
    ASSERT_EQ(mesh.m_pSysMemMesh->LockVertexBuffer(D3DLOCK_READONLY, &p), S_OK);
    for (DWORD i = 0; i < mesh.m_pSysMemMesh->GetNumVertices(); ++i)
    {
        // The stride is 32 bytes: three position floats, three normal floats and two texture
        // coordinates. The box is centred on the origin, so the position is also the outward
        // direction; corner (1,1,1) with normal (1,1,1)/√3 gives a dot product of √3 ≈ 1.73.
        const float* v = reinterpret_cast<const float*>(p + i * 32);
        EXPECT_GT(v[0] * v[3] + v[1] * v[4] + v[2] * v[5], 0.5f) << i;
    }
    mesh.m_pSysMemMesh->UnlockVertexBuffer();

    // A format without a position is refused and the meshes stay as they were.
    ID3DXMesh* before = mesh.m_pSysMemMesh;
    EXPECT_EQ(mesh.SetVertexFormat(dev, D3DFVF_NORMAL), E_FAIL);
    EXPECT_EQ(mesh.m_pSysMemMesh, before);
}

TEST_F(SceneMeshTest, TextureNamesFromModelsStayInTheirFolder)
{
    fs::create_directories("sub");
    WritePicture("outside.ppm", 0, 255, 0);
    WriteFile("sub/evil.x",
              BoxModel(0, 0, 0, 1, 1, 1, 3,
                       Material(1, 1, 1, 1, "../outside.ppm") + Material(1, 1, 1, 1, "/etc/passwd") +
                           Material(1, 1, 1, 1, "red.ppm")));
    // Loading runs from inside sub, where red.ppm does not exist. The first two names point
    // outside the folder and the third is absent, so no texture loads.
    fs::current_path("sub");
    CSceneMesh mesh;
    ASSERT_EQ(mesh.Create(dev, "evil.x"), S_OK);
    EXPECT_EQ(mesh.m_pTextures[0], nullptr);
    EXPECT_EQ(mesh.m_pTextures[1], nullptr);
    EXPECT_EQ(mesh.m_pTextures[2], nullptr); // not in this folder
    fs::current_path("..");
}

TEST_F(SceneMeshTest, ArtMeshTakesTexturesFromTheCacheUnderArt)
{
    WritePicture("Art/mesh-art-shared.ppm", 0, 0, 255);
    WriteFile("Art/a.x", BoxModel(0, 0, 0, 1, 1, 1, 1, Material(1, 1, 1, 1, "mesh-art-shared.ppm")));
    CTextureCache textures;
    // Both meshes draw on one texture cache, so the texture under Art is loaded once and handed to
    // each of them.
    CArtMesh a(textures), b(textures);
    EXPECT_STREQ(a.m_szName, "");
    EXPECT_EQ(a.m_dwNumVertices, 0u);
    ASSERT_EQ(a.Create(dev, "Art\\a.x"), S_OK);
    ASSERT_EQ(b.Create(dev, "Art\\a.x"), S_OK);
    ASSERT_NE(a.m_pTextures[0], nullptr);
    EXPECT_EQ(a.m_pTextures[0], b.m_pTextures[0]); // one texture, shared through the cache
    const DWORD refs = RefCount(a.m_pTextures[0]);
    // Destroying b gives back only b's reference; a and the cache keep theirs.
    b.Destroy();
    EXPECT_EQ(RefCount(a.m_pTextures[0]), refs - 1);
}
