// libFuzzer target: the profile file reader on arbitrary bytes (a profile
// file or a downloaded online copy), with its authenticity test.

#include "online/ProfileFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPlayerProfile profile;
    if (ReadProfileImage(data, size, profile))
        IsProfileAuthentic(&profile);
    return 0;
}
