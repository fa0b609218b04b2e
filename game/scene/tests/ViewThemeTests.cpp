/*
 * Tests that ApplyInterfaceTheme reads a theme file under the Art folder and turns each key into a
 * call on an IThemeScene. FakeScene records those calls in order. The ViewTheme fixture moves into
 * a fresh temporary folder, writes the theme text and counts the error boxes through a hook. Each
 * test then compares the recorded calls and box texts with what it expects.
 */
#include "game/scene/ViewTheme.h"

#include "game/res/Strings.h"
#include "platform/d3dx8/d3dx8core.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A scene whose loaders succeed for the names in loadable and record every call. Other names fail as the
// caches fail: not found, or bad data for a file that is there.
struct FakeScene : IThemeScene
{
    std::set<std::string> loadable;
    std::set<std::string> present;
    std::vector<std::string> calls;
    HRESULT Load(const char* what, const std::string& name)
    {
        calls.push_back(std::string(what) + ":" + name);
        // Loadable names are checked first, so a name in both sets would succeed.
        if (loadable.count(name)) return S_OK;
        return present.count(name) ? D3DXERR_INVALIDDATA : D3DERR_NOTFOUND;
    }
    HRESULT LoadBoard(const std::string& n) override { return Load("board", n); }
    HRESULT LoadStone(const std::string& n) override { return Load("stone", n); }
    HRESULT LoadStoneTexture(BOOL bWhite, const std::string& n) override
    {
        return Load(bWhite ? "white" : "black", n);
    }
    HRESULT LoadDice(const std::string& n) override { return Load("dice", n); }
    void Set3DBackground(const std::string& p) override { calls.push_back("3d:" + p); }
    void RequestInterfaceBackground(const std::string& p) override { calls.push_back("menu:" + p); }
    void RefreshDeviceResources() override { calls.push_back("refresh"); }
};

struct ViewTheme : ::testing::Test
{
    fs::path dir, oldCwd;
    std::vector<std::string> boxes;
    FakeScene scene;

    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        dir = fs::temp_directory_path() / ("viewtheme-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Art");
        oldCwd = fs::current_path();
        fs::current_path(dir); // the Art folder is found from the working folder, as in the game
        // bad.brd is added and erased again, so it is present but not loadable and its load
        // returns D3DXERR_INVALIDDATA.
        scene.loadable = {"b.brd", "s.x", "w.tga", "k.tga", "d.X", "bad.brd"};
        scene.loadable.erase("bad.brd");
        scene.present = {"bad.brd"};
        // The file is written as well, so bad.brd exists on disk inside Art.
        std::ofstream(dir / "Art" / "bad.brd") << "not a model";
    }
    void TearDown() override
    {
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    BOOL Apply(const std::string& text)
    {
        // Binary mode keeps the \r\n line ends exactly as each test writes them.
        std::ofstream(dir / "Art" / "t.tem", std::ios::binary) << text;
        // The hook answers every box with IDOK and requires the error icon, so no dialog ever
        // waits for input.
        CMessageBoxHookScope hook(
            [this](std::string_view t, std::string_view, UINT type)
            {
                EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONERROR));
                boxes.emplace_back(t);
                return IDOK;
            });
        return ApplyInterfaceTheme("Art\\t.tem", scene);
    }
    // The expected box text: the path the theme code tried, then its error code. The tests expect
    // 2 for a missing file, 1 for bad data and 3 for a name outside Art.
    static std::string Cannot(const std::string& path, int cause)
    {
        return "Не могу открыть файл " + path + " (код ошибки=" + std::to_string(cause) + ")\n";
    }
};
} // namespace

TEST_F(ViewTheme, EveryKeyReachesItsOperationInFileOrder)
{
    // The text has leading junk before BOARD, trailing spaces after it and mixed line ends. The
    // DICE key comes first and 3D_BACK appears twice.
    EXPECT_TRUE(Apply("Qel Orvane Interface Theme\r\n"
                      "DICE=d.X\r\n"
                      "x BOARD=b.brd   \r\n"
                      "STONE=s.x\nWHITE_TEX=w.tga\nBLACK_TEX=k.tga\n"
                      "MENU_BACK=Malahit.bmp\n3D_BACK=Sky.bmp\n3D_BACK=Sea.bmp\n"));
    const std::vector<std::string> expected = {"dice:d.X",        "board:b.brd",     "stone:s.x",
                                               "white:w.tga",     "black:k.tga",     "menu:Art\\Malahit.bmp",
                                               "3d:Art\\Sky.bmp", "3d:Art\\Sea.bmp", "refresh"};
    EXPECT_EQ(scene.calls, expected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewTheme, NamesOutsideTheArtFolderAreRefusedAndChangeNothing)
{
    const char* values[] = {"../evil.brd", "..\\..\\evil.brd", "/etc/passwd",
                            "\\root.bmp",  "C:\\x.bmp",        "sub/../../x.tga"};
    for (const char* key : g_szThemeKeys)
        for (const char* value : values)
        {
            SCOPED_TRACE(std::string(key) + value);
            scene.calls.clear();
            boxes.clear();
            EXPECT_TRUE(Apply(std::string("Qel Orvane Interface Theme\n") + key + value + "\n"));
            EXPECT_EQ(scene.calls, std::vector<std::string>{"refresh"});
            EXPECT_EQ(boxes, std::vector<std::string>{Cannot(std::string("Art\\") + value, 3)});
        }
}

TEST_F(ViewTheme, AFailedLoadIsReportedAndTheRestStillApplies)
{
    EXPECT_TRUE(Apply("Qel Orvane Interface Theme\n"
                      "BOARD=missing.brd\nBOARD=bad.brd\nWHITE_TEX=gone.tga\nSTONE=s.x\nMENU_BACK=\n"));
    const std::vector<std::string> expected = {"board:missing.brd", "board:bad.brd", "white:gone.tga",
                                               "stone:s.x",         "menu:Art\\",    "refresh"};
    EXPECT_EQ(scene.calls, expected);
    // missing.brd and gone.tga give code 2, while bad.brd, which exists but is not loadable, gives
    // code 1.
    const std::vector<std::string> messages = {Cannot("Art\\missing.brd", 2), Cannot("Art\\bad.brd", 1),
                                               Cannot("Art\\gone.tga", 2)};
    EXPECT_EQ(boxes, messages);
}

TEST_F(ViewTheme, AThemeThatCannotBeReadAppliesNothingButStillRefreshes)
{
    // The header differs from the expected one only in letter case, yet the file is refused as a
    // whole.
    EXPECT_FALSE(Apply("Qel orvane interface theme\nBOARD=b.brd\n"));
    EXPECT_EQ(scene.calls, std::vector<std::string>{"refresh"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Art\\t.tem"), std::string::npos);

    scene.calls.clear();
    boxes.clear();
    // This hook does not check the icon, unlike the one in Apply.
    CMessageBoxHookScope hook(
        [this](std::string_view t, std::string_view, UINT)
        {
            boxes.emplace_back(t);
            return IDOK;
        });
    EXPECT_FALSE(ApplyInterfaceTheme("Art\\none.tem", scene));
    EXPECT_EQ(scene.calls, std::vector<std::string>{"refresh"});
    // A theme file that does not exist is reported with code 2, and refresh still runs.
    EXPECT_EQ(boxes, std::vector<std::string>{Cannot("Art\\none.tem", 2)});
}
