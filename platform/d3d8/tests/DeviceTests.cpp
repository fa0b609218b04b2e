/*
 * Drives a headless device, made with no present target except in the tests that pass a
 * FakeTarget, through its public calls and checks what it reports and records. State is read back
 * through the getters, and drawing is read from GetRecordingFrame before Present or
 * GetPresentedFrame after it. Resources come from small fixture helpers that fill them through
 * Lock/Unlock, so every test also exercises the lock rules. TearDown requires the device's count
 * to reach zero, so each test must release every surface, texture and buffer it obtains before it
 * ends.
 */
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Counts attach, present and release notifications and reports a fixed 320 by 200 client size,
// which the device takes when the parameters ask for width or height 0.
struct FakeTarget : ID3DPresentTarget
{
    IDirect3DDevice8* attached = nullptr;
    int presents = 0, releases = 0;
    UINT w = 320, h = 200;
    void OnDeviceAttached(IDirect3DDevice8* d) override { attached = d; }
    void OnPresent(IDirect3DDevice8*) override { ++presents; }
    void OnDeviceReleased(IDirect3DDevice8*) override { ++releases; }
    void GetClientSize(UINT* pw, UINT* ph) override { *pw = w, *ph = h; }
};

// Windowed, discard swap and a D16 depth buffer unless depth is false; width or height 0 asks the
// target for its client size, which a device without a target cannot do.
D3DPRESENT_PARAMETERS Params(UINT w, UINT h, bool depth = true)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = w;
    p.BackBufferHeight = h;
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = depth;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

class DeviceTest : public ::testing::Test
{
protected:
    // No present target is given, so the device works headless and its frames are only read back
    // here.
    void SetUp() override
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p = Params(64, 48);
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev),
                  D3D_OK);
    }
    // A count above 0 here means something in the test still holds the device.
    void TearDown() override
    {
        if (dev)
        {
            EXPECT_EQ(dev->Release(), 0u);
        }
        d3d->Release();
    }

    // A vertex buffer of n position-only vertices along x.
    IDirect3DVertexBuffer8* Positions(UINT n)
    {
        // D3DFVF_XYZ is three floats, 12 bytes per vertex, so Positions(4) makes a 48-byte buffer.
        IDirect3DVertexBuffer8* vb = nullptr;
        EXPECT_EQ(dev->CreateVertexBuffer(n * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), D3D_OK);
        BYTE* p = nullptr;
        // The loop writes all n*12 bytes through p, so this lock with size 0 is taken to cover the
        // whole buffer.
        EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        for (UINT i = 0; i < n; ++i)
        {
            // Vertex i sits at x = i, so the first float of the buffer is 0.0 until a test
            // rewrites it.
            const float v[3] = {float(i), 0, 0};
            std::memcpy(p + i * 12, v, 12);
        }
        vb->Unlock();
        return vb;
    }
    IDirect3DIndexBuffer8* Indices(std::initializer_list<WORD> idx)
    {
        IDirect3DIndexBuffer8* ib = nullptr;
        // D3DFMT_INDEX16 takes two bytes per index.
        EXPECT_EQ(dev->CreateIndexBuffer(UINT(idx.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
                  D3D_OK);
        BYTE* p = nullptr;
        EXPECT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, idx.begin(), idx.size() * 2);
        ib->Unlock();
        return ib;
    }
    IDirect3DTexture8* Texture(DWORD pixel)
    {
        IDirect3DTexture8* t = nullptr;
        // A 2 by 2 texture of four-byte pixels with a single level.
        EXPECT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Rows are stepped by lr.Pitch rather than width times 4, so a padded pitch still writes
        // the right pixels.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &pixel, 4);
        t->UnlockRect(0);
        return t;
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
};
} // namespace

