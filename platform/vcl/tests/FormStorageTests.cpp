// The settings file as form storage reads it: stored properties of every kind and scrambled values.
#include "platform/vcl/FormStorage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/IniFile.h"

#include "platform/vcl/ExtCtrls.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vcl;

namespace
{
// A component with an enumeration property, as a gradient's direction is.
class TDirected : public TLabel
{
public:
    // A label with two extra published properties: an enumeration of three identifiers, stored as
    // their index, and an integer that starts at 17000.
    TDirected(QWidget* parent, std::string name) : TLabel(parent, std::move(name))
    {
        PublishEnum("Direction", {"gdTopToBottom", "gdLeftToRight", "gdInsideOut"}, [this] { return dir; },
                    [this](long long v) { dir = static_cast<int>(v); });
        PublishInt("Interval", [this] { return interval; }, [this](long long v) { interval = static_cast<int>(v); });
    }
    int dir = 0;
    int interval = 17000;
};

struct Fixture
{
    // Members are built in order: the form first, then the controls it owns, and the storage last,
    // after the components it names already exist.
    TForm form{"Form"};
    TLabel* label = new TLabel(&form, "Caption1");
    TDirected* directed = new TDirected(&form, "grad");
    TFormStorage storage{&form, "Storage"};

    Fixture()
    {
        storage.IniSection = "Kelvo software installer";
        // Each entry joins a component and a property with a dot. The last two name a component
        // and a property that do not exist, so restoring must pass over them.
        storage.StoredProps = {"Caption1.Caption", "Caption1.Font", "grad.Direction", "grad.Interval",
                               "Missing.Caption", "grad.NoSuchProperty"};
        // Each stored value holds a name, a built-in value and a key string; an empty key string
        // keeps the value as plain text.
        storage.StoredValues = {{"GameName", "Built-in", "k3Y"}, {"Plain", "plain built-in", ""}};
    }
    void Restore(const std::string& sectionBody)
    {
        win32::CIniFile ini;
        // Puts the given lines under the storage's section, so each test writes only the body.
        ini.LoadFromText("[Kelvo software installer]\r\n" + sectionBody);
        storage.Restore(ini);
    }
};
} // namespace

TEST(Scrambling, RoundTripsAndReadsTheDocumentedForm)
{
    struct Case
    {
        std::string text, key;
    } const cases[] = {{"Zelk.exe", "Rv3kP9q"}, {"Зелкора", "m4Q#tZ8w"}, {"", "abc"}, {"a longer text than the key", "k"},
                       {"Установка успешно завершена! Запустить", "9dKe!Wq"}};
    for (const Case& c : cases)
        EXPECT_EQ(UnscrambleStoredValue(ScrambleStoredValue(c.text, c.key), c.key), c.text) << c.text;

    // Lowercase pairs of the code XOR the key, the key repeating.
    EXPECT_EQ(ScrambleStoredValue("AB", "\x01"), "4043");
    // With a two-byte key, the third A uses the first key byte again.
    EXPECT_EQ(ScrambleStoredValue("AAA", "\x01\x02"), "404340");
    // A pair that is not hexadecimal reads as 32; an odd last character is ignored; a value without a key
    // string is plain text.
    EXPECT_EQ(UnscrambleStoredValue("zz", "\x01"), std::string(1, static_cast<char>(32 ^ 1)));
    // The fifth character has no partner and is dropped.
    EXPECT_EQ(UnscrambleStoredValue("40434", "\x01"), "AB");
    // One non-hex character spoils the whole pair, so G1 also reads as 32 and XOR 1 gives 33.
    EXPECT_EQ(UnscrambleStoredValue("G1", "\x01"), "!");
    // Pairs are the file's 8-bit characters: a Cyrillic letter is one of them, not two.
    EXPECT_EQ(UnscrambleStoredValue("Ж4142", "\x01"), "\x21\x15");
    EXPECT_EQ(ScrambleStoredValue("as is", ""), "as is");
    // Another key string reads as other text, silently.
    EXPECT_NE(UnscrambleStoredValue(ScrambleStoredValue("Zelk", "one"), "two"), "Zelk");
}

