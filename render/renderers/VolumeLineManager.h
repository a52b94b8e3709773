#pragma once
// The volume-line manager: the size of the volume lines' shared constant
// array, which the device's define "VOLUMELINE_CONST_COUNT" tells the shaders.

#include "render/device/Manager.h"

#include <vector>

class CVolumeLineManager : public CManager
{
public:
    static constexpr int32 kConstantCount = 220;
    // The vectors a Direct3D 9 device keeps for everything else.
    static constexpr int32 kReservedVectors9 = 40;

    // 220, or the Direct3D 9 device's constant vectors less the reserved
    // ones, into the global define; 1.
    int32 Init() override;

    int32 GetConstantCount() const { return m_ConstantCount; }
    // The manager and the room its segment list holds.
    uint64 GetMemoryUsage() const { return sizeof(*this) + m_ScratchSegments.capacity() * sizeof(float); }
    // The segment list that batches are built in, emptied for a new one:
    // eight floats a segment (start x, y, z, w, end x, y, z, w).
    std::vector<float>& GetScratchSegments()
    {
        m_ScratchSegments.clear();
        return m_ScratchSegments;
    }

private:
    int32 m_ConstantCount = kConstantCount;
    std::vector<float> m_ScratchSegments;
};
