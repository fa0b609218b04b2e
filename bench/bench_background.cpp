// Painting the interface picture: one repaint of a 1920 by 1080 surface tiled with pictures of every size
// (1 by 1 up to the shipped marble), with the grid anchored off the surface's corner as a window's is.
#include "game/shell/BmpBackground.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
// Every run paints this whole surface, so a 1 by 1 picture needs 1920 × 1080 tiles and the 500 by
// 400 one needs 4 × 3.
constexpr int W = 1920, H = 1080;

QPixmap Picture(int w, int h)
{
    // Each channel comes from the coordinates masked to 0..255, so neighbouring tiles differ:
    // pixel (10, 3) gets red 370 & 255 = 114, green 33 and blue 10 ^ 3 = 9.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255));
    return QPixmap::fromImage(img);
}

void Repaint(benchmark::State& state, CBitmap& bitmap)
{
    CBmpBackground holder;
    holder.SetBitmap(&bitmap);
    if (!holder.HasPicture())
    {
        state.SkipWithError("no picture");
        return;
    }
    // The surface is made once, so the loop times only the painting.
    QImage surface(W, H, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter painter(&surface);
        CDC dc(&painter);
        holder.DrawTiled(&dc, CRect(0, 0, W, H));
        // Ending the painter finishes its work on the surface before the bits are read.
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["tile w"] = holder.m_bm.bmWidth;
    state.counters["tile h"] = holder.m_bm.bmHeight;
}

void BM_Repaint1920x1080(benchmark::State& state)
{
    CBitmap bitmap;
    // The pair from Args gives width then height, so {2, 3} is 2 wide and 3 tall.
    bitmap.Attach(Picture(int(state.range(0)), int(state.range(1))));
    Repaint(state, bitmap);
}
BENCHMARK(BM_Repaint1920x1080)
    ->Args({1, 1})
    ->Args({2, 3})
    ->Args({7, 5})
    ->Args({64, 64})
    ->Args({500, 400})
    ->Unit(benchmark::kMillisecond);

// The shipped default picture.
void BM_Repaint1920x1080Marble(benchmark::State& state)
{
    CBitmap bitmap;
    if (!bitmap.LoadFromFile("Art\\Mramor.bmp"))
    {
        state.SkipWithError("Art\\Mramor.bmp not found: run in the game's folder");
        return;
    }
    Repaint(state, bitmap);
}
BENCHMARK(BM_Repaint1920x1080Marble)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // QPixmap needs a GUI application to exist first.
    QApplication app(argc, argv);
    std::error_code ec;
    // With the error_code overload a missing folder throws nothing; the marble run then fails to
    // load and skips.
    std::filesystem::current_path(ORVANE_GAME_DIR, ec);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
