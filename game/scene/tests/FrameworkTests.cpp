/*
 * Tests for C3DFramework, driven through RecordingFramework, a subclass that logs the name of each
 * overridden hook into calls. FakeWindow stands in for the window the device presents to and
 * reports its client size, and CloseCounter receives the close that is sent when no device can be
 * made. The FrameworkTest fixture installs a test clock, resets the shared AppTimer, attaches both
 * fakes and creates the framework before each test. Each test then calls Take to clear the hooks
 * logged so far, does one thing, and compares the hooks that ran in order.
 */
#include "game/res/Strings.h"
#include "game/scene/Framework3D.h"
#include "game/scene/FrameworkUtil.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/Clock.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The present target the device draws for: w and h are what GetClientSize reports, so a test
// changes them before a size message or a reset to choose the next back buffer size; presents and
// releases count OnPresent and OnDeviceReleased.
struct FakeWindow : ID3DPresentTarget
{
    UINT w = 320, h = 200;
    int presents = 0, releases = 0;
    void OnDeviceAttached(IDirect3DDevice8*) override {}
    void OnPresent(IDirect3DDevice8*) override { ++presents; }
    void OnDeviceReleased(IDirect3DDevice8*) override { ++releases; }
    void GetClientSize(UINT* pw, UINT* ph) override { *pw = w, *ph = h; }
};

// The window that is notified: closes counts OnClose calls, which the failure test reads after
// pumping messages.
struct CloseCounter : CWnd
{
    int closes = 0;
    void OnClose() override { ++closes; }
};

// Records the hooks in the order the framework calls them.
class RecordingFramework : public C3DFramework
{
public:
    std::vector<std::string> calls;
    // When true, every ConfirmDeviceCaps call fails, so no device configuration is accepted and
    // creation fails.
    bool refuseCaps = false;
    HRESULT ConfirmDeviceCaps(D3DCAPS8*, DWORD, D3DFORMAT) override
    {
        calls.push_back("caps");
        return refuseCaps ? E_FAIL : S_OK;
    }
    HRESULT OneTimeInit() override { return Note("once"); }
    HRESULT InitDeviceResources() override { return Note("init"); }
    HRESULT RestoreDeviceResources() override { return Note("restore"); }
    HRESULT AdvanceFrame() override { return Note("advance"); }
    HRESULT RenderScene() override
    {
        // A frame that draws nothing but a clear, so Present has something to hand over.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        return Note("render");
    }
    HRESULT InvalidateDeviceResources() override { return Note("invalidate"); }
    HRESULT DeleteDeviceResources() override { return Note("delete"); }
    HRESULT CleanupScene() override { return Note("cleanup"); }
    HRESULT Note(const char* s)
    {
        calls.push_back(s);
        return S_OK;
    }
    // Swaps the log out and leaves it empty, so the next comparison sees only the hooks since this
    // call; tests call it first to drop the creation hooks.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

using Calls = std::vector<std::string>;

class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time now moves only when a test adds to m_now; it is set before the AppTimer calls so
        // that start and reset read this clock too.
        win32::SetMonotonicClockForTesting([this] { return m_now; });
        AppTimer(APPTIMER_START); // the one timer of the program, as earlier tests left it, on this clock
        AppTimer(APPTIMER_RESET);
        fw.SetDeviceWindow(&window, &notify);
        ASSERT_EQ(fw.CreateFramework(nullptr), S_OK);
    }
    void TearDown() override
    {
        // A test that released the device itself leaves m_pDevice null, so release only when one
        // is left; then the real clock returns and a reset keeps the fake time out of later tests.
        if (fw.m_pDevice) fw.ReleaseDevice();
        win32::SetMonotonicClockForTesting(nullptr);
        AppTimer(APPTIMER_RESET);
    }
    // The timer must have moved on for the frame to advance.
    void LetTimePass() { m_now += std::chrono::milliseconds(2); }

    // Starts at 1000 s rather than zero; each LetTimePass adds 2 ms, enough for a nonzero elapsed
    // time.
    std::chrono::nanoseconds m_now = std::chrono::seconds(1000);

    FakeWindow window;
    CloseCounter notify;
    RecordingFramework fw;
};
} // namespace

