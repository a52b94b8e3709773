// The residents' demand tags on the bundled map: the residents a need waits
// for, the needs a house has met, the needs a public building serves, the
// houses of the selected house's level and a farm's fields.

#include "tests/menus/TextTagWorldTest.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/TextEngine.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using texttagtest::Narrow;

// Widens each byte to one UTF-16 unit, which is right for plain ASCII such as a tag name and a
// number, but not for UTF-8 text beyond that.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

constexpr int32 kChapel = 107002;    // a public building serving "Faith"
constexpr int32 kWheatFarm = 103001; // needs six wheat fields
// The test that uses this GUID defines the building in an override file of its own.
constexpr int32 kMeetingHall = 111200;

// The cases set their own texts under the GUIDs the tags look up, so the expected strings do not
// depend on a language's wording. Tags such as [CR] and [DEFAULTCOLOR] stay unexpanded in the
// results.
class TextTagDemandTest : public CTextTagWorldTest
{
protected:
    // Some cases check a tag the processor leaves as it stands.
    TextTagDemandTest() { m_ExpectExpanded = false; }
    void AddTexts() override
    {
        auto& texts = m_GUI.m_Texts.m_Texts;
        // The colour text put in front of a demand. A readable marker lets the expected strings
        // show where it lands.
        texts[198212] = "<red>";
    }
    // Places any object, not just a house, at an offset from the warehouse that Warehouse(1, 0)
    // finds: farms, mines and the chapel use it too. The result is null when there is no such
    // warehouse, so callers check it before use.
    CHandle* HouseNear(int32 guid, int32 dx, int32 dz)
    {
        const int32 warehouse = Warehouse(1, 0);
        return warehouse >= 0 ? MakeNear(guid, 0, warehouse, dx, dz) : nullptr;
    }
};

TEST_F(TextTagDemandTest, SelectionTagsTheResidentsADemandCategoryWaitsFor)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    struct SCase
    {
        int32 m_Category;
    };
    // The bundled balancing opens food, drink, clothes and property at an
    // intermediate level each.
    const std::vector<SCase> cases = {{DEMAND_FOOD}, {DEMAND_DRINK}, {DEMAND_CLOTHES}, {DEMAND_PROPERTY}};
    int32 tested = 0;
    for (const SCase& c : cases) {
        // Looks for a ware that leads back to this category. FindDemandCategoryIndex gives one
        // category per GUID, so a ware listed under several may resolve to another one and would
        // make the tag answer for the wrong need.
        const std::vector<SBalancingDemandItem>& items = *g_pBalancing->GetCategories(c.m_Category);
        int32 guid = 0;
        for (const SBalancingDemandItem& item : items)
            if (item.m_Ware > 0 && TextTags::FindDemandCategoryIndex(GetWareGUID(item.m_Ware)) == c.m_Category) {
                guid = GetWareGUID(item.m_Ware);
                break;
            }
        // A category without such a ware is passed over here; the count after the loop makes sure
        // that at least two were really checked.
        if (guid == 0)
            continue;
        const int32 intermediate = *g_pBalancing->GetIntermediateCategory(c.m_Category);
        ASSERT_GT(intermediate, 0) << c.m_Category;
        const SBalancingIntermediatelevel* record = g_pBalancing->GetIntermediatelevel(intermediate);
        const int32 plural = g_pGUIBalancing->GetResidentName(record->m_Level).m_Plural;
        ASSERT_GT(plural, 0);
        // The resident name is replaced by the level's number. With a record of level 8 and 100
        // residents, the tag must give "<red>100 level8[DEFAULTCOLOR]".
        texts[static_cast<uint32>(plural)] = "level" + std::to_string(record->m_Level);
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        EXPECT_EQ(Expand(u"[DEMAND_REQUIREMENT]", format), "<red>" + std::to_string(record->m_ResidentCount) +
                                                               " level" + std::to_string(record->m_Level) +
                                                               "[DEFAULTCOLOR]")
            << c.m_Category;
        ++tested;
    }
    EXPECT_GE(tested, 2) << "the bundled balancing lists wares of several opened categories";
    // A GUID of no category and no GUID wait for nobody.
    for (const int32 guid : {987654, 0, -1}) {
        // An empty result means the tag was handled and had nothing to say; an unhandled tag would
        // come back as its own text.
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        EXPECT_EQ(Expand(u"[DEMAND_REQUIREMENT]", format), "") << guid;
    }
}

