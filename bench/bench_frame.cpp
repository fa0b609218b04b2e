// The game window: time from start-up to the first frame on the screen, and frames per second of the
// idle loop in the maximised frame. Needs a display; run under
//   xvfb-run -s "-screen 0 1280x1024x24" build-bench/bench/bench_frame
// so the maximised frame is 1280 by 1024 on Mesa's software renderer.
#include "game/res/Resources.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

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
