#pragma once
// A listener without an id block that keeps every window notification it is
// offered (id, count, values) and takes it.

#include "gui/core/GUIListener.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CNotificationRecorder : public CGUIListener
{
public:
    CNotificationRecorder() : CGUIListener(0) {}
    int32 OnNotification(const int32* block) override
    {
        m_Blocks.emplace_back(block, block + 2 + block[1]);
        return 1;
    }
    std::vector<std::vector<int32>> Take()
    {
        std::vector<std::vector<int32>> blocks;
        blocks.swap(m_Blocks);
        return blocks;
    }
    std::vector<std::vector<int32>> m_Blocks;
};
