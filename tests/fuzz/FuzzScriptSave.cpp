// libFuzzer target: a script module's savegame form (code images, tables,
// patch functions, swap state) on arbitrary bytes, text or binary as the
// first byte says. A damaged form is refused; what a load keeps must come
// back from its own save unchanged.

#include "FuzzScriptCommon.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool binary = (data[0] & 1) != 0;
    const std::vector<BYTE> input(data + 1, data + size);
    CCSLModule loaded;
    if (!FuzzScript::Load(input, binary, loaded))
        return 0;
    const std::vector<BYTE> saved = FuzzScript::Save(loaded, binary);
    CCSLModule again;
    if (!FuzzScript::Load(saved, binary, again) || FuzzScript::Save(again, binary) != saved)
        std::abort();
    return 0;
}
