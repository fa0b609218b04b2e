// The wizard's pages and a whole installation of a small disc into a temporary home, without a screen.
#include "install/Inst1.h"
#include "install/Settings.h"
#include "platform/progman/Progman.h"
#include "install/InstallFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders first, and writes in binary mode so that CR LF and high bytes reach
// the file unchanged.
void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A press and then a release at (5,5), sent synchronously, which the flat button counts as one
// click inside it.
void Click(QWidget* w)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Pumps the event loop in slices of up to 5 ms until done() holds. Returns false if more than 10
// seconds pass first.
bool ProcessUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done())
    {
        if (t.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The start of the installer's last question, whose Yes starts the installed game.
constexpr const char* kFinalQuestion = "Установка успешно завершена! Запустить";

// A disc in a temporary folder and a home for "C:\".
class InstallTest : public ::testing::Test
{
protected:
    // Each test process gets its own temporary root, holding a disc and a home that stands in for
    // "C:\". The XDG variables send the menu entries into that home too.
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("install-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        m_disc = m_root / "disc";
        m_home = m_root / "home";
        fs::create_directories(m_home);
        win32::SetHomeDirForTesting(m_home.string());
        ::setenv("XDG_DATA_HOME", (m_home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_home / ".config").c_str(), 1);
        // Starts from the plain settings; a test that needs different values rewrites the file.
        WriteSettings("");
        // A one-line licence in Windows-1251 bytes with a CR LF end; page 1 must show it as
        // exactly one line.
        Write(m_disc / "license.txt", "\xCB\xE8\xF6\xE5\xED\xE7\xE8\xFF\r\n");
        Write(m_disc / "gdata" / "readme.ico", "icon");
        const fs::path in = m_disc / "Install";
        Write(in / "Game", "#!/bin/sh\npwd > '" + (m_home / "started.tmp").string() + "'\nmv '" +
                               (m_home / "started.tmp").string() + "' '" + (m_home / "started").string() + "'\n");
        // The game file must be executable; the install test checks that the copy keeps the
        // owner's execute bit.
        fs::permissions(in / "Game", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        Write(in / "Readme.txt", "readme");
        // Given an old modification time, so the tests can check that the copy keeps the source's
        // time.
        Write(in / "Art" / "board.x", std::string(300000, 'b'));
        Write(in / "Art" / "deeper" / "stone.tga", "stone");
        // The folder named "D" must be copied as an ordinary folder, even though NormalizeFolder
        // turns a lone "D" typed as a destination into a drive root.
        Write(in / "D" / "one-letter.txt", "kept as a folder name");
        // The hidden files and the empty folder do not appear in the expected copy lists, so they
        // show that such entries are not copied.
        Write(in / ".profile", "hidden");
        Write(in / "Art" / ".cache", "hidden");
        fs::create_directories(in / "empty");
        m_oldTime = fs::file_time_type::clock::now() - std::chrono::hours(72);
        fs::last_write_time(in / "Art" / "board.x", m_oldTime);

        // Every message box goes through this hook: it is recorded and answered with m_answer. A
        // Yes to the final question marks that a game is starting, and any error after it clears
        // that mark.
        m_prevHook = SetMessageHook([this](const TMessageRequest& r) {
            m_messages.push_back(r);
            if (r.Text.rfind(kFinalQuestion, 0) == 0) m_gameStarting = m_answer == mrYes;
            if (r.Kind == mtError) m_gameStarting = false; // the start failed and said so
            return m_answer;
        });
    }
    // The hook is restored and any started game is awaited before the root is removed, because the
    // game still writes into the home folder.
    void TearDown() override
    {
        SetMessageHook(m_prevHook);
        AwaitStartedGame();
        delete m_form;
        win32::SetHomeDirForTesting("");
        fs::remove_all(m_root);
    }
    // The extra lines go before the standard ones, because the first of two equal keys wins; this
    // lets an extra line override a standard value.
    void WriteSettings(const std::string& extra)
    {
        Write(m_disc / "gdata" / "config.dat",
              settings::ScrambleSettingsText("[Kelvo software installer]\n" + extra + // the first of equal keys wins
                                             "GameName=Orvane Test\nDirectory=Orvane\n"
                                             "ExeName=Game.exe\nExeNameS=Game.exe\nNamerun=Game.exe\n"));
    }
    // A wizard in an application not yet told to end: after an earlier wizard's end, a check that this one
    // ended the application would hold whatever this one did.
    TInstform* NewForm()
    {
        *Application = TApplication();
        // The disc folder is passed with a trailing separator, the same form main passes the
        // program's own folder in.
        return m_form = new TInstform(m_disc.string() + "/");
    }
    TInstform* Open()
    {
        // The wizard shows its pages only after the intro, so this waits until the Back button is
        // visible.
        NewForm();
        m_form->Show();
        EXPECT_TRUE(ProcessUntil([&] { return m_form->Back->Visible(); })) << "the wizard comes after the intro";
        return m_form;
    }
    // Next through the licence to the folder page, then the parent folder.
    void ToFolderPage(const std::string& parent)
    {
        // Next opens the licence page, the switch accepts it, and Next opens the folder page.
        Click(m_form->_next);
        Click(m_form->Acceptswi);
        Click(m_form->_next);
        ASSERT_EQ(m_form->Page(), 2);
        // The folder is typed only after page 2 is entered, because entering the page puts the
        // default folder back into the edit.
        m_form->editDir->SetText(parent);
    }
    // A Yes to the final question starts the disc's stand-in game, which writes into the home folder on its
    // own time: the home folder is cleared only once it has finished, or the removal races its writes.
    void AwaitStartedGame()
    {
        // Does nothing unless a Yes to the final question has started the game and no error
        // followed.
        if (!m_gameStarting) return;
        EXPECT_TRUE(ProcessUntil([&] { return fs::exists(m_home / "started"); })) << "the started game finishes";
        m_gameStarting = false;
    }
    // Lists every entry under dir as a relative path, with a trailing "/" for folders. The list is
    // sorted so it compares equal regardless of directory order.
    std::vector<std::string> CopiedFiles(const fs::path& dir)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_root, m_disc, m_home;
    fs::file_time_type m_oldTime;
    TInstform* m_form = nullptr;
    std::vector<TMessageRequest> m_messages;
    // The answer the hook gives to every message box, whatever the message.
    int m_answer = mrYes;
    // Set by the hook when the final question is answered Yes and cleared by an error;
    // AwaitStartedGame reads it.
    bool m_gameStarting = false;
    TMessageHook m_prevHook;
};
} // namespace

// NormalizeFolder adds a trailing backslash. With the drive rule, a lone letter becomes that
// drive's root. Empty text, a bare "C:" and a path ending in "/" come back unchanged.
TEST(InstallStep, FolderNormalisationAndPercentages)
{
    struct Case
    {
        const char* text;
        bool driveRule;
        const char* normal;
    } const folders[] = {{"D:\\Games", true, "D:\\Games\\"}, {"D:\\Games\\", true, "D:\\Games\\"}, {"D", true, "D:\\"},
                         {"d", true, "d:\\"},           {"D", false, "D\\"},                   {"", true, ""},
                         {"C:", true, "C:"},            {"/opt/games/", true, "/opt/games/"}};
    for (const Case& c : folders)
        EXPECT_EQ(NormalizeFolder(c.text, c.driveRule), c.normal) << c.text;

    std::vector<int> eight;
    for (int i = 1; i <= 8; ++i)
        eight.push_back(ProgressPercent(i, 8));
    // ProgressPercent(i, n) rounds i×100/n to the nearest whole number, with halves going to the
    // even neighbour: 12.5 gives 12, 37.5 gives 38, 62.5 gives 62 and 87.5 gives 88.
    EXPECT_EQ(eight, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(ProgressPercent(3, 10), 30);
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(2, 3), 67);
    // Zero of zero files gives 0 rather than a division by zero.
    EXPECT_EQ(ProgressPercent(0, 0), 0);
}

TEST_F(InstallTest, PagesShowTheirControlsAndTheSwitchGatesNext)
{
    TInstform* f = Open();
    // The caption is the section name, then " - ", then GameName from the settings.
    EXPECT_EQ(f->Capti->Caption(), "Kelvo software installer - Orvane Test");
    EXPECT_EQ(f->License->Lines.Count(), 1);
    EXPECT_EQ(f->License->Lines[0], "Лицензия");

    struct Row
    {
        int page;
        bool back, next;
        std::vector<QWidget*> shown, hidden;
    };
    // Each row lists the page number, the states of Back and Next, and which controls that page
    // shows and hides.
    const std::vector<Row> rows = {
        {0, false, true, {f->Info}, {f->Acceptswi, f->Accept, f->License, f->Progress, f->Progres, f->Progtex}},
        {1, true, false, {f->Acceptswi, f->Accept, f->License}, {f->Info, f->Directories, f->editDir, f->drivebx}},
        {2, true, true, {f->Directories, f->editDir, f->drivebx}, {f->Acceptswi, f->Accept, f->License, f->Info}},
    };
    auto check = [&](const Row& r) {
        EXPECT_EQ(f->Page(), r.page);
        EXPECT_EQ(f->_back->Enabled, r.back) << r.page;
        EXPECT_EQ(f->_next->Enabled, r.next) << r.page;
        for (QWidget* w : r.shown)
            EXPECT_FALSE(w->isHidden()) << r.page << " " << w->objectName().toStdString();
        for (QWidget* w : r.hidden)
            EXPECT_TRUE(w->isHidden()) << r.page << " " << w->objectName().toStdString();
    };
    check(rows[0]);
    // Back is disabled on page 0, so clicking it keeps the wizard on the same page.
    Click(f->_back); // off on page 0: nothing
    check(rows[0]);
    Click(f->_next);
    check(rows[1]);
    Click(f->_next); // off until the licence is accepted
    check(rows[1]);
    // Two clicks switch the acceptance on and then off again, which turns Next off again.
    Click(f->Acceptswi);
    Click(f->Acceptswi);
    EXPECT_FALSE(f->_next->Enabled) << "switched on and off again";
    Click(f->Acceptswi);
    EXPECT_TRUE(f->_next->Enabled);
    Click(f->_next);
    check(rows[2]);
    EXPECT_EQ(f->editDir->Text(), "C:\\Program files\\Kelvo software");
    f->editDir->SetText("C:\\Elsewhere");
    // Going Back to page 1 keeps the switch on, but coming forward again resets the typed folder.
    Click(f->_back);
    EXPECT_TRUE(f->_next->Enabled) << "page 1 keeps the switch's state";
    Click(f->_next);
    EXPECT_EQ(f->editDir->Text(), "C:\\Program files\\Kelvo software") << "entering page 2 sets the default again";

    // Cancel answered No changes nothing.
    m_answer = mrNo;
    // The Cancel question is asked exactly once. A No leaves the wizard visible on the same page.
    Click(f->_cancel);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].Text, "Вы уверены, что хотите выйти?");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Page(), 2);
}

