// The combat information overlay in a small world of the bundled data:
// the relation table, the focus and its related objects (tints, icons,
// arrows), the health bar only below full hitpoints, the icon state of
// unrelated units, the battle forecast, the arrows between their maps and
// free lists with their render commands, and the registry through the
// hitpoints property.

#include "Game/CombatInfoOverlay.h"

#include "PlayerTestSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/AssetDefinitions.h"
#include "tests/Game/Island/GameFolderEdit.h"
#include "tests/al/LayerWithParts.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32 kTower = 109200; // military object, 2000 hitpoints
constexpr int32 kHouse = 102001; // hitpoints, no military object
constexpr int32 kWarehouse = 101001; // hitpoints and info layer, no military object
constexpr int32 kShip = 104001;
using Military = CPropertyMilitaryObject;
using Overlay = CCombatInfoOverlay;

class CombatInfoOverlayTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The bundled towers carry no info layer; this copy's do, so that
        // their icons and bars can be seen.
        {
            CGameFolderEdit edit;
            ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kTemplates, "<Name>MilitaryBuilding</Name>", "</Properties>",
                                          "<InfoLayer></InfoLayer>\n"));
            ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        }
        World()->SetWorldSize(64, 64);
        ASSERT_NE(World()->RegisterIsland(0, RECT {0, 0, 64, 64}), nullptr);
        m_Engine->m_CurPlayerID = 0;
        for (const auto& [a, b] : {std::pair {0, 1}, std::pair {1, 0}})
            Player(a)->SetTreatyStatus(b, TREATY_WAR);
        m_Overlay = m_Engine->GetCombatInfoOverlay();
        ASSERT_NE(m_Overlay, nullptr);
    }
    void TearDown() override
    {
        // The definitions of the unedited copy again, for the tests after this one.
        m_Engine.reset();
        EXPECT_TRUE(CAssetDefinitions::GetInstance()->Load());
        CBundledGameTest::TearDown();
    }
    CHandle* Make(int32 guid, int32 player, int32 x, int32 z = 8)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static Military* MilitaryOf(const CHandle* object)
    {
        return object ? dynamic_cast<Military*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
    }
    static CPropertyInfoLayer* Layer(const CHandle* object)
    {
        return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
    }
    static int32 State(const CHandle* object) { return Layer(object)->GetMilitaryInfoType(); }
    static bool Bar(const CHandle* object) { return Layer(object)->GetShowHealthbar(); }
    static void Damage(CHandle* object, int32 amount) { object->GetHitpointsProperty()->ChangeHitpoints(-amount, 1, 0, false); }
    // The attacker attacks the unit, as the military object's relations record it.
    static void Attack(CHandle* attacker, CHandle* unit)
    {
        MilitaryOf(unit)->m_Attackers.push_back(attacker->m_ID);
        MilitaryOf(attacker)->m_Target = unit->m_ID;
    }
    static const float* Tint(const CHandle* object)
    {
        const auto* mesh = dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH));
        return mesh ? mesh->GetColour() : nullptr;
    }
    // One overlay update the given game time later. The clock is moved
    // without ticking the world, so the relations the test sets stay.
    void Frame(int32 ms = 100)
    {
        World()->SetGameTickCounter(World()->GetGameTickCounter() + ms);
        m_Overlay->Update();
    }

    Overlay* m_Overlay = nullptr;
};

int32 Sequence(int32 index) { return g_pBalancing->GetSequenceID(index); }

} // namespace

