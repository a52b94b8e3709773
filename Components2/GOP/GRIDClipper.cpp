#include "Components2/GOP/GRIDClipper.h"

#include "Components2/GOP/StreetBuilder.h"

#include <algorithm>

void CGRIDClipper::SetCellGrid(int32 worldWidth, int32 worldHeight, int32 cellWidth, int32 cellHeight)
{
    m_CellSizeX = cellWidth > 0 ? cellWidth : 1;
    m_CellSizeY = cellHeight > 0 ? cellHeight : 1;
    m_CellCountX = worldWidth > 0 ? worldWidth / m_CellSizeX : 0;
    m_CellCountY = worldHeight > 0 ? worldHeight / m_CellSizeY : 0;
}

void CGRIDClipper::SetDisplayFlag(uint32 bits, bool on)
{
    m_DisplayFlags = on ? (m_DisplayFlags | bits) : (m_DisplayFlags & ~bits);
}

void CGRIDClipper::ToggleDisplayFlag(uint32 bits)
{
    SetDisplayFlag(bits, !HasDisplayFlag(bits));
}

void CGRIDClipper::UpdateVisibleObjects(bool objectsChanged)
{
    (void)objectsChanged;
    ++m_FrameCounter;
    // TODO: the render layer's visible tile rectangles, the refresh of the
    // objects inside them and the debug overlays; no camera exists yet, so
    // nothing is visible.
    m_VisibleObjectCount = 0;
}

void CGRIDClipper::RefreshPreviewObjects()
{
    // TODO: the preview upkeep (street previews, frame previews, ghost, pulse).
}

void CGRIDClipper::UpdateFrame()
{
    // TODO: the drag rectangle and the per-frame debug drawing.
}

// TODO: the environment hand-over to the render layer; no render layer exists yet.
void CGRIDClipper::UpdateSurfLines() {}
void CGRIDClipper::UpdateAmbientMap() {}
void CGRIDClipper::UpdateLakes() {}
void CGRIDClipper::UpdateRivers() {}
void CGRIDClipper::UpdateSandbanks() {}
void CGRIDClipper::UpdateFogbanks() {}
void CGRIDClipper::UpdateTerrainNormalSplines() {}

void CGRIDClipper::RefreshRect(const RECT& tiles)
{
    // TODO: refresh the environment regions and preview objects that meet
    // the rectangle and list the objects touched; no region exists yet.
    (void)tiles;
}

void CGRIDClipper::ResetPreviewState()
{
    m_PreviewTargetHID = 0;
    m_PreviewCount = 0;
    m_PreviewValid = true;
}

void CGRIDClipper::SetPreview(int32 guid)
{
    // TODO: the ghost's render object and placement request.
    m_GhostGUID = guid;
}

void CGRIDClipper::ClearPreviewObjects()
{
    // TODO: release the preview render objects once they exist.
    m_PreviewCount = 0;
}

void CGRIDClipper::AddToSelection(int32 hid)
{
    if (!IsSelected(hid))
        m_Selection.push_back(hid);
}

void CGRIDClipper::RemoveFromSelection(int32 hid)
{
    auto at = std::find(m_Selection.begin(), m_Selection.end(), hid);
    if (at != m_Selection.end())
        m_Selection.erase(at);
}

bool CGRIDClipper::IsSelected(int32 hid) const
{
    return std::find(m_Selection.begin(), m_Selection.end(), hid) != m_Selection.end();
}

void CGRIDClipper::SelectOnly(int32 hid)
{
    m_Selection.clear();
    m_Selection.push_back(hid);
}

int32 CGRIDClipper::GetMemorySize() const
{
    int32 size = static_cast<int32>(sizeof(*this));
    size += static_cast<int32>((m_Selection.capacity() + m_TouchedHIDs.capacity()) * sizeof(int32));
    for (const auto& entry : m_ChunkDecorations)
        size += static_cast<int32>(sizeof(entry) + entry.second.capacity() * sizeof(int32));
    return size;
}

// TODO: the bridge preview objects come with the placement preview (this
// issue's next step); the count is kept.
void CGRIDClipper::SetStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges)
{
    m_StreetBridgeCount = static_cast<int32>(bridges.size());
}

void CGRIDClipper::RemoveStreetBridgePreviews()
{
    m_StreetBridgeCount = 0;
}

// TODO: the influence tints come with the placement preview (this next step).
void CGRIDClipper::ShowInfluenceHighlight(CBaseObject* object)
{
    (void)object;
}
