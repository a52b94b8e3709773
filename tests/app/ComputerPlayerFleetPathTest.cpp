// The computer player's fleet in the program's game: on the bundled fleet
// sea map player 1 holds two warships side by side and player 0, at war with
// it from the level's script, a warship in reach. Within two game minutes
// player 1's group manager, stepped by the computer player's update in the
// world tick, forms one group of both warships against player 0's ship, and
// that ship's hitpoints fall through the real ship combat. The player's ship
// states are the transport manager's tasks, and two games of the same ticks
// end alike. With the map's repair dock of player 1 on its home coast, the
// warship the fight hits below the profile's repair share leaves its group,
// sails to the dock, is repaired there and ends its task whole; a savegame
// of the game with the fleet at work starts with the same fleet and goes on
// alike. On the bundled escort isles, after the founding of its second
// trading post, the escort its script asks for forms a group of the map's two
// warships by its home Kontor that takes on the hostile ship the level's
// script sends near.

#include "ComputerPlayerPathSupport.h"
#include "DebugChannelMessage.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "al/ALOverlays.h"
#include "al/ALScreenText.h"
#include "al/ALTextRenderer.h"
#include "app/GameInfoDebugOutput.h"
#include "data/ProfileDataContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{

constexpr int32 kEnemy = 0;
constexpr int32 kWarship = 110000;
constexpr int32 kRepairDock = 109007;
constexpr int32 kTwoGameMinutes = 1200;
constexpr int64 kTile = 4096;
// The bundled map of the fleet's own: player 1 holds two warships there.
constexpr const char16_t* kFleetSea = u"data/maps/FleetSea.www";
// The bundled map of the escort: player 1's home and next island as on the
// first bundled map, its two warships west of its home Kontor, player 0's far off.
constexpr const char16_t* kEscortIsles = u"data/maps/EscortIsles.www";

