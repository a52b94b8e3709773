// The resource and selection properties on the bundled map: a deposit's
// amount over the object manager's table, its messages to the local player,
// its refill for money with the statistics, the deposit that never changes;
// the selection's rules, the world's selection of an object with its mesh
// outline and the influence display, the stored form and a headless frame.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "al/ALSelectionMarkers.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertySelection.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <bit>

#include <typeinfo>

using namespace BuildingTest;

namespace
{

constexpr int32 kDeposit = 107101;
constexpr int32 kReef = 107102;
constexpr int32 kStone = 0;

// Returns null only for a null object or when GetProperty gives null. The cast is unchecked, so it
// relies on the object's resource slot really holding a CPropertyResource;
// TheBundledBuildingsCarryTheirPropertyClasses verifies that for kDeposit.
CPropertyResource* Resource(CBaseObject* object)
{
    return object ? static_cast<CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
}

// Same contract as Resource(): null passes through, and the unchecked cast is backed by the typeid
// test for the warehouse and a house. Most callers dereference the result at once, so they must
// pass an object that has the property.
CPropertySelection* Selection(CBaseObject* object)
{
    return object ? static_cast<CPropertySelection*>(object->GetProperty(PROPERTYTYPE_SELECTION)) : nullptr;
}

// Fixture for both suites below: the two aliases give it two suite names, so resource and
// selection tests are reported apart but share the same helpers.
class ResourceWorld : public BuildingWorld
{
protected:
    // A deposit beside the warehouse with its record.
    CHandle* Deposit(int32 guid, int32 amount, int32 maximum, int32 player = 0)
    {
        const CFixedVector3& at = Warehouse()->m_Position;
        // The spot is fixed relative to the warehouse, 6 tiles along x and 2 along z, so a test
        // that calls this twice asks for the same place both times.
        CHandle* deposit = Make(guid, CFixedVector2(at.m_x + 6 * kTile, at.m_z + 2 * kTile), player);
        if (!deposit)
            return nullptr;
        // The record is keyed by the object's ID, so it can only be filled once Make has returned
        // the deposit. Amounts are in thousandths of a ton: 2500 is 2.5 tons.
        CGOPManager::IntValueTable& record = m_World->GetOrCreateIntValues(deposit->m_ID);
        record[CPropertyResource::KEY_KIND] = kStone;
        record[CPropertyResource::KEY_AMOUNT] = amount;
        record[CPropertyResource::KEY_MAXIMUM] = maximum;
        return deposit;
    }
    std::vector<int32> Messages()
    {
        // Collects the IDs in queue order into a fresh list, so a test can compare the whole
        // history, including repeats, with one expected vector.
        std::vector<int32> ids;
        for (const CGameMessage& message : m_Engine->GetMessageQueue()->GetMessages())
            ids.push_back(message.m_MsgId);
        return ids;
    }
};

using PropertyResourceTest = ResourceWorld;
using PropertySelectionTest = ResourceWorld;

TEST_F(PropertyResourceTest, ADepositReadsItsRecordAndWithoutOneIsOfNoKind)
{
    CHandle* deposit = Deposit(kDeposit, 2500, 12000);
    ASSERT_NE(deposit, nullptr);
    CPropertyResource& resource = *Resource(deposit);
    EXPECT_EQ(resource.GetResourceKind(), kStone);
    EXPECT_EQ(resource.GetAmount(), 2500);
    EXPECT_EQ(resource.GetMaxAmount(), 12000);
    EXPECT_TRUE(resource.CanRefill());
    // The price is per ton while amounts are in thousandths, hence the division by 1000 in the
    // expected costs below.
    const int32 perTon = *g_pBalancing->GetRefillResourceData(kStone);
    ASSERT_GT(perTon, 0);
    // 12000 - 2500 leaves 9500 missing. Multiplying before dividing charges the half ton too: at a
    // price of 10 the cost is 95, not the 90 that nine whole tons would give.
    EXPECT_EQ(resource.GetRefillCost(), 9500 * perTon / 1000);
    // Missing only part of a ton: nothing to refill.
    m_World->GetOrCreateIntValues(deposit->m_ID)[CPropertyResource::KEY_AMOUNT] = 12000;
    // 12900 - 12000 leaves 900, less than one ton. CanRefill refuses this, yet GetRefillCost still
    // prices the fraction, so a cost above zero does not mean that a refill is possible.
    m_World->GetOrCreateIntValues(deposit->m_ID)[CPropertyResource::KEY_MAXIMUM] = 12900;
    EXPECT_FALSE(resource.CanRefill());
    EXPECT_EQ(resource.GetRefillCost(), 900 * perTon / 1000);
    // The record is the object manager's: the property writes nothing.
    EXPECT_EQ(Save(resource), "<Resource></Resource>\r\n");

    const CFixedVector3& at = Warehouse()->m_Position;
    // Made directly instead of through Deposit(), so no record is written for it. The getters must
    // then fall back to no kind and zero, and Refill must refuse.
    CPropertyResource& bare = *Resource(Make(kDeposit, CFixedVector2(at.m_x - 6 * kTile, at.m_z)));
    EXPECT_EQ(bare.GetResourceKind(), CPropertyResource::kNoKind);
    EXPECT_EQ(bare.GetAmount(), 0);
    EXPECT_EQ(bare.GetRefillCost(), 0);
    EXPECT_FALSE(bare.Refill());
}

TEST_F(PropertyResourceTest, DrawingPostsTheThresholdMessageOnceAndTheEmptyMessageEveryTime)
{
    const int32 threshold = g_pBalancing->GetRefillResourceThreshold() * 1000;
    // The threshold is a multiple of 1000, so passing this means at least 2000. The two draws of
    // 100 then end at 1800 or more, well above the 900 used later for the second message, and only
    // the threshold message can appear.
    ASSERT_GT(threshold, 1000);
    CHandle* deposit = Deposit(kDeposit, threshold, threshold + 5000);
    CPropertyResource& resource = *Resource(deposit);
    // Starts exactly on the threshold, so this draw crosses it. The next one starts below it
    // already and must stay silent.
    resource.ChangeAmount(-100);
    EXPECT_EQ(resource.GetAmount(), threshold - 100);
    resource.ChangeAmount(-100);
    EXPECT_EQ(Messages(), std::vector<int32> {CPropertyResource::kThresholdMessage});
    EXPECT_EQ(m_Engine->GetMessageQueue()->GetMessages()[0].m_islandID, deposit->GetIslandID());
    // Writes the record directly, past ChangeAmount, so the jump to 900 posts nothing itself. The
    // draws that follow go to 800 and then 700, and each posts the few message.
    m_World->GetOrCreateIntValues(deposit->m_ID)[CPropertyResource::KEY_AMOUNT] = 900;
    resource.ChangeAmount(-100);
    // Past the text's cool-down, so the queue takes the repeat.
    m_World->AdvanceGameTime(30001);
    resource.ChangeAmount(-100);
    EXPECT_EQ(Messages(), (std::vector<int32> {CPropertyResource::kThresholdMessage, CPropertyResource::kFewMessage,
                                               CPropertyResource::kFewMessage}));
    // Another player's deposit tells the local player nothing.
    CPropertyResource& foreign = *Resource(Deposit(kDeposit, 900, 5000, 1));
    foreign.ChangeAmount(-100);
    // The count is still the three messages of the local player's deposit, while the next check
    // shows that the foreign amount did fall from 900 to 800. Only the message is withheld, not
    // the change.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(foreign.GetAmount(), 800);
}

TEST_F(PropertyResourceTest, ARefillChargesTheMissingTonsAndNeedsTheMoney)
{
    CHandle* deposit = Deposit(kDeposit, 2000, 12000);
    CPropertyResource& resource = *Resource(deposit);
    CPlayer* player = m_Engine->GetPlayer(0);
    // Taken before any refill, because the cost follows the missing amount: 12000 - 2000 is ten
    // tons now and nothing once the deposit is full.
    const int32 cost = resource.GetRefillCost();
    ASSERT_GT(cost, 0);
    // Without the money nothing changes.
    player->SetResource(0, cost - 1);
    EXPECT_FALSE(resource.Refill());
    EXPECT_EQ(resource.GetAmount(), 2000);
    // A refused refill must leave both sides alone, so the money is checked as well as the amount.
    // Slot 0 of the player's resources is the money here; it is not the 0 of kStone, which is a
    // resource kind.
    EXPECT_EQ(player->GetResource(0), cost - 1);
    player->SetResource(0, cost + 50);
    EXPECT_TRUE(resource.Refill());
    EXPECT_EQ(resource.GetAmount(), 12000);
    EXPECT_EQ(player->GetResource(0), 50);
    // A full deposit costs nothing and adds nothing.
    EXPECT_FALSE(resource.Refill());
    EXPECT_EQ(player->GetResource(0), 50);
}

// The local player's refill plays the deposit's refill sound where it
// stands; another player's refill is not heard here.
TEST_F(PropertyResourceTest, ALocalRefillPlaysTheDepositsRefillSound)
{
    CSoundManager::GetInstance(true);
    // The recording back end is in place before the sound system is initialised and started, and
    // it stays in scope until after the last GetInstance(true) call.
    ScopedRecordingBackEnd backEnd;
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
    ASSERT_TRUE(sound.StartBackEnd(0, 1));
    // Reads the queue anew on each call and copies the words of the messages of type 0, so a
    // result stays valid whatever the queue does afterwards.
    const auto plays = [&] {
        std::vector<std::vector<int32>> found;
        for (const CQueuedSoundMessage& message : sound.GetQueuedMessages())
            if (message.m_Type == 0)
                found.push_back(message.m_Words);
        return found;
    };
    // Player 1 goes first on purpose. Nothing empties the queue between the passes, so the silent
    // refill has to be checked before the local player's refill leaves its one request there.
    for (const int32 player : {1, 0}) {
        CHandle* deposit = Deposit(kDeposit, 2000, 12000, player);
        CPropertyResource& resource = *Resource(deposit);
        // Exactly the cost is enough; the refill test above shows that one less is refused.
        m_Engine->GetPlayer(player)->SetResource(0, resource.GetRefillCost());
        EXPECT_TRUE(resource.Refill()) << player;
        if (player == 1) {
            EXPECT_TRUE(plays().empty());
            continue;
        }
        const std::vector<std::vector<int32>> requests = plays();
        ASSERT_EQ(requests.size(), 1u);
        const D3DXVECTOR3 at = deposit->GetRenderPosition();
        EXPECT_EQ(requests[0][0], 30);
        EXPECT_EQ(requests[0][1], 7020);
        EXPECT_EQ(requests[0][2], -1);
        // The position travels as float bits inside int32 words, so it is read back with bit_cast;
        // a numeric conversion would give a different value. Words 4 and 6 hold x and z.
        EXPECT_EQ(std::bit_cast<float>(requests[0][4]), at.x);
        EXPECT_EQ(std::bit_cast<float>(requests[0][6]), at.z);
    }
    CSoundManager::GetInstance(true);
}

TEST_F(PropertyResourceTest, TheSpecialDepositNeverChanges)
{
    // Ties the constant to the balancing data, so a changed GUID there fails here and not as a
    // puzzling amount below.
    ASSERT_EQ(g_pBalancing->GetSpecialGUIDs()->m_ReefGUID, kReef);
    CPropertyResource& reef = *Resource(Deposit(kReef, 900, 5000));
    // On an ordinary deposit the same steps would give 800 with a few message, then 1100. Here
    // draw and gain are both ignored, and no message is posted.
    reef.ChangeAmount(-100);
    reef.ChangeAmount(300);
    EXPECT_EQ(reef.GetAmount(), 900);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PropertySelectionTest, TheBundledBuildingsCarryTheirPropertyClasses)
{
    CHandle* warehouse = Warehouse();
    CHandle* house = Houses().front();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_NE(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING), nullptr);
    struct {
        CHandle* m_Object;
        int32 m_Type;
        // A reference, because type_info cannot be copied; the objects that typeid names live
        // until the program ends.
        const std::type_info& m_Class;
    } const cases[] = {
        {warehouse, PROPERTYTYPE_BUILDING, typeid(CPropertyBuilding)},
        {warehouse, PROPERTYTYPE_SELECTION, typeid(CPropertySelection)},
        {house, PROPERTYTYPE_BUILDING, typeid(CPropertyBuilding)},
        {house, PROPERTYTYPE_SELECTION, typeid(CPropertySelection)},
        {Deposit(kDeposit, 1, 1), PROPERTYTYPE_RESOURCE, typeid(CPropertyResource)},
    };
    for (const auto& c : cases) {
        CObjectProperty* property = c.m_Object->GetProperty(c.m_Type);
        // Must come before the typeid below, which throws when it is given a dereferenced null
        // pointer to a polymorphic class.
        ASSERT_NE(property, nullptr) << c.m_Type;
        // Compares the dynamic type exactly, so a base class or a further derived class in the
        // slot fails too.
        EXPECT_EQ(typeid(*property), c.m_Class) << c.m_Type;
    }
}

