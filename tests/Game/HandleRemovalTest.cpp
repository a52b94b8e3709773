// The game object's destruction effects, its place on the ground and what a
// new object takes from the start, on the bundled map: a demolished
// warehouse collapses with its effect and sound, a destroyed ship sinks, a
// terrain object that does not walk keeps to the ground, a deposit outside
// its owner's territory may not be demolished, and a new object takes its
// third party's owner and its owner's upgrades of the type.

#include "Island/GameFolderEdit.h"
#include "Island/WalkingTestSupport.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "al/ALObjectPoolManager.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

using namespace WalkingTest;

namespace
{

// Drives game objects on a started map and judges them by what they leave behind: effect objects
// in the layer's mirror, sound messages in the manager's queue, and the object's own status, owner
// and upgrades. The fixture brings up sound first, then the world, then edits a copy of the asset
// and template files, loads the definitions and starts the map last, so objects made by the tests
// see the edited data. Effects and Played turn the mirror and the queue into lists and counts that
// the tests compare before and after an action.
constexpr int32 kNomadWarehouse = 101003;
constexpr int32 kStoneDeposit = 107101; // a Resource without hitpoints
constexpr int32 kBarracks = 109300;
constexpr int32 kWarehouseSound = 7201;
constexpr int32 kSinkSound = 7106;
constexpr int32 kThirdPartyProfile = 30101;
constexpr int32 kFeature = 20001;

class HandleRemovalTest : public CWalkingWorld
{
protected:
    // The order matters: the edits have to stand before the two Load calls, and those before
    // StartMap, or the map's own warehouses would be built from unedited assets. A failed ASSERT
    // here leaves SetUp at once and gtest then skips the test body, though TearDown still runs.
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        m_Sound = CSoundManager::GetInstance();
        ASSERT_TRUE(m_Sound->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(m_Sound->StartBackEnd(0, 1));
        CWalkingWorld::SetUp();
        // This copy's warehouse collapses and sounds, its ship sounds when it
        // sinks, and its barracks belong to the third party of a profile.
        CGameFolderEdit edit;
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Warehouse</Name>", "<Building>",
                                      "<Mesh><HasCollapseShader>1</HasCollapseShader></Mesh>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Warehouse</Name>", "<DestroyEffect>",
                                      "<DestroySound>" + std::to_string(kWarehouseSound) + "</DestroySound>"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Small trading ship</Name>", "<BuildGUID>",
                                      "<ShipDestroySound>" + std::to_string(kSinkSound) + "</ShipDestroySound>"));
        // The template and the asset are edited as a pair: the Building template gains an empty
        // group, and the Barracks asset fills it with the profile that a later test gives to
        // player 3.
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kTemplates, "<Name>Building</Name>", "</Properties>",
                                      "<ThirdpartyObject></ThirdpartyObject>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Barracks</Name>", "<Building>",
                                      "<ThirdpartyObject><ProfileGUID>" + std::to_string(kThirdPartyProfile) +
                                          "</ProfileGUID></ThirdpartyObject>\n"));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        StartMap();
    }
    // Takes down the world before the sound manager, the reverse of SetUp.
    void TearDown() override
    {
        CWalkingWorld::TearDown();
        CSoundManager::GetInstance(true);
    }
    CALObjectPoolManager& Layer() { return m_Layer.Pools(); }
    // The static objects of the configuration, by id.
    std::vector<const QuorTest::SShownObject*> Effects(const char* configuration)
    {
        // A frame is run first so that effects started since the last look are in the mirror. The
        // returned pointers lead into the mirror's own entries, so use them before anything
        // changes it.
        m_Layer.Frame();
        std::vector<const QuorTest::SShownObject*> found;
        for (const auto& entry : m_Layer.Mirror().GetObjects())
            if (entry.second.m_Configuration == configuration)
                found.push_back(&entry.second);
        return found;
    }
    // Counts over the whole queue, so a sound queued twice gives 2. The size test comes before the
    // words are read, which keeps a short message from being indexed past its end.
    int32 Played(int32 sound) const
    {
        int32 count = 0;
        for (const CQueuedSoundMessage& message : m_Sound->GetQueuedMessages())
            if (message.m_Type == 0 && message.m_Words.size() > 2 && message.m_Words[0] == 30 &&
                message.m_Words[1] == sound)
                ++count;
        return count;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it is in
    // place for StartBackEnd and for the whole life of the started sound system.
    ScopedRecordingBackEnd m_RecordingBackEnd;
    CSoundManager* m_Sound = nullptr;
};

} // namespace

