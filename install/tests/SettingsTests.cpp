// The disc's settings file as the build writes it and the programs read it, and the marker file's name.
#include "install/ButtonCompsx.h"
#include "install/Settings.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <unistd.h>

using namespace settings;

// Each stored value's key string must be non-empty and distinct, so the set grows by one per name,
// and the lookup ignores case: "gamename" and "GameName" give the same key.
TEST(Settings, EveryStoredValueHasAKeyStringOfItsOwn)
{
    std::set<std::string> keys;
    for (const std::string& name : StoredValueNames())
    {
        EXPECT_FALSE(KeyString(name).empty()) << name;
        keys.insert(std::string(KeyString(name)));
    }
    EXPECT_EQ(keys.size(), StoredValueNames().size());
    EXPECT_EQ(KeyString("gamename"), KeyString("GameName"));
    // The launcher's values are a subset of the installer's, under the same key strings.
    for (const auto& v : LauncherStoredValues())
        EXPECT_EQ(v.KeyString, KeyString(v.Name));
}

TEST(Settings, TheWrittenFileReadsBackAsItsPlainText)
{
    // The text mixes a comment, a lower-case name with spaces around "=", a property line and a
    // second section, so each kind of line is tested through the scrambler.
    const std::string plain = "; comment\n"
                              "[Kelvo software installer]\n"
                              "FormVersion=0\n"
                              "gamename = Орване\n"
                              "Directory=Orvane\n"
                              "GReserved=Установка успешно завершена! Запустить\n"
                              "_next_Caption=Далее >>>\n"
                              "[Other]\n"
                              "GameName=left alone\n";
    // In the output, lines end in CRLF and the property line keeps its name.
    const std::string file = ScrambleSettingsText(plain);
    EXPECT_NE(file.find("_next_Caption=\xC4\xE0\xEB\xE5\xE5 >>>\r\n"), std::string::npos) << "properties stay plain";
    // Only the named section is scrambled: the same key in [Other] stays as written.
    EXPECT_NE(file.find("[Other]\r\nGameName=left alone\r\n"), std::string::npos);
    // The Cyrillic game name must not appear as written anywhere in the output.
    EXPECT_EQ(file.find("Орване"), std::string::npos);

    // Reading back goes through a form storage on a section and the installer's value list.
    vcl::TForm form("Instform");
    vcl::TFormStorage storage(&form, "Storage");
    storage.IniSection = kSection;
    storage.StoredValues = InstallerStoredValues();
    win32::CIniFile ini;
    ini.LoadFromText(file);
    storage.Restore(ini);
    EXPECT_EQ(storage.StoredValue("GameName"), "Орване");
    EXPECT_EQ(storage.StoredValue("Directory"), "Orvane");
    EXPECT_EQ(storage.StoredValue("GReserved"), "Установка успешно завершена! Запустить");
    // ExeName is not in the text, so the storage keeps its built-in value.
    EXPECT_EQ(storage.StoredValue("ExeName"), "Zelk.exe") << "absent: the built-in value";
}

TEST(Settings, MarkerFileName)
{
    // The name goes between "c:\\" and "path.sys", so an empty name gives "c:\\path.sys".
    EXPECT_EQ(MarkerFileName("Zelk"), "c:\\Zelkpath.sys");
    EXPECT_EQ(MarkerFileName(""), "c:\\path.sys");
}

