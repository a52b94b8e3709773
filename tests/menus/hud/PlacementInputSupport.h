#pragma once
// The placement input of a small game of the test (the bundled map's world,
// the tool bar the program's creators make) and its notifications.

#include "tests/Game/TradeRouteSupport.h"

#include "menus/InGameListeners.h"
#include "menus/hud/SetWindowListener.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CPlacementInputTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        InstallInGameCreators();
        CTradeRouteGameTest::SetUp();
        m_Listener = std::make_unique<CSetWindowListener>(m_Engine.get());
    }
    void TearDown() override
    {
        m_Listener.reset();
        CTradeRouteGameTest::TearDown();
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    // {id, arguments...} as the windows send it.
    int32 Notify(std::vector<int32> words)
    {
        const int32 id = words.front();
        words.erase(words.begin());
        std::vector<int32> block{id, static_cast<int32>(words.size())};
        block.insert(block.end(), words.begin(), words.end());
        return m_Listener->OnNotification(block.data());
    }
    // The posted game commands of one id, in order.
    std::vector<std::vector<int32>> Posted(int32 id) const
    {
        std::vector<std::vector<int32>> out;
        for (const auto& record : m_MainControl.m_Commands)
            if (record[0] == id)
                out.push_back(record);
        return out;
    }
    std::unique_ptr<CSetWindowListener> m_Listener;
};
