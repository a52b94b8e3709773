// libFuzzer target: the game set-up's network form as it arrives in the
// start command, 32-bit words least significant byte first. A refused vector
// must leave the instance as it was; an accepted one must pack to a vector
// that reads back to the same packing.

#include "Game/GameCreateParameters.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<int32> words;
    for (size_t at = 0; at + 4 <= size; at += 4)
        words.push_back(static_cast<int32>(static_cast<uint32>(data[at]) | (static_cast<uint32>(data[at + 1]) << 8) |
                                           (static_cast<uint32>(data[at + 2]) << 16) |
                                           (static_cast<uint32>(data[at + 3]) << 24)));
    CGameCreateParameters params;
    params.m_LevelFilename = CZQStringW(u"before.www");
    std::vector<int32> before;
    params.ToIntVector(before);
    if (!params.FromIntVector(words)) {
        std::vector<int32> after;
        params.ToIntVector(after);
        if (after != before)
            std::abort();
        return 0;
    }
    (void)params.ToText();
    std::vector<int32> packed;
    params.ToIntVector(packed);
    CGameCreateParameters again;
    std::vector<int32> repacked;
    if (!again.FromIntVector(packed))
        std::abort();
    again.ToIntVector(repacked);
    if (repacked != packed)
        std::abort();
    return 0;
}
