#include "game/scene/ViewTheme.h"

#include "platform/mfc/MsgBox.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <filesystem>

std::string g_strRequestedBackground;

namespace
{
constexpr UINT IDS_CANNOT_OPEN_FILE = 61207;
constexpr UINT IDS_THEME_HEADER = 61222;
constexpr int kCauseGeneric = 1, kCauseNotFound = 2, kCauseBadPath = 3;

enum ThemeKey
{
    KEY_BOARD,
    KEY_STONE,
    KEY_WHITE_TEX,
    KEY_BLACK_TEX,
    KEY_DICE,
    KEY_MENU_BACK,
    KEY_3D_BACK,
};

void ReportFile(const std::string& path, int cause)
{
    AfxMessageBox(win32::FormatResString(IDS_CANNOT_OPEN_FILE, {path, cause}), MB_OK | MB_ICONERROR);
}

class CThemeApplier : public IThemeTarget
{
public:
    explicit CThemeApplier(IThemeScene& scene) : m_scene(scene) {}

    void ApplyThemeKey(int nKey, const std::string& value) override
    {
        const std::string path = "Art\\" + value;
        // A theme is outside input: its names stay inside the Art folder. An empty name is left to the
        // loaders, which fail on it with their own messages.
        if (!value.empty() && !win32::IsConfinedName(value))
        {
            ReportFile(path, kCauseBadPath);
            return;
        }
        BOOL bLoaded = TRUE;
        switch (nKey)
        {
        case KEY_BOARD:
            bLoaded = m_scene.LoadBoard(value);
            break;
        case KEY_STONE:
            bLoaded = m_scene.LoadStone(value);
            break;
        case KEY_WHITE_TEX:
            bLoaded = m_scene.LoadStoneTexture(TRUE, value);
            break;
        case KEY_BLACK_TEX:
            bLoaded = m_scene.LoadStoneTexture(FALSE, value);
            break;
        case KEY_DICE:
            bLoaded = m_scene.LoadDice(value);
            break;
        case KEY_MENU_BACK:
            m_scene.RequestInterfaceBackground(path);
            break;
        case KEY_3D_BACK:
            m_scene.Set3DBackground(path);
            break;
        default:
            break;
        }
        if (!bLoaded)
        {
            // The caches say nothing about a failed load; the user learns which file it was.
            std::error_code ec;
            const bool exists = !value.empty() && std::filesystem::exists(win32::ResolvePath(path), ec);
            ReportFile(path, exists ? kCauseGeneric : kCauseNotFound);
        }
    }

private:
    IThemeScene& m_scene;
};
} // namespace

BOOL ApplyInterfaceTheme(const std::string& themePath, IThemeScene& scene)
{
    CThemeTextFile file;
    BOOL bOpened = OpenHeaderedTextFile(file, themePath, IDS_THEME_HEADER);
    if (bOpened)
    {
        CThemeApplier applier(scene);
        ApplyThemeLines(file, applier);
    }
    scene.RefreshDeviceResources();
    file.Close();
    return bOpened;
}
