// The 3D view's window side: creation, mouse, keys, sizing, timers, command routing and the view commands.
// The scene side (hooks, transforms, projections, background picture) is in SceneSetup.cpp.
#include "game/scene/View3D.h"

#include "game/res/Resource.h"
#include "game/scene/GameDraw.h"
#include "game/scene/OrbitCamera.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/SceneMesh.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"
#include "platform/win32/StringTable.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cfloat>

// Set by the constructor and cleared by the destructor only while it still names that view;
// OnRefreshScreen renders through it rather than through this.
C3DView* g_pView = nullptr;
std::string g_strThemePath = g_szDefaultThemeFile;
std::string g_str3DBackgroundPath; // until set, the default theme's 3D_BACK
// The texture brightness, kept in 0..255; OnTextureBrightness turns it into a gray ambient light.
int g_nBrightness = 96;
// Raised by OnResizeStep and lowered by OnResizeEnded; while it is up, OnSize leaves the
// background picture unscaled and OnEraseBkgnd only presents instead of rendering a frame.
BOOL g_bSizing = 0;
// With g_bAlwaysFragment this encodes the three fragment choices: none is 0 and 0, large textures
// only is 1 and 0, always is 1 and 1.
BOOL g_bFragmentTextures = 1;
BOOL g_bAlwaysFragment = 0;
// Its menu item is disabled while g_bAlwaysFragment is set.
BOOL g_bTextureBlocks = 1;
BOOL g_bHighlightSelectable = 0;

