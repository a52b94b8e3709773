#pragma once
// The program's game on the bundled map seen from its computer player:
// player 1 with its home island 2, the objects it owns there by category,
// its warehouse's stock, the build costs it pays and the end of its start
// support.

#include "LevelStartTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsEstate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class CComputerPlayerPathFixture : public CLevelStartFixture
{
protected:
    static constexpr int32 kPlayer = 1;
    static constexpr int32 kIsland = 2;

    CAIComputer* Computer() const
    {
        CKIControlEngine* ai = m_Control->m_GameEngine ? m_Control->m_GameEngine->GetKIControlEngine() : nullptr;
        return ai ? ai->GetComputerPlayer(kPlayer) : nullptr;
    }
    CIsland* Island() const { return World()->GetIsland(kIsland); }
    // AIMain's first round grants the player's start money and goods, its
    // last step the base GUIDs: a test that counts payments starts after it.
    bool AwaitStartSupport()
    {
        for (int32 tick = 0; tick < 300 && World()->GetGuidCount(kPlayer, kLastBaseGuid) == 0; ++tick)
            if (!Tick())
                return false;
        return World()->GetGuidCount(kPlayer, kLastBaseGuid) > 0;
    }
    static constexpr int32 kLastBaseGuid = 60004;
    // Player 1's first trading post on the island; 0 while it has none.
    int32 KontorOn(int32 islandId) const
    {
        const std::vector<int32>& posts =
            World()->GetIsland(islandId)->GetBuildingList(CIsland::CATEGORY_KONTOR, kPlayer);
        return posts.empty() ? 0 : posts.front();
    }
    // Ticks, at most the limit, until player 1 owns a trading post on the island.
    bool TickUntilKontorOn(int32 islandId, int32 limit)
    {
        for (int32 tick = 0; tick < limit && KontorOn(islandId) == 0; ++tick)
            if (!Tick())
                return false;
        return KontorOn(islandId) != 0;
    }
    std::set<int32> Own(int32 category) const
    {
        std::set<int32> hids;
        Island()->ForEachObject(category, kPlayer, [&](int32 hid) { hids.insert(hid); });
        return hids;
    }
    std::vector<int32> Goods() const
    {
        std::vector<int32> goods;
        for (int32 product = 0; product < 68; ++product)
            goods.push_back(Island()->GetWarehouse(kPlayer)->GetStock(product));
        return goods;
    }
    // The ticks after a save and those after its load agree, tick by tick.
    static void ExpectSameTicksAfterLoad(const std::vector<STickRecord>& ran, const std::vector<std::string>& ranTexts,
                                         const std::vector<STickRecord>& again,
                                         const std::vector<std::string>& againTexts)
    {
        ASSERT_EQ(again.size(), ran.size());
        ASSERT_EQ(againTexts.size(), ranTexts.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(again[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
            ASSERT_TRUE(ranTexts[i] == againTexts[i]) << "tick " << i;
        }
    }
    static const CPropertyDataBuildCost* Cost(int32 guid)
    {
        return CAssetDefinitions::GetInstance()->FindByGUID(guid)->GetBuildCost();
    }
};