TEST_F(FrameworkTest, CreationRunsTheHooksInOrderOnAWindowSizedDevice)
{
    // The back buffer takes the fake window's 320 by 200, and the title is the framework's
    // default.
    EXPECT_EQ(fw.Take(), (Calls{"caps", "once", "init", "restore"}));
    EXPECT_TRUE(fw.m_bRenderReady);
    EXPECT_TRUE(fw.m_bWindowedMode);
    ASSERT_NE(fw.m_pDevice, nullptr);
    EXPECT_EQ(fw.m_backBufferDesc.Width, 320u);
    EXPECT_EQ(fw.m_backBufferDesc.Height, 200u);
    EXPECT_EQ(fw.m_strWindowTitle, "D3D8 Application");
}

TEST_F(FrameworkTest, FrameStepAdvancesOnlyWhenTimeMovedThenRendersAndPresents)
{
    fw.Take();
    LetTimePass();
    EXPECT_EQ(fw.RenderStep(), S_OK);
    EXPECT_EQ(fw.Take(), (Calls{"advance", "render"}));
    EXPECT_EQ(fw.m_pDevice->GetPresentCount(), 1u);
    EXPECT_GT(fw.m_fElapsedTime, 0.0f);

    // Paused: the clock stands, the scene is drawn but does not move.
    fw.PauseRendering(TRUE);
    // Pauses nest: after two TRUE calls, the first FALSE still leaves it paused, and only the
    // second lets advance run again.
    fw.PauseRendering(TRUE);
    LetTimePass();
    fw.RenderStep();
    EXPECT_EQ(fw.Take(), (Calls{"render"}));
    fw.PauseRendering(FALSE); // still paused once
    LetTimePass();
    fw.RenderStep();
    EXPECT_EQ(fw.Take(), (Calls{"render"}));
    fw.PauseRendering(FALSE);
    LetTimePass();
    fw.RenderStep();
    EXPECT_EQ(fw.Take(), (Calls{"advance", "render"}));
}

TEST_F(FrameworkTest, LostDeviceDrawsNothingAndAResettableOneIsResetAroundTheHooks)
{
    fw.Take();
    // A lost device: RenderStep still returns S_OK, but it calls no hook and presents nothing.
    fw.m_pDevice->SetLostStateForTesting(D3DERR_DEVICELOST);
    EXPECT_EQ(fw.RenderStep(), S_OK);
    EXPECT_TRUE(fw.Take().empty());
    EXPECT_EQ(fw.m_pDevice->GetPresentCount(), 0u);

    // Not reset yet: the device is reset, with invalidate before and restore after, then the frame
    // advances and renders as usual.
    fw.m_pDevice->SetLostStateForTesting(D3DERR_DEVICENOTRESET);
    window.w = 400; // a reset takes the window's size at that moment
    LetTimePass();
    EXPECT_EQ(fw.RenderStep(), S_OK);
    EXPECT_EQ(fw.Take(), (Calls{"invalidate", "restore", "advance", "render"}));
    EXPECT_EQ(fw.m_backBufferDesc.Width, 400u);
    EXPECT_EQ(fw.m_pDevice->GetPresentCount(), 1u);
}

