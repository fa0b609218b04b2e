#pragma once
// Board space as the game's drawing and picking code uses it (x across, y up, z from the lower row of
// points to the upper one) and the sizes of our models, chosen to fit it.
//
// The mesh cache centres every model on its bounding-sphere centre (the mean of its vertices), so the
// game places each stone's centre, not its bottom, at the stack height 4.0 and each die's centre at 4.5.
// Every model file is therefore written with its vertex mean at the origin, and the visible playing
// surface lies half a stone below 4.0, where stones and dice both rest on it.
namespace artgen::geo
{
// Fixed by the game's code.
constexpr float kColumnWidth = 17.5f;
constexpr float kRightX = 105.8f; // points 11 and 12
constexpr float kLeftX = -105.4f; // points 0 and 23
constexpr float kRowZ = 99.5f;
constexpr float kStackY = 4.0f;  // centre of the first stone of a point or tray stack
constexpr float kRaisedY = 8.5f; // centre of bar stones and small dice
constexpr float kDieY = 4.5f;    // centre of a thrown die
constexpr float kWhiteTrayX = kRightX + 1.5f * kColumnWidth; // 132.05
constexpr float kBlackTrayX = kLeftX - 1.34f * kColumnWidth; // -128.85
constexpr float kSmallDiceScale = 0.6f;

// Our models.
constexpr float kStoneDiameter = 14.0f; // 15 stones fit along a point plus its empty facing point
constexpr float kStoneHeight = 5.0f;
constexpr float kDieEdge = 6.0f;
constexpr float kDieCornerRadius = 0.9f;
constexpr float kSurfaceY = kStackY - kStoneHeight / 2;  // 1.5: stones and dice rest on it
constexpr float kRailTopY = kRaisedY - kStoneHeight / 2; // 6.0: bar stones and highlight marks rest on it
constexpr float kBoardBottomY = -kRailTopY;              // symmetric box: the sphere centre is the box centre

// Column x of absolute point p (0..23).
constexpr float PointX(int p)
{
    return p < 6    ? kLeftX + p * kColumnWidth
           : p < 12 ? kRightX - (11 - p) * kColumnWidth
           : p < 18 ? kRightX - (p - 12) * kColumnWidth
                    : kLeftX + (23 - p) * kColumnWidth;
}
constexpr float PointBaseZ(int p)
{
    return p < 12 ? -kRowZ : kRowZ;
}

// Outline of the board in x (left to right) and z.
constexpr float kFieldLeft0 = kLeftX - kColumnWidth / 2;      // -114.15
constexpr float kFieldLeft1 = kLeftX + 5.5f * kColumnWidth;   // -9.15
constexpr float kFieldRight0 = kRightX - 5.5f * kColumnWidth; // 9.55
constexpr float kFieldRight1 = kRightX + kColumnWidth / 2;    // 114.55
constexpr float kTrayHalfWidth = kColumnWidth / 2;
constexpr float kFieldZ = 107.0f; // the field runs from -kFieldZ to kFieldZ
constexpr float kOuterX = 150.0f;
constexpr float kOuterZ = 119.0f;
constexpr float kPointTipZ = 18.0f; // the points' tips, measured from the middle line
constexpr float kPointBase = 16.6f; // base width of a painted point
} // namespace artgen::geo