// Checks the state a new device starts in and what its back buffer reports.
TEST_F(DeviceTest, DefaultStatesAndBackBuffer)
{
    DWORD v = 0;
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},         {D3DRS_LIGHTING, TRUE},     {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},       {D3DRS_AMBIENT, 0},         {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}};
    for (const auto& d : defaults)
    {
        ASSERT_EQ(dev->GetRenderState(d.state, &v), D3D_OK);
        EXPECT_EQ(v, d.value) << "state " << d.state;
    }
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
    dev->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_DISABLE));
    dev->GetTextureStageState(0, D3DTSS_MINFILTER, &v);
    EXPECT_EQ(v, DWORD(D3DTEXF_POINT));
    // An out-of-range render state number and a stage number past the supported stages are both
    // refused.
    EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATETYPE(300), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);

    D3DVIEWPORT8 vp;
    // The viewport starts as the whole 64 by 48 back buffer.
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 48u);
    IDirect3DSurface8* bb = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DSURFACE_DESC desc;
    bb->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8); // a windowed device takes the display's format
    D3DLOCKED_RECT lr;
    // The back buffer has no image store in memory, so it cannot be locked.
    EXPECT_EQ(bb->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
    bb->Release();
}

// DEVICELOST refuses Present and Reset alike; only DEVICENOTRESET lets Reset succeed and return
// the device to D3D_OK with default state and the new size.
TEST_F(DeviceTest, ResetRestoresDefaultsAndFollowsLostStates)
{
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DPRESENT_PARAMETERS p = Params(128, 96);

    dev->SetLostStateForTesting(D3DERR_DEVICELOST);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Reset(&p), D3DERR_DEVICELOST); // not yet resettable

    dev->SetLostStateForTesting(D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(dev->Reset(&p), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    DWORD v = 0;
    dev->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    IDirect3DSurface8* bb = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC desc;
    bb->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 96u);
    bb->Release();

    // Without a target, a zero size has nothing to be filled from.
    D3DPRESENT_PARAMETERS bad = Params(0, 0); // no target to take a size from
    EXPECT_EQ(dev->Reset(&bad), D3DERR_INVALIDCALL);
    bad = Params(64, 64);
    // A depth format cannot serve as the back buffer format.
    bad.BackBufferFormat = D3DFMT_D16;
    EXPECT_EQ(dev->Reset(&bad), D3DERR_INVALIDCALL);
}

// A device created on a target announces itself, takes the target's size and notifies the target
// on each Present and on its final release.
TEST(DeviceTarget, NotifiesTargetAndTakesItsSize)
{
    FakeTarget target;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    // Any SDK version other than D3D_SDK_VERSION yields no entry object.
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
    D3DPRESENT_PARAMETERS p = Params(0, 0);
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &target, 0, &p, &dev), D3D_OK);
    EXPECT_EQ(target.attached, dev);
    // The target's 320 by 200 size is written back into the caller's parameters.
    EXPECT_EQ(p.BackBufferWidth, 320u);
    EXPECT_EQ(p.BackBufferHeight, 200u);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(target.presents, 1);
    ASSERT_NE(dev->GetPresentedFrame(), nullptr);
    EXPECT_EQ(dev->GetPresentedFrame()->BackBufferWidth, 320u);
    // Present hands the recorded list on and starts an empty one.
    EXPECT_TRUE(dev->GetRecordingFrame().Commands.empty());

    // A back-buffer reference held past the device stays harmless.
    IDirect3DSurface8* bb = nullptr;
    // The back buffer reference does not keep the device alive: the device's own count decides
    // when the target hears OnDeviceReleased, exactly once.
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    dev->AddRef();
    EXPECT_EQ(dev->Release(), 1u);
    EXPECT_EQ(target.releases, 0);
    EXPECT_EQ(dev->Release(), 0u);
    EXPECT_EQ(target.releases, 1);
    D3DSURFACE_DESC desc;
    // Once its device is gone the back buffer refuses queries, but releasing it is still allowed.
    EXPECT_EQ(bb->GetDesc(&desc), D3DERR_INVALIDCALL);
    bb->Release();
    d3d->Release();
}

