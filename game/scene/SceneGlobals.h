#pragma once
// The scene's shared figures: set by the 3D view when the device, the board model or the window size
// change, and read by the drawing, the picking and the camera. Single objects for the whole run, used on the
// user-interface thread only.
#include "platform/d3dx8/d3dx8math.h"

// Board space to world space: a quarter turn back about x, so the board lies in world x-y facing -z.
extern D3DXMATRIX g_matWorld;
// The view and projection last set on the device.
extern D3DXMATRIX g_matView;
extern D3DXMATRIX g_matProj;
// The viewport of the last frame: the whole back buffer, depth 0..1.
extern D3DVIEWPORT8 g_viewport;
// Bounding-sphere radius of the board model: the unit of the camera distance. 0 until a board is loaded.
extern float g_fBoardRadius;
// Back-buffer width / height, stored by the flat projection.
extern float g_fViewAspect;
// Stone spacing: x one point column, y and z the stone model's box size.
extern D3DXVECTOR3 g_vStoneSize;
// Ambient colour: brightness x 0x010101.
extern DWORD g_dwAmbient;