// Each case must keep the wizard on the folder page with exactly one message. Nothing may be
// written: no marker, no change to .bashrc and nothing in the folder behind the link.
TEST_F(InstallTest, DestinationsThatAreRefused)
{
    // Where Uninstall would not go: a link on the way, a file of the game folder's name.
    fs::create_directories(m_root / "elsewhere");
    // A link in the home folder whose target lies outside the home.
    fs::create_directory_symlink(m_root / "elsewhere", m_home / "Linked");
    // A file already named like the game folder, inside the chosen parent folder.
    Write(m_home / "Taken" / "Orvane", "a file");
    // Proves that a Directory of ".bashrc" cut short by a NUL can neither create ".bashrcpath.sys"
    // nor overwrite this file.
    Write(m_home / ".bashrc", "the user's own\n");
    const std::string home = m_home.string();
    struct Case
    {
        std::string settings;
        std::string parent;
    } const cases[] = {
        {"", ""},
        {"", "Games"},
        {"", "C:Games"},
        {"", "D:\\Games"},
        {"Directory=..\n", "C:\\Games"},
        {"Directory=a\\b\n", "C:\\Games"},
        {"Directory=\n", "C:\\Games"},
        {"ExeName=..\\..\\evil.exe\n", "C:\\Games"},
        {"Namerun=/bin/sh\n", "C:\\Games"},
        // A NUL or another control character would cut or bend a file name; names past the cap are no names.
        {std::string("Directory=.bashrc") + '\0' + "\n", "C:\\Games"},
        {"Directory=Orv\tane\n", "C:\\Games"},
        {"Directory=" + std::string(201, 'd') + "\n", "C:\\Games"},
        {"GameName=" + std::string(201, 'g') + "\n", "C:\\Games"},
        {std::string("ExeName=Game") + '\x01' + ".exe\n", "C:\\Games"},
        // Letters the marker's code page lacks; folders the disc menu cannot remove.
        {"", "C:\\Jeux vidéo"},
        {"", "/sys/Games"},
        {"", home + "/../elsewhere"},
        {"", "C:\\Linked"},
        {"", home + "/Linked/Deeper"},
        {"", "C:\\Taken"},
    };
    // Each case rewrites the settings and builds a fresh wizard, so no state carries over from the
    // previous case.
    for (const Case& c : cases)
    {
        WriteSettings(c.settings);
        delete m_form;
        m_messages.clear();
        Open();
        ToFolderPage(c.parent);
        Click(m_form->_next);
        EXPECT_EQ(m_form->Page(), 2) << c.settings << c.parent;
        ASSERT_EQ(m_messages.size(), 1u) << c.settings << c.parent;
        // The message must not echo a NUL from the settings.
        EXPECT_EQ(m_messages[0].Text.find('\0'), std::string::npos);
        EXPECT_FALSE(fs::exists(m_home / "Orvanepath.sys"));
        EXPECT_FALSE(fs::exists(m_home / ".bashrcpath.sys"));
        EXPECT_EQ(Read(m_home / ".bashrc"), "the user's own\n");
        // Nothing may have been written through the link into the folder it points to.
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere")) << c.parent;
    }
}

