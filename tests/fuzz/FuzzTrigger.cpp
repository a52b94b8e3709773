// libFuzzer target: arbitrary bytes as a level's trigger file (".abl"), as
// the game engine loads it beside a map.
// TODO: the trigger engine does not read the file's triggers yet (it only
// opens the file); this target grows with that reader.

#include "FuzzSupport.h"

#include "Game/Ablauf/TriggerEngine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("input.abl", data, size);
    CTriggerEngine engine;
    engine.LoadFromFile(CZQStringW(path.c_str()));
    return 0;
}
