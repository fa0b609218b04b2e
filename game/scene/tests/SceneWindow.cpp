// Scene tests that need the window system and real OpenGL (a virtual X server): text through the device,
// and drawing the game's models read back as pixels.
#include "game/scene/Font3D.h"
#include "game/scene/Framework3D.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/Wnd.h"
#include "game/scene/tests/BoardScene.h"
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3d8/d3d8.h"
#include "tests/GLDriverPin.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
// Gives each font test a new windowed 256x64 device with a D24S8 depth buffer. TearDown runs even
// when the ASSERT in SetUp fails, so it releases dev only if CreateDevice filled it in.
class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kW;
        p.BackBufferHeight = kH;
        p.Windowed = TRUE;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3D_OK);
    }
    void TearDown() override
    {
        if (dev) dev->Release();
        d3d->Release();
    }
    // kW and kH also bound the pixel scan in TextShowsUpInThePicture, so changing them changes
    // which pixels count as outside the text.
    static constexpr UINT kW = 256, kH = 64;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
};

// The field order must match the FVF the draw test expects (XYZRHW, then DIFFUSE, then TEX1): four
// position floats, a packed colour, then one texture coordinate pair. Vertices reads the recorded
// bytes through this layout.
struct FontVertex
{
    float x, y, z, rhw;
    DWORD color;
    float tu, tv;
};

// Reads the recorded vertex bytes from the draw's byte offset as FontVertex. This only makes sense
// for draws made with the font's FVF.
const FontVertex* Vertices(const D3DCmdDraw* d)
{
    return reinterpret_cast<const FontVertex*>(d->Vertices->data() + d->VertexByteOffset);
}
} // namespace

using FontTest = DeviceFixture;

// "a\nab" measures as wide as its longest line "ab" and as tall as two one-line heights. The five
// Cyrillic letters must be wider than three 'a's, so they are measured with glyphs and not
// skipped.
TEST_F(FontTest, MeasuresTextOfBothLanguages)
{
    C3DFont font("Arial", 13, 0);
    ASSERT_EQ(font.InitDeviceResources(dev), S_OK);
    ASSERT_NE(font.GetTexture(), nullptr);
    SIZE a{}, ab{}, two{}, ru{};
    font.GetTextExtent("a", &a);
    font.GetTextExtent("ab", &ab);
    font.GetTextExtent("a\nab", &two);
    font.GetTextExtent("Доска", &ru);
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(ab.cx, a.cx);
    EXPECT_EQ(two.cx, ab.cx);
    EXPECT_EQ(two.cy, 2 * a.cy);
    EXPECT_GT(ru.cx, 3 * a.cx);
    EXPECT_EQ(font.GetTextExtent(nullptr, &a), E_FAIL);
}

