// Object command 0x50000006 through the command router in a session of two
// human players: the refill of a mine's deposit is paid by the mine's owner
// and only that owner's slot reaches it.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

constexpr int32 kIronVein = 109702;
constexpr int32 kVeinMine = 109703;

class FarmRefillCommandTest : public CCommandGameFixture
{
protected:
    // The order matters: the deposit's id goes into the mine's creation, so the deposit comes
    // first, and the two-player session is set up once both objects exist.
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the macro ends
        // this one too.
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        StartEngine();
        CWorldManager* world = World();
        world->SetWorldSize(32, 32);
        // Positions count 4096 to a tile, so 20480 is tile 5 on both axes, shared by deposit and
        // mine.
        const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
        m_Deposit = world->CreateObjectHID("", 0, "", 0, &at, 0, kIronVein, 0, 0);
        CGOPManager::IntValueTable& record = world->GetOrCreateIntValues(m_Deposit);
        record[CPropertyResource::KEY_KIND] = 5;
        // Starting empty below a maximum of 10000 makes a refill visible as 0 to 10000.
        record[CPropertyResource::KEY_AMOUNT] = 0;
        record[CPropertyResource::KEY_MAXIMUM] = 10000;
        m_Mine = world->CreateObjectHID("", 0, "", 0, &at, 0, kVeinMine, 0, m_Deposit);
        ASSERT_NE(GetHandleByHID(m_Mine, world), nullptr);
        ASSERT_NO_FATAL_FAILURE(TwoHumanSession());
    }
    // Looks the deposit up by id on each call, so it reads the amount as the last command left it.
    int32 Amount() const
    {
        CHandle* deposit = GetHandleByHID(m_Deposit, m_Engine->GetWorldManager());
        return static_cast<CPropertyResource*>(deposit->GetProperty(PROPERTYTYPE_RESOURCE))->GetAmount();
    }

    int32 m_Deposit = 0;
    int32 m_Mine = 0;
};

} // namespace

TEST_F(FarmRefillCommandTest, OnlyTheOwnersSlotRefillsAndTheOwnerPays)
{
    CPlayer* owner = m_Engine->GetPlayer(0);
    CPlayer* other = m_Engine->GetPlayer(1);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    auto* farm = dynamic_cast<CPropertyFarm*>(GetHandleByHID(m_Mine)->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(farm, nullptr);
    const int32 cost = farm->GetRefillCost();
    // With a cost of zero the owner's balance would end at 0 without any payment.
    ASSERT_GT(cost, 0);
    // The owner holds exactly one refill's price, while the other player has ten times that, so
    // lack of money cannot explain the refusal.
    owner->SetResource(0, cost);
    other->SetResource(0, 10 * cost);
    for (const int32 allOfCity : {0, 1}) {
        // The 2 matches the two values after it: the mine's id and the flag.
        const std::vector<int32> record {OBJECTCMD_FARM_REFILL, 2, m_Mine, allOfCity};
        // The last argument is the sending player's slot, here 1, while the mine belongs to player
        // 0.
        CMainControl::DispatchGameCommand(record.data(), m_Control, 1);
        EXPECT_EQ(Amount(), 0) << "another player's slot never reaches the mine";
        EXPECT_EQ(other->GetResource(0), 10 * cost);
    }
    const std::vector<int32> record {OBJECTCMD_FARM_REFILL, 2, m_Mine, 1};
    CMainControl::DispatchGameCommand(record.data(), m_Control, 0);
    EXPECT_EQ(Amount(), 10000);
    EXPECT_EQ(owner->GetResource(0), 0);
    EXPECT_EQ(other->GetResource(0), 10 * cost);
    EXPECT_EQ(farm->m_Productivity, 100);
}
