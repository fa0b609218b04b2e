#pragma once
// A small stroked letter set for the titles on our pictures: each glyph is a few polylines in em units
// (baseline y = 0, x-height 1, capitals 1.4, y up), drawn with round ends at any size and stroke width.
// Add a letter by adding its strokes to the table in StrokeFont.cpp.
#include "tools/artgen/Image.h"

#include <functional>
#include <string>

namespace artgen
{
struct TextStyle
{
    float size = 40;      // pixels per em (the x-height)
    float weight = 0.16f; // stroke width in em
    float outline = 0;    // extra width of the outline in pixels (0: none)
    Rgba outlineColour{0, 0, 0, 1};
    float shadow = 0; // offset of a soft drop shadow in pixels (0: none)
    // Fill colour at a point given as fractions of the text's height (0 top, 1 bottom).
    std::function<Rgba(float)> fill = [](float) { return Rgba{1, 1, 1, 1}; };
};

// Width of the text in pixels; letters without strokes are refused (returns a negative width).
float TextWidth(const std::string& text, const TextStyle& style);
// Draws the text with its baseline at y, starting at x. Returns false for a letter it does not know.
bool DrawText(Image& image, const std::string& text, float x, float y, const TextStyle& style);
} // namespace artgen
