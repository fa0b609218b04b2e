#pragma once
// Dice and stones seen from above, for the flat pictures (the splash and the disc's menu).
#include "tools/artgen/Image.h"

namespace artgen
{
// A die of the given side showing value (3, 5 or 6 pips), centred at (cx, cy) and turned by angle radians.
void DrawDie2D(Image& img, float cx, float cy, float size, int value, float angle);
// A light or dark stone of radius r with its shadow, centred at (cx, cy).
void DrawStone2D(Image& img, float cx, float cy, float r, bool light);
} // namespace artgen
