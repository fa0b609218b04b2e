// The launcher menu on a fixture disc and a temporary home folder: the settings file's texts, Install,
// Uninstall with its question and its safe removal, the logos and starting the game. Message boxes are
// answered by a hook that records them.
#include "install/Settings.h"
#include "launcher/Autox1.h"
#include "launcher/tests/TestApp.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Writes in binary so the "\r\n" ends of marker lines reach the disk unchanged, creating parent
// folders first. Callers pass owner_all for scripts that must run and owner_read for files that
// uninstall has to delete even though they are read-only.
void WriteFile(const fs::path& p, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                              fs::perms::owner_write)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    // Permissions are set only after writing, so a read-only file still gets its content.
    fs::permissions(p, perms);
}

// A missing file yields an empty string, which WaitForFile treats as not written yet.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits for a file that a started program writes; programs run on their own, so this polls.
bool WaitForFile(const fs::path& p)
{
    // 200 polls of 50 ms give a started script about ten seconds to write its line before the wait
    // fails.
    for (int i = 0; i < 200; ++i)
    {
        // Content is required, not just the file, because the shell's redirection creates the file
        // before pwd has written into it.
        if (fs::exists(p) && !ReadFile(p).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Each test gets a fresh temporary root holding a disc folder with gdata and an installer script,
// a home folder the launcher is pointed at, and XDG data and config folders that take the menu
// entries. Every message box goes through a hook that records the request and answers from
// m_answers.
class AutoformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        launcher_test::App();
        // English is forced so the expected texts below match whatever language the machine uses.
        win32::SetResourceLanguage(win32::Language::English);
        char tmpl[] = "/tmp/launcher-disc-XXXXXX";
        // mkdtemp replaces the X's in tmpl with a unique name, so each test, and any test run
        // beside it, works in its own root.
        m_root = ::mkdtemp(tmpl);
        m_disc = m_root / "disc";
        m_home = m_root / "home";
        fs::create_directories(m_disc / "gdata");
        fs::create_directories(m_home);
        // The launcher's home folder, where it looks for the marker and maps "C:\" in marker
        // lines, is the fixture's own home.
        win32::SetHomeDirForTesting(m_home.string());
        // Menu entries go to the fixture's own data and config folders.
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        // The disc's installer: a script that notes where it ran.
        WriteFile(m_disc / "install", "#!/bin/sh\npwd > '" + (m_root / "installer-ran").string() + "'\n",
                  fs::perms::owner_all);
        // The previous hook is kept so TearDown can put it back.
        m_prevHook = vcl::SetMessageHook(
            [this](const vcl::TMessageRequest& r)
            {
                m_shown.push_back(r);
                // With no answer queued a box gets mrOk, so an unexpected Yes/No question is never
                // answered Yes.
                if (m_answers.empty())
                    return static_cast<int>(vcl::mrOk);
                // Answers are used front first, one per box, so {mrYes, mrYes} answers the first
                // two boxes shown.
                const int a = m_answers.front();
                m_answers.pop_front();
                return a;
            });
    }
    void TearDown() override
    {
        vcl::SetMessageHook(m_prevHook);
        win32::SetHomeDirForTesting({});
        // Tests leave read-only files and an Art folder without write permission, which remove_all
        // could not clear; links are skipped so chmod does not reach their targets.
        for (auto it = fs::recursive_directory_iterator(m_root); it != fs::recursive_directory_iterator(); ++it)
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), 0700);
        fs::remove_all(m_root);
    }

    // The settings file from a plain text; stored values are scrambled as the build does it.
    void WriteSettings(const std::string& plain)
    {
        WriteFile(m_disc / "gdata" / "config.dat", settings::ScrambleSettingsText(plain));
    }

    // An installation as the installer leaves it, with the marker naming it.
    fs::path InstallGame(const std::string& markerLine = "C:\\Program files\\Kelvo software\\Zelk\\")
    {
        // This folder is what the default marker line names once its drive prefix is mapped to the
        // home folder.
        const fs::path game = m_home / "Program files" / "Kelvo software" / "Zelk";
        // The game program is a script that records its working folder, so Play can be checked to
        // start it inside the installation.
        WriteFile(game / "Zelk", "#!/bin/sh\npwd > '" + (m_root / "game-ran").string() + "'\n",
                  fs::perms::owner_all);
        // A read-only file inside a folder without write permission: Uninstall is expected to
        // remove both all the same.
        WriteFile(game / "Art" / "Mramor.bmp", "BM", fs::perms::owner_read);
        WriteFile(game / "Readme.txt", "read me", fs::perms::owner_read);
        fs::permissions(game / "Art", fs::perms::owner_read | fs::perms::owner_exec);
        // The marker line ends in CRLF, as one written on Windows would.
        WriteMarker(markerLine + "\r\n");
        // The group bears the built-in title, which Uninstall is expected to delete.
        MakeGroup("Zelkora");
        return game;
    }
    // The game's menu group with its one item, as the installer creates it.
    static void MakeGroup(const std::string& name)
    {
        progman::CProgmanConversation pm;
        ASSERT_TRUE(pm.CreateGroup(name));
        ASSERT_TRUE(pm.AddItem("C:\\Program files\\Kelvo software\\Zelk\\Zelk", name, "",
                               "C:\\Program files\\Kelvo software\\Zelk\\"));
        // A failed ASSERT here returns only from MakeGroup; the failure is still recorded and the
        // calling test goes on.
        ASSERT_TRUE(fs::exists(progman::GroupMenuFile(name)));
    }
    static bool GroupExists(const std::string& name)
    {
        // A group counts as present while either its menu file or any of its entry files remains,
        // so Uninstall must clear both.
        return fs::exists(progman::GroupMenuFile(name)) || !progman::GroupEntryFiles(name).empty();
    }
    void WriteMarker(const std::string& text) { WriteFile(m_home / "Zelkpath.sys", text); }
    bool MarkerExists() const { return fs::exists(m_home / "Zelkpath.sys"); }

    // Showing the form lets isVisible tell whether an action closed the menu; boxes raised during
    // construction, such as a damaged settings file report, are recorded by the hook too.
    std::unique_ptr<TAutoform> MakeForm()
    {
        auto form = std::make_unique<TAutoform>(m_disc.string());
        form->Show();
        return form;
    }

    // Empty when no box has been shown yet.
    std::string LastText() const { return m_shown.empty() ? std::string() : m_shown.back().Text; }

    fs::path m_root, m_disc, m_home;
    std::vector<vcl::TMessageRequest> m_shown;
    std::deque<int> m_answers;
    vcl::TMessageHook m_prevHook;
};
} // namespace

