/*
 * Looks caps up as an index into the adapter profile's memory list; an unlisted or out-of-range
 * value gives 0.
 */
#include "platform/gfx/VideoMemory.h"

#include "platform/gfx/TestHooks.h"

namespace Platform
{

uint64 GetAvailableVidMem(int32 caps)
{
    const std::vector<uint64>& memory = Gfx::GetTestHooks().m_Adapter.m_DirectDrawMemory;
    if (caps < 0 || caps >= kVidMemCapsCount || static_cast<size_t>(caps) >= memory.size())
        return 0;
    return memory[static_cast<size_t>(caps)];
}

} // namespace Platform
