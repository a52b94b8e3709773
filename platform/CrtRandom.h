#pragma once
// The classic C runtime's 15-bit generator. Callers that want `rand()` use
// this instead: glibc's rand has another range and sequence. The state is
// per thread, as in the runtime the engine was written against.

#include "platform/PlatformTypes.h"

namespace Platform {

constexpr int32 kCrtRandMax = 0x7FFF;

void CrtSrand(uint32 seed);
int32 CrtRand();
// One step of the same generator on a caller's own state, for sequences
// that must not disturb the thread's generator.
int32 CrtRandStep(uint32& state);

} // namespace Platform
