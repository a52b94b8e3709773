// One object with the five properties of the upkeep, claim, hitpoints,
// production and info layer: its savegame text with members away from their
// defaults, and the same text after reading it back.

#include "../PlayerTestSupport.h"
#include "../StoredFormSupport.h"
#include "GameFolderEdit.h"

#include "Components2/GOP/GOPMemPoolManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "data/AssetDefinitions.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Builds an iron smelter on a small one-island world, changes state in each of its five
// properties, and compares the stored text property by property with literal expectations. The
// fixture first patches the game folder's XML and then loads the asset definitions, so the created
// object carries all five properties. The test then removes the smelter, reads a second object
// from the same text and requires that storing it gives identical text. The text is thus both the
// result under test and the input of the read.
constexpr int32 kSmelter = 103102;

// The element of one property in an object's stored text; empty when absent.
std::string Element(const std::string& text, const std::string& name)
{
    // The angle brackets are part of the search, so "Maintenance" does not match inside
    // <m_Maintenance>. Both searches take the first hit in the whole text.
    const size_t start = text.find("<" + name + ">");
    const size_t end = text.find("</" + name + ">");
    // Without this check a missing opening tag would make substr throw; an empty result just fails
    // the caller's comparison.
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    // The 3 counts the characters "</" and ">" of the closing tag: for "Factory" that is 7 + 3 =
    // 10, so the result includes both tags.
    return text.substr(start, end + name.size() + 3 - start);
}

class FivePropertiesSavegameTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // No bundled asset has all five groups: the smelter of this copy also
        // needs military claim.
        m_Edit = std::make_unique<CGameFolderEdit>();
        ASSERT_TRUE(m_Edit->InsertBefore(CGameFolderEdit::kTemplates, "<Name>Factory</Name>", "</Properties>",
                                         "<MilitaryClaimDemand></MilitaryClaimDemand>\n"));
        // The anchor search starts at the smelter's name, so the group lands in that asset and not
        // before an earlier asset's <BuildCost>.
        ASSERT_TRUE(m_Edit->InsertBefore(CGameFolderEdit::kAssets, "<Name>Iron smelter</Name>", "<BuildCost>",
                                         "<MilitaryClaimDemand><MilitaryClaimNeeded>8192</MilitaryClaimNeeded>"
                                         "</MilitaryClaimDemand>\n"));
        // Must follow both insertions, since the load is what brings the edited XML into the
        // definitions.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        World()->SetWorldSize(64, 64);
        ASSERT_NE(World()->RegisterIsland(0, RECT {0, 0, 64, 64}), nullptr);
    }
    void TearDown() override
    {
        // The edit writes the original texts back through relative paths, so it has to go while
        // the test's folder is still the current one, before the base class tears down.
        m_Edit.reset();
        CBundledGameTest::TearDown();
    }
    CHandle* ReadObject(const std::string& text)
    {
        // Declared before the archive, which works on a pointer to it, so that it is destroyed
        // after it.
        CTestMemoryFile file(text);
        CInOut archive;
        // EXPECT instead of ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value.
        EXPECT_TRUE(archive.Open(&file, true, true, false));
        EXPECT_TRUE(archive.BeginElement("Object"));
        auto* object = static_cast<CHandle*>(World()->GetPoolManager()->AllocateObject(1));
        object->Serialize(archive, true, nullptr);
        archive.EndElement("Object");
        return object;
    }

    std::unique_ptr<CGameFolderEdit> m_Edit;
};

} // namespace