TEST_F(HandleRemovalTest, ADemolishedWarehouseCollapsesWithItsEffectAndSoundOnce)
{
    CHandle* warehouse = Kontor(0, 1);
    ASSERT_NE(warehouse, nullptr);
    const CZQString model = warehouse->GetVariationRecord()->GetConfigurationName();
    // The map's warehouses show the same model already.
    const size_t shown = Effects(model.GetString()).size();
    // The record is the command, the number of values that follow, and the object's id. It is sent
    // twice on purpose: the counts below would be one higher if the second demolition played
    // anything.
    const std::vector<int32> demolish {OBJECTCMD_DEMOLISH, 1, warehouse->m_ID};
    warehouse->HandleMessage(demolish.data(), CHandle::kSenderDirect);
    warehouse->HandleMessage(demolish.data(), CHandle::kSenderDirect);
    const auto models = Effects(model.GetString());
    ASSERT_EQ(models.size(), shown + 1);
    // The last entry is taken as the new one, which relies on the mirror listing a newer object
    // after the older ones of the same model.
    const auto* collapse = models.back();
    EXPECT_EQ(collapse->m_RenderFlags, 8);
    EXPECT_EQ(collapse->m_SequenceID, 199);
    EXPECT_EQ(Effects("building_collapse").size(), 1u);
    EXPECT_EQ(Played(kWarehouseSound), 1);
}

// SetUp gives the collapse flag and the sound to the asset named Warehouse alone, so this other
// warehouse type shows the unedited behaviour: no extra copy of its model, one building_collapse
// effect and no sound.
TEST_F(HandleRemovalTest, AWarehouseWithoutTheCollapseShaderPlaysOnlyItsDestroyEffect)
{
    CHandle* warehouse = Make(kNomadWarehouse, LandCell(30), 0);
    ASSERT_NE(warehouse, nullptr);
    const CZQString model = warehouse->GetVariationRecord()->GetConfigurationName();
    const size_t before = Effects(model.GetString()).size();
    warehouse->PlayDestroyEffects(false);
    EXPECT_EQ(Effects(model.GetString()).size(), before);
    EXPECT_EQ(Effects("building_collapse").size(), 1u);
    EXPECT_EQ(Played(kWarehouseSound), 0);
}

