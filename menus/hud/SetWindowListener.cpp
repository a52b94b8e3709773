/*
 * Turns placement, removal, street and pipette notifications into previews and game commands.
 * Start or StartRemove sets the mode, mouse moves reach UpdateGhost, which picks the ground and
 * calls Apply, and a release calls Apply with commit set. Apply snaps the position and has the
 * planner check it; CanAffordPlacement then checks the price and leaves the payer that
 * PlaceBuilding sends. Position, direction, variation and validity are members shared by all these
 * steps, so their order matters. End takes the highlights and previews away and clears the mode.
 */
#include "menus/hud/SetWindowListener.h"

#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementPlanners.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/GUITargets.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALStreets.h"
#include "data/PropertyGroupsBuilding.h"
#include "engine/base/AreaShape.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "gui/core/GUICore.h"
#include "gui/input/MousePointer.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/CrtRandom.h"
#include "platform/Window.h"

namespace
{

// NextVariation leaves out some variation numbers of this GUID.
constexpr int32 kSkippingVariationGUID = 37051;
// Positions have 12 fractional bits, so a shift by 12 gives the tile: 10240 lies in tile 2.
constexpr int32 kTile = 4096;
// Besides GUIDs 40 to 89, this one is placed in rows by dragging.
constexpr int32 kDragRowGUID = 99990;

// The GUI's own random draw: the variation and direction are local to the
// placing machine and travel in the command; the game's random table is
// lock-step state and never drawn here.
int32 LocalRandom() { return Platform::CrtRand(); }

} // namespace

// The newest listener becomes the current one even without an engine. It registers with the core
// only when it has an engine, and m_Registered tells the destructor whether there is something to
// undo.
CSetWindowListener::CSetWindowListener(CGameEngine* engine) : CGUIListener(0), m_Engine(engine)
{
    s_Current = this;
    if (engine)
        if (CGUICore* core = CGUICore::GetInstance()) {
            core->RegisterListener(this);
            m_Registered = true;
        }
}

CSetWindowListener::~CSetWindowListener()
{
    if (m_Registered)
        if (CGUICore* core = CGUICore::GetInstance())
            core->UnregisterListener(this);
    // If a newer listener has already taken over, its placement state must survive the end of this
    // one.
    if (s_Current == this) {
        s_Current = nullptr;
        // A game ended while placing: the next game starts with nothing placed.
        s_PlacementGUID = -1;
        s_PlacementPlayer = -1;
    }
}

int32 CSetWindowListener::Player() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

