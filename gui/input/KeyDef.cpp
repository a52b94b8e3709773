#include "gui/input/KeyDef.h"

#include <algorithm>

CKeyDef::CKeyDef(const std::vector<uint32>& virtualKeys)
{
    std::vector<uint32> sorted(virtualKeys);
    std::sort(sorted.begin(), sorted.end());
    for (const uint32 key : sorted) {
        if (m_KeyCount == kMaxKeys)
            break;
        m_VirtualKeys[m_KeyCount++] = key;
    }
}

uint32 CKeyDef::GetVirtualKey(int32 index) const
{
    if (index < 0 || index >= m_KeyCount)
        return 0;
    return m_VirtualKeys[index];
}

bool CKeyDef::operator==(const CKeyDef& other) const
{
    if (m_WChar != other.m_WChar || m_KeyCount != other.m_KeyCount)
        return false;
    return std::equal(m_VirtualKeys, m_VirtualKeys + m_KeyCount, other.m_VirtualKeys);
}
