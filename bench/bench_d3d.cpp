// The graphics layer: recording a board-sized frame, loading a mesh, picking rays, and replaying the frame
// through the OpenGL back end at 1024 by 768 (needs a display; run under xvfb-run).
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3dx8/d3dx8.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{
// A UV sphere of rings x segments quads, as text of the .x format.
std::string SphereX(int rings, int segments, float radius)
{
    // The header is followed by the vertex count (rings + 1) × (segments + 1), since the seam and
    // poles repeat vertices; 12 by 24 gives 13 × 25 = 325.
    std::string s = "xof 0302txt 0032\nMesh {\n" + std::to_string((rings + 1) * (segments + 1)) + ";\n";
    for (int r = 0; r <= rings; ++r)
        for (int g = 0; g <= segments; ++g)
        {
            // th runs from 0 to π down the sphere and ph from 0 to 2π around it; at r = 0, sin th
            // is 0 and the whole ring meets at the pole.
            const float th = D3DX_PI * float(r) / float(rings), ph = 2 * D3DX_PI * float(g) / float(segments);
            s += std::to_string(radius * std::sin(th) * std::cos(ph));
            s += ';';
            s += std::to_string(radius * std::cos(th));
            s += ';';
            s += std::to_string(radius * std::sin(th) * std::sin(ph));
            // Every vertex ends in ";," except the last, whose ";;" closes the list.
            s += (r == rings && g == segments) ? ";;\n" : ";,\n";
        }
    // One quad per ring and segment: 12 by 24 gives 288 faces.
    s += std::to_string(rings * segments) + ";\n";
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            // Each ring holds segments + 1 vertices, so b is the same column one ring on: with 24
            // segments, r = 1 and g = 0 give a = 25 and b = 50, and the quad is 25, 26, 51, 50.
            const int a = r * (segments + 1) + g, b = a + segments + 1;
            s += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(b + 1) + "," +
                 std::to_string(b);
            s += (r == rings - 1 && g == segments - 1) ? ";;\n" : ";,\n";
        }
    s += "MeshMaterialList { 1; 1; 0;; Material { 0.9;0.9;0.85;1;; 30; 0.5;0.5;0.5;; 0;0;0;; } }\n}\n";
    return s;
}

// The constructor builds the device, both meshes and the texture, and the destructor releases
// them, so each benchmark pays for this outside its timed loop.
struct Scene
{
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    ID3DXMesh* board = nullptr;
    ID3DXMesh* stone = nullptr;
    IDirect3DTexture8* wood = nullptr;

