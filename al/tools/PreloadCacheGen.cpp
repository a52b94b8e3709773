// quor_preloadgen: writes a preload cache file through the recorder's own
// writer. Usage: quor_preloadgen <cache file> <configuration name>...
// The bundled default cache is made with the configurations the main menu's
// scene shows.

#include "al/ALPreloadConfigRecorder.h"

#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <cache file> <configuration name>...\n", argv[0]);
        return 2;
    }
    std::set<std::string> names;
    for (int i = 2; i < argc; ++i)
        names.insert(argv[i]);
    if (!CALPreloadConfigRecorder::Write(argv[1], names)) {
        std::fprintf(stderr, "%s: not written\n", argv[1]);
        return 1;
    }
    return 0;
}
