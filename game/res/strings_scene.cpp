#include "platform/win32/StringTable.h"

// Texts of the board scene: the failures of the 3D background picture.
void RegisterStrings_scene()
{
    using win32::Language;
    using win32::StringEntry;
    static const StringEntry english[] = {
        {61239, "Initial Background Bitmap Surface couldn't be loaded (pre-load): "},
        {61240, "Initial Background Bitmap Surface couldn't be loaded: "},
        {61241, "Background Bitmap Surface couldn't be created"},
        {61242, "Background Bitmap Surface couldn't be scaled"},
    };
    static const StringEntry russian[] = {
        {61239, "Не могу создать Bitmap Surface для фоновой картинки (pre-load): "},
        {61240, "Не могу загрузить Bitmap Surface: "},
        {61241, "Не могу создать Bitmap Surface для фоновой картинки"},
        {61242, "Не могу масштабировать Bitmap Surface для фоновой картинки"},
    };
    win32::RegisterStringTable(Language::English, english);
    win32::RegisterStringTable(Language::Russian, russian);
}
