#pragma once
// The placement modes' input: it receives the placement windows'
// notifications (400 to 410 for buildings, the removal tool and farm
// fields, 420 to 425 for streets and walls, 430 to 433 for the pipette), keeps the mode, moves the preview, checks the placement, tells the
// player why not, and posts the island commands that build or remove. It
// changes no game state itself: every effect goes out as a game command.
// The building property reads its mode and asks it to refresh when a
// building appears.

#include "Components2/GOP/PlacementPlanners.h"
#include "gui/core/GUIListener.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <array>
#include <vector>

class CGameEngine;
class CAreaShape;
class CIsland;

class CSetWindowListener : public CGUIListener
{
public:
    // The modes of the machine.
    static constexpr int32 kModeNone = 0;
    static constexpr int32 kModeBuilding = 1;
    static constexpr int32 kModeRemove = 2;
    static constexpr int32 kModeDrag = 3;
    static constexpr int32 kModeFromShip = 5;
    static constexpr int32 kModeFarmField = 6;
    static constexpr int32 kModeStreet = 7;
    static constexpr int32 kModePipette = 8;
    // The minimum height of a pick (0.7 in 20.12).
    static constexpr int64 kMinimumPickHeight = 2867;

    // With an engine it registers with the GUI core (when one exists).
    explicit CSetWindowListener(CGameEngine* engine = nullptr);
    ~CSetWindowListener() override;

    // 1 for the placement notifications, -1 for every other.
    int32 OnNotification(const int32* block) override;

    // The listener of the running HUD, or null.
    static CSetWindowListener* GetCurrent() { return s_Current; }
    int32 GetMode() const { return m_Mode; }
    void SetMode(int32 mode) { m_Mode = mode; }
    // The ghost is refreshed at the render layer's next game time.
    void RequestRefresh() { m_RefreshRequested = true; }
    bool IsRefreshRequested() const { return m_RefreshRequested; }

    int32 GetGUID() const { return m_GUID; }
    int32 GetVariation() const { return m_Variation; }
    int64 GetDirection() const { return m_Direction; }
    bool IsDirectionChosen() const { return m_DirectionChosen; }
    const CFixedVector3& GetPosition() const { return m_Position; }
    void SetPosition(const CFixedVector3& position) { m_Position = position; }
    int32 GetObjectHID() const { return m_ObjectHID; }
    int32 GetItemSlot() const { return m_ItemSlot; }
    bool IsValid() const { return m_Valid; }
    // The tile a row of buildings started at, (-1, -1) none.
    POINT GetAnchorTile() const { return POINT {m_AnchorX, m_AnchorY}; }
    // The current placement GUID and player, -1 when none.
    static int32 GetPlacementGUID() { return s_PlacementGUID; }
    static int32 GetPlacementPlayer() { return s_PlacementPlayer; }

    // The text of a placement reason code; -1 for none.
    static int32 PlacementErrorText(int32 code);
    // The floating message of the reason at the position.
    void ShowPlacementError(int32 code, const CFixedVector3& position);
    // The cost check's refusal text at the placement's position.
    void ShowUnpayable(int32 payable);
    // The next variation after the current one, with the skips of GUID
    // 37051 and the swap of GUIDs 41 and 42 at variation 0.
    static void NextVariation(int32 count, int32& guid, int32& variation);
    // The world position under the screen point: the ground plane first,
    // then the plane at the terrain's height there (at least 0.7); false
    // without a render layer or when the ray misses.
    bool PickAt(int32 screenX, int32 screenY, CFixedVector3& position) const;

    // The buildable objects the pipette copies: four tier lists and records
    // of GUID lists, each GUID the first stage of an upgrade chain.
    struct SPipetteTables {
        std::array<std::vector<int32>, 4> m_Tiers;
        std::vector<std::vector<int32>> m_Records;
    };
    void SetPipetteTables(const SPipetteTables& tables) { m_PipetteTables = tables; }
    // The balancing's tables: the build lists of the four residents' levels
    // and the faction build menus' records.
    static SPipetteTables PipetteTablesFromBalancing();
    // The first entry whose chain of "UpgradeGUID" steps reaches the GUID
    // (the entry itself counts); -1 when none does.
    static int32 FindPipetteEntry(const SPipetteTables& tables, int32 guid);
    // The pipette's test of what lies under the mouse: 0 nothing, 1 not
    // buildable, 2 buildable; with copy a buildable one's placement starts.
    int32 PickForPipette(bool copy);
    // The lines from the own street nodes near the footprint to its nearest
    // outline point, for those within the reach (20.12), in world units.
    struct SConnectionLine {
        float m_X0 = 0.0f;
        float m_Z0 = 0.0f;
        float m_X1 = 0.0f;
        float m_Z1 = 0.0f;
    };
    std::vector<SConnectionLine> CollectStreetConnections(CAreaShape& footprint, int64 reach) const;
    // The action bound to "KD_SHIFT_BUTTON" is active.
    bool ShiftActive() const;