    Scene()
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 1024;
        p.BackBufferHeight = 768;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        // The 24-bit depth buffer made here is what Record clears with D3DCLEAR_ZBUFFER each
        // frame.
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev);
        const std::string big = SphereX(40, 80, 150), small = SphereX(12, 24, 8);
        ID3DXMesh* m = nullptr;
        D3DXLoadMeshFromXInMemory(big.data(), DWORD(big.size()), D3DXMESH_SYSTEMMEM, dev, nullptr, nullptr,
                                  nullptr, &m);
        // The text has positions only, so the clone adds slots for a normal and one texture
        // coordinate.
        m->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, dev, &board);
        // The loaded mesh is released once cloned; board and stone hold the clones.
        m->Release();
        D3DXLoadMeshFromXInMemory(small.data(), DWORD(small.size()), D3DXMESH_SYSTEMMEM, dev, nullptr,
                                  nullptr, nullptr, &m);
        m->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, dev, &stone);
        m->Release();
        // The normal slots added by the clones are filled here.
        D3DXComputeNormals(board);
        D3DXComputeNormals(stone);
        dev->CreateTexture(256, 256, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &wood);
        D3DLOCKED_RECT lr;
        wood->LockRect(0, &lr, nullptr, 0);
        for (int i = 0; i < 256 * 256; ++i)
            static_cast<DWORD*>(lr.pBits)[i] = 0xff804020u + DWORD((i * 7) % 32);
        wood->UnlockRect(0);
    }
    ~Scene()
    {
        wood->Release();
        board->Release();
        stone->Release();
        dev->Release();
        d3d->Release();
    }

    // One frame as the game draws it: the board, 30 stones, 2 dice.
    void Record()
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff6464ff, 1.0f, 0);
        dev->BeginScene();
        D3DXMATRIX view, proj, world;
        const D3DXVECTOR3 eye(0, 250, -350), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        // The aspect ratio matches the 1024 by 768 back buffer, and the far plane of 1000 contains
        // the scene, whose centre is about 430 from the eye (√(250² + 350²)).
        D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 1024.f / 768.f, 1.0f, 1000.0f);
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        D3DLIGHT8 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 0};
        l.Specular = {0.5f, 0.5f, 0.5f, 0};
        // The direction is of unit length: 0.356 + 0.089 + 0.556 ≈ 1.
        l.Direction = {0.5963f, -0.2981f, 0.7454f};
        dev->SetLight(0, &l);
        dev->LightEnable(0, TRUE);
        dev->SetRenderState(D3DRS_AMBIENT, 0x00606060);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        D3DMATERIAL8 mat{};
        mat.Diffuse = mat.Ambient = {0.9f, 0.8f, 0.7f, 1};
        mat.Specular = {1, 1, 1, 1};
        mat.Power = 30;
        dev->SetMaterial(&mat);
        dev->SetTexture(0, wood);
        // The radius-150 sphere becomes a slab of 300 by 15 by 240.
        D3DXMatrixScaling(&world, 1, 0.05f, 0.8f);
        dev->SetTransform(D3DTS_WORLD, &world);
        board->DrawSubset(0);
        // Specular light is on only for the stones and is switched off again, so the next frame's
        // board draws without it.
        dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        for (int i = 0; i < 32; ++i)
        {
            // Indices 0–11 form the row at z = −90 and 12–23 the row at z = 90, and 24–31 stand at
            // z = 0; x is −105 + 17.5 × (i % 12), so i = 11 sits at 87.5.
            D3DXMatrixTranslation(&world, -105.0f + 17.5f * float(i % 12), 12.0f,
                                  i < 12 ? -90.0f : (i < 24 ? 90.0f : 0));
            dev->SetTransform(D3DTS_WORLD, &world);
            stone->DrawSubset(0);
        }
        dev->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

void BM_RecordFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.Record();
    // A rate counter divides the iterations by the elapsed time, giving frames per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordFrame);

void BM_LoadMeshFromX(benchmark::State& state)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 64;
    p.Windowed = TRUE;
    IDirect3DDevice8* dev = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev);
    const std::string text = SphereX(32, 64, 10); // 4096 quads
    for (auto _ : state)
    {
        ID3DXMesh* m = nullptr;
        D3DXLoadMeshFromXInMemory(text.data(), DWORD(text.size()), D3DXMESH_SYSTEMMEM, dev, nullptr, nullptr,
                                  nullptr, &m);
        // Each load is released at once, so memory does not grow with the iterations.
        m->Release();
    }
    // The text's size per load makes the report a parsing throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    dev->Release();
    d3d->Release();
}
BENCHMARK(BM_LoadMeshFromX);

// The picking of one frame: a ray against each of 30 stones.
void BM_PickThirtyStones(benchmark::State& state)
{
    Scene scene;
    const D3DXVECTOR3 dir(0.01f, -1, 0.02f);
    for (auto _ : state)
        for (int i = 0; i < 30; ++i)
        {
            // The origins lie within 3.6 of the stone's axis, and the ray barely tilts over the 50
            // it falls, so each ray crosses the radius-8 stone.
            const D3DXVECTOR3 from(float(i % 5) - 2, 50, float(i % 7) - 3);
            BOOL hit;
            float dist;
            D3DXIntersect(scene.stone, &from, &dir, &hit, nullptr, nullptr, nullptr, &dist);
            benchmark::DoNotOptimize(dist);
        }
}
BENCHMARK(BM_PickThirtyStones);

void BM_ReplayFrameOpenGL(benchmark::State& state)
{
    CD3DOffscreenView view;
    if (!view.IsValid())
    {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    Scene scene;
    scene.Record();
    const auto frame = scene.dev->GetPresentedFrame();
    // One Render with the default final argument runs before the timed loop, whose calls all pass
    // false.
    view.Render(*frame, 1024, 768);
    for (auto _ : state)
        view.Render(*frame, 1024, 768, false);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is reported, so waiting on the GL back end counts.
BENCHMARK(BM_ReplayFrameOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // An OpenGL context needs a GUI application to exist first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