// Met needs come from two places: those of the house's level are kept by the city, the others by
// the house itself. The test fills both and expects one list, with a [CR] after each line, the
// last included.
TEST_F(TextTagDemandTest, SelectionTagsTheNeedsAHouseHasMet)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[162525] = "food";
    texts[162526] = "drink";
    texts[162527] = "clothes";
    texts[162529] = "property";
    texts[162530] = "company";
    texts[162531] = "faith";
    texts[162532] = "security";
    texts[162533] = "amusement";
    CHandle* house = HouseNear(kHouse, 8, 2);
    ASSERT_NE(house, nullptr);
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    CWarehouse* city = house->GetCity();
    ASSERT_NE(city, nullptr);
    const int32 level = house->GetBuildingLevel();
    ASSERT_GE(level, 0);
    ASSERT_LT(level, 10);
    // Both stores are emptied before they are filled, so that what the map or the placing of the
    // house left there cannot add lines.
    city->ClearLevelDemands();
    // (category, min quota, upgrade quota, quote): 3 fulfilled at or above
    // the upgrade quota, or above the minimum when there is none.
    city->AddLevelDemand(level, DEMAND_FOOD, 0, 10, 40, 70, 80);     // fulfilled
    // The quote of 50 is over the minimum of 40 but under the upgrade quota of 70, so drink is not
    // met. Clothes below has the same quote and no upgrade quota, so passing 40 is enough.
    city->AddLevelDemand(level, DEMAND_DRINK, 0, 10, 40, 70, 50);    // yellow
    city->AddLevelDemand(level, DEMAND_CLOTHES, 0, 10, 40, 0, 50);   // fulfilled, no upgrade quota
    city->AddLevelDemand(level, DEMAND_ORIENT_DRINK, 0, 10, 40, 70, 90); // fulfilled, has no line
    // Another level's fulfilled need is not this house's.
    city->AddLevelDemand(level + 1, DEMAND_PROPERTY, 0, 10, 40, 70, 90);
    residence->ResetBuildingDemands();
    // Here the quote comes first and the state second, and state 3 is the fulfilled one. Faith and
    // security have it; amusement, with a quote of 20 and state 1, must not be listed.
    residence->SetDemandQuote(DEMAND_FAITH, 100, 3, 0, 10, 40, 70);
    residence->SetDemandQuote(DEMAND_AMUSEMENT, 20, 1, 0, 10, 40, 70);
    residence->SetDemandQuote(DEMAND_SECURITY, 90, 3, 0, 10, 40, 70);
    const std::string met = "food[CR]clothes[CR]faith[CR]security[CR]";
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, house->m_ID);
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS]", format), met);
    // The house under the info layer's tooltip, whatever the context names.
    m_Engine->m_HoverHID = house->m_ID;
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS InfoLayerTooltip]"), met);
    m_Engine->m_HoverHID = -1;
    // A need that falls out of its fulfilled state leaves the list.
    residence->SetDemandQuote(DEMAND_FAITH, 30, 2, 0, 10, 40, 70);
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS]", format), "food[CR]clothes[CR]security[CR]");
    // No need met: nothing, but the tag is handled.
    city->ClearLevelDemands();
    residence->ResetBuildingDemands();
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS]", format), "");
    // An object without residents, or none at all, is not handled: the
    // plain expansion keeps the tag.
    TagContext::SetHIDOrQuest(format, Warehouse(1, 0));
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS]", format), "[RESIDENTS_MISSINGDEMANDS]");
    TagContext::SetHIDOrQuest(format, -1);
    EXPECT_EQ(Expand(u"[RESIDENTS_MISSINGDEMANDS]", format), "[RESIDENTS_MISSINGDEMANDS]");
}