TEST_F(HandleRemovalTest, ADestroyedShipSinksWithItsSound)
{
    CHandle* ship = Make(kShip, Sea(0), 0);
    ASSERT_NE(ship, nullptr);
    ship->PlayDestroyEffects(false);
    const auto sinking = Effects("ship_small_sink");
    ASSERT_EQ(sinking.size(), 1u);
    // The ship can still be read here because no tick has run since its destruction; it is merely
    // marked as pending removal. Height is left out of the comparison, which covers x and z.
    const D3DXVECTOR3 at = ship->GetRenderPosition();
    EXPECT_EQ(sinking[0]->m_Position[0], at.x);
    EXPECT_EQ(sinking[0]->m_Position[2], at.z);
    EXPECT_EQ(Played(kSinkSound), 1);
    EXPECT_EQ(ship->m_Status, CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(HandleRemovalTest, ATerrainObjectThatDoesNotWalkKeepsItsMeshOnTheGround)
{
    CHandle* house = Make(102001, LandCell(60), 0);
    ASSERT_NE(house, nullptr);
    const auto* mesh = dynamic_cast<const CPropertyMesh*>(house->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    // Heights are fixed point with 4096 to one unit, so 6144 becomes 1.5. Dividing by a power of
    // two adds no rounding, which lets the test compare floats for equality.
    const float ground = static_cast<float>(m_World->GetTerrainHeight(house->m_Position, false, true)) / 4096.0f;
    house->AdjustToGround();
    EXPECT_EQ(mesh->GetPosition()[1], ground);
    // Once it stands on the ground nothing changes.
    EXPECT_FALSE(house->AdjustToGround());
    // A ship walks: its walking property keeps it (and a water object is not kept).
    CHandle* ship = Make(kShip, Sea(0), 0);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->AdjustToGround(), Walking(ship)->AdaptToGround());
}

TEST_F(HandleRemovalTest, ADepositOutsideItsOwnersTerritoryMayNotBeDemolished)
{
    CHandle* warehouse = Kontor(0, 1);
    ASSERT_NE(warehouse, nullptr);
    // Near the warehouse, in player 0's territory.
    CHandle* own = nullptr;
    // Tries up to 13 by 13 cells around the warehouse and stops at the first deposit that stands
    // in player 0's territory and may be demolished. Make can return null for a cell, which is
    // passed over.
    for (int32 dz = -6; dz <= 6 && !own; ++dz)
        for (int32 dx = -6; dx <= 6 && !own; ++dx) {
            const CFixedVector2 cell(warehouse->m_Position.m_x + dx * kTile, warehouse->m_Position.m_z + dz * kTile);
            CHandle* candidate = Make(kStoneDeposit, cell, 0);
            if (!candidate)
                continue;
            if (m_World->GetTerritoryOwnerAt(candidate->m_Position, 0) == 0 && candidate->CanDemolish(false))
                own = candidate;
        }
    ASSERT_NE(own, nullptr) << "no placeable spot in player 0's territory";
    // The same deposit for player 1, who has no territory there.
    CHandle* foreign = Make(kStoneDeposit, CFixedVector2(own->m_Position.m_x, own->m_Position.m_z), 1);
    ASSERT_NE(foreign, nullptr);
    // Player 1 becomes the current player before the question, because the refusal is checked
    // through the text shown in the local message frame.
    m_Engine->m_CurPlayerID = 1;
    EXPECT_FALSE(foreign->CanDemolish(true));
    EXPECT_EQ(m_Engine->GetIngameMessageFrame()->GetLastTextId(), 145020);
}

TEST_F(HandleRemovalTest, ANewObjectTakesItsThirdPartysOwnerAndItsOwnersUpgradesOfTheType)
{
    // The profile has to be set before Make, since the owner is settled at creation: the barracks
    // are asked for with player 0 and come out with player 3, whose profile matches the asset.
    m_Engine->GetPlayer(3)->m_ProfileGUID = kThirdPartyProfile;
    CHandle* barracks = Make(kBarracks, LandCell(80), 0);
    ASSERT_NE(barracks, nullptr);
    EXPECT_EQ(barracks->m_PlayerID, 3);

    CIsland* island = m_World->GetIsland(1);
    ASSERT_NE(island, nullptr);
    CObjectEffect effect;
    effect.m_UpgradeGUID = kFeature;
    // Registered before the warehouses are made, as the test is about what a new object picks up.
    // Both stand at the same cell, so the differing owners, 0 and 2, explain why one has the
    // upgrade and the other has none.
    island->AddGUIDEffect(effect, 0, {kNomadWarehouse}, 0);
    CHandle* upgraded = Make(kNomadWarehouse, LandCell(90), 0);
    CHandle* other = Make(kNomadWarehouse, LandCell(90), 2);
    ASSERT_TRUE(upgraded && other);
    // The effect belongs to island 1, so the upgrade count below means something only if the
    // warehouse stands there.
    ASSERT_EQ(upgraded->GetIslandID(), 1);
    ASSERT_EQ(upgraded->m_Upgrades.GetUpgrades().size(), 1u);
    EXPECT_EQ(upgraded->m_Upgrades.GetUpgrades()[0].m_UpgradeGUID, kFeature);
    EXPECT_TRUE(other->m_Upgrades.GetUpgrades().empty());
}
