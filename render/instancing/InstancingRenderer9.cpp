/*
 * Picks the Direct3D 9 mode and batch size from the device's limits and fills the index stream
 * with slot numbers; SelectMode has to run first, since the batch size sets the stream's length.
 */
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/Buffer.h"

void CInstancingRenderer9::SelectMode()
{
    auto* device = m_Engine ? dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice) : nullptr;
    if (!device)
        return;
    m_Mode = D3DSHADER_VERSION_MAJOR(device->GetCaps().VertexShaderVersion) < 3 ? MODE_CONST : MODE_INDEX;
    // Leaves 50 constants out: with 256 available, 206 / 3 gives 68 instances and 204 constants.
    const uint32 n = (static_cast<uint32>(device->GetMaxVertexShaderConstants()) - 50u) / m_InstanceDataSize;
    m_MaxBatchSize = n > 10000u ? 10000u : n;
    m_ConstantCount = m_InstanceDataSize * m_MaxBatchSize;
}

void CInstancingRenderer9::CreateIndexStream()
{
    if (m_Mode != MODE_INDEX)
        return;
    ReleaseBuffer(m_pIndexStream);
    m_pIndexStream = CreateBuffer(m_MaxBatchSize * 4, 4);
    auto* slots = m_pIndexStream ? static_cast<float*>(m_pIndexStream->Lock(0, 0)) : nullptr;
    if (!slots)
        return;
    for (uint32 i = 0; i < m_MaxBatchSize; ++i)
        slots[i] = static_cast<float>(i);
    m_pIndexStream->Unlock();
}
