// Draws through the device and the OpenGL back end under a real (virtual) display and reads pixels back.
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8math.h"
#include "tests/GLDriverPin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace
{
constexpr int kSize = 64;

struct Vertex
{
    float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

D3DPRESENT_PARAMETERS Params()
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kSize;
    p.BackBufferHeight = kSize;
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

QRgb Pixel(const QImage& img, int x, int y)
{
    return img.pixel(x, y);
}

void ExpectColour(QRgb c, int r, int g, int b, int tol = 12)
{
    EXPECT_NEAR(qRed(c), r, tol) << std::hex << c;
    EXPECT_NEAR(qGreen(c), g, tol) << std::hex << c;
    EXPECT_NEAR(qBlue(c), b, tol) << std::hex << c;
}

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p = Params();
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3D_OK);
        // A camera at z = -10 looking along +z with a square perspective.
        D3DXMATRIX view, proj;
        const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        dev->SetVertexShader(kFVF);
    }
    void TearDown() override
    {
        if (dev) dev->Release();
        d3d->Release();
    }

    // A quad in the z = depth plane from (x0, y0) to (x1, y1), wound clockwise as seen from the camera, or
    // counter-clockwise when flipped.
    void DrawQuad(float x0, float y0, float x1, float y1, float depth, bool flipped = false)
    {
        Vertex q[4] = {{x0, y0, depth, 0, 0, -1, 0, 1},
                       {x0, y1, depth, 0, 0, -1, 0, 0},
                       {x1, y0, depth, 0, 0, -1, 1, 1},
                       {x1, y1, depth, 0, 0, -1, 1, 0}};
        if (flipped) std::swap(q[1], q[2]);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Vertex)), D3D_OK);
    }

    void SetLight()
    {
        D3DLIGHT8 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 0};
        l.Direction = {0, 0, 1}; // straight into the screen, onto the quads' fronts
        l.Range = 1000;
        dev->SetLight(0, &l);
        dev->LightEnable(0, TRUE);
    }

    void SetMaterial(float r, float g, float b, float a = 1.0f)
    {
        D3DMATERIAL8 m{};
        m.Diffuse = {r, g, b, a};
        m.Ambient = {r, g, b, a};
        dev->SetMaterial(&m);
    }

    QImage Present()
    {
        EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return view.Render(*dev->GetPresentedFrame(), kSize, kSize);
    }

    CD3DOffscreenView view;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
};
} // namespace

TEST_F(GLTest, LitTriangleAmbientAndCulling)
{
    ASSERT_TRUE(view.IsValid());
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
    dev->BeginScene();
    SetLight();
    dev->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0x40, 0x40, 0x40));
    SetMaterial(1.0f, 0.0f, 0.0f);
    // A clockwise triangle in the left half, lit head on: full red.
    const Vertex tri[3] = {
        {-3, -2, 0, 0, 0, -1, 0, 0}, {-3, 2, 0, 0, 0, -1, 0, 0}, {-0.5f, -2, 0, 0, 0, -1, 0, 0}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex)), D3D_OK);
    // The same wound counter-clockwise on the right is culled.
    const Vertex back[3] = {
        {3, -2, 0, 0, 0, -1, 0, 0}, {3, 2, 0, 0, 0, -1, 0, 0}, {0.5f, -2, 0, 0, 0, -1, 0, 0}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(Vertex)), D3D_OK);
    // A quad facing away from the light shows only the ambient part: 0x40 of green.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetMaterial(0.0f, 1.0f, 0.0f);
    dev->LightEnable(0, FALSE);
    DrawQuad(-1, 2.5f, 1, 3.5f, 0);
    dev->EndScene();
    const QImage img = Present();
    ASSERT_FALSE(img.isNull());

    ExpectColour(Pixel(img, 16, 36), 255, 0, 0); // inside the lit triangle (left, below the centre)
    ExpectColour(Pixel(img, 48, 36), 0, 0, 255); // culled: background
    ExpectColour(Pixel(img, 32, 2), 0, 0, 255);  // top edge: background
    ExpectColour(Pixel(img, 32, 9), 0, 64, 0);   // the ambient-only quad, near the top
}