TEST_F(TextTagDemandTest, SelectionTagsTheNeedsAPublicBuildingServes)
{
    std::filesystem::create_directories("mod");
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file. The load that follows therefore reads it complete.
    std::ofstream("mod/Hall.xml") << "<Assets><Asset><Template>Building</Template><Values><Standard><Name>hall</Name>"
                                     "<GUID>"
                                  << kMeetingHall
                                  << "</GUID></Standard><PublicBuilding><BuildingDemandCategories>Company;Faith;"
                                     "Amusement</BuildingDemandCategories></PublicBuilding></Values></Asset></Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Hall.xml").c_str()));
    auto& texts = m_GUI.m_Texts.m_Texts;
    // A category's name is the text stored under its icon's GUID, so the test puts its texts
    // there.
    const auto name = [](int32 category) {
        return static_cast<uint32>(g_pGUIBalancing->GetCategoryIconGUID(category));
    };
    ASSERT_GT(name(DEMAND_FAITH), 0u);
    texts[name(DEMAND_COMPANY)] = "Company";
    texts[name(DEMAND_FAITH)] = "Faith";
    // Amusement has no text: it is left out, not shown empty.
    texts.erase(name(DEMAND_AMUSEMENT));
    struct SCase
    {
        int32 m_GUID;
        std::string m_Expected;
    };
    // Names are joined with a comma and a space in between, none at the end. A house, an unknown
    // GUID and zero give an empty string instead of keeping the tag.
    const std::vector<SCase> cases = {
        {kChapel, "Faith"}, {kMeetingHall, "Company, Faith"}, {kHouse, ""}, {987654, ""}, {0, ""}};
    for (const SCase& c : cases) {
        CTextFormat format;
        TagContext::SetGUID(format, c.m_GUID);
        EXPECT_EQ(Expand(u"[SATISFIED_NEED]", format), c.m_Expected) << c.m_GUID;
    }
    // Without a public building in the context the selected one is read.
    CHandle* chapel = HouseNear(kChapel, 8, 6);
    ASSERT_NE(chapel, nullptr);
    // The chapel stays selected to the end of the test. That is what gives the last check its
    // meaning: the hall in the context must win over the selected chapel.
    World()->SelectByHID(chapel->m_ID);
    EXPECT_EQ(Expand(u"[SATISFIED_NEED]"), "Faith");
    CTextFormat format;
    TagContext::SetGUID(format, kMeetingHall);
    EXPECT_EQ(Expand(u"[SATISFIED_NEED]", format), "Company, Faith");
}

// The level goes in by name, and the test checks the number it becomes: Citizen is read back as 8
// and Patrician as 9.
std::string HouseAsset(int32 guid, const char* level)
{
    return "<Asset><Template>Residence</Template><Values><Standard><Name>house</Name><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Building><BuildingType>Residence</BuildingType><BuildingLevel>" + level +
           "</BuildingLevel></Building><ResidenceBuilding><MinResidentCount>1</MinResidentCount>"
           "<MaxResidentCount>8</MaxResidentCount></ResidenceBuilding></Values></Asset>";
}

