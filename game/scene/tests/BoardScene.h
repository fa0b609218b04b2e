#pragma once
// The game's art drawn the way the 3D view draws it (world turn, camera at its start distance, one light,
// ambient, the stone textures put on by the caller): for the window test and the benchmark, until the
// view itself exists. Loads from the built Art folder through the caches.
#include "game/scene/OrbitCamera.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/FrameworkUtil.h"

#include <cstdlib>
#include <filesystem>

namespace scenetest
{
// The built game folder (its Art inside), or empty when the build did not say where it is; tests that
// need it fail then.
inline std::filesystem::path GameDir()
{
    const char* dir = std::getenv("ORVANE_GAME_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

struct BoardScene
{
    CArtMesh* board = nullptr;
    CArtMesh* stone = nullptr;
    CArtMesh* die = nullptr;
    IDirect3DTexture8* white = nullptr;
    IDirect3DTexture8* black = nullptr;

    // The current folder must be the game folder.
    bool Load(IDirect3DDevice8* dev)
    {
        g_meshCache.Load(dev, "doska1.brd", &board);
        g_meshCache.Load(dev, "S1.x", &stone);
        g_meshCache.Load(dev, "kubik-mod-b.X", &die);
        g_textureCache.Load(dev, "S1-L.tga", &white, FALSE);
        g_textureCache.Load(dev, "S1-D.tga", &black, FALSE);
        if (!board || !stone || !die || !white || !black) return false;
        g_fBoardRadius = board->m_fRadius;
        g_vStoneSize = D3DXVECTOR3(17.5f, stone->m_vSize.y, stone->m_vSize.z);
        stone->m_bUseTextures = FALSE;
        g_camera.Reset(1.58f);
        g_meshCache.RestoreAll(dev);
        return true;
    }
    void Release()
    {
        if (white) white->Release();
        if (black) black->Release();
        white = black = nullptr;
        g_meshCache.InvalidateAll();
        g_meshCache.DestroyAll();
    }

    static void SetUpDevice(IDirect3DDevice8* dev, UINT width, UINT height)
    {
        D3DXMatrixRotationX(&g_matWorld, -D3DX_PI / 2);
        dev->SetTransform(D3DTS_WORLD, &g_matWorld);
        D3DLIGHT8 light;
        InitLightDesc(light, D3DLIGHT_DIRECTIONAL, 2.0f, -1.0f, 2.5f);
        light.Specular = {0.5f, 0.5f, 0.5f, 0.0f};
        dev->SetLight(0, &light);
        dev->LightEnable(0, TRUE);
        g_matView = g_camera.m_matView;
        dev->SetTransform(D3DTS_VIEW, &g_matView);
        D3DXMatrixPerspectiveFovLH(&g_matProj, D3DX_PI / 4, float(width) / float(height), 1.0f, 1000.0f);
        dev->SetTransform(D3DTS_PROJECTION, &g_matProj);
        g_viewport = {0, 0, width, height, 0.0f, 1.0f};
        dev->SetViewport(&g_viewport);
        dev->SetRenderState(D3DRS_AMBIENT, g_dwAmbient);
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        dev->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    }

    // Board space (x across, y up, z along) to the world matrix of an object placed there.
    static D3DXMATRIX At(float x, float y, float z)
    {
        D3DXMATRIX t, m;
        D3DXMatrixTranslation(&t, x, y, z);
        D3DXMatrixMultiply(&m, &t, &g_matWorld);
        return m;
    }
    // Where stone i of n sits: 15 a side, five to a point, stacked from the board's edge inwards.
    D3DXVECTOR3 StonePos(int i) const
    {
        const int side = i / 15, k = i % 15, point = k / 5, j = k % 5;
        const float x = side == 0 ? -105.4f + point * 17.5f : 105.8f - point * 17.5f;
        const float z = side == 0 ? -99.5f + j * g_vStoneSize.z : 99.5f - j * g_vStoneSize.z;
        return {x, 4.0f, z};
    }
    static D3DXVECTOR3 DiePos(int i) { return {i == 0 ? 40.0f : 60.0f, 4.5f, 0.0f}; }

    // One frame: the board, stones and dice, presented.
    void Draw(IDirect3DDevice8* dev, bool withBoard, int stones, int dice)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF6464FF, 1.0f, 0);
        dev->BeginScene();
        D3DXMATRIX m;
        if (withBoard)
        {
            dev->SetTransform(D3DTS_WORLD, &g_matWorld);
            board->Render(dev, TRUE, TRUE);
        }
        for (int i = 0; i < stones; ++i)
        {
            const D3DXVECTOR3 p = StonePos(i);
            m = At(p.x, p.y, p.z);
            dev->SetTransform(D3DTS_WORLD, &m);
            dev->SetTexture(0, i < 15 ? white : black);
            stone->Render(dev, TRUE, TRUE);
        }
        for (int i = 0; i < dice; ++i)
        {
            const D3DXVECTOR3 p = DiePos(i);
            m = At(p.x, p.y, p.z);
            dev->SetTransform(D3DTS_WORLD, &m);
            die->Render(dev, TRUE, TRUE);
        }
        dev->SetTexture(0, nullptr);
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // Pixel of a board-space point in the last set-up view.
    static POINT Project(const D3DXVECTOR3& p)
    {
        const D3DXMATRIX world = At(p.x, p.y, p.z);
        const D3DXVECTOR3 origin(0, 0, 0);
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &origin, &g_viewport, &g_matProj, &g_matView, &world);
        return {LONG(s.x), LONG(s.y)};
    }
};
} // namespace scenetest
