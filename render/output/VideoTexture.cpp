#include "render/output/VideoTexture.h"

int32 CVideoTexture::GetDurationMs() const
{
    if (m_FrameRate == 0)
        return 0;
    return static_cast<int32>(static_cast<int64>(m_FrameCount) * m_FrameRateDivisor * 1000 / m_FrameRate);
}