TEST_F(TextTagDemandTest, SelectionTagsTheHousesOfTheSelectedHousesLevel)
{
    constexpr int32 kCitizenHouse = 111301;
    constexpr int32 kPatricianHouse = 111302;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Houses.xml") << "<Assets>" << HouseAsset(kCitizenHouse, "Citizen")
                                    << HouseAsset(kPatricianHouse, "Patrician") << "</Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Houses.xml").c_str()));
    // Nothing selected: no house to count for.
    EXPECT_EQ(Expand(u"[SEL_HOUSE_BUILDING_COUNT_RATIO]"), "");
    struct SCase
    {
        int32 m_GUID;
        int32 m_Level;
        int32 m_Houses;
        // The levels nobody upgrades into show their count alone.
        bool m_Alone;
        // The row of free tiles the houses stand on.
        int32 m_Row;
    };
    // Each case has its own row, and the houses in it stand four tiles apart, at 6, 10 and 14 for
    // three of them, so that they do not take each other's place.
    const std::vector<SCase> cases = {
        {kHouse, 7, 2, true, 2}, {kCitizenHouse, 8, 3, false, 6}, {kPatricianHouse, 9, 1, false, -6}};
    const CIsland* island = Island(1);
    for (const SCase& c : cases) {
        // The island may already have houses of this level, so the test checks how far the count
        // rises and not a fixed total.
        const int32 before = island->CountPerLevelList(c.m_Level, 0);
        CHandle* last = nullptr;
        for (int32 i = 0; i < c.m_Houses; ++i) {
            last = HouseNear(c.m_GUID, 6 + 4 * i, c.m_Row);
            ASSERT_NE(last, nullptr);
        }
        // Guards the table: if an asset's level did not load as expected, the case would count the
        // wrong houses.
        ASSERT_EQ(last->GetBuildingLevel(), c.m_Level);
        const int32 count = island->CountPerLevelList(c.m_Level, 0);
        ASSERT_EQ(count, before + c.m_Houses) << c.m_Level;
        World()->ClearSelection();
        World()->SelectByHID(last->m_ID);
        // The second number is taken from the tag that gives it alone. This test therefore checks
        // how the two are put together, and that the lowest level leaves the second one out, but
        // not the upgradable count itself.
        const std::string expected =
            c.m_Alone ? std::to_string(count)
                      : std::to_string(count) + " / " +
                            Expand(Wide("[SEL_BUILDING_UPGRADABLE_COUNT " + std::to_string(c.m_Level) + "]"));
        EXPECT_EQ(Expand(u"[SEL_HOUSE_BUILDING_COUNT_RATIO]"), expected) << c.m_Level;
    }
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[SEL_HOUSE_BUILDING_COUNT_RATIO]"), "");
}

// The farm's fields stand in the place of a first raw material, written as fields present over
// fields needed.
TEST_F(TextTagDemandTest, SelectionTagsAFarmsFieldsAsItsRawMaterial)
{
    CHandle* farm = HouseNear(kWheatFarm, 10, 4);
    ASSERT_NE(farm, nullptr);
    auto* property = dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(property->GetNeededFieldCount(), 6);
    World()->SelectByHID(farm->m_ID);
    // Read from the farm instead of assumed, since placing it may or may not bring fields along.
    const int32 fields = property->GetFieldCount(false);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"), std::to_string(fields) + "/6");
    // A farm has no second raw material.
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL2_AMOUNT]"), "");
    // The farm's fields, planted or not, against the six it needs.
    std::vector<int32> planted;
    for (int32 i = 0; i < 3; ++i) {
        CHandle* field = MakeNear(103002, 0, farm->m_ID, 3 + 3 * i, 0);
        ASSERT_NE(field, nullptr);
        planted.push_back(field->m_ID);
    }
    // Replaces the farm's list instead of adding to it, so the count is exactly the three placed
    // here, whatever the farm had before: "3/6".
    property->m_FarmfieldHIDs = planted;
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"), "3/6");
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL2_AMOUNT]"), "");
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"), "");
}
// One ware's GUID is enough to list its whole category. The tag finds the category from the ware
// and then writes a line for each ware in it.
TEST_F(TextTagDemandTest, SelectionTagsTheMarketplacesWaresOfADemandCategory)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    int32 tested = 0;
    for (const int32 category : {int32{DEMAND_FOOD}, int32{DEMAND_DRINK}, int32{DEMAND_CLOTHES}}) {
        const std::vector<SBalancingDemandItem>& items = *g_pBalancing->GetCategories(category);
        // A ware the category is the first to list names it.
        int32 guid = 0;
        // Grows in the order of the balancing list, which the tag must keep. With wares 3 and 5 it
        // would be "<red>ware3[CR]<red>ware5[CR]".
        std::string expected;
        for (const SBalancingDemandItem& item : items) {
            // Entries without a ware number give no line, and the tag has to leave them out as
            // well.
            if (item.m_Ware <= 0)
                continue;
            const int32 icon = g_pGUIBalancing->GetProductIconGUID(item.m_Ware);
            texts[static_cast<uint32>(icon)] = "ware" + std::to_string(item.m_Ware);
            expected += "<red>ware" + std::to_string(item.m_Ware) + "[CR]";
            // Takes the first ware that resolves back to this category, but the loop goes on,
            // because the expected text needs the remaining wares too.
            if (guid == 0 && TextTags::FindDemandCategoryIndex(GetWareGUID(item.m_Ware)) == category)
                guid = GetWareGUID(item.m_Ware);
        }
        if (guid == 0)
            continue;
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        EXPECT_EQ(Expand(u"[MARKETPLACE_DEMAND_BUILDINGLIST]", format), expected) << category;
        ++tested;
    }
    EXPECT_GE(tested, 2) << "the bundled balancing lists wares of several categories";
    // A GUID of no category lists nothing.
    CTextFormat format;
    TagContext::SetGUID(format, 987654);
    EXPECT_EQ(Expand(u"[MARKETPLACE_DEMAND_BUILDINGLIST]", format), "");
}