// Records a clear, a scene and three draws, then checks that each draw carries the state that was
// current when it was made.
TEST_F(DeviceTest, FrameRecordsDrawsWithTheirState)
{
    IDirect3DVertexBuffer8* vb = Positions(4);
    IDirect3DIndexBuffer8* ib = Indices({0, 1, 2, 2, 1, 3});
    IDirect3DTexture8* tex = Texture(0xff112233);

    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff6464ff, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Scenes do not nest.
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 2.0f;
    dev->SetTransform(D3DTS_WORLD, &world);
    D3DMATERIAL8 mat{};
    mat.Diffuse = {1, 0.5f, 0.25f, 1};
    dev->SetMaterial(&mat);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = {0, -1, 0};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    // Light 3 has no SetLight, so enabling it adds the default light; s0 below then has two
    // lights, and its second light points along +z.
    dev->LightEnable(3, TRUE); // never set: the default light
    dev->SetTexture(0, tex);
    dev->SetVertexShader(D3DFVF_XYZ);
    dev->SetStreamSource(0, vb, 12);
    dev->SetIndices(ib, 0);
    // Two triangles from indices 0..5 over 4 vertices.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    dev->SetTexture(0, nullptr);
    dev->LightEnable(0, FALSE);
    // Starting at index 3, the one triangle uses indices 2, 1, 3.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 1), D3D_OK);
    // A strip from vertex 1 is recorded as a byte offset of 1 * 12 = 12 into the vertex data.
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 1), D3D_OK);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL); // inside the scene
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    const auto frame = dev->GetPresentedFrame();
    ASSERT_NE(frame, nullptr);
    // Six commands are Clear, BeginScene, three draws and EndScene: the state calls add no
    // commands of their own and travel inside the draws.
    ASSERT_EQ(frame->Commands.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<D3DCmdClear>(frame->Commands[0]));
    EXPECT_TRUE(std::holds_alternative<D3DCmdBeginScene>(frame->Commands[1]));
    EXPECT_TRUE(std::holds_alternative<D3DCmdEndScene>(frame->Commands[5]));
    const auto draws = frame->Draws();
    ASSERT_EQ(draws.size(), 3u);

    const D3DDrawState& s0 = *draws[0]->State;
    EXPECT_EQ(s0.World._11, 2.0f);
    EXPECT_EQ(s0.Material.Diffuse.g, 0.5f);
    ASSERT_EQ(s0.LightCount, 2u);
    EXPECT_EQ(s0.LightIndex[0], 0u);
    EXPECT_EQ(s0.Lights[0].Direction.y, -1.0f);
    EXPECT_EQ(s0.Lights[1].Direction.z, 1.0f);
    // A recorded texture is identified by its object pointer, never dereferenced.
    EXPECT_EQ(s0.Textures[0].pObject, tex);
    EXPECT_EQ(draws[0]->StartIndex, 0u);
    EXPECT_EQ(draws[0]->PrimitiveCount, 2u);
    EXPECT_EQ(draws[0]->VertexCount, 4u);
    EXPECT_EQ(draws[0]->pIndexBuffer, ib);

    const D3DDrawState& s1 = *draws[1]->State;
    // After SetTexture(nullptr) the stage records no pixels, and only light 3 stays lit.
    EXPECT_EQ(s1.Textures[0].Pixels, nullptr);
    EXPECT_EQ(s1.LightCount, 1u);
    EXPECT_EQ(draws[1]->StartIndex, 3u);
    // Unchanged state is shared between draws.
    EXPECT_EQ(draws[1]->State, draws[2]->State);
    EXPECT_EQ(draws[2]->VertexByteOffset, 12u);
    // A non-indexed draw records no index data.
    EXPECT_EQ(draws[2]->Indices, nullptr);

    vb->Release();
    ib->Release();
    tex->Release();
}

// The frame keeps the texels and vertices each draw saw, even after the resources are rewritten
// and released.
TEST_F(DeviceTest, RecordedFrameKeepsWhatWasDrawn)
{
    IDirect3DVertexBuffer8* vb = Positions(3);
    IDirect3DTexture8* tex = Texture(0xffff0000);
    dev->BeginScene();
    dev->SetTexture(0, tex);
    dev->SetVertexShader(D3DFVF_XYZ);
    dev->SetStreamSource(0, vb, 12);
    dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);

    // Rewriting the texture and the vertices after the draw leaves the recorded draw as it was.
    D3DLOCKED_RECT lr;
    // The frame still holds the texture's bytes, so this lock works on a copy and the first draw
    // keeps the red pixel.
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const DWORD green = 0xff00ff00;
    std::memcpy(lr.pBits, &green, 4);
    tex->UnlockRect(0);
    BYTE* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    const float moved = 99.0f;
    std::memcpy(p, &moved, 4);
    vb->Unlock();
    dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    dev->EndScene();

    // Nothing but the frame holds the resources any more.
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0);
    tex->Release();
    vb->Release();

    const auto draws = dev->GetRecordingFrame().Draws();
    ASSERT_EQ(draws.size(), 2u);
    DWORD first, second;
    std::memcpy(&first, draws[0]->State->Textures[0].Pixels->Bytes.data(), 4);
    std::memcpy(&second, draws[1]->State->Textures[0].Pixels->Bytes.data(), 4);
    EXPECT_EQ(first, 0xffff0000u);
    EXPECT_EQ(second, 0xff00ff00u);
    // The unlock gave the texture a new version, so the GL side uploads the green contents
    // separately.
    EXPECT_NE(draws[0]->State->Textures[0].Version, draws[1]->State->Textures[0].Version);
    float x0, x1;
    std::memcpy(&x0, draws[0]->Vertices->data(), 4);
    std::memcpy(&x1, draws[1]->Vertices->data(), 4);
    EXPECT_EQ(x0, 0.0f);
    EXPECT_EQ(x1, 99.0f);
}

