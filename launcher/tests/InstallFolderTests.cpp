/*
 * Exercises the two steps of uninstalling a folder against a temporary home folder:
 * CheckInstallFolder turns one marker line into a verdict and a real path, and RemoveInstallFolder
 * deletes only what was checked as a Folder. Removal must delete read-only content and links
 * themselves without following them, and must refuse a folder that was replaced by a link after
 * the check. A folder outside home serves as the target of the links, and everything in it has to
 * survive every test.
 */
#include "install/InstallFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using settings::FolderVerdict;

namespace
{
// Creates missing parent folders, then writes the text, so a single call builds a whole path.
void Touch(const fs::path& p, const std::string& text = "x")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A home folder with an installation in it, next to a folder outside the home folder that the tests use
// as the target of links: nothing there may ever be deleted.
class InstallFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/launcher-folder-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        m_home = m_root / "home";
        m_outside = m_root / "outside";
        m_game = m_home / "Program files" / "Kelvo software" / "Zelk";
        Touch(m_game / "Zelk");
        Touch(m_game / "Art" / "Mramor.bmp");
        Touch(m_outside / "Zelk" / "keep.txt");
        Touch(m_outside / "keep.txt");
        fs::create_directories(m_home / "links");
        // A link inside home that leads to the real game folder; naming the folder through it must
        // be refused.
        fs::create_directory_symlink(m_game, m_home / "links" / "Zelk");
    }
    void TearDown() override
    {
        // Put permissions back so the fixture can go whatever a test did.
        for (auto it = fs::recursive_directory_iterator(m_root); it != fs::recursive_directory_iterator(); ++it)
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), 0700);
        fs::remove_all(m_root);
    }
    std::string Home() const { return m_home.string(); }

    fs::path m_root, m_home, m_outside, m_game;
};
} // namespace

