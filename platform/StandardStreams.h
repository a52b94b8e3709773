#pragma once
// The process's standard input and output as plain byte streams.
#include "platform/PlatformTypes.h"

namespace Platform {

// Bytes read (0 at the end of input), or -1 on error.
int64 ReadStandardInput(void* buffer, uint64 count);
// Bytes written, or -1 on error; the bytes pass unchanged.
int64 WriteStandardOutput(const void* data, uint64 count);

} // namespace Platform