// No marker: Uninstall shows one plain box and Install starts the installer without a question, in
// the disc folder, and then hides the menu.
TEST_F(AutoformTest, WithoutMarkerInstallStartsTheInstallerAtOnceAndUninstallSaysNotInstalled)
{
    auto form = MakeForm();
    form->UninstallClick(nullptr);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].Text, "Zelkora is not installed on your system");
    EXPECT_EQ(m_shown[0].Kind, -1) << "a plain box";
    EXPECT_TRUE(form->isVisible());

    form->InstallClick(nullptr);
    EXPECT_EQ(m_shown.size(), 1u) << "no question";
    ASSERT_TRUE(WaitForFile(m_root / "installer-ran"));
    EXPECT_EQ(ReadFile(m_root / "installer-ran"), fs::canonical(m_disc).string() + "\n");
    EXPECT_FALSE(form->isVisible()) << "the menu closes once the installer runs";
}

TEST_F(AutoformTest, WithMarkerInstallAsksAndOnlyYesStartsTheInstaller)
{
    InstallGame();
    auto form = MakeForm();
    // The first answer No leaves the menu up with nothing started; only the later Yes starts the
    // installer.
    m_answers = {vcl::mrNo};
    form->InstallClick(nullptr);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].Text, "Zelkora seems to be already installed on your system. Continue?");
    EXPECT_EQ(m_shown[0].Kind, vcl::mtWarning);
    EXPECT_EQ(m_shown[0].Buttons, vcl::mbYesNo);
    EXPECT_TRUE(form->isVisible());

    m_answers = {vcl::mrYes};
    form->InstallClick(nullptr);
    EXPECT_TRUE(WaitForFile(m_root / "installer-ran"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(AutoformTest, AMissingInstallerIsReportedAndTheMenuStays)
{
    // With the installer gone, Install reports its path and keeps the menu open.
    fs::remove(m_disc / "install");
    auto form = MakeForm();
    form->InstallClick(nullptr);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].Text.find("The installer was not found"), std::string::npos) << m_shown[0].Text;
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AutoformTest, UninstallYesRemovesFolderAndMarkerReadOnlyFilesIncluded)
{
    const fs::path game = InstallGame();
    auto form = MakeForm();
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0].Text, "Are you sure you want to uninstall  Zelkora?") << "two blanks, built-in";
    EXPECT_EQ(m_shown[0].Kind, vcl::mtWarning);
    EXPECT_EQ(m_shown[0].Buttons, vcl::mbYesNo);
    EXPECT_EQ(m_shown[1].Text, "Uniinstallation process complete");
    EXPECT_FALSE(fs::exists(game));
    // The parent folder must survive: only the folder the marker names is removed.
    EXPECT_TRUE(fs::exists(game.parent_path())) << "only the game's own folder goes";
    EXPECT_FALSE(MarkerExists());
    EXPECT_FALSE(GroupExists("Zelkora"));
    EXPECT_TRUE(form->isVisible()) << "the menu stays after Uninstall";
}

