#include "menus/hud/SetWindowListener.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "gui/core/GUICore.h"
#include "gui/input/MousePointer.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/CrtRandom.h"

namespace
{

constexpr int32 kSkippingVariationGUID = 37051;
constexpr int32 kTile = 4096;

// The GUI's own random draw: the variation and direction are local to the
// placing machine and travel in the command; the game's random table is
// lock-step state and never drawn here.
int32 LocalRandom() { return Platform::CrtRand(); }

} // namespace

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
    if (s_Current == this)
        s_Current = nullptr;
}

int32 CSetWindowListener::Player() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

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
            Apply(false);
            m_ButtonHeld = true;
            return 1;
        }
        m_ButtonHeld = true;
        m_DragStart = m_Position;
        m_DirectionAtPress = m_Direction;
        // TODO: rows of special GUIDs by dragging (mode 3) come with the
        // placement planner's drag placement (issue "HUD tool bar, world
        // window and placement").
        m_PressPosition = m_Position;
        return 1;
    case 404:
        if (m_Mode != kModeBuilding && count >= 2) {
            CFixedVector3 picked;
            if (PickAt(args[0], args[1], picked))
                m_Position = picked;
        }
        Apply(true);
        m_ButtonHeld = false;
        m_Rotating = false;
        return 1;
    case 405:
        if (m_Engine && m_Engine->GetWorldManager())
            m_Engine->GetWorldManager()->ClearBuildPreview();
        m_ButtonHeld = false;
        m_Rotating = false;
        return 1;
    case 406:
        UpdateGhost(false);
        return 1;
    case 407:
    case 408:
        return 1;
    case 409: {
        const int32 turn = arg(0, 0);
        m_Direction = FixedNormalizeAngle(m_Direction + (turn > 0 ? kFixedDegrees90 : turn < 0 ? -kFixedDegrees90 : 0));
        m_DirectionChosen = false;
        UpdateGhost(true);
        return 1;
    }
    case 410:
        NextVariation(GetVariationCount(m_GUID), m_GUID, m_Variation);
        Apply(false);
        return 1;
    default:
        break;
    }
    if ((id >= 420 && id <= 425) || (id >= 430 && id <= 433)) {
        // TODO: the street, wall and pipette input (issue "HUD tool bar,
        // world window and placement"): taken, nothing happens yet.
        return 1;
    }
    return -1;
}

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
    m_Direction = object && object->GetAllowRandomDirection()
                      ? FixedNormalizeAngle(static_cast<int64>(LocalRandom() % 4) * kFixedDegrees90)
                      : 0;
    m_ObjectHID = -1;
    m_ItemSlot = -1;
    if (CGOPManager::IsSpecialGUIDRange(m_GUID) && world && m_Engine) {
        if (CIslandRecord* island = world->GetIsland(m_Engine->m_CurrentIslandID, false))
            m_GUID = island->Clime != 0 ? 40 : (LocalRandom() % 2 != 0 ? 41 : 42);
    }
    if (kind == 1) {
        m_Mode = kModeFromShip;
    } else {
        m_Mode = kModeBuilding;
        if (kind == 2) {
            m_ObjectHID = objectHID;
            m_ItemSlot = itemSlot;
        }
    }
    if (asset && asset->GetFarmfield()) {
        m_Mode = kModeFarmField;
        if (world)
            world->ShowInfluenceAreas(m_GUID);
    }
    const int32 variations = GetVariationCount(m_GUID);
    m_Variation = variations >= 1 ? LocalRandom() % variations : 0;
}

void CSetWindowListener::StartRemove()
{
    m_GUID = -1;
    m_Mode = kModeRemove;
    m_ButtonHeld = false;
    m_Rotating = false;
    if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr)
        world->ClearSelection();
    CMousePointer::Instance().SetForcedPointer(7);
    m_PressPosition = m_Position;
    Apply(false);
    // TODO: the UI sound "RazeModeStart" plays through the sound subsystem
    // once its definitions come (issue "HUD tool bar, world window and
    // placement").
}

void CSetWindowListener::End()
{
    s_PlacementGUID = -1;
    s_PlacementPlayer = -1;
    if (m_Mode != kModeNone) {
        if (m_Mode == kModeRemove)
            CMousePointer::Instance().SetForcedPointer(1);
        CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
        if (world)
            world->ClearBuildPreview();
        CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
        if (m_Mode != kModeRemove && toolBar)
            toolBar->HideBuildCosts();
        m_Mode = kModeNone;
    }
    m_ObjectHID = -1;
    m_ItemSlot = -1;
    m_ButtonHeld = false;
    m_Rotating = false;
}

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
    if (PickAt(x, y, picked) && !held) {
        m_Position = picked;
        m_DirectionAtPress = m_Direction;
    }
    // TODO: turning the preview by dragging and the ghost drawn through the
    // game engine's preview (issue "HUD tool bar, world window and
    // placement").
    Apply(false);
}

