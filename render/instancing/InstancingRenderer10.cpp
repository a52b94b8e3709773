/*
 * Selects MODE_INDEX with 256 / 3 = 85 instances a batch, 255 constants.
 */
#include "render/instancing/InstancingRenderer.h"

void CInstancingRenderer10::SelectMode()
{
    m_Mode = MODE_INDEX;
    const uint32 n = 256u / m_InstanceDataSize;
    m_MaxBatchSize = n > 9999u ? 10000u : n;
    m_ConstantCount = m_InstanceDataSize * m_MaxBatchSize;
}
