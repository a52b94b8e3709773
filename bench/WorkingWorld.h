#pragma once
// The generated maps of the benchmarks: eleven islands of 64 x 64 tiles, each
// with 31 x 31 objects two tiles apart (an island's objects must stay below
// the generator's 1,000 HIDs): rocks, or for the working world peasant
// houses of player 1 with every third island wheat farms, and streets along
// the islands' edge row and column. With players, the map also names its
// players as the bundled map does: 0 the human, 1 a computer player, so
// that a level start runs player 1's scripts. Answers the description's path.

#include <filesystem>
#include <fstream>
#include <string>

namespace Bench {

inline std::string WriteLargeDescription(const std::filesystem::path& folder, bool working, bool players = false)
{
    const std::string name = std::string(working ? "Working" : "Large") + (players ? "Players" : "");
    const std::filesystem::path path = folder / (name + ".map");
    std::ofstream out(path);
    out << "world " << name << ".www 320 240\n";
    if (players)
        out << "player 0 1 0 0.0 0.5 1.0\nplayer 1 2 30002 0.75 0.0 0.0\n";
    for (int island = 0; island < 11; ++island) {
        const int x = 8 + (island % 4) * 76;
        const int z = 8 + (island / 4) * 76;
        out << "island " << island + 1 << " Isle" << island + 1 << " " << name << "_" << island + 1 << ".isd " << x
            << " " << z << " 64 64 0 0 1 1\n";
        out << "land rect 0 0 64 64 1.5\n";
        // The working world's walkers go along streets on the free edge row and column.
        if (working)
            out << "street 10 0 0 63 0\nstreet 10 0 0 0 63\n";
        const char* object = !working ? "100001" : island % 3 == 2 ? "103001" : "102001";
        const int player = working ? 1 : 15;
        for (int j = 0; j < 31; ++j)
            for (int i = 0; i < 31; ++i)
                out << "object " << object << " 0 " << 2 + 2 * i << ".5 " << 2 + 2 * j << ".5 0 " << player << "\n";
        out << "end\n";
    }
    return path.string();
}

} // namespace Bench
