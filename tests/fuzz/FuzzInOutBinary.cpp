// libFuzzer target: the binary reader (and its fallback to the text form) on
// arbitrary bytes.

#include "FuzzInOutCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInOut::Run(data, size, true);
    return 0;
}
