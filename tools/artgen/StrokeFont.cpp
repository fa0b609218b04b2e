/*
 * Renders text from a fixed table of stroked glyphs by turning each glyph's polylines into
 * pixel-space segments and shading every pixel by its distance to the nearest segment. The glyph
 * outlines are built once, on the first call to Glyphs(), from line, elliptic-arc and cubic Bézier
 * helpers; Join splices two polylines that share an end point. TextWidth and DrawText walk the
 * same table and both give up on the first character it lacks. DrawText first fills a distance
 * field over the text's padded bounding box, then blends shadow, outline and fill from it in that
 * order, so each later layer covers the earlier ones.
 */
#include "tools/artgen/StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// A point in em units inside the glyph table, or in pixels once DrawText has scaled it.
struct P
{
    float x, y;
};
using Polyline = std::vector<P>;

// advance is the pen step after the glyph, in em; a glyph with no strokes, such as the space, only
// moves the pen.
struct Glyph
{
    float advance;
    std::vector<Polyline> strokes;
};

Polyline Line(P a, P b)
{
    return {a, b};
}
// Elliptic arc from angle a0 to a1 (radians, counter-clockwise from +x).
Polyline Arc(P c, float rx, float ry, float a0, float a1)
{
    Polyline p;
    // One step per 7.5 degrees of sweep, but never fewer than 4; a full circle gives 2π / (π/24) =
    // 48 steps, so 49 points, the last one back on the first.
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / (kPi / 24)));
    for (int i = 0; i <= steps; ++i)
    {
        float a = a0 + (a1 - a0) * i / steps;
        p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return p;
}
Polyline Cubic(P a, P b, P c, P d)
{
    Polyline p;
    // 25 evenly spaced values of t from 0 to 1, so the first point is exactly a and the last
    // exactly d.
    for (int i = 0; i <= 24; ++i)
    {
        float t = i / 24.0f, s = 1 - t;
        p.push_back({s * s * s * a.x + 3 * s * s * t * b.x + 3 * s * t * t * c.x + t * t * t * d.x,
                     s * s * s * a.y + 3 * s * s * t * b.y + 3 * s * t * t * c.y + t * t * t * d.y});
    }
    return p;
}
Polyline Join(Polyline a, const Polyline& b)
{
    // Drops b's first point, which should equal a's last, so the joint appears once; b must hold
    // at least one point.
    a.insert(a.end(), b.begin() + 1, b.end());
    return a;
}

const std::map<char, Glyph>& Glyphs()
{
    // A function-local static, built on first use; y runs up from the baseline and x from the pen.
    // The 'e' is its bar joined to an arc that stops 0.75 radians short of a full turn, leaving
    // the letter's opening.
    static const std::map<char, Glyph> glyphs = {
        {'O', {1.3f, {Arc({0.6f, 0.7f}, 0.52f, 0.72f, 0, 2 * kPi)}}},
        {'r',
         {0.72f,
          {Line({0.1f, 0}, {0.1f, 1}),
           Cubic({0.1f, 0.55f}, {0.18f, 0.95f}, {0.45f, 1.05f}, {0.66f, 0.92f})}}},
        {'v', {0.86f, {Polyline{{0.03f, 1}, {0.41f, 0}, {0.79f, 1}}}}},
        {'a', {0.98f, {Arc({0.42f, 0.5f}, 0.36f, 0.5f, 0, 2 * kPi), Line({0.82f, 1}, {0.82f, 0})}}},
        {'n',
         {0.92f,
          {Line({0.1f, 0}, {0.1f, 1}), Join(Cubic({0.1f, 0.6f}, {0.2f, 1.08f}, {0.74f, 1.1f}, {0.78f, 0.62f}),
                                            Line({0.78f, 0.62f}, {0.78f, 0}))}}},
        {'e',
         {0.9f,
          {Join(Line({0.06f, 0.52f}, {0.78f, 0.52f}), Arc({0.42f, 0.5f}, 0.36f, 0.5f, 0, 2 * kPi - 0.75f))}}},
        {' ', {0.5f, {}}},
    };
    return glyphs;
}

float SegmentDistance(P p, P a, P b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // t is p projected onto the segment, clamped to its ends; for a zero-length segment, a itself
    // is the nearest point.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
} // namespace

float TextWidth(const std::string& text, const TextStyle& style)
{
    float w = 0;
    for (char ch : text)
    {
        auto it = Glyphs().find(ch);
        // The table is case-sensitive, and the width is refused as soon as any character is
        // missing.
        if (it == Glyphs().end()) return -1;
        w += it->second.advance;
    }
    // For example "Or" at size 40 is (1.3 + 0.72) × 40 = 80.8 pixels.
    return w * style.size;
}

