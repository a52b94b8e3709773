// The heavier texts game tags expand to: requirement lines, hit points and
// damage, a ship's cargo icons and owner line, the current values of award
// conditions, and the profile and difficulty tags built on them.

#include "tests/Game/QuestManager/QuestWorldSupport.h"
#include "tests/Game/TradeRouteSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "app/KeyFunctionTable.h"
#include "gui/input/KeyDef.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameStats.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestTaskCallForHelp.h"
#include "Game/ThirdMessageList.h"
#include "Game/TradeRouteManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataBalancing.h"
#include "Components2/GOP/IslandRecord.h"
#include "tests/data/PropertyDataTestSupport.h"
#include "data/QuestDefinitions.h"
#include "engine/base/EnumNames.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "Game/Island/PropertyItemContainer.h"
#include "menus/texttags/TextTagProcessor.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each UTF-16 unit is cast to one char, so the comparison is exact for ASCII text; a unit above
// 255 keeps just its low byte. The texts the tests put in the table are plain ASCII for that
// reason, and a new case with accented names could not be compared through this helper.
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

// Builds one element from a name and a body. The body is inserted as it is, without escaping, so
// calls can be nested to build whole groups, as the award fixture does with its medals. The name
// goes into both the opening and the closing part, so the two cannot drift apart.
std::string El(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

// Both GUIDs are written into mod/Rights.xml by LoadRightsAssets and passed to
// BuildRequirementsText later, so file and lookup share one constant.
constexpr int32 kNeedsHouse = 111100;  // "NeedsGUID" the house
constexpr int32 kNeedsMarket = 111101; // "NeedsIntermediatelevel" the market place

// The requirement must arrive as a complete element, because it is placed unchanged inside the
// building's BuildCost group, next to a product cost of wood. A requirement put outside that group
// would sit in a different place of the asset than the tests intend.
std::string RightsAsset(int32 guid, const std::string& requirement)
{
    return "<Asset><Template>Residence</Template><Values><Standard><Name>rights</Name><GUID>" + std::to_string(guid) +
           "</GUID></Standard><BuildCost><ProductCost><Wood>1</Wood></ProductCost>" + requirement +
           "</BuildCost></Values></Asset>";
}

// Fixture for the tags that need a running world. It attaches a real tag processor to the text
// engine of the recording GUI and makes player 0 on island 1 the local view. The tests set a state
// in the world, call either the text builder itself or Expand, and compare the markup as plain
// text.
class TextTagInfoTextsTest : public CTradeRouteGameTest
{
protected:
    // The base set-up has to come first: the lines after it already use the engine, the players
    // and the text table. A derived fixture must call this one before it adds its own texts.
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        auto& texts = m_GUI.m_Texts.m_Texts;
        // Readable markers stand in for the three colour prefixes, so a failed comparison shows
        // which prefix was chosen. In the expected texts the first marks something missing or
        // negative, the second something met or positive, and the third an award condition that is
        // not met yet.
        texts[198212] = "<red>";
        texts[198213] = "<green>";
        texts[198259] = "<k5>";
        texts[1500000] = ",";
        texts[static_cast<uint32>(kHouse)] = "House";
        // The text engine is given the address of a member of this fixture, not an object of its
        // own, and TearDown has to take it back. Registration follows, since without it the names
        // in the texts would have no handler.
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        // Many tags answer for the local player or the current island. Tests that change either
        // value to look from another side put 0 and 1 back before they go on, because later
        // expectations in the same test rely on them.
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
        Player(0)->m_Name = CZQStringW(u"Alice");
        Player(1)->m_Name = CZQStringW(u"Bob");
    }
    // The processor is a member of this class while the GUI belongs to a base, and C++ destroys
    // members of the derived class first. Taking the pointer away here keeps the text engine from
    // holding the address of a destroyed processor during the rest of the teardown.
    void TearDown() override
    {
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        CTradeRouteGameTest::TearDown();
    }
    // Expands a text through the engine and returns it narrowed. The result tells two cases apart:
    // a tag that was handled but has nothing to show leaves an empty string, while a tag nobody
    // handled stays in the text with its brackets. The default format carries no context GUID,
    // object or quest.
    std::string Expand(const std::u16string& text, const CTextFormat& format = CTextFormat())
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), format, out));
        return Narrow(out);
    }
    // A failing ASSERT in a helper returns from the helper alone, not from the test that called
    // it. The last check therefore looks up the second asset, so that a file that loaded but was
    // not understood is reported here and not as a wrong requirement line later.
    void LoadRightsAssets()
    {
        std::filesystem::create_directories("mod");
        // The stream is a temporary and is destroyed at the end of this statement, which flushes
        // and closes the file. Holding it in a named variable would leave the file open, and
        // possibly incomplete, while LoadOverrideFile reads it.
        std::ofstream("mod/Rights.xml") << "<Assets>"
                                        << RightsAsset(kNeedsHouse, "<NeedsGUID>" + std::to_string(kHouse) + "</NeedsGUID>")
                                        << RightsAsset(kNeedsMarket,
                                                       "<NeedsIntermediatelevel>IntermediateMarketplace</NeedsIntermediatelevel>")
                                        << "</Assets>";
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Rights.xml").c_str()));
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kNeedsMarket), nullptr);
    }

    CTextTagProcessor m_Processor;
};

// Builds the expected pair of numbers. The given colour applies to the current value alone; the
// maximum stays in the full-health green whatever the share is. For 40 of 100 the 40 is yellow,
// the slash has the default colour and the 100 is green.
std::string HitpointsText(int32 current, int32 maximum, const char* colour)
{
    return std::string("[COLOR ") + colour + "]" + std::to_string(current) + " [DEFAULTCOLOR]/ [COLOR FF64FF00]" +
           std::to_string(maximum);
}
} // namespace

// The warehouse is brought to several shares of its maximum and the text is compared at each. The
// damage line is checked separately because it has a condition of its own: it appears once hit
// points are missing, with an icon in front of the same pair of numbers.
TEST_F(TextTagInfoTextsTest, InfoTextsHitpointsAreColouredByTheirShareAndDamageOnlyWhenHurt)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CPropertyHitpoints* hitpoints = warehouse->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    // The maximum is read from the object and not written as a number, so the test follows the
    // balancing. It must be above zero, or the percentages below would all give the same value.
    const int32 maximum = warehouse->GetMaxHitpoints();
    ASSERT_GT(maximum, 0);

    // At full hit points there is no damage line at all.
    CZQStringW damage;
    AppendDamageLine(warehouse->m_ID, damage);
    EXPECT_EQ(Narrow(damage), "");

    struct SCase
    {
        int32 m_Percent;
        const char* m_Colour;
    };
    // The four shares cover the three colours: 100 and 75 percent are green, 40 is yellow and 5 is
    // red. The exact limit at one half is tested apart from them, since it needs a maximum that
    // can be halved.
    for (const SCase& c : {SCase{100, "FF64FF00"}, SCase{75, "FF64FF00"}, SCase{40, "FFFFDC00"}, SCase{5, "FFFF0000"}}) {
        // Multiplying before dividing keeps the share in integers, and the division drops the
        // rest: a maximum of 1001 at 75 percent gives 750. The expected text is built from the
        // value read back on the next line, so this rounding cannot cause a mismatch.
        hitpoints->SetHitpoints(maximum * c.m_Percent / 100);
        const int32 current = warehouse->GetHitpoints();
        CZQStringW text;
        AppendHitpointsText(text, warehouse->m_ID);
        EXPECT_EQ(Narrow(text), HitpointsText(current, maximum, c.m_Colour)) << c.m_Percent;
    }
    // Exactly half is still green.
    hitpoints->SetHitpoints(maximum / 2);
    // With an odd maximum the halved value lies below one half: 1001 gives 500, and twice 500 is
    // not 1001. The check is skipped then, because the colour expected for exactly half would be
    // asked of a share that is slightly smaller.
    if (warehouse->GetHitpoints() * 2 == maximum) {
        CZQStringW half;
        AppendHitpointsText(half, warehouse->m_ID);
        EXPECT_EQ(Narrow(half), HitpointsText(maximum / 2, maximum, "FF64FF00"));
    }
    hitpoints->SetHitpoints(maximum * 40 / 100);
    // The letter is there to show that the damage line is appended: it has to survive in front of
    // the icon. With an empty start a function that replaced the text would pass as well.
    damage = CZQStringW(u"x");
    AppendDamageLine(warehouse->m_ID, damage);
    EXPECT_EQ(Narrow(damage), "x[AUTOSIZE_ICONGUID 1226] " + HitpointsText(warehouse->GetHitpoints(), maximum, "FFFFDC00"));

    // The tag of the selected object gives the same text; no object, no text.
    World()->SelectByHID(warehouse->m_ID);
    EXPECT_EQ(Expand(u"[SEL_HANDLE_HITPOINTS]"), HitpointsText(warehouse->GetHitpoints(), maximum, "FFFFDC00"));
    // None of these ids names an object of the world. Both functions run on the same string, so a
    // single comparison proves that neither of them writes anything for an unknown object.
    for (const int32 hid : {0, -1, 987654}) {
        CZQStringW none;
        AppendHitpointsText(none, hid);
        AppendDamageLine(hid, none);
        EXPECT_EQ(Narrow(none), "") << hid;
    }
}

// One icon is expected per slot, in slot order, followed by one line break. The first pass looks
// at an empty hold, the second at a hold with one loaded slot, the third at an object that has no
// hold.
TEST_F(TextTagInfoTextsTest, InfoTextsCargoIconsOfAFullAndAnEmptyHold)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(transport, nullptr);
    const int32 slots = transport->GetSlotCount();
    // The last slot is addressed as the count minus one, so a ship without slots would give the
    // index -1.
    ASSERT_GE(slots, 1);
    const int32 loaded = slots - 1;
    const std::string empty =
        "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_LoadingChamberIcon) + "] ";

    std::string expected;
    // A ship with three slots therefore gives three times the empty-chamber icon and then a single
    // line break, not a break per slot.
    for (int32 i = 0; i < slots; ++i)
        expected += empty;
    CZQStringW text;
    AppendCargoSlotIcons(text, ship->m_ID);
    EXPECT_EQ(Narrow(text), expected + "[CR]");

    // The last slot holds product 3: its icon stands in its place.
    transport->SetSlot(loaded, 3, 10, false, 0);
    expected.clear();
    // The loaded slot is the last one on purpose: its product icon has to appear at the end, after
    // the empty ones. Code that listed the cargo first and filled up with empty icons would put it
    // at the front and fail.
    for (int32 i = 0; i < slots; ++i)
        expected += i == loaded ? "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(3)) + "] " : empty;
    // The function appends, so the string is emptied before the next call; otherwise the icons of
    // the empty hold would still stand in front.
    text = CZQStringW();
    AppendCargoSlotIcons(text, ship->m_ID);
    EXPECT_EQ(Narrow(text), expected + "[CR]");

    // An object without a hold adds nothing.
    text = CZQStringW();
    AppendCargoSlotIcons(text, Warehouse(1, 0));
    EXPECT_EQ(Narrow(text), "");
}

// A ship of the local player is described by its state, a ship of somebody else by its owner's
// coat of arms, colour and name. Two ships of different owners are built to take both paths with
// the same call.
TEST_F(TextTagInfoTextsTest, InfoTextsShipOwnerLinesOfOwnAndForeignShips)
{
    CHandle* own = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    CHandle* foreign = MakeNear(kShip, 1, Warehouse(2, 1), 6, 6);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(ShipOf(own), nullptr);
    // The expected icon and text come from entry 0 of the ship state icons, and the check makes
    // sure the new ship really is in the state that the test pairs with that entry.
    ASSERT_EQ(ShipOf(own)->GetShipState(), CPropertyShip::SHIPSTATE_IDLE);
    const ShipStateIconEntry& idle = g_pGUIBalancing->GetShipStateIcon(0);
    // When the entry has no text its GUID is 0, and this line then fills key 0 of the table. That
    // does no harm to the comparison, because the expected string adds the word just for a GUID
    // other than 0.
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(idle.m_TextGUID)] = "Idle";
    CZQStringW text;
    AppendShipOwnerLine(text, own->m_ID);
    EXPECT_EQ(Narrow(text), "[AUTOSIZE_ICONGUID " + std::to_string(idle.m_IconGUID) + " 0 -1] " +
                                (idle.m_TextGUID != 0 ? "Idle" : "") + "[CR]");

    Player(1)->m_symbolGUID = 4711;
    Player(1)->m_Color = 0xFF112233u;
    text = CZQStringW();
    AppendShipOwnerLine(text, foreign->m_ID);
    // The colour is written into the tag as a signed 32-bit number. 0xFF112233 has its top bit
    // set, so it appears as -15654349 and not as a hexadecimal value; the cast in the expected
    // text repeats that conversion.
    EXPECT_EQ(Narrow(text), "[AUTOSIZE_ICONGUID 4711 0 " + std::to_string(static_cast<int32>(0xFF112233u)) + "] Bob[CR]");

    text = CZQStringW();
    AppendShipOwnerLine(text, -1);
    EXPECT_EQ(Narrow(text), "");
}

// The builder is checked first with a building requirement, then through the tags, and last with a
// resident level. The world is changed between the calls so that the same asset passes from met to
// missing and back to met.
TEST_F(TextTagInfoTextsTest, InfoTextsRequirementsWithAndWithoutTheOnlyMissingFlag)
{
    LoadRightsAssets();
    CZQStringW text(u"kept");
    // No requirement at all, or no asset: the text stays as it was.
    BuildRequirementsText(kHouse, text, false);
    EXPECT_EQ(Narrow(text), "kept");
    BuildRequirementsText(987654, text, false);
    EXPECT_EQ(Narrow(text), "kept");

    // The map's houses of the local player meet the need; with them gone it
    // is missing, and a house built meets it again.
    std::vector<CBaseObject*> objects;
    // The rectangle spans the whole map, so houses that the map placed far from the warehouse are
    // found too. Missing one would leave a house standing and the requirement would stay met.
    World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, World()->GetWidth(), World()->GetHeight()},
                              objects);
    // Ids are collected here and not pointers, because the houses are removed further down. After
    // a removal the pointers in the object list may no longer be used, while an id remains a plain
    // number.
    std::vector<int32> houses;
    for (const CBaseObject* object : objects)
        if (object->m_GUID == kHouse && object->m_PlayerID == 0)
            houses.push_back(object->m_ID);
    ASSERT_FALSE(houses.empty());
    // Ties the world's counter to the objects just found. If the two differed, removing the listed
    // houses would not bring the counter to zero, and the check for the missing requirement would
    // fail for a reason unrelated to the text.
    ASSERT_EQ(World()->GetGuidCount(0, kHouse), static_cast<int32>(houses.size()));
    // The string still holds the word from the calls above, and the expected text does not contain
    // it. A requirement that is found replaces the text, whereas an asset without one leaves it
    // alone; a caller that wants to keep earlier text must build into a string of its own.
    BuildRequirementsText(kNeedsHouse, text, false);
    EXPECT_EQ(Narrow(text), "[CR]<green>House[DEFAULTCOLOR][CR]");
    for (const int32 hid : houses)
        World()->RemoveObjectByHID(hid);
    ASSERT_EQ(World()->GetGuidCount(0, kHouse), 0);
    text = CZQStringW();
    BuildRequirementsText(kNeedsHouse, text, false);
    EXPECT_EQ(Narrow(text), "[CR]<red>House[DEFAULTCOLOR][CR]");
    ASSERT_NE(MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2), nullptr);
    text = CZQStringW();
    BuildRequirementsText(kNeedsHouse, text, false);
    EXPECT_EQ(Narrow(text), "[CR]<green>House[DEFAULTCOLOR][CR]");
    // Met and only what is missing asked for: nothing, not even "[CR]".
    text = CZQStringW();
    // The last argument asks for missing requirements alone. The house built above meets the need,
    // so the result is empty, without the line break that opens the full form.
    BuildRequirementsText(kNeedsHouse, text, true);
    EXPECT_EQ(Narrow(text), "");

    // The tags: the context GUID's lines; an unknown asset keeps the achievement tag.
    CTextFormat format;
    TagContext::SetGUID(format, kNeedsHouse);
    EXPECT_EQ(Expand(u"[UNLOCK_REQUIREMENTS]", format), "[CR]<green>House[DEFAULTCOLOR][CR]");
    EXPECT_EQ(Expand(u"[INHABITANT_PRECONDITION]", format), "[CR]<green>House[DEFAULTCOLOR][CR]");
    // The letters on both sides show that the tag vanished completely. It uses the form that lists
    // what is missing, and here nothing is missing, while the two tags above list the met
    // requirement as well for the same context.
    EXPECT_EQ(Expand(u"a[ACHIEVEMENT_REQUIREMENTS]b", format), "ab");
    TagContext::SetGUID(format, 987654);
    // For an unknown asset the tag is left standing with its brackets, which differs from the
    // empty result of a met requirement. Expand still reports success in this case, so the text
    // itself has to be compared.
    EXPECT_EQ(Expand(u"[ACHIEVEMENT_REQUIREMENTS]", format), "[ACHIEVEMENT_REQUIREMENTS]");

    // The resident level: the plural text of the level's residents, with
    // the count before it when more than one is asked for.
    const int32 market = IntermediateLevelFromName("IntermediateMarketplace", -1);
    // The level's record supplies both the resident level, used for the name, and the number of
    // residents, used for the prefix of the line. Reading them here keeps the test independent of
    // the figures in the balancing.
    const SBalancingIntermediatelevel* record = g_Balancing->GetIntermediatelevel(market);
    const int32 plural = g_pGUIBalancing->GetResidentName(record->m_Level).m_Plural;
    EXPECT_EQ(plural, 7309 + record->m_Level) << "the bundled resident names";
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(plural)] = "Settlers";
    // Builds the expected line for a status marker. A count of 1 adds no number, a count of 240
    // adds "240 " before the word. When the level has no plural name the whole line is expected to
    // be missing, including its line breaks.
    const auto residentLine = [&](const char* status) {
        if (plural <= 0)
            return std::string();
        const std::string count = record->m_ResidentCount > 1 ? std::to_string(record->m_ResidentCount) + " " : "";
        return "[CR][AUTOSIZE_ICONGUID " + std::to_string(plural) + "] " + status + count + "Settlers[DEFAULTCOLOR][CR]";
    };
    text = CZQStringW();
    BuildRequirementsText(kNeedsMarket, text, false);
    EXPECT_EQ(Narrow(text), residentLine("<red>"));
    // Reaching the level changes the marker of the line and nothing else, so the same helper
    // serves for both states.
    Player(0)->SetIntermediateLevel(true, market);
    text = CZQStringW();
    BuildRequirementsText(kNeedsMarket, text, false);
    EXPECT_EQ(Narrow(text), residentLine("<green>"));
    // The level is taken back before the developer switch goes on. Otherwise the empty result
    // below could come from the level that was really reached, and the switch would not be tested.
    Player(0)->SetIntermediateLevel(false, market);
    World()->SetAllIntermediateLevelsReached(true);
    text = CZQStringW();
    BuildRequirementsText(kNeedsMarket, text, true);
    EXPECT_EQ(Narrow(text), "") << "the developer switch counts every level as reached";
    World()->SetAllIntermediateLevelsReached(false);
}

// Three groups of values are checked: points looked up by the name of a setting, the range that
// all settings together allow, and the points stored in the start parameters.
TEST_F(TextTagInfoTextsTest, InfoTextsIslandDifficultyPointsByName)
{
    const SBalancingDifficultyPoints* points = g_Balancing->GetDifficultyPoints();
    // The names are matched without regard to upper and lower case, as the next line shows with
    // capitals. An unknown name gives 0, the same as the easy setting, so a caller cannot tell the
    // two apart by the result of this function.
    EXPECT_EQ(GetIslandDifficultyPoints("islandDifficulty_medium"), points->m_IslandDifficulty[1]);
    EXPECT_EQ(GetIslandDifficultyPoints("ISLANDDIFFICULTY_HARD"), points->m_IslandDifficulty[2]);
    EXPECT_EQ(GetIslandDifficultyPoints("islandDifficulty_easy"), 0);
    EXPECT_EQ(GetIslandDifficultyPoints("other"), 0);
    EXPECT_EQ(Expand(u"[DIFFICULTY_POINTS_BY_NAME islandDifficulty_easy]"), std::to_string(points->m_IslandDifficulty[0]));
    EXPECT_EQ(Expand(u"[DIFFICULTY_POINTS_BY_NAME islanddifficulty_HARD]"), std::to_string(points->m_IslandDifficulty[2]));

    // The range of the difficulty points and the points of the start parameters.
    int32 table[CGameCreateParameters::kDifficultyPointCount] = {};
    ASSERT_TRUE(CGameCreateParameters::GetBalancingDifficultyPoints(table));
    // The pair holds the smallest sum first and the largest second, which is the order in which
    // the two tags are written below.
    const std::pair<int32, int32> bounds = CGameCreateParameters::GetDifficultyPointsBounds(table);
    EXPECT_EQ(Expand(u"[DIFFICULTY_MIN_VALUE]/[DIFFICULTY_MAX_VALUE]"),
              std::to_string(bounds.first) + "/" + std::to_string(bounds.second));
    // The start parameters are a global object that outlives this fixture, so they are copied and
    // put back at the end. The check in between is an EXPECT, which does not leave the function,
    // so the restoring line is reached even when it fails.
    const CGameCreateParameters saved = g_GameCreateParameters;
    g_GameCreateParameters.m_DifficultyPoints = 37;
    // A name nobody registered stays in the text with its brackets, while the known tag directly
    // behind it is still expanded. One unknown tag therefore does not stop the rest of the text.
    EXPECT_EQ(Expand(u"[PLAYERTAGS_UNUSED][CURRENT_DIFFICULTY_POINTS]"), "[PLAYERTAGS_UNUSED]37");
    g_GameCreateParameters = saved;
}

