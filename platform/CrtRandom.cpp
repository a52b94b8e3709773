/*
 * Advances a per-thread 32-bit linear congruential state and returns bits 16 to 30; seed 1 yields
 * 41 first.
 */
#include "platform/CrtRandom.h"

namespace Platform {

namespace {
thread_local uint32 t_State = 1;
}

void CrtSrand(uint32 seed)
{
    t_State = seed;
}

int32 CrtRandStep(uint32& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int32>((state >> 16) & 0x7FFF);
}

int32 CrtRand()
{
    return CrtRandStep(t_State);
}

} // namespace Platform
