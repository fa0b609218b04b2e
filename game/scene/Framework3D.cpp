#include "game/scene/Framework3D.h"

#include "game/res/Resource.h"
#include "game/scene/FrameworkUtil.h"
#include "platform/d3dx8/dxerr8.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/StringTable.h"

C3DFramework::C3DFramework() = default;

C3DFramework::~C3DFramework()
{
    // The view releases the device itself; this only makes sure nothing leaks when it did not. Hooks are
    // not called from here: the derived object is already gone.
    if (m_pDevice) m_pDevice->Release();
    if (m_pD3D) m_pD3D->Release();
}

void C3DFramework::SetDeviceWindow(ID3DPresentTarget* pTarget, CWnd* pNotifyWnd, UINT width, UINT height)
{
    m_pTarget = pTarget;
    m_pNotifyWnd = pNotifyWnd;
    m_headlessWidth = width;
    m_headlessHeight = height;
}

void C3DFramework::ReportError(UINT nWhatId, HRESULT hr)
{
    std::string text = win32::LoadResString(nWhatId);
    text += "\n";
    text += DXGetErrorString8A(hr);
    AfxMessageBoxCaption(text, m_strWindowTitle, MB_OK | MB_ICONERROR);
}

HRESULT C3DFramework::CreateDeviceAndResources()
{
    m_presentParams = {};
    m_presentParams.Windowed = TRUE;
    m_presentParams.BackBufferCount = 1;
    m_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    m_presentParams.EnableAutoDepthStencil = m_bUseDepthBuffer;
    m_presentParams.AutoDepthStencilFormat = m_bUseStencil ? D3DFMT_D24S8 : D3DFMT_D16;
    m_presentParams.hDeviceWindow = m_pTarget;
    // With a device window, 0 takes its client size.
    if (!m_pTarget)
    {
        m_presentParams.BackBufferWidth = m_headlessWidth;
        m_presentParams.BackBufferHeight = m_headlessHeight;
    }
    HRESULT hr = m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_pTarget, m_dwBehavior,
                                      &m_presentParams, &m_pDevice);
    if (FAILED(hr)) return hr;

    IDirect3DSurface8* pBackBuffer = nullptr;
    if (SUCCEEDED(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer)))
    {
        pBackBuffer->GetDesc(&m_backBufferDesc);
        pBackBuffer->Release();
    }
    // The view's hooks report their own troubles; the framework goes on as the original did.
    InitDeviceResources();
    RestoreDeviceResources();
    return S_OK;
}

HRESULT C3DFramework::CreateFramework(void*)
{
    HRESULT hr = S_OK;
    UINT what = IDS_D3D_CREATE_DEVICE;
    m_pD3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!m_pD3D)
    {
        hr = E_FAIL;
        what = IDS_D3D_NO_LIBRARY;
    }
    if (SUCCEEDED(hr))
    {
        // Device choice: the one adapter, hardware vertex processing if the view accepts it, else software.
        m_pD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_caps);
        m_dwBehavior = 0;
        for (DWORD behavior :
             {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING)})
            if (SUCCEEDED(ConfirmDeviceCaps(&m_caps, behavior, D3DFMT_X8R8G8B8)))
            {
                m_dwBehavior = behavior;
                break;
            }
        if (!m_dwBehavior)
        {
            hr = D3DERR_NOTAVAILABLE;
            what = IDS_D3D_NO_DEVICE;
        }
    }
    if (SUCCEEDED(hr) && !m_bOneTimeInitDone)
    {
        hr = OneTimeInit();
        if (FAILED(hr)) what = IDS_D3D_SCENE_FAILED;
        m_bOneTimeInitDone = SUCCEEDED(hr);
    }
    if (SUCCEEDED(hr)) hr = CreateDeviceAndResources();
    if (FAILED(hr))
    {
        ReportError(what, hr);
        if (m_pDevice)
        {
            m_pDevice->Release();
            m_pDevice = nullptr;
        }
        if (m_pD3D)
        {
            m_pD3D->Release();
            m_pD3D = nullptr;
        }
        if (m_pNotifyWnd) m_pNotifyWnd->PostMessage(WM_CLOSE);
        return hr;
    }
    AppTimer(APPTIMER_START);
    m_bRenderReady = TRUE;
    return S_OK;
}