// The rows about a third party read the message that is shown at the moment. A message with a
// different value in almost each field is put into the list, so that a tag reading a wrong field
// gives a wrong text.
TEST_F(TextTagInfoTextsTest, QuestTagsOfTheShownThirdPartyMessage)
{
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    // Without a shown message the third party rows name nothing.
    EXPECT_EQ(Expand(u"[THIRDPARTY_ACTIVE_PLAYER][THIRDPARTY_TRIBUTE][THIRDPARTY_REPUTATION][THIRDPARTY_CITY]"), "");

    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(warehouse->m_GUID)] = "Warehouse";
    // The singular may be missing in the balancing. The expected value of the resident level
    // follows that: with a name it is the word filled in here, with 0 it is empty.
    const int32 singular = g_pGUIBalancing->GetResidentName(2).m_Singular;
    if (singular > 0)
        m_GUI.m_Texts.m_Texts[static_cast<uint32>(singular)] = "Citizen";
    CThirdMessage message;
    message.m_Text = 1;
    message.m_PlayerID = 1;
    // Active and passive player differ, and the sending player equals the passive one. Mixing up
    // active and passive therefore shows at once as Alice in the place of Bob.
    message.m_ActivePlayerID = 0;
    message.m_PassivePlayerID = 1;
    message.m_ThirdPlayerID = 0;
    message.m_LastResidentLevel = 2;
    // The tribute is negative in the message but is expected as 250 behind the gold icon: the row
    // shows the size of the payment, not its direction. The reputation keeps its sign and appears
    // as -5.
    message.m_LastTribute = -250;
    message.m_IslandID = 1;
    message.m_HID = warehouse->m_ID;
    message.m_ReputationBonus = -5;
    message.m_HonourBonus = 12;
    message.m_Data = 3;
    ASSERT_GE(list->AddMessage(message, true), 0);
    // The rows take their values from the current message, so it is not enough that the list
    // accepted it; it must be the one shown.
    ASSERT_NE(list->GetCurrentMessage(), nullptr);
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    const std::vector<SCase> cases = {
        {u"[THIRDPARTY_ACTIVE_PLAYER]", "Alice"},
        {u"[THIRDPARTY_PASSIVE_PLAYER]", "Bob"},
        {u"[THIRDPARTY_THIRD_PLAYER]", "Alice"},
        {u"[THIRDPARTY_SELECTED_PLAYER]", "Bob"},
        {u"[THIRDPARTY_VISIBLE_PLAYER]", "Bob"},
        // Without a sender profile the sending player names it.
        {u"[THIRDPARTY_SENDER_PLAYER]", "Bob"},
        {u"[THIRDPARTY_RESIDENT_LEVEL]", singular != 0 ? "Citizen" : ""},
        {u"[THIRDPARTY_TRIBUTE]",
         "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon) + " 0]250"},
        {u"[THIRDPARTY_CITY]", Narrow(Island(1)->GetCityName(0))},
        {u"[THIRDPARTY_OBJECT]", Narrow(warehouse->GetHandleName())},
        {u"[THIRDPARTY_GUID]", "Warehouse"},
        {u"[THIRDPARTY_REPUTATION]/[THIRDPARTY_HONOUR]/[THIRDPARTY_DATA]", "-5/12/3"},
        // No quest on the message: no quest texts.
        {u"[THIRDPARTY_QUEST_NAME][THIRDPARTY_QUEST_INFOTEXT][THIRDPARTY_QUEST_REWARD]", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    // A resident level outside the table names nothing.
    list->ClearMessages();
    // Level 11 lies outside the resident names. The list was emptied before, so that the changed
    // message becomes the current one and not an entry waiting behind the first.
    message.m_LastResidentLevel = 11;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(Expand(u"[THIRDPARTY_RESIDENT_LEVEL]"), "");
}

// A city status has three names, and the nation of the message's player decides which one is used.
// The test fills all three with different words, so that the expected word states both the chosen
// kind and the status.
TEST_F(TextTagInfoTextsTest, QuestTagsTheCityStatusOfAThirdPartyMessageByTheOwnersNation)
{
    // The records belong to the shared balancing and are changed in place through a cast. The
    // copies are stored in status order, so the index of the vector is the status when they are
    // written back at the end.
    std::vector<SBalancingCitylevel> saved;
    for (int32 status = 0; status < kSettlementLevelCount; ++status) {
        auto* level = const_cast<SBalancingCitylevel*>(g_pBalancing->GetCitylevel(status));
        saved.push_back(*level);
        // The text numbers are spread by kind and status: status 3 gets 9103, 9203 and 9303, which
        // read "west 3", "east 3" and "mixed 3". Steps of a hundred leave room for ten statuses
        // without overlap.
        level->m_OccidentName = 9100 + status;
        level->m_OrientName = 9200 + status;
        level->m_MixedName = 9300 + status;
        for (int32 kind = 0; kind < 3; ++kind)
            m_GUI.m_Texts.m_Texts[static_cast<uint32>(9100 + kind * 100 + status)] =
                std::string(kind == 0 ? "west " : kind == 1 ? "east " : "mixed ") + std::to_string(status);
    }
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Expand(u"[THIRDPARTY_CITYSTATUS]"), "") << "no message shown";
    struct SCase
    {
        int32 m_Owner;
        int32 m_Nation;
        int32 m_Status;
        std::string m_Expected;
    };
    // Nation 1 takes the oriental name; the nations 0, 2 and 4 all fall back to the occidental
    // one. The status 9 is the last valid record and 10 the first beyond it.
    const std::vector<SCase> cases = {
        {1, 1, 3, "east 3"}, {1, 1, 0, "east 0"}, {1, 2, 3, "west 3"}, {1, 4, 9, "west 9"},
        {1, 0, 5, "west 5"},
        // Statuses outside the ten records name nothing; a message without a player takes the occidental name.
        {1, 1, 10, ""},      {1, 2, -1, ""},      {-1, 0, 2, "west 2"},
    };
    const int32 nation = Player(1)->m_NationID;
    for (const SCase& c : cases) {
        // The nation is set on player 1 in each round, also in the case whose message has no
        // player. There the value has no influence, because the message does not point to that
        // player.
        Player(1)->m_NationID = c.m_Nation;
        // An older message would stay the current one and hide the new entry, so the list is
        // emptied in each round.
        list->ClearMessages();
        CThirdMessage message;
        message.m_Text = 1;
        message.m_PlayerID = c.m_Owner;
        message.m_CityStatus = c.m_Status;
        ASSERT_GE(list->AddMessage(message, true), 0);
        ASSERT_NE(list->GetCurrentMessage(), nullptr);
        EXPECT_EQ(Expand(u"[THIRDPARTY_CITYSTATUS]"), c.m_Expected)
            << "owner " << c.m_Owner << " nation " << c.m_Nation << " status " << c.m_Status;
    }
    Player(1)->m_NationID = nation;
    list->ClearMessages();
    for (int32 status = 0; status < kSettlementLevelCount; ++status)
        *const_cast<SBalancingCitylevel*>(g_pBalancing->GetCitylevel(status)) = saved[status];
}

// The text is composed from the message directly, without adding it to the list, so its players
// must reach the tags through the format and not through a message that is shown.
TEST_F(TextTagInfoTextsTest, QuestTagsAThirdPartyMessagesTextNamesItsTwoPlayers)
{
    // The composed text sees the message's players; the layout tags stay.
    m_GUI.m_Texts.m_Texts[5551] = "[PLAYERNAME] greets [PLAYERNAME2][CR]";
    struct
    {
        int32 active;
        int32 passive;
        const char* expected;
    } cases[] = {
        {0, 1, "Alice greets Bob[CR]"},
        {1, 0, "Bob greets Alice[CR]"},
        {1, -1, "Bob greets [CR]"},
    };
    for (const auto& c : cases) {
        CThirdMessage message;
        message.m_Text = 5551;
        message.m_ActivePlayerID = c.active;
        message.m_PassivePlayerID = c.passive;
        CZQStringW text;
        // The players' names are expanded, but the line break tag is still there afterwards: it
        // belongs to the layout and is resolved later. With -1 as passive player the name is empty
        // and the words around it remain.
        message.ComposeText(m_Engine.get(), text);
        EXPECT_EQ(Narrow(text), c.expected) << c.active << " " << c.passive;
    }
}

// A feature file with one complete item and one bare feature is loaded, and the tags of the item
// tool tip are compared with the words filled in below. The second feature and a plain building
// show what remains when there is no item group.
TEST_F(TextTagInfoTextsTest, ItemTagsOfAnItemDefinition)
{
    constexpr int32 kItem = 29950;
    constexpr int32 kPlain = 29951;
    std::filesystem::create_directories("mod");
    // The times are milliseconds: 90000 is expected as 01:30 and 30000 as 00:30. The money cost is
    // marked as a percentage and gives "-20%", the capacity is not and gives "+10". The stream is
    // a temporary, so the file is closed before it is loaded.
    std::ofstream("mod/Items.xml")
        << "<Assets><Asset><Template>WarehouseItem</Template><Values><Standard><Name>ledger</Name><GUID>" << kItem
        << "</GUID></Standard><Item><ItemTooltip>901</ItemTooltip><ItemType>Toll</ItemType><ItemQuality>B</ItemQuality>"
           "<EffectDuration>90000</EffectDuration><Cooldown>30000</Cooldown><ShowCooldownInTooltip>1</ShowCooldownInTooltip>"
           "</Item><CostUpgrade><MoneyCost><Percental>1</Percental><Value>-20</Value></MoneyCost></CostUpgrade>"
           "<WarehouseUpgrade><Capacity><Value>10</Value></Capacity></WarehouseUpgrade>"
           "<Upgrade><TargetGUIDs><Item><UpgradeGUID>"
        << kHouse
        << "</UpgradeGUID></Item></TargetGUIDs><TargetCategories>Ships;TradeBuildings</TargetCategories>"
           "</Upgrade></Values></Asset>"
           "<Asset><Template>Talent</Template><Values><Standard><Name>plain</Name><GUID>"
        << kPlain << "</GUID></Standard></Values></Asset></Assets>";
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Items.xml").c_str()));
    ASSERT_NE(CFeatureDefinitions::GetInstance()->GetFeature(kItem), nullptr);

    // The tool-tip words and colours the tags read.
    auto& config = const_cast<ItemTooltipConfig&>(g_pGUIBalancing->GetItemTooltipConfig());
    const ItemTooltipConfig saved = config;
    // The index selects the kind of upgrade that a word describes. In this item entry 0 stands
    // before the money cost and entry 4 before the capacity; swapping them would give the right
    // numbers under the wrong words.
    config.m_TextParts[0] = 811;
    config.m_TextParts[4] = 812;
    // Quality B of the file reads entry 1. The colour is given as an unsigned constant and stored
    // as a signed number, and the tag prints it in lower-case hexadecimal, as ff00aa00.
    config.m_ItemQuality[1] = static_cast<int32>(0xFF00AA00u);
    // The pair holds the name of the type first and its description second. The index 10 is the
    // place where the type Toll of the file is looked up.
    config.m_ItemTypes[10] = {813, 814};
    config.m_TargetCategoryStartText = 815;
    // The item names two target categories and one target GUID. The expected list joins the words
    // of the entries 1 and 4 with the building's own name: categories first, then single targets,
    // separated by commas.
    config.m_TargetCategories[1] = 816;
    config.m_TargetCategories[4] = 817;
    config.m_CommentTextColor = static_cast<int32>(0xFFC0C0C0u);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[811] = "Gold cost";
    texts[812] = "Capacity";
    texts[813] = "Toll";
    texts[814] = "Pays at sea";
    texts[815] = "For:";
    texts[816] = "Ships";
    texts[817] = "Traders";
    texts[901] = "A ledger";
    texts[140023] = "Lasts";
    texts[140024] = "Rests";
    texts[static_cast<uint32>(kItem)] = "Ledger";
    texts[static_cast<uint32>(kPlain)] = "Plain";
    // The special description has no field in the item. Its text number is the item's GUID plus
    // ten million, here 10029950, so the same shift has to be used when such a text is added for
    // another item.
    texts[static_cast<uint32>(kItem + 10000000)] = "Rare";

    CTextFormat format;
    TagContext::SetGUID(format, kItem);
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    // The cases share one context GUID, and the tags read different fields of the same item. Where
    // a leading line break is expected it belongs to the tag, so a template can put several of
    // them in a row and an empty one leaves no blank line.
    const std::vector<SCase> cases = {
        {u"[ITEM_TOOLTIP]", "A ledger"},
        {u"[PRODUCT_OR_ITEM_TOOLTIP]", "A ledger"},
        {u"[ITEM_TYPE]", "Toll"},
        {u"[ITEM_TYPE_DESCRIPTION]", "[CR]Pays at sea[CR]"},
        {u"[ITEM_QUALITY_COLOR]", "[COLOR ff00aa00]"},
        // Nested: the quality colour and the item's name.
        {u"[PRODUCT_OR_ITEM_NAME]", "[COLOR ff00aa00]Ledger[DEFAULTCOLOR]"},
        {u"[OBJECTEFFECT_TITLE]", "[COLOR ff00aa00]Ledger[DEFAULTCOLOR]"},
        {u"[ITEM_EFFECT]", "[CR]Gold cost -20%[CR]Capacity +10"},
        // Every target only when the item shows its targets; "1" lists them anyway.
        {u"[ITEM_RANGE]", ""},
        {u"[ITEM_RANGE 0]", ""},
        {u"[ITEM_RANGE 1]", "[CR]For: Ships, Traders, House"},
        {u"[ITEM_DURATION]", "[CR]Lasts 01:30"},
        {u"[ITEM_COOLDOWN]", "[CR]Rests 00:30"},
        {u"[ITEM_SPECIAL_DESCRIPTION]", "[CR][COLOR ffc0c0c0]Rare[DEFAULTCOLOR][CR]"},
        {u"[OBJECTEFFECT_TOOLTIP]", "Rare"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag, format), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());

    // A feature without an item group, and a GUID without a feature, are names only.
    TagContext::SetGUID(format, kPlain);
    // The bars separate the four results. Without them it would not be visible which tag was
    // empty, and a value that slipped to the neighbouring tag could go unnoticed.
    EXPECT_EQ(Expand(u"[PRODUCT_OR_ITEM_NAME]|[ITEM_TOOLTIP]|[ITEM_TYPE]|[ITEM_EFFECT]", format), "Plain|||");
    TagContext::SetGUID(format, kHouse);
    // The GUID belongs to a building and not to a feature. The name tag still answers from the
    // text table, but adds no quality colour around it.
    EXPECT_EQ(Expand(u"[PRODUCT_OR_ITEM_NAME]|[ITEM_QUALITY_COLOR]", format), "House|");
    config = saved;
}