    // The street style the hover and click codes follow (1 once a building
    // placement started).
    int32 GetStreetStyle() const { return m_StreetStyle; }
    // The object whose fields the preview shows; 0 when none.
    int32 GetShownFarmHID() const { return m_ShownFarmHID; }
    // The hover and click codes of the street tool and the wall planning.
    static int32 StreetHoverCode(int32 kind, bool drawing, int32 style, bool shift);
    static int32 StreetClickCode(int32 kind, bool drawing, int32 style, bool keyFlag, bool shift);

private:
    void Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot);
    void StartRemove();
    void End();
    void UpdateGhost(bool force);
    void Apply(bool commit);
    void PlaceBuilding(int32 islandId);
    // The rules of a placement from a ship, of farm fields and of a building
    // an item grants; a refusal by distance gives reason 2.
    bool CheckSpecialRules(int32& reason) const;
    // 0 or the cost check's reason; names the payer (0 the island's store,
    // the ship from which, the farm for which, or the item's warehouse).
    int32 CanAffordPlacement(const CIsland& island, int32 count);
    // A row dragged out (mode 3): checked as a whole, posted as one list.
    void ApplyDrag(int32 islandId, bool commit);
    void StartStreet(int32 guid, int32 kind);
    void EndStreet(int32 kind);
    void MoveStreet(int32 kind, int32 screenX, int32 screenY);
    void ClickStreet(bool keyFlag, int32 kind, const CFixedVector3& position);
    void CancelStreet(int32 kind);
    bool IsStreetDrawing(int32 kind) const;
    // The street GUID for the island under the street's first point.
    int32 StreetGUIDForIsland(int32 guid) const;
    void ShowStreetCosts(int32 guid);
    // The list's objects as one build command (payer 0, new buildings, no
    // item slot); nothing for an empty list.
    void PostPlacementList(const std::vector<SPlannedObject>& list);
    void StartPipette(int32 guid);
    void PlayUISound(int32 soundID) const;
    CPlacementPlanner Planner() const;
    void RemoveAt(int32 islandId);
    void PreviewRemoval();
    // The street connection lines of the ghost, or none.
    void ShowStreetConnections(bool show);
    // 0x60000002 for the HIDs; nothing for an empty list.
    void PostRemovalList(int32 islandId, const std::vector<int32>& hids);
    int32 Player() const;
    // Switches the fields of the object the preview touches on, and those
    // of the one shown before off; 0 only switches off.
    void ShowFarmFields(int32 hid);

    CGameEngine* m_Engine = nullptr;
    int32 m_GUID = -1;
    int32 m_Variation = 0;
    int64 m_Direction = 0;
    int32 m_Mode = kModeNone;
    CFixedVector3 m_Position;
    CFixedVector3 m_DragStart;
    CFixedVector3 m_PressPosition;
    bool m_ButtonHeld = false;
    bool m_Rotating = false;
    int32 m_LastIsland = -1;
    int32 m_AnchorX = -1;
    int32 m_AnchorY = -1;
    bool m_DirectionChosen = true;
    int32 m_HighlightRefreshTime = 0;
    // What the engine's preview was last drawn for; the ghost's update skips
    // the redraw while none of it changed.
    CFixedVector3 m_LastPreviewPosition;
    float m_LastCameraValue = 0.0f;
    bool m_LastShift = false;
    // The object whose fields the preview shows; 0 when none.
    int32 m_ShownFarmHID = 0;
    int32 m_ObjectHID = -1;
    int32 m_ItemSlot = -1;
    int32 m_Payer = 0;
    bool m_ConnectionsShown = false;
    int64 m_DirectionAtPress = 0;
    bool m_Valid = false;
    bool m_RefreshRequested = false;
    bool m_Registered = false;
    int32 m_StreetStyle = 0;
    SPipetteTables m_PipetteTables;

    static inline CSetWindowListener* s_Current = nullptr;
    static inline int32 s_PlacementGUID = -1;
    static inline int32 s_PlacementPlayer = -1;
};
