#pragma once
// The grid clipper: the object manager's companion between the world grid
// and what the player sees and does. It clips the world to the camera each
// frame, hands the islands' environment features to the render layer, keeps
// the selection and shows the placement preview (the ghost, area fills,
// bridge and wall previews, decorations). Nothing of it is saved with a
// game; the object manager owns exactly one and forwards most calls to it.
//
// Why it is built this way:
// - Preview objects are pooled per model name and hidden when released, so
//   moving the cursor creates no render objects once the pools are filled.
// - The preview changes no simulation state: its random numbers come from
//   the run-time generator, its pulse from the render layer's game time.
// - Working lists (visible rectangles, visible objects, combined preview
//   records) are members reused from frame to frame.

#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "al/ALEnvironment.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <random>
#include <set>
#include <vector>

class CALImplementation;
class CALObjectPoolManager;
class CAreaShape;
class CBaseObject;
class CGRIDManager;
class CInOut;
struct CStreetBridgeRecord;

// One previewed object.
struct SPreviewRecord
{
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_RenderObjectID = -1;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// What the placement window asks the ghost for.
struct SPlacementObjectRequest
{
    int32 m_IslandID = 0;
    int32 m_PlayerID = 0;
    int32 m_GUID = -1;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_Variation = 0;
    bool m_Flag = false;
    bool m_AutoRotate = false;
    int32 m_Value = 0;
    POINT m_StartTile {-1, -1};
};

// TODO: least form for the object manager (searched "refreshes its regions", RefreshClipperRect and
// the grid clipper's rules: the regions are named by the object manager's refresh only): the region
// refresh behind RefreshRect refreshes nothing, since the clipper defines no regions.
class CGRIDClipper
{
public:
    static constexpr uint32 kInitialDisplayFlags = 0x17F;
    static constexpr int32 kPreviewRenderFlags = static_cast<int32>(0x80000000u);
    static constexpr int32 kHiddenRenderFlags = 16;

    explicit CGRIDClipper(CGRIDManager* gridManager);
    virtual ~CGRIDClipper();
    CGRIDClipper(const CGRIDClipper&) = delete;
    CGRIDClipper& operator=(const CGRIDClipper&) = delete;

    // Cell sizes and counts (world size / cell size, truncated).
    void SetCellGrid(int32 worldWidth, int32 worldHeight, int32 cellWidth, int32 cellHeight);
    int32 GetCellCountX() const { return m_CellCountX; }
    int32 GetCellCountY() const { return m_CellCountY; }
    int32 GetCellSizeX() const { return m_CellSizeX; }
    int32 GetCellSizeY() const { return m_CellSizeY; }
    CGRIDManager* GetGRIDManager() const { return m_GRIDManager; }
    CALImplementation* GetRenderLayer() const { return m_RenderLayer; }

    void SetDisplayFlag(uint32 bits, bool on);
    // True when any of the bits is set.
    bool HasDisplayFlag(uint32 bits) const { return (m_DisplayFlags & bits) != 0; }
    // Sets the bits when none is set, else clears them all.
    void ToggleDisplayFlag(uint32 bits);
    uint32 GetDisplayFlags() const { return m_DisplayFlags; }
    void SetDebugLayer(int32 layer) { m_DebugLayer = layer; }
    int32 GetDebugLayer() const { return m_DebugLayer; }

    // Once per frame of the game process: every object inside the camera's
    // tile rectangles refreshes its visuals.
    void UpdateVisibleObjects(bool objectsChanged);
    int32 GetFrameCounter() const { return m_FrameCounter; }
    int32 GetVisibleObjectCount() const { return m_VisibleObjectCount; }
    // Once per rendered frame, at the swap of the render queues.
    void RefreshPreviewObjects() { UpdatePreviews(); }
    void UpdateFrame();

    // Developer overlays (display flags 0x8000, 0x1000, 0x1000000, 0x2000000,
    // 0x4000000) and the drag rectangle, through the layer's overlays.
    static constexpr uint32 kFlagDebugCells = 0x8000;
    static constexpr uint32 kFlagIslandBlockers = 0x1000;
    static constexpr uint32 kFlagWorldAreas = 0x1000000;
    static constexpr uint32 kFlagRiverBlockers = 0x2000000;
    static constexpr uint32 kFlagObjectPositions = 0x4000000;
    // Every tile of the rectangle (right and bottom excluded).
    void DrawDebugCells(const RECT& tiles);
    // The tile's four half cells coloured by the layer's value (ARGB colours).
    void DrawDebugCell(int32 x, int32 y, uint32 valueColour, uint32 noValueColour, int32 layer);
    // The overlays of the world flags, after the visibility refresh.
    void DrawWorldOverlays();
    // Once per frame; draws only when the render layer's game time moved.
    void DrawDragRect();

