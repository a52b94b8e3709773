#include "gui/definitions/GUISerializationContainer.h"

#include <algorithm>

void CGUISerializationContainer::WriteInt32(int32 value)
{
    const uint32 word = static_cast<uint32>(value);
    for (int32 shift = 0; shift < 32; shift += 8)
        m_Data.push_back(static_cast<uint8>(word >> shift));
}

void CGUISerializationContainer::WriteString(const std::string& text)
{
    WriteInt32(static_cast<int32>(text.size()));
    m_Data.insert(m_Data.end(), text.begin(), text.end());
}

void CGUISerializationContainer::Seek(int32 position)
{
    m_Read = static_cast<size_t>(std::clamp(position, 0, GetSize()));
}

bool CGUISerializationContainer::ReadInt32(int32& value)
{
    if (m_Data.size() - m_Read < 4)
        return false;
    uint32 word = 0;
    for (int32 i = 0; i < 4; ++i)
        word |= static_cast<uint32>(m_Data[m_Read + static_cast<size_t>(i)]) << (8 * i);
    m_Read += 4;
    value = static_cast<int32>(word);
    return true;
}

bool CGUISerializationContainer::ReadString(std::string& text)
{
    const size_t start = m_Read;
    int32 length = 0;
    if (!ReadInt32(length) || length < 0 || static_cast<size_t>(length) > m_Data.size() - m_Read) {
        m_Read = start;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_Data.data() + m_Read), static_cast<size_t>(length));
    m_Read += static_cast<size_t>(length);
    return true;
}

void CGUISerializationContainer::Truncate(int32 size)
{
    m_Data.resize(static_cast<size_t>(std::clamp(size, 0, GetSize())));
    m_Read = std::min(m_Read, m_Data.size());
}
