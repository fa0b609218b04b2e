#include "game/scene/FrameworkUtil.h"
#include "game/scene/tests/SceneTestFiles.h"

#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(AppTimer, StoppedClockStandsAndAdvancesByTenthsOnly)
{
    using std::chrono::milliseconds;
    std::chrono::nanoseconds now = std::chrono::seconds(1000);
    win32::SetMonotonicClockForTesting([&] { return now; });
    AppTimer(APPTIMER_START); // whatever state an earlier test left
    AppTimer(APPTIMER_RESET);

    AppTimer(APPTIMER_STOP);
    EXPECT_EQ(AppTimer(APPTIMER_GETAPPTIME), 0.0f);
    now += milliseconds(30);
    EXPECT_EQ(AppTimer(APPTIMER_GETAPPTIME), 0.0f);
    EXPECT_EQ(AppTimer(APPTIMER_GETELAPSEDTIME), 0.0f); // no time: the frame step moves nothing
    AppTimer(APPTIMER_ADVANCE);
    EXPECT_NEAR(AppTimer(APPTIMER_GETAPPTIME), 0.1f, 1e-5f);
    EXPECT_NEAR(AppTimer(APPTIMER_GETELAPSEDTIME), 0.1f, 1e-5f);

    // Starting again does not count the stopped span.
    AppTimer(APPTIMER_START);
    EXPECT_NEAR(AppTimer(APPTIMER_GETAPPTIME), 0.1f, 1e-5f);
    now += milliseconds(20);
    EXPECT_NEAR(AppTimer(APPTIMER_GETAPPTIME), 0.12f, 1e-5f);
    EXPECT_NEAR(AppTimer(APPTIMER_GETELAPSEDTIME), 0.02f, 1e-5f);
    EXPECT_EQ(AppTimer(APPTIMER_GETELAPSEDTIME), 0.0f); // since the last query
    AppTimer(APPTIMER_RESET);
    EXPECT_EQ(AppTimer(APPTIMER_GETAPPTIME), 0.0f);
    EXPECT_NEAR(AppTimer(APPTIMER_GETABSOLUTETIME), 1000.05f, 1e-3f);

    win32::SetMonotonicClockForTesting(nullptr);
    AppTimer(APPTIMER_RESET); // app time counts on the real clock again
}

TEST(FindDataFile, TakesTheFileWhenItOpensElseTheNameAndFails)
{
    // A folder of this process's own: the English and the Russian run go side by side.
    const scenetest::ScratchFolder folder;
    const fs::path& dir = folder.Dir();
    std::FILE* f = std::fopen((dir / "Art" / "S1.x").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fclose(f);

    std::string path;
    EXPECT_EQ(FindDataFile(path, "Art\\S1.x"), S_OK);
    EXPECT_TRUE(fs::equivalent(path, dir / "Art" / "S1.x"));
    EXPECT_EQ(FindDataFile(path, "art\\s1.X"), S_OK); // letter case is forgiven, as on the original system
    EXPECT_TRUE(fs::equivalent(path, dir / "Art" / "S1.x"));
    EXPECT_EQ(FindDataFile(path, "Art\\missing.x"), E_FAIL);
    EXPECT_EQ(path, "Art\\missing.x");
    EXPECT_EQ(FindDataFile(path, "Art"), E_FAIL) << "a folder is not a data file";
}

TEST(InitLightDesc, WhiteLightWithNormalisedDirection)
{
    D3DLIGHT8 l;
    InitLightDesc(l, D3DLIGHT_DIRECTIONAL, 2.0f, -1.0f, 2.5f);
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(l.Diffuse.r, 1.0f);
    EXPECT_EQ(l.Diffuse.g, 1.0f);
    EXPECT_EQ(l.Diffuse.b, 1.0f);
    EXPECT_NEAR(l.Direction.x, 0.5963f, 1e-4f);
    EXPECT_NEAR(l.Direction.y, -0.2981f, 1e-4f);
    EXPECT_NEAR(l.Direction.z, 0.7454f, 1e-4f);
    EXPECT_EQ(l.Range, 1000.0f);
    EXPECT_EQ(l.Specular.r, 0.0f);
    InitLightDesc(l, D3DLIGHT_POINT, 0, 0, 0); // no direction: zero, not NaN
    EXPECT_EQ(l.Direction.x, 0.0f);
}

TEST(StringCopies, BoundedAndCutOnCharacterBoundaries)
{
    struct Case
    {
        const char* src;
        std::size_t cch;
        const char* expected;
    } cases[] = {
        {"Arial", 16, "Arial"}, {"Arial", 4, "Ari"},
        {"Доска", 4, "Д"}, // 3 bytes of room: one two-byte letter, never half of the next
        {"Доска", 5, "До"},     {"Доска", 1, ""},
        {nullptr, 8, ""},
    };
    for (const Case& c : cases)
    {
        char out[32];
        std::memset(out, 'x', sizeof out);
        CopyGenericString(out, c.src, c.cch);
        EXPECT_STREQ(out, c.expected) << c.cch;
        EXPECT_EQ(out[c.cch], 'x') << "wrote past the bound";
    }

    WCHAR w[8];
    AnsiToWide(w, "Кубик", 8);
    EXPECT_EQ(std::wstring(w), L"Кубик");
    AnsiToWide(w, "Кубик", 3);
    EXPECT_EQ(std::wstring(w), L"Ку");
    AnsiToWide(w,
               "a\xFF"
               "b",
               8); // a broken byte becomes one replacement character
    EXPECT_EQ(std::wstring(w), L"a\xFFFD"
                               L"b");

    char a[8];
    std::memset(a, 'x', sizeof a);
    WideToAnsi(a, L"Кубик", 6);
    EXPECT_STREQ(a, "Ку");
    EXPECT_EQ(a[6], 'x');
    WideToGeneric(a, L"ok", 8);
    EXPECT_STREQ(a, "ok");
    GenericToWide(w, "ok", 8);
    EXPECT_EQ(std::wstring(w), L"ok");
}