TEST_F(GLTest, TexturedQuadKeepsOrientationAndDepthOrder)
{
    ASSERT_TRUE(view.IsValid());
    // A 2 by 2 texture: red, green on the top row; blue, white below.
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    const DWORD texels[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    std::memcpy(lr.pBits, texels, 8);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + lr.Pitch, texels + 2, 8);
    tex->UnlockRect(0);

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    dev->BeginScene();
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetTexture(0, tex);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    DrawQuad(-4, -4, 4, 4, 0); // fills the view
    // A yellow untextured quad behind the textured one stays hidden; one in front shows.
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0xffffffff);
    SetMaterial(1, 1, 0);
    DrawQuad(-1, -1, 1, 1, 5);
    DrawQuad(1.5f, -3, 3, -1.5f, -1);
    dev->EndScene();
    const QImage img = Present();
    ASSERT_FALSE(img.isNull());

    ExpectColour(Pixel(img, 20, 20), 255, 0, 0);     // top left texel
    ExpectColour(Pixel(img, 44, 20), 0, 255, 0);     // top right
    ExpectColour(Pixel(img, 20, 44), 0, 0, 255);     // bottom left
    ExpectColour(Pixel(img, 36, 36), 255, 255, 255); // bottom right: the yellow quad behind is hidden
    ExpectColour(Pixel(img, 52, 52), 255, 255, 0);   // the yellow quad in front, bottom right
    tex->Release();
    EXPECT_EQ(view.Renderer().GetTextureCount(), 1u);
    view.ReleaseGL();
    EXPECT_EQ(view.Renderer().GetTextureCount(), 0u);
}

