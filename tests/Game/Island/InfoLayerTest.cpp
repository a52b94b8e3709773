// The info layer: which info wins (priority, audience, user filter, blinking),
// the simulation-side life of the map, its stored form, the script functions
// and the icons the visual refresh posts without touching the saved map.

#include "Game/Island/PropertyInfoLayer.h"

#include "tests/Game/GamePropertyTestDoubles.h"
#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"

#include "Game/Cataclysm.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertySelection.h"
#include "Game/KIEngine/KIAPI.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "online/OnlineServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// GUIDs of bundled assets. The tests lean on the data behind them as well: whether an asset has an
// info layer, a factory or an "infolayer" dummy, and how high that dummy sits, decides what the
// checks expect, so a changed asset can break a test while the code stays the same.
constexpr int32 kWarehouse = 101001;
constexpr int32 kMine = 103101;
constexpr int32 kSmelter = 103102;
constexpr int32 kIcon = 120001;
constexpr int32 kIronVein = 109702;
constexpr int32 kIronVeinMine = 109703;
constexpr int32 kIronPit = 108002;
constexpr int32 kMarketStall = 108004;
constexpr int32 kGuardTower = 109200;

// Builds an info that is live at once and for good unless told otherwise: -1 as start or end means
// no limit on that side. The default mask is 1073741823, the lowest 30 bits, one bit per player
// from 0 to 29.
InfoLayerData Info(int32 type, int32 start = -1, int32 end = -1, int32 mask = CPropertyInfoLayer::kAllPlayers,
                   bool blinking = false, int32 quest = 0)
{
    InfoLayerData info;
    info.m_Type = type;
    info.m_GameTickStart = start;
    info.m_GameTickEnd = end;
    info.m_ShowToPlayerID = mask;
    info.m_Blinking = blinking;
    info.m_QuestID = quest;
    return info;
}

// Fixture around one mine of player 0 on an island that fills the whole 64 by 64 world. Two clocks
// matter here: AdvanceTime moves the game time that starts and ends are compared with, while
// m_Clock drives blinking. Moving one leaves the other where it is, so a test sets each on its
// own.
class InfoLayerTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        GamePropertyTest::Reset();
        // A render side, so that the icons reach a pool.
        m_Engine.reset();
        // The old engine is already gone through the reset above. Assigning the new one directly
        // would construct it while the old one still existed.
        m_Engine = std::make_unique<CGameEngine>(&m_Root, &m_Layer, &m_MainControl);
        World()->SetWorldSize(64, 64);
        // The island has to be there before the objects: tests compare the mine's island ID and
        // register a harbour on this island. Tiles 8 to 40, the ones used by Make, all lie inside
        // it.
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
        // Value 2 lets every type through the user filter. With no current profile the option
        // reads 0, which hides everything, and nearly every check of a current info would then see
        // -1.
        m_Profiles.m_Profiles[1].m_Options[7] = 2;
        m_Profiles.m_CurrentProfileID = 1;
        // SetClock hands back the clock in use before, which TearDown needs to put back.
        m_OldClock = Platform::SetClock(&m_Clock);
        m_Mine = Make(kMine, 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests and Current()
        // can use the mine's layer without checking it for null again.
        ASSERT_NE(Layer(m_Mine), nullptr);
    }
    void TearDown() override
    {
        // The manual clock is a member of this fixture and dies with it, so the platform must stop
        // pointing at it before then.
        Platform::SetClock(m_OldClock);
        // The suppression mask is static and outlives the test. -1 has all bits set, so this
        // clears the whole mask and no later test starts with its icons suppressed.
        CPropertyInfoLayer::SetSuppressionBits(-1, false);
        CBundledGameTest::TearDown();
    }
    // Places an object in the middle of tile (x, 8). A tile is 4096 units wide, so x = 8 gives
    // 4096 * 8 + 2048 = 34816. Tests that need a second object pass another x, since the row is
    // fixed.
    CHandle* Make(int32 guid, int32 player, int32 x = 8)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    // Gives null for a null object as well as for one without an info layer, so a single ASSERT_NE
    // on the result covers both a failed Make and an asset that lacks the property.
    static CPropertyInfoLayer* Layer(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
    }
    // The type the mine shows to the player, or -1 for none. Symbol, tooltip and quest are
    // dropped; tests that care about them call GetCurrentInfo themselves.
    int32 Current(int32 player = 0)
    {
        int32 symbol = 0;
        int32 tooltip = 0;
        int32 quest = 0;
        return Layer(m_Mine)->GetCurrentInfo(symbol, tooltip, quest, player);
    }
    // The text without its line breaks.
    static std::string Flat(std::string text)
    {
        std::erase(text, '\r');
        std::erase(text, '\n');
        return text;
    }
    // Writes the layer into a memory file and returns the text on one line, so it can be compared
    // with a literal or with another layer's text. It doubles as a fingerprint of the stored
    // state: equal texts mean that a savegame would hold the same.
    static std::string Saved(CPropertyInfoLayer& layer)
    {
        CTestMemoryFile file;
        {
            // The archive lives in an inner block so that it is closed and destroyed before the
            // file's text is read below.
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            archive.BeginElement("InfoLayer");
            EXPECT_TRUE(layer.Serialize(archive, true));
            archive.EndElement("InfoLayer");
        }
        return Flat(file.Text());
    }
    // Reads the text into an existing layer, replacing what it held. The function returns void
    // because ASSERT needs that; a failed ASSERT leaves just this helper, and the calling test
    // goes on.
    static void Load(CPropertyInfoLayer& layer, const std::string& text)
    {
        CTestMemoryFile file(text);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("InfoLayer"));
        EXPECT_TRUE(layer.Serialize(archive, true));
        archive.EndElement("InfoLayer");
    }

    QuorTest::CLayerWithParts m_Layer;
    // Declared before m_Profiles, which takes its address: members are built in the order of their
    // declaration and destroyed in reverse, so the service outlives the profiles that point to it.
    COnlineServiceWrapper m_Service;
    CPlayerProfiles m_Profiles {&m_Service};
    // 300 is the first tick of the visible part of a blink cycle. At 0 a blinking winner would be
    // hidden from the start.
    CManualClock m_Clock {300};
    Platform::IClock* m_OldClock = nullptr;
    CIsland* m_Island = nullptr;
    CHandle* m_Mine = nullptr;
};

} // namespace

