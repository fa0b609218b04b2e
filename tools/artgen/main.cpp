// artgen DISC_DIR: writes the game's Art folder and the disc's pictures. Run by the build; prints nothing
// on success.
#include "tools/artgen/ArtGen.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: artgen DISC_DIR\n");
        return 2;
    }
    std::string error;
    if (!artgen::WriteAll(artgen::GenerateAll(), argv[1], &error))
    {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
