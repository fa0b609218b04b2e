/*
 * Pairs each board-scene string id with an English and a Russian text and registers the two lists,
 * one call per language. Both arrays hold the same ten ids in the same order, so an id found in
 * one language is found in the other.
 */
#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// Texts of the board scene: the failures of the 3D background picture and of the graphics device, and the
// filters of its file dialogs.
void RegisterStrings_scene()
{
    using win32::Language;
    using win32::StringEntry;
    // The two background-load texts that end in ": " are prefixes: further text follows the colon
    // when they are shown. In the two file filters, ";;" separates the entries, each a label
    // followed by its patterns in parentheses. The last entry, "(*)", matches any file.
    static const StringEntry english[] = {
        {IDS_BACKGROUND_PRELOAD_FAILED, "Initial Background Bitmap Surface couldn't be loaded (pre-load): "},
        {IDS_BACKGROUND_LOAD_FAILED, "Initial Background Bitmap Surface couldn't be loaded: "},
        {IDS_BACKGROUND_CREATE_FAILED, "Background Bitmap Surface couldn't be created"},
        {IDS_BACKGROUND_SCALE_FAILED, "Background Bitmap Surface couldn't be scaled"},
        {IDS_D3D_CREATE_DEVICE, "Could not create the graphics device."},
        {IDS_D3D_NO_LIBRARY, "Could not initialise the graphics library."},
        {IDS_D3D_NO_DEVICE, "Could not find a graphics device the program can use."},
        {IDS_D3D_SCENE_FAILED, "The program could not prepare its scene."},
        {IDS_FILTER_PICTURES, "Picture Files (*.bmp *.gif *.jpg *.tga *.tiff);;All Files (*)"},
        {IDS_FILTER_THEMES, "Interface Theme Files (*.tem);;All Files (*)"},
    };
    static const StringEntry russian[] = {
        {IDS_BACKGROUND_PRELOAD_FAILED, "Не могу создать Bitmap Surface для фоновой картинки (pre-load): "},
        {IDS_BACKGROUND_LOAD_FAILED, "Не могу загрузить Bitmap Surface: "},
        {IDS_BACKGROUND_CREATE_FAILED, "Не могу создать Bitmap Surface для фоновой картинки"},
        {IDS_BACKGROUND_SCALE_FAILED, "Не могу масштабировать Bitmap Surface для фоновой картинки"},
        {IDS_D3D_CREATE_DEVICE, "Не удалось создать графическое устройство."},
        {IDS_D3D_NO_LIBRARY, "Не удалось запустить графическую библиотеку."},
        {IDS_D3D_NO_DEVICE, "Не найдено графическое устройство, с которым может работать программа."},
        {IDS_D3D_SCENE_FAILED, "Программе не удалось подготовить сцену."},
        {IDS_FILTER_PICTURES, "Рисунки (*.bmp *.gif *.jpg *.tga *.tiff);;Все файлы (*)"},
        {IDS_FILTER_THEMES, "Темы оформления (*.tem);;Все файлы (*)"},
    };
    // English is registered first, then Russian, and each list is passed with its own language.
    win32::RegisterStringTable(Language::English, english);
    win32::RegisterStringTable(Language::Russian, russian);
}