class ComputerPlayerFleetPathTest : public CComputerPlayerPathFixture {
protected:
    // The map's warships: player 1's two in m_Own, player 0's one in m_Hostile.
    bool FindMapWarships()
    {
        int32 own = 0;
        int32 hostile = 0;
        m_Hostile = 0;
        for (CBaseObject* object : AllObjects(*World())) {
            if (object->m_GUID != kWarship)
                continue;
            if (object->m_PlayerID == kPlayer && own < 2)
                m_Own[own++] = object->m_ID;
            else if (object->m_PlayerID == kEnemy && hostile++ == 0)
                m_Hostile = object->m_ID;
        }
        if (own != 2 || hostile != 1) {
            std::fprintf(stderr, "%d warships of player 1, %d of player 0\n", own, hostile);
            return false;
        }
        return true;
    }
    bool AtWar() const
    {
        CGameEngine* engine = m_Control->m_GameEngine;
        return engine->GetPlayer(kEnemy)->GetTreatyStatus(kPlayer) == TREATY_WAR &&
               engine->GetPlayer(kPlayer)->GetTreatyStatus(kEnemy) == TREATY_WAR;
    }
    // The fleet of the fleet sea map: player 1's two warships side by side,
    // player 0's 24 tiles off them, the two players at war from the level's
    // own script.
    bool FindMapFleet()
    {
        if (!FindMapWarships())
            return false;
        // The script's start record runs in the first ticks.
        for (int32 tick = 0; tick < 10 && !AtWar(); ++tick)
            if (!Tick())
                return false;
        if (!AtWar())
            std::fprintf(stderr, "treaty %d\n", m_Control->m_GameEngine->GetPlayer(kEnemy)->GetTreatyStatus(kPlayer));
        return AtWar();
    }
    // The map's repair dock of player 1; 0 without one.
    int32 MapRepairDock() const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == kRepairDock && object->m_PlayerID == kPlayer)
                return object->m_ID;
        return 0;
    }
    int32 HostileHitpoints() const
    {
        const CHandle* ship = GetHandleByHID(m_Hostile);
        return ship ? ship->GetHitpoints() : 0;
    }
    // Both warships of player 1 in one group against a ship of player 0.
    bool Grouped() const
    {
        for (const auto& [id, group] : Computer()->m_ShipGroupManager.m_ShipGroups)
            if (const CHandle* target = GetHandleByHID(group.GetMainTarget()))
                if (group.HasShip(m_Own[0]) && group.HasShip(m_Own[1]) && target->m_PlayerID == kEnemy &&
                    target->GetProperty(PROPERTYTYPE_SHIP))
                    return true;
        return false;
    }
    bool InAnyGroup(int32 hid) const
    {
        for (const auto& [id, group] : Computer()->m_ShipGroupManager.m_ShipGroups)
            if (group.HasShip(hid))
                return true;
        return false;
    }
    // Ticks until both warships attack together, two game minutes at most.
    bool TickUntilGrouped()
    {
        for (int32 tick = 0; tick < kTwoGameMinutes && !Grouped(); ++tick)
            if (!Tick())
                return false;
        return Grouped();
    }
    static CPropertyHitpoints* HitpointsOf(int32 hid)
    {
        const CHandle* ship = GetHandleByHID(hid);
        return ship ? ship->GetHitpointsProperty() : nullptr;
    }
    // Ticks, four game minutes at most, until the real fight has hit one of
    // player 1's warships in its group below the profile's repair share and
    // the group sent it off for the dock; that ship becomes m_Own[0].
    bool TickUntilHitShipIsSentToTheDock(int32 dock)
    {
        CAIComputer* computer = Computer();
        for (int32 tick = 0; tick < 2 * kTwoGameMinutes; ++tick) {
            for (int32 i = 0; i < 2; ++i) {
                const CAIShipTask* task = computer->m_ShipTaskManager.FindTask(m_Own[i]);
                const CPropertyHitpoints* hitpoints = HitpointsOf(m_Own[i]);
                if (task && task->m_State == CAIShipTask::STATE_REPAIR && task->m_RepairHID == dock && hitpoints &&
                    hitpoints->GetShare() < CPropertyHitpoints::kFullShare) {
                    if (i == 1) {
                        std::swap(m_Own[0], m_Own[1]);
                        std::swap(m_InGroupWhenHit[0], m_InGroupWhenHit[1]);
                    }
                    return true;
                }
                m_InGroupWhenHit[i] = m_InGroupWhenHit[i] || (InAnyGroup(m_Own[i]) && hitpoints &&
                                                              hitpoints->GetShare() < CPropertyHitpoints::kFullShare);
            }
            if (!Tick())
                return false;
        }
        std::fprintf(stderr, "no ship sent to the dock\n%s", Fleet().c_str());
        return false;
    }
    // The fleet as the computer player holds it: groups, ship tasks and the ship list.
    std::string Fleet() const
    {
        const CAIComputer* computer = Computer();
        std::ostringstream text;
        for (const auto& [id, group] : computer->m_ShipGroupManager.m_ShipGroups) {
            text << "group " << id << " state " << group.GetState() << " target " << group.GetMainTarget() << " ships";
            for (const int32 hid : group.m_Ships)
                text << ' ' << hid;
            text << '\n';
        }
        for (const auto& [hid, task] : computer->m_ShipTaskManager.m_ShipTasks)
            text << "task " << hid << ' ' << task.m_Task << " state " << task.m_State << " repair " << task.m_RepairHID
                 << '\n';
        for (const AIShipEntry& entry : computer->m_TransportManager.GetShipList())
            text << "ship " << entry.m_HID << ' ' << entry.m_Task << " group " << entry.m_GroupID << '\n';
        return text.str();
    }

    // The group escorting the object with both warships; null without one.
    const CAIShipGroup* EscortOfBoth(int32 escorted) const
    {
        for (const auto& [id, group] : Computer()->m_ShipGroupManager.m_ShipGroups)
            if (group.GetState() == CAIShipGroup::STATE_ESCORT && group.GetEscortHID() == escorted &&
                group.HasShip(m_Own[0]) && group.HasShip(m_Own[1]))
                return &group;
        return nullptr;
    }

    int32 m_Own[2] = {0, 0};
    int32 m_Hostile = 0;
    // Whether each warship was hit while in a group.
    bool m_InGroupWhenHit[2] = {false, false};
};

