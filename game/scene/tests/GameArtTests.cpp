// Every model and picture of the built Art folder, loaded through the caches as the game loads them, with
// the figures the drawing and the dice depend on.
#include "game/scene/ResourceCaches.h"
#include "game/scene/tests/BoardScene.h"
#include "game/scene/tests/SceneTestFiles.h"

#include <gtest/gtest.h>

namespace
{
class GameArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto game = scenetest::GameDir();
        // The build always writes the Art folder: without it the test fails.
        ASSERT_TRUE(!game.empty() && std::filesystem::exists(game / "Art" / "doska1.brd"))
            << "the built Art folder is not there";
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(game);
        m_moved = true;
    }
    void TearDown() override
    {
        if (m_moved) std::filesystem::current_path(m_old);
    }
    std::filesystem::path m_old;
    bool m_moved = false;
};
} // namespace

TEST_F(GameArtTest, ModelsLoadWithTheGeometryTheGameExpects)
{
    scenetest::HeadlessDevice dev;
    CMeshCache cache;
    CArtMesh *board = nullptr, *stone = nullptr, *die = nullptr, *cup = nullptr;
    cache.Load(dev, "doska1.brd", &board);
    cache.Load(dev, "S1.x", &stone);
    cache.Load(dev, "kubik-mod-b.X", &die);
    cache.Load(dev, "stakan.X", &cup);
    ASSERT_TRUE(board && stone && die && cup);
    for (CArtMesh* m : {board, stone, die, cup})
    {
        EXPECT_GT(m->m_dwNumVertices, 0u);
        EXPECT_GT(m->m_dwNumFaces, 0u);
        EXPECT_GT(m->m_dwNumMaterials, 0u);
        EXPECT_EQ(m->RestoreDeviceResources(dev), S_OK);
    }
    // The board spans the point rows at z = +-99.5 and the trays beyond x = +-128.
    EXPECT_GT(board->m_vSize.x, 2 * 135.0f);
    EXPECT_GT(board->m_vSize.z, 2 * 105.0f);
    EXPECT_GT(board->m_fRadius, 150.0f);
    // Five stones fit along a point's 90 units; two stones side by side fit one 17.5 column... almost.
    EXPECT_GT(stone->m_vSize.z, 10.0f);
    EXPECT_LT(stone->m_vSize.z, 17.5f);
    EXPECT_GT(stone->m_vSize.y, 2.0f);
    EXPECT_LT(stone->m_vSize.y, stone->m_vSize.x);
    EXPECT_LT(die->m_fRadius, 15.0f);
    EXPECT_NEAR(die->m_vSize.x, die->m_vSize.y, 0.01f); // a cube
    EXPECT_NEAR(die->m_vSize.x, die->m_vSize.z, 0.01f);
    // The board's materials name textures that load from Art.
    int textured = 0;
    for (DWORD i = 0; i < board->m_dwNumMaterials; ++i)
        textured += board->m_pTextures[i] != nullptr;
    EXPECT_GT(textured, 0);
    cache.DestroyAll();
}

TEST_F(GameArtTest, PicturesLoadAsTextures)
{
    scenetest::HeadlessDevice dev;
    CTextureCache cache;
    for (const char* name : {"S1-L.tga", "S1-D.tga", "Mramor.bmp", "kubik-mod-b.tga", "stakan.tga"})
    {
        IDirect3DTexture8* t = nullptr;
        cache.Load(dev, name, &t, FALSE);
        ASSERT_NE(t, nullptr) << name;
        D3DSURFACE_DESC d{};
        t->GetLevelDesc(0, &d);
        EXPECT_GE(d.Width, 16u) << name;
        EXPECT_GE(d.Height, 16u) << name;
        t->Release();
    }
}
