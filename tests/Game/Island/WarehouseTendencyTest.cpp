// The islands' ware tendencies and their threshold follow the local
// player's goods only: the same game saved on the owner's machine and on
// another participant's differs there, and the shared world state leaves
// them out, while the stock itself stays shared. The first storage asks for
// the island's economy script only when the data set has one.

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"

#include "tests/Game/PlayerTestSupport.h"
#include "tests/app/SaveDigest.h"
#include "tests/platform/ScopedGameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr int32 kWheat = 2;

class WarehouseTendencyTest : public CBundledGameTest
{
protected:
    // Player 0's city on island 1 gets a storage building and goods, on the
    // machine whose local player is localPlayer; the save section's text.
    std::string Saved(int32 localPlayer, int32 kg)
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        m_Engine->m_CurPlayerID = localPlayer;
        World()->SetWorldSize(64, 64);
        CIsland* island = World()->RegisterIsland(1, RECT {0, 0, 64, 64});
        CWarehouse* warehouse = island->GetWarehouse(0);
        warehouse->AddStorageBuilding(4242, 300000);
        warehouse->ChangeStock(kWheat, kg, true);
        std::string text;
        EXPECT_TRUE(QuorTest::ReadSaveSection(*World(), "digest.sww", text));
        return text;
    }
    static std::string Element(const std::string& text, const std::string& name)
    {
        const size_t at = text.find("<" + name + ">");
        return at == std::string::npos ? std::string() : text.substr(at, text.find("</" + name + ">", at) - at);
    }
};

} // namespace

TEST_F(WarehouseTendencyTest, TheLocalPlayersTendenciesAndThresholdAreNoSharedWorldState)
{
    const std::string onOwner = Saved(0, 20000);
    const std::string onOther = Saved(1, 20000);
    // Both view members differ between the machines: the owner's storage
    // raised its threshold, its goods its tendency.
    for (const char* name : {"m_Tendency", "m_TendencyBorder"}) {
        ASSERT_FALSE(Element(onOwner, name).empty()) << name;
        EXPECT_NE(Element(onOwner, name), Element(onOther, name)) << name;
    }
    EXPECT_EQ(QuorTest::TextDigest(QuorTest::SharedState(onOwner)), QuorTest::TextDigest(QuorTest::SharedState(onOther)));
    // The goods themselves are shared: other goods, another state.
    EXPECT_NE(QuorTest::TextDigest(QuorTest::SharedState(Saved(1, 21000))),
              QuorTest::TextDigest(QuorTest::SharedState(onOther)));
}

TEST_F(WarehouseTendencyTest, TheFirstStorageAsksForTheEconomyScriptOnlyWhenTheDataSetHasIt)
{
    World()->SetWorldSize(64, 64);
    CIsland* island = World()->RegisterIsland(1, RECT {0, 0, 64, 64});
    // A data set without the script queues nothing, but the warehouse asked once.
    const QuorTest::CScopedGameFiles kontorScript {"data/ai/Kontor.csl"};
    std::filesystem::remove("data/ai/Kontor.csl");
    island->GetWarehouse(0)->AddStorageBuilding(4242, 30000);
    EXPECT_TRUE(island->GetWarehouse(0)->IsKontorModuleStarted());
    EXPECT_TRUE(island->GetScriptStartList().empty());
    std::ofstream("data/ai/Kontor.csl") << "module Kontor(island)\n{\n}\n";
    island->GetWarehouse(0)->AddStorageBuilding(4243, 30000);
    EXPECT_TRUE(island->GetScriptStartList().empty()) << "once per warehouse";
    island->GetWarehouse(1)->AddStorageBuilding(4244, 30000);
    ASSERT_EQ(island->GetScriptStartList().size(), 1u);
    EXPECT_EQ(island->GetScriptStartList().front().script, CZQString("Kontor(1)"));
    EXPECT_EQ(island->GetScriptStartList().front().playerID, 1);
}