TEST_F(GLTest, BackgroundCopyAndTranslucentBlend)
{
    ASSERT_TRUE(view.IsValid());
    // The background: left half dark grey, right half orange, copied over the whole back buffer.
    IDirect3DSurface8 *bg = nullptr, *bb = nullptr;
    ASSERT_EQ(dev->CreateImageSurface(kSize, kSize, D3DFMT_X8R8G8B8, &bg), D3D_OK);
    D3DLOCKED_RECT lr;
    bg->LockRect(&lr, nullptr, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            static_cast<DWORD*>(lr.pBits)[y * (lr.Pitch / 4) + x] = x < kSize / 2 ? 0xff202020 : 0xffff8000;
    bg->UnlockRect();
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
    ASSERT_EQ(dev->CopyRects(bg, nullptr, 0, bb, nullptr), D3D_OK);
    dev->BeginScene();
    // A half-transparent white quad over the lower half.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRS_AMBIENT, 0xffffffff);
    SetMaterial(1, 1, 1, 0.5f);
    DrawQuad(-5, -5, 5, 0, 0);
    dev->EndScene();
    const QImage img = Present();
    ASSERT_FALSE(img.isNull());

    ExpectColour(Pixel(img, 8, 8), 0x20, 0x20, 0x20);
    ExpectColour(Pixel(img, 56, 8), 0xff, 0x80, 0x00);
    ExpectColour(Pixel(img, 8, 56), 0x90, 0x90, 0x90);
    ExpectColour(Pixel(img, 56, 56), 0xff, 0xc0, 0x80);
    bg->Release();
    bb->Release();
}

// The renderer may draw the background after the opaque draws that follow it, where none of them wrote:
// what shows must be as if it were copied first, also under a later translucent draw and a later frame.
TEST_F(GLTest, OpaqueDrawsStayOverTheBackgroundCopy)
{
    ASSERT_TRUE(view.IsValid());
    IDirect3DSurface8 *bg = nullptr, *bb = nullptr;
    ASSERT_EQ(dev->CreateImageSurface(kSize, kSize, D3DFMT_X8R8G8B8, &bg), D3D_OK);
    D3DLOCKED_RECT lr;
    bg->LockRect(&lr, nullptr, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            static_cast<DWORD*>(lr.pBits)[y * (lr.Pitch / 4) + x] = 0xff204060;
    bg->UnlockRect();
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    dev->SetRenderState(D3DRS_AMBIENT, 0xffffffff);
    for (int frame = 0; frame < 2; ++frame)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
        ASSERT_EQ(dev->CopyRects(bg, nullptr, 0, bb, nullptr), D3D_OK);
        dev->BeginScene();
        // An opaque red quad over the left half, and behind it (drawn later, farther) a green one over
        // the whole top half: the red stays in front, the green shows only on the right.
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetMaterial(1, 0, 0);
        DrawQuad(-5, -5, 0, 5, 0);
        SetMaterial(0, 1, 0);
        DrawQuad(-5, 0, 5, 5, 1);
        // A half-transparent white quad over the bottom half.
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        SetMaterial(1, 1, 1, 0.5f);
        DrawQuad(-5, -5, 5, 0, -1);
        dev->EndScene();
        const QImage img = Present();
        ASSERT_FALSE(img.isNull());
        ExpectColour(Pixel(img, 8, 8), 0xff, 0x00, 0x00);
        ExpectColour(Pixel(img, 56, 8), 0x00, 0xff, 0x00);
        ExpectColour(Pixel(img, 8, 56), 0xff, 0x80, 0x80);
        ExpectColour(Pixel(img, 56, 56), 0x90, 0xa0, 0xb0);
    }
    bg->Release();
    bb->Release();
}

TEST(GLWindow, PresentsToWidgetAndReleasesGLWithDevice)
{
    CD3DWindow window;
    window.resize(kSize, kSize);
    window.show();
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Params();
    p.BackBufferWidth = p.BackBufferHeight = 0; // the window's size
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &p, &dev), D3D_OK);
    EXPECT_EQ(window.GetDevice(), dev);
    EXPECT_EQ(int(p.BackBufferWidth), int(kSize * window.devicePixelRatioF()));

    IDirect3DSurface8 *bg = nullptr, *bb = nullptr;
    dev->CreateImageSurface(p.BackBufferWidth, p.BackBufferHeight, D3DFMT_X8R8G8B8, &bg);
    D3DLOCKED_RECT lr;
    bg->LockRect(&lr, nullptr, 0);
    for (UINT i = 0; i < p.BackBufferWidth * p.BackBufferHeight; ++i)
        static_cast<DWORD*>(lr.pBits)[i] = 0xff00c000;
    bg->UnlockRect();
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0);
    dev->CopyRects(bg, nullptr, 0, bb, nullptr);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    const QImage img = window.grabFramebuffer();
    ASSERT_FALSE(img.isNull());
    ExpectColour(img.pixel(img.width() / 2, img.height() / 2), 0, 0xc0, 0);
    // A picture of the widget as a whole (the native window is not part of its painting) shows it too.
    const QImage shot = window.grab().toImage();
    ExpectColour(shot.pixel(shot.width() / 2, shot.height() / 2), 0, 0xc0, 0);

    bg->Release();
    bb->Release();
    dev->Release(); // the window deletes its GL objects now, and shows nothing further of the device
    EXPECT_EQ(window.GetDevice(), nullptr);
    const QImage after = window.grabFramebuffer();
    ExpectColour(after.pixel(after.width() / 2, after.height() / 2), 0, 0, 0);
    d3d->Release();
}

