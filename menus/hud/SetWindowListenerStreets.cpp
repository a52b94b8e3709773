// Street and wall drawing (mode 7) and the pipette (mode 8) of the placement
// input. Streets go through the interactive street tool, whose commit the
// world manager posts as the street build command; walls through the wall
// planning, whose segments go out as one build command per click.

#include "menus/hud/SetWindowListener.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementPlanners.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUpgrade.h"
#include "engine/base/FixedPoint.h"
#include "gui/core/GUICore.h"
#include "gui/input/MousePointer.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/CrtRandom.h"
#include "sound/SoundManager.h"

namespace
{

// One tile edge in fixed-point units; 4096 is 1 << 12, so a right shift by 12 turns a coordinate
// into a tile index.
constexpr int64 kTile = 4096;
// Selects the street tool; every other kind value takes the wall branch in the methods below.
constexpr int32 kStreetKind = 0;

const SBalancingUISounds* Sounds() { return g_pBalancing ? g_pBalancing->GetUISounds() : nullptr; }

// Drops the height, since the street tool works on x and z alone.
CFixedVector2 Ground(const CFixedVector3& position) { return CFixedVector2(position.m_x, position.m_z); }

} // namespace

// Makes a new planner on each call from the world manager alone, so what is being drawn between
// two clicks is not kept in the returned object.
CPlacementPlanner CSetWindowListener::Planner() const
{
    return CPlacementPlanner(m_Engine ? m_Engine->GetWorldManager() : nullptr);
}

bool CSetWindowListener::ShiftActive() const
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    return link && link->IsActionKeyActive("KD_SHIFT_BUTTON", 0);
}

void CSetWindowListener::PlayUISound(int32 soundID) const
{
    if (CSoundManager* sound = CSoundManager::GetInstance())
        sound->PlayUISound(soundID);
}

// Idle gives 3 or 4, drawing 5 or 6. Streets choose within the pair by style and ignore shift;
// walls choose by shift and ignore style. A street being drawn with style 2 gives 5 + 1 = 6, an
// idle wall with shift gives 4.
int32 CSetWindowListener::StreetHoverCode(int32 kind, bool drawing, int32 style, bool shift)
{
    const int32 lower = drawing ? 5 : 3;
    if (kind == kStreetKind)
        return style == 1 ? lower : lower + 1;
    return shift ? lower + 1 : lower;
}

// The first click gives 7 or 8 for both kinds. While drawing, a street gives 9 or 10, or 11 or 12
// with keyFlag set, so style 0 with keyFlag gives 11 + 1 = 12. Walls ignore both style and
// keyFlag.
int32 CSetWindowListener::StreetClickCode(int32 kind, bool drawing, int32 style, bool keyFlag, bool shift)
{
    if (kind == kStreetKind) {
        const int32 lower = !drawing ? 7 : keyFlag ? 11 : 9;
        return style == 1 ? lower : lower + 1;
    }
    if (!drawing)
        return shift ? 8 : 7;
    // The drawing pair for walls is 9 and 12, not two neighbours as in the other cases.
    return shift ? 12 : 9;
}

// Callers ask this before they hand input to a planner, because the answer describes the state
// before that input. A missing street planner counts as not drawing.
bool CSetWindowListener::IsStreetDrawing(int32 kind) const
{
    if (kind != kStreetKind)
        return Planner().GetWallPlanner().IsDrawing();
    CStreetPlanner* streets = Planner().GetStreetPlanner();
    return streets && (streets->m_State == 7 || streets->m_State == 8);
}

