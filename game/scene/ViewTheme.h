#pragma once
// Carrying out an interface theme: each key of the file changes one thing of the scene or the frame.
// The 3D view offers the operations (IThemeScene); ApplyInterfaceTheme reads the file and drives them.
#include "game/scene/ThemeFile.h"

#include <string>

// What a theme changes. Each loader loads first and swaps only on success, so a file that fails to load
// keeps the model or texture there was; it returns the cache's reason then (see ResourceCaches.h).
class IThemeScene
{
public:
    virtual ~IThemeScene() = default;
    virtual HRESULT LoadBoard(const std::string& strName) = 0;
    virtual HRESULT LoadStone(const std::string& strName) = 0;
    virtual HRESULT LoadStoneTexture(BOOL bWhite, const std::string& strName) = 0;
    virtual HRESULT LoadDice(const std::string& strName) = 0;
    // The 3D background: the path ("Art\..."), shown, loaded and scaled; failures are reported there.
    virtual void Set3DBackground(const std::string& strPath) = 0;
    // The interface background ("Art\..."): applied by the main window after the theme is read.
    virtual void RequestInterfaceBackground(const std::string& strPath) = 0;
    // Puts the models on the device again and sets the render states, transforms, light and projection.
    virtual void RefreshDeviceResources() = 0;
};

// The interface background a theme asked for ("Art\..."); the main window loads it when it handles
// ID_APPLY_BACKGROUND. Kept here, below the window shell, so the theme reader can set it.
extern std::string g_strRequestedBackground;

// Reads the theme file themePath and applies every key of every line in order. Values name files inside
// the Art folder: an absolute name or one with ".." is refused with IDS_CANNOT_OPEN_FILE (cause 3, bad path)
// and changes nothing; a model or texture that does not load is reported with IDS_CANNOT_OPEN_FILE (cause 2
// when the loader found no file, 3 when it refused the name, else 1) and the previous one stays. The device
// resources are refreshed in every case, also after a theme that could not be opened. FALSE when the file
// could not be opened or has the wrong header.
BOOL ApplyInterfaceTheme(const std::string& themePath, IThemeScene& scene);