// A still scene costs nothing to show: a frame identical to the one on the screen is not replayed, a
// changed one is, and damage to the window repaints it from the last frame. Each present is pending until
// it is shown, or, when nothing changed, until the display refreshes.
TEST(GLWindow, ReplaysOnlyFramesThatChangeThePicture)
{
    CD3DWindow window;
    window.resize(kSize, kSize);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Params();
    p.BackBufferWidth = p.BackBufferHeight = 0;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &p, &dev), D3D_OK);
    // A clear and a drawn text-like quad from user memory, recorded afresh each frame as the game does.
    const auto present = [&](D3DCOLOR clear, float x)
    {
        const Vertex quad[4] = {{x, -1, 0, 0, 0, -1, 0, 0},
                                {x, 1, 0, 0, 0, -1, 0, 1},
                                {x + 1, -1, 0, 0, 0, -1, 1, 0},
                                {x + 1, 1, 0, 0, 0, -1, 1, 1}};
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        dev->BeginScene();
        dev->SetVertexShader(kFVF);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    };
    const auto settle = [&]
    {
        for (int i = 0; i < 100 && window.IsFramePending(); ++i)
            QTest::qWait(5);
        return !window.IsFramePending();
    };
    present(0xff102030, 0);
    ASSERT_TRUE(settle());
    const unsigned long first = window.GetFramesShown();
    EXPECT_GE(first, 1u);

    struct Step
    {
        D3DCOLOR clear;
        float x;
        bool shown;
    };
    const Step steps[] = {
        {0xff102030, 0, false},  // the same picture again
        {0xff102030, 0, false},  // and again
        {0xff102031, 0, true},   // another clear colour
        {0xff102031, 0.5f, true}, // the quad moved
        {0xff102031, 0.5f, false},
    };
    unsigned long shown = first;
    for (const Step& s : steps)
    {
        present(s.clear, s.x);
        EXPECT_TRUE(window.IsFramePending()) << "a present waits for the screen or the display's refresh";
        ASSERT_TRUE(settle());
        EXPECT_EQ(window.GetFramesShown() - shown, s.shown ? 1u : 0u) << std::hex << s.clear << " " << s.x;
        shown = window.GetFramesShown();
    }
    // Damage repaints from the last frame, whatever was presented.
    window.resize(kSize + 8, kSize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GetFramesShown() > shown; }));
    dev->Release();
    d3d->Release();
}

namespace
{
// A view that notes the input it is given.
class InputWindow : public CD3DWindow
{
public:
    InputWindow()
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
    QPointF pressedAt{-1, -1};
    int wheel = 0;
    QString keys;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) pressedAt = e->position();
    }
    void wheelEvent(QWheelEvent* e) override { wheel += e->angleDelta().y(); }
    void keyPressEvent(QKeyEvent* e) override { keys += e->text(); }
};

// The display's input generator, reached at run time so that the test needs no development files for it.
struct FakeInput
{
    using Display = void;
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    int (*flush)(Display*) = nullptr;
    unsigned char (*keycode)(Display*, unsigned long) = nullptr;
    int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button)(Display*, unsigned, int, unsigned long) = nullptr;
    int (*key)(Display*, unsigned, int, unsigned long) = nullptr;
    Display* display = nullptr;

    bool Load()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
        keycode = reinterpret_cast<decltype(keycode)>(dlsym(x11, "XKeysymToKeycode"));
        motion = reinterpret_cast<decltype(motion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<decltype(button)>(dlsym(xtst, "XTestFakeButtonEvent"));
        key = reinterpret_cast<decltype(key)>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (!open || !close || !flush || !keycode || !motion || !button || !key) return false;
        display = open(nullptr);
        return display != nullptr;
    }
    ~FakeInput()
    {
        if (display) close(display);
    }
    void Click(unsigned b)
    {
        button(display, b, 1, 0);
        button(display, b, 0, 0);
        flush(display);
    }
};
} // namespace

// The frames go to a native window over the view, but the pointer, the wheel and the keys of the display
// reach the view's widget, where the game listens, and the focus stays there.
TEST(GLWindow, DisplayInputReachesTheWidgetThroughItsNativeSurface)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    FakeInput input;
    if (!input.Load()) GTEST_SKIP() << "no input generator on this display";
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    layout->setContentsMargins(40, 30, 0, 0);
    auto* window = new InputWindow;
    layout->addWidget(window);
    top.setGeometry(0, 0, 240, 200);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    QApplication::setActiveWindow(&top);
    window->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->hasFocus(); }));

    const QPoint at = window->mapToGlobal(QPoint(50, 60));
    input.motion(input.display, -1, at.x(), at.y(), 0);
    input.Click(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pressedAt.x() >= 0; }, 2000));
    EXPECT_NEAR(window->pressedAt.x(), 50, 1);
    EXPECT_NEAR(window->pressedAt.y(), 60, 1);
    input.Click(4); // the wheel turned away from the user
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->wheel > 0; }, 2000));
    const unsigned char a = input.keycode(input.display, 'a');
    input.key(input.display, a, 1, 0);
    input.key(input.display, a, 0, 0);
    input.flush(input.display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->keys == "a"; }, 2000)) << window->keys.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), window);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    {
        CD3DOffscreenView loadDriver;
        PinLoadedGLDrivers();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