TEST_F(PropertySelectionTest, WhoMaySelectAnObject)
{
    CHandle* warehouse = Warehouse();
    CPropertySelection& selection = *Selection(warehouse);
    const CFixedVector3 at = warehouse->m_Position;
    CHandle* ship = Make(kShip, CFixedVector2(at.m_x + 12 * kTile, at.m_z), 0);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(warehouse->CanBeSelected());
    EXPECT_TRUE(ship->CanBeSelected());
    // Another participant: the Kontor's asset opens it to foreign players,
    // the ship's does not.
    m_Engine->m_CurPlayerID = 1;
    EXPECT_TRUE(warehouse->CanBeSelected());
    EXPECT_FALSE(ship->CanBeSelected());
    // Back to the owner, so that the refusals that follow come from the hidden status and the
    // selectable flag and not from ownership. The status is likewise restored before the flag is
    // tried.
    m_Engine->m_CurPlayerID = 0;
    warehouse->SetStatus(CHandle::STATUS_HIDDEN);
    EXPECT_FALSE(warehouse->CanBeSelected());
    warehouse->SetStatus(CHandle::STATUS_NORMAL);
    selection.SetSelectable(false);
    EXPECT_FALSE(warehouse->CanBeSelected());
    // An object without selection data is not selectable.
    EXPECT_FALSE(Deposit(kDeposit, 1, 1)->CanBeSelected());
}