TEST_F(FontTest, DrawsOneQuadPerVisibleCharacterAndRestoresTheDeviceState)
{
    C3DFont font("Arial", 13, D3DFONT_BOLD);
    ASSERT_EQ(font.InitDeviceResources(dev), S_OK);

    // The scene's own states, which the text must leave as they are.
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    IDirect3DTexture8* sceneTexture = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sceneTexture), D3D_OK);
    dev->SetTexture(0, sceneTexture);

    dev->BeginScene();
    // Of the eight characters, two are spaces, so 6 quads of 2 triangles each are drawn, which
    // gives the 12 primitives checked below.
    ASSERT_EQ(font.DrawText(10, 20, 0xFFFFFFFF, "Ход: Д ?"), S_OK);
    dev->EndScene();

    const auto draws = dev->GetRecordingFrame().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const D3DCmdDraw* d = draws[0];
    EXPECT_EQ(d->FVF, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(d->PrimitiveCount, 6u * 2); // "Ход:Д?" without the two spaces
    // While drawing, the recorded state has blending on, depth off and the font's own texture
    // bound. The checks from GetRenderState onward show that all of these are set back afterwards.
    EXPECT_EQ(d->State->RS(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(d->State->RS(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
    EXPECT_EQ(d->State->Textures[0].pObject, font.GetTexture());
    // 'Д' has a glyph of its own, not the '?' that stands for missing characters.
    const FontVertex* v = Vertices(d);
    // Each quad takes 6 vertices of its own. So v[24] starts the fifth quad ('Д') and v[30] starts
    // the sixth ('?'), and different tu values mean different glyph cells.
    EXPECT_NE(v[4 * 6].tu, v[5 * 6].tu);
    // The text was placed at (10,20); its first vertex may sit at most two pixels left of or above
    // that point.
    EXPECT_GE(v[0].x, 8.0f);
    EXPECT_GE(v[0].y, 18.0f);

    DWORD value = 0;
    dev->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_TRUE));
    dev->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    dev->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    dev->GetTextureStageState(0, D3DTSS_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    dev->GetVertexShader(&value);
    EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    IDirect3DBaseTexture8* t = nullptr;
    dev->GetTexture(0, &t);
    EXPECT_EQ(t, sceneTexture);
    // GetTexture adds a reference, which is released here. The scene texture is unbound before its
    // own Release.
    if (t) t->Release();
    dev->SetTexture(0, nullptr);
    sceneTexture->Release();
}

TEST_F(FontTest, TextShowsUpInThePicture)
{
    C3DFont font("Arial", 13, 0);
    ASSERT_EQ(font.InitDeviceResources(dev), S_OK);
    // Clears to opaque black, so any pixel with a channel sum above 30 counts as drawn.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->BeginScene();
    font.DrawText(4, 4, 0xFFFFFF00, "Нарды WWW");
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);

    CD3DOffscreenView view;
    ASSERT_TRUE(view.IsValid());
    const QImage img = view.Render(*dev->GetPresentedFrame(), kW, kH);
    int yellow = 0, other = 0;
    for (int y = 0; y < int(kH); ++y)
        for (int x = 0; x < int(kW); ++x)
        {
            const QRgb c = img.pixel(x, y);
            // Yellow means red and green above 200 with blue below 60. Any other lit pixel right
            // of x=200 or below y=40 counts as stray.
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60)
                ++yellow;
            else if (qRed(c) + qGreen(c) + qBlue(c) > 30 && (x > 200 || y > 40))
                ++other; // nothing drawn outside the text's area
        }
    // More than 40 yellow pixels shows the glyphs were drawn, not just a single quad edge.
    EXPECT_GT(yellow, 40);
    EXPECT_EQ(other, 0);

    // Gone with the device resources; drawing then fails quietly.
    font.DeleteDeviceResources();
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "x"), E_FAIL);
    view.ReleaseGL();
}

namespace
{
// Sum of absolute channel differences, from 0 to 765. For example, (100,100,255) against
// (90,110,250) gives 10+10+5 = 25.
int ColourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}
} // namespace

// The board, a stone and a die from the built art, drawn through the OpenGL back end at a window's size.
TEST(BoardPicture, BoardStoneAndDieShowWhereTheyArePlaced)
{
    const std::filesystem::path game = scenetest::GameDir();
    ASSERT_TRUE(!game.empty() && std::filesystem::exists(game / "Art" / "doska1.brd"))
        << "the built Art folder is not there";
    const auto old = std::filesystem::current_path();
    // Switches the working folder to the game folder so the scene's relative art paths resolve.
    // The old folder is set back after the device is released.
    std::filesystem::current_path(game);

    constexpr UINT W = 400, H = 300;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = W, p.BackBufferHeight = H, p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE, p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3D_OK);
    {
        scenetest::BoardScene scene;
        ASSERT_TRUE(scene.Load(dev));
        scene.SetUpDevice(dev, W, H);
        CD3DOffscreenView view;
        ASSERT_TRUE(view.IsValid());

        // The same scene is drawn three times with different arguments, and each presented frame
        // is rendered to an image: the cleared picture, the board alone, and the board with a
        // stone and a die.
        scene.Draw(dev, false, 0, 0);
        const QImage clear = view.Render(*dev->GetPresentedFrame(), W, H);
        scene.Draw(dev, true, 0, 0);
        const QImage board = view.Render(*dev->GetPresentedFrame(), W, H);
        scene.Draw(dev, true, 1, 1);
        const QImage pieces = view.Render(*dev->GetPresentedFrame(), W, H);

        // The board fills the middle of the picture; its edge is lit wood, not the clear colour.
        int boardPixels = 0;
        // Samples every fourth pixel in both directions: 100 x 75 = 7500 samples, which equals
        // W*H/16. More than half of them must differ from the clear picture by over 30.
        for (int y = 0; y < int(H); y += 4)
            for (int x = 0; x < int(W); x += 4)
                boardPixels += ColourDistance(board.pixel(x, y), clear.pixel(x, y)) > 30;
        EXPECT_GT(boardPixels, int(W * H / 16) / 2);
        EXPECT_GT(ColourDistance(board.pixel(W / 2, H / 2), qRgb(100, 100, 255)), 60);

        // The stone and the die change the picture where they stand, and the board elsewhere stays.
        for (const D3DXVECTOR3& at : {scene.StonePos(0), scenetest::BoardScene::DiePos(0)})
        {
            // The projected pixel is asserted to lie strictly inside the picture before pixel()
            // reads it.
            const POINT px = scenetest::BoardScene::Project(at);
            ASSERT_TRUE(px.x > 0 && px.x < LONG(W) && px.y > 0 && px.y < LONG(H)) << px.x << "," << px.y;
            EXPECT_GT(ColourDistance(pieces.pixel(px.x, px.y), board.pixel(px.x, px.y)), 40)
                << at.x << "," << at.z;
        }
        // A board position away from the stone and the die must look exactly the same in both
        // pictures.
        const POINT middle = scenetest::BoardScene::Project({0, 4.0f, 50});
        EXPECT_EQ(pieces.pixel(middle.x, middle.y), board.pixel(middle.x, middle.y));

        // The scene and the view's GL objects are released inside the block, before the device is
        // released below.
        scene.Release();
        view.ReleaseGL();
    }
    dev->Release();
    d3d->Release();
    std::filesystem::current_path(old);
}

