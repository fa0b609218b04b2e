#include "game/scene/ThemeFile.h"

#include "game/res/Resource.h"
#include "game/res/Strings.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Recorder : IThemeTarget
{
    std::vector<std::pair<std::string, std::string>> applied;
    void ApplyThemeKey(int nKey, const std::string& value) override
    {
        applied.emplace_back(g_szThemeKeys[nKey], value);
    }
};

class ThemeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        dir = fs::temp_directory_path() / ("theme-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the file, reads it as a theme, and returns what was applied; boxes collects the messages.
    std::vector<std::pair<std::string, std::string>> Read(const std::string& bytes, bool* opened = nullptr)
    {
        const fs::path p = dir / "t.tem";
        std::ofstream(p, std::ios::binary) << bytes;
        return ReadPath(p.string(), opened);
    }
    std::vector<std::pair<std::string, std::string>> ReadPath(const std::string& name, bool* opened = nullptr)
    {
        CMessageBoxHookScope scope(
            [this](std::string_view text, std::string_view, UINT type)
            {
                EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONERROR));
                boxes.emplace_back(text);
                return IDOK;
            });
        Recorder r;
        CThemeTextFile f;
        const BOOL ok = OpenHeaderedTextFile(f, name, IDS_THEME_HEADER);
        if (opened) *opened = ok;
        if (ok) ApplyThemeLines(f, r);
        return r.applied;
    }
    static constexpr size_t kMaxLine = CThemeTextFile::kMaxLineChars;
    fs::path dir;
    std::vector<std::string> boxes;
};

using Applied = std::vector<std::pair<std::string, std::string>>;
} // namespace

TEST_F(ThemeFileTest, KeysAndValues)
{
    const std::string longValue(ThemeFileTest::kMaxLine - 6, 'x');
    struct Case
    {
        std::string bytes;
        Applied expect;
    } cases[] = {
        // The default theme, LF and CR LF line ends.
        {"Qel Orvane Interface Theme\nBOARD=doska1.brd\nSTONE=S1.x\nWHITE_TEX=S1-L.tga\nBLACK_TEX=S1-D.tga\n"
         "DICE=kubik-mod-b.X\n",
         {{"BOARD=", "doska1.brd"},
          {"STONE=", "S1.x"},
          {"WHITE_TEX=", "S1-L.tga"},
          {"BLACK_TEX=", "S1-D.tga"},
          {"DICE=", "kubik-mod-b.X"}}},
        {"Qel Orvane Interface Theme\r\nMENU_BACK=Mramor.bmp\r\n3D_BACK=Mramor.bmp\r\n",
         {{"MENU_BACK=", "Mramor.bmp"}, {"3D_BACK=", "Mramor.bmp"}}},
        // The header may be followed by more text; a key may stand anywhere in a line; trailing white space
        // goes, leading white space stays.
        {"Qel Orvane Interface Theme v2 by someone\nmy board: BOARD=b.x  \t\nDICE= d.x\n",
         {{"BOARD=", "b.x"}, {"DICE=", " d.x"}}},
        // Two keys in one line: the earlier key's value runs on to the end of the line.
        {"Qel Orvane Interface Theme\nBOARD=b.x STONE=s.x\n",
         {{"BOARD=", "b.x STONE=s.x"}, {"STONE=", "s.x"}}},
        // Keys are applied in key order within a line, lines in file order, repeats each time.
        {"Qel Orvane Interface Theme\nSTONE=s.x BOARD=b.x\n3D_BACK=a.bmp\n3D_BACK=b.bmp\n",
         {{"BOARD=", "b.x"}, {"STONE=", "s.x BOARD=b.x"}, {"3D_BACK=", "a.bmp"}, {"3D_BACK=", "b.bmp"}}},
        // Empty values, lower-case keys, no line end at the end of the file.
        {"Qel Orvane Interface Theme\nMENU_BACK=\nboard=x.x\nDICE=last.x",
         {{"MENU_BACK=", ""}, {"DICE=", "last.x"}}},
        {"Qel Orvane Interface Theme", {}},
        // A line is cut at its limit: what lies beyond is skipped up to the line end, keys there too.
        {"Qel Orvane Interface Theme\nBOARD=" + longValue + std::string(100000, 'y') +
             "STONE=s.x\nDICE=d.x\n",
         {{"BOARD=", longValue}, {"DICE=", "d.x"}}},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        bool opened = false;
        EXPECT_EQ(Read(c.bytes, &opened), c.expect) << c.bytes.substr(0, 80);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(ThemeFileTest, WrongHeaderOrMissingFileAppliesNothing)
{
    const std::string wrongHeader =
        "Ошибка чтения файла " + (dir / "t.tem").string() +
        ": неправильный заголовок (должно быть 'Qel Orvane Interface Theme\n') \n";
    for (const char* bytes :
         {"qel orvane interface theme\nBOARD=b.x\n", "", "\nQel Orvane Interface Theme\n",
          "Qel Orvane Interface\nBOARD=b.x\n", "\xef\xbb\xbfQel Orvane Interface Theme\n"})
    {
        boxes.clear();
        bool opened = true;
        EXPECT_TRUE(Read(bytes, &opened).empty());
        EXPECT_FALSE(opened);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], wrongHeader);
    }

    boxes.clear();
    bool opened = true;
    const std::string missing = (dir / "none.tem").string();
    EXPECT_TRUE(ReadPath(missing, &opened).empty());
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Не могу открыть файл " + missing + " (код ошибки=2)\n");

    // Only a regular file is a theme: not a folder, not a device that never ends, not a named pipe that
    // nobody writes to (its open would wait for a writer).
    const fs::path fifo = dir / "pipe.tem";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.string(), std::string("/dev/zero"), fifo.string()})
    {
        boxes.clear();
        EXPECT_TRUE(ReadPath(path, &opened).empty()) << path;
        EXPECT_FALSE(opened);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("(код ошибки=5)"), std::string::npos) << path;
    }
}

