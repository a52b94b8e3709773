/*
 * Chooses and refreshes what the camera sees, and keeps the selection, the display flags and the
 * placement previews. UpdateFrame tells the render layer which cells are in view; the next
 * UpdateVisibleObjects reads them back as rectangles, collects the objects of two registries
 * inside them, refreshes those and draws the overlays. Preview objects are tracked by id in two
 * maps, which are emptied together when the ids are given back.
 */
#include "Components2/GOP/GRIDClipper.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/StreetBuilder.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"

#include <algorithm>

namespace {

// The constructor copies these by index up to a literal 6, so a new entry needs the array, that
// loop and m_SettingsFiles to grow together.
const char* const kSettingsFiles[6] = {
    "data/config/engine/AmbientMap.xml",      "data/config/engine/SurfSettings.xml",
    "data/config/engine/LakeSettings.xml",    "data/config/engine/RiverSettings.xml",
    "data/config/engine/SandbankSettings.xml", "data/config/engine/FogbankSettings.xml",
};

} // namespace

// The grid manager is borrowed, not owned: CGOPManager::ResetWorld deletes the clipper first and
// the grid manager after it.
CGRIDClipper::CGRIDClipper(CGRIDManager* gridManager) : m_GRIDManager(gridManager)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    m_RenderLayer = manager ? manager->GetGameInterface() : nullptr;
    for (int32 i = 0; i < 6; ++i)
        m_SettingsFiles[i] = CZQString(kSettingsFiles[i]);
    LoadEnvironmentSettings();
    std::fill(m_GhostColour, m_GhostColour + 4, 1.0f);
    m_SingleCellMode = false;
    m_RedWhenInvalid = true;
}

CGRIDClipper::~CGRIDClipper()
{
    ReleaseAllPreviewObjects();
    for (int32 list = 0; list < ENV_LIST_COUNT; ++list)
        RemoveEnvironmentIDs(list);
}

CALObjectPoolManager* CGRIDClipper::Pool() const
{
    return CALImplementation::GetObjectPoolManager(m_RenderLayer);
}

void CGRIDClipper::ReleaseAllPreviewObjects()
{
    // Without a pool manager the ids stay in both maps, so a later call can still remove them.
    CALObjectPoolManager* pool = Pool();
    if (!pool)
        return;
    // Each id once: the pooled ones and the ones out of their pools.
    std::set<int32> ids;
    for (const auto& entry : m_PreviewPools)
        ids.insert(entry.second.begin(), entry.second.end());
    for (const auto& entry : m_PoolOfID)
        ids.insert(entry.first);
    for (int32 id : ids)
        pool->RemoveStaticObject(id);
    m_PreviewPools.clear();
    m_PoolOfID.clear();
}

void CGRIDClipper::SetCellGrid(int32 worldWidth, int32 worldHeight, int32 cellWidth, int32 cellHeight)
{
    // A size below 1 becomes 1, which keeps the divisions below valid. Counts round down: 100
    // tiles in cells of 8 give 12.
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
    // The mask switches as a whole: its bits all end up set or all cleared, rather than each
    // flipping by itself.
    SetDisplayFlag(bits, !HasDisplayFlag(bits));
}

void CGRIDClipper::UpdateVisibleObjects(bool /*objectsChanged*/)
{
    ++m_FrameCounter;
    // The overlays are rebuilt every tick: the layer's queue swap empties them.
    CGOPManager* manager = CGOPManager::GetInstance();
    // Emptied even without a layer or manager, so the count then falls to 0 and no object of the
    // last tick is refreshed.
    m_VisibleRects.clear();
    m_VisibleObjects.clear();
    if (m_RenderLayer && manager)
        m_RenderLayer->GetVisibleRects(m_VisibleRects);
    if (HasDisplayFlag(kFlagDebugCells))
        for (const RECT& rect : m_VisibleRects)
            DrawDebugCells(rect);
    if (manager && !m_VisibleRects.empty())
        for (int32 index : {CGOPManager::REGISTRY_HANDLE, CGOPManager::REGISTRY_SIMPLE})
            if (CBaseObjectManager* registry = manager->GetRegistry(index))
                registry->QueryCells(m_VisibleRects, m_VisibleObjects);
    // The loop walks the member list itself, so RefreshVisuals must not add to it or remove from
    // it.
    for (CBaseObject* object : m_VisibleObjects)
        object->RefreshVisuals();
    m_VisibleObjectCount = static_cast<int32>(m_VisibleObjects.size());
    DrawWorldOverlays();
}

// The rectangle names the last tile, not the size: a world 256 tiles wide ends at 255, while
// InitWorld gives the registries 256.
void CGRIDClipper::UpdateFrame()
{
    // The cells the camera sees now; the next tick's objects are chosen from them.
    if (CGOPManager* manager = CGOPManager::GetInstance(); m_RenderLayer && manager)
        m_RenderLayer->UpdateVisibleCells(RECT {0, 0, manager->GetWidth() - 1, manager->GetHeight() - 1});
    DrawDragRect();
}

void CGRIDClipper::RefreshRect(const RECT& tiles)
{
    // TODO: searched "refreshes its regions" and RefreshClipperRect: the clipper's regions are
    // named by the object manager's refresh only; no part of the clipper defines them, so nothing
    // is refreshed and no object is listed as touched.
    (void)tiles;
}

void CGRIDClipper::ResetPreviewState()
{
    m_PreviewTargetHID = 0;
    m_PreviewValid = true;
}

void CGRIDClipper::SetPreview(int32 guid)
{
    // Cancelling comes first, while m_GhostGUID still holds the old guid; the assignment below
    // then leaves -1 there in any case.
    if (guid == -1)
        CancelPlacement();
    m_GhostGUID = guid;
}

void CGRIDClipper::ClearPreviewObjects()
{
    ReleaseGhostObjects(true);
    m_PreviewRecords.clear();
}

void CGRIDClipper::AddToSelection(int32 hid)
{
    // Keeps each id single, which RemoveFromSelection relies on, as it erases just the first
    // match.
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
    size_t size = sizeof(*this);
    size += (m_Selection.capacity() + m_TouchedHIDs.capacity() + m_MarkedObjects.capacity() +
             m_GhostParts.capacity() + m_FramePreviews.capacity()) *
            sizeof(int32);
    size += (m_PreviewRecords.capacity() + m_CombinedRecords.capacity()) * sizeof(SPreviewRecord);
    size += (m_VisibleRects.capacity()) * sizeof(RECT) +
            (m_VisibleObjects.capacity() + m_ScratchObjects.capacity()) * sizeof(void*);
    for (const auto& entry : m_ChunkDecorations)
        size += sizeof(entry) + entry.second.capacity() * sizeof(int32);
    for (const auto& entry : m_PreviewPools)
        size += sizeof(entry) + entry.second.capacity() * sizeof(int32);
    // An estimate per map entry: key, value and four pointers for the tree node, so 4 + 8 + 32 =
    // 44 bytes with 8-byte pointers.
    size += m_PoolOfID.size() * (sizeof(int32) + sizeof(void*) + 4 * sizeof(void*));
    size += m_HiddenObjects.size() * (sizeof(int32) + 1 + 4 * sizeof(void*));
    return static_cast<int32>(size);
}
