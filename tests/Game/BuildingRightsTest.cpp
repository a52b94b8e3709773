// Whether a player may build an asset: the object its build costs name must
// be owned, and the intermediate level they name reached. The rules come
// from asset data merged the way a world's own asset file is.

#include "Game/GameEngine/WorldManager.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr int32 kHouse = 102001;         // build costs without requirements
constexpr int32 kNeedsHouse = 111100;    // "NeedsGUID" the house
constexpr int32 kNeedsMarket = 111101;   // "NeedsIntermediatelevel" the market place
constexpr int32 kNoRecord = 40;          // a player id without a player record

std::string RightsAsset(int32 guid, const std::string& requirement)
{
    return "<Asset><Template>Residence</Template><Values><Standard><Name>rights</Name><GUID>" + std::to_string(guid) +
           "</GUID></Standard><BuildCost><ProductCost><Wood>1</Wood></ProductCost>" + requirement +
           "</BuildCost></Values></Asset>";
}

class BuildingRightsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        std::filesystem::create_directories("mod");
        std::ofstream("mod/Rights.xml")
            << "<Assets>" << RightsAsset(kNeedsHouse, "<NeedsGUID>" + std::to_string(kHouse) + "</NeedsGUID>")
            << RightsAsset(kNeedsMarket, "<NeedsIntermediatelevel>IntermediateMarketplace</NeedsIntermediatelevel>")
            << "</Assets>";
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Rights.xml").c_str()));
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kNeedsMarket), nullptr);
    }
    // The answers for players 0 and 1 and the player without a record.
    std::string Answers(int32 guid)
    {
        std::string answers;
        for (const int32 player : {0, 1, kNoRecord})
            answers += World()->CanPlayerBuild(guid, player, 1) ? '1' : '0';
        return answers;
    }
};

} // namespace

TEST_F(BuildingRightsTest, TheNamedObjectMustBeOwnedAndTheNamedLevelReached)
{
    const int32 market = IntermediateLevelFromName("IntermediateMarketplace", -1);
    ASSERT_GT(market, 0);
    EXPECT_EQ(Answers(0), "000") << "no asset";
    EXPECT_EQ(Answers(kHouse), "111");
    EXPECT_EQ(Answers(kNeedsHouse), "000");
    EXPECT_EQ(Answers(kNeedsMarket), "000");

    World()->ChangeGuidCount(0, kHouse, 1, false);
    EXPECT_EQ(Answers(kNeedsHouse), "100");
    World()->ChangeGuidCount(0, kHouse, -1, false);
    EXPECT_EQ(Answers(kNeedsHouse), "000") << "the last house went";

    Player(1)->SetIntermediateLevel(true, market);
    EXPECT_EQ(Answers(kNeedsMarket), "010");
    // While the world counts every level as reached, every player with a
    // record has reached it.
    World()->SetAllIntermediateLevelsReached(true);
    EXPECT_EQ(Answers(kNeedsMarket), "110");
    EXPECT_EQ(Answers(kNeedsHouse), "000") << "the owned object is still asked for";
}
