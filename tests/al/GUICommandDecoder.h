#pragma once
// Splits a channel the layer's GUI recorder holds into its commands, with
// the payload sizes the recorder's codes have (texts kept in the payload).

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace QuorTest
{
struct SGUICommand
{
    int32 m_Code = 0;
    std::vector<BYTE> m_Payload;

    int32 Word(size_t index) const
    {
        int32 value = 0;
        if ((index + 1) * 4 <= m_Payload.size())
            std::memcpy(&value, m_Payload.data() + index * 4, 4);
        return value;
    }
};

inline uint32 ReadGUILength(const std::vector<BYTE>& bytes, size_t at)
{
    uint32 value = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// False when a code is unknown or a payload is cut short; the commands
// before it are kept.
inline bool DecodeGUICommands(const std::vector<BYTE>& bytes, std::vector<SGUICommand>& out)
{
    size_t at = 0;
    while (at < bytes.size()) {
        SGUICommand command;
        command.m_Code = bytes[at++];
        size_t size = 0;
        switch (command.m_Code) {
        case 0: case 1: case 2: case 8: case 11: case 16: case 18: case 21: size = 4; break;
        case 3: size = 128; break;
        case 4: size = 64; break;
        case 5: size = 40; break;
        case 6: size = 120; break;
        case 7: size = 56 + 4 + 2 * static_cast<size_t>(ReadGUILength(bytes, at + 56)); break;
        case 14: size = 8 + static_cast<size_t>(ReadGUILength(bytes, at + 4)); break;
        case 15: size = 8 + 2 * static_cast<size_t>(ReadGUILength(bytes, at + 4)); break;
        case 17: size = 13 + static_cast<size_t>(ReadGUILength(bytes, at + 9)); break;
        case 20: size = 5; break;
        case 28: size = 16; break;
        case 29: size = 0; break;
        default: return false;
        }
        if (at + size > bytes.size())
            return false;
        command.m_Payload.assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                                 bytes.begin() + static_cast<ptrdiff_t>(at + size));
        at += size;
        out.push_back(std::move(command));
    }
    return true;
}
} // namespace QuorTest
