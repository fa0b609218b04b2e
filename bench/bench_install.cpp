// The installer's copy of a game tree against `cp -r` of the same tree, alternating in one run.
// The tree: 48 files of 4 MiB (models, textures, video) and 600 files of 16 KiB in 12 folders.
// Also: installing over a finished installation (each file it replaces is kept aside until the end), and
// reading the settings file, the disc's own and one with a 5 MB line.
#include "install/Inst1.h"
#include "install/Settings.h"
#include "platform/vcl/Media.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
struct Tree
{
    fs::path root;
    long long bytes = 0;
    Tree()
    {
        root = fs::temp_directory_path() / ("bench-install-" + std::to_string(::getpid()));
        fs::create_directories(root / "disc" / "Install");
        std::string big(4 << 20, '\0'), small(16 << 10, '\0');
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 2654435761u >> 24);
        for (int i = 0; i < 48; ++i)
        {
            std::ofstream(root / "disc" / "Install" / ("big" + std::to_string(i) + ".bin"), std::ios::binary) << big;
            bytes += big.size();
        }
        for (int d = 0; d < 12; ++d)
        {
            const fs::path dir = root / "disc" / "Install" / ("Art" + std::to_string(d));
            fs::create_directories(dir);
            for (int i = 0; i < 50; ++i)
            {
                std::ofstream(dir / std::string("t").append(std::to_string(i)).append(".tga"), std::ios::binary) << small;
                bytes += small.size();
            }
        }
    }
    ~Tree() { fs::remove_all(root); }
};

double Seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_InstallCopyVsCp(benchmark::State& state)
{
    static Tree tree;
    TInstform form((tree.root / "disc").string() + "/");
    const fs::path ours = tree.root / "ours", theirs = tree.root / "theirs";
    double ourTime = 0, cpTime = 0;
    int turn = 0;
    for (auto _ : state)
    {
        fs::remove_all(ours);
        fs::remove_all(theirs);
        ::sync();
        auto copyOurs = [&] { form.CopyTree((tree.root / "disc" / "Install").string(), ours.string()); };
        auto copyCp = [&] {
            const std::string cmd = "cp -r '" + (tree.root / "disc" / "Install").string() + "' '" + theirs.string() + "'";
            if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
        };
        // Take turns at going first, so neither copy always meets the write-back of the other's removal.
        double a = 0, b = 0;
        if (turn++ % 2 == 0)
        {
            a = Seconds(copyOurs);
            ::sync();
            b = Seconds(copyCp);
        }
        else
        {
            b = Seconds(copyCp);
            ::sync();
            a = Seconds(copyOurs);
        }
        ourTime += a;
        cpTime += b;
        state.SetIterationTime(a);
    }
    const double mb = tree.bytes / 1048576.0 * state.iterations();
    state.counters["install_MBps"] = mb / ourTime;
    state.counters["cp_MBps"] = mb / cpTime;
    state.counters["ratio"] = cpTime / ourTime; // throughput of the installer's copy ÷ that of cp -r
    fs::remove_all(ours);
    fs::remove_all(theirs);
}
BENCHMARK(BM_InstallCopyVsCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The copy into an empty folder (0) and over the same installation (1), whose files are each moved
// aside before they are replaced and deleted once the copy is done.
void BM_InstallOverAnInstallation(benchmark::State& state)
{
    static Tree tree;
    const fs::path dest = tree.root / "over";
    const bool over = state.range(0) == 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(dest);
        TInstform form((tree.root / "disc").string() + "/");
        if (over) form.CopyTree((tree.root / "disc" / "Install").string(), dest.string());
        ::sync();
        TInstform again((tree.root / "disc").string() + "/");
        state.ResumeTiming();
        again.CopyTree((tree.root / "disc" / "Install").string(), dest.string());
        again.DropKept();
    }
    fs::remove_all(dest);
}
BENCHMARK(BM_InstallOverAnInstallation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

// The settings reader on the disc's file (0) and on the same with a 5 MB line (1), which it refuses.
void BM_ReadSettings(benchmark::State& state)
{
    const fs::path file =
        fs::temp_directory_path() / ("bench-settings-" + std::to_string(::getpid()) + ".dat");
    std::string text = settings::ScrambleSettingsText(
        "[Kelvo software installer]\nExeName=Orvane.exe\nGameName=Orvane\nDirectory=Orvane\n"
        "GReserved=Установка успешно завершена! Запустить\nsure=Вы уверены, что хотите выйти?\n"
        "_next_Caption=Далее >>>\n_next_FontHeight=-16\n_next_FontName=Arial\n");
    if (state.range(0) == 1) text += "GameName=" + std::string(5 << 20, 'a') + "\r\n";
    std::ofstream(file, std::ios::binary) << text;
    for (auto _ : state)
    {
        vcl::TFormStorage storage(nullptr, "Storage");
        storage.IniSection = settings::kSection;
        storage.StoredValues = settings::InstallerStoredValues();
        storage.IniFileName = file.string();
        benchmark::DoNotOptimize(storage.RestoreFormPlacement());
    }
    fs::remove(file);
}
BENCHMARK(BM_ReadSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vcl::SetSilentMedia(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