// A mine carries the farm property, with the deposit as its field. The tag must then show what is
// left in the deposit and not the number of fields.
TEST_F(TextTagDemandTest, SelectionTagsAMinesDepositAsItsRawMaterial)
{
    constexpr int32 kIronVein = 109702;
    constexpr int32 kVeinMine = 109703;
    CHandle* mine = HouseNear(kVeinMine, 10, -8);
    CHandle* vein = HouseNear(kIronVein, 14, -8);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(vein, nullptr);
    auto* farm = dynamic_cast<CPropertyFarm*>(mine->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(farm, nullptr);
    // Linked by hand, so that the mine has exactly this one vein.
    farm->m_FarmfieldHIDs = {vein->m_ID};
    World()->SelectByHID(mine->m_ID);
    // A deposit without its record (no map gave it one) tells nothing.
    ASSERT_EQ(World()->GetIntValues(vein->m_ID), nullptr);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"), "");
    struct SCase
    {
        int32 m_Amount;
        int32 m_Maximum;
        const char* m_Expected;
    };
    // Whole tons left of the deposit's size.
    const std::vector<SCase> cases = {{12500, 40000, "12/40"}, {0, 40000, "0/40"}, {999, 1000, "0/1"}};
    for (const SCase& c : cases) {
        // The first pass creates the record and the later ones overwrite it. This has to come
        // after the check without a record, since asking for it here brings it into being.
        auto& record = World()->GetOrCreateIntValues(vein->m_ID);
        record[CPropertyResource::KEY_KIND] = 5;
        record[CPropertyResource::KEY_AMOUNT] = c.m_Amount;
        record[CPropertyResource::KEY_MAXIMUM] = c.m_Maximum;
        EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"), c.m_Expected) << c.m_Amount;
        EXPECT_EQ(Expand(u"[SEL_BUILDING_RAW_MATERIAL2_AMOUNT]"), "");
    }
}

TEST_F(TextTagDemandTest, SelectionTagsTheTradePanelsAmountAndPriceOfAWare)
{
    // This transaction belongs to the engine and not to the test, so it is reset before the first
    // check and again at the end.
    CActiveTransaction* trade = m_Engine->GetActiveTransaction();
    ASSERT_NE(trade, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    const int32 goldTrade = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon;
    const auto icon = [](int32 ware) { return g_pGUIBalancing->GetProductIconGUID(ware); };
    constexpr int32 kOffered = 3;
    constexpr int32 kDemanded = 5;
    constexpr int32 kSlotWare = 9;
    constexpr int32 kNowhere = 11;
    for (const int32 ware : {kOffered, kDemanded, kSlotWare})
        texts[static_cast<uint32>(icon(ware))] = "ware" + std::to_string(ware);
    // Expands both tags at once with a bar in between, so a ware with neither amount nor price
    // comes out as a lone "|".
    const auto expand = [&](int32 ware) {
        CTextFormat format;
        TagContext::SetGUID(format, ware);
        return Expand(u"[DEMAND_AMOUNT]|[DEMAND_PRICE]", format);
    };
    // The amount has a space between the icon and the number, while the price below has none. The
    // strings are compared whole, so the difference counts.
    const auto amount = [&](int32 ware, int32 tons) {
        return "[AUTOSIZE_ICONGUID " + std::to_string(icon(ware)) + " 0] " + std::to_string(tons) + "t ware" +
               std::to_string(ware);
    };
    const auto price = [&](int32 gold) {
        return "[AUTOSIZE_ICONGUID " + std::to_string(goldTrade) + " 0]" + std::to_string(gold);
    };
    trade->Reset();
    // No trade arranged: nothing to show.
    EXPECT_EQ(expand(kOffered), "|");
    // Makes room for two offers before slots 0 and 1 are filled.
    trade->SetOfferCount(2);
    TradeEntry offer;
    offer.m_Ware = kOffered;
    offer.m_Amount = 20;
    trade->SetOffer(0, offer);
    // What the partner still wants stands as a negative amount.
    offer.m_Ware = kDemanded;
    // The sign tells the direction and is not shown: -12 must come out as "12t".
    offer.m_Amount = -12;
    offer.m_Demand = 1;
    trade->SetOffer(1, offer);
    // The first number is the price the tag shows, 7 here; the second does not appear in the text.
    trade->SetPrice(kOffered, 7, 2);
    trade->SetPrice(kDemanded, 15, 0);
    // The partner's warehouse trades a ware the panel does not offer.
    const int32 partnerHID = Warehouse(2, 1);
    CWarehouse* partner = Object(partnerHID)->GetCity();
    ASSERT_NE(partner, nullptr);
    ASSERT_GE(partner->GetUsableTradeSlotCount(), 1);
    // Slot 0 holds 30 tons of a ware that is not among the offers. It can be found through the
    // partner's warehouse alone.
    partner->SetTradeSlot(0, STradeSlot{kSlotWare, -1, 30, 45});
    // Read back from the slot instead of repeating the 45, so the test expects the price the
    // warehouse really holds.
    const int32 slotPrice = partner->GetTradeSlot(0).m_priceThreshold;
    ASSERT_GT(slotPrice, 0);
    struct SCase
    {
        int32 m_Ware;
        std::string m_Expected;
    };
    // The partner is not set yet, so the slot's ware gives nothing although the slot is already
    // filled. The same ware is asked for again once the partner is known.
    const std::vector<SCase> withoutPartner = {
        {kOffered, amount(kOffered, 20) + "|" + price(7)},
        {kDemanded, amount(kDemanded, 12) + "|" + price(15)},
        {kSlotWare, "|"},
        {0, "|"},
    };
    for (const SCase& c : withoutPartner)
        EXPECT_EQ(expand(c.m_Ware), c.m_Expected) << c.m_Ware;
    trade->SetPartnerHID(partnerHID);
    // The transaction's own offer keeps its amount and price with a partner set. The slot adds its
    // ware, and a ware found in neither place still shows nothing.
    const std::vector<SCase> withPartner = {
        {kOffered, amount(kOffered, 20) + "|" + price(7)},
        {kSlotWare, amount(kSlotWare, 30) + "|" + price(slotPrice)},
        {kNowhere, "|"},
    };
    for (const SCase& c : withPartner)
        EXPECT_EQ(expand(c.m_Ware), c.m_Expected) << c.m_Ware;
    trade->Reset();
}
} // namespace