TEST_F(ComputerPlayerFleetPathTest, TheWarshipsFormAGroupThatAttacksAndTheHostileShipIsHitAlikeInTwoGames)
{
    std::vector<size_t> first;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(kFleetSea)) << run;
        CAIComputer* computer = Computer();
        ASSERT_NE(computer, nullptr);
        ASSERT_TRUE(FindMapFleet()) << run;
        const int32 startHitpoints = HostileHitpoints();
        ASSERT_GT(startHitpoints, 0);
        bool grouped = false;
        bool attacked = false;
        std::vector<size_t> digests;
        for (int32 tick = 0; tick < kTwoGameMinutes; ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            grouped = grouped || Grouped();
            const CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
            attacked = attacked || player->GetAIShipState(m_Own[0]) == SHIPTASK_ATTACKSHIP;
            if (tick % 100 == 99)
                digests.push_back(Digest());
        }
        EXPECT_TRUE(grouped) << run << " one group of both warships against a ship of player 0";
        EXPECT_TRUE(attacked) << run << " the player's ship state is the AttackShip task";
        EXPECT_LT(HostileHitpoints(), startHitpoints) << run << " the hostile ship was hit";
        const CPropertyShipCombat* combat =
            dynamic_cast<const CPropertyShipCombat*>(GetHandleByHID(m_Own[0])
                                                          ? GetHandleByHID(m_Own[0])->GetProperty(PROPERTYTYPE_SHIPCOMBAT)
                                                          : nullptr);
        if (combat && GetHandleByHID(m_Hostile)) {
            EXPECT_EQ(combat->m_TargetHID, m_Hostile) << run;
        }
        if (run == 0)
            first = digests;
        else
            EXPECT_EQ(first, digests) << "two games of the same ticks end alike";
        End();
    }
}

// Once its trading post on the eastern island stands, each round of player
// 1's "AIMain" asks for two warships to escort its home Kontor. The map's two
// warships, idle in no group until then, form that group on the script's
// call, with the Escort task. The level's script then sends player 0's
// warship from far off towards that Kontor and, once it has come within the
// escort's reach, puts the two players at war: the group takes it on and its
// hitpoints fall through the real ship combat. Two games of the same ticks
// end alike.
TEST_F(ComputerPlayerFleetPathTest, AfterTheFoundingTheScriptsEscortOfTheHomeKontorFormsAGroupOfBothWarshipsThatAttacks)
{
    // The escort takes on hostile ships within 60 tiles of the Kontor.
    constexpr int64 kEscortReach = 60 * kTile;
    std::string first;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(kEscortIsles)) << run;
        CAIComputer* computer = Computer();
        ASSERT_NE(computer, nullptr);
        const int32 kontor = Island()->GetWarehouseHID(kPlayer);
        ASSERT_GT(kontor, 0);
        ASSERT_TRUE(FindMapWarships()) << run;
        const CHandle* home = GetHandleByHID(kontor);
        const auto hostileDistance = [this, home] {
            const CHandle* ship = GetHandleByHID(m_Hostile);
            return ship ? ship->GetDistanceTo(home->m_Position) : -1;
        };
        EXPECT_GT(hostileDistance(), kEscortReach) << "player 0's warship starts out of the escort's reach";
        constexpr int32 kEast = 3;
        constexpr int32 kTenGameMinutes = 6000;
        const auto founded = [this] {
            return !World()->GetIsland(kEast)->GetBuildingList(CIsland::CATEGORY_KONTOR, kPlayer).empty();
        };
        for (int32 tick = 0; tick < kTenGameMinutes && !founded(); ++tick)
            ASSERT_TRUE(Tick()) << tick;
        ASSERT_TRUE(founded()) << "player 1 founds its trading post on the eastern island";
        EXPECT_FALSE(InAnyGroup(m_Own[0]) || InAnyGroup(m_Own[1])) << "the warships wait in no group\n" << Fleet();
        EXPECT_FALSE(AtWar()) << "no war before the founding";

        const CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
        const auto escort = [&]() -> const CAIShipGroup* {
            const CAIShipGroup* group = EscortOfBoth(kontor);
            return group && player->GetAIShipState(m_Own[0]) == SHIPTASK_ESCORT &&
                           player->GetAIShipState(m_Own[1]) == SHIPTASK_ESCORT
                       ? group
                       : nullptr;
        };
        for (int32 tick = 0; tick < kTwoGameMinutes && !escort(); ++tick)
            ASSERT_TRUE(Tick()) << tick;
        ASSERT_NE(escort(), nullptr) << "one escort group of the home Kontor with both warships, on the Escort task\n"
                                     << Fleet();

        // The script's intruder sails in at peace; the escort holds meanwhile.
        for (int32 tick = 0; tick < 2 * kTwoGameMinutes && !AtWar(); ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            ASSERT_NE(escort(), nullptr) << "the escort holds while no ship is hostile, tick " << tick << '\n'
                                         << Fleet();
        }
        ASSERT_TRUE(AtWar()) << "the script's war once player 0's warship has come near";
        EXPECT_LE(hostileDistance(), kEscortReach) << "the war comes with the intruder within the escort's reach";
        const int32 startHitpoints = HostileHitpoints();
        ASSERT_GT(startHitpoints, 0);
        // The escort group takes the hostile ship as its target and orders both
        // warships to attack it.
        const auto aimedAtHostile = [this](int32 hid) {
            const CHandle* ship = GetHandleByHID(hid);
            const auto* combat =
                dynamic_cast<const CPropertyShipCombat*>(ship ? ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT) : nullptr);
            return combat && combat->m_TargetHID == m_Hostile;
        };
        bool ordered = false;
        for (int32 tick = 0; tick < 100 && !ordered; ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            const CAIShipGroup* group = escort();
            if (!group)
                break;
            ordered = group->m_CurrentTargetHID == m_Hostile && aimedAtHostile(m_Own[0]) && aimedAtHostile(m_Own[1]);
        }
        EXPECT_TRUE(ordered) << "the escort group attacks the hostile ship with both warships\n" << Fleet();
        // The hostile ship fires back, and the hit warship's call for help, which
        // outranks the escort, may take the two over against the same ship.
        for (int32 tick = 0; tick < kTwoGameMinutes && HostileHitpoints() >= startHitpoints; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        EXPECT_LT(HostileHitpoints(), startHitpoints) << "the hostile ship is hit\n" << Fleet();
        const std::string end =
            std::to_string(Digest()) + ' ' + std::to_string(m_Control->m_GameEngine->GetCheckSumCounter().GetValue());
        if (run == 0)
            first = end;
        else
            EXPECT_EQ(end, first) << "two games of the same ticks end alike";
        End();
    }
}