TEST_F(CombatInfoOverlayTest, TheRelationTableGivesTintAndArrowByTreatyAndOwner)
{
    struct SCase
    {
        int32 m_Owner;
        int32 m_Current;
        int32 m_Status; // of the owner towards the current player; -1 no player object
        int32 m_Tint;
        int32 m_Category;
    };
    const SCase cases[] = {
        {0, 0, TREATY_WAR, Overlay::TINT_GREEN, 0},
        {1, 0, TREATY_NONE, Overlay::TINT_RED, 1},
        {1, 0, TREATY_WAR, Overlay::TINT_RED, 1},
        {1, 0, TREATY_PEACETREATY, Overlay::TINT_WHITE, 2},
        {1, 0, TREATY_PEACEPACT, Overlay::TINT_WHITE, 0},
        {1, 0, TREATY_TRADETREATY, Overlay::TINT_WHITE, 2},
        {1, 0, TREATY_TRADEPACT, Overlay::TINT_WHITE, 0},
        {1, 0, TREATY_ALLIANCETREATY, Overlay::TINT_GREEN, 2},
        {1, 0, TREATY_ALLIANCEPACT, Overlay::TINT_GREEN, 0},
        {1, -1, TREATY_ALLIANCEPACT, Overlay::TINT_RED, 1},
        {1, 30, TREATY_ALLIANCEPACT, Overlay::TINT_RED, 1},
        {30, 0, TREATY_WAR, Overlay::TINT_WHITE, 2},
        {-1, 0, TREATY_WAR, Overlay::TINT_WHITE, 2},
        {2, 0, -1, Overlay::TINT_WHITE, 2},
    };
    for (const SCase& c : cases) {
        const CPlayer* owner = nullptr;
        if (c.m_Status >= 0 && c.m_Owner >= 0 && c.m_Owner < 30) {
            if (c.m_Current >= 0 && c.m_Current < 30 && c.m_Current != c.m_Owner)
                Player(c.m_Owner)->SetTreatyStatus(c.m_Current, c.m_Status);
            owner = Player(c.m_Owner);
        }
        const Overlay::SRelation relation = Overlay::Relate(c.m_Owner, c.m_Current, owner);
        EXPECT_EQ(relation.m_Tint, c.m_Tint) << c.m_Owner << " " << c.m_Current << " " << c.m_Status;
        EXPECT_EQ(relation.m_Category, c.m_Category) << c.m_Owner << " " << c.m_Current << " " << c.m_Status;
    }
}

TEST_F(CombatInfoOverlayTest, AnEnemyAttackingTheSelectedUnitIsTintedRedWithARedArrowUntilTheSelectionIsCleared)
{
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    ASSERT_NE(MilitaryOf(own), nullptr);
    ASSERT_NE(Layer(enemy), nullptr);
    Attack(enemy, own);
    m_Overlay->SetSelectedObject(own->m_ID);
    Frame();
    ASSERT_EQ(m_Overlay->GetTinted().count(enemy->m_ID), 1u);
    const float* tint = Tint(enemy);
    ASSERT_NE(tint, nullptr);
    EXPECT_FLOAT_EQ(tint[0], 1.0f);
    EXPECT_FLOAT_EQ(tint[1], 0.5f);
    EXPECT_FLOAT_EQ(tint[2], 0.5f);
    EXPECT_EQ(State(enemy), Overlay::STATE_ATTACKING);
    EXPECT_EQ(m_Overlay->GetArrowTarget(ConnectionArrow::KIND_RED, enemy->m_ID), own->m_ID);
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 1);
    // A later frame keeps the arrow and the tint; the icon's start is not pushed on.
    const int32 start = Layer(enemy)->GetMilitaryInfoData().m_GameTickStart;
    Frame();
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 1);
    EXPECT_EQ(Layer(enemy)->GetMilitaryInfoData().m_GameTickStart, start);

    m_Overlay->SetSelectedObject(0);
    Frame();
    EXPECT_TRUE(m_Overlay->GetTinted().empty());
    tint = Tint(enemy);
    EXPECT_FALSE(tint[0] == 1.0f && tint[1] == 0.5f && tint[2] == 0.5f);
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 0);
    EXPECT_EQ(m_Overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED), 1);
    // The arrow comes back from the free list, not as a new one.
    m_Overlay->SetSelectedObject(own->m_ID);
    Frame();
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 1);
    EXPECT_EQ(m_Overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED), 0);
}