// Word 0 of the block is the notification, word 1 the argument count, and arguments follow. An
// absent argument takes the fallback given at its use: notification 400 with only a GUID starts
// with kind 0 and both HID and slot -1. Answers 1 when handled and -1 otherwise.
int32 CSetWindowListener::OnNotification(const int32* block)
{
    if (!block)
        return -1;
    const int32 id = block[0];
    const int32 count = block[1];
    const int32* args = block + 2;
    const auto arg = [&](int32 i, int32 fallback) { return i < count ? args[i] : fallback; };
    switch (id) {
    case 400:
        m_StreetStyle = 1;
        Start(arg(0, -1), arg(1, 0), arg(2, -1), arg(3, -1));
        return 1;
    case 401:
        StartRemove();
        return 1;
    case 402:
        End();
        return 1;
    case 403:
        if (m_Mode == kModeRemove) {
            // Runs before the button counts as held, so that PreviewRemoval selects the single
            // object under the mouse. From the next move on the held button makes it extend an
            // area instead.
            Apply(false);
            m_ButtonHeld = true;
            m_PressPosition = m_Position;
            if (g_pBalancing)
                PlayUISound(g_pBalancing->GetUISounds()->m_RazeModeDelete);
            return 1;
        }
        // Apply pins a held building to m_DragStart, and UpdateGhost turns it starting from
        // m_DirectionAtPress.
        m_ButtonHeld = true;
        m_DragStart = m_Position;
        m_DirectionAtPress = m_Direction;
        // Trees and the like are laid out in rows by dragging.
        if (m_Mode == kModeBuilding && (CGOPManager::IsSpecialGUIDRange(m_GUID) || m_GUID == kDragRowGUID)) {
            Planner().BeginDragPlacement();
            // Drag mode is not among the modes that Apply treats as held, so the position goes on
            // following the mouse and becomes the row's far end.
            m_Mode = kModeDrag;
        }
        m_PressPosition = m_Position;
        return 1;
    case 404:
        // A building stays where it was pressed, while the other modes take the release point. If
        // the pick fails, the last position is used.
        if (m_Mode != kModeBuilding && count >= 2) {
            CFixedVector3 picked;
            if (PickAt(args[0], args[1], picked))
                m_Position = picked;
        }
        // The held flag is cleared only afterwards, because Apply and RemoveAt still need it for
        // this release.
        Apply(true);
        m_ButtonHeld = false;
        m_Rotating = false;
        return 1;
    case 405:
        if (m_Engine && m_Engine->GetWorldManager())
            m_Engine->GetWorldManager()->ClearBuildPreview();
        ShowFarmFields(0);
        m_ButtonHeld = false;
        m_Rotating = false;
        return 1;
    case 406:
        // Streets, walls and the pipette follow their own windows' moves.
        if (m_Mode != kModeStreet && m_Mode != kModePipette)
            UpdateGhost(false);
        return 1;
    case 407:
    case 408:
        return 1;
    case 409: {
        const int32 turn = arg(0, 0);
        // Only the sign counts: a turn of 5 is one quarter turn, just like 1. The result is
        // wrapped back into the range of angles.
        m_Direction = FixedNormalizeAngle(m_Direction + (turn > 0 ? kFixedDegrees90 : turn < 0 ? -kFixedDegrees90 : 0));
        m_DirectionChosen = false;
        // Forced, because with an unmoved mouse the preview would otherwise be skipped as
        // unchanged.
        UpdateGhost(true);
        return 1;
    }
    case 410:
        // GUID and variation are both changed in place, so the key can also switch to another
        // GUID.
        NextVariation(GetVariationCount(m_GUID), m_GUID, m_Variation);
        Apply(false);
        return 1;
    default:
        break;
    }
    switch (id) {
    case 420:
        StartStreet(arg(0, -1), arg(1, 0));
        return 1;
    case 421:
        EndStreet(arg(0, 0));
        return 1;
    case 422: {
        // The words carry the low 32 bits of the 20.12 values.
        const CFixedVector3 at(arg(2, 0), arg(3, 0), arg(4, 0));
        ClickStreet(arg(0, 0) == 1, arg(1, 0), at);
        return 1;
    }
    case 423:
        CancelStreet(arg(0, 0));
        return 1;
    case 424:
        MoveStreet(arg(0, 0), arg(1, 0), arg(2, 0));
        return 1;
    case 425:
        return 1;
    case 430:
        // A result of 1 is the refusal, answered with a message and the negative sound. Any other
        // result plays the copy sound.
        if (PickForPipette(true) == 1) {
            if (CIngameMessageFrame* frame = m_Engine ? m_Engine->GetIngameMessageFrame() : nullptr)
                frame->AddMessage(145010, m_Position);
            if (g_pBalancing)
                PlayUISound(g_pBalancing->GetUISounds()->m_PipetteModeNegative);
        } else if (g_pBalancing) {
            PlayUISound(g_pBalancing->GetUISounds()->m_PipetteModeCopy);
        }
        return 1;
    case 431: {
        // The same pick with false serves hovering: here its result only chooses the pointer,
        // without message or sound.
        const int32 result = PickForPipette(false);
        CMousePointer::Instance().SetForcedPointer(result == 1 ? 17 : result == 2 ? 16 : 15);
        return 1;
    }
    case 432:
        StartPipette(arg(0, -1));
        return 1;
    case 433:
        m_Mode = kModeNone;
        CMousePointer::Instance().SetForcedPointer(1);
        s_PlacementGUID = -1;
        s_PlacementPlayer = -1;
        return 1;
    default:
        break;
    }
    return -1;
}

// Kind 1 places from the selected ship, kind 2 places a building granted by an item, and other
// kinds place normally. A GUID of -1 keeps the one used last. The GUID must be settled before
// highlights and variation, since both depend on it.
void CSetWindowListener::Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot)
{
    m_DirectionChosen = true;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (world)
        world->m_PlacementDisplayFlags = 0;
    s_PlacementGUID = guid;
    s_PlacementPlayer = Player();
    if (guid != -1)
        m_GUID = guid;
    CPropertyDataContainer* asset = GetAssetByGUID(m_GUID);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    // When the asset allows it, one of four quarter turns is drawn: a draw of 6 leaves 2 and gives
    // 180 degrees. Otherwise the direction starts at 0.
    m_Direction = object && object->GetAllowRandomDirection()
                      ? FixedNormalizeAngle(static_cast<int64>(LocalRandom() % 4) * kFixedDegrees90)
                      : 0;
    // Cleared on every start, so that an earlier item placement does not go on paying for later
    // buildings.
    m_ObjectHID = -1;
    m_ItemSlot = -1;
    if (CGOPManager::IsSpecialGUIDRange(m_GUID) && world && m_Engine) {
        // On the current island the special GUID follows the clime: 40 for a nonzero clime,
        // otherwise 41 or 42 by an even draw.
        if (CIslandRecord* island = world->GetIsland(m_Engine->m_CurrentIslandID, false))
            m_GUID = island->Clime != 0 ? 40 : (LocalRandom() % 2 != 0 ? 41 : 42);
    }
    if (kind == 1) {
        m_Mode = kModeFromShip;
    } else {
        m_Mode = kModeBuilding;
        if (kind == 2) {
            // From here on an m_ObjectHID other than -1 marks an item placement.
            // CanAffordPlacement, CheckSpecialRules and PlaceBuilding all branch on it.
            m_ObjectHID = objectHID;
            m_ItemSlot = itemSlot;
        }
    }
    // A farm field replaces the mode chosen from the kind.
    if (asset && asset->GetFarmfield()) {
        m_Mode = kModeFarmField;
        // The engine's call takes the GUID; the object manager's takes an HID.
        if (m_Engine)
            m_Engine->ShowInfluenceAreas(m_GUID);
    } else if (m_Engine) {
        m_Engine->ShowBuildHighlights(m_GUID, true, m_Mode == kModeFromShip, true);
    }
    const int32 variations = GetVariationCount(m_GUID);
    // The test avoids a remainder by zero for a GUID without variations.
    m_Variation = variations >= 1 ? LocalRandom() % variations : 0;
}

