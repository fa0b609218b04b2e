// The game window: time from start-up to the first frame on the screen, frames per second of the idle loop
// in the maximised frame, the processor time the game takes while the board stands still, and the frames
// shown while the camera is dragged. Needs a display; run under
//   xvfb-run -s "-screen 0 1280x1024x24" build-bench/bench/bench_frame
// so the maximised frame is 1280 by 1024 on Mesa's software renderer.
#include "game/res/Resources.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <ctime>

namespace
{
void Activate(CMainFrame& frame)
{
    QApplication::setActiveWindow(&frame);
    frame.activateWindow();
    QElapsedTimer t;
    t.start();
    while (!frame.m_wndView.m_bRenderReady && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        COrvaneApp app;
        if (!app.InitInstance())
        {
            state.SkipWithError("the game did not start");
            return;
        }
        CMainFrame& frame = *app.GetMainFrame();
        CIdleLoop loop(app);
        Activate(frame);
        while (app.m_nFramesRendered == 0 || frame.IsFramePending())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        app.ExitInstance();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_IdleLoopFramesPerSecond(benchmark::State& state)
{
    COrvaneApp app;
    if (!app.InitInstance())
    {
        state.SkipWithError("the game did not start");
        return;
    }
    CMainFrame& frame = *app.GetMainFrame();
    CIdleLoop loop(app);
    Activate(frame);
    unsigned long frames = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        const unsigned long before = app.m_nFramesRendered;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        frames += app.m_nFramesRendered - before;
        seconds += t.nsecsElapsed() / 1e9;
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["frames/s"] = frames / seconds;
    state.counters["width"] = frame.m_wndView.GetWidget()->width();
    state.counters["height"] = frame.m_wndView.GetWidget()->height();
    state.counters["frame width"] = frame.width();
    state.counters["frame height"] = frame.height();
    app.ExitInstance();
}
BENCHMARK(BM_IdleLoopFramesPerSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

unsigned long FramesShown(CMainFrame& frame)
{
    const auto* pWindow = dynamic_cast<const CD3DWindow*>(frame.m_wndView.GetWidget());
    return pWindow ? pWindow->GetFramesShown() : 0;
}

// Runs the game's loop for the given time; the processor time of the whole process (the GL driver's
// threads included) as a share of one core, and the frames that reached the screen per second.
void RunAndMeasure(benchmark::State& state, CMainFrame& frame, int ms)
{
    const unsigned long shownBefore = FramesShown(frame);
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer t;
    t.start();
    // The program's own loop: it sleeps whenever the game has nothing to do.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = t.nsecsElapsed() / 1e9;
    state.SetIterationTime(wall);
    state.counters["cpu % of a core"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
    state.counters["frames shown/s"] = (FramesShown(frame) - shownBefore) / wall;
}

// The board standing still after start-up (a new game waiting for the first roll), measured with the frame
// the active window or, when bActive is false, while it is not (the player works in another program).
void MeasureStillBoard(benchmark::State& state, bool bActive)
{
    COrvaneApp app;
    if (!app.InitInstance())
    {
        state.SkipWithError("the game did not start");
        return;
    }
    CMainFrame& frame = *app.GetMainFrame();
    CIdleLoop loop(app);
    Activate(frame);
    // Start-up's own frames and uploads settle first.
    RunAndMeasure(state, frame, 1500);
    if (!bActive)
    {
        frame.OnActivate(FALSE);
        RunAndMeasure(state, frame, 500);
    }
    for (auto _ : state)
        RunAndMeasure(state, frame, 10000);
    app.ExitInstance();
}

// The still board, the window active.
void BM_IdleCpuBoardStill(benchmark::State& state)
{
    MeasureStillBoard(state, true);
}
BENCHMARK(BM_IdleCpuBoardStill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same still board while the frame is not the active window: nothing changes, so nothing should be
// drawn and the processor should be left alone.
void BM_IdleCpuBoardStillInactive(benchmark::State& state)
{
    MeasureStillBoard(state, false);
}
BENCHMARK(BM_IdleCpuBoardStillInactive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A right-button camera drag: the pointer moves every 4 ms, as a mouse does, so every frame differs.
void BM_FramesWhileDragging(benchmark::State& state)
{
    COrvaneApp app;
    if (!app.InitInstance())
    {
        state.SkipWithError("the game did not start");
        return;
    }
    CMainFrame& frame = *app.GetMainFrame();
    CIdleLoop loop(app);
    Activate(frame);
    CFrameView& view = frame.m_wndView;
    view.OnRButtonDown(MK_RBUTTON, POINT{400, 300});
    int step = 0;
    QTimer mouse;
    QObject::connect(&mouse, &QTimer::timeout,
                     [&] {
                         view.OnMouseMove(MK_RBUTTON, POINT{LONG(400 + (++step % 200)), 300});
                     });
    mouse.start(4);
    RunAndMeasure(state, frame, 1000);
    for (auto _ : state)
        RunAndMeasure(state, frame, 5000);
    mouse.stop();
    view.OnRButtonUp(MK_RBUTTON, POINT{400, 300});
    app.ExitInstance();
}
BENCHMARK(BM_FramesWhileDragging)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    AfxInstallQt();
    RegisterResources();
    win32::SetResourceLanguage(win32::Language::English);
    std::error_code ec;
    std::filesystem::current_path(ORVANE_GAME_DIR, ec);
    // Boxes would wait for a user: answer them.
    AfxSetMessageBoxHook([](std::string_view, std::string_view, UINT) { return IDOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AfxUninstallQt();
    return 0;
}
