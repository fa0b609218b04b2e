#pragma once
// The whole game run from its built Install folder, as it is installed, with every message box recorded
// and answered OK. The build always writes that folder: a test without it fails.
#include "ShellTestEnv.h"

#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct RecordedBox
{
    std::string text;
    std::string caption;
    UINT type;
};

class GameAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedDir = std::filesystem::current_path();
        const char* dir = std::getenv("ORVANE_GAME_DIR");
        ASSERT_TRUE(dir && std::filesystem::exists(std::filesystem::path(dir) / "Art"))
            << "the game's Art folder is built";
        std::filesystem::current_path(dir);
        win32::SetResourceLanguage(win32::Language::English);
        m_boxes = std::make_unique<CMessageBoxHookScope>(
            [this](std::string_view text, std::string_view caption, UINT type)
            {
                m_box.push_back({std::string(text), std::string(caption), type});
                return IDOK;
            });
    }
    void TearDown() override
    {
        if (m_started) m_app.ExitInstance();
        m_boxes.reset();
        std::filesystem::current_path(m_savedDir);
    }
    // Starts the application and waits until its frame is on the screen.
    CMainFrame& Start()
    {
        EXPECT_TRUE(m_app.InitInstance());
        m_started = true;
        CMainFrame* pFrame = m_app.GetMainFrame();
        EXPECT_NE(pFrame, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pFrame));
        return *pFrame;
    }
    // No window manager activates a window here: the test does, and waits for the view to render.
    void Activate(CMainFrame& frame)
    {
        QApplication::setActiveWindow(&frame);
        frame.activateWindow();
        ASSERT_TRUE(ProcessUntil([&] { return frame.m_wndView.m_bRenderReady != FALSE; }));
    }

    COrvaneApp m_app;
    bool m_started = false;
    std::vector<RecordedBox> m_box;
    std::unique_ptr<CMessageBoxHookScope> m_boxes;
    std::filesystem::path m_savedDir;
};