TEST_F(AutoformTest, UninstallLeavesNoMenuEntryThatStartsSomethingInTheRemovedFolder)
{
    // An installation made under another title (the installer's built-in one, with no settings file) has
    // its entries in the removed folder too; entries elsewhere stay.
    const fs::path game = InstallGame();
    // A second group under the other title, whose item also points into the game's folder, is
    // expected to go as well.
    MakeGroup("Зелкора");
    {
        progman::CProgmanConversation pm;
        // This group's item lies in another folder, so it must survive.
        ASSERT_TRUE(pm.CreateGroup("Elsewhere"));
        ASSERT_TRUE(pm.AddItem("C:\\Other\\Zelk\\Zelk", "Other", "", "C:\\Other\\Zelk\\"));
    }
    auto form = MakeForm();
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    EXPECT_EQ(LastText(), "Uniinstallation process complete");
    EXPECT_FALSE(fs::exists(game));
    EXPECT_FALSE(GroupExists("Zelkora"));
    EXPECT_FALSE(GroupExists("Зелкора"));
    EXPECT_TRUE(GroupExists("Elsewhere"));
}

TEST_F(AutoformTest, ADamagedSettingsFileIsReportedAndNothingIsInstalledOrRemoved)
{
    const fs::path game = InstallGame();
    // A valid scrambled file that the broken cases are cut from or extended.
    const std::string good = settings::ScrambleSettingsText("[Kelvo software installer]\nGameName=Orvane\n");
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    } const cases[] = {
        {"empty", "", "it is empty"},
        {"cut short", good.substr(0, good.size() - 5), "middle of line 2"},
        {"another section", "[Other]\r\n", "no section"},
        {"a 5 MB line", good + "GameName=" + std::string(5 << 20, 'a') + "\r\n", "far larger"},
    };
    for (const Case& c : cases)
    {
        WriteFile(m_disc / "gdata" / "config.dat", c.text);
        // Cleared before construction so index 0 holds the construction-time report.
        m_shown.clear();
        auto form = MakeForm();
        ASSERT_EQ(m_shown.size(), 1u) << c.what;
        EXPECT_NE(m_shown[0].Text.find("config.dat"), std::string::npos) << m_shown[0].Text;
        EXPECT_NE(m_shown[0].Text.find(c.reason), std::string::npos) << m_shown[0].Text;
        EXPECT_FALSE(form->isVisible()) << c.what;
        // Two Yes answers are queued so that any question would be accepted; exactly four boxes,
        // the last equal to the first, show that each button only repeats the report and asks
        // nothing.
        m_answers = {vcl::mrYes, vcl::mrYes};
        form->UninstallClick(nullptr);
        form->InstallClick(nullptr);
        form->PlayClick(nullptr);
        ASSERT_EQ(m_shown.size(), 4u) << c.what;
        EXPECT_EQ(m_shown[3].Text, m_shown[0].Text) << c.what;
        EXPECT_TRUE(fs::exists(game / "Zelk")) << c.what;
        EXPECT_TRUE(MarkerExists()) << c.what;
        EXPECT_TRUE(GroupExists("Zelkora")) << c.what;
    }
    // Across all cases neither the installer nor the game script ever ran.
    EXPECT_FALSE(fs::exists(m_root / "installer-ran"));
    EXPECT_FALSE(fs::exists(m_root / "game-ran"));
}