// Each row runs on the same layer: the map is emptied, the row's infos are added and the winner is
// read for one player. The types are listed out of order in the first row, so the order of adding
// cannot be what decides.
TEST_F(InfoLayerTest, TheLowestLiveVisibleTypeWins)
{
    struct Case {
        const char* m_What;
        std::vector<InfoLayerData> m_Infos;
        int32 m_Player;
        int32 m_Expected;
    };
    // Moves the game time away from 0. At 0 the end "now - 1" would be -1, the mark for no end,
    // and the expired info would count as live for good.
    AdvanceTime(1000);
    const int32 now = World()->GetGameTime();
    // The mask has one bit per player, and the bit is picked by the player ID modulo 32: 34 % 32 =
    // 2, so player 34 sees an info with the mask 1 << 2.
    const std::vector<Case> cases = {
        {"the lower index wins", {Info(14), Info(9), Info(13)}, 0, 9},
        {"not yet started", {Info(9, now + 100), Info(13)}, 0, 13},
        {"started at the game time", {Info(9, now), Info(13)}, 0, 9},
        {"expired counts as absent", {Info(1, -1, now - 1), Info(13)}, 0, 13},
        {"ending now is still live", {Info(1, -1, now + 1), Info(13)}, 0, 1},
        {"another player's info", {Info(9, -1, -1, 1 << 3), Info(13, -1, -1, 1 << 0)}, 0, 13},
        {"the player's bit", {Info(9, -1, -1, 1 << 3)}, 3, 9},
        {"player ids count modulo 32", {Info(9, -1, -1, 1 << 2)}, 34, 9},
        {"nobody sees a mask of 0", {Info(9, -1, -1, 0)}, 0, -1},
        {"nothing pending", {}, 0, -1},
    };
    for (const Case& c : cases) {
        CPropertyInfoLayer* layer = Layer(m_Mine);
        // The loop walks a copy of the map because RemoveInfo erases from the original, which
        // would invalidate the iterator in use.
        for (const auto& [type, info] : std::map<int32, InfoLayerData>(layer->GetInfos()))
            layer->RemoveInfo(type);
        // Infos whose end has passed are left out here: AddInfo does not store such an info but
        // removes its type, so the expired row would lose the very entry it is about.
        for (const InfoLayerData& info : c.m_Infos)
            if (info.m_GameTickEnd == -1 || info.m_GameTickEnd > now)
                layer->AddInfo(info);
        // An expired entry only ever stays from a load; put it in that way.
        if (c.m_Infos.size() > 1 && c.m_Infos[0].m_GameTickEnd != -1 && c.m_Infos[0].m_GameTickEnd < now) {
            const std::string saved = Saved(*layer);
            const std::string expired = "<k><InfoLayerType>Quest</InfoLayerType></k><v><m_Type><InfoLayerType>"
                                        "Quest</InfoLayerType></m_Type><m_GameTickStart>-1</m_GameTickStart>"
                                        "<m_GameTickEnd>" +
                                        std::to_string(now - 1) +
                                        "</m_GameTickEnd><m_ShowToPlayerID>1073741823</m_ShowToPlayerID>"
                                        "<m_Blinking>0</m_Blinking></v>";
            std::string text = saved;
            // 17 is the length of "<m_typeToDataMap>", so the expired record lands right behind
            // the opening tag, as the first of the map. The row's live info is already in the
            // saved text and comes back with the same load.
            text.insert(text.find("<m_typeToDataMap>") + 17, expired);
            Load(*layer, text);
            // Shows that the expired entry really is in the map. Otherwise type 13 would win
            // simply because nothing else was there, and the row would say nothing about expiry.
            ASSERT_TRUE(layer->HasInfo(1)) << c.m_What;
        }
        EXPECT_EQ(Current(c.m_Player), c.m_Expected) << c.m_What;
    }
}

// The filter looks at the type alone, so each row adds one unrestricted info and takes it away
// again. Under option 1 types 1 and 9 stay visible while 3, 5 and 50 are hidden; -4 stands for any
// value besides 0 and 1.
TEST_F(InfoLayerTest, TheUserOptionFiltersTheTypes)
{
    struct Case {
        int32 m_Option;
        int32 m_Type;
        bool m_Shown;
    };
    // Option 7 of the profile: 0 nothing (quest markers too), 1 reduced, other all.
    const Case cases[] = {{0, 1, false}, {0, 9, false}, {1, 5, false}, {1, 3, false}, {1, 9, true},
                          {1, 1, true},  {1, 50, false}, {2, 5, true},  {-4, 50, true}};
    for (const Case& c : cases) {
        m_Profiles.m_Profiles[1].m_Options[7] = c.m_Option;
        Layer(m_Mine)->AddInfo(Info(c.m_Type));
        EXPECT_EQ(Current(), c.m_Shown ? c.m_Type : -1) << "option " << c.m_Option << " type " << c.m_Type;
        Layer(m_Mine)->RemoveInfo(c.m_Type);
    }
    // Without a profile the option reads 0.
    m_Profiles.m_CurrentProfileID = -1;
    // The profile's option is still -4 from the last row, which shows everything. The -1 can
    // therefore come only from there being no current profile.
    Layer(m_Mine)->AddInfo(Info(9));
    EXPECT_EQ(Current(), -1);
}

// A blinking info keeps its rank while it is hidden: type 13 is visible and waiting, yet the gap
// reads -1 and not 13. The winner is chosen first and blinking is applied to it afterwards.
TEST_F(InfoLayerTest, ABlinkingWinnerIsHiddenAThirdOfEveryCycleAndNothingShowsInTheGap)
{
    Layer(m_Mine)->AddInfo(Info(9, -1, -1, CPropertyInfoLayer::kAllPlayers, true));
    Layer(m_Mine)->AddInfo(Info(13));
    struct Case {
        int64 m_Tick;
        int32 m_Expected;
    };
    // A cycle lasts 900 ms and its first 300 are hidden: 1199 % 900 = 299 is hidden, 1200 % 900 =
    // 300 is shown. The last tick leaves 499 and is shown; read as a signed 32-bit number it would
    // be -297, so the row also guards against a tick that turns negative.
    const Case cases[] = {{0, -1},   {299, -1}, {300, 9},   {899, 9},
                          {900, -1}, {1199, -1}, {1200, 9}, {4294966999LL, 9}};
    for (const Case& c : cases) {
        m_Clock.m_Ms = c.m_Tick;
        EXPECT_EQ(Current(), c.m_Expected) << "tick " << c.m_Tick;
    }
}

