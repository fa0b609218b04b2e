// The board scene as the game draws it: the board, 30 stones and 2 dice from the built Art folder, at
// 1024 by 768. Recording the frame on the CPU, and the whole frame through the OpenGL back end into an
// offscreen framebuffer, waiting for the GL side to finish each frame. Needs a display and the built art: run
// from the build folder under xvfb-run, with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include "game/scene/tests/BoardScene.h"
#include "platform/d3d8/D3DOffscreen.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
constexpr UINT kW = 1024, kH = 768;

// The device, the art and the view's states, once for all benchmarks.
struct Fixture
{
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    scenetest::BoardScene scene;
    bool ok = false;

    Fixture()
    {
        std::filesystem::path game = scenetest::GameDir();
        if (game.empty()) game = std::filesystem::current_path() / "disc" / "Install";
        if (!std::filesystem::exists(game / "Art" / "doska1.brd")) return;
        std::filesystem::current_path(game);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kW, p.BackBufferHeight = kH, p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE, p.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev))) return;
        ok = scene.Load(dev);
        scenetest::BoardScene::SetUpDevice(dev, kW, kH);
    }
    ~Fixture()
    {
        scene.Release();
        if (dev) dev->Release();
        if (d3d) d3d->Release();
    }
    void Frame() { scene.Draw(dev, true, 30, 2); }
};

void BM_SceneRecordFrame(benchmark::State& state)
{
    Fixture f;
    if (!f.ok) return state.SkipWithError("the built Art folder was not found (set ORVANE_GAME_DIR)");
    for (auto _ : state)
        f.Frame();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneRecordFrame)->Unit(benchmark::kMicrosecond);

// Recording and replaying each frame into an offscreen framebuffer, finished on the GL side.
void BM_SceneFrameOpenGLOffscreen(benchmark::State& state)
{
    CD3DOffscreenView view;
    if (!view.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
    Fixture f;
    if (!f.ok) return state.SkipWithError("the built Art folder was not found (set ORVANE_GAME_DIR)");
    f.Frame();
    view.Render(*f.dev->GetPresentedFrame(), kW, kH, false); // textures and buffers uploaded once
    for (auto _ : state)
    {
        f.Frame();
        view.Render(*f.dev->GetPresentedFrame(), kW, kH, false);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    view.ReleaseGL();
}
BENCHMARK(BM_SceneFrameOpenGLOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
