#include "game/scene/ResourceCaches.h"
#include "game/scene/tests/SceneTestFiles.h"
#include "platform/d3dx8/d3dx8core.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenetest;

namespace
{
class CacheTest : public ::testing::Test
{
protected:
    ScratchFolder folder;
    HeadlessDevice dev;
};
} // namespace

TEST_F(CacheTest, TextureLoadedTwiceIsSharedAndOutlivesItsCallers)
{
    WritePicture("Art/S1-L.ppm", 200, 200, 200);
    CTextureCache cache;
    IDirect3DTexture8 *a = nullptr, *b = nullptr;
    cache.Load(dev, "S1-L.ppm", &a, FALSE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RefCount(a), 2u); // the caller's and the cache's
    cache.Load(dev, "S1-L.ppm", &b, FALSE);
    EXPECT_EQ(b, a);
    EXPECT_EQ(RefCount(a), 3u);
    a->Release();
    b->Release();
    EXPECT_EQ(RefCount(a), 1u); // lives on in the cache
    EXPECT_EQ(cache.GetCount(), 1u);

    // A found name needs no file: the cached texture is handed out even once the file is gone.
    fs::remove("Art/S1-L.ppm");
    cache.Load(nullptr, "S1-L.ppm", &b, FALSE);
    EXPECT_EQ(b, a);
    b->Release();

    // Explicit format: 32-bit with alpha whatever the file holds.
    WritePicture("Art/x.ppm", 1, 2, 3);
    cache.Load(dev, "x.ppm", &b, TRUE);
    ASSERT_NE(b, nullptr);
    D3DSURFACE_DESC desc{};
    b->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    b->Release();
    EXPECT_EQ(cache.ReleaseAll(), S_OK);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(CacheTest, TextureFailuresAreNotCachedAndNamesMayNotLeaveArt)
{
    WritePicture("outside.ppm", 1, 1, 1);
    WriteFile("Art/bad.ppm", "P6\n2 2\n255\n\x01");
    CTextureCache cache;
    IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(1);
    fs::create_directories("Art/folder.ppm");
    // Each failure says why: the theme reader turns the reason into its message.
    const struct
    {
        const char* name;
        HRESULT hr;
    } cases[] = {{nullptr, E_INVALIDARG},       {"missing.ppm", D3DERR_NOTFOUND},
                 {"", D3DERR_NOTFOUND},         {"bad.ppm", D3DXERR_INVALIDDATA},
                 {"folder.ppm", E_FAIL},        {"../outside.ppm", E_INVALIDARG},
                 {"/etc/passwd", E_INVALIDARG}, {"C:\\outside.ppm", E_INVALIDARG}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(cache.Load(dev, c.name, &t, FALSE), c.hr) << (c.name ? c.name : "null");
        EXPECT_EQ(t, nullptr) << (c.name ? c.name : "null");
    }
    EXPECT_EQ(cache.GetCount(), 0u);
    // The next load of a name that failed tries the file again.
    WritePicture("Art/missing.ppm", 9, 9, 9);
    cache.Load(dev, "missing.ppm", &t, FALSE);
    ASSERT_NE(t, nullptr);
    t->Release();
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(CacheTest, NamesCompareExactly)
{
    WritePicture("Art/S1-D.ppm", 10, 10, 10);
    fs::create_directories("Art/sub");
    WritePicture("Art/sub/S1-D.ppm", 10, 10, 10);
    CTextureCache cache;
    IDirect3DTexture8 *a = nullptr, *b = nullptr, *c = nullptr;
    cache.Load(dev, "S1-D.ppm", &a, FALSE);
    cache.Load(dev, "s1-d.ppm", &b, FALSE); // resolves to the same file, but is a second entry
    cache.Load(dev, "sub\\S1-D.ppm", &c, FALSE);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(cache.GetCount(), 3u);
    a->Release(), b->Release(), c->Release();
}

TEST_F(CacheTest, ModelIsPreparedCentredAndMeasured)
{
    // A box 2 x 4 x 6 whose centre is far from its file's origin.
    WriteFile("Art/box.x", BoxModel(10, 20, 30, 1, 2, 3, 1, Material(1, 1, 1, 1)));
    CMeshCache cache;
    CArtMesh* m = nullptr;
    cache.Load(dev, "box.x", &m);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_dwNumVertices, 8u);
    EXPECT_EQ(m->m_dwNumFaces, 12u);
    EXPECT_NEAR(m->m_fRadius, std::sqrt(1.0f + 4.0f + 9.0f), 1e-4f);
    EXPECT_NEAR(m->m_vSize.x, 2.0f, 1e-4f);
    EXPECT_NEAR(m->m_vSize.y, 4.0f, 1e-4f);
    EXPECT_NEAR(m->m_vSize.z, 6.0f, 1e-4f);
    EXPECT_EQ(m->m_vCenter, D3DXVECTOR3(0, 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(m->m_vMin[i], -(i + 1.0f), 1e-4f);
        EXPECT_NEAR(m->m_vMax[i], i + 1.0f, 1e-4f);
    }
    ASSERT_NE(m->m_pSysMemMesh, nullptr);
    EXPECT_EQ(m->m_pSysMemMesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(m->m_pLocalMesh, nullptr); // drawable only after the next restore

    // The vertices themselves were moved: the box now lies around the origin.
    BYTE* p = nullptr;
    ASSERT_EQ(m->m_pSysMemMesh->LockVertexBuffer(D3DLOCK_READONLY, &p), S_OK);
    for (DWORD i = 0; i < 8; ++i)
    {
        const float* v = reinterpret_cast<const float*>(p + i * 32);
        EXPECT_NEAR(std::fabs(v[0]), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(v[1]), 2.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(v[2]), 3.0f, 1e-4f);
    }
    m->m_pSysMemMesh->UnlockVertexBuffer();
}

TEST_F(CacheTest, ModelsAreSharedByExactNameAndFailuresAreNotCached)
{
    WriteFile("Art/S1.x", BoxModel(0, 0, 0, 7, 2.5f, 7, 0));
    WriteFile("Art/broken.x", "xof 0302txt 0032\nMesh { 99999999;\n");
    CMeshCache cache;
    CArtMesh *a = nullptr, *b = nullptr, *c = nullptr;
    EXPECT_EQ(cache.Load(dev, "S1.x", &a), S_OK);
    cache.Load(dev, "S1.x", &b);
    cache.Load(dev, "s1.x", &c);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(cache.GetCount(), 2u);

    // A found name needs no device.
    cache.Load(nullptr, "S1.x", &b);
    EXPECT_EQ(b, a);

    // A null name leaves the caller's pointer alone; failures give null and leave no entry.
    CArtMesh* keep = a;
    cache.Load(dev, nullptr, &keep);
    EXPECT_EQ(keep, a);
    // Models of no size or of a size beyond float range are refused as invalid data.
    WriteFile("Art/point.x", BoxModel(1, 2, 3, 0, 0, 0, 0));
    WriteFile("Art/far.x", BoxModel(1e30f, 1e30f, 1e30f, 0, 0, 0, 0));
    WriteFile("Art/huge.x", BoxModel(0, 0, 0, 1e30f, 1e30f, 1e30f, 0));
    const struct
    {
        const char* name;
        HRESULT hr;
    } cases[] = {{"missing.x", D3DERR_NOTFOUND},   {"broken.x", D3DXERR_INVALIDDATA},
                 {"../S1.x", E_INVALIDARG},        {"/etc/passwd", E_INVALIDARG},
                 {"point.x", D3DXERR_INVALIDDATA}, {"far.x", D3DXERR_INVALIDDATA},
                 {"huge.x", D3DXERR_INVALIDDATA}};
    for (const auto& c : cases)
    {
        keep = a;
        EXPECT_EQ(cache.Load(dev, c.name, &keep), c.hr) << c.name;
        EXPECT_EQ(keep, nullptr) << c.name;
    }
    EXPECT_EQ(cache.GetCount(), 2u);
    WriteFile("Art/missing.x", BoxModel(0, 0, 0, 1, 1, 1, 0));
    cache.Load(dev, "missing.x", &keep);
    EXPECT_NE(keep, nullptr);
}

TEST_F(CacheTest, DeviceLifeCycleAndRebuildAfterDestroyAll)
{
    WriteFile("Art/board.x", BoxModel(0, 0, 0, 150, 6, 119, 1, Material(1, 1, 1, 1)));
    CMeshCache cache;
    CArtMesh* board = nullptr;
    cache.Load(dev, "board.x", &board);
    ASSERT_NE(board, nullptr);
    const float radius = board->m_fRadius;

    EXPECT_EQ(cache.RestoreAll(dev), S_OK);
    EXPECT_NE(board->m_pLocalMesh, nullptr);
    EXPECT_EQ(cache.InvalidateAll(), S_OK);
    EXPECT_EQ(board->m_pLocalMesh, nullptr);
    EXPECT_NE(board->m_pSysMemMesh, nullptr); // survives a reset
    cache.RestoreAll(dev);
    EXPECT_NE(board->m_pLocalMesh, nullptr);

    // The device goes: models are emptied but stay, so pointers held elsewhere stay valid.
    EXPECT_EQ(cache.DestroyAll(), S_OK);
    EXPECT_EQ(board->m_pSysMemMesh, nullptr);
    EXPECT_EQ(board->m_pLocalMesh, nullptr);
    EXPECT_EQ(cache.GetCount(), 1u);

    // A new device loads the same names: the emptied model is filled again in place.
    HeadlessDevice dev2;
    CArtMesh* again = nullptr;
    cache.Load(dev2, "board.x", &again);
    EXPECT_EQ(again, board);
    ASSERT_NE(board->m_pSysMemMesh, nullptr);
    EXPECT_NEAR(board->m_fRadius, radius, 1e-4f);
    cache.RestoreAll(dev2);
    EXPECT_NE(board->m_pLocalMesh, nullptr);
    cache.DestroyAll(); // before dev2 goes

    // An emptied model whose file has gone meanwhile gives null, and stays cached and empty.
    fs::remove("Art/board.x");
    cache.Load(dev, "board.x", &again);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(CacheTest, FontIndicesStartAgainAfterDeleteAll)
{
    // No window system in this program: the fonts have no glyphs, yet are added.
    CFontCache cache;
    EXPECT_EQ(cache.Add(dev, "Arial", 13, 0, nullptr), 0);
    EXPECT_EQ(cache.Add(dev, "Arial", 10, 0, nullptr), 1);
    ASSERT_NE(cache.GetFont(1), nullptr);
    EXPECT_EQ(cache.GetFont(1)->GetHeight(), 10u);
    EXPECT_EQ(cache.GetFont(2), nullptr);
    EXPECT_EQ(cache.RestoreAll(), S_OK);
    EXPECT_EQ(cache.InvalidateAll(), S_OK);
    EXPECT_EQ(cache.DeleteAll(), S_OK);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.Add(dev, "Arial", 13, 0, "missing.ttf"), 0);
}

namespace
{
struct Segment : CMusicSegment
{
    explicit Segment(int* live) : m_live(live) { ++*m_live; }
    ~Segment() override { --*m_live; }
    int* m_live;
};
struct Loader : CMusicLoader
{
    int live = 0, calls = 0;
    std::string lastName;
    HRESULT LoadSegmentFromFile(const char* name, CMusicSegment** pp) override
    {
        ++calls;
        lastName = name;
        if (std::string(name).find("missing") != std::string::npos) return E_FAIL;
        *pp = new Segment(&live);
        return S_OK;
    }
};
} // namespace

TEST(SegmentCache, LoadsOnceFailsUncachedAndDeletesAll)
{
    Loader loader;
    CSegmentCache cache;
    CMusicSegment *a = nullptr, *b = nullptr;
    cache.Load(&loader, "theme.sgt", &a);
    cache.Load(&loader, "theme.sgt", &b);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loader.calls, 1);
    cache.Load(&loader, "missing.sgt", &b);
    EXPECT_EQ(b, nullptr);
    cache.Load(&loader, "missing.sgt", &b);
    EXPECT_EQ(loader.calls, 3);
    cache.Load(&loader, nullptr, &b);
    EXPECT_EQ(b, nullptr);
    const std::string longName(700, 'n');
    cache.Load(&loader, longName.c_str(), &b);
    EXPECT_EQ(loader.lastName.size(), 511u);
    EXPECT_EQ(loader.live, 2);
    cache.ReleaseAll();
    EXPECT_EQ(loader.live, 0);
    EXPECT_EQ(cache.GetCount(), 0u);
}
