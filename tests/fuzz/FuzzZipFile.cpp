// libFuzzer target: the compressed single-file reader ("ZZZZ", size, zlib
// stream, or plain bytes) on arbitrary bytes.

#include "engine/files/ZipFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CZipFile::Unpack(bytes);
    return 0;
}
