// Program Manager macros as freedesktop menu entries in a temporary home.
#include "platform/progman/Progman.h"
#include "platform/win32/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace progman;

namespace
{
std::string Read(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits only on '\n'; rfind(prefix, 0) == 0 is a starts-with test, so "Exec=" does not match a
// line that merely contains it.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Each test gets a home under the temp folder named by the process id, so test processes running
// at the same time do not share files; the assertions expect C:\Games\Orvane to map to
// m_home/Games/Orvane.
class ProgmanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = fs::temp_directory_path() / ("progman-" + std::to_string(::getpid()));
        fs::create_directories(m_home / "Games" / "Orvane");
        // The home drives the Windows path mapping, and the two XDG variables point DataHome and
        // ConfigHome into the same temporary home, so no test touches the user's real menus.
        win32::SetHomeDirForTesting(m_home.string());
        ::setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        std::ofstream(m_home / "Games" / "Orvane" / "Orvane") << "#!/bin/sh\n";
        // Only the script is made executable; Readme.txt stays plain, which is what lets the tests
        // tell a program from a document opened with xdg-open.
        fs::permissions(m_home / "Games" / "Orvane" / "Orvane", fs::perms::owner_all);
        std::ofstream(m_home / "Games" / "Orvane" / "Readme.txt") << "read me";
    }
    void TearDown() override
    {
        // Clears the test home before the folder is removed, so later code does not keep resolving
        // paths into a deleted folder.
        win32::SetHomeDirForTesting("");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_home);
    }
    static void Validate(const std::string& file)
    {
        // Validation is skipped silently when desktop-file-validate is not installed; on a failure
        // the file's text is printed to show what was written.
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return;
        EXPECT_EQ(std::system(("desktop-file-validate --no-hints '" + file + "'").c_str()), 0) << Read(file);
    }
    fs::path m_home;
};
} // namespace

// Each case gives the macro text and, per macro, the command followed by its arguments.
TEST(Macros, ParseCommandsAndArguments)
{
    struct Case
    {
        const char* text;
        std::vector<std::vector<std::string>> macros; // command, then arguments
    } const cases[] = {
        {"[CreateGroup(Games,1)]\r\n", {{"CreateGroup", "Games", "1"}}},
        {"[DeleteGroup(Game (II))]", {{"DeleteGroup", "Game (II)"}}},
        {"[DeleteGroup(Zelkora])]", {{"DeleteGroup", "Zelkora]"}}},
        {"[AddItem(\"C:\\a b\\x.exe\",\"Name, with (brackets)\",icon,0,0,0,C:\\a)]",
         {{"AddItem", "C:\\a b\\x.exe", "Name, with (brackets)", "icon", "0", "0", "0", "C:\\a"}}},
        {" [DeleteItem( x )]\r\n[ShowGroup(G,1)] ", {{"DeleteItem", "x"}, {"ShowGroup", "G", "1"}}},
        {"[Reload]", {{"Reload"}}},
    };
    for (const Case& c : cases)
    {
        const auto parsed = ParseMacros(c.text);
        ASSERT_TRUE(parsed) << c.text;
        ASSERT_EQ(parsed->size(), c.macros.size()) << c.text;
        for (size_t i = 0; i < c.macros.size(); ++i)
        {
            EXPECT_EQ((*parsed)[i].command, c.macros[i][0]) << c.text;
            EXPECT_EQ((*parsed)[i].args, std::vector<std::string>(c.macros[i].begin() + 1, c.macros[i].end()))
                << c.text;
        }
    }
    // Rejected in turn: no opening bracket, no closing bracket, an empty command, an unterminated
    // quote, and text after the last macro.
    for (const char* bad : {"CreateGroup(x)", "[CreateGroup(x)", "[(x)]", "[AddItem(\"open,1)]", "[A(x)] junk"})
        EXPECT_FALSE(ParseMacros(bad)) << bad;

    // Quotes are added only when the argument holds a separator; a double quote or line break
    // cannot be written at all.
    EXPECT_EQ(QuoteMacroArgument("Plain"), "Plain");
    EXPECT_EQ(QuoteMacroArgument("a,b (c)"), "\"a,b (c)\"");
    EXPECT_FALSE(QuoteMacroArgument("say \"hi\""));
    EXPECT_FALSE(QuoteMacroArgument("two\nlines"));
}