// Enters removal with no GUID and an empty selection. The closing Apply moves the position to the
// middle of its tile and shows what lies there before the mouse has moved.
void CSetWindowListener::StartRemove()
{
    m_GUID = -1;
    m_Mode = kModeRemove;
    m_ButtonHeld = false;
    m_Rotating = false;
    if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr) {
        world->ClearSelection();
        // The tool starts where the mouse last was over the world.
        m_Position = world->GetMouseWorldPosition();
    }
    CMousePointer::Instance().SetForcedPointer(7);
    m_PressPosition = m_Position;
    if (m_Engine)
        m_Engine->ShowBuildHighlights(-1, true, false, true);
    Apply(false);
    if (g_pBalancing)
        PlayUISound(g_pBalancing->GetUISounds()->m_RazeModeStart);
}

// Can be called at any time: without a mode it only resets the placement statics, the item fields
// and the button flags. With one, the mode is cleared last, because the calls that take highlights
// and costs away depend on which mode was running.
void CSetWindowListener::End()
{
    s_PlacementGUID = -1;
    s_PlacementPlayer = -1;
    if (m_Mode != kModeNone) {
        if (m_Mode == kModeRemove) {
            CMousePointer::Instance().SetForcedPointer(1);
            Planner().Clear();
        }
        CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
        if (world)
            world->ClearBuildPreview();
        CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
        if (m_Mode != kModeRemove && toolBar)
            toolBar->HideBuildCosts();
        if (m_Engine) {
            m_Engine->ShowBuildHighlights(m_GUID, false, m_Mode == kModeFromShip, m_Mode != kModeFarmField);
            if (m_Mode != kModeFarmField)
                m_Engine->ClearHighlights();
        }
        ShowStreetConnections(false);
        ShowFarmFields(0);
        m_Mode = kModeNone;
    }
    m_ObjectHID = -1;
    m_ItemSlot = -1;
    m_ButtonHeld = false;
    m_Rotating = false;
}

// Picks twice. The first hit tells where to read the terrain height, and the second pick starts
// from that height, so that hills do not shift the result. The position is written only when both
// succeed; callers rely on keeping their old one after a miss.
bool CSetWindowListener::PickAt(int32 screenX, int32 screenY, CFixedVector3& position) const
{
    CALImplementation* layer = m_Engine ? m_Engine->GetGameInterface() : nullptr;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!layer || !world)
        return false;
    const int32 screen[2] = {screenX, screenY};
    CFixedVector3 ground;
    if (!layer->ScreenToWorldFixed(screen, ground))
        return false;
    CFixedVector3 raised = ground;
    // Ground below the minimum is treated as lying at it.
    raised.m_y = std::max(world->GetTerrainHeight(ground, false, true), kMinimumPickHeight);
    if (!layer->ScreenToWorldFixed(screen, raised))
        return false;
    position = raised;
    return true;
}

void CSetWindowListener::UpdateGhost(bool force)
{
    (void)force;
    CFixedVector3 picked;
    int32 x = 0;
    int32 y = 0;
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetInputEngine().GetMousePosition(x, y);
    const bool held = m_ButtonHeld && (m_Mode == kModeBuilding || m_Mode == kModeFarmField);
    if (!PickAt(x, y, picked)) {
        // Off the world the last position is applied once more, so pointer and costs still follow
        // the other changes.
        Apply(false);
        return;
    }
    if (!held) {
        m_Position = picked;
        // Keeps the base of a later mouse turn in step with the direction shown before the press.
        m_DirectionAtPress = m_Direction;
    } else if (const CPropertyDataContainer* asset = GetAssetByGUID(m_GUID)) {
        // While held the mouse turns a free-standing building about the
        // press point: a quarter turn for every two tiles.
        const CPropertyDataObject* object = asset->GetObject();
        // Object positions 5 and 8 and objects that snap to a GUID are not turned by the mouse.
        if (object && object->GetObjectPosition() != 5 && object->GetObjectPosition() != 8 &&
            object->GetSnapToGUID() == 0) {
            const int64 dx = (m_Position.m_x - picked.m_x) >> 12;
            const int64 dy = (m_Position.m_z - picked.m_z) >> 12;
            // Each axis is halved on its own: 4 tiles in x and none in y give 2 quarter turns, but
            // 1 tile in each gives none. The turn is always counted from the direction at the
            // press, so moving the mouse back restores it.
            const int64 direction = FixedNormalizeAngle(m_DirectionAtPress + (dx / 2 + dy / 2) * kFixedDegrees90);
            if (direction != m_Direction) {
                m_Direction = direction;
                m_DirectionChosen = false;
                force = true;
            }
            m_Rotating = true;
        }
    }
    // Must precede the preview: it snaps m_Position and sets m_Valid, and both are handed over
    // below.
    Apply(false);
    if (!m_Engine)
        return;
    CWorldManager* world = m_Engine->GetWorldManager();
    CPropertyDataContainer* asset = GetAssetByGUID(m_GUID);
    const bool military = asset && asset->GetMilitaryObject();
    const bool blocked = world && asset &&
                         world->IsBlockedByOtherPlayers(Player(), asset, m_Position.m_x, m_Position.m_z,
                                                        m_Engine->m_CurrentIslandID, false);
    const bool shift = Platform::IsKeyDown(Platform::VK_SHIFT);
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_Engine->GetGameInterface());
    const float cameraValue = camera ? camera->GetDistance() : 0.0f;
    // Nothing is redrawn while position, camera distance and Shift are unchanged. Forced calls,
    // ship placement, blocked spots and military objects are redrawn each time. The position
    // compared is the one Apply has already adjusted.
    if (m_Engine->AreHighlightsBuilt() && !force && !blocked && !military && m_Position.m_x == m_LastPreviewPosition.m_x &&
        m_Position.m_y == m_LastPreviewPosition.m_y && m_Position.m_z == m_LastPreviewPosition.m_z &&
        m_Mode != kModeFromShip && cameraValue == m_LastCameraValue && shift == m_LastShift)
        return;
    // Remembered only when a preview really goes out, so the next call compares with what is on
    // screen.
    m_LastPreviewPosition = m_Position;
    m_LastCameraValue = cameraValue;
    m_LastShift = shift;
    m_Engine->UpdatePlacementPreview(m_GUID, m_Variation, m_Position, m_Direction,
                                     m_Mode != kModeFromShip && m_Mode != kModePipette, m_Mode == kModeFromShip, m_Valid);
}