TEST_F(ComputerPlayerFleetPathTest, TheFramesDrawTheAttackingGroupAndTheLegendOnlyWhileTheAIDebugDisplayIsOn)
{
    ASSERT_TRUE(Start(kFleetSea));
    ASSERT_TRUE(FindMapFleet());
    ASSERT_TRUE(TickUntilGrouped());
    const auto count = [this](int32 command, const float* colour) {
        int32 n = 0;
        for (const CALOverlays::SItem& entry : m_Layer.Overlays().GetQueuedItems())
            if (entry.m_Kind == command &&
                (!colour || std::equal(colour, colour + 4, std::begin(entry.m_Colour))))
                ++n;
        return n;
    };
    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Frame();
    EXPECT_EQ(count(CALOverlays::KIND_LINE, nullptr), 0) << "off: no fleet overlays";
    EXPECT_TRUE(m_Layer.GetScreenText().GetTexts().empty()) << "off: no legend";

    AIFleet::SetDebugDisplay(true);
    Frame();
    AIFleet::SetDebugDisplay(false);
    EXPECT_GE(count(CALOverlays::KIND_LINE, yellow), 1) << "a line from the group to its main target";
    EXPECT_GE(count(CALOverlays::KIND_CIRCLE, blue), 1) << "the attacking group's search distance";
    bool groupText = false;
    for (const CALOverlays::SItem& entry : m_Layer.Overlays().GetQueuedItems())
        if (entry.m_Kind == CALOverlays::KIND_TEXT && CZQString(entry.m_Text).Find("Group ") == 0)
            groupText = true;
    EXPECT_TRUE(groupText) << "the group's lines float at its position";
    const std::vector<CALScreenText::SText>& legend = m_Layer.GetScreenText().GetTexts();
    ASSERT_EQ(legend.size(), 6u);
    EXPECT_EQ(CZQString(legend[0].m_Text), CZQString("ShipGroup-MainTarget"));
    EXPECT_EQ(legend[0].m_X, 10);
    EXPECT_EQ(legend[0].m_Y, 30);
    EXPECT_EQ(legend[5].m_Y, 130);
    EXPECT_EQ(legend[1].m_Colour, 0xFFFF0000u);
    ASSERT_FALSE(m_Layer.GetScreenText().GetFonts().empty());
    const size_t fonts = m_Layer.GetScreenText().GetFonts().size();
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts().back().m_Size, 20);
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts().back().m_Weight, 700);
    AIFleet::SetDebugDisplay(true);
    Frame();
    AIFleet::SetDebugDisplay(false);
    EXPECT_EQ(m_Layer.GetScreenText().GetFonts().size(), fonts) << "the legend's font is made once";
    EXPECT_EQ(m_Layer.GetScreenText().GetTexts().size(), 6u) << "each frame draws the legend anew";
}

