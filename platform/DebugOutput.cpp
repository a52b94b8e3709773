#include "platform/DebugOutput.h"

#include <cstdio>

namespace Platform {

void OutputDebugString(const char* text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

} // namespace Platform