// The common step of preview and release. It adjusts the position, checks the rules and the price,
// and sets the pointer; only with commit set does it post commands or show error messages. Removal
// and dragging branch off to their own methods on the way.
void CSetWindowListener::Apply(bool commit)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return;
    if (m_HighlightRefreshTime != 0) {
        CALImplementation* layer = m_Engine->GetGameInterface();
        // The highlights are rebuilt once the game time has moved on after a change of island: a
        // change at 500 is served by the first call at 501 or later. A time of 0 means that no
        // refresh is due.
        if (layer && layer->GetGameTime() >= m_HighlightRefreshTime) {
            m_Engine->ShowBuildHighlights(m_GUID, true, m_Mode == kModeFromShip, true);
            m_HighlightRefreshTime = 0;
        }
    }
    // A provisional pointer, which stays if one of the early returns below is taken, for instance
    // where there is no island.
    CMousePointer::Instance().SetPointer(m_Rotating ? 14 : 3);
    const int32 islandId = world->GetIslandIDAtPosition(m_Position);
    if (islandId < 0)
        return;
    if (islandId != m_LastIsland) {
        if (m_Mode != kModeFarmField)
            if (CALImplementation* layer = m_Engine->GetGameInterface())
                m_HighlightRefreshTime = layer->GetGameTime() + 1;
        m_LastIsland = islandId;
    }
    const bool held = m_ButtonHeld && (m_Mode == kModeBuilding || m_Mode == kModeFarmField);
    if (m_Mode == kModeRemove) {
        // Drops the fraction of the tile and adds half a tile: 5000 becomes 4096 and then 6144,
        // the middle of tile 1.
        m_Position.m_x = (m_Position.m_x & ~static_cast<int64>(kTile - 1)) + kTile / 2;
        m_Position.m_z = (m_Position.m_z & ~static_cast<int64>(kTile - 1)) + kTile / 2;
    } else if (!held && m_GUID != -1) {
        world->SnapToGrid(m_GUID, m_Variation, m_Direction, m_Position);
    } else if (held) {
        // While the button is held the building turns on the spot instead of following the mouse.
        m_Position = m_DragStart;
    }
    // Assumed invalid until the planner agrees, so an early return below leaves it false.
    m_Valid = false;
    if (m_Mode == kModeRemove) {
        if (commit)
            RemoveAt(islandId);
        else
            PreviewRemoval();
        return;
    }
    if (m_Mode == kModeDrag) {
        ApplyDrag(islandId, commit);
        return;
    }
    if (m_Mode != kModeBuilding && m_Mode != kModeFromShip && m_Mode != kModeFarmField)
        return;
    CIsland* island = world->GetIsland(islandId);
    if (!island || !GetAssetByGUID(m_GUID))
        return;
    // A row keeps its anchor while Shift is held.
    if (!ShiftActive() || m_AnchorX < 0) {
        m_AnchorX = static_cast<int32>(m_Position.m_x >> 12);
        m_AnchorY = static_cast<int32>(m_Position.m_z >> 12);
    }
    CPropertyDataContainer* placed = GetAssetByGUID(m_GUID);
    const bool normal = m_Mode != kModeFromShip && !placed->GetShip();
    int32 reason = 0;
    m_Valid = Planner().CheckPlacement(islandId, Player(), m_GUID, m_Position, m_Direction, m_Variation, normal,
                                       m_DirectionChosen, POINT {m_AnchorX, m_AnchorY}, reason);
    // Runs only after the planner has accepted the spot. The clipper's state is therefore set to 0
    // here when a special rule refuses after all.
    if (m_Valid && !CheckSpecialRules(reason)) {
        m_Valid = false;
        if (CGRIDClipper* clipper = world->GetGRIDClipper())
            clipper->SetPlacementState(0);
    }
    // Also sets m_Payer, so it has to run before PlaceBuilding.
    const int32 payable = CanAffordPlacement(*island, 1);
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    // A building granted by an item costs nothing here, so no costs are shown for it.
    if (m_ObjectHID == -1 && toolBar) {
        SBuildCostInput costs;
        costs.m_Player = Player();
        costs.m_Counts = {{m_GUID, 1}};
        toolBar->ShowBuildCosts(islandId, costs);
    }
    // Turning comes first, then an illegal spot, then the price: a legal but unpayable spot shows
    // 6.
    CMousePointer::Instance().SetPointer(m_Rotating ? 14 : (!m_Valid ? 5 : payable == COSTCHECK_OK ? 4 : 6));
    ShowFarmFields(world->GetPreviewTargetHID());
    if (!commit) {
        const CPropertyDataBuilding* building = placed->GetBuilding();
        ShowStreetConnections(m_Valid && building && building->GetNeedsStreetHighlights());
        return;
    }
    m_DirectionChosen = true;
    // Only one message appears, and an illegal spot goes before a missing payment. A special rule
    // that refuses without naming a reason leaves 0, which PlacementErrorText maps to 145002.
    if (!m_Valid) {
        ShowPlacementError(reason, m_Position);
    } else if (payable != COSTCHECK_OK) {
        ShowUnpayable(payable);
    } else {
        PlaceBuilding(islandId);
    }
    if ((!m_Valid || payable != COSTCHECK_OK) && g_pBalancing)
        PlayUISound(g_pBalancing->GetUISounds()->m_PlaceBuildingNegative);
    // An ordinary placement and an illegal spot only drop the preview, and the mode stays on for
    // the next click. A legal spot for a ship's or an item's building closes the tool bar's panels
    // instead.
    if (!m_Valid || (m_Mode != kModeFromShip && m_ObjectHID == -1)) {
        world->ClearBuildPreview();
        if (m_Mode == kModeDrag)
            m_Mode = kModeBuilding;
    } else if (toolBar) {
        toolBar->CloseOpenPanels();
    }
}

