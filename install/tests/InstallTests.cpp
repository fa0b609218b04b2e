// The wizard's pages and a whole installation of a small disc into a temporary home, without a screen.
#include "install/Inst1.h"
#include "install/Settings.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void Click(QWidget* w)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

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

// A disc in a temporary folder and a home for "C:\".
class InstallTest : public ::testing::Test
{
protected:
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
        WriteSettings("");
        Write(m_disc / "license.txt", "\xCB\xE8\xF6\xE5\xED\xE7\xE8\xFF\r\n");
        Write(m_disc / "gdata" / "readme.ico", "icon");
        const fs::path in = m_disc / "Install";
        Write(in / "Game", "#!/bin/sh\npwd > '" + (m_home / "started.tmp").string() + "'\nmv '" +
                               (m_home / "started.tmp").string() + "' '" + (m_home / "started").string() + "'\n");
        fs::permissions(in / "Game", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        Write(in / "Readme.txt", "readme");
        Write(in / "Art" / "board.x", std::string(300000, 'b'));
        Write(in / "Art" / "deeper" / "stone.tga", "stone");
        Write(in / "D" / "one-letter.txt", "kept as a folder name");
        Write(in / ".profile", "hidden");
        Write(in / "Art" / ".cache", "hidden");
        fs::create_directories(in / "empty");
        m_oldTime = fs::file_time_type::clock::now() - std::chrono::hours(72);
        fs::last_write_time(in / "Art" / "board.x", m_oldTime);

        m_prevHook = SetMessageHook([this](const TMessageRequest& r) {
            m_messages.push_back(r);
            return m_answer;
        });
    }
    void TearDown() override
    {
        SetMessageHook(m_prevHook);
        delete m_form;
        win32::SetHomeDirForTesting("");
        fs::remove_all(m_root);
    }
    void WriteSettings(const std::string& extra)
    {
        Write(m_disc / "gdata" / "config.dat",
              settings::ScrambleSettingsText("[Kelvo software installer]\n" + extra + // the first of equal keys wins
                                             "GameName=Orvane Test\nDirectory=Orvane\n"
                                             "ExeName=Game.exe\nExeNameS=Game.exe\nNamerun=Game.exe\n"));
    }
    TInstform* Open()
    {
        m_form = new TInstform(m_disc.string() + "/");
        m_form->Show();
        EXPECT_TRUE(ProcessUntil([&] { return m_form->Back->Visible(); })) << "the wizard comes after the intro";
        return m_form;
    }
    // Next through the licence to the folder page, then the parent folder.
    void ToFolderPage(const std::string& parent)
    {
        Click(m_form->_next);
        Click(m_form->Acceptswi);
        Click(m_form->_next);
        ASSERT_EQ(m_form->Page(), 2);
        m_form->editDir->SetText(parent);
    }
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
    int m_answer = mrYes;
    TMessageHook m_prevHook;
};
} // namespace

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
    EXPECT_EQ(eight, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(ProgressPercent(3, 10), 30);
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(2, 3), 67);
    EXPECT_EQ(ProgressPercent(0, 0), 0);
}

TEST_F(InstallTest, PagesShowTheirControlsAndTheSwitchGatesNext)
{
    TInstform* f = Open();
    EXPECT_EQ(f->Capti->Caption(), "Kelvo software installer - Orvane Test");
    EXPECT_EQ(f->License->Lines.Count(), 1);
    EXPECT_EQ(f->License->Lines[0], "Лицензия");

    struct Row
    {
        int page;
        bool back, next;
        std::vector<QWidget*> shown, hidden;
    };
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
    Click(f->_back); // off on page 0: nothing
    check(rows[0]);
    Click(f->_next);
    check(rows[1]);
    Click(f->_next); // off until the licence is accepted
    check(rows[1]);
    Click(f->Acceptswi);
    Click(f->Acceptswi);
    EXPECT_FALSE(f->_next->Enabled) << "switched on and off again";
    Click(f->Acceptswi);
    EXPECT_TRUE(f->_next->Enabled);
    Click(f->_next);
    check(rows[2]);
    EXPECT_EQ(f->editDir->Text(), "C:\\Program files\\Kelvo software");
    f->editDir->SetText("C:\\Elsewhere");
    Click(f->_back);
    EXPECT_TRUE(f->_next->Enabled) << "page 1 keeps the switch's state";
    Click(f->_next);
    EXPECT_EQ(f->editDir->Text(), "C:\\Program files\\Kelvo software") << "entering page 2 sets the default again";

    // Cancel answered No changes nothing.
    m_answer = mrNo;
    Click(f->_cancel);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].Text, "Вы уверены, что хотите выйти?");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Page(), 2);
}

