#pragma once
// The farm builder's world tests: the bundled map's island 2 with the
// computer player 1 (see AIStreetWorldTestSupport.h), the GUIDs of its farm
// chain and the means to pay for what it builds.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "engine/base/EnumNames.h"

namespace AIFarmTest
{

constexpr int32 kFarm = 103001;
constexpr int32 kSmelter = 103102;
constexpr int32 kVein = 109702;
constexpr int32 kVeinMine = 109703;

class CFarmWorld : public AIStreetTest::CStreetWorld {
protected:
    CAIFarmBuilder& Builder() { return m_Computer.m_FarmBuilder; }
    CIsland* Island(int32 id = AIStreetTest::kIsland) { return m_World->GetIsland(id); }
    // Money and the island's building wares for several buildings.
    void GiveMeans()
    {
        m_Engine->GetPlayer(AIStreetTest::kPlayer)->SetResource(0, 20000);
        for (const char* ware : {"Wood", "Tools", "Stone"})
            Island()->GetWarehouse(AIStreetTest::kPlayer)->ChangeStock(ProductFromName(ware, 0), 40000);
    }
};

} // namespace AIFarmTest