// Plans a row from the press point to the mouse and treats it as a whole: the price is checked for
// all its objects together, and on release either the whole list is posted or nothing.
void CSetWindowListener::ApplyDrag(int32 islandId, bool commit)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    CIsland* island = world->GetIsland(islandId);
    if (!island || !GetAssetByGUID(m_GUID))
        return;
    const CPlacementPlanner planner = Planner();
    m_Valid = planner.CheckDragPlacement(islandId, Player(), m_GUID, m_Variation, m_PressPosition, m_Position);
    const std::vector<SPlannedObject> row = planner.GetPlacementList(0);
    int32 reason = 0;
    if (row.empty()) {
        // No row yet: the single object's check, without an anchor.
        m_Valid = planner.CheckPlacement(islandId, Player(), m_GUID, m_Position, m_Direction, m_Variation, true,
                                         m_DirectionChosen, POINT {-1, -1}, reason) &&
                  CheckSpecialRules(reason);
    }
    // An empty row counts as the single object under the mouse, while a row of 7 is priced and
    // shown as 7.
    const int32 count = row.empty() ? 1 : static_cast<int32>(row.size());
    const int32 payable = CanAffordPlacement(*island, count);
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    if (toolBar) {
        SBuildCostInput costs;
        costs.m_Player = Player();
        costs.m_Counts = {{m_GUID, count}};
        toolBar->ShowBuildCosts(islandId, costs);
    }
    CMousePointer::Instance().SetPointer(!m_Valid ? 5 : payable == COSTCHECK_OK ? 4 : 6);
    if (!commit)
        return;
    m_DirectionChosen = true;
    if (!m_Valid) {
        ShowPlacementError(reason, m_Position);
    } else if (payable != COSTCHECK_OK) {
        ShowUnpayable(payable);
    } else if (row.empty()) {
        PlaceBuilding(islandId);
    } else {
        PostPlacementList(row);
    }
    if ((!m_Valid || payable != COSTCHECK_OK) && g_pBalancing)
        PlayUISound(g_pBalancing->GetUISounds()->m_PlaceBuildingNegative);
    world->ClearBuildPreview();
    // Back to building after a refusal as well as a success, so the next press can begin a new
    // row.
    m_Mode = kModeBuilding;
}

// Copies the street builder's lines into the listener's own type, keeping only the end points.
// Without a builder the list is empty.
std::vector<CSetWindowListener::SConnectionLine> CSetWindowListener::CollectStreetConnections(CAreaShape& footprint,
                                                                                               int64 reach) const
{
    std::vector<SConnectionLine> lines;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CStreetBuilder* builder = world ? world->GetStreetBuilder() : nullptr;
    if (!builder)
        return lines;
    for (const SALHighlightLine& line : builder->CollectConnectionLines(footprint, reach, 0.0f, 0))
        lines.push_back({line.m_X0, line.m_Z0, line.m_X1, line.m_Z1});
    return lines;
}

