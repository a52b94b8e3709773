#pragma once
// Shared geometry of a billboard cluster: four corners per billboard, which
// the vertex shader turns to the camera, replicated per batch slot where the
// renderer needs it.

#include "render/instancing/InstancingBase.h"

#include <vector>

class CInstancingBBCluster : public CInstancingBase
{
public:
    // Corner offset and random value, position, size, texture coordinate, copy index.
    static constexpr uint32 kVertexBytes = 40;

    // The key is the address of the data node's billboard list.
    int32 AddReference(const void* key) override;
    const void* GetKey() const override { return m_pKey; }
    // 0 when both buffers exist afterwards.
    int32 BuildBuffers() override;
    // Equal length and equal bytes.
    bool MatchesKey(const void* stored, const void* key) const override;
    const void* StoreKey(INSTANCING_BUFFER& record, const void* key) const override;
    void Attach(INSTANCING_BUFFER* buffer, const void* key) override;
    void SetInstanceConstants(const CInstancingRenderObject& object) override;

    const InstancingBillboards* m_pKey = nullptr;
    float m_ClusterCenter[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32 m_CenterConstant = -1;
};