void CSetWindowListener::StartStreet(int32 guid, int32 kind)
{
    m_GUID = guid;
    // EndStreet switches these highlights off again by m_GUID, so m_GUID has to keep this value
    // until then.
    if (m_Engine)
        m_Engine->ShowBuildHighlights(guid, true, false, true);
    m_Mode = kModeStreet;
    s_PlacementGUID = guid;
    s_PlacementPlayer = Player();
    CPlacementPlanner planner = Planner();
    if (kind == kStreetKind) {
        if (CStreetPlanner* streets = planner.GetStreetPlanner()) {
            streets->Reset(false);
            streets->SetPlayerAndStreet(Player(), guid);
        }
    } else {
        // The wall kind comes from the GUID; the kind argument only decides between street and
        // wall.
        planner.GetWallPlanner().Begin(CWallPlanner::GetWallKindOfGUID(guid), Player());
    }
}

// Undoes StartStreet and needs the same kind, since that decides which planner is reset. The
// shared placement GUID and player go back to -1.
void CSetWindowListener::EndStreet(int32 kind)
{
    if (m_Engine)
        m_Engine->ShowBuildHighlights(m_GUID, false, false, true);
    s_PlacementGUID = -1;
    s_PlacementPlayer = -1;
    m_Mode = kModeNone;
    CPlacementPlanner planner = Planner();
    if (kind == kStreetKind) {
        if (CStreetPlanner* streets = planner.GetStreetPlanner()) {
            streets->Reset(false);
            streets->UpdatePreview(true);
        }
    } else {
        planner.GetWallPlanner().Reset();
    }
    if (m_Engine)
        m_Engine->ClearHighlights();
    if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr)
        world->ClearBuildPreview();
}

// GUIDs 10 to 19 are reduced to 10 or 11 by their lowest bit, then raised by 2 on an island whose
// Clime is 1. So 17 becomes 10 + 1 = 11, and 13 on such an island. Other GUIDs come back
// unchanged, and without a world the reduced GUID is returned.
int32 CSetWindowListener::StreetGUIDForIsland(int32 guid) const
{
    if (guid < 10 || guid > 19)
        return guid;
    guid = 10 + (guid & 1);
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CStreetPlanner* streets = Planner().GetStreetPlanner();
    if (!world)
        return guid;
    // The current island only counts until the path has a point. From then on the first point
    // decides, so the street GUID does not switch while the path is drawn on towards another
    // island.
    int32 islandId = m_Engine->m_CurrentIslandID;
    if (streets && !streets->m_Points.empty()) {
        const CFixedVector2& first = streets->m_Points.front().m_Position;
        islandId = world->GetIslandIDAtPosition(CFixedVector3(first.m_x, 0, first.m_z));
    }
    if (CIslandRecord* island = world->GetIsland(islandId, false); island && island->Clime == 1)
        guid += 2;
    return guid;
}

// Prices a single entry, the GUID with its number of pending segments, for the island under
// m_Position. MoveStreet must therefore update the position and the planner before calling this.
void CSetWindowListener::ShowStreetCosts(int32 guid)
{
    CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!toolBar || !world)
        return;
    SBuildCostInput costs;
    costs.m_Player = Player();
    costs.m_Counts = {{guid, Planner().CountPendingSegments(guid)}};
    toolBar->ShowBuildCosts(world->GetIslandIDAtPosition(m_Position), costs);
}

// Passes the pointer position to the planner for the kind, then sets the pointer shape by the
// result and refreshes the costs. Without a street planner it stops early and leaves pointer and
// costs as they were.
void CSetWindowListener::MoveStreet(int32 kind, int32 screenX, int32 screenY)
{
    // When the pick fails, the last position stays in use.
    CFixedVector3 picked;
    if (PickAt(screenX, screenY, picked))
        m_Position = picked;
    m_Valid = true;
    const bool drawing = IsStreetDrawing(kind);
    const int32 code = StreetHoverCode(kind, drawing, m_StreetStyle, ShiftActive());
    // True for multiples of 180 degrees: 0 and 180 count as aligned, 90 and 270 do not.
    const bool aligned = m_Direction % (2 * kFixedDegrees90) == 0;
    CPlacementPlanner planner = Planner();
    if (kind == kStreetKind) {
        CStreetPlanner* streets = planner.GetStreetPlanner();
        if (!streets)
            return;
        // Only the planner gets the island's variant. m_GUID stays as chosen, so the variant is
        // worked out afresh on every move.
        const int32 guid = StreetGUIDForIsland(m_GUID);
        streets->m_StreetGUID = guid;
        streets->SetPreferX(aligned);
        m_Valid = streets->HandleInput(Ground(m_Position), code);
    } else {
        CWallPlanner walls = planner.GetWallPlanner();
        walls.SetAligned(aligned);
        m_Valid = walls.Hover(m_Position, code);
    }
    CMousePointer::Instance().SetPointer(m_Valid ? 4 : 5);
    ShowStreetCosts(kind == kStreetKind ? StreetGUIDForIsland(m_GUID) : m_GUID);
}

