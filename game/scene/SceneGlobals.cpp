#include "game/scene/SceneGlobals.h"

// Plain zero or constant initialisers only: the camera and the caches are built by static initialisers of
// other files and may read these before main runs.
D3DXMATRIX g_matWorld{};
D3DXMATRIX g_matView{};
D3DXMATRIX g_matProj{};
D3DVIEWPORT8 g_viewport{};
float g_fBoardRadius = 0.0f;
float g_fViewAspect = 0.0f;
D3DXVECTOR3 g_vStoneSize{};
DWORD g_dwAmbient = 0x00606060;
