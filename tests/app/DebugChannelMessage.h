#pragma once
// A debug client's message as the channel delivers it: {kind, words,
// payload}, a text field being its byte length and its bytes padded to
// whole words (little-endian).

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace QuorTest
{

inline std::vector<int32> DebugTextMessage(int32 kind, const std::string& text)
{
    std::vector<int32> message = {kind, 0, static_cast<int32>(text.size())};
    std::vector<uint32> words((text.size() + 3) / 4, 0u);
    for (size_t i = 0; i < text.size(); ++i)
        words[i / 4] |= static_cast<uint32>(static_cast<uint8>(text[i])) << (8 * (i % 4));
    for (const uint32 word : words)
        message.push_back(static_cast<int32>(word));
    message[1] = static_cast<int32>(message.size()) - 2;
    return message;
}

} // namespace QuorTest
