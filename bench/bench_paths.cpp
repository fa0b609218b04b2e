// How long it takes to turn a theme's or a cache's Windows-style name into a real path, with the
// case-insensitive fallback that a directory scan costs.
#include "platform/win32/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{
std::string MakeFolder()
{
    auto dir = std::filesystem::temp_directory_path() / "bench-paths";
    std::filesystem::create_directories(dir / "Art");
    for (int i = 0; i < 40; ++i)
        std::ofstream(dir / "Art" / ("file" + std::to_string(i) + ".tga")) << "x";
    std::ofstream(dir / "Art" / "Mramor.bmp") << "x";
    return dir.string();
}

void BM_ResolveExact(benchmark::State& state)
{
    static const std::string base = MakeFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(win32::ResolvePath("Art\\Mramor.bmp", base));
}
BENCHMARK(BM_ResolveExact);

void BM_ResolveWithoutCase(benchmark::State& state)
{
    static const std::string base = MakeFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(win32::ResolvePath("ART\\mramor.BMP", base));
}
BENCHMARK(BM_ResolveWithoutCase);
} // namespace
