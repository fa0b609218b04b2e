#include "tools/artgen/ArtGen.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace artgen
{
const std::vector<ArtWriter>& ArtWriters()
{
    static const std::vector<ArtWriter> writers = {
        WriteBoard,     WriteStone,      WriteDie,        WriteCup,        WriteMarble,     WriteSplash,
        WriteThemeFile, WriteEbonyBoard, WriteJadeStones, WriteEbonyTheme, WriteFrameIcons,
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

bool WriteAll(const std::vector<ArtFile>& files, const std::filesystem::path& artDir, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(artDir, ec);
    if (ec)
    {
        *error = "cannot create " + artDir.string() + ": " + ec.message();
        return false;
    }
    for (const ArtFile& f : files)
    {
        std::filesystem::path target = artDir / f.name;
        std::filesystem::path temp = target;
        temp += ".tmp";
        {
            std::ofstream os(temp, std::ios::binary | std::ios::trunc);
            os.write(reinterpret_cast<const char*>(f.data.data()),
                     static_cast<std::streamsize>(f.data.size()));
            os.close();
            if (!os)
            {
                *error = "cannot write " + temp.string();
                std::filesystem::remove(temp, ec);
                return false;
            }
        }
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