void CSetWindowListener::ShowStreetConnections(bool show)
{
    CALStreets* streets = m_Engine ? CALImplementation::GetStreets(m_Engine->GetGameInterface()) : nullptr;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CGRIDClipper* clipper = world ? world->GetGRIDClipper() : nullptr;
    CStreetBuilder* builder = world ? world->GetStreetBuilder() : nullptr;
    std::vector<SALHighlightLine> lines;
    CAreaShape footprint;
    // Hiding, or having no ghost shape, leaves the list empty, and that is how the lines shown
    // before get erased.
    if (show && builder && clipper && clipper->GetGhostShape(footprint))
        lines = builder->CollectConnectionLines(footprint);
    // An empty list goes out once, to take the last lines away.
    if (!streets || (lines.empty() && !m_ConnectionsShown))
        return;
    streets->SetHighlightLines(lines);
    m_ConnectionsShown = !lines.empty();
}

// Answers a cost code and, as a side effect, sets m_Payer to the HID sent with the build command:
// the item's holder, the player's own selected ship or farm, or 0 when neither pays.
int32 CSetWindowListener::CanAffordPlacement(const CIsland& island, int32 count)
{
    m_Payer = 0;
    if (m_ObjectHID != -1) {
        // An item pays for the building.
        m_Payer = m_ObjectHID;
        return COSTCHECK_OK;
    }
    CWorldManager* world = m_Engine->GetWorldManager();
    // The selection matters only to ship and farm field placement; otherwise it is ignored and the
    // island's check decides.
    CHandle* selected = m_Mode == kModeFromShip || m_Mode == kModeFarmField
                            ? dynamic_cast<CHandle*>(world->GetFirstSelected())
                            : nullptr;
    // A ship pays from its cargo; a farm's fields are the farm's.
    if (selected && selected->m_PlayerID == Player())
        m_Payer = selected->m_ID;
    if (m_Mode == kModeFromShip) {
        auto* transport = selected ? dynamic_cast<CPropertyTransport*>(selected->GetProperty(PROPERTYTYPE_TRANSPORT))
                                   : nullptr;
        if (!transport || m_Payer == 0)
            return COSTCHECK_NO_GOODS;
        return transport->PayObjectCosts(m_GUID, true);
    }
    SBuildCosts totals;
    // Only the answer is used; the totals are dropped.
    return island.CheckBuildCosts(Player(), m_GUID, totals, count, false, true);
}