TEST_F(InstallTest, DestinationsThatAreRefused)
{
    struct Case
    {
        const char* settings;
        const char* parent;
    } const cases[] = {
        {"", ""}, {"", "Games"}, {"", "C:Games"}, {"", "D:\\Games"},
        {"Directory=..\n", "C:\\Games"}, {"Directory=a\\b\n", "C:\\Games"}, {"Directory=\n", "C:\\Games"},
        {"ExeName=..\\..\\evil.exe\n", "C:\\Games"}, {"Namerun=/bin/sh\n", "C:\\Games"},
    };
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
        EXPECT_FALSE(fs::exists(m_home / "Orvanepath.sys"));
    }
}

TEST_F(InstallTest, InstallsTheDiscAndStartsTheGameInItsFolder)
{
    Open();
    std::vector<int> overall;
    m_form->OnFileCopied = [&] {
        overall.push_back(static_cast<int>(m_form->Progress->Progress()));
        EXPECT_EQ(m_form->Progres->Progress(), 0) << "the file gauge is back at 0 after each file";
    };
    ToFolderPage("C:\\Games");
    Click(m_form->_next);

    EXPECT_EQ(m_form->DestDir(), "C:\\Games\\Orvane\\");
    EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Games\\Orvane\\\r\n");
    const fs::path dest = m_home / "Games" / "Orvane";
    EXPECT_EQ(CopiedFiles(dest), (std::vector<std::string>{"Art/", "Art/board.x", "Art/deeper/", "Art/deeper/stone.tga",
                                                          "D/", "D/one-letter.txt", "Game", "Readme.txt", "readme.ico"}));
    EXPECT_EQ(fs::last_write_time(dest / "Art" / "board.x"), m_oldTime);
    EXPECT_NE(fs::status(dest / "Game").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(m_form->TotalFiles(), 5);
    EXPECT_EQ(overall, (std::vector<int>{20, 40, 60, 80, 100}));

    // The menu folder with the readme and game items, each started in the installation folder.
    const auto entries = progman::GroupEntryFiles("Orvane Test");
    ASSERT_EQ(entries.size(), 2u);
    std::string all;
    for (const auto& e : entries)
    {
        all += Read(e);
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0)
        {
            EXPECT_EQ(std::system(("desktop-file-validate --no-hints '" + e + "'").c_str()), 0);
        }
    }
    EXPECT_NE(all.find("Name=Orvane Test\n"), std::string::npos);
    EXPECT_NE(all.find("Name=View readme file\n"), std::string::npos);
    EXPECT_NE(all.find("Exec=\"" + (dest / "Game").string() + "\"\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Path=" + dest.string() + "\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(progman::GroupMenuFile("Orvane Test")));

    // The final question, answered Yes, starts the game with its folder as the working folder.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back().Text, "Установка успешно завершена! Запустить Orvane Test ?");
    ASSERT_TRUE(ProcessUntil([&] { return fs::exists(m_home / "started"); }));
    EXPECT_EQ(Read(m_home / "started"), dest.string() + "\n");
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
    for (const auto& [what, stop] : stops)
    {
        fs::remove_all(m_home);
        Write(dest / "saved-game.sav", "mine");
        Write(dest / "Art" / "my-theme.tem", "mine too");
        Write(m_home / "Orvanepath.sys", "C:\\Old\\Orvane\\\r\n");
        delete m_form;
        Open();
        int files = 0;
        m_form->OnFileCopied = [&, stop = stop] {
            if (++files == 3) stop(m_form);
        };
        ToFolderPage("C:\\Games");
        Click(m_form->_next);

        EXPECT_EQ(files, 3) << what << ": the copy stopped there";
        EXPECT_EQ(CopiedFiles(dest), (std::vector<std::string>{"Art/", "Art/my-theme.tem", "saved-game.sav"})) << what;
        EXPECT_EQ(Read(m_home / "Orvanepath.sys"), "C:\\Old\\Orvane\\\r\n") << what << ": the marker it replaced comes back";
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
    Write(m_disc / "Install" / "odd\\name.txt", "no Windows-style name reaches this one");
    struct Case
    {
        int stopAfter; // files; 0: the copy runs to its end
        std::vector<std::string> after;
    } const cases[] = {
        {0, {"D/", "D/one-letter.txt", "Game", "README.txt", "art/", "art/BOARD.X", "art/deeper/", "art/deeper/stone.tga",
             "art/mine.tem", "readme.TXT", "readme.ico"}},
        {3, before},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_home);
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
        EXPECT_EQ(CopiedFiles(dest), c.after) << c.stopAfter;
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
            EXPECT_EQ(fs::last_write_time(dest / "art" / "BOARD.X"), m_oldTime);
        }
    }
}

TEST_F(InstallTest, CopyErrorsNameTheFileAndCreateNoMenu)
{
    const fs::path unreadable = m_disc / "Install" / "Art" / "unreadable.x";
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::string parent;
        std::string message; // the start of the error, with the file it names
        std::function<void()> after;
    } const cases[] = {
        {"a file stands where the folder should be", [&] { Write(m_home / "Games", "a file"); }, "C:\\Games",
         "Cannot create file C:\\Games\\Orvane\\", {}},
        {"a read-only file of the same name",
         [&] {
             Write(m_home / "Games" / "Orvane" / "Readme.txt", "old");
             fs::permissions(m_home / "Games" / "Orvane" / "Readme.txt", fs::perms::owner_read);
         },
         "C:\\Games", "Cannot create file C:\\Games\\Orvane\\Readme.txt",
         [&] { EXPECT_EQ(Read(m_home / "Games" / "Orvane" / "Readme.txt"), "old") << "what was there before stays"; }},
        // No one, not even the superuser, makes folders in the kernel's own file system.
        {"a read-only destination", [] {}, "/sys/Games", "Cannot create file /sys/Games", {}},
        // Reading this file fails with an input/output error, as a scratched disc does.
        {"a disc file that cannot be read", [&] { fs::create_symlink("/proc/self/mem", unreadable); }, "C:\\Games",
         "Stream read error\n" + m_disc.string() + "/Install\\Art\\unreadable.x",
         [&] { fs::remove(unreadable); }},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        c.prepare();
        delete m_form;
        m_messages.clear();
        Open();
        ToFolderPage(c.parent);
        Click(m_form->_next);
        ASSERT_FALSE(m_messages.empty()) << c.what;
        EXPECT_EQ(m_messages.back().Kind, mtError) << c.what;
        EXPECT_EQ(m_messages.back().Text.rfind(c.message, 0), 0u) << c.what << ": " << m_messages.back().Text;
        EXPECT_EQ(m_form->Page(), 3) << c.what;
        EXPECT_TRUE(progman::GroupEntryFiles("Orvane Test").empty()) << c.what;
        EXPECT_FALSE(fs::exists(m_home / "Orvanepath.sys")) << c.what;
        if (c.after) c.after();
    }
}

TEST_F(InstallTest, SlideShowRunsThroughTheNumberedPictures)
{
    struct Case
    {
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
            img.fill(QColor(n * 100, 0, 0));
            img.save(QString::fromStdString((m_disc / "gdata" / ("Pict" + std::to_string(n) + "r.bmp")).string()), "BMP");
        }
        delete m_form;
        Open();
        m_form->Pictimer.Tag = 0;
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i)
        {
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
