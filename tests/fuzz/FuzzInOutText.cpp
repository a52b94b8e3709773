// libFuzzer target: the text reader of the serialiser on arbitrary bytes.

#include "FuzzInOutCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInOut::Run(data, size, false);
    return 0;
}
