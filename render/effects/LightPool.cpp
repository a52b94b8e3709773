/*
 * Hands out lights from fixed blocks and keeps the live ones in a gapless list. A live slot's
 * index and its list entry must name each other: Allocate and Free update both, and Free changes
 * nothing until GetLiveIndex has confirmed the pair.
 */
#include "render/effects/LightPool.h"

#include <cstdint>

bool CLightPool::Owns(const CLight* light) const
{
    if (!light)
        return false;
    // By address only: a pointer of no block is never turned into a slot.
    const auto address = reinterpret_cast<std::uintptr_t>(light);
    for (const std::unique_ptr<SSlot[]>& block : m_Blocks) {
        const auto first = reinterpret_cast<std::uintptr_t>(&block[0].m_Light);
        const auto last = reinterpret_cast<std::uintptr_t>(&block[kBlockSize - 1].m_Light);
        // An address inside a slot but not at its light leaves a remainder and is refused.
        if (address >= first && address <= last)
            return (address - first) % sizeof(SSlot) == 0;
    }
    return false;
}

CLight* CLightPool::Allocate()
{
    if (m_Free.empty()) {
        m_Blocks.push_back(std::make_unique<SSlot[]>(kBlockSize));
        SSlot* block = m_Blocks.back().get();
        // The block's first slot is handed out first.
        for (int32 i = kBlockSize - 1; i >= 0; --i)
            m_Free.push_back(&block[i]);
    }
    SSlot* slot = m_Free.back();
    m_Free.pop_back();
    slot->m_Light.ResetLight();
    slot->m_LiveIndex = static_cast<uint32>(m_Live.size());
    m_Live.push_back(&slot->m_Light);
    return &slot->m_Light;
}

int32 CLightPool::GetLiveIndex(const CLight* light) const
{
    if (!Owns(light))
        return -1;
    const SSlot* slot = SlotOf(const_cast<CLight*>(light));
    const uint32 index = slot->m_LiveIndex;
    // A freed slot holds index 0, which can be in range, so comparing the entry itself is what
    // rejects a second Free.
    return index < m_Live.size() && m_Live[index] == light ? static_cast<int32>(index) : -1;
}

int32 CLightPool::Free(CLight* light)
{
    const int32 index = GetLiveIndex(light);
    if (index < 0)
        return 0;
    CLight* last = m_Live.back();
    // With five live lights, freeing index 1 moves the light at 4 to 1; freeing index 4 just
    // rewrites its own entry before the pop.
    m_Live[static_cast<size_t>(index)] = last;
    SlotOf(last)->m_LiveIndex = static_cast<uint32>(index);
    m_Live.pop_back();
    SSlot* slot = SlotOf(light);
    slot->m_LiveIndex = 0;
    m_Free.push_back(slot);
    return 1;
}