TEST_F(ProgmanTest, GroupWithGameAndReadmeItemsThenDeleted)
{
    CProgmanConversation dde;
    ASSERT_TRUE(dde.ExecuteMacro("[CreateGroup(Orvane,1)]\r\n"));
    // The third argument is the icon file and the seventh the working folder; the folder ends with
    // a backslash, yet the expected Path= line below has no trailing slash.
    ASSERT_TRUE(dde.ExecuteMacro("[AddItem(\"C:\\Games\\Orvane\\Orvane.exe\",Orvane,\"C:\\Games\\Orvane\\Orvane.exe\",0,0,0,"
                                 "C:\\Games\\Orvane\\)]\r\n"));
    ASSERT_TRUE(dde.ExecuteMacro("[AddItem(C:\\Games\\Orvane\\Readme.txt,\"View readme file\",icon.ico,0,0,0,C:\\Games\\Orvane\\)]"));

    const auto entries = GroupEntryFiles("Orvane");
    ASSERT_EQ(entries.size(), 2u);
    const std::string dir = (m_home / "Games" / "Orvane").string();
    std::string game, readme;
    // Tells the two entries apart by the Name=Orvane line; anything else is taken as the readme.
    for (const auto& e : entries)
        (Read(e).find("Name=Orvane\n") != std::string::npos ? game : readme) = Read(e);
    // Orvane.exe is expected to resolve to the extensionless script Orvane, with the path in
    // double quotes.
    EXPECT_NE(game.find("Exec=\"" + dir + "/Orvane\"\n"), std::string::npos) << game;
    EXPECT_NE(game.find("Path=" + dir + "\n"), std::string::npos) << game;
    // The readme is not a program, so its Exec line runs xdg-open on the resolved path.
    EXPECT_NE(readme.find("Exec=xdg-open \"" + dir + "/Readme.txt\"\n"), std::string::npos) << readme;
    EXPECT_NE(readme.find("Name=View readme file\n"), std::string::npos);
    for (const auto& e : entries)
        Validate(e);
    EXPECT_TRUE(fs::exists(GroupMenuFile("Orvane")));
    EXPECT_NE(Read(GroupMenuFile("Orvane")).find("<Name>Orvane</Name>"), std::string::npos);
    Validate(GroupDirectoryFile("Orvane"));

    // Program Manager items go by name: DeleteItem of a command line finds nothing.
    EXPECT_FALSE(dde.ExecuteMacro("[DeleteItem(C:\\Games\\Orvane\\Orvane.exe)]"));
    EXPECT_TRUE(dde.ExecuteMacro("[DeleteItem(View readme file)]"));
    EXPECT_EQ(GroupEntryFiles("Orvane").size(), 1u);

    // Another conversation (the launcher's) deletes the group and everything in it.
    CProgmanConversation other;
    // DeleteGroup works on a group this conversation never created, but AddItem below fails
    // because the conversation has no current group.
    EXPECT_TRUE(other.ExecuteMacro("[DeleteGroup(Orvane)]\r\n"));
    EXPECT_TRUE(GroupEntryFiles("Orvane").empty());
    EXPECT_FALSE(fs::exists(GroupMenuFile("Orvane")));
    EXPECT_FALSE(fs::exists(GroupDirectoryFile("Orvane")));
    // The second delete fails because the group's files are already gone.
    EXPECT_FALSE(other.ExecuteMacro("[DeleteGroup(Orvane)]"));
    EXPECT_FALSE(other.ExecuteMacro("[AddItem(x,y)]")) << "no group created in this conversation";
}

TEST_F(ProgmanTest, AProgramsItemShowsThePictureBesideItOfItsName)
{
    const fs::path dir = m_home / "Games" / "Orvane";
    struct Case
    {
        const char* iconFile;
        std::vector<const char*> pictures; // beside the program
        std::string icon;
    } const cases[] = {
        {"C:\\Games\\Orvane\\Orvane.exe", {"Orvane.ico"}, (dir / "Orvane.ico").string()},
        {"C:\\Games\\Orvane\\Orvane.exe", {"Orvane.png", "Orvane.bmp"}, (dir / "Orvane.png").string()},
        {"C:\\Games\\Orvane\\Orvane.exe", {"Other.ico"}, "applications-games"},
        {"C:\\Games\\Orvane\\Orvane.ico", {"Orvane.ico"}, (dir / "Orvane.ico").string()},
        {"C:\\Games\\Orvane\\missing.ico", {}, "applications-games"},
        {"", {"Orvane.ico"}, "applications-games"},
    };
    for (const Case& c : cases)
    {
        // All cases share one folder, so pictures left from the previous case are removed first.
        for (const char* p : {"Orvane.ico", "Orvane.png", "Orvane.bmp", "Other.ico"})
            fs::remove(dir / p);
        for (const char* p : c.pictures)
            std::ofstream(dir / p) << "picture";
        CProgmanConversation dde;
        ASSERT_TRUE(dde.CreateGroup("Orvane"));
        ASSERT_TRUE(
            dde.AddItem("C:\\Games\\Orvane\\Orvane.exe", "Orvane", c.iconFile, "C:\\Games\\Orvane\\"));
        const auto entries = GroupEntryFiles("Orvane");
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(LinesStartingWith(Read(entries[0]), "Icon="), std::vector<std::string>{"Icon=" + c.icon})
            << c.iconFile;
        // Deleting the group keeps the next case's entry count at one.
        dde.DeleteGroup("Orvane");
    }
}