TEST_F(PropertySelectionTest, TheWorldSelectsWithTheOutlineAndTheInfluenceAndDeselectsOnce)
{
    CHandle* warehouse = Warehouse();
    CHandle* farm = Farm();
    auto* mesh = static_cast<CPropertyMesh*>(warehouse->GetProperty(PROPERTYTYPE_MESH));
    auto* farmMesh = static_cast<CPropertyMesh*>(farm->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(farmMesh, nullptr);
    // A precondition of the colour checks: the farm is recoloured as a building that the warehouse
    // affects.
    ASSERT_EQ(Building(warehouse)->GetAffectedBuildings().count(farm->m_ID), 1u);
    EXPECT_FALSE(warehouse->IsSelected());
    m_World->SelectByHID(warehouse->m_ID);
    EXPECT_TRUE(warehouse->IsSelected());
    EXPECT_NE(mesh->GetRenderFlags() & CPropertySelection::kSelectedRenderFlag, 0);
    // The affected farm, reached by its street, shows in "Highlight".
    ASSERT_TRUE(CPropertyWalking::CanReachByStreet(warehouse->m_ID, farm->m_ID));
    const uint32 argb = static_cast<uint32>(g_pGUIBalancing->GetInfluenceColors().m_Highlight);
    const float* colour = farmMesh->GetRenderParameters()->m_MovementInfos[0].m_Color;
    // The colour is packed as ARGB but stored as red, green, blue, alpha, so the top byte is
    // compared last. For 0xFF804000 red is 0x80, 128 / 255 or about 0.502, and alpha is 1.
    EXPECT_FLOAT_EQ(colour[0], static_cast<float>((argb >> 16) & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(colour[1], static_cast<float>((argb >> 8) & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], static_cast<float>(argb & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(colour[3], static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
    m_World->ClearSelection();
    EXPECT_FALSE(warehouse->IsSelected());
    EXPECT_EQ(mesh->GetRenderFlags() & CPropertySelection::kSelectedRenderFlag, 0);
    // The farm goes back to its player's colour.
    const uint32 own = farm->GetPlayerColour();
    EXPECT_FLOAT_EQ(farmMesh->GetRenderParameters()->m_MovementInfos[0].m_Color[0],
                    static_cast<float>((own >> 16) & 0xFF) / 255.0f);
    // Deselecting what is not selected changes nothing; a frame without a
    // render layer shows nothing and fails nothing.
    Selection(warehouse)->Deselect();
    EXPECT_FALSE(warehouse->IsSelected());
    Selection(warehouse)->RefreshVisuals();
    // A removed object leaves the selection.
    m_World->SelectByHID(farm->m_ID);
    m_World->SelectByHID(warehouse->m_ID);
    warehouse->RequestRemoval();
    // Checked straight after the request with no tick between, so the selection has to be dropped
    // by the request itself and not by a later clean-up.
    EXPECT_FALSE(warehouse->IsSelected());
}

TEST_F(PropertySelectionTest, ASelectedObjectsCircleGoesToTheMarkersInItsPlayersStyle)
{
    constexpr int32 kStoneTower = 101006;
    const CFixedVector3& at = Warehouse()->m_Position;
    CHandle* own = Make(kStoneTower, CFixedVector2(at.m_x - 8 * kTile, at.m_z + 8 * kTile), 0);
    CHandle* foreign = Make(kStoneTower, CFixedVector2(at.m_x + 8 * kTile, at.m_z + 8 * kTile), 1);
    ASSERT_TRUE(own && foreign);
    CALSelectionMarkers& markers = *m_Layer.GetSelectionMarkers();
    // The queue is not assumed to be empty, so every later count and index is relative to this
    // size.
    const size_t before = markers.GetQueuedItems().size();
    // Not selected: nothing.
    Selection(own)->RefreshVisuals();
    EXPECT_EQ(markers.GetQueuedItems().size(), before);
    Selection(own)->Select();
    Selection(foreign)->Select();
    // A building stands still: its circle is traced into a border line. The
    // player's first one registers the player's style under the traced
    // circles' key (32 + player): its words are the colour and no flags.
    constexpr uint32 kTraced = 32;
    Selection(own)->RefreshVisuals();
    ASSERT_EQ(markers.GetQueuedItems().size(), before + 2);
    // A copy, as is the circle below, so later frames that add to the queue cannot disturb what is
    // being checked.
    const CALSelectionMarkers::SItem style = markers.GetQueuedItems()[before];
    EXPECT_EQ(style.m_Kind, CALSelectionMarkers::KIND_STYLE);
    EXPECT_EQ(style.m_Key, kTraced);
    EXPECT_TRUE(markers.HasStyle(kTraced));
    // Key 0 would be the player's number without the offset of 32; the style must not be
    // registered there as well.
    EXPECT_FALSE(markers.HasStyle(0));
    const uint32 argb = m_Engine->GetPlayerColour(0, 255);
    EXPECT_EQ(std::bit_cast<float>(style.m_Words[0]), static_cast<float>((argb >> 16) & 0xFF) / 255.0f);
    EXPECT_EQ(std::bit_cast<float>(style.m_Words[1]), static_cast<float>((argb >> 8) & 0xFF) / 255.0f);
    EXPECT_EQ(std::bit_cast<float>(style.m_Words[2]), static_cast<float>(argb & 0xFF) / 255.0f);
    EXPECT_EQ(std::bit_cast<float>(style.m_Words[3]), 1.0f);
    EXPECT_EQ(style.m_Words[4], 0u);
    const CALSelectionMarkers::SItem circle = markers.GetQueuedItems().back();
    EXPECT_EQ(circle.m_Kind, CALSelectionMarkers::KIND_OBJECT);
    EXPECT_EQ(circle.m_Key, kTraced);
    EXPECT_EQ(circle.m_Flag, 1);
    // "SelectionRadius" 2 tiles.
    EXPECT_EQ(circle.m_Words[0], 2u << 12);
    EXPECT_EQ(std::bit_cast<float>(circle.m_Words[3]), 2.0f);
    auto* mesh = static_cast<CPropertyMesh*>(own->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(circle.m_Parameters == *mesh->GetRenderParameters());
    // The next frame sends the circle alone; the other player's first circle
    // comes with its own style.
    Selection(own)->RefreshVisuals();
    ASSERT_EQ(markers.GetQueuedItems().size(), before + 3);
    EXPECT_EQ(markers.GetQueuedItems().back().m_Kind, CALSelectionMarkers::KIND_OBJECT);
    Selection(foreign)->RefreshVisuals();
    ASSERT_EQ(markers.GetQueuedItems().size(), before + 5);
    // From index before the queue now holds style, circle, circle, then the foreign style at + 3
    // and its circle at + 4.
    EXPECT_EQ(markers.GetQueuedItems()[before + 3].m_Kind, CALSelectionMarkers::KIND_STYLE);
    EXPECT_EQ(markers.GetQueuedItems()[before + 3].m_Key, kTraced + 1);
    EXPECT_EQ(markers.GetQueuedItems().back().m_Key, kTraced + 1);
    // The warehouse shows its outline instead of a rectangle.
    Selection(Warehouse())->Select();
    Selection(Warehouse())->RefreshVisuals();
    EXPECT_TRUE(markers.GetQueuedQuadrilaterals().empty());
    Selection(own)->Deselect();
    Selection(foreign)->Deselect();
    Selection(Warehouse())->Deselect();
}

TEST_F(PropertySelectionTest, TheStoredFormWritesOnlyWhatDiffersFromTheDefaults)
{
    CPropertySelection& selection = *Selection(Warehouse());
    EXPECT_EQ(Save(selection), "<Selection></Selection>\r\n");
    selection.SetSelectable(false);
    selection.EnableOutline();
    const std::string saved = Save(selection);
    EXPECT_NE(saved.find("m_EnableOutlineEffect"), std::string::npos);
    EXPECT_NE(saved.find("m_Selectable"), std::string::npos);
    // Belongs to no object, so reading a stored outline must also work where there is no mesh to
    // show it on.
    CPropertySelection copy;
    ASSERT_TRUE(Load(saved, copy));
    EXPECT_FALSE(copy.IsSelectable());
    EXPECT_TRUE(copy.IsOutlineEnabled());
    EXPECT_EQ(Save(copy), saved);
    // Loaded with the outline, the mesh shows it again.
    auto* mesh = static_cast<CPropertyMesh*>(Warehouse()->GetProperty(PROPERTYTYPE_MESH));
    // Clears the flags that EnableOutline set on this mesh, so that finding them again below can
    // only be the work of the load.
    mesh->SetRenderFlag(CPropertySelection::kOutlineRenderFlags, false);
    ASSERT_TRUE(Load(saved, selection));
    // Compared with the whole mask, since a test for non-zero would pass even if only some of its
    // bits were set.
    EXPECT_EQ(mesh->GetRenderFlags() & CPropertySelection::kOutlineRenderFlags, CPropertySelection::kOutlineRenderFlags);
}

// The outline is drawn in the mesh's colour: the selection's blue.
TEST_F(PropertySelectionTest, TheOutlineTintsTheMeshInTheSelectionsBlue)
{
    auto* mesh = static_cast<CPropertyMesh*>(Warehouse()->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    Selection(Warehouse())->EnableOutline();
    // Fetched after EnableOutline, since it is that call which must give the mesh its colour. The
    // four values are in the order red, green, blue, alpha.
    const float* colour = mesh->GetColour();
    ASSERT_NE(colour, nullptr);
    const float expected[4] = {0.051f, 0.325f, 0.6f, 1.0f};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(colour[i], expected[i]) << i;
    EXPECT_EQ(mesh->GetRenderFlags() & CPropertySelection::kOutlineRenderFlags, CPropertySelection::kOutlineRenderFlags);
    EXPECT_TRUE(Selection(Warehouse())->IsOutlineEnabled());
}

} // namespace