// A drive path, a home path, a lower-case name, forward slashes and a Cyrillic name must each
// resolve to the folder that exists, and the marker must lead back to it.
TEST_F(InstallTest, EveryDestinationItAcceptsIsOneUninstallFinds)
{
    // The folder shown in the edit as Next is pressed, typed either way, is the one installed into and
    // the one the marker names for Play and Uninstall.
    const std::string home = m_home.string();
    struct Case
    {
        std::string parent;
        fs::path dest;
    } const cases[] = {
        {"C:\\Games", m_home / "Games" / "Orvane"},
        {home + "/Games", m_home / "Games" / "Orvane"},
        {home + "/games/Deeper/", m_home / "Games" / "Deeper" / "Orvane"},
        {"c:/GAMES", m_home / "Games" / "Orvane"},
        {"C:\\Игры", m_home / "Игры" / "Orvane"},
    };
    m_answer = mrNo; // no game started while the next case clears the home folder
    for (const Case& c : cases)
    {
        // Each case starts from a home holding only an existing "Games" folder, so "games" and
        // "GAMES" must find that folder by letter case.
        fs::remove_all(m_home);
        fs::create_directories(m_home / "Games");
        delete m_form;
        Open();
        ToFolderPage(c.parent);
        Click(m_form->_next);
        ASSERT_TRUE(fs::is_regular_file(c.dest / "Game")) << c.parent;
        // The marker is one line ending in CR LF; what comes before the line end is converted from
        // Windows-1251 for comparison.
        const std::string marker = Read(m_home / "Orvanepath.sys");
        ASSERT_GE(marker.size(), 2u);
        const std::string line = win32::Cp1251ToUtf8(marker.substr(0, marker.size() - 2));
        EXPECT_EQ(line, m_form->DestDir());
        // The marker's line must pass CheckInstallFolder with the verdict Folder and lead to the
        // same path the files were copied to.
        const settings::InstallFolder folder = settings::CheckInstallFolder(line, "Orvane", home);
        EXPECT_EQ(folder.verdict, settings::FolderVerdict::Folder) << c.parent << " -> " << line;
        EXPECT_EQ(folder.path, c.dest.string()) << c.parent;
    }
}

