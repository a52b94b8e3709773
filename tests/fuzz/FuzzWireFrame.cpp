// libFuzzer target: the session frame reader on arbitrary bytes, as a peer
// could send them. Each frame read must code back into a frame of no more
// bytes that reads as the same frame; a refusal must name its reason and
// leave the position where it was.

#include "netcom/WireFrame.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace ZQ::NetComEngine2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    for (;;) {
        const size_t start = pos;
        CWireFrame frame;
        const char* reason = nullptr;
        const EFrameRead result = ReadWireFrame(data, size, pos, frame, reason);
        if (result != FRAME_READ) {
            if (pos != start || (result == FRAME_REFUSED) != (reason != nullptr))
                std::abort();
            break;
        }
        if (pos <= start)
            std::abort();
        std::vector<BYTE> coded;
        EncodeWireFrame(frame, coded);
        size_t again = 0;
        CWireFrame back;
        if (coded.size() > pos - start || ReadWireFrame(coded.data(), coded.size(), again, back, reason) != FRAME_READ ||
            again != coded.size())
            std::abort();
        std::vector<BYTE> recoded;
        EncodeWireFrame(back, recoded);
        if (recoded != coded)
            std::abort();
    }
    return 0;
}