TEST_F(CombatInfoOverlayTest, TheFocusIsTheSelectedUnitElseTheHoveredOneAndOnlyTheSelectedDrawsArrows)
{
    CHandle* hovered = Make(kTower, 0, 8);
    CHandle* selected = Make(kTower, 0, 8, 30);
    CHandle* hoveredEnemy = Make(kTower, 1, 20);
    CHandle* selectedEnemy = Make(kTower, 1, 20, 30);
    Attack(hoveredEnemy, hovered);
    Attack(selectedEnemy, selected);
    m_Overlay->SetHoveredObject(hovered->m_ID);
    ASSERT_EQ(m_Overlay->GetHoveredObject(), hovered->m_ID);
    m_Overlay->SetSelectedObject(selected->m_ID);
    Frame();
    EXPECT_EQ(m_Overlay->GetTinted().count(selectedEnemy->m_ID), 1u);
    EXPECT_EQ(m_Overlay->GetTinted().count(hoveredEnemy->m_ID), 0u);
    EXPECT_EQ(m_Overlay->GetArrowTarget(ConnectionArrow::KIND_RED, selectedEnemy->m_ID), selected->m_ID);

    m_Overlay->SetSelectedObject(0);
    Frame();
    EXPECT_EQ(m_Overlay->GetTinted().count(hoveredEnemy->m_ID), 1u);
    EXPECT_EQ(m_Overlay->GetTinted().count(selectedEnemy->m_ID), 0u);
    // The hovered focus tints but draws no arrows.
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 0);
}

TEST_F(CombatInfoOverlayTest, OnlyLivingUnitsCountAsHoveredAndOnlyLivingRelatedObjectsAreTinted)
{
    CHandle* tower = Make(kTower, 0, 8);
    CHandle* house = Make(kHouse, 0, 14);
    CHandle* ship = Make(kShip, 0, 30, 30);
    CHandle* enemy = Make(kTower, 1, 20);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(ship, nullptr);
    struct SCase
    {
        int32 m_HID;
        int32 m_Hovered;
    };
    const SCase cases[] = {{tower->m_ID, tower->m_ID}, {ship->m_ID, ship->m_ID}, {house->m_ID, 0}, {0, 0}, {999999, 0}};
    for (const SCase& c : cases) {
        m_Overlay->SetHoveredObject(c.m_HID);
        EXPECT_EQ(m_Overlay->GetHoveredObject(), c.m_Hovered) << c.m_HID;
    }
    Attack(enemy, tower);
    enemy->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    m_Overlay->SetSelectedObject(tower->m_ID);
    Frame();
    EXPECT_TRUE(m_Overlay->GetTinted().empty());
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 0);
    // A unit being destroyed is not hovered.
    m_Overlay->SetHoveredObject(enemy->m_ID);
    EXPECT_EQ(m_Overlay->GetHoveredObject(), 0);
    enemy->m_Status = CHandle::STATUS_NORMAL;
}

TEST_F(CombatInfoOverlayTest, TheHealthBarShowsOnlyBelowFullHitpointsEvenWhenRelated)
{
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    Attack(enemy, own);
    m_Overlay->SetSelectedObject(own->m_ID);
    Frame();
    EXPECT_FALSE(Bar(own));
    EXPECT_FALSE(Bar(enemy));
    ASSERT_NE(m_Overlay->GetFlags(enemy->m_ID), nullptr);
    EXPECT_TRUE(m_Overlay->GetFlags(enemy->m_ID)->m_Related);
    Damage(enemy, 100);
    Damage(own, 100);
    Frame();
    EXPECT_TRUE(Bar(enemy));
    EXPECT_TRUE(Bar(own));
    // Without a selection the damaged units have no focus and lose their bars.
    m_Overlay->SetSelectedObject(0);
    Frame();
    EXPECT_FALSE(Bar(enemy));
    EXPECT_FALSE(Bar(own));
    // Healed, the focus shows none.
    own->GetHitpointsProperty()->SetHitpointsPercent(100);
    m_Overlay->SetSelectedObject(own->m_ID);
    Frame();
    EXPECT_FALSE(Bar(own));
    EXPECT_TRUE(Bar(enemy));
}