// Each refused call records nothing; only the two draws that succeed end up in the frame.
TEST_F(DeviceTest, RefusesBadDraws)
{
    IDirect3DVertexBuffer8* vb = Positions(3);
    IDirect3DIndexBuffer8* ib = Indices({0, 1, 3}); // 3 is past the vertices
    dev->SetVertexShader(D3DFVF_XYZ);
    dev->SetStreamSource(0, vb, 12);
    dev->SetIndices(ib, 0);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL); // outside a scene
    dev->BeginScene();
    // Index 3 names a fourth vertex in a buffer of three.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // Starting at vertex 1, a triangle needs vertices 1..3, one past the end.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    // The vertex total, 3 × 0x7fffffff, does not fit in 32 bits; the call is still refused.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0x7fffffff), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitive(D3DPRIMITIVETYPE(99), 0, 1), D3DERR_INVALIDCALL);
    // Base vertex 1 and start index 1 read index 1, giving vertex 2 of 0..2, which is in range.
    dev->SetIndices(ib, 1); // base vertex 1: indices count from the second vertex
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 2, 1, 1), D3D_OK);
    // Base vertex 2 moves the same index to vertex 3, past the end.
    dev->SetIndices(ib, 2);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 2, 1, 1), D3DERR_INVALIDCALL);
    // A stride of 8 is narrower than the 12-byte D3DFVF_XYZ vertex.
    dev->SetStreamSource(0, vb, 8); // narrower than a vertex
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // A vertex shader of 0 is no format the device draws, so even user-pointer draws are refused.
    dev->SetVertexShader(0);
    const float tri[9] = {};
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), D3DERR_INVALIDCALL);
    dev->SetVertexShader(D3DFVF_XYZ);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), D3D_OK);
    dev->EndScene();
    // The point draw and the user-pointer draw are the two recorded.
    EXPECT_EQ(dev->GetRecordingFrame().Draws().size(), 2u);
    // A clear with no flags is refused, as is a rectangle count of 1 with no rectangles.
    EXPECT_EQ(dev->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    vb->Release();
    ib->Release();
}

// Without an auto depth buffer, depth testing starts off and a depth clear is refused while a
// colour clear works.
TEST(DeviceNoDepth, DepthClearNeedsDepthBuffer)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Params(8, 8, false);
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3D_OK);
    DWORD z = 1;
    dev->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, DWORD(D3DZB_FALSE));
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    dev->Release();
    d3d->Release();
}

