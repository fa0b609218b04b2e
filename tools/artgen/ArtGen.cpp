/*
 * Runs every art generator from one fixed table to collect the files in memory, then writes each
 * file into the disc folder its Place selects. WriteAll puts each file down as a temporary file
 * renamed onto its name. It stops at the first failure and leaves the files already written in
 * place.
 */
#include "tools/artgen/ArtGen.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace artgen
{
const std::vector<ArtWriter>& ArtWriters()
{
    // The order here is the order of GenerateAll's output.
    static const std::vector<ArtWriter> writers = {
        WriteBoard,     WriteStone,      WriteDie,        WriteCup,        WriteMarble,     WriteSplash,
        WriteThemeFile, WriteEbonyBoard, WriteJadeStones, WriteEbonyTheme, WriteFrameIcons, WriteLauncherPictures,
    };
    return writers;
}

std::vector<ArtFile> GenerateAll()
{
    std::vector<ArtFile> files;
    for (ArtWriter w : ArtWriters())
        w(files);
    return files;
}

std::filesystem::path PlaceDir(const std::filesystem::path& discDir, Place place)
{
    switch (place)
    {
    case Place::Gdata:
        return discDir / "gdata";
    case Place::Art:
        break;
    }
    // Place::Art and any value outside the enum land in Install\Art.
    return discDir / "Install" / "Art";
}

bool WriteAll(const std::vector<ArtFile>& files, const std::filesystem::path& discDir, std::string* error)
{
    for (const ArtFile& f : files)
    {
        const std::filesystem::path dir = PlaceDir(discDir, f.place);
        std::error_code ec;
        // Directories are created for each file, which does no harm when they already exist.
        std::filesystem::create_directories(dir, ec);
        if (ec)
        {
            *error = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
        std::filesystem::path target = dir / f.name;
        std::filesystem::path temp = target;
        temp += ".tmp";
        {
            std::ofstream os(temp, std::ios::binary | std::ios::trunc);
            os.write(reinterpret_cast<const char*>(f.data.data()),
                     static_cast<std::streamsize>(f.data.size()));
            os.close();
            // Checked after close so that a failed final flush is also caught.
            if (!os)
            {
                *error = "cannot write " + temp.string();
                std::filesystem::remove(temp, ec);
                return false;
            }
        }
        // The rename puts the complete file under its name in one step.
        std::filesystem::rename(temp, target, ec);
        if (ec)
        {
            *error = "cannot rename " + temp.string() + " to " + target.string() + ": " + ec.message();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    return true;
}
} // namespace artgen