TEST_F(CombatInfoOverlayTest, AnUnrelatedUnitsIconStateFollowsItsFight)
{
    CHandle* unit = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    CHandle* house = Make(kWarehouse, 0, 30, 30);
    ASSERT_NE(Layer(house), nullptr);
    Military* military = MilitaryOf(unit);
    // Under attack from its last attacker, a range unit whose target it is.
    MilitaryOf(enemy)->m_Target = house->m_ID;
    house->GetHitpointsProperty()->m_LastAttackerHID = enemy->m_ID;
    Frame();
    EXPECT_EQ(State(house), Overlay::STATE_UNDER_ATTACK);
    MilitaryOf(enemy)->m_Target = 0;
    Frame();
    EXPECT_EQ(State(house), Overlay::STATE_NONE);
    // Marching attackers only.
    military->m_MarchingAttackers.push_back(enemy->m_ID);
    Frame();
    EXPECT_EQ(State(unit), Overlay::STATE_MARCHING_ATTACKERS);
    // Attackers: the forecast, on a full refresh.
    military->m_Attackers.push_back(enemy->m_ID);
    Frame(1000);
    EXPECT_EQ(State(unit), Overlay::STATE_FORECAST);
    EXPECT_EQ(Layer(unit)->GetMilitaryInfoData().m_SequenceID, Overlay::ComputeBattleForecast(unit));
    EXPECT_NE(Layer(unit)->GetMilitaryInfoData().m_SequenceID, 0);
    // A state the overlay does not own is kept.
    military->m_Attackers.clear();
    military->m_MarchingAttackers.clear();
    Layer(unit)->SetMilitaryInfoData({Overlay::STATE_RELOCATION_MARK, 5, -1, 0});
    Frame();
    EXPECT_EQ(State(unit), Overlay::STATE_RELOCATION_MARK);
    // Show-all: a unit with a target shows its attack.
    Layer(unit)->ClearMilitaryInfoData();
    military->m_Target = enemy->m_ID;
    m_Overlay->ToggleShowAll();
    Frame();
    EXPECT_EQ(State(unit), Overlay::STATE_ATTACKING);
    m_Overlay->ToggleShowAll();
    Frame();
    EXPECT_EQ(State(unit), Overlay::STATE_NONE);
}

TEST_F(CombatInfoOverlayTest, InShowAllModeTheArrowsOfUnitsWithATargetSurviveTheStalePass)
{
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    CHandle* idle = Make(kTower, 1, 20, 30);
    Attack(enemy, own);
    m_Overlay->ToggleShowAll();
    EXPECT_TRUE(m_Overlay->IsShowAll());
    // The toggle shows every unit's relations at once.
    EXPECT_EQ(m_Overlay->GetArrowTarget(ConnectionArrow::KIND_RED, enemy->m_ID), own->m_ID);
    Frame();
    EXPECT_EQ(m_Overlay->GetArrowTarget(ConnectionArrow::KIND_RED, enemy->m_ID), own->m_ID);
    EXPECT_EQ(m_Overlay->GetArrowTarget(ConnectionArrow::KIND_RED, idle->m_ID), -1);
    // Between full refreshes the arrow is not set again, but its source still
    // has a target.
    Frame(100);
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 1);
    // Without a target it goes to the free list.
    MilitaryOf(enemy)->m_Target = 0;
    MilitaryOf(own)->m_Attackers.clear();
    Frame(100);
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 0);
    EXPECT_EQ(m_Overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED), 1);
}

