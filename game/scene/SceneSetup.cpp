// The scene side of the 3D view: the framework's hooks that make, restore and release the scene's device
// objects and draw each frame; the world transform and the light; the perspective and flat projections;
// the render states; the fonts; the board and stone loaders; and the background picture behind the board.
#include "game/scene/View3D.h"

#include "game/scene/FrameworkUtil.h"
#include "game/scene/GameDraw.h"
#include "game/scene/OrbitCamera.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/SceneMesh.h"
#include "platform/d3dx8/dxerr8.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/StringTable.h"

#include <algorithm>

int g_nTextureFilter = D3DTEXF_LINEAR;
BOOL g_bShowBackground = 1;
D3DXIMAGE_INFO g_backgroundInfo{};
IDirect3DSurface8* g_pBackgroundImage = nullptr;
IDirect3DSurface8* g_pBackgroundSurface = nullptr;

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr D3DCOLOR CLEAR_COLOUR = 0xFF6464FF;
// The flat view's width per unit of eye distance: the board's bounding sphere fills the picture at the
// reset distance.
constexpr float FLAT_WIDTH_PER_DISTANCE = 1.2578616f;
// What the flat view keeps free above and below the board, as a part of the board's depth: about what a
// 4:3 screen shows around it once the frame's bars have taken their share of the height.
constexpr float FLAT_DEPTH_MARGIN = 0.02f;

// The height the flat view needs at the reset distance to show the board's whole depth (board z, which
// the world turn makes the picture's vertical) with the margin, around the look-at point at the board's
// centre; 0 without a board.
float FlatBoardHeight()
{
    if (!g_pBoardMesh) return 0.0f;
    const float halfDepth = std::max(-g_pBoardMesh->m_vMin.z, g_pBoardMesh->m_vMax.z);
    return 2.0f * halfDepth * (1.0f + 2.0f * FLAT_DEPTH_MARGIN);
}

template <class T> void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

// An error box: the text, the path where there is one, a line break and the result's symbolic name.
void ShowDxError(UINT nTextId, const std::string& strPath, HRESULT hr)
{
    std::string text = win32::LoadResString(nTextId);
    text += strPath;
    text += "\n";
    text += DXGetErrorString8A(hr);
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Hooks

HRESULT C3DView::InitDeviceResources()
{
    m_game.InitDeviceResources(m_pDevice);
    CreateFonts();
    if (g_str3DBackgroundPath.empty()) g_str3DBackgroundPath = DefaultThemeArtPath(THEME_KEY_3D_BACK);
    LoadBackgroundPicture();
    OnNormalizeCamera();
    return S_OK;
}

HRESULT C3DView::RestoreDeviceResources()
{
    ApplyRenderStates();
    SetupTransformAndLight();
    SetupProjection();
    SetupLight();
    m_pDevice->SetRenderState(D3DRS_AMBIENT, g_dwAmbient);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_pDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    g_meshCache.RestoreAll(m_pDevice);
    g_fontCache.RestoreAll();
    return S_OK;
}

HRESULT C3DView::AdvanceFrame()
{
    if (m_bDragging) SetupTransformAndLight();
    return S_OK;
}

HRESULT C3DView::RenderScene()
{
    ClearScene();
    if (g_bShowBackground && g_pBackgroundSurface)
    {
        IDirect3DSurface8* pBackBuffer = nullptr;
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(g_pBackgroundSurface->GetDesc(&desc)) &&
            SUCCEEDED(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer)))
        {
            // While a resize is under way the picture still has the size it was scaled to: show what fits.
            const RECT rc = {0, 0, LONG(std::min(desc.Width, m_backBufferDesc.Width)),
                             LONG(std::min(desc.Height, m_backBufferDesc.Height))};
            m_pDevice->CopyRects(g_pBackgroundSurface, &rc, 1, pBackBuffer, nullptr);
            pBackBuffer->Release();
        }
    }
    g_viewport = D3DVIEWPORT8{0, 0, m_backBufferDesc.Width, m_backBufferDesc.Height, 0.0f, 1.0f};
    m_pDevice->SetViewport(&g_viewport);
    if (FAILED(m_pDevice->BeginScene())) return S_OK;
    m_game.m_ptMouse = CGamePoint{m_ptLastMouse.x, m_ptLastMouse.y};
    m_game.Render(m_pDevice);
    m_pDevice->EndScene();
    return S_OK;
}