// The rows that read the sockets of the selected ship and the effects
// running on it: an item in a socket may be activated; once it runs, the
// slot's duration shows its time left and its cooldown the slot's; an
// effect on the ship shows its own time left. No white flag runs there.
TEST_F(TextTagInfoTextsTest, ItemTagsOfTheSelectedShipsSocketsAndRunningEffects)
{
    constexpr int32 kLantern = 29960;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Lantern.xml")
        << "<Assets><Asset><Template>ShipItem</Template><Values><Standard><Name>lantern</Name><GUID>" << kLantern
        << "</GUID></Standard><Item><EffectDuration>30000</EffectDuration><Cooldown>60000</Cooldown>"
           "<ShowCooldownInTooltip>1</ShowCooldownInTooltip></Item></Values></Asset></Assets>";
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Lantern.xml").c_str()));
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    auto* items = dynamic_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    ASSERT_NE(items, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[140023] = "Lasts";
    texts[140024] = "Rests";
    texts[157582] = "Use it";
    World()->SelectByHID(ship->m_ID);
    // The returned number is the socket the item was put into and is used for the context and the
    // activation below. A negative value means that it found no place, hence the check.
    const int32 slot = items->AddItem(kLantern);
    ASSERT_GE(slot, 0);
    CTextFormat inSlot;
    TagContext::SetGUID(inSlot, kLantern);
    // The integer of the context counts sockets from 1: socket 0 is passed as 1. That leaves 0
    // free for "no socket" and negative numbers for running effects, which the end of this test
    // uses.
    TagContext::SetInteger(inSlot, slot + 1);
    CTextFormat onShip;
    // This second context names the ship itself and no item. The rows for effects on an object
    // read it, while those for an item in a socket read the GUID and the socket number.
    TagContext::SetHIDOrQuest(onShip, ship->m_ID);

    // Before the activation the duration and the cooldown show the full times of the definition,
    // and the hint for using the item is present. The same three tags are read again after the
    // activation to show what changes.
    EXPECT_EQ(Expand(u"[ITEM_ACTIVATION_INFO]", inSlot), "Use it[CR]");
    EXPECT_EQ(Expand(u"[ITEM_DURATION]", inSlot), "[CR]Lasts 00:30");
    EXPECT_EQ(Expand(u"[ITEM_COOLDOWN]", inSlot), "[CR]Rests 01:00");
    // The ship is passed as the target as well, so the item takes effect on its own carrier. No
    // game time passes afterwards in this test, which is why the time left still equals the full
    // duration.
    items->ActivateItem(slot, ship->m_ID);
    ASSERT_GT(items->GetEffectTimeLeft(slot), 0);
    // Time left and full duration are shown together while the effect runs; in the idle state
    // above there was just the one value.
    EXPECT_EQ(Expand(u"[ITEM_DURATION]", inSlot), "[CR]Lasts 00:30 / 00:30");
    EXPECT_EQ(Expand(u"[ITEM_COOLDOWN]", inSlot), "[CR]Rests 01:00");
    EXPECT_EQ(Expand(u"[ITEM_ACTIVATION_INFO]", inSlot), "") << "cooling down";
    // No white flag, letter of marque or shroud runs; ships only, and no context object: nothing.
    EXPECT_EQ(Expand(u"[ITEM_WHITEFLAG_DURATION]|[ITEM_LETTEROFMARQUE_DURATION]|[ITEM_SHROUDOFSMOKE_DURATION]", onShip),
              "||");
    // Each of these rows looks for an effect of its own kind. Their result is empty although an
    // item effect is active on the ship, so a running lantern is not mistaken for one of them.
    EXPECT_EQ(Expand(u"[ITEM_POWDERKEG_EXPLOSIONCOUNTDOWN]|[ITEM_EXPEDITIONMAP_REMAININGDURATION]", onShip), "|");
    EXPECT_EQ(Expand(u"[ITEM_WHITEFLAG_DURATION]"), "");
    // A slot beyond the sockets names none.
    TagContext::SetInteger(inSlot, 99);
    EXPECT_EQ(Expand(u"[ITEM_ACTIVATION_INFO]", inSlot), "");

    // An effect running on the selected ship, 45 s from now; the one after it does not exist.
    ASSERT_TRUE(ship->m_Upgrades.Add(CObjectEffect{kLantern, m_Engine->GetGameTime() + 45000, true, true}));
    // The effect just added is the last in the list, and its index is the size minus one. Counting
    // from the end keeps the test right even if the activation above left an entry of its own
    // there.
    const int32 index = static_cast<int32>(ship->m_Upgrades.GetUpgrades().size()) - 1;
    CTextFormat effect;
    // Running effects are passed as negative numbers counted from -1: index 0 becomes -1 and index
    // 1 becomes -2. The shift by one is needed because a negated 0 would still be 0, which names
    // no effect.
    TagContext::SetInteger(effect, -(index + 1));
    EXPECT_EQ(Expand(u"[OBJECTEFFECT_DURATION]", effect), "[CR]Lasts 00:45");
    // One step further points behind the end of the list, and the tag has to notice that instead
    // of reading there.
    TagContext::SetInteger(effect, -(index + 2));
    EXPECT_EQ(Expand(u"[OBJECTEFFECT_DURATION]", effect), "");
    TagContext::SetInteger(effect, 0);
    EXPECT_EQ(Expand(u"[OBJECTEFFECT_DURATION]", effect), "");
}

// A toll item lists the gold and the wares it takes, each a reward line.
TEST_F(TextTagInfoTextsTest, ItemTagsTheTollsProductList)
{
    constexpr int32 kHarbourToll = 20018;
    // The GUID of an icon is at the same time the number of the text that names it. Filling the
    // table under the icon's number therefore gives the line its word, for the gold as well as for
    // the tools.
    const int32 gold = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
    const int32 tools = g_pGUIBalancing->GetProductIconGUID(2);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[static_cast<uint32>(gold)] = "Gold";
    texts[static_cast<uint32>(tools)] = "Tools";
    CTextFormat format;
    TagContext::SetGUID(format, kHarbourToll);
    // Gold is listed as a bare amount, goods carry the unit for tons. The order is gold first,
    // then the wares.
    EXPECT_EQ(Expand(u"[ITEM_TOLL_PRODUCTLIST]", format),
              "[CR][AUTOSIZE_ICONGUID " + std::to_string(gold) + " 0] 50 Gold[CR][AUTOSIZE_ICONGUID " +
                  std::to_string(tools) + " 0] 500t Tools");
    // An item without a toll, and no item: nothing.
    TagContext::SetGUID(format, 20014);
    EXPECT_EQ(Expand(u"[ITEM_TOLL_PRODUCTLIST]", format), "");
    EXPECT_EQ(Expand(u"[ITEM_TOLL_PRODUCTLIST]"), "");
}

// Four items with different groups go through the same effect tag. Two of them choose a word by
// thresholds, one names a building and one lists plain values; a toll from the bundled data
// follows at the end.
TEST_F(TextTagInfoTextsTest, ItemTagsEffectLinesOfGameActionsTollsRepairAndCombat)
{
    constexpr int32 kKeg = 29960;
    constexpr int32 kBoarders = 29961;
    constexpr int32 kPlan = 29962;
    constexpr int32 kFighter = 29963;
    // Wraps a set of groups into a warehouse item with the given GUID, so that the items in the
    // file differ in nothing but the groups that produce their effect lines.
    const auto asset = [](int32 guid, const std::string& groups) {
        return "<Asset><Template>WarehouseItem</Template><Values><Standard><GUID>" + std::to_string(guid) +
               "</GUID></Standard>" + groups + "</Values></Asset>";
    };
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Effects.xml")
        << "<Assets>"
        << asset(kKeg, "<GameAction><ActionType>ShipExplosion</ActionType></GameAction>"
                       "<ExplosionBalancing><ExplosionDamage>300</ExplosionDamage><TimeToExplosion>45000</TimeToExplosion>"
                       "</ExplosionBalancing>")
        << asset(kBoarders, "<GameAction><ActionType>BoardingShip</ActionType></GameAction>"
                            "<BoardersBalancing><HitpointMultiplier>6144</HitpointMultiplier>"
                            "<DamageMultiplier>4096</DamageMultiplier></BoardersBalancing>")
        << asset(kPlan, "<GameAction><ActionType>ConstructionPlan</ActionType><TargetGUID>" + std::to_string(kHouse) +
                            "</TargetGUID></GameAction>")
        << asset(kFighter, "<ShipRepairUpgrade><SelfHealingPointsPerMinute><Value>60</Value></SelfHealingPointsPerMinute>"
                           "</ShipRepairUpgrade><ShipCombatUpgrade><DamagePerSecond><Percental>1</Percental><Value>10</Value>"
                           "</DamagePerSecond><AttackSpeed><Value>-5</Value></AttackSpeed></ShipCombatUpgrade>"
                           "<MilitaryUnitUpgrade><DamageRangeCombatMax><Value>4</Value></DamageRangeCombatMax>"
                           "<AttackDelayRangeCombat><Value>-2</Value></AttackDelayRangeCombat></MilitaryUnitUpgrade>")
        << "</Assets>";
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Effects.xml").c_str()));
    for (int32 guid : {kKeg, kBoarders, kPlan, kFighter})
        ASSERT_NE(CFeatureDefinitions::GetInstance()->GetFeature(guid), nullptr) << guid;

    auto& config = const_cast<ItemTooltipConfig&>(g_pGUIBalancing->GetItemTooltipConfig());
    const ItemTooltipConfig saved = config;
    // A reference into the configuration, not a copy: writing through it changes the shared
    // structure, and the assignment of the saved copy at the end takes these changes back as well.
    ItemSpecialTextParts& parts = config.m_SpecialTextParts;
    parts.m_PowderKeg.m_DamageValue = 821;
    parts.m_PowderKeg.m_TimeToExplosion = 822;
    // Scanned from the end: the highest threshold the damage reaches (the
    // multipliers are stored in 20.12: 1.5 + 1 reaches 2).
    parts.m_PowderKeg.m_DamageText = {{0, 823}, {250, 824}, {400, 825}};
    // The boarders' pairs are written the other way round than those of the powder keg: here the
    // text comes first and the threshold second. The multipliers 6144 and 4096 add up to 10240,
    // which is above 8192 and below 12288, so the middle word is chosen.
    parts.m_Boarders.m_BoardersQualityDescription = 826;
    parts.m_Boarders.m_BoardersQuality = {{827, 0}, {828, int64{2} << 12}, {829, int64{3} << 12}};
    parts.m_ConstructionPlan.m_ConstructionPlanRemoveWarning = 830;
    // The repair words have the threshold first again. Sixty points per minute pass 10 and 50 but
    // not 100, which gives "steady". The keg's damage of 300 in the same way passes 250 and not
    // 400 and reads "strong".
    parts.m_SelfHealingHitpointCategories = {{10, 831}, {50, 832}, {100, 833}};
    // These entries name further kinds of upgrade. The words are chosen so that the ship values
    // and the unit values can be told apart in the last case, where both kinds stand in one text.
    config.m_TextParts[12] = 834;
    config.m_TextParts[15] = 835;
    config.m_TextParts[16] = 836;
    config.m_TextParts[17] = 837;
    config.m_TextParts[18] = 838;
    config.m_TextParts[19] = 839;
    auto& texts = m_GUI.m_Texts.m_Texts;
    // Each text number is used in one place of the configuration above, so that a wrong word in
    // the result leads back to the entry that was read by mistake.
    const std::vector<std::pair<uint32, const char*>> words = {
        {821, "Damage"}, {822, "Fuse"},    {823, "weak"},       {824, "strong"},   {825, "fierce"},
        {826, "Crew"},   {827, "green"},   {828, "able"},       {829, "veteran"},  {830, "Removing it loses it"},
        {831, "slow"},   {832, "steady"},  {833, "quick"},      {834, "Builds"},   {835, "Repairs"},
        {836, "Damage/s"}, {837, "Speed"}, {838, "Unit damage"}, {839, "Delay"},
    };
    for (const auto& [id, word] : words)
        texts[id] = word;
    texts[static_cast<uint32>(kHouse)] = "House";

    struct SCase
    {
        int32 m_Item;
        std::string m_Expected;
    };
    // The fighter's line order is part of the expectation: repair, the two ship values, then the
    // two unit values. Only the first ship value is marked as a percentage in the file, and only
    // it ends in a percent sign.
    const std::vector<SCase> cases = {
        {kKeg, "[CR]Damage strong[CR]Fuse 00:45"},
        {kBoarders, "[CR]Crew able"},
        // The plan's building through the nested name tag.
        {kPlan, "[CR]Builds House"},
        {kFighter, "[CR]Repairs steady[CR]Damage/s +10%[CR]Speed -5[CR]Unit damage +4[CR]Delay -2"},
    };
    for (const SCase& c : cases) {
        // A fresh format for each item keeps the context free from anything an earlier case might
        // have left.
        CTextFormat format;
        TagContext::SetGUID(format, c.m_Item);
        EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), c.m_Expected) << c.m_Item;
    }

    // The bundled harbour toll: its header, its gold and goods, the trade amount that starts it.
    constexpr int32 kHarbourToll = 20018;
    const CFeatureDataTollBalancing* toll =
        CFeatureDefinitions::GetInstance()->GetFeature(kHarbourToll)->GetTollBalancing();
    ASSERT_NE(toll, nullptr);
    // A toll can ask for a different wording for corsairs. The expected text below is the ordinary
    // one, so the test stops here if the bundled item has the other form.
    ASSERT_FALSE(toll->GetUseCorsairTooltipText());
    parts.m_Toll.m_ProductListHeader = 840;
    parts.m_Toll.m_MinimumTradeAmount = 841;
    texts[840] = "Takes";
    texts[841] = "From";
    const int32 gold = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
    const int32 tools = g_pGUIBalancing->GetProductIconGUID(2);
    texts[static_cast<uint32>(gold)] = "Gold";
    texts[static_cast<uint32>(tools)] = "Tools";
    std::string expected = "[CR]Takes[CR][AUTOSIZE_ICONGUID " + std::to_string(gold) + " 0] 50 Gold[CR][AUTOSIZE_ICONGUID " +
                           std::to_string(tools) + " 0] 500t Tools";
    // The minimum trade amount comes from the bundled data. With 0 the line is expected to be
    // missing altogether, not to read "From 0t".
    if (toll->GetMinTradeAmountForTollGeneration() > 0)
        expected += "[CR]From " + std::to_string(toll->GetMinTradeAmountForTollGeneration()) + "t";
    CTextFormat format;
    TagContext::SetGUID(format, kHarbourToll);
    const std::string shown = Expand(u"[ITEM_EFFECT]", format);
    // The text is searched and not compared as a whole, because the bundled item may carry effects
    // besides the toll. The toll's lines must still stand together and in this order.
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
    config = saved;
}

// No fixture is needed, as the formatter works on its arguments alone. A positive value gets a
// plus sign, a negative one brings its own minus, and zero stands without a sign but keeps the
// percent sign.
TEST(ItemTags, UpgradeValuesCarryTheirSignAndPercent)
{
    EXPECT_EQ(Narrow(FormatUpgradeValue(5, false)), "+5");
    EXPECT_EQ(Narrow(FormatUpgradeValue(5, true)), "+5%");
    EXPECT_EQ(Narrow(FormatUpgradeValue(0, true)), "0%");
    EXPECT_EQ(Narrow(FormatUpgradeValue(-3, false)), "-3");
}

// The capacity of a level is the room of one house times the number of houses of that level which
// the local player owns on the island. Two houses are built so that a result for a single house
// would be too small.
TEST_F(TextTagInfoTextsTest, SelectionTagsTheHousesResidentCapacity)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    CHandle* second = MakeNear(kHouse, 0, warehouse->m_ID, 8, 6);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(second, nullptr);
    const CIsland* island = Island(1);
    const int32 level = house->GetBuildingLevel();
    const std::vector<int32>& houses = island->GetResidenceBuildingList(level, 0);
    // Guards the factor used below. With one house the product would equal the capacity of the
    // selected house, and the test could not tell the two apart.
    ASSERT_GE(houses.size(), 2u);
    const CPropertyDataResidenceBuilding* data = house->GetPropertyData()->GetResidenceBuilding();
    ASSERT_NE(data, nullptr);
    const int32 maximum = data->GetMaxResidentCount(house->m_Upgrades.GetFeatures());
    ASSERT_GT(maximum, 0);
    // The first house stands for its whole level, so houses of one level are taken to hold the
    // same number. If each has room for 8 and there are three, the expected text is 24.
    const int32 capacity = maximum * static_cast<int32>(houses.size());
    int32 all = 0;
    // The sum over the levels 4 to 10 is what the tag without a level has to give. It is collected
    // by the same rule, the room of the first house of a level times the length of its list, and
    // levels without houses are passed over.
    for (int32 each = 4; each <= 10; ++each) {
        const std::vector<int32>& list = island->GetResidenceBuildingList(each, 0);
        if (list.empty())
            continue;
        const CHandle* first = Object(list.front());
        all += first->GetPropertyData()->GetResidenceBuilding()->GetMaxResidentCount(first->m_Upgrades.GetFeatures()) *
               static_cast<int32>(list.size());
    }
    World()->SelectByHID(house->m_ID);
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // The level is turned into a character by adding it to '0', which works for one digit only.
    // The check below that the level is under 10 protects this step: level 7 gives the argument
    // "7", level 10 would give a colon.
    const std::vector<SCase> cases = {
        {u"[SEL_HOUSE_RESIDENT_CAPACITY]", std::to_string(capacity)},
        {u"[RESIDENT_CAPACITY " + std::u16string(1, static_cast<char16_t>(u'0' + level)) + u"]", std::to_string(capacity)},
        {u"[RESIDENT_CAPACITY]", std::to_string(all)},
        // A level without houses holds nobody.
        {u"[RESIDENT_CAPACITY 2]", "0"},
    };
    ASSERT_LT(level, 10);
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    // The local player's houses: another player's view of the island has none here.
    m_Engine->m_CurPlayerID = 1;
    // The house is still selected here, but the list is now asked for player 1, who owns no house
    // on this island. The result is empty, not 0.
    EXPECT_EQ(Expand(u"[SEL_HOUSE_RESIDENT_CAPACITY]"), "");
    m_Engine->m_CurPlayerID = 0;
    World()->ClearSelection();
    // Without a selection there is no island to ask, and both tags are empty. That differs from a
    // level without houses on a known island, which shows 0.
    EXPECT_EQ(Expand(u"[SEL_HOUSE_RESIDENT_CAPACITY][RESIDENT_CAPACITY]"), "");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsClaimsAndTheSelectedObjectsSettlement)
{
    const int64 shipTotal = World()->GetShipClaimTotal(0);
    ASSERT_GE(shipTotal, 0);
    // Claims are kept in fixed point with twelve fraction bits, so the whole number is found by
    // shifting right by 12. The check for a value not below zero comes first, since shifting a
    // negative number would round it downwards.
    const int32 total = static_cast<int32>(shipTotal >> 12);
    // Adding the negated current value brings the used claim to exactly zero, whatever ships the
    // map has placed. The call changes the value by a difference; it does not set it.
    World()->AddShipClaimUsed(0, -World()->GetShipClaimUsed(0));
    EXPECT_EQ(Expand(u"[SUPPORTEDSHIPLIMIT]/[CURRENTSHIPCOUNT]"), std::to_string(total) + "/0");
    EXPECT_EQ(Expand(u"[SHIP_CLAIM]"), "0 / " + std::to_string(total));
    // More used than there is: the missing colour before the pair.
    World()->AddShipClaimUsed(0, int64{total + 2} << 12);
    EXPECT_EQ(Expand(u"[SHIP_CLAIM]"), "<red> " + std::to_string(total + 2) + " / " + std::to_string(total));
    EXPECT_EQ(Expand(u"[CURRENTSHIPCOUNT]"), std::to_string(total + 2));
    World()->AddShipClaimUsed(0, -(int64{total + 2} << 12));
    const int32 hospice = World()->GetResidentCountOfLevel(0, POPULATION_BEGGAR_IN_HOSPICE);
    const int32 street = World()->GetResidentCountOfLevel(0, POPULATION_BEGGAR_ON_STREET);
    // The second number is all beggars, those in hospices and those on the street together, so 3
    // in hospices and 4 on the street read 3/7.
    EXPECT_EQ(Expand(u"[NUM_BEGGARS_IN_HOSPICES]"), std::to_string(hospice) + "/" + std::to_string(hospice + street));
    // Players above 7 use no claim and keep no beggars.
    m_Engine->m_CurPlayerID = 9;
    EXPECT_EQ(Expand(u"[MILITARY_CLAIM_USED]"), "0");
    EXPECT_EQ(Expand(u"[NUM_BEGGARS_IN_HOSPICES]"), "0/0");
    m_Engine->m_CurPlayerID = 0;

    // Without a selection the object rows name nothing.
    EXPECT_EQ(Expand(u"[SEL_CENTER_RESIDENTBUILDINGSCOUNT][SEL_CENTER_BEGGAR_IN_HOSPICES_COUNT][SEL_SHIP_LIST]"
                     u"[OBJECT_HITPOINTS][UPGRADE_INFO]"),
              "");
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    // From here on the warehouse is the selected object, and its island and owner answer the
    // remaining rows.
    World()->SelectByHID(warehouse->m_ID);
    const CIsland* island = Island(1);
    int32 sum = 0;
    // The argument 11 asks for all residences together. The test adds the six levels itself, while
    // the tag without an argument counts the peasants' level 7 alone.
    for (int32 level : {5, 4, 10, 9, 8, 7})
        sum += island->CountPerLevelList(level, 0);
    EXPECT_EQ(Expand(u"[SEL_CENTER_RESIDENTBUILDINGSCOUNT]"), std::to_string(island->CountPerLevelList(7, 0)));
    EXPECT_EQ(Expand(u"[SEL_CENTER_RESIDENTBUILDINGSCOUNT 11]"), std::to_string(sum));
    EXPECT_EQ(Expand(u"[SEL_CENTER_BEGGAR_IN_HOSPICES_COUNT]"),
              std::to_string(island->GetHospiceBeggars(0)) + " / " +
                  std::to_string(island->GetHospiceBeggars(0) + island->GetResidents(0, 1)));
    // Three forms of one tag: without an argument the residents of all levels, with a number those
    // of that level, and with a word that is no number those of level 7.
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_CITIZEN_COUNT]"), std::to_string(island->GetResidents(0, -1)));
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_CITIZEN_COUNT 8]"), std::to_string(island->GetResidents(0, 8)));
    EXPECT_EQ(Expand(u"[SEL_WAREHOUSE_CITIZEN_COUNT x]"), std::to_string(island->GetResidents(0, 7)));
    EXPECT_EQ(Expand(u"[OBJECT_HITPOINTS]"), std::to_string(warehouse->GetMaxHitpoints()));
    const CPropertyDataWarehouse* storage = warehouse->GetPropertyData()->GetWarehouse();
    ASSERT_NE(storage, nullptr);
    // The base is the capacity with an empty list of upgrades, the second value the capacity with
    // those of the object. A difference is shown behind a plus, so 40 raised to 50 reads "40 +
    // 10"; without one the base stands alone.
    const int32 base = storage->GetCapacity(SFeatureList());
    const int32 upgraded = storage->GetCapacity(warehouse->GetUpgradeList());
    EXPECT_EQ(Expand(u"[SEL_HANDLE_STORAGE]"), upgraded == base ? std::to_string(base)
                                                                : std::to_string(base) + " + " +
                                                                      std::to_string(upgraded - base));
    // A warehouse holds no deposit.
    EXPECT_EQ(Expand(u"[SEL_RESOURCE_AMOUNT]|[RESOURCES]|[RESOURCENAME]|[RESOURCETYPE]"), "0|||");
    // The two bonus rows write a plus sign and vanish at 0, because they are meant to follow
    // another number. The counting row further down prints the same bonus without a sign and shows
    // the 0.
    const int32 ambassadorRights = World()->GetAmbassadorUpgradeRightBonus(0);
    EXPECT_EQ(Expand(u"[AMBASSADORBONUSRIGHTS]"), ambassadorRights != 0 ? "+" + std::to_string(ambassadorRights) : "");
    const int32 beggarRights = island->GetBeggarUpgradeRightBonus(0);
    EXPECT_EQ(Expand(u"[BEGGARBONUSRIGHTS]"), beggarRights != 0 ? "+" + std::to_string(beggarRights) : "");
    EXPECT_EQ(Expand(u"[SEL_HANDLE_BONUSUPGRADERIGHTS_COUNT]"), std::to_string(beggarRights));
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(warehouse->m_GUID)] = "Warehouse";
    EXPECT_EQ(Expand(u"[SEL_SHIP_LIST]"), "[AUTOSIZE_ICONGUID " + std::to_string(warehouse->m_GUID) + "] " +
                                              Narrow(warehouse->GetHandleName()) + "[CR]");

    // A peasant house: its level's name, singular or plural.
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    ASSERT_NE(house, nullptr);
    World()->SelectByHID(house->m_ID);
    // Selecting by id adds to the selection and does not replace it. The list below depends on
    // that, and the tests that want a single object have to clear the selection first.
    ASSERT_EQ(World()->GetSelectionCount(), 2);
    // One line per selected object, in the selection's order.
    EXPECT_EQ(Expand(u"[SEL_SHIP_LIST]"), "[AUTOSIZE_ICONGUID " + std::to_string(warehouse->m_GUID) + "] " +
                                              Narrow(warehouse->GetHandleName()) + "[CR][AUTOSIZE_ICONGUID " +
                                              std::to_string(kHouse) + "] " + Narrow(house->GetHandleName()) + "[CR]");
    World()->ClearSelection();
    World()->SelectByHID(house->m_ID);
    ASSERT_EQ(World()->GetSelectionCount(), 1);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(kHouse)] = "House";
    ASSERT_EQ(Expand(u"[SEL_HANDLE_GUIDNAME]"), "House");
    m_GUI.m_Texts.m_Texts[137579] = "Peasant";
    m_GUI.m_Texts.m_Texts[51901] = "Peasants";
    // The two names belong to the peasants' level, so they are checked only if the house that was
    // built has this level. The tag takes the singular by default and the plural when the argument
    // asks for it.
    if (house->GetBuildingLevel() == 7) {
        EXPECT_EQ(Expand(u"[SEL_HANDLE_CIVLEVEL]"), "Peasant");
        EXPECT_EQ(Expand(u"[SEL_HANDLE_CIVLEVEL PLURAL]"), "Peasants");
    }
    // The GUID of the building that the house turns into doubles as the number of its name. If
    // there is none the row must be empty.
    const int32 upgrade = CWorldManager::GetAssetUpgradeGUID(kHouse);
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(upgrade)] = "Citizen house";
    EXPECT_EQ(Expand(u"[UPGRADE_INFO]"), upgrade > 0 ? "Citizen house" : "");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheCityStatusByIslandAndByNumber)
{
    // The bundled balancing names no city status: give every status three names.
    std::vector<SBalancingCitylevel> saved;
    // The numbering is the same as in the test of the third party's status: hundreds for the kind
    // of name, units for the status. The original records are kept and written back at the end, as
    // they belong to the shared balancing.
    for (int32 status = 0; status < kSettlementLevelCount; ++status) {
        auto* level = const_cast<SBalancingCitylevel*>(g_pBalancing->GetCitylevel(status));
        saved.push_back(*level);
        level->m_OccidentName = 9100 + status;
        level->m_OrientName = 9200 + status;
        level->m_MixedName = 9300 + status;
        for (int32 kind = 0; kind < 3; ++kind)
            m_GUI.m_Texts.m_Texts[static_cast<uint32>(9100 + kind * 100 + status)] =
                std::string(kind == 0 ? "west " : kind == 1 ? "east " : "mixed ") + std::to_string(status);
    }
    EXPECT_EQ(Expand(u"[SEL_HANDLE_ISLAND_CITY_STATUS][SEL_HANDLE_ISLAND_CITY_STATUS 3]"), "");
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    int32 name = 0;
    // The call reports the name through its second argument, which starts at 0. If the city has no
    // name for its status the 0 remains, and the expected text is then empty.
    Island(1)->GetCityStatus(0, &name);
    EXPECT_EQ(Expand(u"[SEL_HANDLE_ISLAND_CITY_STATUS]"), name > 0 ? m_GUI.m_Texts.m_Texts[static_cast<uint32>(name)] : "");
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // The number form shows the occidental name here. The last case does not fit into 32 bits: it
    // has to be rejected as well and may not wrap round to some valid status.
    const std::vector<SCase> cases = {
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS 0]", "west 0"},
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS 3]", "west 3"},
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS 9]", "west 9"},
        // Numbers outside the balancing's ten records name nothing.
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS 10]", ""},
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS -1]", ""},
        {u"[SEL_HANDLE_ISLAND_CITY_STATUS 99999999999]", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
    // Another player's city: its status is not told to the local player.
    m_Engine->m_CurPlayerID = 1;
    // The selected warehouse has not changed, only the player who looks at it. The form without a
    // number speaks about a city of the local player, and on this island that is now somebody
    // else's.
    EXPECT_EQ(Expand(u"[SEL_HANDLE_ISLAND_CITY_STATUS]"), "");
    m_Engine->m_CurPlayerID = 0;
    for (int32 status = 0; status < kSettlementLevelCount; ++status)
        *const_cast<SBalancingCitylevel*>(g_pBalancing->GetCitylevel(status)) = saved[status];
}