// Expiry has two sides. Reading skips an entry past its end but leaves it in the map, while
// AddInfo and RemoveInfo, called by the simulation, do the erasing. That split keeps the saved map
// independent of how often anybody looks at it.
TEST_F(InfoLayerTest, AddInfoWithAPastEndRemovesTheTypeAndTheSimulationErasesExpiredEntries)
{
    CPropertyInfoLayer* layer = Layer(m_Mine);
    AdvanceTime(1000);
    const int32 now = World()->GetGameTime();
    layer->AddInfo(Info(9));
    layer->AddInfo(Info(13, -1, now + 100));
    ASSERT_TRUE(layer->HasInfo(9));
    // An end the game time has reached removes the existing info of the type.
    layer->AddInfo(Info(9, -1, now));
    // The end equals the game time here, so an end counts as reached at that very tick and not one
    // later.
    EXPECT_FALSE(layer->HasInfo(9));
    EXPECT_TRUE(layer->HasInfo(13));
    // Past its end the entry stays until the simulation side erases it.
    AdvanceTime(200);
    // The entry ended at now + 100 and the time is now + 200: it is still stored, but no longer
    // wins.
    EXPECT_TRUE(layer->HasInfo(13));
    EXPECT_EQ(Current(), -1);
    // Type 40 was not added. The call is made for its side effect: RemoveInfo sweeps out expired
    // entries whatever type it is given.
    layer->RemoveInfo(40);
    EXPECT_FALSE(layer->HasInfo(13));
    // A type outside the table is refused.
    layer->AddInfo(Info(84));
    layer->AddInfo(Info(-2));
    // Types 9 and 13 are gone by now, so an empty map proves that neither of the two refused types
    // was stored under some other key.
    EXPECT_TRUE(layer->GetInfos().empty());
    // The time left of the current info.
    layer->AddInfo(Info(14, -1, World()->GetGameTime() + 700));
    EXPECT_EQ(layer->GetCurrentInfoTimeLeft(0), 700);
    EXPECT_EQ(layer->GetCurrentInfoTimeLeft(29), 700) << "all 30 players see it";
    // The mask for all players ends at bit 29. Player 30 has no bit in it, sees no info and gets
    // 0, the same answer as when nothing is pending.
    EXPECT_EQ(layer->GetCurrentInfoTimeLeft(30), 0);
    layer->RemoveInfo(14);
    EXPECT_EQ(layer->GetCurrentInfoTimeLeft(0), 0);
}

// Adding through the object differs from adding to the layer directly: with true as second
// argument the object puts in the bit of its owner and turns a negative start into the current
// game time before the layer stores the info.
TEST_F(InfoLayerTest, TheObjectAddsForItsOwnerAndSetsTheMilitaryInfo)
{
    AdvanceTime(500);
    const int32 now = World()->GetGameTime();
    m_Mine->AddInfo(Info(9, -1, -1, 0), true);
    const InfoLayerData& stored = Layer(m_Mine)->GetInfos().at(9);
    EXPECT_EQ(stored.m_ShowToPlayerID, 1 << 0);
    EXPECT_EQ(stored.m_GameTickStart, now) << "a negative start becomes the game time";
    // The owner's alias sees it instead of the owner.
    CHandle* other = Make(kMine, 2, 20);
    ASSERT_NE(Player(2), nullptr);
    // The alias replaces the owner's bit and is not added to it: the mask becomes 1 << 4, without
    // 1 << 2.
    Player(2)->m_UsingPlayer = 4;
    other->AddInfo(Info(13, -1, -1, 0), true);
    EXPECT_EQ(Layer(other)->GetInfos().at(13).m_ShowToPlayerID, 1 << 4);
    // Player 15 and above add no bit; the caller's mask stands.
    CHandle* neutral = Make(kMine, CHandle::kNeutralPlayer, 30);
    neutral->AddInfo(Info(13, -1, -1, 0), true);
    EXPECT_EQ(Layer(neutral)->GetInfos().at(13).m_ShowToPlayerID, 0);

    m_Mine->SetMilitaryInfo(1, 2500, 7);
    const MilitaryInfoLayerData military = Layer(m_Mine)->GetMilitaryInfoData();
    // The second argument of SetMilitaryInfo is a delay. It is stored as the absolute start now +
    // 2500, with no end, and the 7 is kept as the sequence.
    EXPECT_EQ(military, (MilitaryInfoLayerData {1, now + 2500, -1, 7}));
    // While a military type is set the map is not consulted.
    int32 symbol = 0;
    int32 tooltip = 0;
    int32 quest = 0;
    // Type 9 is still in the map and visible to player 0, but the military info takes precedence:
    // the returned type is -1 and the tooltip comes from the military table, even though the
    // military start lies 2500 ms ahead.
    EXPECT_EQ(Layer(m_Mine)->GetCurrentInfo(symbol, tooltip, quest, 0), -1);
    EXPECT_EQ(tooltip, g_pGUIBalancing->GetMilitaryInfoLayerTooltipGUID(1));
    m_Mine->RemoveInfo(9);
    EXPECT_FALSE(Layer(m_Mine)->HasInfo(9));
    Layer(m_Mine)->ClearMilitaryInfoData();
    EXPECT_EQ(Layer(m_Mine)->GetMilitaryInfoData(), MilitaryInfoLayerData());
}

TEST_F(InfoLayerTest, TheAssetAddsItsInfosAndAnOwnerChangeStartsAfresh)
{
    // A factory gets "ProductivityNull", delayed by its initial delay once
    // the object has a birth time.
    AdvanceTime(1000);
    CHandle* smelter = Make(kSmelter, 0, 24);
    ASSERT_NE(Layer(smelter), nullptr);
    ASSERT_TRUE(Layer(smelter)->HasInfo(18));
    const InfoLayerData& info = Layer(smelter)->GetInfos().at(18);
    // The balancing value is multiplied by 1000 to match the milliseconds of the game time. The
    // check that it is above 0 keeps the comparison below from passing with no delay at all.
    const int32 delay = g_pGUIBalancing->GetInfolayerInitialDelay(18) * 1000;
    EXPECT_GT(delay, 0);
    EXPECT_EQ(info.m_GameTickStart, smelter->m_BirthTime > 0 ? World()->GetGameTime() + delay : World()->GetGameTime());
    EXPECT_EQ(info.m_ShowToPlayerID, 1 << 0);
    // The raw producer has no factory or farm data.
    EXPECT_FALSE(Layer(m_Mine)->HasInfo(18));

    // An owner change empties the map, adds the asset's infos again for the
    // new owner and the info of the reason.
    Layer(smelter)->AddInfo(Info(13));
    // Only a request: the change to player 1 happens during the next world tick, and the 9 names
    // the info that the new owner gets as the reason.
    smelter->RequestOwnerChange(1, 0, 9);
    World()->Tick();
    // The object is looked up again by its GUID because its HID changes with its owner. The
    // smelter pointer and the layer reached through it must not be used after the tick.
    CHandle* moved = nullptr;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kSmelter)
            moved = dynamic_cast<CHandle*>(object);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->m_PlayerID, 1);
    // Type 13 was added by hand and is lost, while 18 comes back from the asset and 9 from the
    // request. Both carry the new owner's bit, 1 << 1.
    EXPECT_FALSE(Layer(moved)->HasInfo(13));
    ASSERT_TRUE(Layer(moved)->HasInfo(18));
    EXPECT_EQ(Layer(moved)->GetInfos().at(18).m_ShowToPlayerID, 1 << 1);
    ASSERT_TRUE(Layer(moved)->HasInfo(9));
    EXPECT_EQ(Layer(moved)->GetInfos().at(9).m_ShowToPlayerID, 1 << 1);
}