// For streets the click is just an event for the planner. For walls the first click starts a run,
// and a click while drawing also posts the planned segments before the planner takes the click.
void CSetWindowListener::ClickStreet(bool keyFlag, int32 kind, const CFixedVector3& position)
{
    m_Position = position;
    // Read before any planner sees the click, as the start sound, the click code and the wall
    // branch all depend on the state the click found.
    const bool drawing = IsStreetDrawing(kind);
    const bool shift = ShiftActive();
    const int32 code = StreetClickCode(kind, drawing, m_StreetStyle, keyFlag, shift);
    const SBalancingUISounds* sounds = Sounds();
    if (!drawing && sounds)
        PlayUISound(sounds->m_PlaceStreetStart);
    CPlacementPlanner planner = Planner();
    if (kind == kStreetKind) {
        // A commit reaches the world manager, which posts the street build command.
        if (CStreetPlanner* streets = planner.GetStreetPlanner())
            streets->HandleEvent(Ground(position), code);
        return;
    }
    CWallPlanner walls = planner.GetWallPlanner();
    if (drawing) {
        int32 reason = 0;
        // Half a tile is taken off before the shift, so the index changes at tile centres: x =
        // 10240 gives 8192 >> 12 = 2, while x = 10239 still gives 1.
        const int32 tileX = static_cast<int32>((position.m_x - kTile / 2) >> 12);
        const int32 tileY = static_cast<int32>((position.m_z - kTile / 2) >> 12);
        // CheckObject is asked only where QueryTile gives 0; on other tiles the reason stays 0.
        if (walls.QueryTile(tileX, tileY) == 0)
            reason = planner.CheckObject(Player(), m_GUID, position, m_Direction);
        // Moves the end of the run to the clicked point before the list is fetched; otherwise the
        // list would reflect the last mouse move. 6 and 5 are the codes StreetHoverCode gives for
        // a wall being drawn with and without shift.
        walls.Hover(position, shift ? 6 : 5);
        const std::vector<SPlannedObject> list = planner.GetPlacementList(1);
        if (reason == 0 && !list.empty()) {
            if (sounds)
                PlayUISound(sounds->m_PlaceWallPositive);
        } else {
            // Also reached with reason 0, when the planner returned no segments.
            ShowPlacementError(reason, position);
            if (sounds)
                PlayUISound(sounds->m_PlaceWallNegative);
        }
        PostPlacementList(list);
    }
    // Comes last, because the list above has to be taken from the run as it stood before this
    // click.
    walls.Click(position, code);
}

// Works in two stages: while drawing it only drops the current run and the tool stays active; when
// nothing is being drawn it clears the preview and stops the street window.
void CSetWindowListener::CancelStreet(int32 kind)
{
    // Must be read before the reset or cancel below, which act on the very state it asks about.
    const bool drawing = IsStreetDrawing(kind);
    CPlacementPlanner planner = Planner();
    if (kind == kStreetKind) {
        if (CStreetPlanner* streets = planner.GetStreetPlanner())
            streets->Reset(false);
        if (const SBalancingUISounds* sounds = Sounds())
            PlayUISound(sounds->m_PlaceStreetCancel);
    } else {
        planner.GetWallPlanner().Cancel();
    }
    if (drawing)
        return;
    if (CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr)
        world->ClearBuildPreview();
    if (CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr)
        if (CGUIWndSetStreet* window = toolBar->GetSetStreetWnd())
            window->Stop();
}