// Satisfaction, minimum quota and upgrade quota are looked up by two keys, the category of the
// context GUID and the level of the selected house. The test sets one demand that fits both keys
// and one that fits the category alone.
TEST_F(TextTagInfoTextsTest, SelectionTagsTheCitysCategoryQuotasForTheHousesLevel)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    ASSERT_NE(house, nullptr);
    CWarehouse* city = house->GetCity();
    ASSERT_NE(city, nullptr);
    const int32 level = house->GetBuildingLevel();
    // A ware of the food and one of the drink category, as the balancing lists them.
    ASSERT_FALSE(g_pBalancing->GetCategories(DEMAND_FOOD)->empty());
    ASSERT_FALSE(g_pBalancing->GetCategories(DEMAND_DRINK)->empty());
    // The last food ware and the first drink ware are taken, so the search for a GUID has to go
    // through the whole list of a category and not stop at its first entry.
    const int32 food = GetWareGUID(g_pBalancing->GetCategories(DEMAND_FOOD)->back().m_Ware);
    const int32 drink = GetWareGUID(g_pBalancing->GetCategories(DEMAND_DRINK)->front().m_Ware);
    // Demands the city already had are removed, so that the entries added below are the ones the
    // tags can find.
    city->ClearLevelDemands();
    // The last three numbers are different from each other and return in another order: 55 is the
    // satisfaction, 40 the minimum quota and 70 the upgrade quota. A mix-up of two columns would
    // show in the result.
    city->AddLevelDemand(level, DEMAND_FOOD, 0, 10, 40, 70, 55);
    // The same category at another level is not the house's.
    city->AddLevelDemand(level == 8 ? 9 : 8, DEMAND_DRINK, 0, 11, 41, 71, 56);
    const std::u16string tags = u"[CATEGORY_SATISFACTION_CURRENT]|[CATEGORY_MINQUOTE_CURRENT]|[CATEGORY_UPGRADEQUOTE_CURRENT]";
    // Expands the three rows with a given GUID as context, separated by bars, so that one string
    // holds the answer of each.
    const auto expand = [&](int32 guid) {
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        return Expand(tags, format);
    };
    EXPECT_EQ(expand(food), "||");
    World()->SelectByHID(house->m_ID);
    // Three answers have to be kept apart: values when the house's level has the demand, zeros
    // when the category is known but has no demand at this level, and -1 when the GUID belongs to
    // no category. Without a selection the rows are empty.
    EXPECT_EQ(expand(food), "55|40|70");
    EXPECT_EQ(expand(drink), "0|0|0");
    // A GUID of no category.
    EXPECT_EQ(expand(987654), "-1|-1|-1");
    EXPECT_EQ(expand(0), "-1|-1|-1");
}

// Two objects are selected to show that the upkeep is a sum over the selection. The second part
// concerns the name of the player who uses the owner's buildings.
TEST_F(TextTagInfoTextsTest, SelectionTagsMaintenanceOfTheSelectionAndTheBuildingsUser)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Expand(u"[SEL_HANDLE_MAINTENANCE][SEL_NEUTRALBUILDING_USER]"), "");
    // The booked amounts in 20.12: each object's whole gold counts, the fraction is dropped.
    int64 expected = 0;
    int32 withCost = 0;
    for (auto [object, booked] : {std::pair{warehouse, (int64{7} << 12) + 4095}, std::pair{house, int64{3} << 12}})
        if (auto* cost = dynamic_cast<CPropertyMaintenanceCost*>(object->GetProperty(PROPERTYTYPE_MAINTENANCECOST))) {
            // The warehouse books 7 and 4095/4096, the house exactly 3. Cutting off the fraction
            // gives 7 and 3, so with both properties present the text is 10. An object without
            // this property adds nothing and is not counted.
            cost->m_Maintenance = booked;
            expected += booked >> 12;
            ++withCost;
        }
    ASSERT_GE(withCost, 1);
    World()->SelectByHID(warehouse->m_ID);
    World()->SelectByHID(house->m_ID);
    ASSERT_EQ(World()->GetSelectionCount(), 2);
    EXPECT_EQ(Expand(u"[SEL_HANDLE_MAINTENANCE]"), std::to_string(expected));

    // The user of the owner's buildings names itself; an unknown user leaves the owner.
    EXPECT_EQ(Expand(u"[SEL_NEUTRALBUILDING_USER]"), "Alice");
    // The using player replaces the owner in the row when it is a player of the game. The number
    // 40 is not one, and the row then falls back to the owner's name; -1 stands for nobody.
    Player(0)->m_UsingPlayer = 1;
    EXPECT_EQ(Expand(u"[SEL_NEUTRALBUILDING_USER]"), "Bob");
    Player(0)->m_UsingPlayer = 40;
    EXPECT_EQ(Expand(u"[SEL_NEUTRALBUILDING_USER]"), "Alice");
    Player(0)->m_UsingPlayer = -1;
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheUpgradeSharesAndRightsOfTheOwnersRecord)
{
    EXPECT_EQ(Expand(u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT 8][RIGHTS_RATIO_FOR_RESIDENTLEVEL]"), "");
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    // The tags read the upgrades of the owner's record on this island, so the test uses the same
    // list for its own values. That it is empty is confirmed before the cases run.
    const SFeatureList features = Island(1)->GetPlayerUpgrades(0)->GetFeatures();
    // Returns the share as a 64-bit number, so the products of shares in the table are computed in
    // 64 bits. The division by 100 is done at the same points as expected from the tag, because
    // each one drops a remainder.
    const auto v = [&](int32 level) { return int64{g_pBalancing->GetResidenceUpgradeAmountMaxPercent(level, features)}; };
    // The bundled balancing lets a share of the peasants and citizens rise.
    ASSERT_GT(v(8), 0);
    ASSERT_GT(v(9), 0);
    const SBalancingUpgradeSystem* system = g_pBalancing->GetUpgradeSystem();
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // With shares of 80, 50 and 25 percent for the levels 8, 9 and 10 the residents split like
    // this: level 7 keeps 20, level 8 keeps 50 percent of 80, which is 40, level 9 keeps 75
    // percent of 40, which is 30, and level 10 gets 10. Together that is 100 again.
    const std::vector<SCase> cases = {
        {u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT 8]", std::to_string(v(8))},
        {u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT 0]", std::to_string(v(0))},
        {u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT 10]", std::to_string(v(10))},
        // Outside the balancing's levels: nothing.
        {u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT 11]", ""},
        {u"[RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT -1]", ""},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL]", std::to_string(100 - v(8))},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 7]", std::to_string(100 - v(8))},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 4]", std::to_string(100 - v(5))},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 1]", std::to_string(system->m_BeggarPerUpgraderight)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 2]", std::to_string(system->m_BeggarPerUpgraderight)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 5]", std::to_string(system->m_AmbassadorPerUpgraderight)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 8]", std::to_string((100 - v(9)) * v(8) / 100)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 9]", std::to_string((100 - v(10)) * (v(8) * v(9) / 100) / 100)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 10]", std::to_string(v(8) * v(9) / 100 * v(10) / 100)},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 3]", "FUNCTION NOT SUPPORTED"},
        {u"[RIGHTS_RATIO_FOR_RESIDENTLEVEL 11]", "FUNCTION NOT SUPPORTED"},
    };
    ASSERT_TRUE(features.IsEmpty());
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheHousesResidentsAndALevelsIncome)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    ASSERT_NE(house, nullptr);
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RESIDENTS_COUNT][SEL_BUILDING_LEVEL_INCOME]"), "");
    // The maximum takes the house's own upgrades into account, the same value that the row prints
    // behind the slash.
    const int32 maximum =
        house->GetPropertyData()->GetResidenceBuilding()->GetMaxResidentCount(house->m_Upgrades.GetFeatures());
    ASSERT_GT(maximum, 1);
    // One resident less than the maximum makes the two numbers differ, so that printing one of
    // them twice would be found. The check above makes sure that at least one resident is left.
    residence->SetResidentCount(maximum - 1, false);
    World()->SelectByHID(house->m_ID);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RESIDENTS_COUNT]"),
              std::to_string(residence->GetResidentCount()) + " / " + std::to_string(maximum));
    // The warehouse keeps no residents.
    World()->ClearSelection();
    World()->SelectByHID(warehouse->m_ID);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_RESIDENTS_COUNT]"), "");

    // Citizens pay taxes of their own: the level picks the island's income.
    CIsland* island = Island(1);
    // A hundred citizens are added without building a house for them; the island's tables are
    // enough for the income. The two checks below make sure that citizens pay at all and pay
    // something other than peasants.
    island->ChangeResidents(0, 8, 100, 0);
    const int32 citizens = island->GetIncome(8, 0);
    const int32 peasants = island->GetIncome(7, 0);
    ASSERT_GT(citizens, 0);
    ASSERT_NE(citizens, peasants);
    World()->ClearSelection();
    World()->SelectByHID(house->m_ID);
    const int32 own = island->GetIncome(house->GetBuildingLevel(), 0);
    struct SCase
    {
        std::u16string m_Text;
        std::string m_Expected;
    };
    // Kind 2 is "<green>"; the second palette's kind 3 has no text here.
    const std::vector<SCase> cases = {
        {u"[SEL_BUILDING_LEVEL_INCOME]", "<green>+" + std::to_string(peasants)},
        {u"[SEL_BUILDING_LEVEL_INCOME light]", "+" + std::to_string(peasants)},
        {u"[SEL_BUILDING_LEVEL_INCOME x 8]", "<green>+" + std::to_string(citizens)},
        {u"[SEL_BUILDING_LEVEL_INCOME LIGHT 8]", "+" + std::to_string(citizens)},
        {u"[SEL_BUILDING_LEVEL_INCOME x -1]", "<green>+" + std::to_string(own)},
        // A level outside the island's tables earns nothing.
        {u"[SEL_BUILDING_LEVEL_INCOME x 99]", "<green>+0"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
}

// An island counts as settled through any building of the player, not just through a warehouse.
// One house on a foreign island raises the count, and removing this single building lowers it
// again.
TEST_F(TextTagInfoTextsTest, QuestTagsTheLocalPlayersIslandCount)
{
    // The map settles player 0 on island 1 and on the keep's islet.
    EXPECT_EQ(Expand(u"[QUEST_ISLANDCOUNT]"), "2");
    // A house beside player 1's warehouse settles a third island; its removal leaves two.
    CHandle* outpost = MakeNear(kHouse, 0, Warehouse(2, 1), 8, 2);
    ASSERT_NE(outpost, nullptr);
    // The house must really stand on the island of player 1's warehouse. On an island that player
    // 0 already owns the count would not change.
    ASSERT_EQ(outpost->GetIslandID(), Object(Warehouse(2, 1))->GetIslandID());
    EXPECT_EQ(Expand(u"[QUEST_ISLANDCOUNT]"), "3");
    World()->RemoveObjectByHID(outpost->m_ID);
    EXPECT_EQ(Expand(u"[QUEST_ISLANDCOUNT]"), "2");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheOwnersCountOfTheSelectedTypeOnItsIsland)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    // The island's residence list, counted apart from the island's own count.
    const auto listed = [&] {
        // The list holds residences of different kinds, so the GUID is compared as well. Entries
        // whose object cannot be found are passed over.
        int32 count = 0;
        for (const int32 hid : Island(1)->GetBuildingList(CPropertyBuilding::TYPE_RESIDENCE, 0))
            if (const CHandle* object = Object(hid); object != nullptr && object->m_GUID == kHouse)
                ++count;
        return count;
    };
    EXPECT_EQ(Expand(u"[SEL_BUILDING_ISLAND_COUNT]"), "");
    CHandle* first = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    CHandle* second = MakeNear(kHouse, 0, warehouse->m_ID, 8, 5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int32 houses = listed();
    // With at least two houses the count after the removal is still 1 or more, and the house that
    // is selected again at the end is among them.
    ASSERT_GE(houses, 2);
    World()->SelectByHID(first->m_ID);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_ISLAND_COUNT]"), std::to_string(houses));
    // Another type counts on its own: the owner's one warehouse there.
    World()->ClearSelection();
    World()->SelectByHID(warehouse->m_ID);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_ISLAND_COUNT]"), "1");
    // A removed house leaves the count.
    World()->RemoveObjectByHID(second->m_ID);
    ASSERT_EQ(listed(), houses - 1);
    World()->ClearSelection();
    // The first house is selected again, because the count belongs to the type of the selected
    // object, and the warehouse was selected last. The pointer to the removed house is not used
    // any more.
    World()->SelectByHID(first->m_ID);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_ISLAND_COUNT]"), std::to_string(houses - 1));
}

TEST_F(TextTagInfoTextsTest, PlayerTagsTheCurrentIslandsFertilitiesByName)
{
    // The qualified name calls the version of the base class, which returns the record with the
    // fertilities. The plain call would find the one that the world manager itself declares.
    CIslandRecord* record = World()->CGOPManager::GetIsland(1, false);
    ASSERT_NE(record, nullptr);
    // The bundled data gives the fertilities no icons: a tuning group of the
    // test's own does, for the time of the test.
    const SEnumNameTable& names = FertilityTable();
    std::string table;
    // Icons are given to the fertilities 3, 5 and 7, with numbers that show where they belong: 5
    // gets 9505. Fertility 4 stays without one and serves further down as the case that names
    // nothing.
    for (const int32 fertility : {3, 5, 7})
        table += El(names.m_Names[fertility], std::to_string(9500 + fertility));
    // The container is a local variable, and the global pointer is turned to a group inside it.
    // The pointer has to be set back before the function ends, or it would refer to a destroyed
    // object.
    CPropertyDataContainer container(nullptr, false);
    ReadGroups(container, El("GUIBalancing", El("FertilityIconGUID", table)));
    ASSERT_NE(container.GetGUIBalancing(), nullptr);
    ASSERT_EQ(container.GetGUIBalancing()->GetFertilityIconGUID(5), 9505);
    CPropertyDataGUIBalancing* bundled = g_pGUIBalancing;
    g_pGUIBalancing = container.GetGUIBalancing();
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[9503] = "Hemp";
    texts[9505] = "Silk";
    texts[9507] = "Spice";
    const std::vector<CIslandFertility> kept = record->m_FertilityV2;
    // In the list's order; an empty slot, an index outside the table and a
    // fertility without an icon name nothing.
    record->m_FertilityV2 = {{5, 0}, {kPlaceholderFertility, 0}, {3, 0}, {99, 0}, {4, 0}, {7, 3}};
    // Three of the six entries remain, in the order 5, 3, 7 of the list and not sorted by number.
    // The skipped entries leave no empty place between the commas.
    EXPECT_EQ(Expand(u"[RESOURCES_FERTILE]"), "Silk, Hemp, Spice");
    record->m_FertilityV2 = {{3, 0}};
    EXPECT_EQ(Expand(u"[RESOURCES_FERTILE]"), "Hemp");
    record->m_FertilityV2.clear();
    EXPECT_EQ(Expand(u"[RESOURCES_FERTILE]"), "");
    // The current island names the list; an island without a record none.
    record->m_FertilityV2 = {{5, 0}};
    // No island has this number. The record with its fertility still exists, so the empty result
    // shows that the tag follows the current island.
    m_Engine->m_CurrentIslandID = 987;
    EXPECT_EQ(Expand(u"[RESOURCES_FERTILE]"), "");
    m_Engine->m_CurrentIslandID = 1;
    EXPECT_EQ(Expand(u"[RESOURCES_FERTILE]"), "Silk");
    record->m_FertilityV2 = kept;
    g_pGUIBalancing = bundled;
}

// The cost of the beggars is part of the player's income but is shown in a row of its own. The
// income row has to leave it out, or the cost would appear twice.
TEST_F(TextTagInfoTextsTest, PlayerTagsTheBeggarsCostAndTheIncomeWithoutIt)
{
    // The bundled data taxes no beggars: for the test they cost 6 a minute per 100.
    auto& tax = const_cast<SBalancingTaxData&>(*g_Balancing->GetTaxData(POPULATION_BEGGAR_ON_STREET));
    const SBalancingTaxData bundled = tax;
    // The tax is set to a negative value in all entries, so beggars cost the same whatever entry
    // the calculation picks. The two factors are set to 100 for the same reason: the satisfaction
    // must not change the amount.
    for (int32& value : tax.m_TaxPerMinuteAnd100Residents)
        value = -6;
    tax.m_TaxFactor0 = 100;
    tax.m_TaxFactor100 = 100;
    const char16_t* tags = u"[BEGGAR_MAINTENANCE]|[MONEY_INCOME]";
    // Adds the income of one level over all islands for player 0. The cost row covers the whole
    // realm, so a single island would not be enough for the comparison.
    const auto sum = [&](int32 level) {
        int32 total = 0;
        for (const auto& entry : World()->GetIslands())
            total += entry.second->GetIncome(level, 0);
        return total;
    };
    ASSERT_EQ(sum(POPULATION_BEGGAR_ON_STREET), 0);
    Island(1)->ChangeResidents(0, POPULATION_PEASANT, 100, 0);
    // Taken while there are no beggars, this is the figure that the income row has to keep showing
    // after they arrive.
    const int32 income = World()->GetPlayerIncome(0);
    ASSERT_GT(income, 0);
    EXPECT_EQ(Expand(tags), "<green>+0|<green>+" + std::to_string(income));
    // Beggars on the street: their cost, and the income as it was before them.
    Island(1)->ChangeResidents(0, POPULATION_BEGGAR_ON_STREET, 300, 0);
    const int32 beggars = sum(POPULATION_BEGGAR_ON_STREET);
    ASSERT_LT(beggars, 0);
    // The world's income does contain the beggars. Their sum is negative, so subtracting it adds
    // the cost back and leads to the earlier figure.
    EXPECT_EQ(World()->GetPlayerIncome(0) - beggars, income);
    // A negative sum brings its own minus sign and takes the other marker, while 0 and above are
    // written with a plus.
    EXPECT_EQ(Expand(tags), "<red>" + std::to_string(beggars) + "|<green>+" + std::to_string(income));
    // Another player's beggars are not the local player's.
    m_Engine->m_CurPlayerID = 1;
    EXPECT_EQ(Expand(u"[BEGGAR_MAINTENANCE]"), "<green>+0");
    m_Engine->m_CurPlayerID = 0;
    tax = bundled;
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheCitysFulfilmentOfAWareForTheSelectedHouse)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    CHandle* house = MakeNear(kHouse, 0, warehouse->m_ID, 8, 2);
    ASSERT_NE(house, nullptr);
    CWarehouse* city = house->GetCity();
    ASSERT_NE(city, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[137669] = "met";
    texts[137670] = "partly";
    texts[137671] = "not met";
    constexpr int32 kFish = 6;
    CTextFormat format;
    // For this tag the context GUID carries the number of a ware and not the GUID of its icon,
    // which is why the first number beyond the wares serves as an invalid context at the end.
    TagContext::SetGUID(format, kFish);
    const char16_t* tag = u"[SEL_HANDLE_SUB_DEMAND_FULFILLMENT_TEXT]";
    // Nothing selected: no city to ask.
    EXPECT_EQ(Expand(tag, format), "");
    World()->SelectByHID(house->m_ID);
    const int32 level = house->GetBuildingLevel();
    struct SCase
    {
        int32 m_Stock;
        int32 m_Fulfilment;
        const char* m_Expected;
    };
    // A period's need of 10 t met from stocks of 0, 5 and 10 t.
    const std::vector<SCase> cases = {{0, 0, "not met"}, {5000, 50, "partly"}, {10000, 100, "met"}};
    for (const SCase& c : cases) {
        // Stock is changed by a difference, so the present stock is subtracted from the wanted
        // one. What an earlier round left over is thereby cancelled.
        city->ChangeStock(kFish, c.m_Stock - city->GetStock(kFish));
        // The consumption of 10000 kg is set against the stock: 0, 5000 and 10000 kg cover 0, 50
        // and 100 percent. The fulfilment has to be computed by this call before the tag is read.
        city->ConsumeWare(kFish, 10000);
        ASSERT_EQ(city->GetWareFulfilment(kFish, level), c.m_Fulfilment) << c.m_Stock;
        EXPECT_EQ(Expand(tag, format), c.m_Expected) << c.m_Stock;
    }
    // A context that is no ware shows nothing.
    TagContext::SetGUID(format, kProductCount);
    EXPECT_EQ(Expand(tag, format), "");
    TagContext::SetGUID(format, -1);
    EXPECT_EQ(Expand(tag, format), "");
}