TEST_F(FivePropertiesSavegameTest, TheFivePropertiesOfOneObjectStoreTheirMembersAndReadThemBack)
{
    // 34816 in 20.12 is 8.5, the middle of cell 8 on both axes and well inside the 64 x 64 island.
    const CFixedVector3 at(4096 * 8 + 2048, 0, 4096 * 8 + 2048);
    CHandle* smelter = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kSmelter, 0, 0));
    ASSERT_NE(smelter, nullptr);
    auto* hitpoints = dynamic_cast<CPropertyHitpoints*>(smelter->GetProperty(PROPERTYTYPE_HITPOINTS));
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    auto* maintenance = dynamic_cast<CPropertyMaintenanceCost*>(smelter->GetProperty(PROPERTYTYPE_MAINTENANCECOST));
    // Present only because SetUp added the group to the template and the asset.
    auto* claim = dynamic_cast<CPropertyMilitaryClaimDemand*>(smelter->GetProperty(PROPERTYTYPE_MILITARYCLAIMDEMAND));
    auto* info = dynamic_cast<CPropertyInfoLayer*>(smelter->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(hitpoints, nullptr);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(maintenance, nullptr);
    ASSERT_NE(claim, nullptr);
    ASSERT_NE(info, nullptr);
    // Must precede the damage: the repair delay is stored as a point in game time, not as a
    // duration.
    AdvanceTime(3000);
    // 1200 of 1600 remain, a share of 7500 in 10000; in 20.12 that is 7500 * 4096 = 30720000.
    hitpoints->ChangeHitpoints(-400, 1, 0, false);
    maintenance->SetActive(false);
    claim->SetActive(false);
    // Set after the clock has advanced, so no production step can change these amounts before they
    // are stored.
    factory->m_RawGoods1 = 1500;
    factory->m_Goods = 700;
    InfoLayerData entry;
    // Stored by name, as ResidentsMilitary. The start tick is not set here and appears as -1.
    entry.m_Type = 5;
    entry.m_GameTickEnd = 9000;
    entry.m_ShowToPlayerID = 1;
    info->AddInfo(entry);
    const std::string text = StoredForm(smelter);
    // A quarter of 1600 off, repairs held back until 3000 + 10000.
    EXPECT_EQ(Element(text, "Hitpoints"), "<Hitpoints><m_HitpointsR>30720000</m_HitpointsR>\r\n"
                                          "<m_OnDamageRepairDelay>13000</m_OnDamageRepairDelay>\r\n</Hitpoints>");
    // The history of 5 x 45000 ms (225 samples) in the packed byte form.
    const std::string production = Element(text, "Factory");
    // The history holds raw bytes, so the comparison stops before it. The count 225 is E1 in hex,
    // lowest byte first; its zero bytes are why the next search string is built with an explicit
    // length of 31.
    EXPECT_EQ(production.substr(0, production.find("<m_ProductionHistory>")),
              "<Factory><m_ProductionTime>45000</m_ProductionTime>\r\n<m_Goods>700</m_Goods>\r\n"
              "<m_Productivity>0</m_Productivity>\r\n<m_IsProducing>0</m_IsProducing>\r\n"
              "<m_LastProduction>0</m_LastProduction>\r\n<m_RawGoods1>1500</m_RawGoods1>\r\n"
              "<m_RawGoods2>0</m_RawGoods2>\r\n");
    // The packed list starts with its 32-bit count.
    EXPECT_NE(production.find(std::string("<m_ProductionHistory>CDATA[\xE1\0\0\0", 31)), std::string::npos);
    EXPECT_NE(production.find("]</m_ProductionHistory>\r\n<m_ProductionHistoryGood>0</m_ProductionHistoryGood>\r\n"
                              "</Factory>"),
              std::string::npos);
    // The inactive cost of 20 in 20.12.
    EXPECT_EQ(Element(text, "Maintenance"), "<Maintenance><m_Maintenance>81920</m_Maintenance>\r\n"
                                            "<m_PlayerID>0</m_PlayerID>\r\n<m_IsActive>0</m_IsActive>\r\n"
                                            "</Maintenance>");
    // Switching the claim off clears only the flag; the needed amount stays as the asset gives it.
    EXPECT_EQ(Element(text, "MilitaryClaimDemand"),
              "<MilitaryClaimDemand><m_MilitaryClaimNeeded>8192</m_MilitaryClaimNeeded>\r\n"
              "<m_IsActive>0</m_IsActive>\r\n</MilitaryClaimDemand>");
    // The added info and the stopped production's own.
    EXPECT_EQ(Element(text, "InfoLayer"),
              "<InfoLayer><m_typeToDataMap><k><InfoLayerType>ResidentsMilitary</InfoLayerType>\r\n</k>\r\n"
              "<v><m_Type><InfoLayerType>ResidentsMilitary</InfoLayerType>\r\n</m_Type>\r\n"
              "<m_GameTickStart>-1</m_GameTickStart>\r\n<m_GameTickEnd>9000</m_GameTickEnd>\r\n"
              "<m_ShowToPlayerID>1</m_ShowToPlayerID>\r\n<m_Blinking>0</m_Blinking>\r\n</v>\r\n"
              "<k><InfoLayerType>ProductivityNull</InfoLayerType>\r\n</k>\r\n"
              "<v><m_Type><InfoLayerType>ProductivityNull</InfoLayerType>\r\n</m_Type>\r\n"
              "<m_GameTickStart>0</m_GameTickStart>\r\n<m_GameTickEnd>-1</m_GameTickEnd>\r\n"
              "<m_ShowToPlayerID>1</m_ShowToPlayerID>\r\n<m_Blinking>0</m_Blinking>\r\n</v>\r\n"
              "</m_typeToDataMap>\r\n<m_MilitaryInfoData><m_Type><MilitaryInfoLayerType>None"
              "</MilitaryInfoLayerType>\r\n</m_Type>\r\n</m_MilitaryInfoData>\r\n</InfoLayer>");

    // Copied first, as the smelter is not to be touched once it is removed.
    const int32 id = smelter->m_ID;
    World()->RemoveObjectByHID(id);
    CHandle* read = ReadObject(text);
    // Compares the whole text, so it also covers the history samples that the checks above leave
    // out.
    EXPECT_EQ(StoredForm(read), text);
}
