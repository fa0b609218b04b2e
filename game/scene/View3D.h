#pragma once
// C3DView: the window the whole board scene is drawn on. It carries the graphics framework, owns the one
// game object, turns the mouse into camera motion and game actions, runs the game's two timers, offers its
// own commands before the game's, and sets up the scene (light, transforms, projections, render states,
// fonts, models, the background picture) through the framework's hooks.
//
// The window itself is a Qt widget (an OpenGL view the device presents to) that forwards its events to the
// handlers below; Create makes it as a child of any widget. Without a widget (CreateHeadless) the view
// renders into a device of a fixed size with no window: tests drive the handlers directly.
//
// The view is the game's host (IGameHost): the game's timers run on the view's window, its message boxes
// are the framework's, its frames are rendered here.
#include "game/engine/Game.h"
#include "game/res/Resource.h"
#include "game/scene/Framework3D.h"
#include "game/scene/ViewTheme.h"
#include "game/solitaire/Piramidka.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8tex.h"
#include "platform/mfc/Wnd.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class QWidget;
class CWaitCursor;
class CViewWidget;
class CWidgetTimerHost;

class C3DView : public CWnd, public C3DFramework, public IGameHost, public IThemeScene
{
public:
    C3DView();
    ~C3DView() override;
    C3DView(const C3DView&) = delete;
    C3DView& operator=(const C3DView&) = delete;

    // Makes the view's window, a child of pParent (or a top-level window), named "3DView", 800 by 600,
    // and starts the device on it. FALSE when the device could not be made (the framework said why).
    BOOL Create(QWidget* pParent);
    // Starts the device without a window, with a back buffer of that size; timers run on pTimerHost (may
    // be null: no timers).
    BOOL CreateHeadless(UINT width, UINT height, ITimerHost* pTimerHost);
    // The view's widget, for the frame to place; null for a headless view.
    QWidget* GetWidget() const;

    // The idle pass: when the device is ready, checks it and renders one frame.
    void RenderIdleFrame();
    // The idle pass while the window is not the active one (the ready flag off): records a frame and shows
    // it only when it differs from the one on the screen, that is when the game, the scene or the window's
    // size changed. TRUE when a new frame is on its way to the screen; an unchanged one costs its
    // recording only and keeps no pace, so a still board wakes nothing.
    BOOL RenderInactiveFrame();
    // The last presented frame is not on the screen yet (see CD3DWindow); never for a headless view.
    bool IsFramePending() const;

    // --- Command routing: the view's own table, then the game's ---
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
    void OnTimer(UINT_PTR nIDEvent) override;

    // --- Window messages (the widget calls these; points are in back-buffer pixels) ---
    int OnCreate();
    void OnChar(UINT nChar);
    void OnSizing();
    void OnSize(UINT nType, int cx, int cy);
    // A resize of the view's window. Qt reports no start or end of the user's resize, so one counts as
    // under way (g_bSizing) from its first step until the size has held still for kResizeSettleMs: the
    // device follows every step, the background picture is rescaled once, when the resize ends. Before the
    // view has shown anything, a resize is no drag and the picture follows at once.
    void OnResizeStep(int cx, int cy);
    void OnResizeEnded();
    static constexpr int kResizeSettleMs = 200;
    BOOL OnEraseBkgnd();
    void OnActivate(BOOL bActive);
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnLButtonDblClk(UINT nFlags, POINT point);
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnRButtonDown(UINT nFlags, POINT point);
    void OnRButtonDblClk(UINT nFlags, POINT point);
    void OnRButtonUp(UINT nFlags, POINT point);
    void OnMouseMove(UINT nFlags, POINT point);

    // --- Commands ---
    void OnNormalizeCamera();
    void OnUpdateNormalizeCamera(CCmdUI* pCmdUI);
    void OnTextureFilterLinear();
    void OnUpdateTextureFilterLinear(CCmdUI* pCmdUI);
    void OnTextureFilterNone();
    void OnUpdateTextureFilterNone(CCmdUI* pCmdUI);
    void OnRefreshScreen();
    void On2DMode();
    void OnUpdate2DMode(CCmdUI* pCmdUI);
    void On3DMode();
    void OnUpdate3DMode(CCmdUI* pCmdUI);
    void OnToggle2D3D();
    void OnTextureBrightness();
    void OnBackground();
    void OnUpdateBackground(CCmdUI* pCmdUI);
    void OnBackgroundPicture();
    void OnUpdateBackgroundPicture(CCmdUI* pCmdUI);
    // ID_TEXTURES_NO_FRAGMENT..ID_TEXTURES_ALWAYS_FRAGMENT (OnTexturesNoFragment, OnTexturesFragmentLarge,
    // OnTexturesAlwaysFragment and their update handlers).
    void OnTexturesFragment(UINT nID);
    void OnUpdateTexturesFragment(CCmdUI* pCmdUI);
    void OnTexturesBlocks();
    void OnUpdateTexturesBlocks(CCmdUI* pCmdUI);
    void OnToggleSelectableHighlight();
    void OnUpdateToggleSelectableHighlight(CCmdUI* pCmdUI);
    // ID_ANIMATION_MODE_0..ID_ANIMATION_MODE_3 (OnDisplayMode0 .. OnDisplayMode3 and OnUpdateDisplayMode0 ..
    // OnUpdateDisplayMode3).
    void OnDisplayMode(UINT nID);
    void OnUpdateDisplayMode(CCmdUI* pCmdUI);
    void OnNothing();
    // Interface themes: the default theme at start-up, another one chosen by the user.
    void LoadInterfaceTheme();
    void OnInterfaceTheme();