TEST(FormStorage, ValuesOfEveryKindAndWhatIsKept)
{
    Fixture f;
    const TFont before = f.label->Font();
    // Keys are named Component_Property and match without regard to case. Values lose their
    // surrounding spaces, and enumeration identifiers also match in any case, so gdinsideout gives
    // index 2.
    f.Restore("caption1_caption=  New caption  \r\n"
              "GRAD_DIRECTION=gdinsideout\r\n"
              "grad_Interval=abc\r\n"
              "GameName=" + ScrambleStoredValue("Орване", "k3Y") + "\r\n"
              "plain=  plain text  \r\n");
    EXPECT_EQ(f.label->Caption(), "New caption");
    EXPECT_EQ(f.directed->dir, 2);
    EXPECT_EQ(f.directed->interval, 0) << "text that is not an integer gives 0";
    EXPECT_EQ(f.label->Font(), before) << "no font key, no change";
    // Stored values are looked up by name in any case. A scrambled value comes back unscrambled,
    // and a name that was never declared gives the empty text.
    EXPECT_EQ(f.storage.StoredValue("gamename"), "Орване");
    EXPECT_EQ(f.storage.StoredValue("PLAIN"), "plain text");
    EXPECT_EQ(f.storage.StoredValue("unknown"), "");
}

TEST(FormStorage, IntegersAndEnumerations)
{
    struct Case
    {
        const char* text;
        int interval;
    } const ints[] = {{"511", 511}, {" -5 ", -5}, {"+7", 7}, {"", 0}, {"12x", 0}, {"0x10", 0}, {"99999999999", 0},
                      {"4294967295", -1}};
    for (const Case& c : ints)
    {
        Fixture f;
        f.Restore(std::string("grad_Interval=") + c.text + "\r\n");
        EXPECT_EQ(f.directed->interval, c.interval) << c.text;
    }
    Fixture f;
    f.directed->dir = 1;
    // An identifier that is not in the list leaves the old index.
    f.Restore("grad_Direction=gdSideways\r\n");
    EXPECT_EQ(f.directed->dir, 1) << "an unknown identifier leaves the value";
}

TEST(FormStorage, FontKeysAreReadInOrderSoSizeOverridesHeight)
{
    Fixture f;
    // All seven font keys are given: the style is a bracketed set, the pitch is an identifier, and
    // the rest are numbers or a name.
    f.Restore("Caption1_FontName=Arial\r\nCaption1_FontHeight=-16\r\nCaption1_FontSize=12\r\n"
              "Caption1_FontStyle=[fsBold, fsItalic]\r\nCaption1_FontColor=255\r\nCaption1_FontCharset=204\r\n"
              "Caption1_FontPitch=fpFixed\r\n");
    const TFont& font = f.label->Font();
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Height, -16);
    EXPECT_EQ(font.Size(), 12);
    EXPECT_EQ(font.Style, fsBold | fsItalic);
    EXPECT_EQ(font.Color, 255);
    EXPECT_EQ(font.Charset, 204);
    EXPECT_EQ(font.Pitch, fpFixed);

    Fixture g;
    // A style written without brackets is not read as a set, so the style stays empty while the
    // height still applies.
    g.Restore("Caption1_FontHeight=-13\r\nCaption1_FontStyle=fsBold\r\n");
    EXPECT_EQ(g.label->Font().Height, -13);
    EXPECT_EQ(g.label->Font().Style, 0) << "a set must be written in brackets";
}

TEST(FormStorage, NumbersOutsideTheirRangeKeepTheBuiltInValue)
{
    struct Case
    {
        const char* lines;
        int height, charset;
    } const cases[] = {
        {"Caption1_FontHeight=-14000000\r\n", -11, 1},
        {"Caption1_FontHeight=2147483647\r\n", -11, 1},
        {"Caption1_FontHeight=-2147483648\r\n", -11, 1},
        {"Caption1_FontSize=99999999\r\n", -11, 1},
        {"Caption1_FontSize=-2147483648\r\n", -11, 1},
        {"Caption1_FontCharset=1000\r\n", -11, 1},
        {"Caption1_FontHeight=-500\r\nCaption1_FontCharset=255\r\n", -500, 255},
        {"Caption1_FontSize=375\r\n", -500, 1},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        f.Restore(c.lines);
        EXPECT_EQ(f.label->Font().Height, c.height) << c.lines;
        EXPECT_EQ(f.label->Font().Charset, c.charset) << c.lines;
        // Whatever was read, the font must still give a pixel size of at least 1.
        EXPECT_GE(f.label->Font().ToQFont().pixelSize(), 1) << c.lines;
    }
    // A timer's interval is a count of milliseconds.
    TForm form("Form");
    TTimer timer(&form, "Pictimer");
    timer.SetInterval(17000);
    TFormStorage storage(&form, "Storage");
    storage.IniSection = "S";
    storage.StoredProps = {"Pictimer.Interval"};
    // Both of these values are rejected for a timer interval, so the timer keeps 17000.
    for (const char* v : {"-1", "4294967295"})
    {
        win32::CIniFile ini;
        ini.LoadFromText(std::string("[S]\r\nPictimer_Interval=") + v + "\r\n");
        storage.Restore(ini);
        EXPECT_EQ(timer.Interval(), 17000) << v;
    }
    // The font itself copes with any height it is given.
    for (int h : {INT_MIN, INT_MAX, 0})
    {
        TFont font;
        font.Height = h;
        EXPECT_GE(font.ToQFont().pixelSize(), 1) << h;
    }
}

