// The board scene's speed: frames per second of the full scene (board, 30 stones, thrown dice, highlights,
// the mouse over a stack) at 1024 by 768 in the perspective and the flat view, drawn by OpenGL (Mesa's
// software renderer when LIBGL_ALWAYS_SOFTWARE=1) and read back; the recording of a frame alone (drawing
// calls, the stones' ray tests); and one board pick. Run it where the game's Art folder is, or with
// ORVANE_GAME_DIR naming that folder.
#include "game/res/Strings.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/View3D.h"
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/win32/StringTable.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{
constexpr UINT W = 1024, H = 768;
C3DView* g_pBenchView = nullptr;
CD3DOffscreenView* g_pOffscreen = nullptr;

// The opening position of long nards after a roll: every stone on the board, both dice thrown, the points
// the side may move from marked, the mouse over the head stack.
void SetUpScene(bool b3D)
{
    C3DView& v = *g_pBenchView;
    b3D ? v.On3DMode() : v.On2DMode();
    CGame& g = v.m_game;
    g.SetHumanSide(HUMAN_HOT_SEAT);
    g.NewGame(VARIANT_LONG);
    g.OnRollDice();
    for (int p = 0; p < 24; p += 5)
        g.m_bPointMark[p] = 1;
    v.RenderStep();
    const D3DXVECTOR3 q(PointBase(12).x, BOARD_SURFACE_Y, PointBase(12).z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &q, &g_viewport, &g_matProj, &g_matView, &g_matWorld);
    v.m_ptLastMouse = POINT{LONG(s.x), LONG(s.y)};
}

void FullFrame(benchmark::State& state, bool b3D)
{
    SetUpScene(b3D);
    for (auto _ : state)
    {
        g_pBenchView->RenderStep();
        const QImage img = g_pOffscreen->Render(*g_pBenchView->m_pDevice->GetPresentedFrame(), W, H, true);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullScene3D(benchmark::State& state)
{
    FullFrame(state, true);
}
void BM_FullScene2D(benchmark::State& state)
{
    FullFrame(state, false);
}

void BM_RecordFrame3D(benchmark::State& state)
{
    SetUpScene(true);
    for (auto _ : state)
        g_pBenchView->RenderStep();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PickPoint(benchmark::State& state)
{
    SetUpScene(true);
    CGame& g = g_pBenchView->m_game;
    g.m_ptMouse = CGamePoint{g_pBenchView->m_ptLastMouse.x, g_pBenchView->m_ptLastMouse.y};
    for (auto _ : state)
    {
        int point = 0;
        float dist = 0;
        g.PickPoint(&point, &dist, 0);
        benchmark::DoNotOptimize(point);
    }
}

BENCHMARK(BM_FullScene3D)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FullScene2D)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RecordFrame3D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickPoint)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (const char* dir = std::getenv("ORVANE_GAME_DIR"))
        if (chdir(dir) != 0) return 2;
    RegisterStringTables();
    win32::SetResourceLanguage(win32::Language::English);
    auto offscreen = std::make_unique<CD3DOffscreenView>();
    if (!offscreen->IsValid()) return 3;
    auto view = std::make_unique<C3DView>();
    if (!view->CreateHeadless(W, H, nullptr)) return 4;
    g_pBenchView = view.get();
    g_pOffscreen = offscreen.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    view.reset();
    offscreen.reset();
    return 0;
}
