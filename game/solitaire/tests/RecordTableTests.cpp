/*
 * Tests for CRecordTable and FormatElapsedTime: places and qualification against a table of times,
 * the tab-separated text of the table, and saving to disk. The file tests run in a fixture that
 * makes a temporary folder per process and hooks message boxes. The hook answers each box with
 * IDOK, requires the stop icon and keeps the box's text in errors, so a failed save can be checked
 * by what it reports. TearDown gives the folder back its write permission before removing it,
 * because one test makes it read-only.
 */
#include "game/solitaire/RecordTable.h"

#include "game/res/Strings.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// Reads the file as raw bytes, so CRLF line ends are compared exactly as written.
std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Appends straight to m_entries, so the table keeps the order of the calls; the tests add records
// in ascending seconds.
void Add(CRecordTable& t, const char* name, UINT seconds)
{
    auto e = std::make_unique<CRecordEntry>();
    e->m_strName = name;
    e->m_nSeconds = seconds;
    t.m_entries.push_back(std::move(e));
}

class RecordTableFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        // The process id in the name keeps test processes running side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("records-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        boxes = std::make_unique<CMessageBoxHookScope>([this](std::string_view text, std::string_view, UINT type) {
            EXPECT_EQ(type & MB_ICONSTOP, UINT(MB_ICONSTOP));
            errors.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        boxes.reset();
        // Write permission must come back first, or remove_all cannot delete inside a folder left
        // read-only.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> errors;
    std::unique_ptr<CMessageBoxHookScope> boxes;
};
} // namespace

// With no records every time takes place 0 and qualifies, and FormatTable returns 0 and empties a
// string that held text.
TEST(RecordTable, EmptyTable)
{
    CRecordTable t;
    std::string text = "stale";
    EXPECT_EQ(t.GetPlace(0), 0);
    EXPECT_TRUE(t.Qualifies(12345));
    EXPECT_EQ(t.FormatTable(text), 0);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(t.Save("")); // no file name: nothing is written or reported
}

// The place is the count of records no slower than the given time: 15 passes only the record of
// 10, so place 1; 100 ties the last record, so place 10. The cases qualify a time only while it is
// below the slowest of the ten records.
TEST(RecordTable, PlacesAndQualification)
{
    CRecordTable t;
    for (UINT s = 10; s <= 100; s += 10)
        Add(t, "p", s); // ten records: 10, 20, ..., 100
    struct Case
    {
        UINT seconds;
        int place;
        bool qualifies;
    } cases[] = {
        {5, 0, true}, {10, 1, true}, {15, 1, true}, {95, 9, true}, {100, 10, false}, {101, 10, false},
        {0xffffffffu, 10, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(t.GetPlace(c.seconds), c.place) << c.seconds;
        EXPECT_EQ(t.Qualifies(c.seconds) != 0, c.qualifies) << c.seconds;
    }
}

// Each line is place, name and mm:ss, separated by tabs. Minutes go past 59 without an hour field:
// 62*60+5 = 3725 seconds prints as 62:05.
TEST(RecordTable, TableText)
{
    CRecordTable t;
    Add(t, "Anna", 65);
    Add(t, "Boris", 62 * 60 + 5);
    std::string text;
    EXPECT_EQ(t.FormatTable(text), 2);
    EXPECT_EQ(text, "1\tAnna\t01:05\n2\tBoris\t62:05\n");
    t.RemoveAll();
    EXPECT_TRUE(t.m_entries.empty());
}

// A saved file holds a header line, then a name line and a time line per record, each ended by
// CRLF; an empty table writes only the header.
TEST_F(RecordTableFile, WritesHeaderAndRecordsWithCrLf)
{
    CRecordTable t;
    EXPECT_TRUE(t.Save((dir / "empty.rec").string()));
    EXPECT_EQ(ReadAll(dir / "empty.rec"), "Qel Kiomo Record Table\r\n");

    Add(t, "Anna", 62 * 60 + 5);
    Add(t, "Boris", 3);
    EXPECT_TRUE(t.Save((dir / "t.rec").string()));
    const std::string expect = "Qel Kiomo Record Table\r\nAnna\r\n62:05\r\nBoris\r\n00:03\r\n";
    EXPECT_EQ(ReadAll(dir / "t.rec"), expect);

    // An empty name saves to the same file again.
    Add(t, "Vera", 4);
    EXPECT_TRUE(t.Save(""));
    EXPECT_EQ(ReadAll(dir / "t.rec"), expect + "Vera\r\n00:04\r\n");
    EXPECT_TRUE(errors.empty());
    // The save leaves no file named t.rec.new beside the target.
    EXPECT_FALSE(fs::exists(dir / "t.rec.new"));
}

// The missing folder gives exactly one error box, with the path and code 3.
TEST_F(RecordTableFile, FailedSaveReportsAndKeepsTheOldFile)
{
    CRecordTable t;
    Add(t, "Anna", 10);
    const fs::path file = dir / "t.rec";
    ASSERT_TRUE(t.Save(file.string()));
    const std::string before = ReadAll(file);

    // A folder that does not exist: the framework's "bad path" cause.
    EXPECT_FALSE(t.Save((dir / "nowhere" / "x.rec").string()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Не могу создать файл " + (dir / "nowhere" / "x.rec").string() + " (код ошибки=3)\n");

    // A folder that cannot be written: the old file stays as it was.
    if (::geteuid() != 0)
    {
        // The guard skips this part when running as root, since root ignores the folder's
        // permission bits. With the folder read-only the save fails with code 5, the file keeps
        // its old bytes and the record stays in memory.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        Add(t, "Boris", 20);
        EXPECT_FALSE(t.Save(file.string()));
        EXPECT_EQ(errors.back().find("(код ошибки=5)") != std::string::npos, true);
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_EQ(t.m_entries.size(), 2u);
    }
}

// Under an hour the text is mm:ss, from an hour h:mm:ss with the hours unpadded, and parts of a
// second are dropped (59999 ms gives 00:59). 0xffffffff ms is 4294967 s, that is 1193 h 2 min 47
// s.
TEST(RecordTable, FormatElapsedTime)
{
    struct Case
    {
        UINT ms;
        const char* text;
    } cases[] = {
        {0, "00:00"},           {59999, "00:59"},         {60000, "01:00"},       {3599999, "59:59"},
        {3600000, "1:00:00"},   {3723000, "1:02:03"},     {36000000, "10:00:00"}, {0xffffffffu, "1193:02:47"},
    };
    for (const Case& c : cases)
    {
        // Out starts non-empty to prove the result replaces it rather than being appended.
        std::string out = "x";
        FormatElapsedTime(c.ms, out);
        EXPECT_EQ(out, c.text) << c.ms;
    }
}
