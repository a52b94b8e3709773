#include "gui/definitions/AlphaBitMask.h"

bool CAlphaBitMask::Load(const char* /*path*/)
{
    return false;
}

void CAlphaBitMask::SetBits(int32 width, int32 height, const std::vector<bool>& bits)
{
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    m_Bits = bits;
    m_Bits.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), false);
}

bool CAlphaBitMask::Test(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return m_Bits[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}