TEST_F(InfoLayerTest, TheScriptFunctionsAddAndRemoveByID)
{
    // Calls a script function the way the script side does: the object's ID lies at the bottom of
    // the stack, the arguments follow, and the count covers the arguments alone.
    auto call = [&](int32 functionId, std::vector<int32> args) {
        CScriptStack stack {m_Mine->m_ID};
        const int32 count = static_cast<int32>(args.size());
        stack.insert(stack.end(), args.begin(), args.end());
        const bool taken = CKIAPI::Dispatch(nullptr, functionId, count, true, stack);
        // Exactly one entry has to remain whether or not the function was served, so a refused
        // call must take its arguments off the stack too. A leftover would shift what the next
        // call reads.
        EXPECT_EQ(stack.size(), 1u);
        return taken;
    };
    AdvanceTime(5000);
    CPropertyInfoLayer* layer = Layer(m_Mine);
    EXPECT_TRUE(call(CPropertyInfoLayer::kFunctionAddInfo, {16}));
    ASSERT_TRUE(layer->HasInfo(16));
    // The delay counts from the birth of the object, not from the call, and a start already in the
    // past becomes the game time. At game time 5000 with a birth time of 1, a delay of 3000 ms
    // gives 5000 and a delay of 6000 ms gives 6001. Without a birth time there is no delay.
    const int32 expectedStart = m_Mine->m_BirthTime > 0 &&
                                        m_Mine->m_BirthTime + g_pGUIBalancing->GetInfolayerInitialDelay(16) * 1000 >
                                            World()->GetGameTime()
                                    ? m_Mine->m_BirthTime + g_pGUIBalancing->GetInfolayerInitialDelay(16) * 1000
                                    : World()->GetGameTime();
    EXPECT_EQ(layer->GetInfos().at(16).m_GameTickStart, expectedStart);
    EXPECT_EQ(layer->GetInfos().at(16).m_ShowToPlayerID, 1 << 0);
    // An empty stack means type 0.
    EXPECT_TRUE(call(CPropertyInfoLayer::kFunctionAddInfo, {}));
    EXPECT_TRUE(layer->HasInfo(0));
    EXPECT_TRUE(call(CPropertyInfoLayer::kFunctionRemoveInfo, {16}));
    EXPECT_FALSE(layer->HasInfo(16));
    EXPECT_TRUE(call(CPropertyInfoLayer::kFunctionRemoveInfo, {}));
    EXPECT_FALSE(layer->HasInfo(0));
    // A type beyond the table is taken and ignored; other ids of the group are not served.
    EXPECT_TRUE(call(CPropertyInfoLayer::kFunctionAddInfo, {500}));
    // The call above reported true although nothing was added: the result says that the function
    // ID is known, not that an info was stored.
    EXPECT_TRUE(layer->GetInfos().empty());
    EXPECT_FALSE(call((33 << 20) + 1, {9}));
    EXPECT_FALSE(call(CPropertyInfoLayer::kFunctionAddInfo + 1, {9}));
}

// Types are written by name, so 9 becomes ProductionStopped and 44 becomes Iron. The literal text
// pins down the order of the elements and which of them are left out; a change to either alters
// the form of stored games.
TEST_F(InfoLayerTest, TheStoredFormUsesNamesAndReadsRecordsInOrder)
{
    CPropertyInfoLayer* layer = Layer(m_Mine);
    layer->AddInfo(Info(9, 100, -1, 1, false, 0));
    layer->AddInfo(Info(44, -1, 90000, CPropertyInfoLayer::kAllPlayers, true, 12));
    layer->SetMilitaryInfoData(MilitaryInfoLayerData {10, 700, -1, 3});
    layer->SetShowHealthbar(true);
    const std::string text = Saved(*layer);
    // The two map records always carry their start and end, even at -1, but the quest ID appears
    // only where it is not 0. The military record leaves out its end of -1.
    EXPECT_EQ(text,
              "<InfoLayer><m_typeToDataMap>"
              "<k><InfoLayerType>ProductionStopped</InfoLayerType></k>"
              "<v><m_Type><InfoLayerType>ProductionStopped</InfoLayerType></m_Type>"
              "<m_GameTickStart>100</m_GameTickStart><m_GameTickEnd>-1</m_GameTickEnd>"
              "<m_ShowToPlayerID>1</m_ShowToPlayerID><m_Blinking>0</m_Blinking></v>"
              "<k><InfoLayerType>Iron</InfoLayerType></k>"
              "<v><m_Type><InfoLayerType>Iron</InfoLayerType></m_Type>"
              "<m_GameTickStart>-1</m_GameTickStart><m_GameTickEnd>90000</m_GameTickEnd>"
              "<m_ShowToPlayerID>1073741823</m_ShowToPlayerID><m_Blinking>1</m_Blinking>"
              "<m_QuestID>12</m_QuestID></v>"
              "</m_typeToDataMap>"
              "<m_MilitaryInfoData><m_Type><MilitaryInfoLayerType>Hitpoints</MilitaryInfoLayerType></m_Type>"
              "<m_GameTickStart>700</m_GameTickStart></m_MilitaryInfoData>"
              "<m_ShowHealthbar>1</m_ShowHealthbar></InfoLayer>");
    // Round trip: everything but the sequence, which is not stored.
    CHandle* other = Make(kMine, 0, 20);
    Load(*Layer(other), text);
    EXPECT_EQ(Layer(other)->GetInfos(), layer->GetInfos());
    // The sequence was 3 before saving and comes back as its default 0; the other military fields
    // survive.
    EXPECT_EQ(Layer(other)->GetMilitaryInfoData(), (MilitaryInfoLayerData {10, 700, -1, 0}));
    EXPECT_TRUE(Layer(other)->GetShowHealthbar());
    // Saving the loaded layer gives the same text again, so nothing drifts over repeated saving
    // and loading.
    EXPECT_EQ(Saved(*Layer(other)), text);

    // "v" before any "k" goes under type 0, unknown names read as 0, other
    // children are skipped, and the defaults fill what is missing.
    Load(*Layer(other), "<InfoLayer><m_typeToDataMap>"
                        "<v><m_Type><InfoLayerType>Quest</InfoLayerType></m_Type><m_GameTickStart>5</m_GameTickStart>"
                        "<m_GameTickEnd>-1</m_GameTickEnd><m_ShowToPlayerID>1</m_ShowToPlayerID>"
                        "<m_Blinking>0</m_Blinking></v>"
                        "<junk>1</junk>"
                        "<key><InfoLayerType>NoSuchInfo</InfoLayerType></key>"
                        "<value><m_Type><InfoLayerType>hint</InfoLayerType></m_Type><m_GameTickStart>6</m_GameTickStart>"
                        "<m_GameTickEnd>-1</m_GameTickEnd><m_ShowToPlayerID>2</m_ShowToPlayerID>"
                        "<m_Blinking>1</m_Blinking></value>"
                        "<k><InfoLayerType>RiverSnap</InfoLayerType></k>"
                        "</m_typeToDataMap></InfoLayer>");
    // Only one entry is left. Both records went under type 0, the last key has no record behind it
    // and adds nothing, and the two entries of the earlier load are gone, since a load replaces
    // the map.
    ASSERT_EQ(Layer(other)->GetInfos().size(), 1u);
    const InfoLayerData& record = Layer(other)->GetInfos().at(0);
    // The record says type 23 but sits under key 0: the key read last decides the place, and the
    // type inside the record is not compared with it. The names "key" and "value" are read like
    // "k" and "v".
    EXPECT_EQ(record, Info(23, 6, -1, 2, true, 0)) << "the second record replaced the first under type 0";
    EXPECT_EQ(Layer(other)->GetMilitaryInfoData(), MilitaryInfoLayerData());
    // The flag was true from the earlier load. The missing element has to reset it, not leave the
    // old value in place.
    EXPECT_FALSE(Layer(other)->GetShowHealthbar());
    EXPECT_EQ(Layer(other)->GetBlinkStatus(), 0);
}

