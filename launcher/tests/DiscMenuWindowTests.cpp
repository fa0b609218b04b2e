// The built disc's menu on a real display: its pictures and buttons on screen, Install clicked with the
// mouse leading into the disc's installer, and an installed game uninstalled by mouse. The home folder
// and the menu folders are temporary, so nothing of the machine's own is touched.
#include "launcher/Autox1.h"
#include "launcher/tests/TestApp.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The built disc: the game's folder is its Install folder.
fs::path DiscDir()
{
    const char* game = std::getenv("ORVANE_GAME_DIR");
    return game ? fs::path(game).parent_path() : fs::path();
}

// The file's NUL-separated entries, such as a process's environment.
std::vector<std::string> NulSeparated(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string entry; std::getline(in, entry, '\0');)
        out.push_back(entry);
    return out;
}

// Processes running the given program file with the given home folder: those a test started, and not
// those that a test running beside it started from the same disc.
std::vector<pid_t> ProcessesOf(const fs::path& program, const fs::path& home)
{
    const std::string homeEntry = "HOME=" + home.string();
    std::vector<pid_t> out;
    std::error_code ec;
    const fs::path target = fs::canonical(program, ec);
    DIR* d = ::opendir("/proc");
    if (!d)
        return out;
    while (dirent* e = ::readdir(d))
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        std::error_code ec2;
        const fs::path exe = fs::read_symlink(fs::path("/proc") / e->d_name / "exe", ec2);
        if (ec2 || exe != target) continue;
        const std::vector<std::string> env = NulSeparated(fs::path("/proc") / e->d_name / "environ");
        if (std::find(env.begin(), env.end(), homeEntry) != env.end()) out.push_back(pid);
    }
    ::closedir(d);
    return out;
}

// Clicks a control with the left button: pressed, then released over it.
void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

class DiscMenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        launcher_test::App();
        win32::SetResourceLanguage(win32::Language::English);
        char tmpl[] = "/tmp/launcher-window-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        m_home = m_root / "home";
        fs::create_directories(m_home);
        win32::SetHomeDirForTesting(m_home.string());
        ::setenv("HOME", m_home.c_str(), 1); // what the started installer sees
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        m_prevHook = vcl::SetMessageHook(
            [this](const vcl::TMessageRequest& r)
            {
                m_shown.push_back(r.Text);
                return static_cast<int>(r.Buttons & vcl::mbYes ? vcl::mrYes : vcl::mrOk);
            });
        ASSERT_FALSE(DiscDir().empty());
        m_form = std::make_unique<TAutoform>(DiscDir().string());
        m_form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void TearDown() override
    {
        m_form.reset();
        vcl::SetMessageHook(m_prevHook);
        win32::SetHomeDirForTesting({});
        fs::remove_all(m_root);
    }

    fs::path m_root, m_home;
    std::vector<std::string> m_shown;
    vcl::TMessageHook m_prevHook;
    std::unique_ptr<TAutoform> m_form;
};
} // namespace

TEST_F(DiscMenuWindowTest, TheMenuShowsItsPicturesAndButtons)
{
    const QImage shot = m_form->grab().toImage();
    const QPoint client = m_form->Client->pos();
    // The Install row's face beside its caption, the Exit row's, and the emblem's first frame drawn.
    EXPECT_EQ(shot.pixelColor(client + QPoint(292, 170)), vcl::ToQColor(m_form->AOLButton1->Color()));
    EXPECT_EQ(shot.pixelColor(client + QPoint(292, 240)), vcl::ToQColor(m_form->AOLButton4->Color()));
    EXPECT_TRUE(m_form->Kelvo->isVisible());
    EXPECT_TRUE(m_form->RILO->isVisible());
    EXPECT_GT(m_form->Anima->NumGlyphs(), 1);
    // The background picture is loaded: its pixel at the board's frame is not the form's white.
    EXPECT_NE(shot.pixelColor(client + QPoint(30, 200)), QColor(255, 255, 255));
}

TEST_F(DiscMenuWindowTest, InstallLeadsIntoTheDiscsInstaller)
{
    const fs::path installer = DiscDir() / "install";
    ASSERT_TRUE(fs::exists(installer));
    Click(m_form->Install);
    EXPECT_TRUE(m_shown.empty()) << "nothing installed: no question";
    EXPECT_FALSE(m_form->isVisible()) << "the menu makes way for the installer";
    std::vector<pid_t> started;
    for (int i = 0; i < 200 && started.empty(); ++i)
    {
        started = ProcessesOf(installer, m_home);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(started.size(), 1u) << "the installer runs";
    ::kill(started[0], SIGTERM);
}

TEST_F(DiscMenuWindowTest, AnInstalledGameIsUninstalledByMouse)
{
    // An installation as the installer leaves it: the folder, its menu group and the marker file.
    // Its names are the disc's settings.
    const std::string dir = m_form->StoredValue("Directory"), group = m_form->StoredValue("GameName");
    const std::string folder = "C:\\Program files\\Kelvo software\\" + dir + "\\";
    const fs::path game = m_home / "Program files" / "Kelvo software" / dir;
    const fs::path marker = m_home / (dir + "path.sys");
    fs::create_directories(game / "Art");
    std::ofstream(game / "game") << "game";
    std::ofstream(game / "Art" / "Mramor.bmp") << "BM";
    fs::permissions(game / "Art" / "Mramor.bmp", fs::perms::owner_read);
    std::ofstream(marker, std::ios::binary) << folder << "\r\n";
    {
        progman::CProgmanConversation pm;
        ASSERT_TRUE(pm.CreateGroup(group));
        ASSERT_TRUE(pm.AddItem(folder + "game", group, "", folder));
    }
    ASSERT_TRUE(fs::exists(progman::GroupMenuFile(group)));

    Click(m_form->Uninstall);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0], m_form->sureuninst->Caption() + " " + group + "?");
    EXPECT_EQ(m_shown[1], m_form->uninstcomp->Caption());
    EXPECT_FALSE(fs::exists(game));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(progman::GroupMenuFile(group)));
    EXPECT_TRUE(progman::GroupEntryFiles(group).empty());
    EXPECT_TRUE(m_form->isVisible());
}
