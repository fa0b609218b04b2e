// The disc's settings file as the build writes it and the programs read it, and the marker file's name.
#include "install/Settings.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/IniFile.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <set>

using namespace settings;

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
    const std::string plain = "; comment\n"
                              "[Kelvo software installer]\n"
                              "FormVersion=0\n"
                              "gamename = Орване\n"
                              "Directory=Orvane\n"
                              "GReserved=Установка успешно завершена! Запустить\n"
                              "_next_Caption=Далее >>>\n"
                              "[Other]\n"
                              "GameName=left alone\n";
    const std::string file = ScrambleSettingsText(plain);
    EXPECT_NE(file.find("_next_Caption=\xC4\xE0\xEB\xE5\xE5 >>>\r\n"), std::string::npos) << "properties stay plain";
    EXPECT_NE(file.find("[Other]\r\nGameName=left alone\r\n"), std::string::npos);
    EXPECT_EQ(file.find("Орване"), std::string::npos);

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
    EXPECT_EQ(storage.StoredValue("ExeName"), "Zelk.exe") << "absent: the built-in value";
}

TEST(Settings, MarkerFileName)
{
    EXPECT_EQ(MarkerFileName("Zelk"), "c:\\Zelkpath.sys");
    EXPECT_EQ(MarkerFileName(""), "c:\\path.sys");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