// AddInfo and RemoveInfo change just the data; the pooled icon and health bar follow at the next
// RefreshVisuals. Each step therefore changes some state, refreshes and then looks at the object
// ID, where -1 means that nothing is posted.
TEST_F(InfoLayerTest, TheRefreshPostsThePooledIconAndTheHealthBar)
{
    CALObjectPoolManager& pool = m_Layer.Pools();
    CPropertyInfoLayer* layer = Layer(m_Mine);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetIconObjectID(), -1) << "nothing to show";
    layer->AddInfo(Info(9));
    layer->RefreshVisuals();
    ASSERT_NE(layer->GetIconObjectID(), -1);
    EXPECT_EQ(layer->GetShownSymbolGUID(), kIcon);
    const QuorTest::CLayerWithParts::SShownPooled* icon = m_Layer.FrameAndShowPooled(layer->GetIconObjectID());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_Configuration, CZQString("data/graphics/icons/status_icon.cfg"));
    EXPECT_EQ(icon->m_Parameters.m_CurSequenceID, 5000);
    EXPECT_FLOAT_EQ(icon->m_Parameters.m_MovementInfos[0].m_Color[0], 1.0f);
    // The icon sits at the object's "infolayer" dummy (7168 above the mine's origin).
    const auto* mesh = static_cast<const CPropertyMesh*>(m_Mine->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    const float* at = mesh->GetPosition();
    // Heights are given in fixed units and the mesh position in tiles: 7168 / 4096 = 1.75. For the
    // smelter further down it is 11264 / 4096 = 2.75.
    EXPECT_NEAR(icon->m_Parameters.m_MovementInfos[0].m_Position[1], at[1] + 7168.0f / 4096.0f, 0.01f);
    EXPECT_NEAR(icon->m_Parameters.m_MovementInfos[0].m_Position[0], at[0], 0.01f);
    EXPECT_NEAR(icon->m_Parameters.m_MovementInfos[1].m_Position[2], at[2], 0.01f);
    // The smelter's dummy is higher.
    CHandle* smelter = Make(kSmelter, 0, 30);
    Layer(smelter)->AddInfo(Info(9));
    Layer(smelter)->RefreshVisuals();
    const QuorTest::CLayerWithParts::SShownPooled* smelterIcon = m_Layer.FrameAndShowPooled(Layer(smelter)->GetIconObjectID());
    ASSERT_NE(smelterIcon, nullptr);
    EXPECT_NEAR(smelterIcon->m_Parameters.m_MovementInfos[0].m_Position[1],
                static_cast<const CPropertyMesh*>(smelter->GetProperty(PROPERTYTYPE_MESH))->GetPosition()[1] +
                    11264.0f / 4096.0f,
                0.01f);
    // The same symbol keeps its icon; removing the info releases it.
    const int32 id = layer->GetIconObjectID();
    layer->RefreshVisuals();
    // The same ID shows that a refresh reuses the pooled object and does not release and post a
    // new one each time.
    EXPECT_EQ(layer->GetIconObjectID(), id);
    layer->RemoveInfo(9);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetIconObjectID(), -1);
    EXPECT_TRUE(pool.GetRemovalSet().count(id));

    // The health bar: the hitpoint share as the fill byte, raised by 1.0.
    layer->SetShowHealthbar(true);
    layer->RefreshVisuals();
    ASSERT_NE(layer->GetHealthbarObjectID(), -1);
    const QuorTest::CLayerWithParts::SShownPooled* bar = m_Layer.FrameAndShowPooled(layer->GetHealthbarObjectID());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_Configuration, CZQString("data/graphics/icons/health_bar.cfg"));
    const int32 max = m_Mine->GetMaxHitpoints();
    // Integer division scales the hit points to 0 to 255: 100 of 200 gives 100 * 255 / 200 = 127,
    // full strength gives 255. A maximum below 1 gives an empty bar and avoids a division by zero.
    EXPECT_EQ(bar->m_Parameters.m_Damage, max < 1 ? 0 : m_Mine->GetHitpoints() * 255 / max);
    layer->SetShowHealthbar(false);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetHealthbarObjectID(), -1);

    // A military type whose symbol is missing shows no icon at all.
    layer->AddInfo(Info(9));
    layer->SetMilitaryInfoData(MilitaryInfoLayerData {3, 0, -1, 0});
    layer->RefreshVisuals();
    // Type 9 has a symbol and is still pending, yet it does not step in: a military type without a
    // symbol blocks the map's icon as well.
    EXPECT_EQ(layer->GetIconObjectID(), -1);
    layer->SetMilitaryInfoData(MilitaryInfoLayerData {1, 0, -1, 0});
    layer->RefreshVisuals();
    EXPECT_NE(layer->GetIconObjectID(), -1);
    layer->ClearMilitaryInfoData();

    // The suppression mask releases the icons and keeps the infos.
    CPropertyInfoLayer::SetSuppressionBits(4, true);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetIconObjectID(), -1);
    EXPECT_TRUE(layer->HasInfo(9));
    CPropertyInfoLayer::SetSuppressionBits(4, false);
    layer->RefreshVisuals();
    EXPECT_NE(layer->GetIconObjectID(), -1);
    // Release with the object: the icon goes.
    const int32 last = layer->GetIconObjectID();
    World()->RemoveObjectByHID(m_Mine->m_ID);
    EXPECT_TRUE(pool.GetRemovalSet().count(last));
}

