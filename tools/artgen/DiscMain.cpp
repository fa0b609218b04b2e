// discgen DISC_DIR: writes the disc's pictures, sounds, video, licence and the game's readme.
#include "tools/artgen/Disc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: discgen DISC_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    // Each file is first written under its target name plus ".tmp" and then renamed. A run that
    // stops partway therefore leaves no half-written file under the final name.
    for (const artgen::DiscFile& f : artgen::GenerateDisc())
    {
        const fs::path target = fs::path(argv[1]) / f.path;
        std::error_code ec;
        // The error here is not checked. If the folder cannot be made, the stream below fails to
        // open, and the check after the write reports it.
        fs::create_directories(target.parent_path(), ec);
        const fs::path tmp = target.string() + ".tmp";
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
        out.close();
        // The comma expression runs the rename only when the stream is still good, and then
        // rename's error code decides the result.
        if (!out || (fs::rename(tmp, target, ec), ec))
        {
            std::fprintf(stderr, "discgen: cannot write %s\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