// The view's Qt window: an OpenGL view the device presents to, passing its events to the view.
class CViewWidget : public CD3DWindow
{
public:
    CViewWidget(C3DView* pView, QWidget* pParent) : CD3DWindow(pParent), m_pView(pView)
    {
        setObjectName("3DView");
        // Tracking delivers moves with no button held, which the game needs for its hover;
        // StrongFocus lets the widget take the keys that reach OnChar.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // A one-pixel floor keeps the client size from reaching zero.
        setMinimumSize(1, 1);
        resize(800, 600);
    }

protected:
    // Qt reports logical coordinates; scaling by the device pixel ratio gives the back-buffer
    // pixels the view's handlers use. At ratio 2, (100.5, 40) becomes (201, 80), since the cast
    // truncates.
    POINT ToPoint(const QPointF& p) const
    {
        const qreal dpr = devicePixelRatioF();
        return POINT{LONG(p.x() * dpr), LONG(p.y() * dpr)};
    }
    // Builds the MK_ mask that OnMouseMove reads to choose a camera motion; on a release, Qt's
    // buttons() no longer includes the button that was let go.
    static UINT Flags(const QMouseEvent* e)
    {
        UINT n = 0;
        if (e->modifiers() & Qt::ControlModifier) n |= MK_CONTROL;
        if (e->modifiers() & Qt::ShiftModifier) n |= MK_SHIFT;
        if (e->buttons() & Qt::LeftButton) n |= MK_LBUTTON;
        if (e->buttons() & Qt::RightButton) n |= MK_RBUTTON;
        return n;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only left and right buttons reach the view; any other button is dropped.
        if (e->button() == Qt::LeftButton)
            m_pView->OnLButtonDown(Flags(e), ToPoint(e->position()));
        else if (e->button() == Qt::RightButton)
            m_pView->OnRButtonDown(Flags(e), ToPoint(e->position()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_pView->OnLButtonDblClk(Flags(e), ToPoint(e->position()));
        else if (e->button() == Qt::RightButton)
            m_pView->OnRButtonDblClk(Flags(e), ToPoint(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_pView->OnLButtonUp(Flags(e), ToPoint(e->position()));
        else if (e->button() == Qt::RightButton)
            m_pView->OnRButtonUp(Flags(e), ToPoint(e->position()));
    }
    // Every move is forwarded, whether it is a right-button drag or a hover.
    void mouseMoveEvent(QMouseEvent* e) override { m_pView->OnMouseMove(Flags(e), ToPoint(e->position())); }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Each character of the typed text below 256 goes to OnChar in turn; the base handler
        // still gets the event afterwards.
        for (QChar c : e->text())
            if (c.unicode() < 256) m_pView->OnChar(c.unicode());
        CD3DWindow::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        // The base handler runs first; the size handed on is what GetClientSize reports after it,
        // not the event's logical size.
        CD3DWindow::resizeEvent(e);
        UINT w = 0, h = 0;
        GetClientSize(&w, &h);
        m_pView->OnResizeStep(int(w), int(h));
    }
    void focusInEvent(QFocusEvent* e) override
    {
        CD3DWindow::focusInEvent(e);
        // Gaining focus turns on the ready flag that RenderIdleFrame and OnRefreshScreen require.
        m_pView->OnActivate(TRUE);
    }

private:
    C3DView* m_pView;
};

// The game is built without a host and bound to this view at once; the camera and zoom are reset
// before any device exists.
C3DView::C3DView() : m_game(nullptr)
{
    g_pView = this;
    m_game.SetHost(this);
    m_b3DMode = 1;
    m_bWindowedMode = TRUE;
    ResetCamera();
    m_bUseDepthBuffer = TRUE;
    // The default dialogs are parented to the widget, which is null for a headless view; each
    // leaves its value untouched when cancelled.
    m_pfnChoosePicture = [this](std::string& strPath) -> BOOL
    {
        const QString file =
            QFileDialog::getOpenFileName(GetWidget(), QString(), QString::fromStdString(strPath),
                                         QString::fromStdString(win32::LoadResString(IDS_FILTER_PICTURES)));
        if (file.isEmpty()) return FALSE;
        strPath = file.toStdString();
        return TRUE;
    };
    m_pfnChooseBrightness = [this](int& nValue) -> BOOL
    {
        bool ok = false;
        const int v = QInputDialog::getInt(GetWidget(), QString(), QString(), nValue, 0, 255, 1, &ok);
        if (ok) nValue = v;
        return ok ? TRUE : FALSE;
    };
    m_pfnEditDelay = [this](UINT, int& nDelay) -> BOOL
    {
        bool ok = false;
        // The template id is ignored; every delay is asked for in 0..10000 ms in steps of 100.
        const int v = QInputDialog::getInt(GetWidget(), QString(), QString(), nDelay, 0, 10000, 100, &ok);
        if (ok) nDelay = v;
        return ok ? TRUE : FALSE;
    };
}

C3DView::~C3DView()
{
    // The device is released while the widget it presents to still exists; the timers and the
    // widget go after it.
    ReleaseDevice();
    m_waitCursors.clear();
    m_pResizeSettle.reset();
    m_pTimers.reset();
    // The widget may already be gone with a parent window destroyed first.
    delete m_pWidget.data();
    // g_pView is cleared only if it still names this view, so a view made later keeps its place.
    m_game.SetHost(nullptr);
    if (g_pView == this) g_pView = nullptr;
}

BOOL C3DView::Create(QWidget* pParent)
{
    // The widget exists before the timer host and the device window, which are both attached to
    // it.
    m_pWidget = new CViewWidget(this, pParent);
    m_pTimers = std::make_unique<CWidgetTimerHost>(this);
    SetDeviceWindow(m_pWidget.data(), this);
    return OnCreate() == 0 ? TRUE : FALSE;
}

BOOL C3DView::CreateHeadless(UINT width, UINT height, ITimerHost* pTimerHost)
{
    SetTimerHost(pTimerHost);
    // No widget is made here, so GetWidget returns null, RenderInactiveFrame returns FALSE and
    // IsFramePending is false.
    SetDeviceWindow(nullptr, this, width, height);
    return OnCreate() == 0 ? TRUE : FALSE;
}

QWidget* C3DView::GetWidget() const
{
    return m_pWidget.data();
}

int C3DView::OnCreate()
{
    // Gives -1 when the framework fails or leaves no device; the random generator is seeded from
    // the clock so the game's Rand differs between runs.
    if (FAILED(CreateFramework(nullptr)) || !m_pDevice) return -1;
    crt::srand(timeGetTime());
    return 0;
}

void C3DView::RenderIdleFrame()
{
    // The active pass: nothing happens without a device or before OnActivate has raised the ready
    // flag.
    if (!m_pDevice || !m_bRenderReady) return;
    CheckForLostFullscreen();
    RenderStep();
}

BOOL C3DView::RenderInactiveFrame()
{
    // The opposite precondition to RenderIdleFrame: this pass runs only while the ready flag is
    // off.
    if (!m_pDevice || m_bRenderReady || !m_pWidget) return FALSE;
    const unsigned long before = m_pWidget->GetNewFramesPresented();
    CheckForLostFullscreen();
    RenderStepInactive();
    // The presented-frame count tells whether rendering sent out a frame. If the count was 5
    // before and is still 5 after, the wait for an unchanged frame is ended and FALSE returned.
    if (m_pWidget && m_pWidget->GetNewFramesPresented() != before) return TRUE;
    if (m_pWidget) m_pWidget->EndUnchangedFrameWait();
    return FALSE;
}

bool C3DView::IsFramePending() const
{
    return m_pWidget && m_pWidget->IsFramePending();
}

// ---------------------------------------------------------------------------------------------------------
// Command routing

const AFX_MSGMAP* C3DView::GetThisMessageMap()
{
    // Each range entry binds a run of ids to one handler that takes the id; the two NOP ids are
    // bound to OnNothing, so they are matched in the view's table and never reach the game.
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND_UPDATE(ID_CAMERA_NORMALIZE, &C3DView::OnNormalizeCamera,
                          &C3DView::OnUpdateNormalizeCamera),
        ON_COMMAND_UPDATE(ID_FILTER_LINEAR, &C3DView::OnTextureFilterLinear,
                          &C3DView::OnUpdateTextureFilterLinear),
        ON_COMMAND_UPDATE(ID_FILTER_NONE, &C3DView::OnTextureFilterNone, &C3DView::OnUpdateTextureFilterNone),
        ON_COMMAND(ID_REFRESH_SCREEN, &C3DView::OnRefreshScreen),
        ON_COMMAND_UPDATE(ID_VIEW_2D, &C3DView::On2DMode, &C3DView::OnUpdate2DMode),
        ON_COMMAND_UPDATE(ID_VIEW_3D, &C3DView::On3DMode, &C3DView::OnUpdate3DMode),
        ON_COMMAND(ID_VIEW_TOGGLE_2D3D, &C3DView::OnToggle2D3D),
        ON_COMMAND(ID_TEXTURE_BRIGHTNESS, &C3DView::OnTextureBrightness),
        ON_COMMAND(ID_INTERFACE_THEME, &C3DView::OnInterfaceTheme),
        ON_COMMAND_UPDATE(ID_VIEW_BACKGROUND, &C3DView::OnBackground, &C3DView::OnUpdateBackground),
        ON_COMMAND_UPDATE(ID_BACKGROUND_PICTURE, &C3DView::OnBackgroundPicture,
                          &C3DView::OnUpdateBackgroundPicture),
        ON_COMMAND_RANGE(ID_TEXTURES_NO_FRAGMENT, ID_TEXTURES_ALWAYS_FRAGMENT, &C3DView::OnTexturesFragment),
        ON_UPDATE_COMMAND_UI_RANGE(ID_TEXTURES_NO_FRAGMENT, ID_TEXTURES_ALWAYS_FRAGMENT,
                                   &C3DView::OnUpdateTexturesFragment),
        ON_COMMAND_UPDATE(ID_TEXTURES_BLOCKS, &C3DView::OnTexturesBlocks, &C3DView::OnUpdateTexturesBlocks),
        ON_COMMAND_UPDATE(ID_HIGHLIGHT_SELECTABLE, &C3DView::OnToggleSelectableHighlight,
                          &C3DView::OnUpdateToggleSelectableHighlight),
        ON_COMMAND_RANGE(ID_ANIMATION_MODE_0, ID_ANIMATION_MODE_3, &C3DView::OnDisplayMode),
        ON_UPDATE_COMMAND_UI_RANGE(ID_ANIMATION_MODE_0, ID_ANIMATION_MODE_3, &C3DView::OnUpdateDisplayMode),
        ON_COMMAND(ID_VIEW_NOP_1, &C3DView::OnNothing),
        ON_COMMAND(ID_VIEW_NOP_2, &C3DView::OnNothing),
    };
    // The base map is CWnd's, so lookups continue into its entries after these.
    static const AFX_MSGMAP map{&CWnd::GetThisMessageMap, entries};
    return &map;
}

BOOL C3DView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's table is tried first, so an id handled by both the view and the game reaches only
    // the view.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_game.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void C3DView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_COMPUTER_STEP)
    {
        // Computer steps repeat on the timer until the game reports no further step, then the
        // timer stops; any other timer id is ignored.
        if (!m_game.PlayNextComputerStep()) CWnd::KillTimer(IDT_COMPUTER_STEP);
    }
    else if (nIDEvent == IDT_ROLL_DELAY)
    {
        // The delay fires once. It is stopped before the roll, because the roll may start it again (a turn
        // with nothing to move ends at once and schedules the next roll).
        CWnd::KillTimer(IDT_ROLL_DELAY);
        m_game.OnRollDice();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Mouse and keys

void C3DView::OnLButtonDown(UINT, POINT point)
{
    // The press acts on the board under the pointer now: the last frame may show a board from before the
    // last placement, or a pointer from before the last move.
    m_ptLastMouse = point;
    // The game's pointer and hover point are refreshed from this press; the hover is checked only
    // when no piece is held.
    m_game.m_ptMouse = CGamePoint{point.x, point.y};
    m_game.m_nHoverPoint = m_game.PickHoverPoint();
    if (!m_game.m_bHolding) m_game.ValidateHover();
    m_game.OnLButtonDown();
}

void C3DView::OnLButtonDblClk(UINT nFlags, POINT point)
{
    // A double click counts as one more press.
    OnLButtonDown(nFlags, point);
}

void C3DView::OnLButtonUp(UINT, POINT)
{
    m_game.OnLButtonUp();
}

void C3DView::OnRButtonDown(UINT, POINT point)
{
    // While a piece is held, the right button cancels the pick and starts no camera drag.
    if (m_game.m_bHolding)
    {
        m_game.OnCancelPick();
        return;
    }
    m_ptLastMouse = point;
    // Otherwise a drag begins, anchored at this point; OnRButtonUp ends it.
    m_bDragging = 1;
}

void C3DView::OnRButtonDblClk(UINT nFlags, POINT point)
{
    OnRButtonDown(nFlags, point);
}

void C3DView::OnRButtonUp(UINT, POINT)
{
    m_bDragging = 0;
}

void C3DView::OnMouseMove(UINT nFlags, POINT point)
{
    if (m_bDragging)
    {
        // The delta is taken as a fraction of the back buffer, with a zero size counted as 1. For
        // example, a 40-pixel move right on an 800-wide buffer gives fx = 0.05.
        if (point.x != m_ptLastMouse.x || point.y != m_ptLastMouse.y)
        {
            const float w = float(m_backBufferDesc.Width ? m_backBufferDesc.Width : 1);
            const float h = float(m_backBufferDesc.Height ? m_backBufferDesc.Height : 1);
            const float fx = float(point.x - m_ptLastMouse.x) / w;
            const float fy = float(point.y - m_ptLastMouse.y) / h;
            const bool bCtrl = (nFlags & MK_CONTROL) != 0;
            const bool bShift = (nFlags & MK_SHIFT) != 0;
            // No modifier rotates and orbits, Shift rotates and pans, Ctrl zooms by the vertical
            // motion, and both keys together roll by the horizontal motion.
            if (!bCtrl && !bShift)
            {
                g_camera.Rotate(fx, fy);
                g_camera.Orbit();
            }
            else if (!bCtrl)
            {
                g_camera.Rotate(fx, fy);
                g_camera.Pan();
            }
            else if (!bShift)
            {
                g_camera.Zoom(fy);
                g_camera.Orbit();
            }
            else
            {
                g_camera.Roll(fx);
                g_camera.Orbit();
            }
            // The projection is rebuilt after every camera change, so the next frame shows it.
            SetupProjection();
        }
    }
    else
        m_game.OnMouseMove(nFlags, CGamePoint{point.x, point.y});
    // Updated on every move, so the next drag delta starts here and '*' picks at the latest
    // pointer.
    m_ptLastMouse = point;
}

void C3DView::OnChar(UINT nChar)
{
    switch (nChar)
    {
    case '*':
    {
        // The pick starts from POINT_BAR at an unbounded distance and uses the last mouse point,
        // since a key carries no position.
        int nPoint = POINT_BAR;
        float fDistance = FLT_MAX;
        m_game.m_ptMouse = CGamePoint{m_ptLastMouse.x, m_ptLastMouse.y};
        m_game.PickPoint(&nPoint, &fDistance, 1);
        break;
    }
    case '+':
    case 'k':
        // Each press scales the zoom by 1.025 or 0.975, so the steps do not cancel: 1.0 goes to
        // 1.025, and '-' then gives 0.999375.
        m_fZoomFactor += 0.025f * m_fZoomFactor;
        SetupProjection();
        break;
    case '-':
    case 'm':
        m_fZoomFactor -= 0.025f * m_fZoomFactor;
        SetupProjection();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sizing, painting, activation

void C3DView::OnSizing()
{
    // Only the start of a size-move is passed to the framework.
    HandleMessage(WM_ENTERSIZEMOVE, 0, 0);
}

void C3DView::OnSize(UINT nType, int cx, int cy)
{
    // A restored size below one pixel is raised to 1 on each side, and the widget is resized to
    // match.
    if (nType == SIZE_RESTORED && (cx < 1 || cy < 1))
    {
        cx = std::max(cx, 1);
        cy = std::max(cy, 1);
        if (m_pWidget) m_pWidget->resize(cx, cy);
    }
    // Each size passes an exit-sizemove message and then WM_SIZE with cx and cy packed into
    // lParam.
    HandleMessage(WM_EXITSIZEMOVE, 0, 0);
    HandleMessage(WM_SIZE, nType, MAKELPARAM(cx, cy));
    // The picture is rescaled now unless a user resize is under way; OnResizeEnded rescales it at
    // the end.
    if (!(nType == SIZE_RESTORED && g_bSizing)) ScaleBackgroundIfShown();
}

void C3DView::OnResizeStep(int cx, int cy)
{
    if (m_pWidget && m_pWidget->GetFramesShown() == 0)
    {
        // Nothing is on the screen yet (the size the view is made with, the frame's start-up maximise): no
        // user is dragging a border, and the picture takes the size at once, so the first frames do not show
        // it unscaled and then change.
        OnSize(SIZE_RESTORED, cx, cy);
        return;
    }
    if (!m_pResizeSettle)
    {
        // The settle timer is made once, on the first resize after the view has shown frames, and
        // fires once per start.
        m_pResizeSettle = std::make_unique<QTimer>();
        m_pResizeSettle->setSingleShot(true);
        QObject::connect(m_pResizeSettle.get(), &QTimer::timeout, [this] { OnResizeEnded(); });
    }
    g_bSizing = TRUE;
    OnSize(SIZE_RESTORED, cx, cy);
    // Every step restarts the timer, so it fires 200 ms after the last step. Steps at 0, 150 and
    // 300 ms end the resize at 500 ms.
    m_pResizeSettle->start(kResizeSettleMs);
}

void C3DView::OnResizeEnded()
{
    g_bSizing = FALSE;
    // The framework gets the end of the size-move, then the picture is scaled once for the final
    // size.
    HandleMessage(WM_EXITSIZEMOVE, 0, 0);
    ScaleBackgroundIfShown();
}

BOOL C3DView::OnEraseBkgnd()
{
    if (!m_pDevice) return TRUE;
    ClearScene();
    // While sizing, the cleared buffer is only presented, so no full frame is rendered for each
    // resize step.
    if (g_bSizing)
        m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    else
        RenderStep();
    return TRUE;
}

void C3DView::OnActivate(BOOL bActive)
{
    // The ready flag rises only when a device exists.
    m_bRenderReady = bActive && m_pDevice ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------------------
// View commands

void C3DView::ResetCamera()
{
    // Any camera drag in progress is ended, and the key zoom is set back to 1.
    m_bDragging = 0;
    m_fZoomFactor = 1.0f;
    g_camera.Reset(kCameraResetDistance);
}

void C3DView::FlashWaitCursor()
{
    // The wait cursor lives only until this function returns.
    CWaitCursor wait;
}

HRESULT C3DView::CheckForLostFullscreen()
{
    // Only a full-screen device is tested; a failed cooperative-level check drops it to windowed
    // mode. The result is always S_OK.
    if (!m_bWindowedMode && m_pDevice && FAILED(m_pDevice->TestCooperativeLevel())) ForceWindowedMode();
    return S_OK;
}

void C3DView::OnNormalizeCamera()
{
    ResetCamera();
    SetupTransformAndLight();
    SetupProjection();
    // Mode 3 exists only in 3D, so in 2D it falls back to mode 2, the same rule
    // OnUpdateDisplayMode enforces by disabling it.
    if (!m_b3DMode && g_nAnimationMode == 3) g_nAnimationMode = 2;
}

void C3DView::OnUpdateNormalizeCamera(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void C3DView::OnTextureFilterLinear()
{
    g_nTextureFilter = D3DTEXF_LINEAR;
    // The new filter takes effect when the render states are applied again.
    ApplyRenderStates();
}

void C3DView::OnUpdateTextureFilterLinear(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(g_nTextureFilter == D3DTEXF_LINEAR);
}

void C3DView::OnTextureFilterNone()
{
    g_nTextureFilter = D3DTEXF_POINT;
    ApplyRenderStates();
}

void C3DView::OnUpdateTextureFilterNone(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(g_nTextureFilter == D3DTEXF_POINT);
}

void C3DView::OnRefreshScreen()
{
    // Works through g_pView, not this, and only when the ready flag is set.
    if (g_pView && g_pView->m_bRenderReady)
    {
        g_pView->CheckForLostFullscreen();
        g_pView->RenderStep();
    }
}

void C3DView::On2DMode()
{
    m_b3DMode = 0;
    FlashWaitCursor();
    OnNormalizeCamera();
}

void C3DView::OnUpdate2DMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_b3DMode ? 0 : 1);
}

void C3DView::On3DMode()
{
    m_b3DMode = 1;
    FlashWaitCursor();
    OnNormalizeCamera();
}

void C3DView::OnUpdate3DMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_b3DMode ? 1 : 0);
}

void C3DView::OnToggle2D3D()
{
    // Switching modes resets the camera, so each mode starts from its reset view.
    m_b3DMode = !m_b3DMode;
    FlashWaitCursor();
    OnNormalizeCamera();
}

void C3DView::OnTextureBrightness()
{
    int nValue = g_nBrightness;
    if (!m_pfnChooseBrightness || !m_pfnChooseBrightness(nValue)) return;
    // The value is clamped here as well, since a test hook can return any number.
    nValue = std::clamp(nValue, 0, 255);
    g_nBrightness = nValue;
    // The value is copied into each of the three colour bytes: 96 (0x60) gives 0x606060, a gray
    // ambient light.
    g_dwAmbient = DWORD(nValue & 0xFF) * 0x010101u;
    // Without a device only the globals change; they are read when the render states are set up
    // again.
    if (m_pDevice) m_pDevice->SetRenderState(D3DRS_AMBIENT, g_dwAmbient);
}

// Texture fragments: none, large textures only, always (OnTexturesNoFragment, OnTexturesFragmentLarge,
// OnTexturesAlwaysFragment), one id each from ID_TEXTURES_NO_FRAGMENT.
void C3DView::OnTexturesFragment(UINT nID)
{
    // ID_TEXTURES_FRAGMENT_LARGE, the id between the two ends of the range, gives 1 and 0.
    g_bFragmentTextures = nID != ID_TEXTURES_NO_FRAGMENT;
    g_bAlwaysFragment = nID == ID_TEXTURES_ALWAYS_FRAGMENT;
    FlashWaitCursor();
}

void C3DView::OnUpdateTexturesFragment(CCmdUI* pCmdUI)
{
    // The reverse of OnTexturesFragment: "always" wins over "large textures only".
    const UINT nChosen = g_bAlwaysFragment     ? ID_TEXTURES_ALWAYS_FRAGMENT
                         : g_bFragmentTextures ? ID_TEXTURES_FRAGMENT_LARGE
                                               : ID_TEXTURES_NO_FRAGMENT;
    pCmdUI->SetRadio(pCmdUI->m_nID == nChosen);
}

void C3DView::OnTexturesBlocks()
{
    g_bTextureBlocks = !g_bTextureBlocks;
    FlashWaitCursor();
}

void C3DView::OnUpdateTexturesBlocks(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_bTextureBlocks ? 1 : 0);
    pCmdUI->Enable(!g_bAlwaysFragment);
}

void C3DView::OnToggleSelectableHighlight()
{
    g_bHighlightSelectable = !g_bHighlightSelectable;
}

void C3DView::OnUpdateToggleSelectableHighlight(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_bHighlightSelectable ? 1 : 0);
}

// Display modes 0 to 3, one id each from ID_ANIMATION_MODE_0 (OnDisplayMode0 .. OnDisplayMode3); mode 3
// only in the 3D view.
void C3DView::OnDisplayMode(UINT nID)
{
    // The id's offset from ID_ANIMATION_MODE_0 is the mode, 0 to 3.
    g_nAnimationMode = int(nID - ID_ANIMATION_MODE_0);
}

void C3DView::OnUpdateDisplayMode(CCmdUI* pCmdUI)
{
    const int nMode = int(pCmdUI->m_nID - ID_ANIMATION_MODE_0);
    if (nMode == 3) pCmdUI->Enable(m_b3DMode != 0);
    pCmdUI->SetRadio(g_nAnimationMode == nMode);
}

void C3DView::OnNothing() {}

// ---------------------------------------------------------------------------------------------------------
// The game's host

DWORD C3DView::GetTime()
{
    // Milliseconds from the system clock.
    return timeGetTime();
}

int C3DView::Rand()
{
    return crt::rand();
}

void C3DView::SetTimer(UINT nIDEvent, UINT nElapse)
{
    CWnd::SetTimer(nIDEvent, nElapse);
}

void C3DView::KillTimer(UINT nIDEvent)
{
    CWnd::KillTimer(nIDEvent);
}

int C3DView::MessageBox(const std::string& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

void C3DView::RenderFrame()
{
    OnRefreshScreen();
}

void C3DView::BeginWaitCursor()
{
    // Begins stack, so nested waits keep the cursor until the outermost End.
    m_waitCursors.push_back(std::make_unique<CWaitCursor>());
}

void C3DView::EndWaitCursor()
{
    // Each End removes the newest wait cursor; an End with none left does nothing.
    if (!m_waitCursors.empty()) m_waitCursors.pop_back();
}

void C3DView::RefreshStatistics()
{
    // Sent, not posted, so the main window handles it before this call returns; with no main
    // window nothing happens.
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_REFRESH_STATISTICS);
}

void C3DView::SendGamePacket(const void* pData, std::size_t nSize)
{
    if (m_pfnSendGamePacket) m_pfnSendGamePacket(pData, nSize);
}

void C3DView::PickPointer(int x, int y, float& fX, float& fZ)
{
    // The pick runs at the given point with the flag 0; its point and distance are not returned,
    // only the pointer's x and z.
    m_game.m_ptMouse = CGamePoint{x, y};
    int nPoint = POINT_NONE;
    float fDistance = 0.0f;
    m_game.PickPoint(&nPoint, &fDistance, 0);
    fX = g_vPointer.x;
    fZ = g_vPointer.z;
}

void C3DView::GetPointer(float& fX, float& fZ)
{
    fX = g_vPointer.x;
    fZ = g_vPointer.z;
}

void C3DView::SetPeerPointer(float fX, float fZ)
{
    // Only x and z are stored; the peer pointer's y is left as it was.
    g_vPeerPointer.x = fX;
    g_vPeerPointer.z = fZ;
}

BOOL C3DView::EditDelay(UINT nIDTemplate, int& nDelay)
{
    return m_pfnEditDelay ? m_pfnEditDelay(nIDTemplate, nDelay) : FALSE;
}

float C3DView::GetDieRadius()
{
    // 0 until the dice model has been loaded.
    return g_pDiceMesh ? g_pDiceMesh->m_fRadius : 0.0f;
}
