// libFuzzer target: arbitrary bytes as a level's trigger file (".abl"), as
// the game engine loads it beside a map: the lines are read, the tree is
// built, and a few steps walk it (the walk must end on any tree).

#include "FuzzSupport.h"

#include "Game/Ablauf/TriggerEngine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("input.abl", data, size);
    CTriggerEngine engine;
    if (engine.LoadFromFile(CZQStringW(path.c_str()))) {
        for (int32 step = 0; step < 3; ++step)
            engine.Update();
    }
    return 0;
}