// The name of a demand category is looked up through a ware or a building that belongs to it. A
// GUID can stand in several categories, so the test looks for one that points clearly to the
// category it checks.
TEST_F(TextTagInfoTextsTest, SelectionTagsTheDemandCategoryOfAWareOrBuilding)
{
    // The first ware or building each of the first categories lists.
    auto& texts = m_GUI.m_Texts.m_Texts;
    int32 tested = 0;
    std::set<int32> earlier;
    for (int32 category = 0; category < DEMAND_CATEGORY_COUNT; ++category) {
        // A ware or building of this category that no earlier one lists.
        int32 guid = 0;
        std::set<int32> listed;
        // An entry may name a building, a ware or both. The ware is translated into its GUID
        // first, because the context of the tag holds GUIDs, and a missing side gives 0 and is
        // left out.
        for (const SBalancingDemandItem& item : *g_Balancing->GetCategories(category))
            for (const int32 each : {item.m_Building, item.m_Ware > 0 ? GetWareGUID(item.m_Ware) : 0})
                if (each > 0) {
                    listed.insert(each);
                    // A GUID that an earlier category lists too would be answered with the earlier
                    // category's name, so the first one not seen before is taken.
                    if (guid == 0 && earlier.count(each) == 0)
                        guid = each;
                }
        // All GUIDs of the category are remembered, not just the chosen one, and also when none
        // was chosen. This has to follow the search, or each GUID would already count as seen.
        earlier.insert(listed.begin(), listed.end());
        if (guid <= 0)
            continue;
        texts[static_cast<uint32>(137537 + category)] = "cat" + std::to_string(category);
        texts[static_cast<uint32>(137585 + category)] = "cats" + std::to_string(category);
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        // Nine categories have a singular name and eight a plural one. Beyond these limits the row
        // has to stay empty although the test has put a text under the next number.
        EXPECT_EQ(Expand(u"[DEMAND_CATEGORY]", format), category < 9 ? "cat" + std::to_string(category) : "")
            << category;
        EXPECT_EQ(Expand(u"[DEMAND_CATEGORY PLURAL_Akkusativ]", format),
                  category < 8 ? "cats" + std::to_string(category) : "")
            << category;
        ++tested;
    }
    // Categories without a GUID of their own are skipped. This count prevents the test from
    // passing with nothing checked.
    EXPECT_GE(tested, 2) << "the bundled balancing lists wares of several categories";
    // A GUID no category lists has none.
    CTextFormat format;
    TagContext::SetGUID(format, 987654);
    EXPECT_EQ(Expand(u"[DEMAND_CATEGORY]", format), "");
}

TEST_F(TextTagInfoTextsTest, PlayerTagsTheDifficultyASettingWouldGiveWithoutApplyingIt)
{
    // The parameters are global and are restored at the end. In between, the easy setting is the
    // starting point from which the tag has to work out a different one.
    const CGameCreateParameters saved = g_GameCreateParameters;
    ASSERT_TRUE(g_GameCreateParameters.SetIslandDifficultyByName(CZQString("islandDifficulty_easy")));
    const int32 easy = g_GameCreateParameters.GetEffectiveDifficulty();
    // The expected difficulty is calculated on a copy. The tag is supposed to do the same, and the
    // checks after it confirm that the global parameters did not move.
    CGameCreateParameters hard = g_GameCreateParameters;
    ASSERT_TRUE(hard.SetIslandDifficultyByName(CZQString("islandDifficulty_hard")));
    ASSERT_NE(hard.GetEffectiveDifficulty(), easy) << "the bundled points make hard islands harder";
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[137759] = "easy game";
    texts[137760] = "normal game";
    texts[137761] = "hard game";
    const char* names[] = {"easy game", "normal game", "hard game"};
    // The difficulty is used as an index into the three names, so its range is checked before. The
    // names have the same order as the three text numbers.
    ASSERT_GE(hard.GetEffectiveDifficulty(), 0);
    ASSERT_LE(hard.GetEffectiveDifficulty(), 2);
    EXPECT_EQ(Expand(u"[NEW_DIFFICULTY_LEVEL islandDifficulty_hard]"), names[hard.GetEffectiveDifficulty()]);
    EXPECT_EQ(Expand(u"[NEW_DIFFICULTY_LEVEL ISLANDDIFFICULTY_HARD]"), names[hard.GetEffectiveDifficulty()]);
    // The start parameters themselves stay as they were.
    EXPECT_EQ(g_GameCreateParameters.GetEffectiveDifficulty(), easy);
    EXPECT_EQ(g_GameCreateParameters.m_IslandDifficulty, 0);
    // The setting already in force changes nothing; an unknown one names nothing.
    EXPECT_EQ(Expand(u"[NEW_DIFFICULTY_LEVEL islandDifficulty_easy]"), "");
    EXPECT_EQ(Expand(u"[NEW_DIFFICULTY_LEVEL worldSize_large]"), "");
    EXPECT_EQ(Expand(u"[NEW_DIFFICULTY_LEVEL]"), "");
    g_GameCreateParameters = saved;
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheSelectedProducersEfficiency)
{
    // The map's wheat farm of the local player.
    std::vector<CBaseObject*> objects;
    World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, World()->GetWidth(), World()->GetHeight()},
                              objects);
    CHandle* farm = nullptr;
    // The farm is found by its GUID and its owner. If the map has more than one, the last in the
    // list is used, which makes no difference for the checks.
    for (CBaseObject* object : objects)
        if (object->m_GUID == 103001 && object->m_PlayerID == 0)
            farm = Object(object->m_ID);
    ASSERT_NE(farm, nullptr);
    auto* production = dynamic_cast<CPropertyProduction*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(production, nullptr);
    // A production value of 0 would make an empty store count as full at once, because the limit
    // and the amount would be equal.
    ASSERT_GT(production->GetProductionValue(), 0);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_EFFICIENCY]"), "") << "nothing selected";
    World()->SelectByHID(farm->m_ID);
    production->m_Productivity = 73;
    production->m_Goods = 0;
    EXPECT_EQ(Expand(u"[SEL_BUILDING_EFFICIENCY]"), "73%");
    // A farm whose store is full produces nothing.
    production->m_Goods = production->GetProductionValue();
    EXPECT_EQ(Expand(u"[SEL_BUILDING_EFFICIENCY]"), "0%");
    // The warehouse produces nothing at all.
    World()->ClearSelection();
    World()->SelectByHID(Warehouse(1, 0));
    EXPECT_EQ(Expand(u"[SEL_BUILDING_EFFICIENCY]"), "");
}

// The row describes the last trade between two players as it is written in the log of a warehouse.
// The first player of the context selects the home island, the second the owner of the warehouse
// on it.
TEST_F(TextTagInfoTextsTest, QuestTagsTheWarehousesLastTradeWithThePlayer)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[198224] = "<sell>";
    texts[198225] = "<buy>";
    const int32 wood = g_pGUIBalancing->GetProductIconGUID(1);
    const int32 tools = g_pGUIBalancing->GetProductIconGUID(2);
    texts[static_cast<uint32>(wood)] = "Wood";
    texts[static_cast<uint32>(tools)] = "Tools";
    const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
    const std::string gold = "[CR][AUTOSIZE_ICONGUID " + std::to_string(icons.m_GoldTradeCostIcon) + " 0] ";
    const std::string honour = "[CR][AUTOSIZE_ICONGUID " + std::to_string(icons.m_HonourCostIcon) + " 0] ";
    // The entry is written into a warehouse on island 1, and the tag looks on the home island of
    // the context's player. Both have to be the same island for the entry to be found.
    ASSERT_EQ(World()->GetPlayerMainIsland(0), 1);
    // Player 0's warehouse on its home island traded with player 0: 12 t of
    // wood in, 3 t of tools out, 150 gold in, 20 honour out.
    CWarehouse* warehouse = Island(1)->GetWarehouse(0);
    ASSERT_NE(warehouse, nullptr);
    CTradeLogEntry entry(0);
    // The gold of the entries is summed: 100 and 50 give 150. The honour of 0 and -20 gives -20.
    // The sign of the amount tells the direction, plus for goods coming in and minus for goods
    // going out.
    entry.AddTrade(1, 12, false, 100, 0);
    entry.AddTrade(2, -3, false, 50, -20);
    warehouse->AddTradeLogEntry(entry);
    CTextFormat format;
    TagContext::SetPlayer(format, 0);
    TagContext::SetSecondPlayer(format, 0);
    const std::string wares = "[CR][AUTOSIZE_ICONGUID " + std::to_string(wood) + " 0]<green>+12t Wood[DEFAULTCOLOR]" +
                              "[CR][AUTOSIZE_ICONGUID " + std::to_string(tools) + " 0]<red>-3t Tools[DEFAULTCOLOR]";
    EXPECT_EQ(Expand(u"[THIRDPARTY_WARES]", format),
              wares + gold + "<buy>+150[DEFAULTCOLOR]" + honour + "<sell>-20[DEFAULTCOLOR]");
    // With an argument the goods take the buy and sell prefixes too.
    EXPECT_EQ(Expand(u"[THIRDPARTY_WARES x]", format),
              "[CR][AUTOSIZE_ICONGUID " + std::to_string(wood) + " 0]<buy>+12t Wood[DEFAULTCOLOR]" +
                  "[CR][AUTOSIZE_ICONGUID " + std::to_string(tools) + " 0]<sell>-3t Tools[DEFAULTCOLOR]" + gold +
                  "<buy>+150[DEFAULTCOLOR]" + honour + "<sell>-20[DEFAULTCOLOR]");
    // Another partner has no entry there: only the zero totals.
    TagContext::SetPlayer(format, 1);
    const int32 other = World()->GetPlayerMainIsland(1);
    if (other == 1) {
        // A total of 0 is written as +0 but takes the prefix for selling: the plus starts at zero,
        // the buying prefix just above it.
        EXPECT_EQ(Expand(u"[THIRDPARTY_WARES]", format),
                  gold + "<sell>+0[DEFAULTCOLOR]" + honour + "<sell>+0[DEFAULTCOLOR]");
    } else {
        // Its home island holds no warehouse of player 0.
        EXPECT_LT(Island(other)->GetWarehouseHID(0), 0);
        EXPECT_EQ(Expand(u"[THIRDPARTY_WARES]", format), "");
    }
    // A second player without a warehouse there, or no such player: nothing.
    TagContext::SetPlayer(format, 0);
    TagContext::SetSecondPlayer(format, 5);
    // A negative id means that player 5 has no warehouse on the island. The empty result below
    // therefore comes from the missing warehouse and not from a missing log entry, which would
    // still show the two totals.
    ASSERT_LT(Island(1)->GetWarehouseHID(5), 0);
    EXPECT_EQ(Expand(u"[THIRDPARTY_WARES]", format), "");
    TagContext::SetSecondPlayer(format, 0);
    TagContext::SetPlayer(format, 40);
    EXPECT_EQ(Expand(u"[THIRDPARTY_WARES]", format), "");
}

TEST_F(TextTagInfoTextsTest, PlayerTagsAPlayersDescriptionByKind)
{
    const int32 types[2] = {Player(0)->m_Type, Player(1)->m_Type};
    // A human is described by the text stored with the player, a computer player by a text number
    // from its profile. The computer player also gets a stored text, which must not appear.
    Player(0)->m_Type = PLAYERTYPE_HUMAN;
    Player(0)->m_Description = CZQStringW(u"Founder");
    Player(1)->m_Type = PLAYERTYPE_COMPUTER;
    Player(1)->m_Description = CZQStringW(u"not shown");
    Player(1)->m_ProfileDescriptionText = 917001;
    m_GUI.m_Texts.m_Texts[917001] = "Merchant";
    EXPECT_EQ(Expand(u"[PLAYERDESCRIPTION 0]|[PLAYERDESCRIPTION 1]"), "Founder|Merchant");
    // Outside the game's players: nothing.
    EXPECT_EQ(Expand(u"[PLAYERDESCRIPTION 30][PLAYERDESCRIPTION -1][PLAYERDESCRIPTION 99999999999]"), "");
    Player(0)->m_Type = types[0];
    Player(1)->m_Type = types[1];
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheArrangedTradesGoldAndHonour)
{
    CActiveTransaction* trade = m_Engine->GetActiveTransaction();
    ASSERT_NE(trade, nullptr);
    const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
    const std::string gold = "[AUTOSIZE_ICONGUID " + std::to_string(icons.m_GoldCostIcon) + " 0] ";
    const std::string honour = "[AUTOSIZE_ICONGUID " + std::to_string(icons.m_HonourCostIcon) + " 0] ";
    // The transaction belongs to the engine, so it is emptied before and after, and nothing
    // arranged here is left behind in it.
    trade->Reset();
    // Nothing arranged: no cost lines, only the joining line break.
    EXPECT_EQ(Expand(u"[ACTIVETRADE_GOLDCOST]|[ACTIVETRADE_HONOURCOST]|[NEUTRAL_BUILDIN_TRADE_COSTS]"), "||[CR]");
    trade->SetTotalCapacity(50);
    trade->SetSlotCapacity(50);
    trade->SetShipSlotCount(1);
    trade->SetOfferCount(1);
    // Twenty tons are offered and five of them are taken. With a price of 7 gold and 2 honour the
    // trade costs 35 gold and 10 honour.
    TradeEntry offer;
    offer.m_Ware = 3;
    offer.m_Amount = 20;
    trade->SetOffer(0, offer);
    trade->SetPrice(3, 7, 2);
    ASSERT_EQ(trade->MoveOfferToBuyLanes(3, 5, 0, true), 5);
    // Buying is booked as a negative amount. The rows show it without the sign, since their icon
    // already marks it as a cost.
    ASSERT_EQ(trade->GetTotals().m_Gold, -35);
    // Buying costs: the amounts stand without their sign.
    EXPECT_EQ(Expand(u"[ACTIVETRADE_GOLDCOST]|[ACTIVETRADE_HONOURCOST]"), gold + "35|" + honour + "10");
    EXPECT_EQ(Expand(u"[NEUTRAL_BUILDIN_TRADE_COSTS]"), gold + "35[CR]" + honour + "10");
    // Without an honour price only the gold line is left.
    trade->SetPrice(3, 7, 0);
    // The joining line break stays even if nothing follows it, as in the empty case at the start.
    // A template that uses this tag has to expect the break at the end.
    EXPECT_EQ(Expand(u"[NEUTRAL_BUILDIN_TRADE_COSTS]"), gold + "35[CR]");
    trade->Reset();
}

TEST_F(TextTagInfoTextsTest, SelectionTagsARouteStopsSlotAmountAndPrice)
{
    const int32 id = Routes(0).CreateRoute();
    CTradeRoute* route = Routes(0).FindRoute(id);
    ASSERT_NE(route, nullptr);
    // Both stops are inserted with -1 as position. Their ids are fetched afterwards in route
    // order, because the context names a stop by its place in the route while the route itself is
    // searched by id.
    route->InsertWaypoint(-1);
    route->InsertWaypoint(-1);
    std::vector<int32> ids;
    route->GetWaypointIDs(ids);
    ASSERT_EQ(ids.size(), 2u);
    // The second stop buys stone up to 40 t for at most 25 gold.
    route->FindWaypoint(ids[1])->m_ware[2] = STradeSlot{3, 1, 40, 25};
    // The first stop trades in the other direction and with other numbers. Its row has the same
    // form, so the tags show amount and price without saying whether goods are bought or sold.
    route->FindWaypoint(ids[0])->m_ware[2] = STradeSlot{3, -1, 7, 9};
    const std::string icon =
        "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon) + " 0]";
    const auto expand = [&](int32 routeId, int32 index, int32 slot) {
        CTextFormat format;
        TagContext::SetRouteId(format, routeId);
        TagContext::SetWaypointIndex(format, index);
        TagContext::SetWaypointSlot(format, slot);
        return Expand(u"[TRADEROUTE_WAYPOINT_WARE_AMOUNT]|[TRADEROUTE_WAYPOINT_WARE_PRICE]", format);
    };
    EXPECT_EQ(expand(id, 1, 2), "40|" + icon + "25");
    EXPECT_EQ(expand(id, 0, 2), "7|" + icon + "9");
    // An empty slot of an existing stop shows its zeros.
    EXPECT_EQ(expand(id, 1, 0), "0|" + icon + "0");
    // Stops, slots and routes that do not exist show nothing.
    EXPECT_EQ(expand(id, 2, 2), "|");
    EXPECT_EQ(expand(id, -1, 2), "|");
    EXPECT_EQ(expand(id, 1, 6), "|");
    EXPECT_EQ(expand(id, 1, -1), "|");
    EXPECT_EQ(expand(id + 1000, 1, 2), "|");
    // Another local player has no such route.
    m_Engine->m_CurPlayerID = 1;
    // Route ids are counted for each player separately. Player 1 could own a route with the same
    // number, and in that case this check would say nothing about foreign routes.
    if (Routes(1).FindRoute(id) == nullptr) {
        EXPECT_EQ(expand(id, 1, 2), "|");
    }
    m_Engine->m_CurPlayerID = 0;
}

// The names are given by status number, so the expected words also document which treaty follows
// which. The selected object and the players of the context are two separate ways to the same
// status.
TEST_F(TextTagInfoTextsTest, QuestTagsTreatyStatusNamesColoursAndTheNextTreaty)
{
    // The bundled GUI balancing names no treaty status: give each one a name and a colour.
    std::vector<DiplomacyStatusEntry> names;
    std::vector<int32> colours;
    for (int32 status = 0; status < kGUITreatyStateCount; ++status) {
        auto& entry = const_cast<DiplomacyStatusEntry&>(g_pGUIBalancing->GetDiplomacyStatus(status));
        auto& colour = const_cast<int32&>(g_pGUIBalancing->GetDiplomacyStateColor(status));
        names.push_back(entry);
        colours.push_back(colour);
        // Name and colour both carry the status number: status 4 reads "treaty4" and has the
        // colour 0xFF102034. Either one shows which entry was used.
        entry.m_StatusName = 9400 + status;
        colour = static_cast<int32>(0xFF102030u + static_cast<uint32>(status));
        m_GUI.m_Texts.m_Texts[static_cast<uint32>(9400 + status)] = "treaty" + std::to_string(status);
    }
    // The status is stored on both sides. The test sets the two alike, so it makes no difference
    // from which player a tag reads it.
    Player(0)->SetTreatyStatus(1, TREATY_TRADETREATY);
    Player(1)->SetTreatyStatus(0, TREATY_TRADETREATY);
    ASSERT_EQ(Player(0)->GetTreatyStatus(1), TREATY_TRADETREATY);
    CTextFormat format;
    TagContext::SetPlayer(format, 0);
    TagContext::SetTreatyPartner(format, 1);
    EXPECT_EQ(Expand(u"[MSGQUEUE_TREATYSTATUS]", format), "[COLOR 0xFF102034]treaty4[DEFAULTCOLOR]");
    // A trade treaty leads to an alliance.
    EXPECT_EQ(Expand(u"[TREATYPARTNER_NEXT_TREATY]", format), "treaty6");
    struct SCase
    {
        int32 m_Status;
        std::string m_Next;
    };
    // The next treaty is the full treaty of the following stage. A pact does not count as a stage
    // of its own: with peace as a treaty or as a pact the next one is the trade treaty in both
    // cases.
    for (const SCase& c : std::vector<SCase>{{TREATY_NONE, "treaty2"},
                                             {TREATY_WAR, "treaty2"},
                                             {TREATY_PEACETREATY, "treaty4"},
                                             {TREATY_PEACEPACT, "treaty4"},
                                             {TREATY_ALLIANCEPACT, "treaty6"}}) {
        Player(0)->SetTreatyStatus(1, c.m_Status);
        EXPECT_EQ(Expand(u"[TREATYPARTNER_NEXT_TREATY]", format), c.m_Next) << c.m_Status;
    }
    Player(0)->SetTreatyStatus(1, TREATY_PEACEPACT);
    // The selected object's owner: the local player's treaty with it.
    World()->SelectByHID(Warehouse(2, 1));
    // The local player made a peace pact with player 1 a moment ago, and the selected warehouse
    // belongs to that player. The name stands alone here, without the colour that the message row
    // adds.
    EXPECT_EQ(Expand(u"[SELECTED_HANDLE_PLAYER_DIPLOMACY_STATUS]"), "treaty3");
    // Unknown players and partners name nothing.
    TagContext::SetTreatyPartner(format, 40);
    EXPECT_EQ(Expand(u"[MSGQUEUE_TREATYSTATUS][TREATYPARTNER_NEXT_TREATY]", format), "");
    TagContext::SetTreatyPartner(format, 1);
    TagContext::SetPlayer(format, -1);
    EXPECT_EQ(Expand(u"[MSGQUEUE_TREATYSTATUS]", format), "");
    // A status without a name shows nothing.
    const_cast<DiplomacyStatusEntry&>(g_pGUIBalancing->GetDiplomacyStatus(3)).m_StatusName = 0;
    EXPECT_EQ(Expand(u"[SELECTED_HANDLE_PLAYER_DIPLOMACY_STATUS]"), "");
    // Names and colours were saved in the same loop order, so one index fits both lists. This also
    // brings back the name that was set to 0 just before.
    for (int32 status = 0; status < kGUITreatyStateCount; ++status) {
        const_cast<DiplomacyStatusEntry&>(g_pGUIBalancing->GetDiplomacyStatus(status)) = names[static_cast<size_t>(status)];
        const_cast<int32&>(g_pGUIBalancing->GetDiplomacyStateColor(status)) = colours[static_cast<size_t>(status)];
    }
}