HRESULT C3DFramework::ResetDevice()
{
    InvalidateDeviceResources();
    D3DPRESENT_PARAMETERS pp = m_presentParams;
    if (m_pTarget)
        pp.BackBufferWidth = pp.BackBufferHeight = 0; // the device window's current client size
    else if (m_pendingWidth && m_pendingHeight)
    {
        // Without a window the last WM_SIZE stands for the client size.
        pp.BackBufferWidth = m_pendingWidth;
        pp.BackBufferHeight = m_pendingHeight;
    }
    const HRESULT hr = m_pDevice->Reset(&pp);
    if (FAILED(hr)) return hr; // still to be reset: the next frame step tries again
    m_presentParams = pp;
    IDirect3DSurface8* pBackBuffer = nullptr;
    if (SUCCEEDED(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer)))
    {
        pBackBuffer->GetDesc(&m_backBufferDesc);
        pBackBuffer->Release();
    }
    RestoreDeviceResources();
    return S_OK;
}

HRESULT C3DFramework::FollowClientSize()
{
    UINT w = m_pendingWidth, h = m_pendingHeight;
    if (m_pTarget) m_pTarget->GetClientSize(&w, &h);
    if (!w || !h || (w == m_backBufferDesc.Width && h == m_backBufferDesc.Height)) return S_OK;
    return ResetDevice();
}

HRESULT C3DFramework::RenderStep()
{
    if (!m_bRenderReady) return S_OK;
    return RenderStepInactive();
}

HRESULT C3DFramework::RenderStepInactive()
{
    if (!m_pDevice) return S_OK;
    HRESULT hr = m_pDevice->TestCooperativeLevel();
    if (FAILED(hr))
    {
        if (hr == D3DERR_DEVICELOST) return S_OK; // wait until it can be reset
        if (hr == D3DERR_DEVICENOTRESET)
        {
            hr = ResetDevice();
            if (FAILED(hr)) return hr;
        }
        else
            return hr;
    }
    // Whatever size messages were missed, a frame is never drawn at a size the window no longer has.
    if (!m_bInSizeMove)
    {
        hr = FollowClientSize();
        if (FAILED(hr)) return hr;
    }
    // No time moved on (paused, or the clock has not ticked): the scene does not advance.
    const float appTime = AppTimer(APPTIMER_GETAPPTIME);
    const float elapsed = AppTimer(APPTIMER_GETELAPSEDTIME);
    if (m_bFrameMoving && elapsed > 0.0f)
    {
        m_fTime = appTime;
        m_fElapsedTime = elapsed;
        AdvanceFrame();
    }
    RenderScene();
    hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    return hr == D3DERR_DEVICELOST ? S_OK : hr;
}

LRESULT C3DFramework::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_ENTERSIZEMOVE:
        m_bInSizeMove = TRUE;
        AppTimer(APPTIMER_STOP);
        break;
    case WM_EXITSIZEMOVE:
        m_bInSizeMove = FALSE;
        AppTimer(APPTIMER_START);
        // Active or not: a window sized while another one was active must not keep the old back buffer.
        if (m_pDevice) FollowClientSize();
        break;
    case WM_SIZE:
    {
        m_bActive = wParam != SIZE_MINIMIZED;
        m_pendingWidth = LOWORD(lParam);
        m_pendingHeight = HIWORD(lParam);
        // Outside a size move (a maximise, a restore, or any resize by the window system here, which
        // sends no size-move messages) the new size takes effect at once.
        if (m_bActive && !m_bInSizeMove && m_pDevice) FollowClientSize();
        break;
    }
    default:
        break;
    }
    return 0;
}

void C3DFramework::PauseRendering(BOOL bPause)
{
    if (bPause)
    {
        if (m_nPauseCount++ == 0)
        {
            AppTimer(APPTIMER_STOP);
            m_bFrameMoving = FALSE;
        }
    }
    else if (m_nPauseCount > 0 && --m_nPauseCount == 0)
    {
        AppTimer(APPTIMER_START);
        m_bFrameMoving = TRUE;
    }
}

void C3DFramework::DestroyDevice()
{
    m_bRenderReady = FALSE;
    if (!m_pDevice) return;
    InvalidateDeviceResources();
    DeleteDeviceResources();
    m_pDevice->Release();
    m_pDevice = nullptr;
}

void C3DFramework::ReleaseDevice()
{
    DestroyDevice();
    if (m_pD3D)
    {
        m_pD3D->Release();
        m_pD3D = nullptr;
    }
    CleanupScene();
}

HRESULT C3DFramework::ForceWindowedMode()
{
    DestroyDevice();
    m_bWindowedMode = TRUE;
    if (!m_pD3D) return E_FAIL;
    const HRESULT hr = CreateDeviceAndResources();
    if (FAILED(hr))
    {
        ReportError(IDS_D3D_CREATE_DEVICE, hr);
        if (m_pNotifyWnd) m_pNotifyWnd->PostMessage(WM_CLOSE);
        return hr;
    }
    m_bRenderReady = TRUE;
    return S_OK;
}
