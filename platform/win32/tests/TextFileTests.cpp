// Windows-1251 text, INI reading and program start.
#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace win32;

// Each pair must convert both ways, so only bytes and characters that round-trip exactly belong in
// this table.
TEST(CodePage, Cp1251BytesAndCharacters)
{
    struct Case
    {
        std::string bytes, utf8;
    } const cases[] = {
        {"\xC7\xE5\xEB\xEA\xEE\xF0\xE0", "Зелкора"},
        {"\xA8\xB8\xB9\x97\x85", "Ёё№—…"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"plain ASCII", "plain ASCII"},
        {"\x88\xA0\xAB\xBB", "€\u00A0«»"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Cp1251ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.bytes);
    }
    // This conversion is one-way: the test expects this byte to become U+FFFD, which could not be
    // converted back to the same byte, so it stays out of the table above.
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\uFFFD");
    // Characters outside the code page and broken sequences become '?'.
    EXPECT_EQ(Utf8ToCp1251("a\u4E2Db"), "a?b");
    // A lead byte with no continuation at the end of input, and a byte that cannot start a
    // sequence, each yield one '?', while the ASCII after them passes through.
    EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");
    EXPECT_EQ(Utf8ToCp1251("\xFF\xD0x"), "??x");
}

TEST(IniFile, SectionsKeysAndValuesAsTheProfileFunctionsReadThem)
{
    CIniFile ini;
    // Keys before the first section belong to no section, so "key" is not found below; lines may
    // end with CRLF or a bare LF, and a line without '=' is skipped.
    ini.LoadFromText("key=outside\r\n"
                     "[Other]\r\nName=wrong\r\n"
                     "  [ My Section ]  \r\n"
                     "; a comment=1\r\n"
                     "  Name  =  padded value  \r\n"
                     "name=second wins not\r\n"
                     "Quoted=\"  kept  \"\r\n"
                     "Empty=\r\n"
                     "Cyr=\xC7\xE5\xEB\n"
                     "NoEquals\r\n");
    // Section and key names match without regard to case and with surrounding blanks trimmed. The
    // first of duplicate keys is kept, and values are trimmed unless they are quoted.
    EXPECT_EQ(ini.Get("my section", "NAME"), "padded value");
    EXPECT_EQ(ini.Get("My Section", "Quoted"), "  kept  ");
    EXPECT_EQ(ini.Get("My Section", "Empty"), "");
    // Values are read as Windows-1251 and returned as UTF-8.
    EXPECT_EQ(ini.Get("My Section", "Cyr"), "Зел");
    EXPECT_EQ(ini.Get("Other", "Name"), "wrong");
    EXPECT_FALSE(ini.Get("My Section", "Missing"));
    EXPECT_FALSE(ini.Get("My Section", "key"));
    EXPECT_FALSE(ini.Get("Nowhere", "Name"));
    EXPECT_FALSE(ini.Load("/nonexistent/file.ini"));
}

class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs of the suite apart, and the blank in "work dir"
        // exercises quoting.
        m_dir = fs::temp_directory_path() / ("win32proc-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "work dir");
        // From here "C:\" paths resolve under m_dir, as the GetShortPathName checks below show.
        SetHomeDirForTesting(m_dir.string());
    }
    void TearDown() override
    {
        SetHomeDirForTesting("");
        fs::remove_all(m_dir);
    }
    static bool WaitFor(const fs::path& p)
    {
        // Polls for up to 500 × 10 ms, five seconds in all, since WinExec returns before the
        // program finishes.
        for (int i = 0; i < 500 && !fs::exists(p); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(p);
    }
    fs::path m_dir;
};

TEST_F(ProcessTest, StartsTheNamedProgramInItsWorkingFolderWithItsArguments)
{
    const fs::path script = m_dir / "work dir" / "Game";
    // The script writes to out.tmp and then renames it, so WaitFor never sees a file that holds
    // only the first line.
    std::ofstream(script) << "#!/bin/sh\npwd > \"$HOME_OUT/out.tmp\"\necho \"$1|$2\" >> \"$HOME_OUT/out.tmp\"\n"
                             "mv \"$HOME_OUT/out.tmp\" \"$HOME_OUT/out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("HOME_OUT", m_dir.c_str(), 1);

    // A quoted program name with blanks, ".exe" naming the program without it, and quoted arguments.
    EXPECT_GT(WinExec("\"C:\\work dir\\Game.exe\" one \"two words\"", SW_HIDE, (m_dir / "work dir").string()), 31u);
    ASSERT_TRUE(WaitFor(m_dir / "out"));
    std::ifstream in(m_dir / "out");
    std::string cwd, args;
    std::getline(in, cwd);
    std::getline(in, args);
    EXPECT_EQ(fs::path(cwd), m_dir / "work dir");
    EXPECT_EQ(args, "one|two words");

    // Unquoted, the longest run of words that names a file wins.
    fs::remove(m_dir / "out");
    // "C:\work" names no file, so the split continues to the longer run ending in Game.exe, and
    // "x" is passed as the argument.
    EXPECT_GT(WinExec("C:\\work dir\\Game.exe x", SW_HIDE), 31u);
    ASSERT_TRUE(WaitFor(m_dir / "out"));

    // 2 is returned when no file is found, and 11 when the file is not a program.
    EXPECT_EQ(WinExec("\"C:\\work dir\\Missing.exe\"", SW_HIDE), 2u);
    std::ofstream(m_dir / "plain.txt") << "not a program";
    EXPECT_EQ(WinExec("\"C:\\plain.txt\"", SW_HIDE), 11u);
}

TEST_F(ProcessTest, ShortPathIsThePathItselfOrEmpty)
{
    EXPECT_EQ(GetShortPathName("C:\\work dir"), "C:\\work dir");
    EXPECT_EQ(GetShortPathName("C:\\no such"), "");
}
