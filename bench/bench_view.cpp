// The board scene's speed: frames per second of the full scene (board, 30 stones, thrown dice, highlights,
// the mouse over a stack) at 1024 by 768 in the perspective and the flat view, drawn by OpenGL (Mesa's
// software renderer when LIBGL_ALWAYS_SOFTWARE=1) and read back; the recording of a frame alone (drawing
// calls, the stones' ray tests); and one board pick. Run it where the game's Art folder is, or with
// ORVANE_GAME_DIR naming that folder.
//
// On the screen: the board in the view's own window at 1024 by 768 while the camera turns, against the
// ceiling of that window in the same run, a frame that only clears and presents. The board's rate is
// reported as a fraction of the ceiling.
#include "game/res/Strings.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/View3D.h"
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3d8/D3DWindow.h"
#include "game/scene/OrbitCamera.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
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

double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A window's rate: frames per second, and the processor time a frame takes in the whole process (the GL
// driver's drawing threads included, the display server not) and on this thread alone. The processor
// times say what a machine with fewer cores can expect, whatever else runs on this one.
struct WindowRate
{
    double fps = 0, processMs = 0, threadMs = 0;
};

// The rate of a window that shows every frame at once.
template <class Draw> WindowRate WindowFramesPerSecond(CD3DWindow& window, double seconds, Draw draw)
{
    // The two windows overlap: the measured one goes on top, or the other would hide its pictures and
    // the display would have nothing to copy.
    window.window()->raise();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer t;
    t.start();
    long frames = 0;
    while (t.nsecsElapsed() < seconds * 1e9)
    {
        draw(frames);
        window.RenderNow();
        QApplication::processEvents();
        ++frames;
    }
    WindowRate r;
    r.fps = frames / (t.nsecsElapsed() / 1e9);
    r.processMs = 1e3 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / double(frames);
    r.threadMs = 1e3 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) / double(frames);
    return r;
}

// The ceiling: a frame that only clears (a new colour each time, so that every frame is shown).
WindowRate CeilingFramesPerSecond(CD3DWindow& window, IDirect3DDevice8& dev, double seconds)
{
    return WindowFramesPerSecond(window, seconds,
                                 [&](long n)
                                 {
                                     dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                                               D3DCOLOR_XRGB(100, 100, n & 255), 1.0f, 0);
                                     dev.Present(nullptr, nullptr, nullptr, nullptr);
                                 });
}

// The board with the camera turning a little each frame, as in a drag.
WindowRate BoardFramesPerSecond(C3DView& view, double seconds)
{
    return WindowFramesPerSecond(*static_cast<CD3DWindow*>(view.GetWidget()), seconds,
                                 [&](long)
                                 {
                                     g_camera.Rotate(0.001f, 0.0f);
                                     g_camera.Orbit();
                                     view.SetupProjection();
                                     view.RenderStep();
                                 });
}

void BM_WindowBoardAgainstCeiling(benchmark::State& state)
{
    // The ceiling: a window of the same kind and size whose device only clears and presents.
    CD3DWindow ceilingWindow;
    ceilingWindow.resize(int(W), int(H));
    ceilingWindow.show();
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* dev = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, &ceilingWindow, 0, &pp, &dev) != D3D_OK)
    {
        state.SkipWithError("no device on the window");
        return;
    }
    auto view = std::make_unique<C3DView>();
    if (!view->Create(nullptr))
    {
        state.SkipWithError("no view window");
        return;
    }
    auto* pWindow = static_cast<CD3DWindow*>(view->GetWidget());
    pWindow->resize(int(W), int(H));
    pWindow->show();
    view->OnActivate(TRUE);
    view->m_game.SetHumanSide(HUMAN_HOT_SEAT);
    view->m_game.NewGame(VARIANT_LONG);
    view->m_game.OnRollDice();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    BoardFramesPerSecond(*view, 0.5); // uploads and first frames
    WindowRate ceiling, board;
    for (auto _ : state)
    {
        ceiling = CeilingFramesPerSecond(ceilingWindow, *dev, 3.0);
        board = BoardFramesPerSecond(*view, 3.0);
        state.SetIterationTime(1.0 / board.fps);
    }
    state.counters["ceiling fps"] = ceiling.fps;
    state.counters["board fps"] = board.fps;
    state.counters["fraction"] = board.fps / ceiling.fps;
    state.counters["ceiling cpu ms"] = ceiling.processMs;
    state.counters["board cpu ms"] = board.processMs;
    state.counters["board ui thread ms"] = board.threadMs;
    state.counters["width"] = pWindow->width();
    view.reset();
    dev->Release();
    d3d->Release();
}

BENCHMARK(BM_WindowBoardAgainstCeiling)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScene3D)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FullScene2D)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RecordFrame3D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickPoint)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(CD3DWindow::RequiredFormat());
    QApplication app(argc, argv);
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