TEST_F(AutoformTest, UninstallAnythingButYesKeepsEverything)
{
    const fs::path game = InstallGame();
    auto form = MakeForm();
    // mrNone stands for a box closed without a button; it too must keep everything.
    for (int answer : {vcl::mrNo, vcl::mrCancel, vcl::mrNone})
    {
        m_shown.clear();
        m_answers = {answer};
        form->UninstallClick(nullptr);
        EXPECT_EQ(m_shown.size(), 1u) << answer;
        EXPECT_TRUE(fs::exists(game / "Readme.txt")) << answer;
        EXPECT_TRUE(MarkerExists()) << answer;
        EXPECT_TRUE(GroupExists("Zelkora")) << answer;
    }
}

// Every line below names something that is not a game folder inside home; after Yes, the second
// box must begin with the refusal heading and give the reason, and the marker, the game, the group
// and an unrelated document must all remain.
TEST_F(AutoformTest, UninstallRefusesMarkersThatNameNoInstallationAndRemovesNothing)
{
    const fs::path game = InstallGame();
    fs::create_directories(m_home / "links");
    fs::create_directory_symlink(game, m_home / "links" / "Zelk");
    fs::create_directories(m_home / "Documents");
    WriteFile(m_home / "Documents" / "letter.txt", "keep");
    struct Case
    {
        std::string line;
        std::string why;
    } cases[] = {
        {"C:\\", "is your home folder or one that contains it"},
        {m_home.string() + "/", "is your home folder or one that contains it"},
        {"/", "is your home folder or one that contains it"},
        {"C:\\links\\Zelk\\", "is a link or is reached through one"},
        {"C:\\Documents\\", "is not the game's folder \"Zelk\""},
        {"/usr/share/Zelk/", "lies outside your home folder"},
        {"Program files\\Kelvo software\\Zelk\\", "does not name a full folder path"},
    };
    auto form = MakeForm();
    for (const Case& c : cases)
    {
        WriteMarker(c.line + "\r\n");
        m_shown.clear();
        m_answers = {vcl::mrYes};
        form->UninstallClick(nullptr);
        ASSERT_EQ(m_shown.size(), 2u) << c.line;
        // rfind with position 0 matches only at the start, so this checks that the text begins
        // with the heading.
        EXPECT_EQ(m_shown[1].Text.rfind("Nothing was removed.", 0), 0u) << m_shown[1].Text;
        EXPECT_NE(m_shown[1].Text.find(c.why), std::string::npos) << m_shown[1].Text;
        EXPECT_TRUE(MarkerExists()) << c.line;
        EXPECT_TRUE(fs::exists(game / "Readme.txt")) << c.line;
        EXPECT_TRUE(fs::exists(m_home / "Documents" / "letter.txt")) << c.line;
        EXPECT_TRUE(GroupExists("Zelkora")) << c.line;
    }
}