TEST_F(FrameworkTest, SizeChangesResetTheDeviceOncePerNewSize)
{
    fw.Take();
    // Inside a size move the device waits for the end of the move.
    fw.HandleMessage(WM_ENTERSIZEMOVE, 0, 0);
    // The window and the WM_SIZE message agree on 640 by 480, the size expected once the move
    // ends.
    window.w = 640, window.h = 480;
    fw.HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    EXPECT_TRUE(fw.Take().empty());
    fw.HandleMessage(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(fw.Take(), (Calls{"invalidate", "restore"}));
    EXPECT_EQ(fw.m_backBufferDesc.Width, 640u);
    EXPECT_EQ(fw.m_backBufferDesc.Height, 480u);

    // A move that ends at the same size does nothing.
    fw.HandleMessage(WM_ENTERSIZEMOVE, 0, 0);
    fw.HandleMessage(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_TRUE(fw.Take().empty());

    // Outside a move (maximise, or the window system resizing) the size takes effect at once.
    window.w = 800, window.h = 600;
    fw.HandleMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
    EXPECT_EQ(fw.Take(), (Calls{"invalidate", "restore"}));
    EXPECT_EQ(fw.m_backBufferDesc.Width, 800u);

    // Minimised: inactive, and no reset to a zero size.
    fw.HandleMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(fw.m_bActive);
    EXPECT_TRUE(fw.Take().empty());
    // Restoring to the same 800 by 600 makes the framework active again.
    fw.HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_TRUE(fw.m_bActive);
}

TEST_F(FrameworkTest, ReleaseAndWindowedModeRunTheHooksAndFreeTheDevice)
{
    fw.Take();
    EXPECT_EQ(fw.ForceWindowedMode(), S_OK);
    EXPECT_EQ(fw.Take(), (Calls{"invalidate", "delete", "init", "restore"})); // no second OneTimeInit
    EXPECT_EQ(window.releases, 1); // the old device told the window to drop its GL objects
    EXPECT_TRUE(fw.m_bRenderReady);

    fw.ReleaseDevice();
    EXPECT_EQ(fw.Take(), (Calls{"invalidate", "delete", "cleanup"}));
    EXPECT_EQ(window.releases, 2);
    EXPECT_EQ(fw.m_pDevice, nullptr);
    EXPECT_EQ(fw.m_pD3D, nullptr);
    EXPECT_FALSE(fw.m_bRenderReady);
    EXPECT_EQ(fw.RenderStep(), S_OK); // nothing to draw on, and no crash
}

TEST(Framework, NoUsableDeviceShowsAnErrorInTheResourceLanguageAndClosesTheWindow)
{
    // The tables must be registered before SetResourceLanguage can pick the text of either
    // language.
    RegisterStringTables();
    const struct
    {
        win32::Language lang;
        const char* text;
    } cases[] = {
        {win32::Language::English, "Could not find a graphics device the program can use.\n"},
        {win32::Language::Russian, "Не найдено графическое устройство, с которым может работать программа.\n"},
    };
    for (const auto& c : cases)
    {
        win32::SetResourceLanguage(c.lang);
        std::vector<std::string> boxes;
        // Catches each message box instead of showing it, records it as caption|text, checks it
        // has the error icon and answers IDOK; it is made again for each language.
        CMessageBoxHookScope hook(
            [&](std::string_view text, std::string_view caption, UINT type)
            {
                boxes.push_back(std::string(caption) + "|" + std::string(text));
                EXPECT_TRUE(type & MB_ICONERROR);
                return IDOK;
            });
        FakeWindow window;
        CloseCounter notify;
        RecordingFramework fw;
        fw.refuseCaps = true;
        fw.SetDeviceWindow(&window, &notify);
        EXPECT_TRUE(FAILED(fw.CreateFramework(nullptr)));
        EXPECT_EQ(fw.Take(), (Calls{"caps", "caps"})); // hardware, then software vertex processing
        ASSERT_EQ(boxes.size(), 1u);
        // The caption is the default window title; the text is the localised message followed by
        // the name of the error.
        EXPECT_EQ(boxes[0], std::string("D3D8 Application|") + c.text + "D3DERR_NOTAVAILABLE");
        EXPECT_EQ(fw.m_pDevice, nullptr);
        EXPECT_FALSE(fw.m_bRenderReady);
        // Delivers queued messages before the close count is read.
        AfxPumpMessages();
        EXPECT_EQ(notify.closes, 1);
    }
}

TEST(Framework, HeadlessDeviceTakesTheGivenSize)
{
    RecordingFramework fw;
    fw.m_bUseDepthBuffer = TRUE;
    // With no window and no notify target, the device is headless and takes the given 1024 by 768;
    // m_bUseDepthBuffer, set before creation, asks for an automatic depth stencil.
    fw.SetDeviceWindow(nullptr, nullptr, 1024, 768);
    ASSERT_EQ(fw.CreateFramework(nullptr), S_OK);
    EXPECT_EQ(fw.m_backBufferDesc.Width, 1024u);
    EXPECT_EQ(fw.m_backBufferDesc.Height, 768u);
    EXPECT_TRUE(fw.m_presentParams.EnableAutoDepthStencil);
    // This test has no fixture, so it releases the device itself.
    fw.ReleaseDevice();
}