TEST_F(ComputerPlayerFleetPathTest, TheShipAIPageShowsPlayerOnesFleetTextUnderItsProfileNameOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 20; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    CGameInfoDebugOutput* page = m_Control->m_GameInfoOutput;
    ASSERT_NE(page, nullptr);
    Frame();
    EXPECT_TRUE(page->GetLines().empty()) << "off: nothing collected for the page";
    EXPECT_TRUE(page->GetText().GetLines().empty()) << "off: nothing shown";
    EXPECT_TRUE(m_Layer.GetScreenText().GetTexts().empty());

    // A debug client picks the channel and switches the page on for the
    // screen, as its channel messages do: {kind, words, payload}.
    const std::vector<int32> select = QuorTest::DebugTextMessage(CGameInfoDebugOutput::kMsgSelectChannel, "shipai");
    page->OnMessage(-1, select.data());
    const int32 show[] = {CGameInfoDebugOutput::kMsgSetMode, 1, CGameInfoDebugOutput::kModeShow};
    page->OnMessage(-1, show);
    ASSERT_EQ(page->GetChannel(), CZQString("shipai"));
    ASSERT_EQ(page->GetMode(), CGameInfoDebugOutput::kModeShow);

    AIFleet::SetDebugDisplay(true);
    Frame();
    AIFleet::SetDebugDisplay(false);
    const CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetProfileData(), nullptr);
    const std::string name = player->GetProfileData()->GetStandard()->GetName().GetString();
    ASSERT_FALSE(name.empty());
    const std::vector<CALTextRenderer::SLine>& shown = page->GetText().GetLines();
    ASSERT_EQ(shown.size(), page->GetLines().size() + 1);
    EXPECT_EQ(shown[0].m_Text, CZQString("shipai")) << "the channel's name heads the page";
    const int32 height = page->GetText().GetTextHeight();
    ASSERT_GT(height, 0);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].m_X, CGameInfoDebugOutput::kPageLeft) << i;
        EXPECT_EQ(shown[i].m_Y, CGameInfoDebugOutput::kPageTop + static_cast<int32>(i) * height) << i;
        if (i > 0) {
            EXPECT_EQ(shown[i].m_Text, CZQString(page->GetLines()[i - 1].c_str())) << i;
        }
    }
    const std::vector<std::string>& lines = page->GetLines();
    const auto head = std::find(lines.begin(), lines.end(), name);
    ASSERT_NE(head, lines.end()) << "player 1's fleet text starts with its profile's name";
    char needed[96];
    std::snprintf(needed, sizeof(needed), "WarShipsNeeded : %d (Current : %d)", Computer()->GetWarShipsNeeded(),
                  player->CountFreeShips());
    EXPECT_NE(std::find(head, lines.end(), needed), lines.end()) << needed;
    // The page's lines on the screen, then the fleets' legend.
    EXPECT_EQ(m_Layer.GetScreenText().GetTexts().size(), shown.size() + 6u) << "the page and the legend";

    // Switched off, the page is empty and nothing is drawn.
    const int32 off[] = {CGameInfoDebugOutput::kMsgSetMode, 1, 0};
    page->OnMessage(-1, off);
    Frame();
    EXPECT_TRUE(page->GetLines().empty()) << "off again: the page is empty";
    EXPECT_TRUE(page->GetText().GetLines().empty());
    EXPECT_TRUE(m_Layer.GetScreenText().GetTexts().empty());
}