TEST_F(CombatInfoOverlayTest, TheForecastComparesTheTimesWithAFiveSecondMargin)
{
    struct SCase
    {
        int64 m_OwnHitpoints, m_EnemyHitpoints, m_OwnRate, m_EnemyRate;
        bool m_PlayerUnit;
        int32 m_Index;
    };
    const int64 one = 1 << 12;
    const SCase cases[] = {
        {100, 100, 10 * one, 10 * one, true, Overlay::FORECAST_EVEN},
        {1000, 100, 10 * one, 10 * one, true, Overlay::FORECAST_FAVOURABLE},
        {1000, 100, 10 * one, 10 * one, false, Overlay::FORECAST_UNFAVOURABLE},
        {100, 1000, 10 * one, 10 * one, true, Overlay::FORECAST_UNFAVOURABLE},
        {100, 1000, 10 * one, 10 * one, false, Overlay::FORECAST_FAVOURABLE},
        // 4 s apart: within the margin.
        {140, 100, 10 * one, 10 * one, true, Overlay::FORECAST_EVEN},
        // 6 s apart: beyond it.
        {160, 100, 10 * one, 10 * one, true, Overlay::FORECAST_FAVOURABLE},
        {100, 100, 0, 0, true, Overlay::FORECAST_EVEN},
        {100, 100, 10 * one, 0, true, Overlay::FORECAST_FAVOURABLE},
        {100, 100, 0, 10 * one, true, Overlay::FORECAST_UNFAVOURABLE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Overlay::ForecastIndex(c.m_OwnHitpoints, c.m_EnemyHitpoints, c.m_OwnRate, c.m_EnemyRate,
                                         c.m_PlayerUnit),
                  c.m_Index)
            << c.m_OwnHitpoints << " " << c.m_EnemyHitpoints << " " << c.m_OwnRate << " " << c.m_EnemyRate;
}

TEST_F(CombatInfoOverlayTest, TheForecastOfAFightNeedsAttackersAndThePlayer)
{
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    CHandle* house = Make(kHouse, 0, 30, 30);
    // No military property or no attacker: even.
    EXPECT_EQ(Overlay::ComputeBattleForecast(house), Sequence(Overlay::FORECAST_EVEN));
    EXPECT_EQ(Overlay::ComputeBattleForecast(own), Sequence(Overlay::FORECAST_EVEN));
    // Two towers deal no close combat: both rates are 0, so even.
    Attack(enemy, own);
    EXPECT_EQ(Overlay::CloseCombatDamage(enemy, false), 0);
    EXPECT_EQ(Overlay::ComputeBattleForecast(own), Sequence(Overlay::FORECAST_EVEN));
    // Nobody of the current player takes part: no forecast.
    m_Engine->m_CurPlayerID = 2;
    EXPECT_EQ(Overlay::ComputeBattleForecast(own), 0);
    m_Engine->m_CurPlayerID = 0;
    // A rate is the efficiency against the defender's combat type times the
    // damage, shared among the defenders.
    const int64 efficiency = MilitaryOf(enemy)->GetDamageEfficiency(MilitaryOf(own)->m_CombatType);
    EXPECT_EQ(Overlay::DamageRate(enemy, own, 100 << 12, 2), efficiency * (100 << 12) / 200);
    EXPECT_EQ(Overlay::DamageRate(enemy, house, 100 << 12, 1), 0);
}

TEST_F(CombatInfoOverlayTest, ArrowsReachTheLayerAsCreatedUpdatedDrawnAndReleased)
{
    QuorTest::CLayerWithParts layer;
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    Attack(enemy, own);
    m_Overlay->SetSelectedObject(own->m_ID);
    Frame();
    const auto frame = [&]() {
        layer.GetWriterQueue()->Reset();
        m_Overlay->RenderArrows(&layer);
        std::string failure;
        std::vector<QuorTest::SDecodedCommand> written = QuorTest::DecodeQueue(*layer.GetWriterQueue(), &failure);
        EXPECT_EQ(failure, "");
        return written;
    };
    const auto messages = [](const std::vector<QuorTest::SDecodedCommand>& written) {
        std::vector<int32> codes;
        for (const QuorTest::SDecodedCommand& command : written)
            if (command.m_Opcode == 58) {
                int32 code = 0;
                std::memcpy(&code, command.m_Arguments[2].data(), 4);
                codes.push_back(code);
            }
        return codes;
    };
    std::vector<QuorTest::SDecodedCommand> first = frame();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.front().m_Opcode, 34);
    const int32 id = first.front().Int(0);
    const std::vector<uint8>& path = first.front().m_Arguments[1];
    EXPECT_EQ(path.size(), 50u);
    EXPECT_STREQ(reinterpret_cast<const char*>(path.data()), "data/graphics/ui/symbols/connection_arrow_red.cfg");
    EXPECT_EQ(messages(first), (std::vector<int32> {251, 167, 249}));
    EXPECT_EQ(first.back().m_Opcode, 40);
    // The end points are sent once more after the frame of creation, then not.
    std::vector<QuorTest::SDecodedCommand> second = frame();
    EXPECT_EQ(messages(second), (std::vector<int32> {251, 167, 249}));
    for (const QuorTest::SDecodedCommand& command : second)
        if (command.m_Opcode == 58 && command.m_Arguments[2].size() == 28) {
            float points[6];
            std::memcpy(points, command.m_Arguments[2].data() + 4, sizeof(points));
            float source[3];
            float target[3];
            enemy->m_Position.ToFloat(source);
            own->m_Position.ToFloat(target);
            EXPECT_FLOAT_EQ(points[0], source[0]);
            EXPECT_FLOAT_EQ(points[2], source[2]);
            EXPECT_FLOAT_EQ(points[3], target[0]);
            EXPECT_FLOAT_EQ(points[5], target[2]);
        }
    std::vector<QuorTest::SDecodedCommand> third = frame();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].m_Opcode, 40);
    EXPECT_EQ(third[0].Int(0), id);
    // An arrow in the free list is not drawn, and keeps its render object.
    m_Overlay->SetSelectedObject(0);
    Frame();
    EXPECT_TRUE(frame().empty());
    // The overlay's end releases it.
    layer.GetWriterQueue()->Reset();
    m_Engine.reset();
    std::string failure;
    const std::vector<QuorTest::SDecodedCommand> last = QuorTest::DecodeQueue(*layer.GetWriterQueue(), &failure);
    bool released = false;
    for (const QuorTest::SDecodedCommand& command : last)
        released = released || (command.m_Opcode == 38 && command.Int(0) == id);
    EXPECT_TRUE(released);
}