TEST_F(DeviceTest, CopyRectsBetweenSurfacesAndToBackBuffer)
{
    IDirect3DSurface8 *a = nullptr, *b = nullptr, *c = nullptr, *bb = nullptr;
    ASSERT_EQ(dev->CreateImageSurface(4, 4, D3DFMT_X8R8G8B8, &a), D3D_OK);
    ASSERT_EQ(dev->CreateImageSurface(8, 8, D3DFMT_X8R8G8B8, &b), D3D_OK);
    // A zero-width surface is refused and the out pointer is left null.
    EXPECT_EQ(dev->CreateImageSurface(0, 4, D3DFMT_X8R8G8B8, &c), D3DERR_INVALIDCALL);
    EXPECT_EQ(c, nullptr);
    ASSERT_EQ(dev->CreateImageSurface(4, 4, D3DFMT_R5G6B5, &c), D3D_OK);
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);

    D3DLOCKED_RECT lr;
    ASSERT_EQ(a->LockRect(&lr, nullptr, 0), D3D_OK);
    // Each pixel holds its own index y*4 + x, so copied values show where they came from.
    for (DWORD i = 0; i < 16; ++i)
        static_cast<DWORD*>(lr.pBits)[i] = i;
    a->UnlockRect();

    const RECT r = {1, 1, 3, 3};
    const POINT at = {5, 6};
    ASSERT_EQ(dev->CopyRects(a, &r, 1, b, &at), D3D_OK);
    ASSERT_EQ(b->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const DWORD* px = static_cast<const DWORD*>(lr.pBits);
    // The 2 by 2 block at (1, 1) lands at (5, 6): destination (5, 6) gets source (1, 1) = 5 and
    // (6, 7) gets (2, 2) = 10.
    EXPECT_EQ(px[6 * 8 + 5], 5u);
    EXPECT_EQ(px[7 * 8 + 6], 10u);
    EXPECT_EQ(px[0], 0u);
    b->UnlockRect();

    const POINT outside = {7, 7};
    // From (7, 7) a 2 by 2 block would reach column and row 9 of an 8 by 8 surface.
    EXPECT_EQ(dev->CopyRects(a, &r, 1, b, &outside), D3DERR_INVALIDCALL);
    const RECT tooBig = {0, 0, 5, 4};
    // A right edge of 5 passes the 4-pixel source.
    EXPECT_EQ(dev->CopyRects(a, &tooBig, 1, b, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CopyRects(a, nullptr, 0, c, nullptr), D3DERR_INVALIDCALL); // formats differ
    EXPECT_EQ(dev->CopyRects(b, nullptr, 0, a, nullptr), D3DERR_INVALIDCALL); // does not fit

    // A copy to the back buffer is recorded as a command; the null rectangle becomes the whole
    // source, 0..4, placed at (0, 0).
    ASSERT_EQ(dev->CopyRects(a, nullptr, 0, bb, nullptr), D3D_OK);
    const auto& cmds = dev->GetRecordingFrame().Commands;
    ASSERT_EQ(cmds.size(), 1u);
    const auto& copy = std::get<D3DCmdCopyToBackBuffer>(cmds[0]);
    EXPECT_EQ(copy.Source.pObject, a);
    EXPECT_EQ(copy.SourceRect.right, 4);
    EXPECT_EQ(copy.DestPoint.x, 0);
    // The back buffer cannot be a copy source.
    EXPECT_EQ(dev->CopyRects(bb, nullptr, 0, a, nullptr), D3DERR_INVALIDCALL);

    for (IDirect3DSurface8* s : {a, b, c, bb})
        s->Release();
}

TEST_F(DeviceTest, LocksAndReferences)
{
    IDirect3DTexture8* tex = Texture(0);
    D3DLOCKED_RECT lr;
    const RECT bad = {1, 1, 3, 2};
    // A right edge of 3 passes the 2-pixel width.
    EXPECT_EQ(tex->LockRect(0, &lr, &bad, 0), D3DERR_INVALIDCALL);
    const RECT one = {1, 1, 2, 2};
    ASSERT_EQ(tex->LockRect(0, &lr, &one, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);
    // Textures keep a single level, so level 1 does not exist.
    EXPECT_EQ(tex->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL);

    // The device and a level surface each hold a reference.
    dev->SetTexture(0, tex);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level), D3D_OK);
    // The creator, the device's stage and the level surface hold one reference each: 3, and AddRef
    // makes 4.
    EXPECT_EQ(tex->AddRef(), 4u);
    EXPECT_EQ(tex->Release(), 3u);
    IDirect3DBaseTexture8* got = nullptr;
    dev->GetTexture(0, &got);
    EXPECT_EQ(got, tex);
    got->Release();
    D3DSURFACE_DESC desc;
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 2u);
    level->Release();
    dev->SetTexture(0, nullptr);
    // With the level and the stage released, the creator's release is the last.
    EXPECT_EQ(tex->Release(), 0u);

    IDirect3DVertexBuffer8* vb = Positions(2);
    BYTE* p = nullptr;
    // Offset 20 plus 8 bytes reaches 28, past the 24 bytes of two vertices, while 12 plus 12 ends
    // exactly at 24.
    EXPECT_EQ(vb->Lock(20, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(12, 12, &p, 0), D3D_OK);
    vb->Unlock();
    vb->Release();
}
