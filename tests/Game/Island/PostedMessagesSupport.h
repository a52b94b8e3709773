#pragma once
// What the game posted to the in-game message frame: the frame's queues are
// handed over and its update run, and the messages it took on since are
// answered as texts with the message, together with a test whether a
// message floats over an object.

#include "Components2/GOP/BaseObject.h"
#include "Game/IngameMessageFrame.h"
#include "engine/base/ZQString.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace QuorTest
{

inline std::vector<std::pair<std::string, CIngameMessage>> TakePostedMessages(CIngameMessageFrame& frame)
{
    frame.SwapQueues();
    const size_t before = frame.GetActiveMessages().size();
    frame.Update();
    std::vector<std::pair<std::string, CIngameMessage>> texts;
    size_t index = 0;
    for (const CIngameMessage& message : frame.GetActiveMessages())
        if (index++ >= before)
            texts.emplace_back(CZQString(message.m_Text).GetString(), message);
    return texts;
}

inline bool FloatsOver(const CIngameMessage& message, const CBaseObject* object)
{
    return std::abs(message.m_Position[0] - static_cast<float>(object->m_Position.m_x) / 4096.0f) < 0.01f &&
           std::abs(message.m_Position[2] - static_cast<float>(object->m_Position.m_z) / 4096.0f) < 0.01f;
}

} // namespace QuorTest