TEST_F(CombatInfoOverlayTest, ObjectsEnterAndLeaveTheRegistryWithTheirHitpointsProperty)
{
    CHandle* tower = Make(kTower, 0, 8);
    CHandle* house = Make(kHouse, 0, 14);
    const int32 towerHID = tower->m_ID;
    EXPECT_TRUE(m_Overlay->IsRegistered(towerHID));
    EXPECT_TRUE(m_Overlay->IsRegistered(house->m_ID));
    CHandle* enemy = Make(kTower, 1, 20);
    Attack(enemy, tower);
    m_Overlay->ToggleShowAll();
    ASSERT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 1);
    // The attacker's end takes its arrow back to the free list.
    const int32 enemyHID = enemy->m_ID;
    World()->RemoveObjectByHID(enemyHID);
    EXPECT_FALSE(m_Overlay->IsRegistered(enemyHID));
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED), 0);
    EXPECT_EQ(m_Overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED), 1);
    World()->RemoveObjectByHID(towerHID);
    EXPECT_FALSE(m_Overlay->IsRegistered(towerHID));
    EXPECT_TRUE(m_Overlay->IsRegistered(house->m_ID));
}

TEST_F(CombatInfoOverlayTest, UpdatesOnTheGameJobAndDrawingOnTheMainThreadShareTheArrowsSafely)
{
    QuorTest::CLayerWithParts layer;
    CHandle* own = Make(kTower, 0, 8);
    CHandle* enemy = Make(kTower, 1, 20);
    Attack(enemy, own);
    // The arrow is made, given back and taken again while frames are drawn.
    std::thread job([&] {
        for (int32 i = 0; i < 200; ++i) {
            m_Overlay->SetSelectedObject(i % 2 == 0 ? own->m_ID : 0);
            m_Overlay->Update();
        }
    });
    for (int32 i = 0; i < 200; ++i) {
        layer.GetWriterQueue()->Reset();
        m_Overlay->RenderArrows(&layer);
    }
    job.join();
    EXPECT_EQ(m_Overlay->GetArrowCount(ConnectionArrow::KIND_RED) + m_Overlay->GetFreeArrowCount(ConnectionArrow::KIND_RED), 1);
}

