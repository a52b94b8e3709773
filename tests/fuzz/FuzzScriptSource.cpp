// libFuzzer target: a script module's source on arbitrary bytes, compiled in
// full by the bundled grammar and interface the way the game loads a script.
// A module that compiles is stored in both savegame forms, and each must
// read back into a module that stores the same bytes again.

#include "FuzzScriptCommon.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<CCSLModule> module = FuzzScript::Compile(source);
    if (!module->IsCompiled())
        return 0;
    for (const bool binary : {false, true}) {
        const std::vector<BYTE> saved = FuzzScript::Save(*module, binary);
        CCSLModule loaded;
        if (!FuzzScript::Load(saved, binary, loaded) || FuzzScript::Save(loaded, binary) != saved)
            std::abort();
    }
    return 0;
}