// Two mines get the same infos at the same game time, and only one of them is looked at. If any
// read or refresh touched the stored state, the saved texts would differ, and a savegame would
// depend on what a player had on screen.
TEST_F(InfoLayerTest, TheSavedMapIsTheSameAfterDifferentPatternsOfViewRefreshes)
{
    auto build = [&](CHandle* object) {
        CPropertyInfoLayer* layer = Layer(object);
        // The ends and starts fall at different steps of the loop: 13 ends at +100, 9 starts at
        // +200 and 1 ends at +300, while 44 has no limit. So the refreshes meet waiting, live and
        // expired entries.
        const int32 now = World()->GetGameTime();
        layer->AddInfo(Info(1, -1, now + 300));
        layer->AddInfo(Info(9, now + 200));
        layer->AddInfo(Info(13, -1, now + 100, 1, true));
        layer->AddInfo(Info(44));
        return layer;
    };
    CPropertyInfoLayer* seen = build(m_Mine);
    CPropertyInfoLayer* unseen = build(Make(kMine, 0, 20));
    // The layer's camera, at the file's defaults.
    m_Layer.SetCameraFile("");
    m_Layer.CreateCameraAndLighting();
    // Eight steps of 100 ms reach +800, past every start and end set above. The platform clock
    // moves by 250 ms per step, so the refreshes also fall into different parts of the blink
    // cycle.
    for (int32 step = 0; step < 8; ++step) {
        AdvanceTime(100);
        m_Clock.Advance(250);
        // The first is refreshed every step, under every local player and
        // with the tooltip read; the second never.
        for (int32 player : {0, 1, 5}) {
            m_Engine->m_CurPlayerID = player;
            seen->RefreshVisuals();
            int32 symbol = 0;
            int32 tooltip = 0;
            int32 quest = 0;
            seen->GetCurrentInfo(symbol, tooltip, quest, player);
            seen->GetCurrentInfoTimeLeft(player);
            std::string debug;
            seen->GetDebugText(debug);
        }
        EXPECT_EQ(Saved(*seen), Saved(*unseen)) << "step " << step;
    }
    EXPECT_EQ(seen->GetInfos().size(), 4u) << "the view path erased nothing";
    // The simulation side drops the expired entries on both alike.
    seen->RemoveInfo(44);
    unseen->RemoveInfo(44);
    EXPECT_EQ(Saved(*seen), Saved(*unseen));
    EXPECT_EQ(seen->GetInfos().size(), 1u);
}

TEST_F(InfoLayerTest, TheDebugTextNamesTheCurrentInfoForTheOwner)
{
    CPropertyInfoLayer* layer = Layer(m_Mine);
    std::string text;
    layer->GetDebugText(text);
    EXPECT_EQ(text, "InfoLayer: currentInfo: , infoCount: 0\n");
    layer->AddInfo(Info(9, -1, -1, 1 << 0));
    layer->AddInfo(Info(1, -1, -1, 1 << 4));
    layer->GetDebugText(text);
    // Type 1 has the lower index, but its mask holds player 4 alone. The text is made for the
    // owner, player 0, so it names type 9, while the count covers both entries.
    EXPECT_EQ(text, "InfoLayer: currentInfo: ProductionStopped, infoCount: 2\n");
}

TEST_F(InfoLayerTest, RemovingTheStartShipMarksTheHarbourOfThePlayerOfValueTwo)
{
    CHandle* harbour = Make(kWarehouse, 1, 30);
    ASSERT_NE(Player(1), nullptr);
    Player(1)->m_NationID = 2;
    Player(1)->m_IsPlayerActive = true;
    // The world finds a player's harbour through the island's registration, so the new warehouse
    // is registered by hand and the lookup is checked before the test relies on it.
    m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 1, harbour->m_ID);
    ASSERT_EQ(World()->GetIslandObject(1), harbour->m_ID);
    ASSERT_NE(Layer(harbour), nullptr);
    Layer(m_Mine)->AddInfo(Info(58));
    // Type 57 is not in the map, so this removal must have no effect on the harbour. The marking
    // comes with the removal of the stored type 58 from the mine, an object of another player.
    Layer(m_Mine)->RemoveInfo(57);
    EXPECT_FALSE(Layer(harbour)->HasInfo(24)) << "only an existing StartShip entry";
    Layer(m_Mine)->RemoveInfo(58);
    ASSERT_TRUE(Layer(harbour)->HasInfo(24));
    // The mark on the harbour is visible to everybody and not just to its owner, player 1.
    EXPECT_EQ(Layer(harbour)->GetInfos().at(24).m_ShowToPlayerID, CPropertyInfoLayer::kAllPlayers);
}

TEST_F(InfoLayerTest, TheProductivityConditionAndTheAnimationEnd)
{
    // "ProductivityNull" holds while the factory's productivity is below 1.
    CHandle* smelter = Make(kSmelter, 0, 24);
    CPropertyInfoLayer* layer = Layer(smelter);
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_NE(factory, nullptr);
    // A start of -1 makes the info live at once; the entry that the asset adds for itself can
    // carry the initial delay and would not show yet.
    layer->AddInfo(Info(18));
    int32 symbol = 0;
    int32 tooltip = 0;
    int32 quest = 0;
    factory->m_Productivity = 0;
    EXPECT_EQ(layer->GetCurrentInfo(symbol, tooltip, quest, 0), 18);
    EXPECT_EQ(tooltip, g_pGUIBalancing->GetInfoLayerTooltipGUID(18));
    factory->m_Productivity = 1;
    // The entry is still in the map and has not expired. Its condition is tested on each read, so
    // the info vanishes and returns with the productivity, without any call to add or remove it.
    EXPECT_EQ(layer->GetCurrentInfo(symbol, tooltip, quest, 0), -1);
    // The mine has no production: the condition never holds there.
    Layer(m_Mine)->AddInfo(Info(18));
    EXPECT_EQ(Current(), -1);

    // The end from the symbol's animation: the status icon's sequence lasts 3000 ms.
    AdvanceTime(700);
    InfoLayerData timed = Info(9);
    layer->SetInfoEndFromAnimation(timed);
    EXPECT_EQ(timed.m_GameTickEnd, World()->GetGameTime() + 3000);
    // A type without a symbol variation ends after 5000 ms.
    InfoLayerData plain = Info(20);
    layer->SetInfoEndFromAnimation(plain);
    EXPECT_EQ(plain.m_GameTickEnd, World()->GetGameTime() + 5000);
}