// Each case puts something at the marker's path first. Only an existing marker may be replaced;
// any other file, or a link, must leave the marker's path and the user's file untouched.
TEST_F(InstallTest, TheMarkerIsWrittenOnlyOverAMarkerAndNeverThroughALink)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        bool installs;
    } const cases[] = {
        {"a link to the user's file",
         [&] { fs::create_symlink(m_home / "notes.txt", m_home / "Orvanepath.sys"); }, false},
        {"a link to nowhere", [&] { fs::create_symlink(m_home / "none.txt", m_home / "Orvanepath.sys"); },
         false},
        {"a file that is no marker", [&] { Write(m_home / "Orvanepath.sys", "my own text\nof two lines\n"); },
         false},
        {"an older installation's marker", [&] { Write(m_home / "Orvanepath.sys", "C:\\Old\\Orvane\\\r\n"); },
         true},
    };
    m_answer = mrNo; // no game started while the next case clears the home folder
    for (const Case& c : cases)
    {
        fs::remove_all(m_home);
        Write(m_home / "notes.txt", "the user's notes\r\n\x98\n");
        c.prepare();
        // The entry's type is taken without following a link, so a link is compared as a link
        // afterwards.
        const auto before = fs::symlink_status(m_home / "Orvanepath.sys").type();
        const std::string text =
            fs::is_regular_file(m_home / "Orvanepath.sys") ? Read(m_home / "Orvanepath.sys") : "";
        delete m_form;
        m_messages.clear();
        Open();
        ToFolderPage("C:\\Games");
        Click(m_form->_next);
        // The user's file behind the link keeps its bytes in every case.
        EXPECT_EQ(Read(m_home / "notes.txt"), "the user's notes\r\n\x98\n") << c.what;
        EXPECT_EQ(fs::exists(m_home / "Games" / "Orvane" / "Game"), c.installs) << c.what;
        if (c.installs)
        {
            // An older marker is replaced by the new folder's marker.
            EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Games\\Orvane\\\r\n") << c.what;
            continue;
        }
        // A refused marker ends with an error that names the marker file and leads back to the
        // folder page.
        ASSERT_FALSE(m_messages.empty()) << c.what;
        EXPECT_EQ(m_messages.back().Kind, mtError) << c.what;
        EXPECT_NE(m_messages.back().Text.find("Orvanepath.sys"), std::string::npos) << m_messages.back().Text;
        EXPECT_EQ(fs::symlink_status(m_home / "Orvanepath.sys").type(), before) << c.what;
        if (!text.empty())
        {
            EXPECT_EQ(Read(m_home / "Orvanepath.sys"), text) << c.what;
        }
        EXPECT_EQ(m_form->Page(), 2) << c.what << ": back on the folder page";
    }
}