TEST_F(ThemeFileTest, WindowsStyleNamesResolveWithoutCase)
{
    std::ofstream(dir / "Dark.tem", std::ios::binary) << "Qel Orvane Interface Theme\nSTONE=s.x\n";
    const std::string name = dir.string() + "\\dark.TEM";
    EXPECT_EQ(ReadPath(name), (Applied{{"STONE=", "s.x"}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ThemeFileTest, BinaryGarbageIsHarmless)
{
    std::string bytes = "Qel Orvane Interface Theme\n";
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    bytes += std::string("\0BOARD=\0x\n", 10);
    const Applied applied = Read(bytes);
    EXPECT_TRUE(boxes.empty());
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().first, "BOARD=");
}

TEST_F(ThemeFileTest, QuietReadingNamesTheKeysAndShowsNothing)
{
    CMessageBoxHookScope scope(
        [this](std::string_view text, std::string_view, UINT)
        {
            boxes.emplace_back(text);
            return IDOK;
        });
    const fs::path p = dir / "q.tem";
    std::ofstream(p, std::ios::binary) << "Qel Orvane Interface Theme\nBOARD=a.brd\nDICE=d.X\nBOARD=b.brd\n";
    Recorder r;
    EXPECT_TRUE(ReadThemeKeysQuietly(p.string(), r));
    EXPECT_EQ(r.applied, (Applied{{"BOARD=", "a.brd"}, {"DICE=", "d.X"}, {"BOARD=", "b.brd"}}));

    // A wrong header or no file: nothing named, nothing shown.
    std::ofstream(p, std::ios::binary) << "Some other file\nBOARD=a.brd\n";
    for (const fs::path& path : {p, dir / "none.tem"})
    {
        Recorder none;
        EXPECT_FALSE(ReadThemeKeysQuietly(path.string(), none)) << path;
        EXPECT_TRUE(none.applied.empty()) << path;
    }
    EXPECT_TRUE(boxes.empty());
}