TEST(Settings, MutatedDiscFilesAreReadOrRefusedAndNoNameEscapes)
{
    // The disc's own file, and the same with Directory a dot-file followed by NUL: the names that pass
    // the rules make a marker beside the others in the home folder and programs inside the game's folder.
    const char* gameDir = std::getenv("ORVANE_GAME_DIR");
    ASSERT_NE(gameDir, nullptr);
    // The disc file sits in gdata beside the game directory, not inside it.
    std::ifstream in(std::filesystem::path(gameDir).parent_path() / "gdata" / "config.dat", std::ios::binary);
    const std::string disc{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(disc.empty());
    std::string nul = disc;
    const std::string key = "Directory=";
    const size_t at = nul.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t end = nul.find("\r\n", at);
    // The value is replaced up to its CRLF, and the length 8 keeps the NUL byte in the name.
    nul.replace(at + key.size(), end - at - key.size(),
                vcl::ScrambleStoredValue(std::string(".bashrc\0", 8), KeyString("Directory")));

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("settings-fuzz-" + std::to_string(::getpid()) + ".dat");
    // A fixed seed makes the same mutations on every run.
    std::mt19937 rng(1234);
    int read = 0, refused = 0, namesRefused = 0;
    for (const std::string& seed : {disc, nul})
        for (int i = 0; i < 300; ++i)
        {
            std::string m = seed;
            const int edits = 1 + static_cast<int>(rng() % 4);
            // The loop stops on an emptied string, since rng() % m.size() would divide by zero.
            for (int k = 0; k < edits && !m.empty(); ++k)
            {
                const size_t p = rng() % m.size();
                switch (rng() % 5)
                {
                case 0:
                    m[p] = static_cast<char>(rng());
                    break; // a byte changed
                case 1:
                    m.erase(p, 1 + rng() % 8);
                    break; // bytes dropped
                case 2:
                    // Index 0 to 9 covers the literal's nine characters and its terminating NUL.
                    m.insert(p, 1 + rng() % 4, "0aF\0\r\n=[]"[rng() % 10]);
                    break; // bytes added
                case 3:
                    m.resize(p);
                    break; // cut short
                case 4:
                    // A piece of up to 64 bytes from a random place is copied in at p.
                    m.insert(p, m.substr(rng() % m.size(), 1 + rng() % 64));
                    break; // a piece repeated
                }
            }
            std::ofstream(file, std::ios::binary | std::ios::trunc) << m;
            vcl::TForm form("Instform");
            // The button gives the stored properties _next.Caption, _next.Font and _next.Color a
            // target.
            TAOLButton* next = new TAOLButton(&form, "_next");
            vcl::TFormStorage storage(&form, "Storage");
            storage.IniSection = kSection;
            storage.StoredProps = {"_next.Caption", "_next.Font", "_next.Color"};
            storage.StoredValues = InstallerStoredValues();
            storage.IniFileName = file.string();
            // A refused file leaves every value at its built-in one, such as Directory at "Zelk".
            if (!storage.RestoreFormPlacement())
            {
                ++refused;
                EXPECT_EQ(storage.StoredValue("Directory"), "Zelk") << "nothing of a refused file is used";
                continue;
            }
            ++read;
            // Whatever the file holds, the restored font keeps a pixel size of at least 1.
            EXPECT_GE(next->Font().ToQFont().pixelSize(), 1);
            // A read file whose names break the rules is counted apart and not checked further.
            if (!CheckNames(storage).empty())
            {
                ++namesRefused;
                continue;
            }
            const std::string directory = storage.StoredValue("Directory");
            // The set's length of 4 keeps NUL among the refused characters.
            EXPECT_EQ(directory.find_first_of(std::string("\\/:\0", 4)), std::string::npos) << directory;
            const std::string marker = MarkerFileName(directory);
            // substr(3) drops "c:\\", so "Zelkpath.sys" is what must stay confined.
            EXPECT_TRUE(win32::IsConfinedName(marker.substr(3))) << marker;
            for (const char* name : {"ExeName", "ExeNameS"})
                EXPECT_TRUE(win32::IsConfinedName(storage.StoredValue(name))) << storage.StoredValue(name);
        }
    std::filesystem::remove(file);
    // The loop reaches each outcome, so it is testing something.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    // All three counts above zero show that the mutations reach each path.
    EXPECT_GT(namesRefused, 0);
}

int main(int argc, char** argv)
{
    // The forms and font conversions need a QApplication before any test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
