#pragma once
// The graphics application framework under the 3D view: it owns the graphics entry object and the device,
// creates, resets and releases them, runs the application timer and calls the view's hooks in the device
// life cycle:
//   created:  OneTimeInit (first time only), InitDeviceResources, RestoreDeviceResources
//   reset:    InvalidateDeviceResources, Reset, RestoreDeviceResources
//   released: InvalidateDeviceResources, DeleteDeviceResources, (device gone), CleanupScene
// The device presents to a device window: the OpenGL view (or nothing, headless). The hooks run on the
// user-interface thread. Default hooks do nothing and return S_OK.
#include "platform/d3d8/d3d8.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win32/Types.h"

#include <string>

class CWnd;

class C3DFramework
{
public:
    C3DFramework();
    virtual ~C3DFramework();

    C3DFramework(const C3DFramework&) = delete;
    C3DFramework& operator=(const C3DFramework&) = delete;

    // Hooks, in their slot order.
    virtual HRESULT AdjustWindowForMode() { return S_OK; }
    virtual HRESULT ConfirmDeviceCaps(D3DCAPS8* pCaps, DWORD dwBehavior, D3DFORMAT format) { return S_OK; }
    virtual HRESULT OneTimeInit() { return S_OK; }
    virtual HRESULT InitDeviceResources() { return S_OK; }
    virtual HRESULT RestoreDeviceResources() { return S_OK; }
    virtual HRESULT AdvanceFrame() { return S_OK; }
    virtual HRESULT RenderScene() { return S_OK; }
    virtual HRESULT InvalidateDeviceResources() { return S_OK; }
    virtual HRESULT DeleteDeviceResources() { return S_OK; }
    virtual HRESULT CleanupScene() { return S_OK; }

    // Creates the device on the device window (SetDeviceWindow first) and runs the creation hooks. On
    // failure shows an error box and asks the notify window to close.
    virtual HRESULT CreateFramework(void* hInstance);
    // The shell owns the program's event loop and calls RenderStep when idle: nothing to run here.
    virtual int RunMessageLoop() { return 0; }
    // WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE and WM_SIZE (lParam: width in the low word, height in the high).
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Nested: the first pause stops the timer and frame moving, the last resume starts them again.
    virtual void PauseRendering(BOOL bPause);

    // Where the device presents, which window is told to close when the device cannot be made, and the
    // back-buffer size to use when there is no device window (headless). Before CreateFramework.
    void SetDeviceWindow(ID3DPresentTarget* pTarget, CWnd* pNotifyWnd, UINT width = 0, UINT height = 0);

    // One frame: nothing while the device is lost; reset when it can be reset; else advance the scene when
    // time moved on, render and present. Nothing either while the ready flag is off (no device, or the
    // window is not the active one).
    HRESULT RenderStep();
    // The same frame while the window is not the active one: the caller decides that one is due.
    HRESULT RenderStepInactive();
    // Releases the device and creates it again windowed (the only mode here), with the hooks around it.
    HRESULT ForceWindowedMode();
    // Ready flag off, invalidate and delete hooks, device and entry object released, CleanupScene.
    void ReleaseDevice();

    IDirect3D8* m_pD3D = nullptr;
    IDirect3DDevice8* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_presentParams{};
    D3DSURFACE_DESC m_backBufferDesc{};
    D3DCAPS8 m_caps{};
    DWORD m_dwBehavior = 0;
    BOOL m_bRenderReady = FALSE;
    BOOL m_bWindowedMode = TRUE;
    BOOL m_bUseDepthBuffer = FALSE;
    BOOL m_bUseStencil = FALSE;
    BOOL m_bFrameMoving = TRUE;
    BOOL m_bActive = TRUE;
    BOOL m_bInSizeMove = FALSE;
    float m_fTime = 0.0f;                              // application seconds at the last advanced frame
    float m_fElapsedTime = 0.0f;                       // seconds since the frame before it
    std::string m_strWindowTitle = "D3D8 Application"; // caption of the framework's error boxes

protected:
    // Reset with the device window's current size; the hooks around it.
    HRESULT ResetDevice();
    // Resets the device when the client size (the device window's, or the last WM_SIZE's headless) differs
    // from the back buffer's.
    HRESULT FollowClientSize();
    // Creates the device with the chosen behaviour and runs the creation hooks.
    HRESULT CreateDeviceAndResources();
    void ReportError(UINT nWhatId, HRESULT hr); // the string table's text, then the result's name

private:
    // Ready flag off; with a device, the invalidate and delete hooks, then the device released.
    void DestroyDevice();

    ID3DPresentTarget* m_pTarget = nullptr;
    CWnd* m_pNotifyWnd = nullptr;
    UINT m_headlessWidth = 0, m_headlessHeight = 0;
    UINT m_pendingWidth = 0, m_pendingHeight = 0; // the client size from the last WM_SIZE
    bool m_bOneTimeInitDone = false;
    int m_nPauseCount = 0;
};