TEST_F(InfoLayerTest, ASelectedObjectShowsItsHealthBarOnlyWhileDamaged)
{
    CHandle* ship = Make(104001, 0, 30); // a ship: selectable, with hit points and an info layer
    ASSERT_NE(ship, nullptr);
    CPropertyInfoLayer* layer = Layer(ship);
    auto* selection = static_cast<CPropertySelection*>(ship->GetProperty(PROPERTYTYPE_SELECTION));
    auto* hitpoints = static_cast<CPropertyHitpoints*>(ship->GetProperty(PROPERTYTYPE_HITPOINTS));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(hitpoints, nullptr);
    const int32 max = ship->GetMaxHitpoints();
    // With a maximum above 1, max - 1 is still at least 1: the ship is damaged by a single point
    // but not destroyed.
    ASSERT_GT(max, 1);
    // SetShowHealthbar is not used in this test, so the bar can come only from the selection
    // together with the damage.
    selection->Select();
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetHealthbarObjectID(), -1) << "undamaged";
    hitpoints->SetHitpoints(max - 1);
    layer->RefreshVisuals();
    EXPECT_NE(layer->GetHealthbarObjectID(), -1) << "selected and damaged";
    selection->Deselect();
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetHealthbarObjectID(), -1) << "damaged but not selected";
}

TEST_F(InfoLayerTest, QuarantineShowsWhileTheOwnersPlagueIsOnTheObjectsIsland)
{
    // Type 2 stays in the map for the whole test. What changes is its condition, which needs a
    // plague, the mine's own player and the mine's island all at once; each later row breaks one
    // of the three.
    Layer(m_Mine)->AddInfo(Info(2));
    EXPECT_EQ(Current(), -1) << "no cataclysm";
    struct Case {
        int32 player;
        bool plague;
        bool onMineIsland;
        bool shows;
    };
    const Case cases[] = {
        {0, true, true, true},    // the owner's plague on the mine's island
        {0, false, true, false},  // a fire is no quarantine
        {1, true, true, false},   // another player's plague
        {0, true, false, false},  // a plague on another island
    };
    for (const Case& c : cases) {
        CPlayer* player = Player(c.player);
        ASSERT_NE(player, nullptr);
        // The cast gives both branches of the conditional the common base type; pointers to two
        // sibling classes would not convert to each other.
        CCataclysmObjects* cataclysm = c.plague ? static_cast<CCataclysmObjects*>(new CPlagueCataclysm())
                                                : new CFireCataclysm();
        cataclysm->SetOwner(player);
        cataclysm->m_IslandID = c.onMineIsland ? m_Mine->GetIslandID() : m_Mine->GetIslandID() + 1;
        player->m_CurrentCataclysms.push_back(cataclysm);
        EXPECT_EQ(Current(), c.shows ? 2 : -1) << c.player << c.plague << c.onMineIsland;
        // The test owns the cataclysm. It is taken off the player's list before it is deleted, so
        // that the list holds no dangling pointer and the next row starts with none.
        player->m_CurrentCataclysms.pop_back();
        delete cataclysm;
    }
}

TEST_F(InfoLayerTest, ThePlacedAssetDecidesPearlsRiverSnapAndTheResourceHighlight)
{
    CGRIDClipper* clipper = World()->GetGRIDClipper();
    ASSERT_NE(clipper, nullptr);
    // Starts a placement of the asset as the player's cursor would and checks that the world
    // reports it as the preview. The infos below depend on this preview state, not on any object
    // being built.
    auto place = [&](int32 guid) {
        SPlacementObjectRequest request;
        request.m_GUID = guid;
        request.m_Position = CFixedVector3(4096 * 20, 0, 4096 * 20);
        clipper->SetPlacementObject(request);
        ASSERT_EQ(World()->GetPreviewGUID(), guid);
    };
    // "Pearls" on the warehouse holds while an asset that needs the warehouse is placed.
    CHandle* warehouse = Make(kWarehouse, 0, 40);
    ASSERT_NE(Layer(warehouse), nullptr);
    Layer(warehouse)->AddInfo(Info(43));
    Layer(warehouse)->AddInfo(Info(51));
    int32 symbol = 0;
    int32 tooltip = 0;
    int32 quest = 0;
    EXPECT_EQ(Layer(warehouse)->GetCurrentInfo(symbol, tooltip, quest, 0), -1) << "nothing is placed";
    place(kMarketStall);
    EXPECT_EQ(Layer(warehouse)->GetCurrentInfo(symbol, tooltip, quest, 0), 43);
    // Neither the pit nor the stall snaps to a river.
    place(kIronPit);
    // Placing the pit replaces the stall as the preview. Type 43 loses its condition, and 51,
    // added next to it, does not show either.
    EXPECT_EQ(Layer(warehouse)->GetCurrentInfo(symbol, tooltip, quest, 0), -1);
    // The placement is world state. Left running, it would break the check below that the vein
    // does not pulse while nothing is placed.
    clipper->CancelPlacement();

    // The iron vein pulses while the mine that takes it as its field is placed.
    CHandle* vein = Make(kIronVein, CHandle::kNeutralPlayer, 30);
    CPropertyInfoLayer* layer = Layer(vein);
    ASSERT_NE(layer, nullptr);
    // Gives the vein its resource kind through the integer values kept under its HID, so the
    // placed mine's field can be matched with it.
    World()->GetOrCreateIntValues(vein->m_ID).Set(CPropertyResource::KEY_KIND, ResourceTypeFromName("Iron", -1));
    layer->AddInfo(Info(44));
    layer->RefreshVisuals();
    ASSERT_NE(layer->GetIconObjectID(), -1);
    // The icon itself does not depend on a placement; only the pulsing does.
    EXPECT_EQ(layer->GetBlinkStatus(), 0) << "nothing is placed";
    place(kIronPit);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetBlinkStatus(), 0) << "the pit snaps to the deposit, not to the vein";
    place(kIronVeinMine);
    layer->RefreshVisuals();
    EXPECT_EQ(layer->GetBlinkStatus(), 1);
    // Another player's vein turns red.
    EXPECT_FLOAT_EQ(layer->GetIconParameters().m_MovementInfos[0].m_Color[1], 0.0f);
    clipper->CancelPlacement();
}