TEST_F(TextTagInfoTextsTest, QuestTagsThePartnersReputationAndItsTreatyThresholds)
{
    CPlayer* computer = Player(3);
    ASSERT_NE(computer, nullptr);
    computer->SetProfile(30004);
    ASSERT_NE(computer->GetProfileData(), nullptr);
    // Reputation is kept in hundredths, and the row drops the rest: 4250 is shown as 42.
    computer->m_Reputation[0] = 4250;
    const CProfileDataContainer* profile = computer->GetProfileData();
    int32 limits[4];
    // The limits are asked from the same function with the profile of the partner, so the test
    // does not depend on the numbers in that profile. The checks below make sure that neighbouring
    // upper levels differ, otherwise a wrong level could pass.
    for (int32 level = 0; level < 4; ++level)
        limits[level] = CPlayer::GetReputationLimit(profile, level);
    ASSERT_NE(limits[1], limits[2]);
    ASSERT_NE(limits[2], limits[3]);
    CTextFormat format;
    TagContext::SetTreatyPartner(format, 3);
    EXPECT_EQ(Expand(u"[TREATYPARTNER_REPUTATION]", format), "42");
    struct SCase
    {
        int32 m_Status;
        std::u16string m_Tag;
        std::string m_Expected;
    };
    // War reads level 0, the stage of peace level 1, trade level 2 and alliance level 3. The form
    // with an argument uses the number as level directly; with four levels, 4 and -1 are outside.
    const std::vector<SCase> cases = {
        {TREATY_WAR, u"[TREATYPARTNER_REPUTATION_THRESHOLD]", std::to_string(limits[0])},
        {TREATY_PEACETREATY, u"[TREATYPARTNER_REPUTATION_THRESHOLD]", std::to_string(limits[1])},
        {TREATY_PEACEPACT, u"[TREATYPARTNER_REPUTATION_THRESHOLD]", std::to_string(limits[1])},
        {TREATY_TRADEPACT, u"[TREATYPARTNER_REPUTATION_THRESHOLD]", std::to_string(limits[2])},
        {TREATY_ALLIANCETREATY, u"[TREATYPARTNER_REPUTATION_THRESHOLD]", std::to_string(limits[3])},
        // An argument picks the level itself, whatever the treaty.
        {TREATY_WAR, u"[TREATYPARTNER_REPUTATION_THRESHOLD 2]", std::to_string(limits[2])},
        {TREATY_WAR, u"[TREATYPARTNER_REPUTATION_THRESHOLD 4]", ""},
        {TREATY_WAR, u"[TREATYPARTNER_REPUTATION_THRESHOLD -1]", ""},
    };
    for (const SCase& c : cases) {
        Player(0)->SetTreatyStatus(3, c.m_Status);
        EXPECT_EQ(Expand(c.m_Tag, format), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    }
    // A partner without an AI profile keeps no reputation.
    CPlayer* plain = Player(4);
    ASSERT_NE(plain, nullptr);
    // The check depends on the bundled data and is left out if this player does have a profile.
    if (plain->GetProfileData() == nullptr) {
        TagContext::SetTreatyPartner(format, 4);
        EXPECT_EQ(Expand(u"[TREATYPARTNER_REPUTATION][TREATYPARTNER_REPUTATION_THRESHOLD 1]", format), "");
    }
    TagContext::SetTreatyPartner(format, 31);
    EXPECT_EQ(Expand(u"[TREATYPARTNER_REPUTATION][TREATYPARTNER_REPUTATION_THRESHOLD 1]", format), "");
}

TEST_F(TextTagInfoTextsTest, PlayerTagsTheKeyBoundToAFunction)
{
    // There is no key table yet, so the tag has nothing to look in. The table built on the next
    // line is not passed to anyone by this test, yet the tag finds the binding afterwards.
    EXPECT_EQ(Expand(u"[BINDING KD_SCREENSHOT]"), "");
    CKeyFunctionTable table;
    table.AddFromText("KD_SCREENSHOT", 0, "CONTROL F5");
    auto& texts = m_GUI.m_Texts.m_Texts;
    // The names of keys are texts numbered from a base by the Windows virtual key code: 0x11 is
    // the control key and 0x74 is F5.
    texts[CKeyDef::kKeyNameTextBase + 0x11] = "Ctrl";
    texts[CKeyDef::kKeyNameTextBase + 0x74] = "F5";
    // The modifier first, then the key.
    EXPECT_EQ(Expand(u"[BINDING KD_SCREENSHOT]"), "Ctrl F5");
    // Blanks around the name of the function are ignored, so a template with careless spacing
    // still finds its binding.
    EXPECT_EQ(Expand(u"[BINDING  KD_SCREENSHOT ]"), "Ctrl F5");
    EXPECT_EQ(Expand(u"[BINDING KD_NOTBOUND][BINDING]"), "");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheIslandsPickupAndBeggarCooldownsWhileTheyRun)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    // All times here are milliseconds of game time. The cooldown must be longer than the 25
    // seconds used below, so that there is something left to show.
    const int32 length = g_pBalancing->GetBeggars()->m_SoulhunterCooldown;
    ASSERT_GT(length, 25000);
    // Never released: nothing.
    Island(1)->SetCooldown(4, -1);
    EXPECT_EQ(Expand(u"[RELEASE_BEGGAR_COOLDOWN]"), "");
    // Released 25 s ago: what is left, as a duration.
    const int32 now = World()->GetGameTime();
    // An island stores when a cooldown began and not when it ends. With a length of 600000 and a
    // start 25 seconds ago, 575 seconds are left. A stored -1 means that it never began.
    Island(1)->SetCooldown(4, now - 25000);
    const int32 left = (length - 25000) / 1000;
    EXPECT_EQ(Expand(u"[RELEASE_BEGGAR_COOLDOWN]"), Narrow(CGUIListenerHelper::FormatDuration(left)));
    ASSERT_GT(left, 0);
    // Run out: nothing again.
    Island(1)->SetCooldown(4, now - length - 1000);
    EXPECT_EQ(Expand(u"[RELEASE_BEGGAR_COOLDOWN]"), "");
    Island(1)->SetCooldown(4, -1);

    // The instant pickup's cooldown is the island's first, shared by its buildings.
    const int32 pickup = g_pBalancing->GetTransporter()->m_QuickTransportCooldown;
    ASSERT_GT(pickup, 5000);
    EXPECT_EQ(Expand(u"[PICKUP_COOLDOWN_TIME]"), "");
    // Entry 0 belongs to the pickup and entry 4 to the beggars. Both rows are read in one text to
    // show that a running pickup does not appear as a waiting time for beggars.
    Island(1)->SetCooldown(0, now - 5000);
    EXPECT_EQ(Expand(u"[PICKUP_COOLDOWN_TIME]|[RELEASE_BEGGAR_COOLDOWN]"),
              Narrow(CGUIListenerHelper::FormatDuration((pickup - 5000) / 1000)) + "|");
    Island(1)->SetCooldown(0, -1);
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[RELEASE_BEGGAR_COOLDOWN]"), "");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsTheArenasLongestRunningTournamentCooldown)
{
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(warehouse, nullptr);
    World()->SelectByHID(warehouse->m_ID);
    const int32 length = g_pBalancing->GetTournament()->m_TournamentCooldown;
    ASSERT_GT(length, 60000);
    const int32 now = World()->GetGameTime();
    // Turns the time since the start into the text expected for the rest, in whole seconds and
    // with the formatter that the HUD uses.
    const auto left = [&](int32 elapsed) { return Narrow(CGUIListenerHelper::FormatDuration((length - elapsed) / 1000)); };
    // Each kind keeps its own start; the arena waits for the latest one.
    const struct {
        int32 first, second, third;
        std::string expected;
    } cases[] = {
        {-1, -1, -1, ""},
        {now - 10000, -1, -1, left(10000)},
        {-1, -1, now - 20000, left(20000)},
        {now - 50000, now - 20000, now - 40000, left(20000)},
        // Run out, or started in the future (a stamp a load may carry): nothing.
        {now - length - 1000, now + 5000, -1, ""},
    };
    for (const auto& c : cases) {
        // Tournament kinds use the entries 1 to 3. All three are set in each round, so no start is
        // left from the case before.
        Island(1)->SetCooldown(1, c.first);
        Island(1)->SetCooldown(2, c.second);
        Island(1)->SetCooldown(3, c.third);
        EXPECT_EQ(Expand(u"[COOLDOWN_TOURNAMENT_ARENA]"), c.expected) << c.first << " " << c.second << " " << c.third;
    }
    // The other island cooldowns are not the arena's.
    Island(1)->SetCooldown(1, -1);
    Island(1)->SetCooldown(2, -1);
    Island(1)->SetCooldown(3, -1);
    Island(1)->SetCooldown(0, now - 1000);
    Island(1)->SetCooldown(4, now - 1000);
    EXPECT_EQ(Expand(u"[COOLDOWN_TOURNAMENT_ARENA]"), "");
    Island(1)->SetCooldown(0, -1);
    Island(1)->SetCooldown(4, -1);
    // One cooldown is running when the selection is cleared. The empty result can thus be put down
    // to the missing object and not to an arena that is ready.
    Island(1)->SetCooldown(2, now - 1000);
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[COOLDOWN_TOURNAMENT_ARENA]"), "") << "no selected object";
    Island(1)->SetCooldown(2, -1);
}

TEST_F(TextTagInfoTextsTest, QuestTagsTriggerVariablesAndTimers)
{
    // Without a trigger engine the rows name nothing.
    ASSERT_EQ(m_Engine->GetTriggerEngine(), nullptr);
    EXPECT_EQ(Expand(u"[ABLVARIABLE Ships][ABLTIMER Storm][FLOWCONTROL_VARIABLE_VALUE_NUMBER Ships]"), "");
    CTriggerEngine engine;
    CTriggerEngine* triggers = &engine;
    // The engine is handed the address of a local variable. It has to be taken back at the end of
    // the test, before the variable goes out of scope.
    m_Engine->SetTriggerEngine(triggers);
    triggers->SetVariable(CZQString("Ships"), 7);
    // This variable holds the number of a text and is read in capitals below, which shows that
    // names are compared without regard to case.
    triggers->SetVariable(CZQString("goal"), 818);
    triggers->SetTimer(CZQString("Storm"), 125000);
    triggers->SetTimer(CZQString("Last"), 45000);
    m_GUI.m_Texts.m_Texts[818] = "Goal text";
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    // An unknown variable counts as 0, an unknown timer shows nothing. The timers are
    // milliseconds: 125000 gives 2:05. The value 7 is no text number in this table, so the row for
    // texts is empty for it.
    const std::vector<SCase> cases = {
        {u"[FLOWCONTROL_VARIABLE_VALUE_NUMBER Ships]", "7"},
        {u"[ABLVARIABLE Ships]", "7"},
        {u"[ABLVARIABLE Unknown]", "0"},
        // A timer is not a variable.
        {u"[ABLVARIABLE Storm]", "0"},
        {u"[FLOWCONTROL_VARIABLE_VALUE_TEXTID GOAL]", "Goal text"},
        {u"[FLOWCONTROL_VARIABLE_VALUE_TEXTID Ships]", ""},
        {u"[ABLTIMER Storm]", "2:05"},
        // The last minute in red.
        {u"[ABLTIMER Last]", "[COLOR 0xFF800000]0:45[DEFAULTCOLOR]"},
        {u"[ABLTIMER Unknown]", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    m_Engine->SetTriggerEngine(nullptr);
}

TEST_F(TextTagInfoTextsTest, QuestTagsMessageRoutesShipsAndMines)
{
    const int32 own = Routes(0).CreateRoute();
    Routes(0).FindRoute(own)->m_Name = CZQStringW(u"Spice run");
    // Route ids count per player: the foreign route takes an id the local player has not.
    int32 foreign = Routes(1).CreateRoute();
    // Both players may be given the same first number. More routes are created until the ids
    // differ, so that the foreign route cannot be confused with the local player's own.
    while (foreign == own)
        foreign = Routes(1).CreateRoute();
    Routes(1).FindRoute(foreign)->m_Name = CZQStringW(u"Bob's loop");
    CTextFormat format;
    TagContext::SetRouteId(format, own);
    TagContext::SetPlayer(format, 0);
    TagContext::SetSecondPlayer(format, 1);
    EXPECT_EQ(Expand(u"[MSGQUEUE_TRADEROUTE_NAME]", format), "Spice run");
    EXPECT_EQ(Expand(u"[TRADEROUTE_NAME]", format), "Spice run");
    TagContext::SetRouteId(format, foreign);
    // With the argument 1 the route is looked up for the second player of the context. The message
    // row has no such choice and asks the local player's routes alone.
    EXPECT_EQ(Expand(u"[TRADEROUTE_NAME 1]", format), "Bob's loop");
    EXPECT_EQ(Expand(u"[MSGQUEUE_TRADEROUTE_NAME]", format), "") << "not a route of the local player";
    TagContext::SetRouteId(format, 987654);
    EXPECT_EQ(Expand(u"[TRADEROUTE_NAME][MSGQUEUE_TRADEROUTE_NAME]", format), "");

    // A ship of the message by its HID, else the name the message kept.
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    CTextFormat message;
    // The message keeps the name of the ship as its text. It is used when the id leads to no
    // object any more, for instance after the ship has sunk.
    message.m_Text = CZQStringW(u"Sunk Sally");
    TagContext::SetHIDOrQuest(message, ship->m_ID);
    EXPECT_EQ(Expand(u"[MSGQUEUE_SHIPNAME]", message), Narrow(ship->GetHandleName()));
    TagContext::SetHIDOrQuest(message, 987654);
    EXPECT_EQ(Expand(u"[MSGQUEUE_SHIPNAME]", message), "Sunk Sally");
    // The improved mine's text stands five GUIDs after the mine's.
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(kHouse + 5)] = "Deep mine";
    TagContext::SetGUID(message, kHouse);
    EXPECT_EQ(Expand(u"[MSGQUEUE_IMPROVEDMINE]", message), "Deep mine");

    // The gold coins of a level: the local player's income of it over every island.
    int64 peasants = 0;
    // Summed in 64 bits over all islands, in the same way as the row is meant to do it; level 7 is
    // the peasants'.
    for (const auto& entry : World()->GetIslands())
        peasants += entry.second->GetIncome(7, 0);
    EXPECT_EQ(Expand(u"[GOLD_COINS_BY_PEASANTS]"), std::to_string(peasants));
}

TEST_F(TextTagInfoTextsTest, PlayerTagsPlayerCounterByStatisticName)
{
    // The counter is raised by 4 and then read back for the comparison, because the game may have
    // counted something before. The check that follows makes sure that the row is not simply
    // empty.
    Player(0)->AddPlayerCounter(StatisticFromName("SolvedQuests", -1), 4);
    EXPECT_EQ(Expand(u"[PLAYERCOUNTER SolvedQuests]"),
              std::to_string(Player(0)->GetPlayerCounter(StatisticFromName("SolvedQuests", -1))));
    EXPECT_NE(Expand(u"[PLAYERCOUNTER SolvedQuests]"), "");
    EXPECT_EQ(Expand(u"[PLAYERCOUNTER NoSuchCounter]"), "");
}

TEST_F(TextTagInfoTextsTest, PlayerTagsScreenshotPathWithForwardSlashes)
{
    EXPECT_EQ(Expand(u"[SCREENSHOT_PATH]"), "");
    // The path mixes both kinds of slash. The backslashes are turned round and the slash that was
    // already there stays as it is.
    m_Processor.SetScreenshotFolder(CZQStringW(u"C:\\Users\\ann\\Shots/2027"));
    EXPECT_EQ(Expand(u"[SCREENSHOT_PATH]"), "C:/Users/ann/Shots/2027");
}

TEST_F(TextTagInfoTextsTest, SelectionTagsBuildingCostsFromTheSelectedShipsHold)
{
    // A building of four tons of wood.
    constexpr int32 kWoodHouse = 111102;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Wood.xml")
        << "<Assets><Asset><Template>Residence</Template><Values><Standard><Name>wood house</Name><GUID>" << kWoodHouse
        << "</GUID></Standard><BuildCost><ProductCost><Wood>4000</Wood></ProductCost></BuildCost></Values></Asset>"
           "</Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Wood.xml").c_str()));
    SBuildCosts costs;
    // The costs are asked for player 0 on island 1 and come back in kilograms per ware. The asset
    // names one ware, so the first entry of the map is the complete list.
    Island(1)->GetAssetCosts(costs, 0, 100, kWoodHouse);
    ASSERT_EQ(costs.goods.size(), 1u);
    const auto [ware, kg] = *costs.goods.begin();
    ASSERT_EQ(kg, 4000);
    // The number shown is in tons: 4000 kg are printed as 4.
    const std::string icon = "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(ware)) + " 0] " +
                             std::to_string(kg / 1000) + "[DEFAULTCOLOR]";
    // Without a selected ship the costs from a ship are not handled.
    EXPECT_EQ(Expand(u"[BUILDING_COSTS_FROM_SHIP 111102]"), "[BUILDING_COSTS_FROM_SHIP 111102]");
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    auto* hold = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(hold, nullptr);
    World()->SelectByHID(ship->m_ID);
    // An empty hold: the ware is missing, whatever the warehouse holds.
    Island(1)->GetWarehouse(0)->ChangeStock(ware, kg * 10);
    std::string text = Expand(u"[BUILDING_COSTS_FROM_SHIP 111102]");
    EXPECT_NE(text.find("<red>" + icon), std::string::npos) << text;
    const int32 capacity = hold->GetSlotCount() * hold->GetSlotCapacity();
    ASSERT_GT(capacity, 0);
    EXPECT_EQ(Expand(u"[SHIP_LOAD_CAPACITY]"), "0t / " + std::to_string(capacity) + "t");
    // Loaded with it in tons: affordable.
    hold->SetSlot(0, ware, kg / 1000, false, 0);
    EXPECT_EQ(Expand(u"[SHIP_LOAD_CAPACITY]"), std::to_string(kg / 1000) + "t / " + std::to_string(capacity) + "t");
    text = Expand(u"[BUILDING_COSTS_FROM_SHIP 111102]");
    EXPECT_NE(text.find("<green>" + icon), std::string::npos) << text;
    // Nothing is being placed: build mode names no building.
    EXPECT_EQ(Expand(u"[BUILDING_COSTS FROM_BUILD_MODE]"), "[BUILDING_COSTS FROM_BUILD_MODE]");
    EXPECT_EQ(Expand(u"[BUILDING_COSTS 987654]"), "[BUILDING_COSTS 987654]") << "no such asset";
}

// --- Award conditions of the current profile ------------------------------------------

namespace
{
// Writes one entry of a condition list. Parameter and difficulty are the same for all of them;
// type, relation, target and text differ, and the text number is what makes a condition
// recognisable in the result.
std::string Condition(const char* type, const char* relation, int32 value, int32 text)
{
    return El("Item", El("ValueType", type) + El("ValueTypeParameter", "0") + El("Relation", relation) +
                          El("Value", std::to_string(value)) + El("Difficulty", "Easy") +
                          El("ConditionText", std::to_string(text)));
}

// Replaces the bundled balancing by a small one with one medal and one title, and selects a
// profile whose statistics the tests can fill. With so few awards each total in the expected texts
// can be counted by hand.
class TextTagAwardTest : public TextTagInfoTextsTest
{
protected:
    static constexpr int32 kGoldMedalLevel = 5003; // the gold level's "Name"
    static constexpr int32 kTitle = 6001;

