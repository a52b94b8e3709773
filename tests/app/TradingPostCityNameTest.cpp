// A trading post names its owner's city on its island from the object's name
// pool, on the bundled map with the program's own texts: where the owner has
// no name there or only a temporary one; a name the player gave stays.
#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int32 kWarehouse = 101001;

class TradingPostCityNameTest : public CLevelStartFixture
{
protected:
    // The program's texts, where the name pools' names come from.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        ASSERT_TRUE(CreateGUICore());
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString("data/loca/eng"));
        ASSERT_TRUE(CGUICore::GetInstance()->GetTextEngine()->ReadConfiguration("localisation.xml", ""));
    }
    void TearDown() override
    {
        EndControl();
        DeleteGUICore();
        CLevelStartFixture::TearDown();
    }
    // Player 0's first island with a warehouse, and that warehouse.
    CIsland* OwnIsland(CHandle*& warehouse)
    {
        for (const auto& entry : World()->GetIslands())
            if (CIsland* island = entry.second)
                if (CHandle* post = GetHandleByHID(island->GetWarehouseHID(0), World())) {
                    warehouse = post;
                    return island;
                }
        return nullptr;
    }
    // The n-th spot of the island a few tiles off the warehouse.
    bool SpotOnIsland(const CIsland& island, const CHandle& warehouse, int32 n, CFixedVector3& at)
    {
        for (int32 dz = -12; dz <= 12; dz += 4)
            for (int32 dx = -12; dx <= 12; dx += 4) {
                if (dx > -8 && dx < 8 && dz > -8 && dz < 8)
                    continue;
                at = warehouse.m_Position;
                at.m_x += dx * 4096;
                at.m_z += dz * 4096;
                if (World()->GetIslandIDAtPosition(at) == island.GetIslandID() && n-- == 0)
                    return true;
            }
        return false;
    }
};
} // namespace

TEST_F(TradingPostCityNameTest, APostNamesItsCityUnlessTheOwnerGaveItOne)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* warehouse = nullptr;
    CIsland* island = OwnIsland(warehouse);
    ASSERT_NE(island, nullptr);
    // The map's warehouse named its city from its pool's bundled names.
    const CPropertyDataObject* objectData = warehouse->GetPropertyData()->GetObject();
    ASSERT_NE(objectData, nullptr);
    const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(objectData->GetNamePool());
    ASSERT_LE(range.m_minTextID, range.m_maxTextID);
    std::vector<CZQStringW> pool;
    for (int32 guid = range.m_minTextID; guid <= range.m_maxTextID; ++guid) {
        CZQStringW text;
        ASSERT_TRUE(CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(guid), text)) << guid;
        pool.push_back(text);
    }
    const auto inPool = [&](const CZQStringW& name) {
        return std::find(pool.begin(), pool.end(), name) != pool.end();
    };
    EXPECT_TRUE(inPool(island->GetCityName(0)));

    struct SCase {
        const char16_t* m_Name;
        bool m_Temporary;
        bool m_Kept;
    };
    // A temporary name, one the player gave.
    const SCase cases[] = {{u"Temp", true, false}, {u"Port", false, true}};
    int32 spot = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "temporary " << c.m_Temporary << " kept " << c.m_Kept);
        island->SetCityName(0, CZQStringW(c.m_Name), c.m_Temporary);
        CFixedVector3 at;
        ASSERT_TRUE(SpotOnIsland(*island, *warehouse, spot++, at));
        ASSERT_GT(World()->CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0), 0);
        const CZQStringW after = island->GetCityName(0);
        if (c.m_Kept) {
            EXPECT_EQ(after, CZQStringW(c.m_Name));
            continue;
        }
        EXPECT_TRUE(inPool(after));
        EXPECT_EQ(warehouse->GetHandleName(), after) << "the island's first warehouse bears the name";
        // A drawn name is no longer temporary: a further post keeps it.
        ASSERT_TRUE(SpotOnIsland(*island, *warehouse, spot++, at));
        ASSERT_GT(World()->CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0), 0);
        EXPECT_EQ(island->GetCityName(0), after);
    }
}