TEST_F(InstallTest, ADamagedSettingsFileStopsTheInstallerWithItsReason)
{
    // The scrambled standard settings, used to build the truncated and oversized cases.
    const std::string good = Read(m_disc / "gdata" / "config.dat");
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::string reason; // a part of the message
    } const cases[] = {
        {"empty", [](const fs::path& p) { Write(p, ""); }, "it is empty"},
        {"cut short", [&](const fs::path& p) { Write(p, good.substr(0, good.size() / 2 + 1)); },
         "middle of line"},
        {"not an INI file", [](const fs::path& p) { Write(p, std::string("\x89PNG\r\n\x1a\n\0\0\r\n", 12)); },
         "is not a setting"},
        {"another section", [](const fs::path& p) { Write(p, "[Other]\r\nGameName=x\r\n"); }, "no section"},
        {"a 5 MB line",
         [&](const fs::path& p) { Write(p, good + "GameName=" + std::string(5 << 20, 'a') + "\r\n"); },
         "far larger"},
        {"a line past 4096 characters",
         [&](const fs::path& p)
         { Write(p, "[Kelvo software installer]\r\nGameName=" + std::string(5000, 'a') + "\r\n"); },
         "longer than 4096"},
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p); },
         std::strerror(EISDIR)},
    };
    // English resources, so the expected reason texts can be matched; Russian is restored after
    // the loop.
    win32::SetResourceLanguage(win32::Language::English);
    for (const Case& c : cases)
    {
        const fs::path file = m_disc / "gdata" / "config.dat";
        fs::remove_all(file);
        c.damage(file);
        delete m_form;
        m_messages.clear();
        // NewForm rather than Open, because a damaged file stops the wizard before its pages ever
        // appear.
        NewForm();
        m_form->Show();
        ASSERT_EQ(m_messages.size(), 1u) << c.what;
        EXPECT_EQ(m_messages[0].Kind, mtError) << c.what;
        // The message names the settings file by this form of its name, whatever the actual letter
        // case on disk.
        EXPECT_NE(m_messages[0].Text.find("GDATA\\Config.dat"), std::string::npos)
            << c.what << ": " << m_messages[0].Text;
        EXPECT_NE(m_messages[0].Text.find(c.reason), std::string::npos)
            << c.what << ": " << m_messages[0].Text;
        // The application is told to end and the wizard stays hidden.
        EXPECT_TRUE(Application->Terminated()) << c.what;
        EXPECT_FALSE(m_form->isVisible()) << c.what;
    }
    win32::SetResourceLanguage(win32::Language::Russian);

    // A missing file is what the built-in values are for.
    fs::remove_all(m_disc / "gdata" / "config.dat");
    delete m_form;
    m_messages.clear();
    Open();
    EXPECT_TRUE(m_messages.empty());
    // Without a settings file, the built-in GameName is used and no message appears.
    EXPECT_EQ(m_form->Capti->Caption(), "Kelvo software installer - Зелкора");
}

TEST_F(InstallTest, AYesThatStartsNothingSaysSo)
{
    // Namerun names a file the disc lacks, so the game cannot be started after the install.
    WriteSettings("Namerun=Missing.exe\n");
    Open();
    ToFolderPage("C:\\Games");
    Click(m_form->_next);
    ASSERT_GE(m_messages.size(), 2u);
    // The final question comes second to last, and the error naming the missing program in the
    // installed folder comes last.
    EXPECT_EQ(m_messages[m_messages.size() - 2].Text, "Установка успешно завершена! Запустить Orvane Test ?");
    EXPECT_EQ(m_messages.back().Kind, mtError);
    EXPECT_NE(m_messages.back().Text.find("C:\\Games\\Orvane\\Missing.exe"), std::string::npos)
        << m_messages.back().Text;
}