// The Cyrillic group name checks file names built from non-ASCII text; Orvane2 shares a prefix
// with Orvane but is another folder.
TEST_F(ProgmanTest, EntriesInARemovedFolderGoWhateverTheirGroup)
{
    CProgmanConversation dde;
    for (const char* group : {"Orvane", "Зелкора", "Other"})
    {
        ASSERT_TRUE(dde.CreateGroup(group));
        const std::string folder =
            std::string(group) == "Other" ? "C:\\Games\\Orvane2\\" : "C:\\Games\\Orvane\\";
        ASSERT_TRUE(dde.AddItem(folder + "Orvane", "Game", "", folder));
        ASSERT_TRUE(dde.AddItem(folder + "Readme.txt", "Readme", "", folder + "Docs\\"));
    }
    ASSERT_TRUE(dde.CreateGroup("Mixed"));
    ASSERT_TRUE(dde.AddItem("C:\\Games\\Orvane\\Orvane", "Game", "", "C:\\Games\\Orvane"));
    ASSERT_TRUE(dde.AddItem("C:\\Games\\Orvane2\\Orvane", "Game 2", "", "C:\\Games\\Orvane2"));

    // Worked count: Orvane 2 (folder and Docs subfolder), Зелкора 2, Mixed 1 (folder written
    // without a trailing backslash) gives 5; Other's two items and Mixed's Game 2 stay.
    EXPECT_EQ(DeleteEntriesIn((m_home / "Games" / "Orvane").string() + "/"), 5);
    for (const char* gone : {"Orvane", "Зелкора"})
    {
        EXPECT_TRUE(GroupEntryFiles(gone).empty()) << gone;
        EXPECT_FALSE(fs::exists(GroupMenuFile(gone))) << gone;
        EXPECT_FALSE(fs::exists(GroupDirectoryFile(gone))) << gone;
    }
    EXPECT_EQ(GroupEntryFiles("Other").size(), 2u) << "a folder of a longer name is another folder";
    EXPECT_EQ(GroupEntryFiles("Mixed").size(), 1u);
    EXPECT_TRUE(fs::exists(GroupMenuFile("Mixed"))) << "a group that keeps an item stays";
    // Root is expected to delete nothing, even though the three remaining items lie under it.
    EXPECT_EQ(DeleteEntriesIn("/"), 0);
}

TEST_F(ProgmanTest, NamesCannotAddEntriesOrKeys)
{
    CProgmanConversation dde;
    // A group name with line breaks and a section header in it, which must not become lines of its
    // own.
    const std::string group = "Evil]\n[Desktop Entry]\nExec=rm -rf ~";
    ASSERT_TRUE(dde.CreateGroup(group));
    const std::string program = "C:\\Games\\Orvane\\Orvane";
    ASSERT_TRUE(dde.AddItem(program, "Name\nExec=evil\n[X] \"$HOME\" 100%", "", "C:\\Games\\Orvane"));
    const auto entries = GroupEntryFiles(group);
    ASSERT_EQ(entries.size(), 1u);
    const std::string text = Read(entries[0]);
    // One section header, one Exec and one Name line prove that the line breaks in both names were
    // escaped rather than written.
    EXPECT_EQ(LinesStartingWith(text, "[").size(), 1u) << text;
    EXPECT_EQ(LinesStartingWith(text, "Exec=").size(), 1u) << text;
    EXPECT_EQ(LinesStartingWith(text, "Name=").size(), 1u) << text;
    Validate(entries[0]);
    const std::string dirText = Read(GroupDirectoryFile(group));
    EXPECT_EQ(LinesStartingWith(dirText, "[").size(), 1u) << dirText;
    // In the menu file each line break of the group name is expected to become a blank.
    EXPECT_NE(Read(GroupMenuFile(group)).find("<Name>Evil] [Desktop Entry] Exec=rm -rf ~</Name>"), std::string::npos);
    Validate(GroupDirectoryFile(group));

    // Exec quoting of a path with the reserved characters.
    EXPECT_EQ(QuoteExecArgument("/a b/$x\"`\\100%"), "\"/a b/\\$x\\\"\\`\\\\100%%\"");
    EXPECT_EQ(EscapeDesktopString(" a\\b\nc"), "\\sa\\\\b\\nc");
}
