#pragma once
// The board as the drawing and the picking see it: where the points, trays, bar, dice and highlight marks
// lie in board space, and the models and textures the game draws with. Board space: x across the board
// (left to right in the default view), y the height above it, z from the lower row of points (z < 0) to
// the upper row (z > 0). g_matWorld carries it into world space.
//
// The art (tools/artgen) is made to these figures: change one side and the other must follow.
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8math.h"

class CArtMesh;

// Geometry of the board.
inline constexpr float BOARD_COLUMN_WIDTH = 17.5f; // one point column along x
inline constexpr float BOARD_RIGHT_X = 105.8f;     // points 11 and 12: the outer column of the right half
inline constexpr float BOARD_LEFT_X = -105.4f;     // points 0 and 23: the outer column of the left half
inline constexpr float BOARD_ROW_Z = 99.5f;        // the rows lie at z = -99.5 and z = +99.5
inline constexpr float BOARD_SURFACE_Y = 4.0f;     // the playing surface: stack bases and the point pick
inline constexpr float BOARD_RAISED_Y = 8.5f;      // bar stacks, the pointer plane, small dice, marks
inline constexpr float DIE_OWNER_X[2] = {60.0f, -60.0f}; // anchor of a thrown die by its owner
inline constexpr float DIE_HEIGHT = 4.5f;
inline constexpr float SMALL_DICE_Z = 99.0f;
inline constexpr float SMALL_DICE_X[2] = {144.5f, -141.5f}; // by the side to move
inline constexpr float SMALL_DICE_SCALE = 0.6f;
inline constexpr float WHITE_TRAY_OFFSET = 1.5f;  // columns right of point 11
inline constexpr float BLACK_TRAY_OFFSET = 1.34f; // columns left of point 23
inline constexpr float MARK_SCALE = 0.5f;
inline constexpr float MARK_OUTWARD = 0.7f; // stone depths outward from the stack base
inline constexpr float MARK_BELOW = 0.25f;  // stone heights below BOARD_RAISED_Y
inline constexpr int STACK_MAX_STONES = 15; // counts beyond a side's stones are not drawn
inline constexpr DWORD g_dwHighlightAmbient = 0x00ffffff;

// Base of the stack of point p (0..23) at the playing surface, and the direction the stack grows along z.
D3DXVECTOR3 PointBase(int p);
int PointDirection(int p);

// The mouse point as screen points at depth 0 and 1, set at the start of each frame.
extern D3DXVECTOR3 g_vMouseNear;
extern D3DXVECTOR3 g_vMouseFar;
// Where the mouse ray crosses the plane y = BOARD_RAISED_Y: the carried stone follows it.
extern D3DXVECTOR3 g_vPointer;
// The peer's pointer (x and z) in a network game.
extern D3DXVECTOR3 g_vPeerPointer;
// Turns that show die value v (index v - 1 for values 1..6) upwards.
extern D3DXMATRIX g_matDieFace[6];

// The game's models, owned by g_meshCache; null when they failed to load.
extern CArtMesh* g_pBoardMesh;
extern CArtMesh* g_pStoneMesh;
extern CArtMesh* g_pDiceMesh;
extern CArtMesh* g_pCupMesh;
// The stone textures: one reference each, held by the game.
extern IDirect3DTexture8* g_pWhiteTexture;
extern IDirect3DTexture8* g_pBlackTexture;

// Fills g_matDieFace.
void BuildDieFaceTable();

// The board and stone models by name through the mesh cache, with the figures taken from them: the board
// radius and the camera's eye offset, the stone size (the stone draws with the white or black texture, not
// its own). A model that does not load leaves the previous model and figures; null then.
CArtMesh* LoadBoardMesh(IDirect3DDevice8* pDevice, const char* strName);
CArtMesh* LoadStoneMesh(IDirect3DDevice8* pDevice, const char* strName);
