// quor_preloadgen: writes a preload cache file through the layer's own
// writer. Usage: quor_preloadgen <cache file> [configuration name...]
// Without names it writes the bundled default list: the configurations the
// main menu's scene shows.

#include "al/ALRenderObjectWriter.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

const char* const kBundledDefault[] = {
    "data/graphics/buildings/peasant_house_01.cfg",
    "data/graphics/buildings/pier_01.cfg",
    "data/graphics/buildings/warehouse_01.cfg",
    "data/graphics/buildings/wheat_farm_01.cfg",
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <cache file> [configuration name...]\n", argv[0]);
        return 2;
    }
    std::set<std::string> names;
    for (int i = 2; i < argc; ++i)
        names.insert(argv[i]);
    if (argc == 2)
        names.insert(std::begin(kBundledDefault), std::end(kBundledDefault));
    if (!CALRenderObjectWriter::WritePreloadFile(argv[1], names)) {
        std::fprintf(stderr, "%s: not written\n", argv[1]);
        return 1;
    }
    return 0;
}