    // The six settings files and what AmbientMap.xml gave.
    const CZQString& GetSettingsFileName(int32 index) const { return m_SettingsFiles[index]; }
    const CZQString& GetDefaultNorthIslandSetting() const { return m_DefaultNorthSetting; }
    const CZQString& GetDefaultSouthIslandSetting() const { return m_DefaultSouthSetting; }
    const std::vector<GlobalArea>& GetGlobalAreas() const { return m_GlobalAreas; }
    // The six settings files into the render layer, in the order AmbientMap,
    // Surf, Lake, River, Sandbank, Fogbank, and the clipper's own keys of
    // AmbientMap.xml ("DefaultNorthIslandSetting", "DefaultSouthIslandSetting",
    // "GlobalAreas"); a file that cannot be read changes nothing.
    void LoadEnvironmentSettings();
    // The clipper's own keys of AmbientMap.xml from an open archive.
    void ReadAmbientMapKeys(CInOut& ar);
    // The render-layer ids kept per feature (EnvironmentList).
    enum EnvironmentList : int32 {
        ENV_AMBIENT_AREAS, ENV_SURF_LINES, ENV_LAKES, ENV_RIVERS, ENV_SANDBANKS, ENV_FOGBANKS,
        ENV_TERRAIN_NORMAL_SPLINES, ENV_LIST_COUNT
    };
    const std::vector<int32>& GetEnvironmentIDs(int32 list) const { return m_EnvironmentIDs[list]; }

    // Environment hand-over after a world load, in this order.
    void UpdateSurfLines();
    void UpdateAmbientMap();
    void UpdateLakes();
    void UpdateRivers();
    void UpdateSandbanks();
    void UpdateFogbanks();
    void UpdateTerrainNormalSplines();

    // Refreshes the clipper's regions against a tile rectangle; the objects
    // it touches are listed in the touched HIDs.
    virtual void RefreshRect(const RECT& tiles);
    std::vector<int32>& GetTouchedHIDs() { return m_TouchedHIDs; }
    void ClearTouchedHIDs() { m_TouchedHIDs.clear(); }

    // TODO: (searched "preview layer": only named among the grid's
    // services and by the check's last step) the checked request goes to the grid's preview layer, whose
    // content the grid manager does not define; nothing is kept.
    void TakePlacementRequest(const CObjectPlacement& request) { (void)request; }
    // Preview state the object manager reads and writes.
    void ResetPreviewState();
    void SetPreview(int32 guid);
    void ClearPreviewObjects();
    int32 GetGhostGUID() const { return m_GhostGUID; }
    int32 GetPreviewTargetHID() const { return m_PreviewTargetHID; }
    void SetPreviewTargetHID(int32 hid) { m_PreviewTargetHID = hid; }
    int32 GetPreviewCount() const { return static_cast<int32>(m_PreviewRecords.size()); }
    bool IsPreviewValid() const { return m_PreviewValid; }
    void SetPreviewValid(bool valid) { m_PreviewValid = valid; }
    // Draw the ghost red while it can not be placed.
    bool GetRedWhenInvalid() const { return m_RedWhenInvalid; }
    void SetRedWhenInvalid(bool red) { m_RedWhenInvalid = red; }
    int32 GetValue() const { return m_Value; }
    void SetValue(int32 value) { m_Value = value; }

    // 0 land + street, 1 land + street + water (1 x 1), 2 street, 3 water
    // (1 x 1), 4 water (2 x 2); any other value shows nothing.
    void SetReachabilityDisplay(int32 mode) { m_ReachabilityDisplay = mode; }
    int32 GetReachabilityDisplay() const { return m_ReachabilityDisplay; }

    // The selection list of HIDs, in the order of selection.
    void AddToSelection(int32 hid);
    void RemoveFromSelection(int32 hid);
    bool IsSelected(int32 hid) const;
    void ClearSelection() { m_Selection.clear(); }
    void SelectOnly(int32 hid);
    void SetSelection(const std::vector<int32>& hids) { m_Selection = hids; }
    const std::vector<int32>& GetSelection() const { return m_Selection; }

    // Selects the objects the screen rectangle hits in the visible tile
    // rectangles (see GRIDClipperSelection.cpp); nothing without a render layer.
    void SelectInScreenRect(const RECT& screenRect);