void CSetWindowListener::Apply(bool commit)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return;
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
        m_Position.m_x = (m_Position.m_x & ~static_cast<int64>(kTile - 1)) + kTile / 2;
        m_Position.m_z = (m_Position.m_z & ~static_cast<int64>(kTile - 1)) + kTile / 2;
    } else if (!held && m_GUID != -1) {
        world->SnapToGrid(m_GUID, m_Variation, m_Direction, m_Position);
    } else if (held) {
        m_Position = m_DragStart;
    }
    m_Valid = false;
    if (m_Mode == kModeRemove) {
        if (commit)
            RemoveAt(islandId);
        return;
    }
    if (m_Mode != kModeBuilding && m_Mode != kModeFromShip && m_Mode != kModeFarmField)
        return;
    CIsland* island = world->GetIsland(islandId);
    if (!island || !GetAssetByGUID(m_GUID))
        return;
    // TODO: the placement planner's check with its reason codes, the row
    // anchor and the special rules of ships, farms and items (issue "HUD tool
    // bar, world window and placement"); the island's own test stands in.
    m_Valid = island->CanBuildAt(m_Position, Player(), m_GUID, 0, true);
    SBuildCosts totals;
    const int32 payable =
        m_ObjectHID == -1 ? island->CheckBuildCosts(Player(), m_GUID, totals, 1, false, true) : COSTCHECK_OK;
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    if (m_ObjectHID == -1 && toolBar) {
        SBuildCostInput costs;
        costs.m_Player = Player();
        costs.m_Counts = {{m_GUID, 1}};
        toolBar->ShowBuildCosts(islandId, costs);
    }
    CMousePointer::Instance().SetPointer(m_Rotating ? 14 : (!m_Valid ? 5 : payable == COSTCHECK_OK ? 4 : 6));
    if (!commit)
        return;
    m_DirectionChosen = true;
    if (!m_Valid) {
        ShowPlacementError(0, m_Position);
    } else if (payable != COSTCHECK_OK) {
        if (g_pGUIBalancing)
            if (CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame())
                frame->AddMessage(g_pGUIBalancing->GetBuildingUnpayableText(payable), m_Position);
    } else {
        PlaceBuilding(islandId);
    }
    if (!m_Valid || (m_Mode != kModeFromShip && m_ObjectHID == -1)) {
        world->ClearBuildPreview();
        if (m_Mode == kModeDrag)
            m_Mode = kModeBuilding;
    } else if (toolBar) {
        toolBar->CloseOpenPanels();
    }
}

void CSetWindowListener::PlaceBuilding(int32 islandId)
{
    IMainControlLink* link = m_Engine->GetMainControlLink();
    if (!link)
        return;
    const int32 payer = m_ObjectHID != -1 ? m_ObjectHID : 0;
    const CObjectPlacement request(Player(), m_Position, m_Direction, m_GUID, m_Variation, false, false);
    const bool shift = link->IsActionKeyActive("KD_SHIFT_BUTTON", 0);
    link->PostGameCommand(CIsland::EncodeBuildObjectsCommand(islandId, Player(), payer, m_ObjectHID == -1,
                                                             m_ObjectHID != -1 ? m_ItemSlot : -1, shift,
                                                             {{m_GUID, m_Variation, m_Position, m_Direction}},
                                                             request));
    // The next house of a row looks different.
    CPropertyDataContainer* asset = GetAssetByGUID(m_GUID);
    if (asset && asset->GetResidenceBuilding()) {
        const int32 variations = GetVariationCount(m_GUID);
        if (variations > 0)
            m_Variation = LocalRandom() % variations;
        m_Direction = FixedNormalizeAngle(m_Direction + (LocalRandom() % 3 + 1) * kFixedDegrees90);
    }
}

void CSetWindowListener::RemoveAt(int32 islandId)
{
    IMainControlLink* link = m_Engine->GetMainControlLink();
    CWorldManager* world = m_Engine->GetWorldManager();
    // TODO: the removal rectangle and the street and wall segments come with
    // the placement planner (issue "HUD tool bar, world window and
    // placement"); the own object under the mouse is removed.
    CHandle* hovered = GetHandleByHID(m_Engine->m_HoverHID, world);
    if (!link || !hovered || hovered->m_PlayerID != Player())
        return;
    link->PostGameCommand(CIsland::EncodeRemoveObjectsCommand(islandId, Player(), {hovered->m_ID}));
}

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

void CSetWindowListener::ShowPlacementError(int32 code, const CFixedVector3& position)
{
    const int32 text = PlacementErrorText(code);
    CIngameMessageFrame* frame = m_Engine ? m_Engine->GetIngameMessageFrame() : nullptr;
    if (text != -1 && frame)
        frame->AddMessage(text, position);
    // TODO: the UI sound "PlaceBuildingNegative" (issue "HUD tool bar, world
    // window and placement").
}

void CSetWindowListener::NextVariation(int32 count, int32& guid, int32& variation)
{
    if (count > 0)
        variation = (variation + 1) % count;
    if (guid == kSkippingVariationGUID) {
        if (variation == 2)
            variation = 3;
        else if (variation == 5)
            variation = 6;
        else if (variation >= 9 && variation <= 15)
            variation = 0;
    }
    if (variation == 0 && CGOPManager::IsSpecialGUIDRange(guid)) {
        if (guid == 41)
            guid = 42;
        else if (guid == 42)
            guid = 41;
    }
}