TEST_F(AutoformTest, UninstallReportsWhatStaysAndKeepsTheMarkerWhileTheFolderRemains)
{
    const fs::path game = InstallGame();
    auto form = MakeForm();
    // The removal is replaced by one that reports a single entry left, so the partial-removal
    // message can be checked without a real busy file.
    form->RemoveFolder = [&](const settings::InstallFolder& f, const std::string&)
    {
        settings::RemovalOutcome out;
        // f.path is the checked folder, so the reported entry is the game's own program file
        // inside it.
        out.left.push_back({f.path + "/Zelk", "Text file busy"});
        return out;
    };
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].Text.find("process complete"), std::string::npos);
    EXPECT_NE(m_shown[1].Text.find("Zelkora was not removed completely"), std::string::npos) << m_shown[1].Text;
    // Each entry left is listed as its path followed by its reason in parentheses.
    EXPECT_NE(m_shown[1].Text.find(game.string() + "/Zelk (Text file busy)"), std::string::npos);
    EXPECT_TRUE(MarkerExists());

    // Once the folder is gone the next Uninstall completes.
    form->RemoveFolder = settings::RemoveInstallFolder;
    m_shown.clear();
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    EXPECT_EQ(LastText(), "Uniinstallation process complete");
    EXPECT_FALSE(MarkerExists());
}

TEST_F(AutoformTest, UninstallOfAnEmptyMarkerOrAGoneFolder)
{
    auto form = MakeForm();
    // An empty marker: after the question nothing is done and nothing said.
    WriteMarker("");
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    // Only the question appears; the empty marker is left in place.
    EXPECT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(MarkerExists());

    // The folder is already gone: the marker goes and completion is reported.
    WriteMarker("C:\\Program files\\Kelvo software\\Zelk\\\r\n");
    m_shown.clear();
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    EXPECT_EQ(LastText(), "Uniinstallation process complete");
    EXPECT_FALSE(MarkerExists());
}

TEST_F(AutoformTest, TheSettingsFileSuppliesNamesTextsAndColours)
{
    // The title contains brackets, and the stored colours cover two buttons; AOLButton6_Color is
    // written too but is expected to be ignored.
    WriteSettings("[Kelvo software installer]\n"
                  "GameName=Orvane (Nards)]\n"
                  "Directory=Orvane\n"
                  "ExeName=Orvane.exe\n"
                  "notinst_Caption=is not here\n"
                  "sureuninst_Caption=Remove\n"
                  "uninstcomp_Caption=Orvane is gone\n"
                  "seems_Caption=is here already. Again?\n"
                  "Install_Caption=Setup\n"
                  "Uninstall_Color=255\n"
                  "AOLButton2_Color=255\n"
                  "AOLButton6_Color=255\n"
                  "Gcaption_FormCaption=Orvane disc\n");
    auto form = MakeForm();
    EXPECT_EQ(form->Install->Caption(), "Setup");
    EXPECT_EQ(form->Gcaption->FormCaption(), "Orvane disc");
    EXPECT_EQ(form->Uninstall->Color(), 255);
    EXPECT_EQ(form->AOLButton2->Color(), 255);
    EXPECT_EQ(form->AOLButton6->Color(), vcl::RGB(9, 140, 227)) << "not a stored property";

    // No marker yet, so Uninstall reports the title followed by the stored notinst caption.
    form->UninstallClick(nullptr);
    EXPECT_EQ(LastText(), "Orvane (Nards)] is not here");

    const fs::path game = m_home / "Games" / "Orvane";
    WriteFile(game / "Orvane", "x");
    // The marker's name comes from the Directory value plus "path.sys".
    WriteFile(m_home / "Orvanepath.sys", "C:\\Games\\Orvane\\\r\n");
    // A title with brackets deletes its own group and no other.
    MakeGroup("Orvane (Nards)]");
    // A group whose name differs only by the missing bracket must survive, so the title has to be
    // matched literally.
    MakeGroup("Orvane (Nards");
    m_shown.clear();
    m_answers = {vcl::mrNo};
    form->InstallClick(nullptr);
    EXPECT_EQ(LastText(), "Orvane (Nards)] is here already. Again?");
    m_answers = {vcl::mrYes};
    form->UninstallClick(nullptr);
    // Three boxes: Install's question answered No, Uninstall's question, and the stored completion
    // text.
    ASSERT_EQ(m_shown.size(), 3u);
    // The question is the stored caption, a blank, the title and a question mark.
    EXPECT_EQ(m_shown[1].Text, "Remove Orvane (Nards)]?");
    EXPECT_EQ(m_shown[2].Text, "Orvane is gone");
    EXPECT_FALSE(fs::exists(game));
    EXPECT_FALSE(GroupExists("Orvane (Nards)]"));
    EXPECT_TRUE(GroupExists("Orvane (Nards"));
}