// Sends the whole list as one command. The island is looked up from the first object only, and
// nothing is posted for an empty list or a negative island id.
void CSetWindowListener::PostPlacementList(const std::vector<SPlannedObject>& list)
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (list.empty() || !link || !world)
        return;
    const SPlannedObject& first = list.front();
    const int32 islandId = world->GetIslandIDAtPosition(first.m_Position);
    if (islandId < 0)
        return;
    std::vector<CIsland::SBuildEntry> entries;
    for (const SPlannedObject& object : list)
        entries.push_back({object.m_GUID, object.m_Variation, object.m_Position, object.m_Direction});
    // The command also carries a request, which describes just the first object of the list.
    const CObjectPlacement request(Player(), first.m_Position, first.m_Direction, first.m_GUID, first.m_Variation,
                                   false, false);
    link->PostGameCommand(
        CIsland::EncodeBuildObjectsCommand(islandId, Player(), 0, true, -1, ShiftActive(), entries, request));
}

// Copies the building GUIDs in balancing order, which matters because FindPipetteEntry returns the
// first match. A tier without a list stays empty.
CSetWindowListener::SPipetteTables CSetWindowListener::PipetteTablesFromBalancing()
{
    SPipetteTables tables;
    if (!g_pBalancing)
        return tables;
    for (size_t tier = 0; tier < tables.m_Tiers.size(); ++tier)
        if (const auto* list = g_pBalancing->GetBuildingConstructionSettings(static_cast<int32>(tier)))
            for (const SBalancingBuildButton& entry : *list)
                tables.m_Tiers[tier].push_back(entry.m_BuildingGUID);
    if (const auto* records = g_pBalancing->GetFactionBuildingConstructionSettings())
        for (const SBalancingFactionBuildMenu& record : *records) {
            std::vector<int32>& guids = tables.m_Records.emplace_back();
            for (const SBalancingBuildButton& entry : record.m_Buildings)
                guids.push_back(entry.m_BuildingGUID);
        }
    return tables;
}

void CSetWindowListener::StartPipette(int32 guid)
{
    m_Mode = kModePipette;
    // Tables a caller gave are kept; else the balancing's.
    bool empty = m_PipetteTables.m_Records.empty();
    // One GUID in any tier, or one record, is enough to keep the present tables.
    for (const std::vector<int32>& tier : m_PipetteTables.m_Tiers)
        empty = empty && tier.empty();
    if (empty)
        m_PipetteTables = PipetteTablesFromBalancing();
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    // The remainder by 4 picks one of four quarter turns: a random 7 gives 3, so 270 degrees.
    // Objects that do not allow a random direction start at 0.
    m_Direction = object && object->GetAllowRandomDirection()
                      ? FixedNormalizeAngle(static_cast<int64>(Platform::CrtRand() % 4) * kFixedDegrees90)
                      : 0;
    m_DirectionChosen = true;
    CMousePointer::Instance().SetForcedPointer(15);
    s_PlacementGUID = guid;
    s_PlacementPlayer = Player();
    if (const SBalancingUISounds* sounds = Sounds())
        PlayUISound(sounds->m_PipetteModeStart);
}