TEST_F(InstallFolderTest, MarkerLinesAreCheckedBeforeAnythingIsRemoved)
{
    // Everything reached through via passes a link, so a path through it is a Link even though its
    // last folder is real.
    fs::create_directory_symlink(m_home / "Program files", m_home / "via");
    // A file carrying the game's name, so that line gets NotFolder.
    Touch(m_home / "Games" / "Zelk"); // a file of the game's name
    // A real folder in home whose name is not the game's, so it gets OtherName.
    fs::create_directories(m_home / "Games2" / "Zelk2");

    struct Case
    {
        std::string line;
        FolderVerdict verdict;
    } cases[] = {
        {"C:\\Program files\\Kelvo software\\Zelk\\", FolderVerdict::Folder},
        {"c:/program FILES/kelvo software/zelk", FolderVerdict::Folder},
        {Home() + "/Program files/Kelvo software/Zelk/\r", FolderVerdict::Folder},
        // A folder typed as a real path: the installer adds the game's folder the Windows way, and
        // copies into it by the same path rules (either separator, any letter case).
        {Home() + "/Program files\\Kelvo software\\Zelk\\", FolderVerdict::Folder},
        {Home() + "/program files/KELVO software/zelk", FolderVerdict::Folder},
        {Home() + "/Program files/Kelvo software\\..\\..\\Zelk", FolderVerdict::NotAbsolute},
        {"C:\\Nowhere\\Zelk\\", FolderVerdict::Gone},
        {"C:\\", FolderVerdict::HomeOrAbove},
        {"c:", FolderVerdict::NotAbsolute},
        {"/", FolderVerdict::HomeOrAbove},
        {Home(), FolderVerdict::HomeOrAbove},
        {m_root.string() + "/", FolderVerdict::HomeOrAbove},
        {(m_outside / "Zelk").string(), FolderVerdict::OutsideHome},
        {"D:\\Games\\Zelk\\", FolderVerdict::OutsideHome},
        {"Zelk\\", FolderVerdict::NotAbsolute},
        {"", FolderVerdict::NotAbsolute},
        {"C:\\Program files\\Kelvo software\\Zelk\\..\\..\\..\\", FolderVerdict::NotAbsolute},
        {"C:\\Program files\\..\\Zelk\\", FolderVerdict::NotAbsolute},
        {Home() + "/../outside/Zelk", FolderVerdict::NotAbsolute},
        {"C:\\Program files\\Kelvo software\\", FolderVerdict::OtherName},
        {"C:\\Games2\\Zelk2\\", FolderVerdict::OtherName},
        {"C:\\links\\Zelk\\", FolderVerdict::Link},
        {"C:\\via\\Kelvo software\\Zelk\\", FolderVerdict::Link},
        {"C:\\Games\\Zelk\\", FolderVerdict::NotFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::CheckInstallFolder(c.line, "Zelk", Home()).verdict, c.verdict) << c.line;

    // The returned path is the spelling on disk, even though the line was given in other letter
    // case.
    EXPECT_EQ(settings::CheckInstallFolder("c:/program FILES/kelvo software/zelk", "Zelk", Home()).path,
              m_game.string());
}

TEST_F(InstallFolderTest, RemovesReadOnlyContentAndDeletesLinksWithoutFollowingThem)
{
    // Read-only content, a folder with no permissions around one readable only by its owner, links
    // to the outside folder and an empty folder must all be removed.
    Touch(m_game / "ro.txt");
    ::chmod((m_game / "ro.txt").c_str(), 0444);
    Touch(m_game / "locked" / "deep" / "a.bin");
    ::chmod((m_game / "locked" / "deep").c_str(), 0500);
    ::chmod((m_game / "locked").c_str(), 0);
    fs::create_symlink(m_outside / "keep.txt", m_game / "file-link");
    fs::create_directory_symlink(m_outside, m_game / "folder-link");
    fs::create_directories(m_game / "empty");

    settings::InstallFolder folder = settings::CheckInstallFolder(
        "C:\\Program files\\Kelvo software\\Zelk\\", "Zelk", Home());
    ASSERT_EQ(folder.verdict, FolderVerdict::Folder);
    settings::RemovalOutcome out = settings::RemoveInstallFolder(folder, Home());
    EXPECT_TRUE(out.removed);
    EXPECT_TRUE(out.left.empty());
    // symlink_status checks that nothing, not even a dangling link, is left where the game folder
    // was.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_game)));
    // Only the game's folder goes; its parent stays.
    EXPECT_TRUE(fs::exists(m_home / "Program files" / "Kelvo software"));
    EXPECT_TRUE(fs::exists(m_outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(m_outside / "Zelk" / "keep.txt"));
}

TEST_F(InstallFolderTest, RemovesNothingThatWasNotAcceptedOrThatChangedSince)
{
    // A refused folder is never touched, whatever the caller passes.
    settings::InstallFolder link = settings::CheckInstallFolder("C:\\links\\Zelk\\", "Zelk", Home());
    ASSERT_EQ(link.verdict, FolderVerdict::Link);
    // Removal refuses a folder whose check did not end in Folder, and leaves the game as it was.
    EXPECT_FALSE(settings::RemoveInstallFolder(link, Home()).removed);
    EXPECT_TRUE(fs::exists(m_game / "Zelk"));

    // The folder was checked, then replaced by a link to a folder outside: the removal sees the link.
    settings::InstallFolder folder = settings::CheckInstallFolder(
        "C:\\Program files\\Kelvo software\\Zelk\\", "Zelk", Home());
    ASSERT_EQ(folder.verdict, FolderVerdict::Folder);
    fs::rename(m_game, m_root / "moved");
    // The folder is swapped for a link after the check; removal must report that path as left and
    // delete nothing behind it.
    fs::create_directory_symlink(m_outside / "Zelk", m_game);
    settings::RemovalOutcome out = settings::RemoveInstallFolder(folder, Home());
    EXPECT_FALSE(out.removed);
    ASSERT_EQ(out.left.size(), 1u);
    EXPECT_EQ(out.left[0].path, m_game.string());
    EXPECT_TRUE(fs::exists(m_outside / "Zelk" / "keep.txt"));
}
