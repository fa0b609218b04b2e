#pragma once
// The generator of the game's art. Each output is one function that appends its files to the list; the
// table in ArtGen.cpp names them all, so adding a picture or a model is one function and one table line.
#include "tools/artgen/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen
{
// Where a file goes on the disc: the game's Art folder (Install\Art) or the disc's gdata folder.
enum class Place
{
    Art,
    Gdata,
};

struct ArtFile
{
    Place place = Place::Art;
    std::string name; // file name inside its place
    Bytes data;
};

using ArtWriter = void (*)(std::vector<ArtFile>& out);

// The outputs, in the order they are generated.
void WriteBoard(std::vector<ArtFile>& out);     // doska1.brd and its textures
void WriteStone(std::vector<ArtFile>& out);     // S1.x, S1-L.tga, S1-D.tga
void WriteDie(std::vector<ArtFile>& out);       // kubik-mod-b.X and its texture
void WriteCup(std::vector<ArtFile>& out);       // stakan.X and its texture
void WriteMarble(std::vector<ArtFile>& out);    // Mramor.bmp
void WriteSplash(std::vector<ArtFile>& out);    // SplashScreen.BM
void WriteThemeFile(std::vector<ArtFile>& out); // Default.tem
// The second theme.
void WriteEbonyBoard(std::vector<ArtFile>& out); // doska2.brd and its textures
void WriteJadeStones(std::vector<ArtFile>& out); // S2-L.tga, S2-D.tga
void WriteEbonyTheme(std::vector<ArtFile>& out); // Malahit.bmp, Ebony.tem
void WriteFrameIcons(std::vector<ArtFile>& out); // Toolbar128.bmp, MenuBar131.bmp, Icon128.bmp
// The game's icon (Icon128.bmp's picture; the disc also puts it beside the game for its menu entry).
Image PaintGameIcon();
// The disc's menu.
void WriteLauncherPictures(std::vector<ArtFile>& out); // autog.bmp, kelvo.bmp, rilo.bmp, rotau.bmp

const std::vector<ArtWriter>& ArtWriters();

// Every file, in memory; the same bytes on every run.
std::vector<ArtFile> GenerateAll();

// The folder of a place on the disc.
std::filesystem::path PlaceDir(const std::filesystem::path& discDir, Place place);

// Writes every file into the folder of its place on the disc (each through a temporary file and a
// rename, so a reader never sees half a file). Returns false with a message on the first failure.
bool WriteAll(const std::vector<ArtFile>& files, const std::filesystem::path& discDir, std::string* error);
} // namespace artgen
