#pragma once
// The grid clipper: the object manager's companion between the world grid
// and what the player sees and does. It clips the world to the camera each
// frame, hands the islands' environment features to the render layer, keeps
// the selection, the placement preview and the debug display flags. Nothing
// of it is saved with a game; the object manager owns exactly one and
// forwards most calls to it.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <vector>

class CBaseObject;
class CGRIDManager;
struct CStreetBridgeRecord;

// TODO: least form for the object manager. Built: the cell grid, the display
// flags, the debug layer, the selection list, the preview state the manager
// reads and writes, the reachability display mode, the chunk decorations
// table and the list of HIDs touched by a refresh. Missing: the render layer
// link, the per-frame clip to the camera, the environment hand-over and the
// ambient map, area drags and marking, the placement ghost with its preview
// objects, the region refresh behind RefreshRect and the debug overlays.
class CGRIDClipper
{
public:
    static constexpr uint32 kInitialDisplayFlags = 0x17F;

    explicit CGRIDClipper(CGRIDManager* gridManager) : m_GRIDManager(gridManager) {}
    virtual ~CGRIDClipper() = default;
    CGRIDClipper(const CGRIDClipper&) = delete;
    CGRIDClipper& operator=(const CGRIDClipper&) = delete;

    // Cell sizes and counts (world size / cell size, truncated).
    void SetCellGrid(int32 worldWidth, int32 worldHeight, int32 cellWidth, int32 cellHeight);
    int32 GetCellCountX() const { return m_CellCountX; }
    int32 GetCellCountY() const { return m_CellCountY; }
    int32 GetCellSizeX() const { return m_CellSizeX; }
    int32 GetCellSizeY() const { return m_CellSizeY; }
    CGRIDManager* GetGRIDManager() const { return m_GRIDManager; }

    void SetDisplayFlag(uint32 bits, bool on);
    // True when any of the bits is set.
    bool HasDisplayFlag(uint32 bits) const { return (m_DisplayFlags & bits) != 0; }
    // Sets the bits when none is set, else clears them all.
    void ToggleDisplayFlag(uint32 bits);
    uint32 GetDisplayFlags() const { return m_DisplayFlags; }
    void SetDebugLayer(int32 layer) { m_DebugLayer = layer; }
    int32 GetDebugLayer() const { return m_DebugLayer; }

    // Once per frame of the game process.
    void UpdateVisibleObjects(bool objectsChanged);
    int32 GetFrameCounter() const { return m_FrameCounter; }
    int32 GetVisibleObjectCount() const { return m_VisibleObjectCount; }
    // Once per rendered frame, at the swap of the render queues.
    void RefreshPreviewObjects();
    void UpdateFrame();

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

    // Preview (the placement ghost): GUID -1 means none.
    void ResetPreviewState();
    void SetPreview(int32 guid);
    void ClearPreviewObjects();
    int32 GetGhostGUID() const { return m_GhostGUID; }
    int32 GetPreviewTargetHID() const { return m_PreviewTargetHID; }
    void SetPreviewTargetHID(int32 hid) { m_PreviewTargetHID = hid; }
    int32 GetPreviewCount() const { return m_PreviewCount; }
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

    // Decoration objects per chunk key; a missing key gets an empty entry.
    std::vector<int32>& GetChunkDecorations(int32 key) { return m_ChunkDecorations[key]; }
    void RemoveChunkDecorations(int32 key) { m_ChunkDecorations.erase(key); }
    bool HasChunkDecorations(int32 key) const { return m_ChunkDecorations.count(key) != 0; }

    // The bridges of the planned street; an empty list removes them.
    void SetStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges);
    void RemoveStreetBridgePreviews();
    int32 GetStreetBridgePreviewCount() const { return m_StreetBridgeCount; }

    // Tints the object when the ghost's influence reaches it.
    void ShowInfluenceHighlight(CBaseObject* object);

    int32 GetMemorySize() const;

private:
    CGRIDManager* m_GRIDManager;
    int32 m_CellCountX = 0;
    int32 m_CellCountY = 0;
    int32 m_CellSizeX = 1;
    int32 m_CellSizeY = 1;
    uint32 m_DisplayFlags = kInitialDisplayFlags;
    int32 m_FrameCounter = 0;
    int32 m_VisibleObjectCount = 0;
    int32 m_DebugLayer = 0;
    std::vector<int32> m_Selection;
    std::vector<int32> m_TouchedHIDs;
    int32 m_GhostGUID = -1;
    int32 m_PreviewTargetHID = 0;
    int32 m_PreviewCount = 0;
    bool m_PreviewValid = true;
    bool m_RedWhenInvalid = true;
    int32 m_Value = 0;
    int32 m_ReachabilityDisplay = -1;
    std::map<int32, std::vector<int32>> m_ChunkDecorations;
    int32 m_StreetBridgeCount = 0;
};