HRESULT C3DView::InvalidateDeviceResources()
{
    g_meshCache.InvalidateAll();
    g_fontCache.InvalidateAll();
    return S_OK;
}

HRESULT C3DView::DeleteDeviceResources()
{
    ReleaseBackgroundSurfaces();
    g_meshCache.DestroyAll();
    g_fontCache.DeleteAll();
    m_game.DeleteDeviceResources();
    return S_OK;
}

HRESULT C3DView::CleanupScene()
{
    ReleaseBackgroundSurfaces();
    g_meshCache.DestroyAll();
    g_fontCache.DeleteAll();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------------
// Transforms, light, states

void C3DView::SetupTransformAndLight()
{
    D3DXMatrixRotationX(&g_matWorld, -PI / 2);
    if (!m_pDevice) return;
    m_pDevice->SetTransform(D3DTS_WORLD, &g_matWorld);
    SetupLight();
}

void C3DView::SetupLight()
{
    if (!m_pDevice) return;
    D3DLIGHT8 light;
    InitLightDesc(light, D3DLIGHT_DIRECTIONAL, 2.0f, -1.0f, 2.5f);
    light.Specular.r = light.Specular.g = light.Specular.b = 0.5f;
    light.Specular.a = 0.0f;
    m_pDevice->SetLight(0, &light);
    m_pDevice->LightEnable(0, TRUE);
}

void C3DView::SetupProjection()
{
    const float w = float(m_backBufferDesc.Width ? m_backBufferDesc.Width : 1);
    const float h = float(m_backBufferDesc.Height ? m_backBufferDesc.Height : 1);
    const float zoom = m_fZoomFactor > 0.0f ? m_fZoomFactor : 1.0f;
    if (m_b3DMode)
    {
        g_matView = g_camera.m_matView;
        D3DXMatrixPerspectiveFovLH(&g_matProj, (PI / 4) / zoom, w / h, 1.0f, 1000.0f);
    }
    else
    {
        const float d = g_camera.m_fDistance;
        const float r = g_fBoardRadius;
        const float z = g_camera.m_fEyeOffsetZ;
        const D3DXVECTOR3 eye(0, 0, z), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_matView, &eye, &at, &up);
        g_fViewAspect = w / h;
        float width = z * -FLAT_WIDTH_PER_DISTANCE / zoom;
        float height = width / g_fViewAspect;
        // A window wider than the board would lose the outer ends of both rows, heads included: there the
        // height keeps the board's depth and the width follows the window. Both grow with the distance, so
        // a zoom scales the picture alike whatever the window's shape.
        const float minHeight = FlatBoardHeight() * (d / kCameraResetDistance) / zoom;
        if (height < minHeight)
        {
            height = minHeight;
            width = height * g_fViewAspect;
        }
        const float zn = std::max((d - 1.0f) * r, 1.0f);
        const float zf = (d + 1.0f) * r;
        D3DXMatrixOrthoLH(&g_matProj, width, height, zn, zf);
    }
    if (!m_pDevice) return;
    m_pDevice->SetTransform(D3DTS_VIEW, &g_matView);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &g_matProj);
}

void C3DView::ApplyRenderStates()
{
    if (!m_pDevice) return;
    m_pDevice->SetRenderState(D3DRS_AMBIENT, g_dwAmbient);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_pDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, DWORD(g_nTextureFilter));
    m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, DWORD(g_nTextureFilter));
}

