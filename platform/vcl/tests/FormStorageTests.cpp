// The settings file as form storage reads it: stored properties of every kind and scrambled values.
#include "platform/vcl/FormStorage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/IniFile.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace vcl;

namespace
{
// A component with an enumeration property, as a gradient's direction is.
class TDirected : public TLabel
{
public:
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
    TForm form{"Form"};
    TLabel* label = new TLabel(&form, "Caption1");
    TDirected* directed = new TDirected(&form, "grad");
    TFormStorage storage{&form, "Storage"};

    Fixture()
    {
        storage.IniSection = "Kelvo software installer";
        storage.StoredProps = {"Caption1.Caption", "Caption1.Font", "grad.Direction", "grad.Interval",
                               "Missing.Caption", "grad.NoSuchProperty"};
        storage.StoredValues = {{"GameName", "Built-in", "k3Y"}, {"Plain", "plain built-in", ""}};
    }
    void Restore(const std::string& sectionBody)
    {
        win32::CIniFile ini;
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
    EXPECT_EQ(ScrambleStoredValue("AAA", "\x01\x02"), "404340");
    // A pair that is not hexadecimal reads as 32; an odd last character is ignored; a value without a key
    // string is plain text.
    EXPECT_EQ(UnscrambleStoredValue("zz", "\x01"), std::string(1, static_cast<char>(32 ^ 1)));
    EXPECT_EQ(UnscrambleStoredValue("40434", "\x01"), "AB");
    EXPECT_EQ(UnscrambleStoredValue("G1", "\x01"), "!");
    EXPECT_EQ(ScrambleStoredValue("as is", ""), "as is");
    // Another key string reads as other text, silently.
    EXPECT_NE(UnscrambleStoredValue(ScrambleStoredValue("Zelk", "one"), "two"), "Zelk");
}

TEST(FormStorage, ValuesOfEveryKindAndWhatIsKept)
{
    Fixture f;
    const TFont before = f.label->Font();
    f.Restore("caption1_caption=  New caption  \r\n"
              "GRAD_DIRECTION=gdinsideout\r\n"
              "grad_Interval=abc\r\n"
              "GameName=" + ScrambleStoredValue("Орване", "k3Y") + "\r\n"
              "plain=  plain text  \r\n");
    EXPECT_EQ(f.label->Caption(), "New caption");
    EXPECT_EQ(f.directed->dir, 2);
    EXPECT_EQ(f.directed->interval, 0) << "text that is not an integer gives 0";
    EXPECT_EQ(f.label->Font(), before) << "no font key, no change";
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
    f.Restore("grad_Direction=gdSideways\r\n");
    EXPECT_EQ(f.directed->dir, 1) << "an unknown identifier leaves the value";
}

TEST(FormStorage, FontKeysAreReadInOrderSoSizeOverridesHeight)
{
    Fixture f;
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
    g.Restore("Caption1_FontHeight=-13\r\nCaption1_FontStyle=fsBold\r\n");
    EXPECT_EQ(g.label->Font().Height, -13);
    EXPECT_EQ(g.label->Font().Style, 0) << "a set must be written in brackets";
}

TEST(FormStorage, FormVersionAndMissingOrEmptyKeys)
{
    {
        Fixture f;
        f.Restore("FormVersion=-1\r\nCaption1_Caption=changed\r\nGameName=" + ScrambleStoredValue("x", "k3Y") + "\r\n");
        EXPECT_EQ(f.label->Caption(), "Caption1");
        EXPECT_EQ(f.storage.StoredValue("GameName"), "Built-in");
    }
    {
        Fixture f;
        f.Restore("FormVersion=3\r\nGameName=\r\n");
        EXPECT_EQ(f.storage.StoredValue("GameName"), "") << "a present empty key is the empty text";
        EXPECT_EQ(f.storage.StoredValue("Plain"), "plain built-in");
    }
    {
        Fixture f;
        f.storage.IniFileName = "/nonexistent/gdata/config.dat";
        f.storage.RestoreFormPlacement();
        EXPECT_EQ(f.storage.StoredValue("GameName"), "Built-in");
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
