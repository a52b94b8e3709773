// libFuzzer target: the compiled grammar table "csl.cgt" on arbitrary bytes,
// read as the script directory reads it; a table that is accepted then
// parses the bundled scripts to their end or an error, with bounded steps.

#include "FuzzSupport.h"

#include "csl/GpeParser.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const std::vector<std::string>& Scripts()
{
    static const std::vector<std::string> s_Scripts = [] {
        std::vector<std::string> scripts;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QUOR_GAME_DIR) + "/data/ai")) {
            if (entry.path().extension() != ".csl")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            scripts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return scripts;
    }();
    return s_Scripts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GpeIStream tables(data, static_cast<uint32>(size));
    GpeParser parser;
    if (!parser.ReadTables(tables))
        return 0;
    for (const std::string& script : Scripts()) {
        GpeIStream stream(reinterpret_cast<const BYTE*>(script.data()), static_cast<uint32>(script.size()));
        parser.Restart();
        parser.SetTrimReductions(true);
        // Every step reads a token or applies an action, so a parse that
        // ends takes far fewer steps than this; more is a hang.
        bool ended = false;
        for (size_t step = 0; step < (size_t{1} << 20) && !ended; ++step) {
            const int32 message = parser.Step(stream);
            ended = message != PARSE_TOKEN_READ && message != PARSE_REDUCTION && message != PARSE_COMMENT_CLOSED;
        }
        if (!ended)
            std::abort();
    }
    return 0;
}