    // Marking: marked objects are tinted red until cleared; the list keeps
    // its order and has no duplicates.
    void MarkObject(CBaseObject* object, bool atFront);
    // The object of the HID, when it exists.
    void MarkObject(int32 hid, bool atFront);
    void HighlightObject(CBaseObject* object, const float colour[4]);
    // Restores the colour of every marked object that still exists.
    void ClearMarkedObjects();
    void ClearInfluenceHighlights();
    const std::vector<int32>& GetMarkedObjects() const { return m_MarkedObjects; }
    // Marks the wall tiles from the lower corner's tile up to and including
    // the upper corner's, with the drag's wall kind.
    void MarkTilesInRect(const CFixedVector3& upper, const CFixedVector3& lower);
    void ClearTileMarks();

    // The area drag over objects or wall tiles.
    void BeginAreaDrag(int32 player, const CFixedVector3& position, bool keepTileMarks);
    void UpdateAreaDrag(const CFixedVector3& position);
    // Component-wise minimum and maximum of the drag's start and end.
    void GetDragRect(CFixedVector3& lower, CFixedVector3& upper) const;
    bool IsAreaDragActive() const { return m_DragRectMode; }
    // The player on whose behalf the drag is made.
    int32 GetDragPlayer() const { return m_PlayerID; }
    void ResetDragState();
    int32 GetDragObjectHID() const { return m_DragObjectHID; }
    bool IsWallDrag() const { return m_WallDragMode; }
    bool IsDragOnStreet() const { return m_DragOnStreetNode; }
    const CMatchInfo& GetDragFilter() const { return m_DragFilter; }

    // Preview objects: pooled per model name.
    int32 AcquirePreviewObject(const CZQString& model, const float position[3], const float rotation[4], float alpha);
    void ReleasePreviewObject(int32 id);
    void AddGhostPart(const CZQString& model, const float position[3], const float rotation[4], float alpha);
    void ReleaseGhostObjects(bool keepGhost);
    const std::vector<int32>& GetGhostParts() const { return m_GhostParts; }
    int32 GetGhostRenderObject() const { return m_GhostRenderObject; }

    // Decorations of one 16 x 16-tile chunk by its chunk coordinates.
    void SetChunkDecorations(int32 a, int32 b, const std::vector<CStreetBridgeRecord>& items);
    void RemoveChunkDecorations(int32 key);
    static int32 ChunkKey(int32 a, int32 b);
    // A missing key gets an empty entry.
    std::vector<int32>& GetChunkDecorations(int32 key) { return m_ChunkDecorations[key]; }
    bool HasChunkDecorations(int32 key) const { return m_ChunkDecorations.count(key) != 0; }

    // The own records, or with combined those of the registered lists after them.
    const std::vector<SPreviewRecord>& GetPreviewRecords(bool combined);
    // A list of at least one item is registered, an empty one unregistered.
    void SetStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges);
    void RemoveStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges);
    int32 GetRegisteredListCount() const { return static_cast<int32>(m_RegisteredLists.size()); }
    void AddFramePreview(const CZQString& model, const float position[3], const float rotation[4], int32 guid,
                         int32 variation, const float colour[4]);
    void ReleaseFramePreviews();
    const std::vector<int32>& GetFramePreviews() const { return m_FramePreviews; }

    // Ghost and area placement; true when placeable.
    bool SetPlacementObject(SPlacementObjectRequest& request);
    bool SetAreaPlacement(int32 player, int32 guid, int32 variation, const CFixedVector3& corner1,
                          const CFixedVector3& corner2);
    void UpdateAreaPlacement();
    void CancelPlacement();
    void ShowWallPreview(bool showInvalid);
    void SetGhostColour(const float colour[4]);
    bool GetGhostShape(CAreaShape& shape);
    bool CanPlaceGhost();
    const CFixedVector3& GetGhostPosition() const { return m_StartPosition; }
    int64 GetGhostDirection() const { return m_GhostDirection; }
    int32 GetGhostVariation() const { return m_GhostVariation; }
    float GetGhostAlpha() const { return m_GhostAlpha; }
    bool GetPlacementResult() const { return m_PlacementResult; }
    // The reason code of the last ghost check's request (0 when none was given).
    int32 GetPlacementReason() const { return m_PlacementRequest.m_Result; }
    // The placement window's state code; the wall plan sets 10 when it would cut a harbour off.
    int32 GetPlacementState() const { return m_PlacementState; }
    void SetPlacementState(int32 state) { m_PlacementState = state; }

    // Per frame.
    void UpdatePreviews();
    void UpdateGhost();
    void UpdatePreviewPulse();
    // The pulse of the render layer's game time: ghost 0.2 .. 0.9, preview.
    static float GhostPulseAlpha(int32 time);
    static float PreviewPulseAlpha(int32 time);

    // Objects under the ghost: hidden (fade false) or faded to 0.4.
    void HideObjectUnderGhost(CBaseObject* object, bool fade);
    void HideObjectsUnderGhost();
    void RestoreHiddenObjects();
    const std::map<int32, bool>& GetHiddenObjects() const { return m_HiddenObjects; }

    // Tints the object when the ghost's influence reaches it.
    void ShowInfluenceHighlight(CBaseObject* object);
    void AddInfluenceHighlight(CBaseObject* object, const float colour[4]);
    void RemoveInfluenceHighlight(CBaseObject* object);
    const std::set<int32>& GetInfluenceHighlighted() const { return m_InfluenceHighlighted; }

    int32 GetMemorySize() const;