namespace
{
// A view-like framework that clears to one colour each frame.
class ClearingFramework : public C3DFramework
{
public:
    // Counts RestoreDeviceResources calls: one when the framework is created and one after the
    // resize, hence the expected 2.
    int restores = 0;
    HRESULT RestoreDeviceResources() override
    {
        ++restores;
        return S_OK;
    }
    HRESULT RenderScene() override
    {
        // 0xFF6464FF is the colour (100,100,255) that the window checks test against, within a
        // distance of 12.
        return m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF6464FF, 1.0f, 0);
    }
};
} // namespace

// The framework on a real OpenGL window: frames show in it, a resize gives a device of the new size, and
// the window's GL objects go with the device.
TEST(FrameworkWindow, FramesShowInTheWindowAndFollowItsSize)
{
    CD3DWindow window;
    window.resize(200, 150);
    window.show();
    // The window is shown and its events processed first, so the framework finds a sized window.
    // The back buffer is in device pixels, so its width is 200 times devicePixelRatio.
    QApplication::processEvents();
    CWnd notify;
    ClearingFramework fw;
    fw.m_bUseDepthBuffer = TRUE;
    fw.SetDeviceWindow(&window, &notify);
    ASSERT_EQ(fw.CreateFramework(nullptr), S_OK);
    EXPECT_EQ(fw.m_backBufferDesc.Width, UINT(200 * window.devicePixelRatio()));
    ASSERT_EQ(fw.RenderStep(), S_OK);
    window.RenderNow();
    // RenderNow shows the last frame in the window; grabFramebuffer then reads what the window
    // shows.
    QImage shown = window.grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(ColourDistance(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(100, 100, 255)), 12);

    window.resize(320, 240);
    QApplication::processEvents();
    UINT w = 0, h = 0;
    window.GetClientSize(&w, &h);
    // Passes the client size in pixels the way a window message does: MAKELPARAM puts w in the low
    // word and h in the high word.
    fw.HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
    EXPECT_EQ(fw.m_backBufferDesc.Width, w);
    EXPECT_EQ(fw.m_backBufferDesc.Height, h);
    EXPECT_EQ(fw.restores, 2);
    ASSERT_EQ(fw.RenderStep(), S_OK);
    window.RenderNow();
    shown = window.grabFramebuffer();
    EXPECT_EQ(UINT(shown.width()), w);
    // A pixel 5 from the bottom-right corner lies in the area gained by the resize, so it shows
    // the new back buffer was cleared as a whole.
    EXPECT_LT(ColourDistance(shown.pixel(int(w) - 5, int(h) - 5), qRgb(100, 100, 255)), 12);

    fw.ReleaseDevice();
    // Releasing the device also takes it off the window.
    EXPECT_EQ(window.GetDevice(), nullptr);
}

int main(int argc, char** argv)
{
    // The QApplication must exist before any window or offscreen GL view. An offscreen view is
    // created and kept alive while PinLoadedGLDrivers runs, then destroyed before the tests start.
    QApplication app(argc, argv);
    {
        CD3DOffscreenView loadDriver;
        PinLoadedGLDrivers();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