    // --- Scene set-up ---
    // The camera's distance after a reset, in board radii.
    static constexpr float kCameraResetDistance = 1.58f;
    HRESULT CheckForLostFullscreen();
    void ResetCamera();
    void FlashWaitCursor();
    void SetupTransformAndLight();
    void SetupLight();
    void SetupProjection();
    void ApplyRenderStates();
    void ClearScene();
    void CreateFonts();
    // Model loaders: take the board radius and the stone size from the model. A model that does not load
    // leaves the previous model and figures in place.
    void LoadBoardModel(std::string strName);
    void LoadStoneModel(std::string strName);
    HRESULT LoadBackgroundPicture();
    HRESULT ScaleBackgroundPicture();
    // Scales the picture when it is shown and its scaled copy does not match the back buffer (a hidden
    // picture costs nothing while the window is resized; it is scaled when it is shown again).
    void ScaleBackgroundIfShown();
    void ReleaseBackgroundSurfaces();

    // --- Framework hooks ---
    HRESULT ConfirmDeviceCaps(D3DCAPS8* pCaps, DWORD dwBehavior, D3DFORMAT format) override { return S_OK; }
    HRESULT InitDeviceResources() override;
    HRESULT RestoreDeviceResources() override;
    HRESULT AdvanceFrame() override;
    HRESULT RenderScene() override;
    HRESULT InvalidateDeviceResources() override;
    HRESULT DeleteDeviceResources() override;
    HRESULT CleanupScene() override;

    // --- The game's host ---
    DWORD GetTime() override;
    int Rand() override;
    void SetTimer(UINT nIDEvent, UINT nElapse) override;
    void KillTimer(UINT nIDEvent) override;
    int MessageBox(const std::string& text, UINT nType) override;
    void RenderFrame() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void RefreshStatistics() override;
    void SendGamePacket(const void* pData, std::size_t nSize) override;
    void PickPointer(int x, int y, float& fX, float& fZ) override;
    void GetPointer(float& fX, float& fZ) override;
    void SetPeerPointer(float fX, float fZ) override;
    float GetDieRadius() override;
    BOOL EditDelay(UINT nIDTemplate, int& nDelay) override;

    // --- What an interface theme changes (ApplyInterfaceTheme drives these) ---
    HRESULT LoadBoard(const std::string& strName) override;
    HRESULT LoadStone(const std::string& strName) override;
    HRESULT LoadStoneTexture(BOOL bWhite, const std::string& strName) override;
    HRESULT LoadDice(const std::string& strName) override;
    void Set3DBackground(const std::string& strPath) override;
    // Names the picture in g_strRequestedBackground and posts ID_APPLY_BACKGROUND to the main window.
    void RequestInterfaceBackground(const std::string& strPath) override;
    void RefreshDeviceResources() override;

    // Where the view asks the user for things; the defaults show Qt dialogs, tests put answers in.
    // The picture file: TRUE and the chosen path, or FALSE on Cancel.
    std::function<BOOL(std::string& strPath)> m_pfnChoosePicture;
    // The interface theme file: TRUE and the chosen path, or FALSE on Cancel.
    std::function<BOOL(std::string& strPath)> m_pfnChooseThemeFile;
    // The brightness 0..255: TRUE and the new value, or FALSE on Cancel.
    std::function<BOOL(int& nValue)> m_pfnChooseBrightness;
    // A delay in milliseconds (IDD_MOVE_DELAY or IDD_ROLL_DELAY), as EditDelay promises the game.
    std::function<BOOL(UINT nIDTemplate, int& nDelay)> m_pfnEditDelay;
    // Where the game's records for the peer go: the network window, which the frame links here. Without
    // it nothing is sent.
    std::function<void(const void* pData, std::size_t nSize)> m_pfnSendGamePacket;

    CGame m_game;
    // The tile solitaire: the frame's tile panes read it; no command reaches it.
    CPiramidka m_piramidka;
    POINT m_ptLastMouse{-1, -1}; // off the board until the mouse is first seen
    BOOL m_bDragging = 0;
    BOOL m_b3DMode = 1;
    // The view's own zoom of the keys "+", "k" (in) and "-", "m" (out): it narrows the field of view in 3D
    // and the visible width in 2D. Reset with the camera.
    float m_fZoomFactor = 1.0f;

private:
    QPointer<CViewWidget> m_pWidget; // owned; deleted with the view unless its parent went first
    std::unique_ptr<CWidgetTimerHost> m_pTimers;
    std::unique_ptr<QTimer> m_pResizeSettle;
    std::vector<std::unique_ptr<CWaitCursor>> m_waitCursors;
};

// The one view while it exists.
extern C3DView* g_pView;
extern std::string g_strThemePath;
extern std::string g_str3DBackgroundPath;
extern int g_nBrightness;
extern int g_nTextureFilter; // 1 point sampling, 2 linear
extern BOOL g_bShowBackground;
extern BOOL g_bSizing; // the frame is being moved or sized by the user
extern D3DXIMAGE_INFO g_backgroundInfo;
extern IDirect3DSurface8* g_pBackgroundImage;
extern IDirect3DSurface8* g_pBackgroundSurface;

// Options of the tile game that the view keeps.
extern BOOL g_bFragmentTextures;
extern BOOL g_bAlwaysFragment;
extern BOOL g_bTextureBlocks;
extern BOOL g_bHighlightSelectable;