// Holds the rules that depend on how the building is placed: the reach of a ship or farm, foreign
// territory, and the item slot. Most refusals leave the reason as it was, and only a spot out of
// reach sets it to 2.
bool CSetWindowListener::CheckSpecialRules(int32& reason) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return false;
    const int32 player = Player();
    const int32 currentIsland = m_Engine->m_CurrentIslandID;
    // An item's building skips this test; its slot is checked at the end instead.
    if (m_ObjectHID == -1 && !world->CanPlayerBuild(m_GUID, player, currentIsland))
        return false;
    CBaseObject* selected = world->GetFirstSelected();
    if (m_Mode == kModeFromShip || m_Mode == kModeFarmField) {
        if (!selected)
            return false;
        CFixedVector3 offset = m_Position;
        offset.Subtract(selected->m_Position);
        const int64 distance = offset.Length();
        if (m_Mode == kModeFromShip) {
            // The radius is given in tiles: 10 becomes 40960. A distance equal to it is already
            // too far, and without balancing the reach is 0, which refuses every spot.
            const int64 reach = g_pBalancing ? int64 {g_pBalancing->GetShipValues()->m_ShipBuildWarehouseRadius} << 12 : 0;
            if (distance >= reach) {
                reason = 2;
                return false;
            }
            const int32 fort = g_pBalancing ? g_pBalancing->GetSpecialGUIDs()->m_FortGUID : 0;
            // Other buildings need ground that is their player's own or nobody's, and a spot not
            // blocked by others. A fort skips both tests and is judged by its ship alone.
            if (m_GUID != fort) {
                const int32 owner = world->GetTerritoryOwnerAt(m_Position, 0);
                if (owner != -1 && owner != player)
                    return false;
                return !world->IsBlockedByOtherPlayers(player, GetAssetByGUID(m_GUID), m_Position.m_x, m_Position.m_z,
                                                       currentIsland, false);
            }
            // A fort waits for its ship to be quiet.
            CHandle* ship = dynamic_cast<CHandle*>(selected);
            const auto* combat =
                ship ? dynamic_cast<const CPropertyShipCombat*>(ship->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
            const CPropertyHitpoints* hitpoints = ship ? ship->GetHitpointsProperty() : nullptr;
            // A repair delay later than the current game time counts as not quiet. A property that
            // the ship lacks does not hold the fort up.
            return !(combat && combat->IsBusy(false)) &&
                   !(hitpoints && hitpoints->m_OnDamageRepairDelay > m_Engine->GetGameTime());
        }
        // The farm's reach is its building's influence radius, in tiles.
        CHandle* farmObject = dynamic_cast<CHandle*>(selected);
        const bool isFarm = farmObject && farmObject->GetProperty(PROPERTYTYPE_FARM);
        const auto* building =
            isFarm ? dynamic_cast<const CPropertyBuilding*>(farmObject->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
        // A selection that is no farm gives a radius of 0, so every spot is refused as too far
        // away.
        const int64 radius = building ? int64 {building->GetInfluenceRadius()} << 12 : 0;
        if (distance >= radius) {
            reason = 2;
            return false;
        }
        return IsTileInRadius(m_Position, selected->m_Position, radius);
    }
    if (m_ObjectHID == -1)
        return true;
    // A building an item grants: the warehouse of the selection holds it.
    CBaseObject* warehouse = selected ? GetWarehouseObjectFor(world, selected) : nullptr;
    CHandle* handle = dynamic_cast<CHandle*>(warehouse);
    // The item's holder may change while the player is still choosing a spot. It must still be the
    // selection's warehouse, stand on the current island and be the player's warehouse there, and
    // the slot must still grant this GUID.
    if (!handle || handle->m_ID != m_ObjectHID || handle->GetIslandID() != currentIsland)
        return false;
    CIsland* island = world->GetIsland(currentIsland);
    if (!island || island->GetWarehouseHID(player) != handle->m_ID)
        return false;
    const auto* items = dynamic_cast<const CPropertyItemContainer*>(handle->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    return items && items->SlotGrantsBuilding(m_ItemSlot, m_GUID);
}

// Posts the wall removal first, if there is one, and then one build command with the new wall
// segments followed by the building. It relies on m_Payer from CanAffordPlacement and on an island
// and asset that Apply or ApplyDrag has already checked.
void CSetWindowListener::PlaceBuilding(int32 islandId)
{
    IMainControlLink* link = m_Engine->GetMainControlLink();
    if (!link)
        return;
    const int32 payer = m_Payer;
    const bool shift = link->IsActionKeyActive("KD_SHIFT_BUTTON", 0);
    // A gate or a walled building replaces the wall it stands in and closes
    // the gaps beside it.
    const CPlacementPlanner planner = Planner();
    const CWallPlanner walls = planner.GetWallPlanner();
    std::vector<POINT> removed;
    std::vector<POINT> added;
    planner.CollectWallChanges(m_GUID, m_Variation, m_Position, m_Direction, POINT {m_AnchorX, m_AnchorY}, removed,
                               added);
    // The removal is sent for the island under the first removed wall tile, or for the building's
    // island if none is found there.
    if (!removed.empty()) {
        const std::vector<SPlannedObject> first = walls.GetSegmentObjects({removed.front()}, 0);
        const int32 wallIsland = m_Engine->GetWorldManager()->GetIslandIDAtPosition(first.front().m_Position);
        PostRemovalList(wallIsland >= 0 ? wallIsland : islandId, walls.GetSegmentsOnTiles(removed));
    }
    std::vector<CIsland::SBuildEntry> entries;
    const int32 wallGUID = CWallPlanner::GetWallGUID(CWallPlanner::GetWallKind(m_GUID));
    for (const SPlannedObject& segment : walls.GetSegmentObjects(added, wallGUID))
        entries.push_back({segment.m_GUID, segment.m_Variation, segment.m_Position, segment.m_Direction});
    entries.push_back({m_GUID, m_Variation, m_Position, m_Direction});
    // With new wall the request that goes along is the wall's at the building.
    const CObjectPlacement request(Player(), m_Position, m_Direction, added.empty() ? m_GUID : wallGUID,
                                   added.empty() ? m_Variation : 0, false, false);
    // The item slot goes along only for an item's building and is -1 otherwise.
    link->PostGameCommand(CIsland::EncodeBuildObjectsCommand(islandId, Player(), payer, m_ObjectHID == -1,
                                                             m_ObjectHID != -1 ? m_ItemSlot : -1, shift, entries,
                                                             request));
    // The next house of a row looks different.
    CPropertyDataContainer* asset = GetAssetByGUID(m_GUID);
    if (asset && asset->GetResidenceBuilding()) {
        const int32 variations = GetVariationCount(m_GUID);
        if (variations > 0)
            m_Variation = LocalRandom() % variations;
        // Adds one to three quarter turns and never none, so the direction surely changes: a draw
        // of 4 gives 4 % 3 + 1 = 2, half a turn. The variation drawn above may repeat.
        m_Direction = FixedNormalizeAngle(m_Direction + (LocalRandom() % 3 + 1) * kFixedDegrees90);
    }
}

// A held button extends the area from the press, a free mouse selects the one object under it. The
// pointer is 8 when something would go, 9 over an object that is not up for removal, and 7
// elsewhere.
void CSetWindowListener::PreviewRemoval()
{
    CPlacementPlanner planner = Planner();
    CMousePointer& pointer = CMousePointer::Instance();
    pointer.SetForcedPointer(7);
    if (m_ButtonHeld)
        planner.ExtendRemovalArea(m_Position);
    else
        planner.SelectRemovalAt(m_Position, Player());
    if (CStreetPlanner* streets = planner.GetStreetPlanner())
        streets->UpdatePreview(true);
    if (planner.IsAreaMode() || !planner.GetRemovalList().empty())
        pointer.SetForcedPointer(8);
    else if (m_Engine && m_Engine->m_HoverHID != -1)
        pointer.SetForcedPointer(9);
}

// Sends the removal in one of three forms: a rectangle, the street and wall segments between two
// corners, or a plain list. Corners and lists are read before the planner is cleared at the end.
void CSetWindowListener::RemoveAt(int32 islandId)
{
    CPlacementPlanner planner = Planner();
    // The release may lie beyond the last move's point.
    if (m_ButtonHeld && !CFixedVector3::Equals(m_Position, m_PressPosition))
        planner.ExtendRemovalArea(m_Position);
    CFixedVector3 first;
    CFixedVector3 second;
    planner.GetRemovalCorners(first, second);
    // The corners are moved outwards by half a tile so that whole tiles are covered: a first
    // corner in the middle of a tile at 6144 becomes the tile's edge at 4096.
    if (planner.IsAreaMode()) {
        // The streets touching the rectangle's border tiles go too.
        constexpr int64 kHalfTile = kTile / 2;
        if (IMainControlLink* link = m_Engine->GetMainControlLink())
            link->PostGameCommand(CIsland::EncodeRemoveAreaCommand(
                islandId, Player(), static_cast<int32>(first.m_x - kHalfTile), static_cast<int32>(first.m_z - kHalfTile),
                static_cast<int32>(second.m_x + kHalfTile), static_cast<int32>(second.m_z + kHalfTile)));
    } else if (planner.IsStreetMode()) {
        // The drag marked the wall tiles already; their segments go as a list
        // for the island of the planned wall.
        const int32 wallIsland = planner.GetWallPlanner().GetIslandID();
        PostRemovalList(wallIsland > 0 ? wallIsland : islandId, planner.CollectStreetSegments(first, second));
    } else {
        PostRemovalList(islandId, planner.GetRemovalList());
    }
    planner.Clear();
    if (CStreetPlanner* streets = planner.GetStreetPlanner())
        streets->UpdatePreview(true);
}

// An empty list posts nothing, so callers need not test for it.
void CSetWindowListener::PostRemovalList(int32 islandId, const std::vector<int32>& hids)
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (!link || hids.empty())
        return;
    link->PostGameCommand(CIsland::EncodeRemoveObjectsCommand(islandId, Player(), hids));
}

// Maps a placement code to its message text. Several codes share a text, such as 6 and 7, and -1
// tells ShowPlacementError to stay silent.
int32 CSetWindowListener::PlacementErrorText(int32 code)
{
    switch (code) {
    case 0:
    case 1:
        return 145002;
    case 2:
        return 145003;
    case 3:
        return 145005;
    case 5:
        return 145004;
    case 6:
    case 7:
        return 145006;
    case 8:
        return 145007;
    case 9:
    case 12:
        return 145008;
    case 10:
        return 145036;
    case 11:
        return 145009;
    case 13:
        return 145035;
    case 14:
        return 145021;
    default:
        return -1;
    }
}

void CSetWindowListener::ShowUnpayable(int32 payable)
{
    if (g_pGUIBalancing)
        if (CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame())
            frame->AddMessage(g_pGUIBalancing->GetBuildingUnpayableText(payable), m_Position);
}

void CSetWindowListener::ShowPlacementError(int32 code, const CFixedVector3& position)
{
    const int32 text = PlacementErrorText(code);
    CIngameMessageFrame* frame = m_Engine ? m_Engine->GetIngameMessageFrame() : nullptr;
    if (text != -1 && frame)
        frame->AddMessage(text, position);
}

// Steps to the next variation and wraps at the count; a count of 0 leaves it unchanged. Both
// references are written, since the step can also change the GUID.
void CSetWindowListener::NextVariation(int32 count, int32& guid, int32& variation)
{
    if (count > 0)
        variation = (variation + 1) % count;
    if (guid == kSkippingVariationGUID) {
        // For this GUID the cycle jumps over 2, 5 and 9 to 15: a step from 1 lands on 3, one from
        // 4 on 6, and one from 8 on 0.
        if (variation == 2)
            variation = 3;
        else if (variation == 5)
            variation = 6;
        else if (variation >= 9 && variation <= 15)
            variation = 0;
    }
    // At variation 0 the GUIDs 41 and 42 change places, so repeated steps run through the
    // variations of both. GUID 40 stays itself.
    if (variation == 0 && CGOPManager::IsSpecialGUIDRange(guid)) {
        if (guid == 41)
            guid = 42;
        else if (guid == 42)
            guid = 41;
    }
}

// Keeps at most one farm's fields shown through this listener: the old ones are hidden before the
// new ones appear. A HID of 0 just hides.
void CSetWindowListener::ShowFarmFields(int32 hid)
{
    if (hid == m_ShownFarmHID)
        return;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    auto fieldsOf = [world](int32 of) -> CPropertyFarmfield* {
        // Looking the farm up by HID copes with one that was removed while its fields were shown.
        CBaseObject* object = world && of > 0 ? world->FindObject(of) : nullptr;
        return object ? dynamic_cast<CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)) : nullptr;
    };
    if (CPropertyFarmfield* old = fieldsOf(m_ShownFarmHID))
        old->ShowFields(false);
    CPropertyFarmfield* shown = fieldsOf(hid);
    if (shown)
        shown->ShowFields(true);
    // An object without fields is stored as 0, meaning that nothing is shown.
    m_ShownFarmHID = shown ? hid : 0;
}