void C3DView::ClearScene()
{
    if (!m_pDevice) return;
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR_COLOUR, 1.0f, 0);
}

void C3DView::CreateFonts()
{
    g_fontCache.Add(m_pDevice, "Arial", 13, 0, nullptr);
    g_fontCache.Add(m_pDevice, "Arial", 10, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Models

void C3DView::LoadBoardModel(std::string strName)
{
    if (LoadBoardMesh(m_pDevice, strName.c_str())) SetupProjection();
}

void C3DView::LoadStoneModel(std::string strName)
{
    LoadStoneMesh(m_pDevice, strName.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Interface themes: each loader loads first and swaps only when the new model or texture is there.

HRESULT C3DView::LoadBoard(const std::string& strName)
{
    if (!m_pDevice) return D3DERR_INVALIDCALL;
    CArtMesh* pMesh = nullptr;
    if (const HRESULT hr = g_meshCache.Load(m_pDevice, strName.c_str(), &pMesh); FAILED(hr)) return hr;
    LoadBoardModel(strName); // found in the cache now
    return S_OK;
}

HRESULT C3DView::LoadStone(const std::string& strName)
{
    if (!m_pDevice) return D3DERR_INVALIDCALL;
    CArtMesh* pMesh = nullptr;
    if (const HRESULT hr = g_meshCache.Load(m_pDevice, strName.c_str(), &pMesh); FAILED(hr)) return hr;
    LoadStoneModel(strName);
    return S_OK;
}

HRESULT C3DView::LoadStoneTexture(BOOL bWhite, const std::string& strName)
{
    if (!m_pDevice) return D3DERR_INVALIDCALL;
    IDirect3DTexture8* pTexture = nullptr;
    if (const HRESULT hr = g_textureCache.Load(m_pDevice, strName.c_str(), &pTexture, FALSE); FAILED(hr))
        return hr;
    IDirect3DTexture8*& slot = bWhite ? g_pWhiteTexture : g_pBlackTexture;
    if (slot) slot->Release();
    slot = pTexture;
    return S_OK;
}

HRESULT C3DView::LoadDice(const std::string& strName)
{
    if (!m_pDevice) return D3DERR_INVALIDCALL;
    CArtMesh* pMesh = nullptr;
    if (const HRESULT hr = g_meshCache.Load(m_pDevice, strName.c_str(), &pMesh); FAILED(hr)) return hr;
    g_pDiceMesh = pMesh;
    return S_OK;
}

void C3DView::Set3DBackground(const std::string& strPath)
{
    g_str3DBackgroundPath = strPath;
    g_bShowBackground = 1;
    LoadBackgroundPicture();
    ScaleBackgroundPicture();
}

void C3DView::RequestInterfaceBackground(const std::string& strPath)
{
    g_strRequestedBackground = strPath;
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_COMMAND, ID_APPLY_BACKGROUND);
}

void C3DView::RefreshDeviceResources()
{
    if (!m_pDevice) return;
    InvalidateDeviceResources();
    RestoreDeviceResources();
}

// ---------------------------------------------------------------------------------------------------------
// The background picture

void C3DView::ReleaseBackgroundSurfaces()
{
    SafeRelease(g_pBackgroundImage);
    SafeRelease(g_pBackgroundSurface);
}

HRESULT C3DView::LoadBackgroundPicture()
{
    if (!m_pDevice) return E_FAIL;
    if (g_str3DBackgroundPath.empty())
    {
        SafeRelease(g_pBackgroundImage);
        return E_FAIL;
    }
    const D3DFORMAT format = m_backBufferDesc.Format;

    // Probe: a 1 by 1 load tells the picture's size without keeping it.
    IDirect3DSurface8* pProbe = nullptr;
    D3DXIMAGE_INFO info{};
    HRESULT hr = m_pDevice->CreateImageSurface(1, 1, format, &pProbe);
    if (SUCCEEDED(hr))
        hr = D3DXLoadSurfaceFromFileA(pProbe, nullptr, nullptr, g_str3DBackgroundPath.c_str(), nullptr,
                                      D3DX_FILTER_NONE, 0, &info);
    SafeRelease(pProbe);
    if (FAILED(hr))
    {
        // A picture that does not load keeps the one there was.
        ShowDxError(IDS_BACKGROUND_PRELOAD_FAILED, g_str3DBackgroundPath, hr);
        return hr;
    }

    IDirect3DSurface8* pImage = nullptr;
    hr = m_pDevice->CreateImageSurface(info.Width, info.Height, format, &pImage);
    if (FAILED(hr))
    {
        ShowDxError(IDS_BACKGROUND_PRELOAD_FAILED, std::string(), hr);
        return hr;
    }
    hr = D3DXLoadSurfaceFromFileA(pImage, nullptr, nullptr, g_str3DBackgroundPath.c_str(), nullptr,
                                  D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0, nullptr);
    if (FAILED(hr))
    {
        // Never show a surface whose contents were not filled.
        SafeRelease(pImage);
        ShowDxError(IDS_BACKGROUND_LOAD_FAILED, g_str3DBackgroundPath, hr);
        return hr;
    }
    SafeRelease(g_pBackgroundImage);
    g_pBackgroundImage = pImage;
    g_backgroundInfo = info;
    return hr;
}

HRESULT C3DView::ScaleBackgroundPicture()
{
    if (!m_pDevice) return E_FAIL;
    if (!g_pBackgroundImage)
    {
        // No picture (an empty path released it): the copy scaled from the one there was must not stay
        // behind the scene, nor keep "Background" from asking for a new picture.
        SafeRelease(g_pBackgroundSurface);
        return E_FAIL;
    }
    IDirect3DSurface8* pSurface = nullptr;
    HRESULT hr = m_pDevice->CreateImageSurface(m_backBufferDesc.Width, m_backBufferDesc.Height,
                                               m_backBufferDesc.Format, &pSurface);
    if (FAILED(hr))
    {
        ShowDxError(IDS_BACKGROUND_CREATE_FAILED, std::string(), hr);
        return hr;
    }
    hr = D3DXLoadSurfaceFromSurface(pSurface, nullptr, nullptr, g_pBackgroundImage, nullptr, nullptr,
                                    D3DX_FILTER_LINEAR, 0);
    if (FAILED(hr))
    {
        SafeRelease(pSurface);
        ShowDxError(IDS_BACKGROUND_SCALE_FAILED, std::string(), hr);
        return hr;
    }
    SafeRelease(g_pBackgroundSurface);
    g_pBackgroundSurface = pSurface;
    return hr;
}

void C3DView::ScaleBackgroundIfShown()
{
    if (!g_bShowBackground || !g_pBackgroundImage) return;
    D3DSURFACE_DESC desc{};
    if (g_pBackgroundSurface && SUCCEEDED(g_pBackgroundSurface->GetDesc(&desc)) &&
        desc.Width == m_backBufferDesc.Width && desc.Height == m_backBufferDesc.Height)
        return;
    ScaleBackgroundPicture();
}

void C3DView::OnBackground()
{
    g_bShowBackground = !g_bShowBackground;
    if (!g_pBackgroundSurface)
        OnBackgroundPicture();
    else if (!g_bSizing)
        ScaleBackgroundIfShown(); // the window may have changed size while the picture was hidden
}

void C3DView::OnUpdateBackground(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_bShowBackground ? 1 : 0);
}

void C3DView::OnBackgroundPicture()
{
    ReleaseBackgroundSurfaces();
    std::string strPath = g_str3DBackgroundPath;
    if (!m_pfnChoosePicture || !m_pfnChoosePicture(strPath)) return;
    g_str3DBackgroundPath = strPath;
    g_bShowBackground = 1;
    LoadBackgroundPicture();
    ScaleBackgroundPicture();
}

void C3DView::OnUpdateBackgroundPicture(CCmdUI*) {}