TEST(FormStorage, AFileThatIsThereMustBeASettingsFile)
{
    const std::string section = "[Kelvo software installer]\r\n";
    // Comments, blank lines and other sections are allowed. Empty or blank text, a last line
    // without its line end, an over-long line, a line with no equals sign or with a NUL byte, and
    // a missing section are faults. 9 + 4086 = 4095 characters pass, while 9 + 4096 = 4105 fail.
    struct Case
    {
        std::string text;
        TStorageFault fault;
        int line;
    } const cases[] = {
        {section + "GameName=4f\r\n", TStorageFault::None, 0},
        {"; comment\n\n" + section + "  \r\nA=\r\n[Other]\r\nB=1\r\n", TStorageFault::None, 0},
        {"", TStorageFault::Empty, 0},
        {" \r\n\r\n", TStorageFault::Empty, 0},
        {section + "GameName=4f", TStorageFault::CutShort, 2},
        {section + "GameName=" + std::string(4096, 'a') + "\r\n", TStorageFault::LineTooLong, 2},
        {section + "GameName=" + std::string(4086, 'a') + "\r\n", TStorageFault::None, 0},
        {section + "no equals sign\r\n", TStorageFault::NotInForm, 2},
        {section + std::string("A=b\0c\r\n", 7), TStorageFault::NotInForm, 2},
        {"[Other]\r\nGameName=4f\r\n", TStorageFault::NoSection, 0},
    };
    for (const Case& c : cases)
    {
        const TStorageError e = TFormStorage::CheckText(c.text, "Kelvo software installer");
        EXPECT_EQ(e.Fault, c.fault) << c.text.substr(0, 60);
        EXPECT_EQ(e.Line, c.line) << c.text.substr(0, 60);
    }

    // From a file: missing is fine, a folder is unreadable, a huge file is refused without reading it.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("storage-" + std::to_string(::getpid()));
    // A folder named like a file cannot be read as one.
    std::filesystem::create_directories(dir / "folder.dat");
    // The file holds the section line plus exactly the size limit, so it is over the limit and is
    // refused by its size.
    std::ofstream(dir / "huge.dat", std::ios::binary)
        << section << std::string(TFormStorage::kMaxFileBytes, ';');
    std::ofstream(dir / "bad.dat", std::ios::binary) << section << "GameName=41\r\nbroken";
    struct FileCase
    {
        const char* name;
        bool ok;
        TStorageFault fault;
    } const files[] = {{"none.dat", true, TStorageFault::None},
                       {"folder.dat", false, TStorageFault::Unreadable},
                       {"huge.dat", false, TStorageFault::TooLarge},
                       {"bad.dat", false, TStorageFault::CutShort}};
    for (const FileCase& c : files)
    {
        Fixture f;
        f.storage.IniFileName = (dir / c.name).string();
        // A missing file counts as success. Every other case fails and leaves the built-in stored
        // value.
        EXPECT_EQ(f.storage.RestoreFormPlacement(), c.ok) << c.name;
        EXPECT_EQ(f.storage.Error.Fault, c.fault) << c.name;
        EXPECT_EQ(f.storage.StoredValue("GameName"), "Built-in")
            << c.name << ": nothing of a bad file is used";
    }
    std::filesystem::remove_all(dir);
}

TEST(FormStorage, FormVersionAndMissingOrEmptyKeys)
{
    {
        Fixture f;
        // With a FormVersion of -1, nothing in the section is used, so both the caption and the
        // stored value keep their built-in values.
        f.Restore("FormVersion=-1\r\nCaption1_Caption=changed\r\nGameName=" + ScrambleStoredValue("x", "k3Y") + "\r\n");
        EXPECT_EQ(f.label->Caption(), "Caption1");
        EXPECT_EQ(f.storage.StoredValue("GameName"), "Built-in");
    }
    {
        Fixture f;
        // A key that is present but empty clears the value, while an absent key keeps the built-in
        // value.
        f.Restore("FormVersion=3\r\nGameName=\r\n");
        EXPECT_EQ(f.storage.StoredValue("GameName"), "") << "a present empty key is the empty text";
        EXPECT_EQ(f.storage.StoredValue("Plain"), "plain built-in");
    }
    {
        Fixture f;
        // A file in a folder that does not exist is treated as missing and changes nothing.
        f.storage.IniFileName = "/nonexistent/gdata/config.dat";
        f.storage.RestoreFormPlacement();
        EXPECT_EQ(f.storage.StoredValue("GameName"), "Built-in");
    }
}

int main(int argc, char** argv)
{
    // The controls are widgets, so a QApplication must exist before any test builds one.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
