/*
 * Applies an interface theme file to a scene. The file is opened with its header check, and each
 * key and value line goes to an applier. The applier keeps names inside the Art folder and routes
 * each key to one of the scene's loaders or background setters. A load that fails is reported in a
 * message box naming the file and a cause. Whether or not the file opened, the scene's device
 * resources are refreshed afterwards, so the scene is left consistent after a failed open as well.
 */
#include "game/scene/ViewTheme.h"

#include "game/res/Resource.h"
#include "platform/d3d8/d3d8types.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

std::string g_strRequestedBackground;

namespace
{
// File-exception causes passed to the cannot-open message.
constexpr int kCauseGeneric = 1, kCauseNotFound = 2, kCauseBadPath = 3;

// The file-exception cause a loader's reason stands for.
int CauseOf(HRESULT hr)
{
    // D3DERR_NOTFOUND gives 2, E_INVALIDARG gives 3, and any other failure gives 1.
    if (hr == D3DERR_NOTFOUND) return kCauseNotFound;
    if (hr == E_INVALIDARG) return kCauseBadPath;
    return kCauseGeneric;
}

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
        // The Art-prefixed path is what reports show and what the two background keys receive; the
        // model and texture loaders get the bare value.
        const std::string path = "Art\\" + value;
        // A theme is outside input: its names stay inside the Art folder. An empty name is left to the
        // loaders, which fail on it with their own messages.
        if (!value.empty() && !win32::IsConfinedName(value))
        {
            ReportFile(path, kCauseBadPath);
            return;
        }
        // Unknown keys and the background keys leave hr at S_OK, so they never produce a load
        // report.
        HRESULT hr = S_OK;
        switch (nKey)
        {
        case THEME_KEY_BOARD:
            hr = m_scene.LoadBoard(value);
            break;
        case THEME_KEY_STONE:
            hr = m_scene.LoadStone(value);
            break;
        case THEME_KEY_WHITE_TEX:
            hr = m_scene.LoadStoneTexture(TRUE, value);
            break;
        case THEME_KEY_BLACK_TEX:
            hr = m_scene.LoadStoneTexture(FALSE, value);
            break;
        case THEME_KEY_DICE:
            hr = m_scene.LoadDice(value);
            break;
        case THEME_KEY_MENU_BACK:
            m_scene.RequestInterfaceBackground(path);
            break;
        case THEME_KEY_3D_BACK:
            m_scene.Set3DBackground(path);
            break;
        default:
            break;
        }
        if (FAILED(hr)) ReportFile(path, CauseOf(hr));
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
    // The scene is refreshed even when the file failed to open.
    scene.RefreshDeviceResources();
    file.Close();
    // TRUE only when the file opened with its header, whatever the individual keys did.
    return bOpened;
}
