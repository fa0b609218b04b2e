// Writes the disc's settings file: reads an INI text with the stored values in plain UTF-8 text and
// writes it in Windows-1251 with every stored value scrambled under its key string.
//   makeconfig <plain settings> <settings file>
#include "install/Settings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: makeconfig <plain settings> <settings file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "makeconfig: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string out = settings::ScrambleSettingsText(ss.str());
    std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
    o << out;
    o.close();
    if (!o)
    {
        std::fprintf(stderr, "makeconfig: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