TEST_F(ComputerPlayerFleetPathTest, AWarshipHitInItsGroupIsRepairedAtTheRepairDockAndEndsItsTaskWhole)
{
    ASSERT_TRUE(Start(kFleetSea));
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    ASSERT_TRUE(FindMapFleet());
    const int32 dock = MapRepairDock();
    ASSERT_NE(GetHandleByHID(dock), nullptr) << "a repair dock on player 1's coast";
    ASSERT_TRUE(TickUntilGrouped()) << "the two warships attack together";
    // The hostile ship's fire hits a warship below the repair share; its
    // group lets it go to the dock.
    ASSERT_TRUE(TickUntilHitShipIsSentToTheDock(dock));
    EXPECT_TRUE(m_InGroupWhenHit[0]) << "hit while in its group";
    const CHandle* repairDock = GetHandleByHID(dock);
    bool left = false;
    bool sentToDock = false;
    bool ended = false;
    int64 nearest = -1;
    for (int32 tick = 0; tick < 2 * kTwoGameMinutes && !ended; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        const CHandle* hit = GetHandleByHID(m_Own[0]);
        ASSERT_NE(hit, nullptr) << "the hit ship is lost at tick " << tick;
        const CAIShipTask* task = computer->m_ShipTaskManager.FindTask(m_Own[0]);
        if (task && task->m_State == CAIShipTask::STATE_REPAIR && task->m_RepairHID == dock) {
            sentToDock = true;
            left = left || !InAnyGroup(m_Own[0]);
            const int32 state = m_Control->m_GameEngine->GetPlayer(kPlayer)->GetAIShipState(m_Own[0]);
            EXPECT_TRUE(state == SHIPTASK_FLEE || state == SHIPTASK_REPAIR) << state;
            const int64 distance = hit->GetDistanceTo(repairDock->m_Position);
            nearest = nearest < 0 ? distance : std::min(nearest, distance);
        }
        ended = sentToDock && task == nullptr;
    }
    EXPECT_TRUE(sentToDock) << "a repair task for the dock";
    EXPECT_TRUE(left) << "the hit ship left its group";
    EXPECT_TRUE(ended) << "the task ended within four game minutes";
    EXPECT_GE(nearest, 0);
    EXPECT_LE(nearest, 12 * kTile) << "within the dock's repair radius";
    EXPECT_EQ(HitpointsOf(m_Own[0])->GetShare(), CPropertyHitpoints::kFullShare) << "whole at the end of its task";
    EXPECT_NE(m_Control->m_GameEngine->GetPlayer(kPlayer)->GetAIShipState(m_Own[0]), SHIPTASK_FLEE);
    End();
}

TEST_F(ComputerPlayerFleetPathTest, ASavegameWithTheFleetAtWorkStartsWithTheSameFleetAndGoesOnAlike)
{
    ASSERT_TRUE(Start(kFleetSea));
    ASSERT_NE(Computer(), nullptr);
    ASSERT_TRUE(FindMapFleet());
    const int32 dock = MapRepairDock();
    ASSERT_NE(dock, 0);
    ASSERT_TRUE(TickUntilGrouped());
    // One warship hit by the fight and on its way to the dock.
    ASSERT_TRUE(TickUntilHitShipIsSentToTheDock(dock));
    EXPECT_TRUE(m_InGroupWhenHit[0]) << "hit while in its group";
    for (int32 tick = 0; tick < 30; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_NE(Computer()->m_ShipTaskManager.FindTask(m_Own[0]), nullptr);

    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/fleet.sww", true));
    const std::string saved = Fleet();
    EXPECT_NE(saved.find("task " + std::to_string(m_Own[0])), std::string::npos) << saved;
    EXPECT_NE(saved.find("group "), std::string::npos) << saved;
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(100, &ranTexts);
    const std::string ranOn = Fleet();

    End();
    ASSERT_TRUE(Start(u"savegames/fleet.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(Fleet(), saved) << "the loaded computer player holds the saved fleet";
    std::vector<std::string> againTexts;
    const std::vector<STickRecord> again = RecordTicks(100, &againTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, againTexts);
    EXPECT_EQ(Fleet(), ranOn) << "and its fleet goes on as the saved game's did";
    End();
}

} // namespace