TEST_F(InfoLayerTest, TheTakeOverIconIsFullWhileNoTakeoverRunsAndTheMiningIconHasNoOffset)
{
    CPropertyInfoLayer* layer = Layer(m_Mine);
    const auto* mesh = static_cast<const CPropertyMesh*>(m_Mine->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(World()->GetTakeoverProgress(m_Mine->m_ID, -1), 0);
    layer->SetMilitaryInfoData(MilitaryInfoLayerData {CPropertyInfoLayer::MILITARY_TAKEOVER, 0, -1, 0});
    layer->RefreshVisuals();
    const QuorTest::CLayerWithParts::SShownPooled* icon = m_Layer.FrameAndShowPooled(layer->GetIconObjectID());
    ASSERT_NE(icon, nullptr);
    // A progress of 0 is drawn as a full icon, 255, and not as an empty one. The assertion on the
    // progress above makes sure that this is the case being tested.
    EXPECT_EQ(icon->m_Parameters.m_Damage, 255);
    EXPECT_NEAR(icon->m_Parameters.m_MovementInfos[0].m_Position[1], mesh->GetPosition()[1] + 7168.0f / 4096.0f, 0.01f);
    // Without a military object to work for, the "Mining" icon stays on the object, without the dummy's height.
    layer->SetMilitaryInfoData(MilitaryInfoLayerData {CPropertyInfoLayer::MILITARY_MINING, 0, -1, 0});
    layer->RefreshVisuals();
    icon = m_Layer.FrameAndShowPooled(layer->GetIconObjectID());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_Parameters.m_Damage, 0);
    EXPECT_NEAR(icon->m_Parameters.m_MovementInfos[0].m_Position[1], mesh->GetPosition()[1], 0.01f);
}

TEST_F(InfoLayerTest, TheMiningIconStandsOverTheMilitaryObjectsWorkTarget)
{
    // The bundled towers carry no info layer of their own: one is lent to the tower here.
    CHandle* tower = Make(kGuardTower, 0, 20);
    ASSERT_NE(tower, nullptr);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(tower->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    // The layer lives on the stack and the tower does not know it, so it is set up and torn down
    // by hand: Init ties it to the tower, and Destroy at the end has to run while the tower still
    // exists.
    CPropertyInfoLayer layer;
    layer.Init(tower, PROPERTYCREATE_NEW);
    layer.SetMilitaryInfoData(MilitaryInfoLayerData {CPropertyInfoLayer::MILITARY_MINING, 0, -1, 0});
    // Refreshes first and then reads the icon, since a changed target reaches the icon only with a
    // refresh. The position is written into the caller's array.
    auto iconAt = [&](float at[3]) {
        layer.RefreshVisuals();
        const QuorTest::CLayerWithParts::SShownPooled* icon = m_Layer.FrameAndShowPooled(layer.GetIconObjectID());
        ASSERT_NE(icon, nullptr);
        for (int32 i = 0; i < 3; ++i)
            at[i] = icon->m_Parameters.m_MovementInfos[0].m_Position[i];
    };
    // The first of the two targets that names an object; the mine's "infolayer" dummy sets the height.
    float expected[3];
    CFixedVector3 target = m_Mine->m_Position;
    target.m_y += 7168;
    target.ToFloat(expected);
    struct Case {
        int32 target;
        int32 scheduled;
    };
    // The current target comes first. The scheduled one is used when the current target is 0 or is
    // an ID without an object, as with 999999, so all three rows end at the mine.
    const Case cases[] = {{m_Mine->m_ID, 0}, {0, m_Mine->m_ID}, {999999, m_Mine->m_ID}};
    for (const Case& c : cases) {
        military->m_Target = c.target;
        military->m_ScheduledTarget = c.scheduled;
        float at[3];
        iconAt(at);
        for (int32 i = 0; i < 3; ++i)
            EXPECT_NEAR(at[i], expected[i], 0.01f) << c.target << " " << i;
    }
    // Without a target the icon stays on the tower.
    military->m_Target = 0;
    military->m_ScheduledTarget = 0;
    float at[3];
    iconAt(at);
    const auto* mesh = static_cast<const CPropertyMesh*>(tower->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    // The x coordinate is enough to tell the two places apart: the tower stands on tile 20 and the
    // mine on tile 8.
    EXPECT_NEAR(at[0], mesh->GetPosition()[0], 0.01f);
    layer.Destroy(PROPERTYCREATE_OTHER);
}

TEST_F(InfoLayerTest, AnInterpolatedMeshHandsItsIconBothMovementRecords)
{
    CHandle* ship = Make(104001, 0, 30);
    ASSERT_NE(ship, nullptr);
    auto* mesh = static_cast<CPropertyMesh*>(ship->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->IsInterpolated());
    // The glide runs from x = 1 to x = 5; the static mine's icon has one place.
    const float start[3] = {1.0f, 0.0f, 3.0f};
    const float target[3] = {5.0f, 0.0f, 3.0f};
    // With true the ship is put at the start at once; the second call, with false, begins a glide
    // from there to the target.
    mesh->SetPosition(start, true);
    mesh->SetPosition(target, false);
    CPropertyInfoLayer* layer = Layer(ship);
    ASSERT_NE(layer, nullptr);
    layer->AddInfo(Info(9));
    layer->RefreshVisuals();
    const QuorTest::CLayerWithParts::SShownPooled* icon =
        m_Layer.FrameAndShowPooled(layer->GetIconObjectID());
    ASSERT_NE(icon, nullptr);
    // Record 0 holds where the glide ends and record 1 where it began. Handing over just the end
    // would make the icon jump ahead of its ship.
    EXPECT_FLOAT_EQ(icon->m_Parameters.m_MovementInfos[0].m_Position[0], 5.0f);
    EXPECT_FLOAT_EQ(icon->m_Parameters.m_MovementInfos[1].m_Position[0], 1.0f);
    // The icon takes the start time from the mesh as well. With a time of its own it would run the
    // same way out of step with the ship.
    EXPECT_EQ(icon->m_Parameters.m_MovementInfos[1].m_Time, mesh->GetRenderParameters()->m_MovementInfos[1].m_Time);
}
