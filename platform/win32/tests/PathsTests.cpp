/*
 * Exercises name resolution against a temporary tree that is also set as the home folder, so C:
 * names resolve into it. It also makes pure checks of program names and of confinement.
 */
#include "platform/win32/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test runs that happen at the same time apart.
        root = fs::temp_directory_path() / ("win32paths-" + std::to_string(::getpid()));
        fs::create_directories(root / "Art" / "Sub");
        std::ofstream(root / "Art" / "Mramor.bmp") << "x";
        std::ofstream(root / "Art" / "Sub" / "S1.x") << "x";
        // Two names that differ only in case can both exist only on a case-sensitive file system.
        std::ofstream(root / "Art" / "stakan.X") << "x";
        std::ofstream(root / "Art" / "STAKAN.x") << "x";
        win32::SetHomeDirForTesting(root.string());
    }
    void TearDown() override
    {
        // An empty string restores the real home folder for later tests.
        win32::SetHomeDirForTesting("");
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(PathsTest, ResolvesBackslashNamesExactThenWithoutCase)
{
    const std::string base = root.string();
    struct Case
    {
        const char* name;
        // Each expected path is joined to the root with "/" before the comparison.
        const char* expect; // relative to root
    } cases[] = {
        {"Art\\Mramor.bmp", "Art/Mramor.bmp"},
        {"art\\mramor.BMP", "Art/Mramor.bmp"},
        {"ART\\sub\\s1.X", "Art/Sub/S1.x"},
        {"Art/Sub/S1.x", "Art/Sub/S1.x"},
        {"Art\\stakan.X", "Art/stakan.X"}, // the exact name wins over another that differs only in case
        {"Art\\StAkAn.x", "Art/STAKAN.x"}, // without an exact match the first in sorted order is taken
        {"Art\\missing\\New.tem", "Art/missing/New.tem"},
        {"Art\\\\Mramor.bmp", "Art/Mramor.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::ResolvePath(c.name, base), base + "/" + c.expect) << c.name;
}

TEST_F(PathsTest, DriveCIsTheHomeFolderAndNoOtherDriveExists)
{
    EXPECT_EQ(win32::ResolvePath("C:\\art\\mramor.bmp"), root.string() + "/Art/Mramor.bmp");
    // The file does not exist, so its name is kept as written under the home folder.
    EXPECT_EQ(win32::ResolvePath("c:\\Orvanepath.sys"), root.string() + "/Orvanepath.sys");
    // A drive letter with no separator after it still maps to the home folder.
    EXPECT_EQ(win32::ResolvePath("c:Art"), root.string() + "/Art");
    EXPECT_TRUE(win32::HasForeignDrive("D:\\game"));
    EXPECT_FALSE(win32::HasForeignDrive("C:\\game"));
    // A D: name resolves under a folder that never exists, so nothing is found there.
    EXPECT_FALSE(fs::exists(win32::ResolvePath("D:\\Art\\Mramor.bmp")));
}

TEST(Paths, ProgramNames)
{
    EXPECT_EQ(win32::ProgramName("Orvane.exe"), "Orvane");
    EXPECT_EQ(win32::ProgramName("INSTALL.EXE"), "INSTALL");
    EXPECT_EQ(win32::ProgramName("Zorvik"), "Zorvik");
    // A name that is only the extension becomes empty.
    EXPECT_EQ(win32::ProgramName(".exe"), "");
    // Only a final ".exe" is removed.
    EXPECT_EQ(win32::ProgramName("game.exe.txt"), "game.exe.txt");
}

TEST(Paths, NamesFromFilesAndPeersStayInTheirFolder)
{
    struct Case
    {
        const char* name;
        bool ok;
    } cases[] = {
        {"S1.x", true},          {"Sub\\S1.x", true},       {"a/b/c.tga", true},    {"..\\x", false},
        {"Art\\..\\..\\x", false}, {"\\etc\\passwd", false}, {"/etc/passwd", false}, {"C:\\x", false},
        {"d:x", false},          {"", false},               {"\\", false},          {"..", false},
        {"a..b", true},          {"x\\..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::IsConfinedName(c.name), c.ok) << c.name;
    EXPECT_FALSE(win32::ConfinedPath("/tmp", "..\\etc").has_value());
    // The folder is missing, so opendir fails and every component stays as written.
    EXPECT_EQ(win32::ConfinedPath("/nonexistent-folder", "A\\b.x").value(), "/nonexistent-folder/A/b.x");
}