// The registry against an ordered set: registrations in and out of HID order,
// again while registered, removals of settled, waiting and unknown HIDs, with
// updates between them that settle the array.
TEST_F(CombatInfoOverlayTest, TheRegistryHoldsWhatAnOrderedSetHoldsInAnyOrderOfRegistration)
{
    const std::vector<int32> before = m_Overlay->GetRegisteredHIDs();
    std::set<int32> model(before.begin(), before.end());
    std::mt19937 draw(7);
    for (int32 step = 0; step < 3000; ++step) {
        const int32 hid = 1000 + static_cast<int32>(draw() % 400);
        switch (draw() % 7) {
        case 0:
        case 1:
        case 2:
            m_Overlay->Register(hid);
            model.insert(hid);
            break;
        case 3:
        case 4:
            m_Overlay->Unregister(hid);
            model.erase(hid);
            break;
        case 5: {
            // Above the drawn ones: mostly past the array's last HID.
            const int32 high = 1400 + static_cast<int32>(model.size());
            m_Overlay->Register(high);
            model.insert(high);
            break;
        }
        default:
            Frame();
        }
        ASSERT_EQ(m_Overlay->IsRegistered(hid), model.count(hid) == 1) << step;
        if (step % 50 == 0) {
            ASSERT_EQ(m_Overlay->GetRegisteredHIDs(), std::vector<int32>(model.begin(), model.end())) << step;
        }
    }
    Frame();
    EXPECT_EQ(m_Overlay->GetRegisteredHIDs(), std::vector<int32>(model.begin(), model.end()));
}

// The update's walk reaches every registered object however it came back into
// the registry, and no other: in show-all mode each damaged registered unit
// shows its bar, as in the same world registered in HID order.
TEST_F(CombatInfoOverlayTest, TheUpdateShowsTheSameBarsWhateverTheOrderOfRegistration)
{
    std::vector<CHandle*> units;
    for (int32 i = 0; i < 8; ++i) {
        units.push_back(Make(kTower, i % 2, 4 + 6 * i));
        Damage(units.back(), 100);
    }
    m_Overlay->ToggleShowAll();
    Frame();
    std::vector<bool> inOrder;
    for (const CHandle* unit : units)
        inOrder.push_back(Bar(unit));
    EXPECT_EQ(inOrder, std::vector<bool>(units.size(), true));

    // All leave; they come back last to first, one twice, one not at all.
    for (const CHandle* unit : units) {
        m_Overlay->Unregister(unit->m_ID);
        Layer(unit)->SetShowHealthbar(false);
    }
    for (size_t i = units.size(); i-- > 1;)
        m_Overlay->Register(units[i]->m_ID);
    m_Overlay->Register(units[3]->m_ID);
    Frame();
    EXPECT_FALSE(Bar(units[0]));
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_EQ(Bar(units[i]), inOrder[i]) << i;
    // A healed unit loses its bar in the next walk.
    units[5]->GetHitpointsProperty()->SetHitpointsPercent(100);
    Frame();
    EXPECT_FALSE(Bar(units[5]));
    EXPECT_TRUE(Bar(units[6]));
}