    // The world has to be started before the balancing is exchanged, because the small one
    // contains nothing but awards and could not carry a game.
    void SetUp() override
    {
        TextTagInfoTextsTest::SetUp();
        // Only time values are recorded in a profile's statistics; gold stays 0.
        const std::string conditions =
            El("Conditions", Condition("PlaytimeInPerspective", "GreaterOrEqual", 5000, 801) +
                                 Condition("ContinuousPlaytime", "LessOrEqual", 10000, 802) +
                                 Condition("Playtime", "Greater", 90000, 803) +
                                 Condition("Gold", "GreaterOrEqual", 5000, 805));
        const std::string levels = El("Levels", El("Bronze", El("Name", "5001")) + El("Silver", El("Name", "5002")) +
                                                    El("Gold", El("Name", std::to_string(kGoldMedalLevel)) +
                                                                   El("Points", "25") + conditions));
        const std::string medals = El("Medals", El("Item", El("Type", "Medal") + El("Group", "Economy") +
                                                               El("Name", "5000") + levels));
        const std::string titles = El("Titles", El("Item", El("Type", "Title") + El("Group", "Diplomacy") +
                                                               El("Name", std::to_string(kTitle)) + El("Points", "7") +
                                                               El("Conditions", Condition("Gold", "GreaterOrEqual", 3, 804))));
        // The pointer to the bundled balancing is kept for TearDown. The replacement is owned by
        // the container in this fixture, so the global pointer is valid only as long as the
        // container lives.
        m_SavedBalancing = g_pBalancing;
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, El("Balancing", medals + titles));
        ASSERT_NE(m_Balancing->GetBalancing(), nullptr);
        g_pBalancing = m_Balancing->GetBalancing();
        ASSERT_EQ(g_pBalancing->GetMedals()->size(), 1u);

        // The entry is created by the index access, and the id inside it has to match the key.
        // Selecting the profile comes last, since Stats and the profile tags work on the selected
        // one.
        CPlayerProfile& profile = m_Profiles.m_Profiles[5];
        profile.m_ProfileID = 5;
        profile.m_Name = CZQStringW(u"Carla");
        ASSERT_TRUE(m_Profiles.SelectProfile(5));
        auto& texts = m_GUI.m_Texts.m_Texts;
        for (uint32 id : {801u, 802u, 803u, 804u, 805u})
            texts[id] = "c" + std::to_string(id);
    }
    // The bundled balancing returns before the base fixture shuts the world down, so the shutdown
    // runs with the data the world was started with.
    void TearDown() override
    {
        g_pBalancing = m_SavedBalancing;
        TextTagInfoTextsTest::TearDown();
    }
    CGameStats& Stats() { return m_Profiles.GetCurrentProfile()->m_GameStats; }

    CPropertyDataBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    CPlayerProfiles m_Profiles {nullptr};
};
} // namespace

TEST_F(TextTagAwardTest, InfoTextsMedalAndTitleLookUps)
{
    // The level is reported through the second argument: 0 for bronze, 1 for silver, 2 for gold.
    // The GUID of any of the three leads to the same medal record.
    int32 level = -1;
    const SBalancingMedal* medal = FindMedalLevelByGUID(kGoldMedalLevel, level);
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(FindMedalLevelByGUID(5002, level), medal);
    EXPECT_EQ(level, 1);
    // Medals and titles are separate lists. The GUID of a title finds no medal, and that of a
    // medal level finds no title.
    EXPECT_EQ(FindMedalLevelByGUID(kTitle, level), nullptr);
    ASSERT_NE(FindTitleByGUID(kTitle), nullptr);
    EXPECT_EQ(FindTitleByGUID(kTitle)->m_Points, 7);
    EXPECT_EQ(FindTitleByGUID(kGoldMedalLevel), nullptr);
}

TEST_F(TextTagAwardTest, InfoTextsConditionCurrentValuesCappedAndNot)
{
    // The sums are milliseconds and are chosen to meet all three time conditions. No gold is
    // recorded, so the fourth condition stays open and shows 0.
    Stats().AddSum(0, CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE, 0, 7200);
    Stats().AddSum(0, QuestConditionFromName("ContinuousPlaytime", -1), 0, 3000);
    Stats().AddSum(0, CGameStats::VALUE_PLAYTIME, 0, 125000);
    struct SCase
    {
        std::string m_Tag;
        std::string m_Expected;
    };
    const std::string medal = std::to_string(kGoldMedalLevel);
    // Capping goes towards the target: 7200 against "at least 5000" becomes 5000, shown as 00:05,
    // and 3000 against "at most 10000" becomes 10000, shown as 00:10. A gold value of 0 has not
    // reached its target and stays 0.
    const std::vector<SCase> cases = {
        // Milliseconds shown as durations; capped at the target on the near side.
        {"[PA_CONDITION_CURVALUE " + medal + " 0]", "00:07"},
        {"[PA_CONDITION_CURVALUE_CAPPED " + medal + " 0]", "00:05"},
        {"[PA_CONDITION_CURVALUE " + medal + " 1]", "00:03"},
        {"[PA_CONDITION_CURVALUE_CAPPED " + medal + " 1]", "00:10"},
        {"[PA_CONDITION_CURVALUE " + medal + " 2]", "02:05"},
        {"[PA_CONDITION_CURVALUE " + medal + " 3]", "0"},
        {"[PA_CONDITION_CURVALUE_CAPPED " + medal + " 3]", "0"},
        {"[PA_CONDITION_VALUE " + medal + " 2]", "01:30"},
        {"[PA_CONDITION_VALUE " + medal + " 3]", "5,000"},
        // Outside the condition list or no such award: nothing.
        {"[PA_CONDITION_CURVALUE " + medal + " 4]", ""},
        {"[PA_CONDITION_CURVALUE " + medal + " -1]", ""},
        {"[PA_CONDITION_CURVALUE 999 0]", ""},
        {"[PA_CONDITION_VALUE " + medal + "]", ""},
        {"[PA_CONDITION_CURVALUE " + std::to_string(kTitle) + " 0]", "0"},
        {"[PA_POINTS " + medal + "]", "25"},
        {"[PA_POINTS " + std::to_string(kTitle) + "]", "7"},
        // Met conditions in the met colour, the others in kind 5.
        {"[PA_CONDITIONS " + medal + "]",
         "<green>c801[DEFAULTCOLOR][CR]<green>c802[DEFAULTCOLOR][CR]<green>c803[DEFAULTCOLOR][CR]<k5>c805[DEFAULTCOLOR][CR]"},
        {"[PA_CONDITIONS " + std::to_string(kTitle) + "]", "<k5>c804[DEFAULTCOLOR][CR]"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(std::u16string(c.m_Tag.begin(), c.m_Tag.end())), c.m_Expected) << c.m_Tag;
}

TEST_F(TextTagAwardTest, PlayerTagsOfTheCurrentProfile)
{
    m_GUI.m_Texts.m_Texts[110007] = "online";
    m_GUI.m_Texts.m_Texts[110008] = "local";
    m_GUI.m_Texts.m_Texts[kTitle] = "Count";
    EXPECT_EQ(Expand(u"[PLAYER_PROFILE_NAME]"), "Carla");
    EXPECT_EQ(Expand(u"[PLAYER_PROFILE_TYPE]"), "local");
    EXPECT_EQ(Expand(u"[PLAYERTITLE]"), "");
    // The totals come from the small balancing: three medal levels and one title, four awards
    // together. Each level of a medal counts as an award of its own.
    EXPECT_EQ(Expand(u"[EARNED_MEDAL_COUNT]"), "0/3");
    EXPECT_EQ(Expand(u"[EARNED_TITEL_COUNT]"), "0/1");
    EXPECT_EQ(Expand(u"[EARNED_ACHIEVEMENT_COUNT]"), "0/4");
    EXPECT_EQ(Expand(u"[DOWNLOADED_PROFILES_COUNT]"), "0");
    CPlayerProfile& profile = *m_Profiles.GetCurrentProfile();
    // The type of the profile follows from the name of the online account: it is online as soon as
    // such a name is set.
    profile.m_OnlineAccountUsername = CZQStringW(u"carla77");
    profile.m_TitleGUID = kTitle;
    // Two medal levels and the title are gained. The two separate counts rise to 2 and 1, and the
    // common one is their sum.
    profile.m_GainedAchievements = {5001, 5002, kTitle};
    EXPECT_EQ(Expand(u"[PLAYER_PROFILE_TYPE]"), "online");
    EXPECT_EQ(Expand(u"[ONLINE_ACCOUNT_USERNAME]"), "carla77");
    EXPECT_EQ(Expand(u"[PLAYERTITLE]"), "Count");
    EXPECT_EQ(Expand(u"[EARNED_MEDAL_COUNT]"), "2/3");
    EXPECT_EQ(Expand(u"[EARNED_TITEL_COUNT]"), "1/1");
    EXPECT_EQ(Expand(u"[EARNED_ACHIEVEMENT_COUNT]"), "3/4");

    // Play times: the profile's over all games, the local player's in this one.
    Stats().AddSum(0, CGameStats::VALUE_PLAYTIME, 0, 3725000);
    // Play time of the profile is added up over both entries: 3725000 and 1000 make 3726 seconds,
    // which is one hour, two minutes and six seconds. The local player's time in this game is kept
    // elsewhere and does not mix with it.
    Stats().AddSum(1, CGameStats::VALUE_PLAYTIME, 0, 1000);
    Player(0)->GameStats.AddSum(0, CGameStats::VALUE_PLAYTIME, 0, 59000);
    EXPECT_EQ(Expand(u"[OVERALL_PLAY_TIME]"), "01:02:06");
    EXPECT_EQ(Expand(u"[CURRENT_GAME_PLAY_TIME]"), "00:59");
    // The points earned with the gained awards less those spent.
    EXPECT_EQ(Expand(u"[REMAINING_ACHIEVEMENT_POINTS]"),
              std::to_string(GetEarnedActivationPoints() - m_Profiles.GetSpentActivationPoints()));
    // Without this check the comparison above could hold with 0 on both sides and would not show
    // that gained awards count.
    EXPECT_GT(GetEarnedActivationPoints(), 0) << "the gained title carries points";
}

// --- Quest info texts with sub-quests --------------------------------------------------

namespace
{
// These GUIDs are written into the quest world and used again for the look-up through Quest. They
// are not the quest ids: a running quest has an id of its own, and that one is what the tags and
// the list of sub-quests expect.
constexpr int32 kParent = 320001;
constexpr int32 kSubA = 320002;
constexpr int32 kSubB = 320003;
constexpr int32 kSubOfA = 320004;
constexpr int32 kTimed = 320005;
constexpr int32 kWares = 320006;
// A quest with text values, an escort and residents to get.
constexpr int32 kValues = 320007;
// A story quest, a main quest and a win quest.
constexpr int32 kStory = 320008;
constexpr int32 kMain = 320009;
constexpr int32 kWin = 320010;
// A mapping task priced in goods and an item.
constexpr int32 kMapping = 320011;
// A trade quest: gold to trade and honour that grow with its level, and a reputation.
constexpr int32 kTrade = 320012;
// The corsair's quests of buying treaties and of sinking its ships.
constexpr int32 kCorsairTreaties = 320013;
constexpr int32 kCorsairShips = 320014;
// Two maps to find, named by the quest, won by two counters and a building count.
constexpr int32 kCounted = 320015;
// A building task with a needed-wares list.
constexpr int32 kNeeded = 320016;
constexpr int32 kTaskHouse = 102001;
// A call for help against an enemy's ships.
constexpr int32 kHelp = 320017;

// A quest won by player counters. The conditions arrive as finished items, so a quest can list
// several counters, which the corsair test needs.
std::string CorsairQuestAsset(int32 guid, const char* type, const std::string& conditions)
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender><QuestType>" + type +
           "</QuestType></Quest><WinConditions><PlayerCounterToWin>" + conditions +
           "</PlayerCounterToWin></WinConditions></Values></Asset>";
}

std::string TypedQuestAsset(int32 guid, const char* type)
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender><QuestType>" + type +
           "</QuestType></Quest></Values></Asset>";
}

// Further groups are added beside the Quest group and not inside it, so each caller has to pass
// complete groups with their own outer element.
std::string QuestAsset(int32 guid, int32 infoText, const std::string& groups = "")
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender><QuestInfoText>" + std::to_string(infoText) +
           "</QuestInfoText></Quest>" + groups + "</Values></Asset>";
}

// A quest asking for wood, tools and two items, with a story, a sender, a
// price and a difficulty.
std::string WaresQuestAsset()
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(kWares) +
           "</GUID></Standard><Quest><QuestSender>906</QuestSender><QuestStoryText>907</QuestStoryText>"
           "<MoneyToPay>250</MoneyToPay><Difficulty>Normal</Difficulty></Quest>"
           "<GetWares><WaresToGet><Wood>30</Wood><Tools>5</Tools></WaresToGet><ItemsToGet><Item><Item>20002</Item>"
           "<ItemCount>2</ItemCount></Item></ItemsToGet></GetWares></Values></Asset>";
}

// Fixture with a world whose quests are written for these tests. All of them are in the pool of
// one sender. The tests look a quest up by its GUID, adjust its state or data, and expand tags
// with its id as context.
class TextTagQuestInfoTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // All quests are created in one step, as they have to be known when the world starts. A
        // new case needs its asset in this list; adding a constant alone is not enough.
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(*m_Engine, "InfoTextWorld",
                                                      QuestAsset(kParent, 901) + QuestAsset(kSubA, 902) +
                                                          QuestAsset(kSubB, 903) + QuestAsset(kSubOfA, 904) +
                                                          QuestAsset(kTimed, 905, "<Time><MaxTime>600000</MaxTime></Time>") +
                                                          WaresQuestAsset() +
                                                          QuestAsset(kValues, 908,
                                                                     "<TextTags><TextTagAmounts><Item><Amount>12</Amount></Item>"
                                                                     "<Item><Amount>-40</Amount></Item></TextTagAmounts></TextTags>"
                                                                     "<EscortShip><MinSurvivors>3</MinSurvivors></EscortShip>"
                                                                     "<GetResidentLevel><ResidentsPerLevel><Peasant>200</Peasant>"
                                                                     "<Nobleman>1</Nobleman></ResidentsPerLevel></GetResidentLevel>") +
                                                          TypedQuestAsset(kStory, "StoryQuest") +
                                                          TypedQuestAsset(kMain, "MainQuest") +
                                                          TypedQuestAsset(kWin, "WinQuest") +
                                                          QuestAsset(kMapping, 909,
                                                                     "<MapQuest><MapCount>2</MapCount><MapProducts>"
                                                                     "<Wood>10</Wood><Tools>5</Tools></MapProducts>"
                                                                     "<MapItems><Item><Item>20002</Item></Item></MapItems>"
                                                                     "</MapQuest>") +
                                                          "<Asset><Template>Quest</Template><Values><Standard><GUID>" +
                                                          std::to_string(kTrade) +
                                                          "</GUID></Standard><Quest><QuestSender>30002</QuestSender>"
                                                          "<RewardReputation>7</RewardReputation></Quest><TradeWares>"
                                                          "<TradeGoldAmount>1000</TradeGoldAmount><TradeHonour>40"
                                                          "</TradeHonour></TradeWares></Values></Asset>" +
                                                          CorsairQuestAsset(kCorsairTreaties, "BuyCorsairTreatiesQuest",
                                                                            "<Item><Counter>KilledCorsairShips</Counter>"
                                                                            "<Min>9</Min></Item><Item><Counter>"
                                                                            "BoughtCorsairTradeTreaties</Counter><Min>3"
                                                                            "</Min></Item>") +
                                                          CorsairQuestAsset(kCorsairShips, "KillCorsairShipsQuest",
                                                                            "<Item><Counter>KilledCorsairShips</Counter>"
                                                                            "<Min>5</Min></Item>") +
                                                          QuestAsset(kCounted, 910,
                                                                     "<Number><Singular>921</Singular><Plural>922"
                                                                     "</Plural></Number><MapQuest><MapCount>2</MapCount>"
                                                                     "</MapQuest><WinConditions><PlayerCounterToWin><Item>"
                                                                     "<Counter>KilledCorsairShips</Counter><Min>9</Min>"
                                                                     "</Item><Item><Counter>BoughtCorsairTradeTreaties"
                                                                     "</Counter><Min>1</Min></Item></PlayerCounterToWin>"
                                                                     "<ObjectsToWin><Item><Object>" +
                                                                         std::to_string(kTaskHouse) +
                                                                         "</Object><Min>30</Min></Item></ObjectsToWin>"
                                                                         "</WinConditions>") +
                                                          QuestAsset(kNeeded, 911,
                                                                     "<BuildObjects><BuildObjectGUID>" +
                                                                         std::to_string(kTaskHouse) +
                                                                         "</BuildObjectGUID></BuildObjects>"
                                                                         "<NeededWaresQuest><NeededWares><Item><Product>Wood"
                                                                         "</Product><Count>20</Count></Item><Item><Product>"
                                                                         "Tools</Product><Count>0</Count></Item></NeededWares>"
                                                                         "</NeededWaresQuest>") +
                                                          QuestAsset(kHelp, 912,
                                                                     "<CallForHelpQuest><ShipsToKill>3</ShipsToKill>"
                                                                     "</CallForHelpQuest>")));
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        for (uint32 id : {901u, 902u, 903u, 904u, 905u})
            m_GUI.m_Texts.m_Texts[id] = "q" + std::to_string(id);
        for (int32 guid : {kParent, kSubA, kSubB, kSubOfA, kTimed})
            ASSERT_NE(Quest(guid), nullptr) << guid;
        // The middle entry is an id that no quest has, placed between two valid ones. The builder
        // has to pass over it and go on with the next.
        Quest(kParent)->m_SubQuests = {Quest(kSubA)->m_QuestID, 987654, Quest(kSubB)->m_QuestID};
        Quest(kSubA)->m_SubQuests = {Quest(kSubOfA)->m_QuestID};
        for (int32 guid : {kParent, kSubA, kSubOfA, kTimed})
            Quest(guid)->m_QuestState = QuestState::Running;
        // One sub-quest stays idle, so that the form for running quests and the form for all
        // quests give different texts.
        Quest(kSubB)->m_QuestState = QuestState::Idle;
    }
    // Members are destroyed in reverse order, so the processor goes before the GUI. The pointer is
    // therefore removed from the text engine first.
    void TearDown() override
    {
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        CBundledGameTest::TearDown();
    }
    CQuestInstance* Quest(int32 guid)
    {
        return World()->GetQuestManager()->GetPool(QuestTest::kAdmiralSlot)->FindByGUID(guid);
    }
    std::string Expand(const std::u16string& text, const CTextFormat& format)
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), format, out));
        return Narrow(out);
    }

    CRecordingGUICore m_GUI;
    CTextTagProcessor m_Processor;
};
} // namespace

TEST_F(TextTagQuestInfoTest, InfoTextsQuestInfoTextWithTwoSubQuests)
{
    ASSERT_FALSE(Quest(kSubB)->IsRunning());
    CZQStringW text(u">");
    // The two flags choose the sub-quests: the first asks for running ones, the second for all of
    // them, and with neither the quest's own text stands alone. The sign at the start shows that
    // the text is appended.
    ASSERT_TRUE(BuildQuestInfoText(text, Quest(kParent)->m_QuestID, true, false));
    // The running sub-quest and its own running sub-quest; the missing and the
    // idle ones are left out.
    EXPECT_EQ(Narrow(text), ">q901[CR]q902[CR]q904");
    text = CZQStringW();
    ASSERT_TRUE(BuildQuestInfoText(text, Quest(kParent)->m_QuestID, false, true));
    // The order is depth first: the sub-quest of the first child comes before the second child.
    // The unknown id is missing in this form as well, since there is no quest to ask.
    EXPECT_EQ(Narrow(text), "q901[CR]q902[CR]q904[CR]q903");
    text = CZQStringW();
    ASSERT_TRUE(BuildQuestInfoText(text, Quest(kParent)->m_QuestID, false, false));
    EXPECT_EQ(Narrow(text), "q901");
    EXPECT_FALSE(BuildQuestInfoText(text, 987654, true, true));

    // The tag: the context quest, the running form unless form 4 asks for all.
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, Quest(kParent)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_INFOTEXT]", format), "q901[CR]q902[CR]q904");
    TagContext::SetInteger(format, 4);
    EXPECT_EQ(Expand(u"[QUEST_INFOTEXT]", format), "q901[CR]q902[CR]q904[CR]q903");
    // A quest that lists itself stops at the nesting limit instead of growing without end.
    Quest(kSubOfA)->m_SubQuests = {Quest(kSubOfA)->m_QuestID};
    TagContext::SetInteger(format, 0);
    const std::string nested = Expand(u"[QUEST_INFOTEXT]", format);
    // Searching backwards from position 0 can only match at the start, so this line checks how the
    // text begins. The exact number of repeats is left open; the next line just limits the length.
    EXPECT_EQ(nested.rfind("q901[CR]q902[CR]q904", 0), 0u) << nested;
    EXPECT_LT(nested.size(), 2000u);
}

namespace
{
// Decimal digits are ASCII, so they can be copied unit by unit into the wide string that a tag
// text needs.
std::u16string U16(int32 value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}
} // namespace

