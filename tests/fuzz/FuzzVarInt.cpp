// libFuzzer target: the network engine's variable-length integer coding on
// arbitrary bytes. Each integer and frame read must code back into a form
// that reads as the same values, in no more bytes than were read.

#include "netcom/VarIntCoding.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace ZQ::NetComEngine2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    int32 value = 0;
    while (pos < size && DecodeVarInt(data, size, pos, value)) {
        std::vector<BYTE> coded;
        EncodeVarInt(value, coded);
        size_t again = 0;
        int32 back = 0;
        if (coded.size() > kMaxVarIntBytes || !DecodeVarInt(coded.data(), coded.size(), again, back) ||
            back != value || again != coded.size())
            std::abort();
    }

    pos = 0;
    std::vector<int32> values;
    while (pos < size) {
        const size_t start = pos;
        if (!DecodeFrame(data, size, pos, values))
            break;
        if (pos <= start || values.size() > size)
            std::abort();
        std::vector<BYTE> coded;
        EncodeFrame(values, coded);
        size_t again = 0;
        std::vector<int32> back;
        if (coded.size() > pos - start || !DecodeFrame(coded.data(), coded.size(), again, back) || back != values ||
            again != coded.size())
            std::abort();
    }
    return 0;
}
