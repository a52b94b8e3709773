#include "platform/CrtRandom.h"

namespace Platform {

namespace {
thread_local uint32 t_State = 1;
}

void CrtSrand(uint32 seed)
{
    t_State = seed;
}

int32 CrtRand()
{
    t_State = t_State * 214013u + 2531011u;
    return static_cast<int32>((t_State >> 16) & 0x7FFF);
}

} // namespace Platform
