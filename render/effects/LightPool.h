#pragma once
// The lights of the render engine come from this pool: blocks of 128 slots,
// each a live index and a light. Every light handed out and not yet returned
// is on the live list, which the light diagnostics walk in its order; a
// returned light's place on it is taken by the last live light.

#include "platform/PlatformTypes.h"
#include "render/effects/Light.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class CLightPool
{
public:
    static constexpr int32 kBlockSize = 128;

    struct SSlot
    {
        uint32 m_LiveIndex = 0;
        CLight m_Light;
    };
    static_assert(std::is_standard_layout_v<SSlot>, "a light finds its slot by its offset");

    CLightPool() = default;
    CLightPool(const CLightPool&) = delete;
    CLightPool& operator=(const CLightPool&) = delete;

    // A light with its defaults, appended to the live list; a new block when
    // no slot is free.
    CLight* Allocate();
    // Back on the free stack and off the live list (the last live light moves
    // into its place). 0 for a light that is not live in this pool.
    int32 Free(CLight* light);

    const std::vector<CLight*>& GetLiveLights() const { return m_Live; }
    // The light's place on the live list; -1 for a light not live here.
    int32 GetLiveIndex(const CLight* light) const;
    int32 GetBlockCount() const { return static_cast<int32>(m_Blocks.size()); }
    int32 GetFreeCount() const { return static_cast<int32>(m_Free.size()); }

private:
    static SSlot* SlotOf(CLight* light)
    {
        return reinterpret_cast<SSlot*>(reinterpret_cast<uint8*>(light) - offsetof(SSlot, m_Light));
    }
    bool Owns(const CLight* light) const;

    std::vector<std::unique_ptr<SSlot[]>> m_Blocks;
    std::vector<SSlot*> m_Free;
    std::vector<CLight*> m_Live;
};