// Finds the first table entry whose upgrade chain contains the GUID, so an upgraded building leads
// back to the one in the build menu. If 100 upgrades to 101 and that to 102, then 102 returns 100.
// Tiers are searched before records; -1 means no entry leads there.
int32 CSetWindowListener::FindPipetteEntry(const SPipetteTables& tables, int32 guid)
{
    const auto reaches = [guid](int32 entry) {
        // A chain that loops stops once it is longer than any chain can be.
        for (int32 at = entry, steps = 0; at > 0 && steps < 64; ++steps) {
            // Tested before the upgrade lookup, so an entry matches itself even if it has no
            // upgrade data.
            if (at == guid)
                return true;
            CPropertyDataContainer* asset = GetAssetByGUID(at);
            const CPropertyDataUpgradable* upgrade = asset ? asset->GetUpgradable() : nullptr;
            if (!upgrade)
                return false;
            at = upgrade->GetUpgradeGUID();
        }
        return false;
    };
    for (const std::vector<int32>& tier : tables.m_Tiers)
        for (int32 entry : tier)
            if (reaches(entry))
                return entry;
    for (const std::vector<int32>& record : tables.m_Records)
        for (int32 entry : record)
            if (reaches(entry))
                return entry;
    return -1;
}

// Returns 0 when there is nothing at the pointer, 1 when the object cannot be built and 2 when it
// can be copied. With copy set, a result of 2 also starts the placement. The order is hovered
// object, street, wall, tree, and the first one found decides.
int32 CSetWindowListener::PickForPipette(bool copy)
{
    // A world implies that m_Engine is set, which the direct uses of m_Engine further down rely
    // on.
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return 0;
    int32 mouseX = 0;
    int32 mouseY = 0;
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetInputEngine().GetMousePosition(mouseX, mouseY);
    if (CFixedVector3 picked; PickAt(mouseX, mouseY, picked))
        m_Position = picked;
    const int32 islandId = world->GetIslandIDAtPosition(m_Position);
    // Shared by table entries, streets and walls, so that the answer for hovering and the start of
    // a copy rest on the same CanPlayerBuild test.
    const auto buildable = [&](int32 guid) {
        const int32 result = world->CanPlayerBuild(guid, Player(), islandId) ? 2 : 1;
        if (copy && result == 2)
            StartBuildPlacement(m_Engine, guid);
        return result;
    };
    // An object on its way out is no candidate; a group member stands for its group.
    CHandle* hovered = GetHandleByHID(m_Engine->m_HoverHID, world);
    if (hovered && hovered->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        hovered = nullptr;
    if (hovered)
        hovered = ResolveGroupHandle(hovered, world);
    if (hovered) {
        const int32 candidate = hovered->m_GUID;
        // GUIDs 40 to 89 need neither a table entry nor the CanPlayerBuild test.
        if (candidate >= 40 && candidate <= 89) {
            if (copy)
                StartBuildPlacement(m_Engine, candidate);
            return 2;
        }
        // The entry found, not the hovered GUID, is tested and placed. Without an entry the answer
        // is 1, and the ground below is not searched.
        const int32 entry = FindPipetteEntry(m_PipetteTables, candidate);
        return entry == -1 ? 1 : buildable(entry);
    }
    int32 guid = -1;
    if (CStreetPlanner* streets = Planner().GetStreetPlanner())
        if (const int32 hid = streets->FindStreetObjectAt(Ground(m_Position)); hid > 0)
            if (CBaseObject* street = world->FindObject(hid))
                guid = street->m_GUID;
    // Walls are looked up only if no street was found; -1 still means nothing so far.
    if (guid == -1)
        if (CWallNetwork* walls = world->GetWallNetwork())
            if (CBaseObject* object = world->FindObject(walls->QueryTopologyTile(
                    static_cast<int32>(m_Position.m_x >> 12), static_cast<int32>(m_Position.m_z >> 12))))
                guid = object->m_GUID;
    if (guid != -1)
        return buildable(guid);
    // A tree at the point is always there to copy.
    CMatchInfo trees;
    trees.m_MatchFlags = MATCH_POINT | MATCH_TREE;
    trees.m_RegistryMask = MATCHREG_NATURE;
    trees.m_SearchCenter = m_Position;
    std::vector<CBaseObject*> found;
    world->QueryObjects(trees, found);
    if (found.empty())
        return 0;
    // With several trees at the point, the first one in the result is copied.
    if (copy)
        StartBuildPlacement(m_Engine, found.front()->m_GUID);
    return 2;
}