TEST_F(TextTagQuestInfoTest, QuestTagsToolTipReadsNameInfoTextAndTimeLeft)
{
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(kSubA)] = "Sub A";
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(kTimed)] = "Timed";
    m_GUI.m_Texts.m_Texts[179004] = "Left";
    const int32 sub = Quest(kSubA)->m_QuestID;
    CTextFormat none;
    EXPECT_EQ(Expand(u"[QUEST_TOOLTIP 0 " + U16(sub) +
                         u"]",
                     none),
              "[COLOR 0xFFFFA928]Sub A[DEFAULTCOLOR][CR]q902[CR]q904");
    // An unknown quest: the context quest stands in.
    CTextFormat context;
    // The context serves as a fallback: the id in the argument is tried first. With an empty
    // context nothing is left to fall back on, and the whole tool tip is empty.
    TagContext::SetHIDOrQuest(context, sub);
    EXPECT_EQ(Expand(u"[QUEST_TOOLTIP 0 987654]", context), "[COLOR 0xFFFFA928]Sub A[DEFAULTCOLOR][CR]q902[CR]q904");
    EXPECT_EQ(Expand(u"[QUEST_TOOLTIP 0 987654]", none), "");

    // A timed quest of the local player adds the time left; in red once below the warning.
    CQuestInstance* timed = Quest(kTimed);
    timed->m_PlayerID = 0;
    const int32 remaining = timed->GetRemainingTime();
    // The time left must be above the warning limit, because the expected text has no red. The
    // clock below is built from the remaining time and not from the 600000 of the asset, in case
    // some time has already passed.
    ASSERT_GT(remaining, g_pGUIBalancing->GetQuestTimeLeftWarning());
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", remaining / 60000, remaining / 1000 % 60);
    const std::string id = std::to_string(timed->m_QuestID);
    const std::u16string tag = u"[QUEST_TOOLTIP 0 " + std::u16string(id.begin(), id.end()) + u"]";
    EXPECT_EQ(Expand(tag, none), "[COLOR 0xFFFFA928]Timed[DEFAULTCOLOR][CR]q905[CR]Left " + std::string(clock));
    const std::u16string left = u"[QUEST_TIMELEFT " + std::u16string(id.begin(), id.end()) + u"]";
    EXPECT_EQ(Expand(left, none), "Left " + std::string(clock));
    // An untimed quest has no time left.
    EXPECT_EQ(Expand(u"[QUEST_TIMELEFT " + U16(sub) + u"]",
                     none),
              "");
}

TEST_F(TextTagQuestInfoTest, QuestTagsWaresStorySenderPriceDifficultyAndCalls)
{
    CQuestInstance* quest = Quest(kWares);
    ASSERT_NE(quest, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[906] = "The admiral";
    texts[907] = "Once upon a time";
    texts[179020] = "Normal";
    texts[20002] = "Powder keg";
    const int32 wood = g_pGUIBalancing->GetProductIconGUID(1);
    const int32 tools = g_pGUIBalancing->GetProductIconGUID(2);
    texts[static_cast<uint32>(wood)] = "Wood";
    texts[static_cast<uint32>(tools)] = "Tools";
    // The calls are counted for each player, and the row shows the local player's number.
    quest->m_CallCountByPlayer[0] = 3;
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, quest->m_QuestID);
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    const std::vector<SCase> cases = {
        {u"[QUEST_GETWARES]", "[CR][AUTOSIZE_ICONGUID " + std::to_string(wood) + " 0] 30t Wood[CR][AUTOSIZE_ICONGUID " +
                                  std::to_string(tools) + " 0] 5t Tools[CR][AUTOSIZE_ICONGUID 20002 0] 2 Powder keg"},
        {u"[QUEST_STORYTEXT]", "Once upon a time"},
        {u"[QUEST_SENDER]", "The admiral"},
        {u"[QUEST_MONEYTOPAY]",
         "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon) + " 0]250"},
        // The difficulty's name through the nested name tag.
        {u"[QUEST_DIFFICULTY]", "Normal"},
        {u"[QUEST_CALLCOUNT]", "3"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag, format), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    // Form 2 and up lists no wares to get; a quest without them none either.
    TagContext::SetInteger(format, 2);
    EXPECT_EQ(Expand(u"[QUEST_GETWARES]", format), "");
    TagContext::SetInteger(format, 0);
    TagContext::SetHIDOrQuest(format, Quest(kSubA)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_GETWARES][QUEST_STORYTEXT]", format), "");
}

TEST_F(TextTagQuestInfoTest, QuestTagsTheMappingTasksGoodsAndItems)
{
    CQuestInstance* quest = Quest(kMapping);
    ASSERT_NE(quest, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[20002] = "Powder keg";
    const int32 wood = g_pGUIBalancing->GetProductIconGUID(1);
    const int32 tools = g_pGUIBalancing->GetProductIconGUID(2);
    texts[static_cast<uint32>(wood)] = "Wood";
    texts[static_cast<uint32>(tools)] = "Tools";
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, quest->m_QuestID);
    // The goods in ware order in tons, then one of each item.
    EXPECT_EQ(Expand(u"[QUEST_MAPWARES]", format),
              "[CR][AUTOSIZE_ICONGUID " + std::to_string(wood) + " 0]10t Wood[CR][AUTOSIZE_ICONGUID " +
                  std::to_string(tools) + " 0]5t Tools[CR][AUTOSIZE_ICONGUID 20002 0] 1 Powder keg");
    // By the argument's quest id when the context names none.
    EXPECT_EQ(Expand(u"[QUEST_MAPWARES " + U16(quest->m_QuestID) + u"]", CTextFormat()),
              Expand(u"[QUEST_MAPWARES]", format));
    // A quest without a mapping task, and no quest at all: nothing.
    TagContext::SetHIDOrQuest(format, Quest(kWares)->m_QuestID);
    // The quest does ask for wares, but through another group. The row for the mapping task may
    // not pick those up.
    EXPECT_EQ(Expand(u"[QUEST_MAPWARES]", format), "");
    EXPECT_EQ(Expand(u"[QUEST_MAPWARES 987654]", CTextFormat()), "");
}

TEST_F(TextTagQuestInfoTest, QuestTagsTheShownPartysTradeQuestAsTheLocalPlayerTrades)
{
    CQuestInstance* quest = Quest(kTrade);
    ASSERT_NE(quest, nullptr);
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    m_Engine->m_CurPlayerID = 0;
    const char16_t* tags =
        u"[THIRDPARTY_TRADEQUEST_CURRENTGOLD]/[THIRDPARTY_TRADEQUEST_MAXGOLD]/[THIRDPARTY_TRADEQUEST_HONOUR]/"
        u"[THIRDPARTY_QUEST_REPUTATION]";
    // No party shown: nothing.
    list->ClearMessages();
    EXPECT_EQ(Expand(tags, CTextFormat()), "///");
    CThirdMessage message;
    message.m_Text = 1;
    // The message comes from the party that holds the quest. The tags find the quest through the
    // sender of the shown message, not through a quest in the context.
    message.m_PlayerID = QuestTest::kAdmiralSlot;
    ASSERT_GE(list->AddMessage(message, true), 0);
    // The party's trade quest does not run yet: nothing.
    quest->m_QuestState = QuestState::Idle;
    EXPECT_EQ(Expand(tags, CTextFormat()), "///");
    // Running, at level 2 for the local player who has traded 750 gold with the party:
    // the goal 1000 grows to 1500 and 2500, the honour 40 to 60 and 100.
    quest->m_QuestState = QuestState::Running;
    // At level 2 the goal is two and a half times the base value: 1000 becomes 2500 and 40 becomes
    // 100. The traded 750 and the reputation of 7 do not change with the level.
    quest->m_PlayerData[0].m_QuestLevel = 2;
    m_Engine->GetPlayer(0)->AddWaresTraded(QuestTest::kAdmiralSlot, 750);
    EXPECT_EQ(Expand(tags, CTextFormat()), "750/2500/100/7");
    quest->m_PlayerData[0].m_QuestLevel = 0;
    EXPECT_EQ(Expand(tags, CTextFormat()), "750/1000/40/7");
    // Another party has no trade quest.
    list->ClearMessages();
    message.m_PlayerID = 0;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(Expand(tags, CTextFormat()), "///");
    list->ClearMessages();
}

TEST_F(TextTagQuestInfoTest, QuestTagsTheCorsairsTreatiesAndShipsToWin)
{
    const char16_t* tags = u"[CORSAIR_NEEDED_TREATIES]/[CORSAIR_NEEDED_SHIPSTOKILL]";
    CPlayer* party = m_Engine->GetPlayer(QuestTest::kAdmiralSlot);
    ASSERT_NE(party, nullptr);
    const int32 nation = party->m_NationID;
    // While the quests' holder is no corsair, the corsair (if any) has none of them.
    party->m_NationID = 0;
    ASSERT_NE(m_Engine->FindPlayerByValue(4), QuestTest::kAdmiralSlot);
    EXPECT_EQ(Expand(tags, CTextFormat()), "/");
    // The party that holds the quests is the corsair: each quest's own counter.
    party->m_NationID = 4;
    ASSERT_EQ(m_Engine->FindPlayerByValue(4), QuestTest::kAdmiralSlot);
    // The treaty quest lists sunk ships with 9 first and treaties with 3 second. The result 3
    // shows that the row looks for its own counter and does not take the first entry of the list.
    EXPECT_EQ(Expand(tags, CTextFormat()), "3/5");
    party->m_NationID = nation;
}

TEST_F(TextTagQuestInfoTest, QuestTagsTextValuesSurvivorsAndResidentsPerLevel)
{
    CQuestInstance* quest = Quest(kValues);
    ASSERT_NE(quest, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    // The bundled levels carry plural names only.
    ASSERT_GT(g_pGUIBalancing->GetResidentName(7).m_Plural, 0);
    // The level has no singular in the bundled data. The test adds one for its second half and
    // sets the field back to this 0 at the end.
    ASSERT_EQ(g_pGUIBalancing->GetResidentName(10).m_Singular, 0);
    texts[static_cast<uint32>(g_pGUIBalancing->GetResidentName(7).m_Plural)] = "Peasants";
    texts[static_cast<uint32>(g_pGUIBalancing->GetResidentName(10).m_Plural)] = "Noblemen";
    // One resident takes the singular where the level has one.
    auto& nobleman = const_cast<ResidentNameEntry&>(g_pGUIBalancing->GetResidentName(10));
    nobleman.m_Singular = 919010;
    texts[919010] = "Nobleman";
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, quest->m_QuestID);
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    const std::vector<SCase> cases = {
        // The values count from 1; outside the list: nothing.
        {u"[QUEST_VALUE 1]", "12"},
        {u"[QUEST_VALUE 2]", "-40"},
        {u"[QUEST_VALUE 0]", ""},
        {u"[QUEST_VALUE 3]", ""},
        {u"[QUEST_VALUE]", ""},
        {u"[QUEST_MINSURVIVORS]", "3"},
        {u"[QUEST_GETRESIDENTSPERLEVEL]", "[CR]200 Peasants[CR]1 Nobleman"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag, format), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    // The value row takes its quest from the context only; the others also from the argument.
    const std::string number = std::to_string(quest->m_QuestID);
    const std::u16string id(number.begin(), number.end());
    CTextFormat none;
    // An id of -1 states that the context names no quest. The number in the argument can then be
    // told apart from the context.
    TagContext::SetHIDOrQuest(none, -1);
    EXPECT_EQ(Expand(u"[QUEST_VALUE " + id + u"]", none), "");
    EXPECT_EQ(Expand(u"[QUEST_MINSURVIVORS " + id + u"]", none), "3");
    // A quest without these groups shows none of them.
    TagContext::SetHIDOrQuest(format, Quest(kWares)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_VALUE 1][QUEST_GETRESIDENTSPERLEVEL]", format), "");
    nobleman.m_Singular = 0;
}

TEST_F(TextTagQuestInfoTest, QuestTagsTheQuestsTypeIconAndItsSendersIcon)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[1164] = "Side quest";
    texts[1163] = "Main quest";
    for (int32 guid : {kStory, kMain, kWin})
        ASSERT_NE(Quest(guid), nullptr) << guid;
    ASSERT_EQ(Quest(kStory)->GetQuestType(), 9);
    // The icon of the win quest is read from the quest itself. Its name is filled in under the
    // same number, as icon and text share the GUID.
    const int32 winIcon = Quest(kWin)->GetQuestLogIcon();
    texts[static_cast<uint32>(winIcon)] = "Victory";
    struct SCase
    {
        int32 m_Quest;
        std::string m_Expected;
    };
    const std::vector<SCase> cases = {
        {kValues, "[AUTOSIZE_ICONGUID 1164 0] Side quest"},
        {kMain, "[AUTOSIZE_ICONGUID 1163 0] Main quest"},
        // Any other type: the quest log's icon of its type.
        {kWin, winIcon > 0 ? "[AUTOSIZE_ICONGUID " + std::to_string(winIcon) + " 0] Victory" : ""},
    };
    for (const SCase& c : cases) {
        CTextFormat format;
        TagContext::SetHIDOrQuest(format, Quest(c.m_Quest)->m_QuestID);
        EXPECT_EQ(Expand(u"[QUEST_TYPE_READABLE]", format), c.m_Expected) << c.m_Quest;
    }

    // A story quest shows its sender; the others their owner's coat of arms.
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, Quest(kStory)->m_QuestID);
    // 30002 is the sender written into the asset. The main quest below has the same sender but
    // shows its owner's symbol, so the difference comes from the quest's type.
    EXPECT_EQ(Expand(u"[QUEST_SENDER_AUTOSIZE_ICON]", format), "[AUTOSIZE_ICONGUID 30002 0]");
    CPlayer* owner = m_Engine->GetPlayer(Quest(kMain)->m_PlayerID);
    ASSERT_NE(owner, nullptr);
    const int32 symbol = owner->m_symbolGUID;
    owner->m_symbolGUID = 4711;
    TagContext::SetHIDOrQuest(format, Quest(kMain)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_SENDER_AUTOSIZE_ICON]", format), "[AUTOSIZE_ICONGUID 4711 0]");
    // Without a symbol the whole tag is missing; an icon tag with the number 0 may not appear.
    owner->m_symbolGUID = 0;
    EXPECT_EQ(Expand(u"[QUEST_SENDER_AUTOSIZE_ICON]", format), "");
    owner->m_symbolGUID = symbol;
    TagContext::SetHIDOrQuest(format, 987654);
    EXPECT_EQ(Expand(u"[QUEST_SENDER_AUTOSIZE_ICON][QUEST_TYPE_READABLE]", format), "");
}

TEST_F(TextTagQuestInfoTest, QuestTagsAmountsTargetNamesAndWinConditions)
{
    CQuestInstance* counted = Quest(kCounted);
    CQuestInstance* needed = Quest(kNeeded);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(needed, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[921] = "Map";
    texts[922] = "Maps";
    texts[static_cast<uint32>(kTaskHouse)] = "Peasant house";
    const int32 wood = g_pGUIBalancing->GetProductIconGUID(1);
    texts[static_cast<uint32>(wood)] = "Wood";
    // The fallback for an unknown name is the count itself, one beyond the last valid index. The
    // two checks below catch that before the value is used as an index into the player's counters.
    const int32 sunk = StatisticFromName("KilledCorsairShips", kStatisticCount);
    const int32 bought = StatisticFromName("BoughtCorsairTradeTreaties", kStatisticCount);
    ASSERT_LT(sunk, kStatisticCount);
    ASSERT_LT(bought, kStatisticCount);
    m_Engine->GetPlayer(0)->m_PlayerCounter[sunk] = 4;
    m_Engine->GetPlayer(0)->m_PlayerCounter[bought] = 0;
    // The local player's houses as the world counts them.
    World()->ChangeGuidCount(0, kTaskHouse, 2, false);
    // Player 1 gets a different number of houses. A row that counted all players, or the wrong
    // one, would show a sum other than the local player's.
    World()->ChangeGuidCount(1, kTaskHouse, 5, false);
    const int32 houses = World()->GetGuidCount(0, kTaskHouse);
    ASSERT_GT(houses, 0);
    // The counters' names from the quest defaults (none gives the bare number).
    const CQuestDataBalancing* balancing = GetQuestDefinitions()->GetPropertyDefinitions()->GetBalancing();
    ASSERT_NE(balancing, nullptr);
    // Fills in a name for a counter and returns what the tag is expected to print before the
    // number. The names end in a blank, because the row joins name and number directly: "Sunk "
    // and 9 give "Sunk 9".
    const auto counterName = [&](int32 counter, const char* name) {
        const int32 guid = balancing->GetPlayerCounterName(counter).m_Name;
        if (guid <= 0)
            return std::string();
        texts[static_cast<uint32>(guid)] = name;
        return std::string(name);
    };
    const std::string sunkName = counterName(sunk, "Sunk ");
    const std::string boughtName = counterName(bought, "Bought ");

    CTextFormat format;
    TagContext::SetHIDOrQuest(format, counted->m_QuestID);
    struct SCase
    {
        std::u16string m_Tag;
        std::string m_Expected;
    };
    // The condition rows take an index into their own list, counters and buildings apart. Index 1
    // is valid for the two counters but not for the single building, and it is empty there.
    const std::vector<SCase> cases = {
        // Two maps: the amount and the quest's plural name.
        {u"[QUEST_AMOUNT]", "2"},
        {u"[QUEST_NUMBER]", "Maps"},
        // Win conditions counted from 0: the local player's value against the minimum.
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER 0]", "4 / 9"},
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER_MIN 0]", "9"},
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER_CURVALUE 0]", "4"},
        // A target of one shows the value alone.
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER 1]", "0"},
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER 2]", ""},
        {u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER -1]", ""},
        {u"[QUEST_VICTORYCONDITION_OBJECTSTOWIN 0]", std::to_string(houses) + " / 30"},
        {u"[QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE 0]", std::to_string(houses)},
        {u"[QUEST_VICTORYCONDITION_OBJECTSTOWIN 1]", ""},
        {u"[QUEST_PLAYERCOUNTER]", sunkName + "9[CR]" + boughtName + "1"},
        {u"[QUEST_WINCONDITION_OBJECTS]", "[CR][AUTOSIZE_ICONGUID " + std::to_string(kTaskHouse) + " 0] Peasant house " +
                                              std::to_string(houses) + "/30"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Tag, format), c.m_Expected) << std::string(c.m_Tag.begin(), c.m_Tag.end());
    // The win conditions take the context quest only, the amount also the argument.
    CTextFormat none;
    TagContext::SetHIDOrQuest(none, -1);
    EXPECT_EQ(Expand(u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER_MIN 0]", none), "");
    EXPECT_EQ(Expand(u"[QUEST_AMOUNT " + U16(counted->m_QuestID) + u"]", none), "2");

    // A building task: no amount, its building names the targets, and the
    // needed-wares list is its second form (a ware of count 0 is left out).
    TagContext::SetHIDOrQuest(format, needed->m_QuestID);
    // The quest names a building but no number of them, so the amount is empty while the name of
    // the target is still shown.
    EXPECT_EQ(Expand(u"[QUEST_AMOUNT]", format), "");
    EXPECT_EQ(Expand(u"[QUEST_NUMBER]", format), "Peasant house");
    const std::string woodLine = "[CR][AUTOSIZE_ICONGUID " + std::to_string(wood) + " 0] 20t Wood";
    EXPECT_EQ(Expand(u"[QUEST_GETWARES]", format), woodLine);
    TagContext::SetInteger(format, 2);
    EXPECT_EQ(Expand(u"[QUEST_GETWARES]", format), woodLine);
    // A quest with neither shows nothing.
    TagContext::SetHIDOrQuest(format, Quest(kParent)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_AMOUNT][QUEST_NUMBER][QUEST_PLAYERCOUNTER][QUEST_WINCONDITION_OBJECTS][QUEST_GETWARES]", format),
              "");
}

TEST_F(TextTagQuestInfoTest, QuestTagsTheEnemyACallForHelpAnswers)
{
    CQuestInstance* help = Quest(kHelp);
    ASSERT_NE(help, nullptr);
    // The enemy is kept in the task and not in the quest. The cast also confirms that the group in
    // the asset created a task of this kind.
    auto* task = dynamic_cast<CQuestTaskCallForHelp*>(help->GetTask());
    ASSERT_NE(task, nullptr);
    m_Engine->GetPlayer(1)->m_Name = CZQStringW(u"Raider");
    CTextFormat format;
    TagContext::SetHIDOrQuest(format, help->m_QuestID);
    // No enemy chosen yet: no name.
    task->m_EnemyPlayerID = -1;
    EXPECT_EQ(Expand(u"[QUEST_ENEMY]", format), "");
    task->m_EnemyPlayerID = 1;
    EXPECT_EQ(Expand(u"[QUEST_ENEMY]", format), "Raider");
    // Also by the argument; and three ships to sink are the quest's amount.
    CTextFormat none;
    TagContext::SetHIDOrQuest(none, -1);
    EXPECT_EQ(Expand(u"[QUEST_ENEMY " + U16(help->m_QuestID) + u"]", none), "Raider");
    EXPECT_EQ(Expand(u"[QUEST_AMOUNT]", format), "3");
    // An enemy that is no player, and a quest of another kind, show nothing.
    task->m_EnemyPlayerID = 31;
    // 31 is no player of this game. The row has to be empty, exactly as with the -1 that stands
    // for an enemy not chosen yet.
    EXPECT_EQ(Expand(u"[QUEST_ENEMY]", format), "");
    task->m_EnemyPlayerID = -1;
    TagContext::SetHIDOrQuest(format, Quest(kParent)->m_QuestID);
    EXPECT_EQ(Expand(u"[QUEST_ENEMY]", format), "");
}