private:
    CALObjectPoolManager* Pool() const;
    void ReleaseAllPreviewObjects();
    // Takes every kept environment id back from the render layer.
    void RemoveEnvironmentIDs(int32 list);
    // Position floats and the yaw quaternion of a direction.
    static void ToRender(const CFixedVector3& position, int64 direction, float out[3], float rotation[4]);
    void ColourObject(int32 id, const float colour[4], bool previewFlags);
    // Tests a candidate; on success appends a ghost part and a record.
    bool AddAreaCandidate(CFixedVector3 position, int64 direction, int32 variation, bool switchesOff);
    bool TestPlacement(CObjectPlacement& request);

    CGRIDManager* m_GRIDManager;
    CALImplementation* m_RenderLayer = nullptr;
    int32 m_CellCountX = 0;
    int32 m_CellCountY = 0;
    int32 m_CellSizeX = 1;
    int32 m_CellSizeY = 1;
    uint32 m_DisplayFlags = kInitialDisplayFlags;
    int32 m_FrameCounter = 0;
    int32 m_VisibleObjectCount = 0;
    int32 m_DebugLayer = 0;
    std::vector<int32> m_Selection;
    std::vector<int32> m_MarkedObjects;
    std::set<int32> m_InfluenceHighlighted;
    std::vector<int32> m_TouchedHIDs;

    CObjectPlacement m_PlacementRequest {CAreaShape(), 0, -1, -1, -1};
    int32 m_PlayerID = 0;
    int32 m_PlacementState = 0;
    int32 m_GhostGUID = -1;
    CFixedVector3 m_StartPosition;
    CFixedVector3 m_EndPosition;
    int64 m_GhostDirection = 0;
    int32 m_GhostVariation = 0;
    int32 m_GhostRenderObject = -1;
    std::vector<int32> m_GhostParts;
    bool m_PlacementResult = false;
    float m_GhostAlpha = 1.0f;
    float m_GhostColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_RedWhenInvalid = true;
    bool m_SingleCellMode = false;
    // The area drag (GRIDClipperSelection.cpp).
    CMatchInfo m_DragFilter;
    bool m_DragRectMode = false;
    bool m_WallDragMode = false;
    int32 m_DragWallKind = 0;
    int32 m_DragObjectHID = 0;
    bool m_DragOnStreetNode = false;
    std::vector<CBaseObject*> m_SelectionScratch;
    std::vector<SPreviewRecord> m_PreviewRecords;
    std::vector<int32> m_FramePreviews;
    // In registration order, so the combined records come in a fixed order.
    std::vector<const std::vector<CStreetBridgeRecord>*> m_RegisteredLists;
    std::map<int32, std::vector<int32>> m_ChunkDecorations;
    std::map<int32, bool> m_HiddenObjects;
    std::map<CZQString, std::vector<int32>> m_PreviewPools;
    std::map<int32, std::vector<int32>*> m_PoolOfID;

    CZQString m_SettingsFiles[6];
    CZQString m_DefaultNorthSetting;
    CZQString m_DefaultSouthSetting;
    std::vector<GlobalArea> m_GlobalAreas;
    // The render layer's game time of the last drag rectangle drawn.
    int32 m_LastDragRectTime = -1;
    std::vector<int32> m_EnvironmentIDs[ENV_LIST_COUNT];

    // Preview state the object manager reads and writes.
    int32 m_PreviewTargetHID = 0;
    bool m_PreviewValid = true;
    int32 m_Value = 0;
    int32 m_ReachabilityDisplay = -1;
    // The last world tick the street tool's preview saw.
    int32 m_LastPreviewTick = -1;

    // Working lists reused from frame to frame.
    std::vector<RECT> m_VisibleRects;
    std::vector<CBaseObject*> m_VisibleObjects;
    std::vector<SPreviewRecord> m_CombinedRecords;
    std::vector<CBaseObject*> m_ScratchObjects;
    // The area fill's candidates are local to the player: never the game's table.
    std::minstd_rand m_LocalRandom;
};