bool DrawText(Image& image, const std::string& text, float x, float y, const TextStyle& style)
{
    // Segments in pixels.
    std::vector<std::pair<P, P>> segs;
    float pen = x;
    for (char ch : text)
    {
        auto it = Glyphs().find(ch);
        // Returns before anything is blended, so an unknown letter leaves the image untouched.
        if (it == Glyphs().end()) return false;
        // Image rows grow downward, so y is flipped: the em point (0.1, 1) at size 40 lands at
        // (pen + 4, y - 40).
        for (const Polyline& line : it->second.strokes)
            for (size_t i = 0; i + 1 < line.size(); ++i)
                segs.push_back({{pen + line[i].x * style.size, y - line[i].y * style.size},
                                {pen + line[i + 1].x * style.size, y - line[i + 1].y * style.size}});
        pen += it->second.advance * style.size;
    }
    // Half the stroke width in pixels; the default weight 0.16 at size 40 gives 3.2.
    const float half = style.weight * style.size / 2;
    // The farthest a layer can colour from a stroke, plus 2 pixels of slack; the box is padded by
    // this on every side.
    const float reach = half + style.outline + style.shadow + 2;
    // 1.5 em above the baseline clears the 1.4 em capitals; below the baseline only the padding is
    // kept.
    const float top = y - 1.5f * style.size - reach, bottom = y + reach;
    const int x0 = static_cast<int>(x - reach), x1 = static_cast<int>(pen + reach);
    // Rows are counted the way the loops below walk them: from int(top) to int(bottom).
    const int rows = static_cast<int>(bottom) - static_cast<int>(top) + 1;
    // Row-major, one cell per pixel of the box, w cells per row.
    std::vector<float> dist(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(rows), 1e9f);
    const int w = x1 - x0 + 1;
    for (int py = static_cast<int>(top); py <= static_cast<int>(bottom); ++py)
        for (int px = x0; px <= x1; ++px)
        {
            P p{px + 0.5f, py + 0.5f};
            float d = 1e9f;
            // Every pixel is tested against every segment, so the cost grows with box area times
            // stroke count.
            for (const auto& [a, b] : segs)
                d = std::min(d, SegmentDistance(p, a, b));
            dist[static_cast<size_t>(py - static_cast<int>(top)) * w + (px - x0)] = d;
        }
    // Lookups outside the box count as far away, which keeps the shifted shadow lookup in range
    // near the box's top and left.
    auto at = [&](int px, int py) -> float
    {
        int ix = px - x0, iy = py - static_cast<int>(top);
        if (ix < 0 || iy < 0 || ix >= w || iy > static_cast<int>(bottom) - static_cast<int>(top)) return 1e9f;
        return dist[static_cast<size_t>(iy) * w + ix];
    };
    // The fill gradient runs from 0 at capital height to 1 at the baseline.
    const float textTop = y - 1.4f * style.size;
    for (int py = static_cast<int>(top); py <= static_cast<int>(bottom); ++py)
        for (int px = x0; px <= x1; ++px)
        {
            if (style.shadow > 0)
            {
                // The offset is rounded to whole pixels; reading at (px - s, py - s) moves the
                // shadow down and right by s.
                int s = static_cast<int>(std::lround(style.shadow));
                float d = at(px - s, py - s);
                // Black at 55% opacity, fading over 3 pixels around the outline's edge, which
                // gives the soft look.
                image.Blend(px, py, {0, 0, 0, 0.55f},
                            std::clamp((half + style.outline + 1.5f - d) / 3.0f, 0.0f, 1.0f));
            }
            float d = at(px, py);
            // The outline is the stroke widened by outline pixels, with a one-pixel ramp at its
            // edge for antialiasing.
            if (style.outline > 0)
                image.Blend(px, py, style.outlineColour,
                            std::clamp(half + style.outline + 0.5f - d, 0.0f, 1.0f));
            float f = std::clamp((py - textTop) / (1.4f * style.size), 0.0f, 1.0f);
            // Coverage is 1 for d ≤ half - 0.5 and 0 for d ≥ half + 0.5; with half 3.2 and d 3.0
            // it is 0.7.
            image.Blend(px, py, style.fill(f), std::clamp(half + 0.5f - d, 0.0f, 1.0f));
        }
    return true;
}
} // namespace artgen