TEST_F(AutoformTest, PlayStartsTheGameInItsFolderOrSaysItIsMissing)
{
    const fs::path game = InstallGame();
    auto form = MakeForm();
    form->PlayClick(nullptr);
    ASSERT_TRUE(WaitForFile(m_root / "game-ran"));
    EXPECT_EQ(ReadFile(m_root / "game-ran"), fs::canonical(game).string() + "\n");
    EXPECT_FALSE(form->isVisible());

    fs::remove(m_root / "game-ran");
    // Without the program file, a new form reports it missing and stays open.
    fs::remove(game / "Zelk");
    auto again = MakeForm();
    again->PlayClick(nullptr);
    EXPECT_EQ(LastText(), "Zelkora executable not found. Please re-install");
    EXPECT_TRUE(again->isVisible());
}

// Each picture is optional: with none, both logos are hidden and the animation has no glyphs while
// the buttons still show.
TEST_F(AutoformTest, PicturesAreOptionalEach)
{
    {
        auto bare = MakeForm();
        EXPECT_FALSE(bare->Kelvo->isVisible());
        EXPECT_FALSE(bare->RILO->isVisible());
        EXPECT_EQ(bare->Anima->NumGlyphs(), 0);
        EXPECT_TRUE(bare->Install->isVisible());
    }
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(QString::fromStdString((m_disc / "gdata" / "kelvo.bmp").string()), "BMP"));
    // The strip is four times as tall as it is wide, and four glyphs are expected from it.
    QImage strip(64, 64 * 4, QImage::Format_RGB32);
    strip.fill(Qt::red);
    ASSERT_TRUE(strip.save(QString::fromStdString((m_disc / "gdata" / "rotau.bmp").string()), "BMP"));
    auto form = MakeForm();
    EXPECT_TRUE(form->Kelvo->isVisible());
    EXPECT_FALSE(form->RILO->isVisible());
    EXPECT_EQ(form->Anima->NumGlyphs(), 4);

    // A picture that is not one is reported, and the pictures after it are not loaded.
    WriteFile(m_disc / "gdata" / "autog.bmp", "not a picture");
    m_shown.clear();
    auto broken = MakeForm();
    EXPECT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(broken->Anima->NumGlyphs(), 0);
}

// Only mailto and http or https addresses with something after the scheme are accepted, in any
// letter case, and never with a blank or a line break inside.
TEST(LauncherAddresses, OnlyMailAndWebAddressesAreOpened)
{
    struct Case
    {
        const char* address;
        bool open;
    } cases[] = {
        {"mailto:support@kelvo.example", true},
        {"https://rilo.example/", true},
        {"http://rilo.example/games?id=1", true},
        {"HTTPS://RILO.EXAMPLE", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"C:\\Program files\\Zelk\\Zelk.exe", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"https://", false},
        {"mailto:", false},
        {"https://rilo.example/ -e evil", false},
        {"https://rilo.example/\nsecond", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::IsOpenableAddress(c.address), c.open) << c.address;
}