TEST_F(InstallTest, InstallsTheDiscAndStartsTheGameInItsFolder)
{
    Open();
    std::vector<int> overall;
    // Runs after each copied file; it records the overall gauge and checks that the file gauge has
    // been reset.
    m_form->OnFileCopied = [&] {
        overall.push_back(static_cast<int>(m_form->Progress->Progress()));
        EXPECT_EQ(m_form->Progres->Progress(), 0) << "the file gauge is back at 0 after each file";
    };
    ToFolderPage("C:\\Games");
    Click(m_form->_next);

    EXPECT_EQ(m_form->DestDir(), "C:\\Games\\Orvane\\");
    EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Games\\Orvane\\\r\n");
    const fs::path dest = m_home / "Games" / "Orvane";
    // readme.ico comes from gdata; the hidden files, the empty folder and the disc's own folder
    // layout are absent.
    EXPECT_EQ(CopiedFiles(dest), (std::vector<std::string>{"Art/", "Art/board.x", "Art/deeper/", "Art/deeper/stone.tga",
                                                          "D/", "D/one-letter.txt", "Game", "Readme.txt", "readme.ico"}));
    EXPECT_EQ(fs::last_write_time(dest / "Art" / "board.x"), m_oldTime);
    EXPECT_NE(fs::status(dest / "Game").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The five files under Install count toward the total; readme.ico does not. Each file adds one
    // fifth, so the gauge reads 20, 40, 60, 80 and 100.
    EXPECT_EQ(m_form->TotalFiles(), 5);
    EXPECT_EQ(overall, (std::vector<int>{20, 40, 60, 80, 100}));

    // The menu folder with the readme and game items, each started in the installation folder.
    const auto entries = progman::GroupEntryFiles("Orvane Test");
    // Two menu entries: the readme and the game.
    ASSERT_EQ(entries.size(), 2u);
    std::string all;
    for (const auto& e : entries)
    {
        all += Read(e);
        // Runs the desktop-file validator only where it is installed.
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0)
        {
            EXPECT_EQ(std::system(("desktop-file-validate --no-hints '" + e + "'").c_str()), 0);
        }
    }
    EXPECT_NE(all.find("Name=Orvane Test\n"), std::string::npos);
    EXPECT_NE(all.find("Name=View readme file\n"), std::string::npos);
    // The program path is quoted on the Exec line, and Path sets the installation folder as the
    // working folder.
    EXPECT_NE(all.find("Exec=\"" + (dest / "Game").string() + "\"\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Path=" + dest.string() + "\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(progman::GroupMenuFile("Orvane Test")));

    // The final question, answered Yes, starts the game with its folder as the working folder.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back().Text, "Установка успешно завершена! Запустить Orvane Test ?");
    // The Yes starts the game asynchronously; "started" appears once the game has written its
    // working folder.
    ASSERT_TRUE(ProcessUntil([&] { return fs::exists(m_home / "started"); }));
    EXPECT_EQ(Read(m_home / "started"), dest.string() + "\n");
    // The wizard is hidden once the game has been started.
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(InstallTest, CancelMidCopyKeepsWhatTheFolderHeldBefore)
{
    // Cancel answered Yes, or the window closed, in the middle of the copy (which pumps messages).
    const std::vector<std::pair<const char*, std::function<void(TInstform*)>>> stops = {
        {"Cancel", [](TInstform* f) { Click(f->_cancel); }},
        {"closing the window", [](TInstform* f) { f->close(); }},
    };
    const fs::path dest = m_home / "Games" / "Orvane";
    // Stopping after file 5 stops after the last file, so even a complete copy must be rolled
    // back.
    for (int stopAfter : {3, 5})
        for (const auto& [what, stop] : stops)
        {
            fs::remove_all(m_home);
            Write(dest / "saved-game.sav", "mine");
            Write(dest / "Art" / "my-theme.tem", "mine too");
            // Files of the user's with names the disc has too: each comes back as it was, link and all.
            Write(dest / "Readme.txt", "my notes\n\x98\xff\r\n");
            Write(m_root / "linked-board.x", "a board kept elsewhere");
            // A link under a name the disc also has; the rollback must restore the link itself and
            // leave its target alone.
            fs::create_symlink(m_root / "linked-board.x", dest / "Art" / "board.x");
            // Put back byte for byte, a byte no letter of Windows-1251 stands for included.
            Write(m_home / "Orvanepath.sys", "C:\\Old\x98\\Orvane\\\r\n");
            // The user's folder before the install, which must come back exactly.
            const auto before = CopiedFiles(dest);
            delete m_form;
            Open();
            int files = 0;
            // Cancels or closes the window while the copy is still running, from inside the
            // callback for file number stopAfter.
            m_form->OnFileCopied = [&, stop = stop, stopAfter]
            {
                if (++files == stopAfter) stop(m_form);
            };
            ToFolderPage("C:\\Games");
            Click(m_form->_next);

            // The callback ran exactly stopAfter times, so no file was copied after the stop.
            EXPECT_EQ(files, stopAfter) << what << ": the copy stopped there";
            EXPECT_EQ(CopiedFiles(dest), before) << what;
            EXPECT_EQ(Read(dest / "Readme.txt"), "my notes\n\x98\xff\r\n") << what;
            EXPECT_EQ(fs::read_symlink(dest / "Art" / "board.x"), m_root / "linked-board.x") << what;
            EXPECT_EQ(Read(m_root / "linked-board.x"), "a board kept elsewhere") << what;
            // The marker's original bytes come back, including a byte Windows-1251 does not map.
            EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Old\x98\\Orvane\\\r\n")
                << what << ": the marker it replaced comes back";
            // A stopped install leaves no menu entries, and the application is told to end.
            EXPECT_TRUE(progman::GroupEntryFiles("Orvane Test").empty()) << what;
            EXPECT_TRUE(Application->Terminated()) << what;
        }
}

TEST_F(InstallTest, InstallsIntoAFolderWhoseNamesDifferInCase)
{
    // The folder and file names are matched without regard to letter case (the exact name first, else the
    // first in sorted order), so the copy writes into what is there; Cancel leaves exactly what was there.
    const fs::path dest = m_home / "games" / "ORVANE";
    const std::vector<std::string> before = {"README.txt", "art/", "art/BOARD.X", "art/mine.tem", "readme.TXT"};
    // A disc file with a backslash in its name; it is neither counted nor copied.
    Write(m_disc / "Install" / "odd\\name.txt", "no Windows-style name reaches this one");
    struct Case
    {
        // files counts from 1, so a stopAfter of 0 never matches and the copy runs to its end.
        int stopAfter; // files; 0: the copy runs to its end
        std::vector<std::string> after;
    } const cases[] = {
        {0, {"D/", "D/one-letter.txt", "Game", "README.txt", "art/", "art/BOARD.X", "art/deeper/", "art/deeper/stone.tga",
             "art/mine.tem", "readme.TXT", "readme.ico"}},
        {3, before},
    };
    for (const Case& c : cases)
    {
        // The previous case answered Yes, so its game must finish before the home folder is
        // cleared.
        AwaitStartedGame();
        fs::remove_all(m_home);
        // Two names match "Readme.txt" without regard to case. "README.txt" sorts first, so it is
        // written and "readme.TXT" is kept.
        Write(dest / "README.txt", "old");
        Write(dest / "readme.TXT", "old too");
        Write(dest / "art" / "BOARD.X", "old board");
        Write(dest / "art" / "mine.tem", "mine");
        ASSERT_EQ(CopiedFiles(dest), before);
        delete m_form;
        Open();
        int files = 0;
        m_form->OnFileCopied = [&] {
            if (++files == c.stopAfter) Click(m_form->_cancel);
        };
        ToFolderPage("C:\\Games");
        Click(m_form->_next);

        EXPECT_EQ(m_form->TotalFiles(), 5) << c.stopAfter;
        // Disc files land in the existing differently cased names: Art in art, board.x in BOARD.X,
        // Readme.txt in README.txt. New names such as D and Game are created as the disc spells
        // them.
        EXPECT_EQ(CopiedFiles(dest), c.after) << c.stopAfter;
        // No second folder, such as one spelled "Games" or "Orvane", appears beside the existing
        // one.
        EXPECT_EQ(CopiedFiles(m_home / "games"), [&] {
            std::vector<std::string> all = {"ORVANE/"};
            for (const std::string& f : c.after)
                all.push_back("ORVANE/" + f);
            return all;
        }()) << c.stopAfter << ": nothing beside the folder that was there";
        EXPECT_EQ(Read(dest / "readme.TXT"), "old too") << c.stopAfter;
        if (c.stopAfter == 0)
        {
            EXPECT_EQ(Read(dest / "README.txt"), "readme");
            EXPECT_EQ(Read(dest / "art" / "BOARD.X"), std::string(300000, 'b'));
            // The replaced file takes the disc file's contents and its old modification time.
            EXPECT_EQ(fs::last_write_time(dest / "art" / "BOARD.X"), m_oldTime);
        }
    }
}

TEST_F(InstallTest, CopyErrorsNameTheFileAndTheReasonAndLeadBackToTheFolderPage)
{
    // A link to /proc/self/mem: reading it from offset 0 fails with an input/output error on
    // Linux.
    const fs::path unreadable = m_disc / "Install" / "Art" / "unreadable.x";
    const fs::path dest = m_home / "Games" / "Orvane";
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::string message; // the start of the error, with the file it names
        int reason;          // the system's reason, which the message gives too
        std::function<void()> after;
    } const cases[] = {
        {"a file stands where the folder should be",
         [&] { Write(m_home / "Games", "a file"); },
         "Cannot create file C:\\Games\\Orvane\\",
         ENOTDIR,
         {}},
        {"a read-only file of the same name",
         [&]
         {
             Write(dest / "Readme.txt", "old");
             // The owner may read but not write, so opening it for writing fails with EACCES.
             fs::permissions(dest / "Readme.txt", fs::perms::owner_read);
         },
         "Cannot create file C:\\Games\\Orvane\\Readme.txt", EACCES,
         [&] { EXPECT_EQ(Read(dest / "Readme.txt"), "old") << "what was there before stays"; }},
        // Reading this file fails with an input/output error, as a scratched disc does.
        {"a disc file that cannot be read", [&] { fs::create_symlink("/proc/self/mem", unreadable); },
         "Stream read error\n" + m_disc.string() + "/Install\\Art\\unreadable.x", EIO,
         [&] { fs::remove(unreadable); }},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        c.prepare();
        // The user's own files in the folder, some of which the copy replaces before it fails.
        const bool folder = !fs::exists(m_home / "Games") || fs::is_directory(m_home / "Games");
        if (folder)
        {
            // These files share names with disc files, so the copy may replace some of them before
            // it fails.
            Write(dest / "Game", "the user's own game\r\n\x98");
            Write(dest / "Art" / "board.x", "the user's board");
            Write(dest / "mine.txt", "mine");
        }
        const auto before = folder ? CopiedFiles(dest) : std::vector<std::string>{};
        delete m_form;
        m_messages.clear();
        Open();
        ToFolderPage("C:\\Games");
        Click(m_form->_next);
        ASSERT_FALSE(m_messages.empty()) << c.what;
        const std::string text = m_messages.back().Text;
        EXPECT_EQ(m_messages.back().Kind, mtError) << c.what;
        // The message must begin with the expected text and must also contain the system's text
        // for the reason.
        EXPECT_EQ(text.rfind(c.message, 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find(std::strerror(c.reason)), std::string::npos) << c.what << ": " << text;
        // A failed copy leaves neither menu entries nor a marker.
        EXPECT_TRUE(progman::GroupEntryFiles("Orvane Test").empty()) << c.what;
        EXPECT_FALSE(fs::exists(m_home / "Orvanepath.sys")) << c.what;
        if (folder)
        {
            // Every replaced file comes back and nothing new remains.
            EXPECT_EQ(CopiedFiles(dest), before) << c.what << ": nothing added, nothing left aside";
            EXPECT_EQ(Read(dest / "Game"), "the user's own game\r\n\x98") << c.what;
            EXPECT_EQ(Read(dest / "Art" / "board.x"), "the user's board") << c.what;
        }
        // Removes the unreadable link so the retry below can copy the disc.
        if (c.after) c.after();

        // Back on the folder page with Back and Next: another folder installs.
        EXPECT_EQ(m_form->Page(), 2) << c.what;
        EXPECT_FALSE(m_form->editDir->isHidden()) << c.what;
        // Back on page 2, both buttons are enabled and Next is at top 400.
        EXPECT_TRUE(m_form->_next->Enabled && m_form->_back->Enabled) << c.what;
        EXPECT_EQ(m_form->_next->Top(), 400) << c.what;
        m_form->editDir->SetText("C:\\Other");
        m_messages.clear();
        // A No to the retry's final question, so no game starts while the next case clears the
        // home folder.
        m_answer = mrNo;
        Click(m_form->_next);
        m_answer = mrYes;
        // The retry into another folder installs the files and writes that folder's marker.
        EXPECT_TRUE(fs::is_regular_file(m_home / "Other" / "Orvane" / "Readme.txt")) << c.what;
        EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Other\\Orvane\\\r\n") << c.what;
    }
}

TEST_F(InstallTest, SlideShowRunsThroughTheNumberedPictures)
{
    struct Case
    {
        // Which of Pict0r.bmp to Pict2r.bmp exist on the disc for this case.
        std::vector<int> present;
        std::vector<int> shown; // the picture shown after each tick, from Tag 0 (-1: none yet)
    } const cases[] = {{{0, 1}, {0, 1, 0, 1}}, {{1}, {-1, 1, 1, 1}}, {{}, {-1, -1}}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 3; ++i)
            fs::remove(m_disc / "gdata" / ("Pict" + std::to_string(i) + "r.bmp"));
        QImage img(8, 8, QImage::Format_RGB32);
        for (int n : c.present)
        {
            // Picture n is filled with red n×100, so red/100 read back gives the picture's number.
            img.fill(QColor(n * 100, 0, 0));
            img.save(QString::fromStdString((m_disc / "gdata" / ("Pict" + std::to_string(n) + "r.bmp")).string()), "BMP");
        }
        delete m_form;
        Open();
        // The show starts counting from picture 0.
        m_form->Pictimer.Tag = 0;
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i)
        {
            // Calls the timer handler directly, so each loop step is exactly one tick, with no
            // waiting.
            m_form->PictimerTimer(&m_form->Pictimer);
            const QImage& pic = m_form->Backimage->Picture();
            shown.push_back(pic.isNull() ? -1 : pic.pixelColor(0, 0).red() / 100);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetSilentMedia(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
