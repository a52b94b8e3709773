// The placement preview of the grid clipper: the ghost, area fills, bridge,
// frame and wall previews, decorations, hidden objects and influence tints.

#include "Components2/GOP/GRIDClipper.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/AreaShape.h"
#include "platform/D3DXMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows what a placement would look like before it is built, using render objects that are
// borrowed from per-model pools and handed back when the preview changes. Single placement keeps
// one ghost object, while area fills and wall plans create a list of ghost parts with matching
// preview records. Setting a placement tests it, stores the outcome in m_PlacementResult and hides
// what stands under the ghost. The per-frame update then moves and colours the ghost from that
// stored state and rebuilds the previews of the registered street lists. Ghost parts and preview
// records describe the same objects, so they have to be cleared together.
constexpr int64 kTile = 4096;
constexpr int64 kDegrees90 = 90 * 4096;
// The wall-preview step: 4096 x 0.7, truncated; a tenth of a tile above the ground.
constexpr int64 kWallStep = 2867;
constexpr int64 kWallLift = 409;
constexpr int32 kWallGUIDBase = 39499;
constexpr int32 kWallFlagClosed = 2;
// GUIDs whose footprint is not tested against the wall codes.
constexpr int32 kWallCodeExempt[] = {35000, 35010, 35020, 35344, 36026, 38021,
                                     38022, 38023, 39017, 39019, 39021, 39023};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kYellow[4] = {0.8f, 0.8f, 0.0f, 1.0f};

CGUIDVariation* VariationOf(int32 guid, int32 variation)
{
    return GetGUIDVariation(guid, variation);
}

// The signed value is made unsigned first, so that shifting a set top alpha bit brings in no sign
// bits.
void ArgbToFloats(int32 argb, float out[4])
{
    const uint32 value = static_cast<uint32>(argb);
    out[0] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(value & 0xFF) / 255.0f;
    out[3] = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
}

// Brings an angle in 1/4096 degrees into the range above -180 up to and including 180. The
// remainder keeps its sign, so both ends need a correction: 270 degrees becomes -90, and -180
// becomes 180.
int64 WrapDegrees(int64 angle)
{
    const int64 full = 360 * 4096;
    angle %= full;
    if (angle > 180 * 4096)
        angle -= full;
    if (angle <= -180 * 4096)
        angle += full;
    return angle;
}

} // namespace

// Directions are degrees times 4096 and turn the opposite way to the render yaw, hence the minus.
// A direction of 368640 is 90 degrees and becomes a yaw of about -1.57 radians.
void CGRIDClipper::ToRender(const CFixedVector3& position, int64 direction, float out[3], float rotation[4])
{
    position.ToFloat(out);
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, -(static_cast<float>(direction) / 4096.0f) * 0.017453292f, 0.0f, 0.0f);
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
}

// One full sine wave takes 800 time units and is shifted to stay between 0.2 and 0.9. Time 0 gives
// 0.55, time 200 gives 0.9 and time 600 gives 0.2.
float CGRIDClipper::GhostPulseAlpha(int32 time)
{
    const float phi = static_cast<float>((time % 800) * 2) * 0.003926991f;
    return (std::sin(phi) + 1.0f) * 0.5f * 0.7f + 0.2f;
}

// Same 800 unit period as the ghost pulse, but the sine is not shifted first, so the swing is
// twice as wide. Time 0 gives 0.2 and time 200 gives 0.9.
float CGRIDClipper::PreviewPulseAlpha(int32 time)
{
    const float phi = static_cast<float>((time % 800) * 2) * 0.003926991f;
    return std::sin(phi) * 0.7f + 0.2f;
}

// Preview objects.

int32 CGRIDClipper::AcquirePreviewObject(const CZQString& model, const float position[3], const float rotation[4],
                                         float alpha)
{
    CALObjectPoolManager* pool = Pool();
    if (!pool)
        return -1;
    // This reference is kept by address in m_PoolOfID below until the object is released. The map
    // must therefore never move its vectors or drop an entry while one of its objects is in use.
    std::vector<int32>& free = m_PreviewPools[model];
    int32 id = -1;
    if (!free.empty()) {
        id = free.back();
        free.pop_back();
        // A recycled object still carries its last user's tint and the hidden flags set on
        // release. Place, flags and colour are therefore all reset, or it could reappear red or
        // stay hidden.
        pool->MoveStaticObject(id, position, rotation, alpha);
        pool->SetObjectRenderFlags(id, kPreviewRenderFlags);
        pool->SetObjectColor(id, kWhite);
    } else {
        id = pool->AddStaticObject(model, position, rotation, alpha, 0);
    }
    pool->SetObjectConditions(id, 0);
    // Remembers which free list the id goes back to. Ids without an entry here are removed on
    // release instead of being reused.
    if (id >= 0)
        m_PoolOfID[id] = &free;
    return id;
}

void CGRIDClipper::ReleasePreviewObject(int32 id)
{
    CALObjectPoolManager* pool = Pool();
    if (!pool)
        return;
    // Release an id once only. The first release erases its entry, so a second would take the
    // other branch and remove the object while its id still waits in a free list for reuse.
    auto found = m_PoolOfID.find(id);
    if (found != m_PoolOfID.end()) {
        found->second->push_back(id);
        m_PoolOfID.erase(found);
        pool->SetObjectRenderFlags(id, kHiddenRenderFlags);
    } else {
        pool->RemoveStaticObject(id);
    }
}

void CGRIDClipper::AddGhostPart(const CZQString& model, const float position[3], const float rotation[4], float alpha)
{
    // The id is stored even when it is -1, so m_GhostParts.back() is the part just requested.
    // Callers rely on this to tint it and to fill its preview record.
    m_GhostParts.push_back(AcquirePreviewObject(model, position, rotation, alpha));
}

// With keepGhost the main ghost object survives and only the parts go. Preview records hold the
// ids of these parts, so callers must clear them too. Otherwise later recolouring would reach
// objects that have since been handed to another preview.
void CGRIDClipper::ReleaseGhostObjects(bool keepGhost)
{
    if (!keepGhost && m_GhostRenderObject != -1) {
        ReleasePreviewObject(m_GhostRenderObject);
        m_GhostRenderObject = -1;
    }
    for (int32 id : m_GhostParts)
        ReleasePreviewObject(id);
    m_GhostParts.clear();
}

// With previewFlags the preview render flags are set again before tinting. Without it the object's
// flags stay as they are.
void CGRIDClipper::ColourObject(int32 id, const float colour[4], bool previewFlags)
{
    if (CALObjectPoolManager* pool = Pool()) {
        if (previewFlags)
            pool->SetObjectRenderFlags(id, kPreviewRenderFlags);
        pool->SetObjectColor(id, colour);
    }
}

// Packs two coordinates into one key: a = 5 and b = 2 give 2097157. Keys are distinct while a lies
// in 0 to 1048575, and b must lie in -2048 to 2047 for the product to fit in 32 bits.
int32 CGRIDClipper::ChunkKey(int32 a, int32 b)
{
    // The remainder keeps the sign of a (C++ division truncates toward zero).
    return a % 1048576 + b * 1048576;
}

// Replaces whatever the chunk had before. An empty list therefore just removes the decorations,
// and items without a known variation are skipped. The chunk gets an entry only if at least one
// object was requested.
void CGRIDClipper::SetChunkDecorations(int32 a, int32 b, const std::vector<CStreetBridgeRecord>& items)
{
    const int32 key = ChunkKey(a, b);
    RemoveChunkDecorations(key);
    std::vector<int32> ids;
    for (const CStreetBridgeRecord& item : items) {
        CGUIDVariation* variation = VariationOf(item.m_GUID, item.m_Variation);
        if (!variation)
            continue;
        float position[3];
        float rotation[4];
        ToRender(CFixedVector3(item.m_x, item.m_Height, item.m_z), item.m_Direction, position, rotation);
        ids.push_back(AcquirePreviewObject(variation->GetConfigurationName(), position, rotation, 1.0f));
    }
    if (!ids.empty())
        m_ChunkDecorations[key] = ids;
}

// Takes the packed key from ChunkKey, not the coordinates. An unknown key does nothing, which lets
// SetChunkDecorations call this unconditionally.
void CGRIDClipper::RemoveChunkDecorations(int32 key)
{
    auto found = m_ChunkDecorations.find(key);
    if (found == m_ChunkDecorations.end())
        return;
    for (int32 id : found->second)
        ReleasePreviewObject(id);
    m_ChunkDecorations.erase(found);
}

// The combined form rebuilds m_CombinedRecords on each call and returns a reference to it, so a
// later combined call overwrites what an earlier caller still holds. Entries taken from registered
// lists carry no render object id of their own here.
const std::vector<SPreviewRecord>& CGRIDClipper::GetPreviewRecords(bool combined)
{
    if (!combined)
        return m_PreviewRecords;
    m_CombinedRecords = m_PreviewRecords;
    for (const std::vector<CStreetBridgeRecord>* list : m_RegisteredLists)
        for (const CStreetBridgeRecord& item : *list) {
            SPreviewRecord record;
            record.m_GUID = item.m_GUID;
            record.m_Variation = item.m_Variation;
            record.m_Position = CFixedVector3(item.m_x, item.m_Height, item.m_z);
            record.m_Direction = item.m_Direction;
            std::copy(item.m_Colour, item.m_Colour + 4, record.m_Colour);
            m_CombinedRecords.push_back(record);
        }
    return m_CombinedRecords;
}

// Registers the address of the list, not a copy. Later changes to its contents show up without
// another call, but the owner must keep the list alive and in place until it is unregistered.
// Passing it empty unregisters it, and registering it twice has no further effect.
void CGRIDClipper::SetStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges)
{
    auto found = std::find(m_RegisteredLists.begin(), m_RegisteredLists.end(), &bridges);
    if (bridges.empty()) {
        if (found != m_RegisteredLists.end())
            m_RegisteredLists.erase(found);
    } else if (found == m_RegisteredLists.end()) {
        m_RegisteredLists.push_back(&bridges);
    }
}

// Matches by address and ignores the contents, so a list that still has entries can be withdrawn,
// for instance before its owner destroys it.
void CGRIDClipper::RemoveStreetBridgePreviews(const std::vector<CStreetBridgeRecord>& bridges)
{
    auto found = std::find(m_RegisteredLists.begin(), m_RegisteredLists.end(), &bridges);
    if (found != m_RegisteredLists.end())
        m_RegisteredLists.erase(found);
}

// The model argument is not used: the name comes from the GUID and variation. The object lasts
// until ReleaseFramePreviews runs, which UpdatePreviews does at the start of each rebuild.
void CGRIDClipper::AddFramePreview(const CZQString& /*model*/, const float position[3], const float rotation[4],
                                   int32 guid, int32 variation, const float colour[4])
{
    CGUIDVariation* record = VariationOf(guid, variation);
    if (!record)
        return;
    const int32 id = AcquirePreviewObject(record->GetConfigurationName(), position, rotation, 1.0f);
    ColourObject(id, colour, false);
    m_FramePreviews.push_back(id);
}

void CGRIDClipper::ReleaseFramePreviews()
{
    for (int32 id : m_FramePreviews)
        ReleasePreviewObject(id);
    m_FramePreviews.clear();
}

// Ghost and area placement.

bool CGRIDClipper::TestPlacement(CObjectPlacement& request)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager && manager->CanPlaceObject(request);
}

// Tests one placement, adjusts the caller's request to the accepted position and direction, and
// updates the ghost to match. The general placement test comes first. The wall network checks
// after it can turn a success into a failure, but never a failure into a success.
bool CGRIDClipper::SetPlacementObject(SPlacementObjectRequest& request)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    // A different object needs a new ghost, so the old one is dropped here. With the same GUID and
    // variation the render object is kept and merely moved.
    if (request.m_GUID != m_GhostGUID || request.m_Variation != m_GhostVariation)
        CancelPlacement();
    if (request.m_GUID == -1)
        return m_PlacementResult = false;
    CPropertyDataContainer* asset = GetAssetByGUID(request.m_GUID);
    CGUIDVariation* variation = VariationOf(request.m_GUID, request.m_Variation);
    if (!variation || !asset || !asset->GetObject())
        return m_PlacementResult = false;
    m_PlayerID = request.m_PlayerID;
    m_GhostGUID = request.m_GUID;
    m_GhostVariation = request.m_Variation;
    if (m_GhostRenderObject == -1) {
        const bool editMode = manager && manager->IsEditMode();
        // Only stored here, as the object itself is created opaque. UpdateGhost applies this value
        // when it moves the ghost.
        m_GhostAlpha = !editMode && CGOPManager::IsSpecialGUIDRange(request.m_GUID) ? 0.5f : 1.0f;
        float position[3];
        float rotation[4];
        ToRender(request.m_Position, request.m_Direction, position, rotation);
        m_GhostRenderObject = AcquirePreviewObject(variation->GetConfigurationName(), position, rotation, 1.0f);
        CALObjectPoolManager* pool = Pool();
        // The order is a preference: the first of these sequences with a value of at least 1 is
        // played and the rest are ignored.
        for (int32 sequence : {0, 5000, 2000})
            if (variation->GetSequenceValue(sequence) >= 1) {
                if (pool)
                    pool->PlayObjectSequence(m_GhostRenderObject, sequence, 1.0f);
                break;
            }
    }

    // Builds a fresh request per direction, so that changes made while testing one direction do
    // not leak into the test of the next.
    auto makeRequest = [&](int64 direction) {
        CObjectPlacement placement(request.m_PlayerID, request.m_Position, direction, request.m_GUID,
                                   request.m_Variation, request.m_Flag, false);
        if (manager)
            placement.m_Island = manager->GetIsland(request.m_IslandID, false);
        placement.m_StoneBaseCell = request.m_StartTile;
        return placement;
    };
    m_PlacementRequest = makeRequest(request.m_Direction);
    bool result = TestPlacement(m_PlacementRequest);
    // Just one extra direction is tried, a quarter turn further: 0 becomes 368640. If that fails
    // too, m_PlacementRequest keeps the unturned request.
    if (!result && request.m_AutoRotate) {
        CObjectPlacement turned = makeRequest(request.m_Direction + kDegrees90);
        if (TestPlacement(turned)) {
            m_PlacementRequest = turned;
            result = true;
        }
    }
    if (result) {
        request.m_Position = m_PlacementRequest.m_Position;
        request.m_Direction = m_PlacementRequest.m_Direction;
    }
    const CPropertyDataObject* object = asset->GetObject();
    // Done after the write-back so that the grid height has the last word, and also when the test
    // failed, so the stored start position follows the ground either way.
    if (object->GetObjectPlacement() == 1 && m_GRIDManager)
        request.m_Position.m_y = m_GRIDManager->GetHeightAt(request.m_Position, false, false);
    // HideObjectsUnderGhost computes the footprint from the stored GUID, variation, direction and
    // start position, so these must be set before it is called.
    m_GhostDirection = request.m_Direction;
    m_StartPosition = request.m_Position;
    HideObjectsUnderGhost();

    std::vector<POINT> required;
    std::vector<POINT> blocking;
    ComputeFootprintTiles(request.m_GUID, request.m_Variation, request.m_Position, request.m_Direction, required,
                          blocking, false, request.m_StartTile);
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    // A footprint that yields both required and blocking tiles is refused outright, without
    // marking anything.
    if (!required.empty() && !blocking.empty()) {
        result = false;
    } else if (walls) {
        const int32 mode = CWallNetwork::GetMarkModeForGUID(request.m_GUID);
        if (!required.empty()) {
            // The call stands to the left of && on purpose: the tiles are then marked even if
            // result is already false.
            result = walls->MarkPlannedTiles(required, mode, false, request.m_PlayerID) && result;
        } else if (!blocking.empty()) {
            ClearMarkedObjects();
            // Iterates over a copy, because RemoveInfluenceHighlight erases from the set and would
            // invalidate the iterator of a loop over the set itself.
            for (int32 hid : std::vector<int32>(m_InfluenceHighlighted.begin(), m_InfluenceHighlighted.end()))
                if (CBaseObject* tinted = manager->FindObject(hid))
                    RemoveInfluenceHighlight(tinted);
            result = walls->MarkPlannedTiles(blocking, mode, true, request.m_PlayerID) && result;
        } else {
            walls->MarkPlannedTiles({}, mode, false, request.m_PlayerID);
        }
    }
    const bool exempt = std::find(std::begin(kWallCodeExempt), std::end(kWallCodeExempt), request.m_GUID) !=
                        std::end(kWallCodeExempt);
    // Second pass over the footprint, this time against the wall flags. Required tiles must have
    // the closed bit and blocking tiles must lack it: flags of 3 satisfy a required tile and
    // refuse a blocking one. The vectors are emptied first, so tiles of the first pass are not
    // tested again.
    if (!exempt && walls) {
        required.clear();
        blocking.clear();
        ComputeFootprintTiles(request.m_GUID, request.m_Variation, request.m_Position, request.m_Direction, required,
                              blocking, true, request.m_StartTile);
        for (const POINT& tile : required)
            if ((walls->GetLayerTileInfo(tile.x, tile.y).m_Flags & kWallFlagClosed) == 0)
                result = false;
        for (const POINT& tile : blocking)
            if ((walls->GetLayerTileInfo(tile.x, tile.y).m_Flags & kWallFlagClosed) != 0)
                result = false;
    }
    if (result && m_GhostRenderObject != -1) {
        float position[3];
        float rotation[4];
        // Clamps a copy for display only. The request and m_StartPosition keep the true
        // coordinates, even negative ones.
        CFixedVector3 at = request.m_Position;
        at.m_x = std::max<int64>(at.m_x, 0);
        at.m_z = std::max<int64>(at.m_z, 0);
        ToRender(at, request.m_Direction, position, rotation);
        if (CALObjectPoolManager* pool = Pool())
            pool->MoveStaticObject(m_GhostRenderObject, position, rotation, 1.0f);
        m_GhostGUID = request.m_GUID;
    }
    // Every failure that gets this far ends here: the ghost turns red and the planned tiles are
    // replaced by a call with an empty list, undoing the marks requested above.
    if (!result) {
        ColourObject(m_GhostRenderObject, kRed, false);
        if (walls)
            walls->MarkPlannedTiles({}, 0, false, request.m_PlayerID);
    }
    return m_PlacementResult = result;
}

bool CGRIDClipper::SetAreaPlacement(int32 player, int32 guid, int32 variation, const CFixedVector3& corner1,
                                    const CFixedVector3& corner2)
{
    // Unchanged input returns the stored result. This saves work and also keeps scattered objects
    // still, because a rerun would draw new random offsets, angles and variations.
    if (guid == m_GhostGUID && variation == m_GhostVariation && CFixedVector3::Equals(corner1, m_StartPosition) &&
        CFixedVector3::Equals(corner2, m_EndPosition) && player == m_PlayerID)
        return m_PlacementResult;
    m_PlayerID = player;
    m_GhostVariation = variation;
    m_StartPosition = corner1;
    m_EndPosition = corner2;
    if (!GetAssetByGUID(guid)) {
        // With the GUID at -1 a later call with a valid GUID cannot match the shortcut above and
        // is evaluated afresh.
        m_GhostGUID = -1;
        return m_PlacementResult = false;
    }
    m_GhostGUID = guid;
    m_GhostAlpha = CGOPManager::IsSpecialGUIDRange(guid) ? 0.5f : 1.0f;
    UpdateAreaPlacement();
    return m_PlacementResult;
}

// Tests one position of an area and, if it passes, adds a green ghost part with its preview
// record. A refused position leaves no trace. The height passed in is overwritten by the grid
// height whenever there is a grid manager.
bool CGRIDClipper::AddAreaCandidate(CFixedVector3 position, int64 direction, int32 variation, bool switchesOff)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (m_GRIDManager)
        position.m_y = m_GRIDManager->GetHeightAt(position, false, false);
    CObjectPlacement request(m_PlayerID, position, direction, m_GhostGUID, variation, false, false);
    // Clears the territory and object checks of the request. UpdateAreaPlacement asks for this
    // only for a special GUID with both corners equal.
    if (switchesOff) {
        request.m_CheckTerritory = false;
        request.m_CheckObjects = false;
    }
    CGUIDVariation* record = VariationOf(m_GhostGUID, variation);
    if (!manager || !record || !manager->CanPlaceObject(request))
        return false;
    float at[3];
    float rotation[4];
    ToRender(request.m_Position, request.m_Direction, at, rotation);
    AddGhostPart(record->GetConfigurationName(), at, rotation, m_GhostAlpha);
    ColourObject(m_GhostParts.back(), kGreen, false);
    SPreviewRecord preview;
    preview.m_GUID = m_GhostGUID;
    preview.m_Variation = variation;
    // Position and direction are taken from the request after the test, so the record matches what
    // is drawn even if the test changed them.
    preview.m_Position = request.m_Position;
    preview.m_Direction = request.m_Direction;
    preview.m_RenderObjectID = m_GhostParts.back();
    std::copy(kGreen, kGreen + 4, preview.m_Colour);
    m_PreviewRecords.push_back(preview);
    return true;
}

// Rebuilds the whole area from the stored corners. The result is true as soon as one position is
// accepted, so a partly blocked area still counts as placeable.
void CGRIDClipper::UpdateAreaPlacement()
{
    ReleaseGhostObjects(true);
    m_PreviewRecords.clear();
    const bool special = CGOPManager::IsSpecialGUIDRange(m_GhostGUID);
    m_PlacementResult = false;
    // Equal corners mean a single object at the exact position and ghost direction, with no
    // snapping or scattering. The start position then takes over the tested one.
    if (CFixedVector3::Equals(m_StartPosition, m_EndPosition)) {
        if (AddAreaCandidate(m_StartPosition, m_GhostDirection, m_GhostVariation, special)) {
            m_StartPosition = m_PreviewRecords.back().m_Position;
            m_PlacementResult = true;
        }
        return;
    }
    const int32 count = GetVariationCount(m_GhostGUID);
    // Guards the modulo and the pick distribution below, neither of which works with a count of
    // zero.
    if (count <= 0) {
        m_GhostGUID = -1;
        return;
    }
    // Wraps the stored variation into range: 7 with 3 variations gives 1. Objects outside the
    // special range use variation 0 throughout.
    int32 variation = special ? m_GhostVariation % count : 0;
    int64 x0 = std::min(m_StartPosition.m_x, m_EndPosition.m_x);
    int64 z0 = std::min(m_StartPosition.m_z, m_EndPosition.m_z);
    int64 x1 = std::max(m_StartPosition.m_x, m_EndPosition.m_x);
    int64 z1 = std::max(m_StartPosition.m_z, m_EndPosition.m_z);
    if (!special) {
        // Rounds down to the tile's low edge. Corners at 5000 and 13000 become 4096 and 12288, and
        // as the loop includes both ends, that gives three columns with centres at 6144, 10240 and
        // 14336.
        x0 = x0 >> 12 << 12;
        z0 = z0 >> 12 << 12;
        x1 = x1 >> 12 << 12;
        z1 = z1 >> 12 << 12;
    }
    std::uniform_int_distribution<int32> offset(0, 2047);
    std::uniform_int_distribution<int32> degrees(0, 359);
    std::uniform_int_distribution<int32> pick(0, count - 1);
    for (int64 z = z0; z <= z1; z += kTile)
        for (int64 x = x0; x <= x1; x += kTile) {
            CFixedVector3 position(x + 2048, 0, z + 2048);
            int64 direction = 0;
            if (special) {
                // Special objects are scattered: each grid point is shifted by -1024 to 1023 on
                // both axes and turned by a whole number of degrees.
                position = CFixedVector3(x + offset(m_LocalRandom) - 1024, 0, z + offset(m_LocalRandom) - 1024);
                direction = static_cast<int64>(degrees(m_LocalRandom)) * 4096;
            }
            if (AddAreaCandidate(position, direction, variation, false))
                m_PlacementResult = true;
            // Picked after the candidate, so the first one shows the requested variation and later
            // ones a random one. It changes even when the candidate was refused.
            if (special)
                variation = pick(m_LocalRandom);
        }
}

// Ends any placement and returns its objects to the pools. Setting the GUID to -1 makes
// GetGhostShape report no shape until a new placement is set.
void CGRIDClipper::CancelPlacement()
{
    ReleaseGhostObjects(false);
    m_PreviewRecords.clear();
    RestoreHiddenObjects();
    m_GhostGUID = -1;
}

// Rebuilds the preview of the planned wall tiles. Old parts are released before the early returns,
// so an empty plan also clears the display. showInvalid decides whether tiles without the closed
// flag are drawn red or left out.
void CGRIDClipper::ShowWallPreview(bool showInvalid)
{
    ReleaseGhostObjects(true);
    m_PreviewRecords.clear();
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    if (!walls)
        return;
    const std::vector<POINT>& planned = walls->GetPlannedTilePoints();
    if (planned.empty())
        return;
    walls->MarkBlockedHarbours();
    CAreaShape ghost;
    const bool hasGhost = GetGhostShape(ghost);
    for (const POINT& tile : planned) {
        const SWallTileInfo info = walls->GetLayerTileInfo(tile.x, tile.y);
        const int32 hid = walls->QueryTopologyTile(tile.x, tile.y);
        CBaseObject* segment = hid != 0 ? manager->FindObject(hid) : nullptr;
        const CFixedVector2 centre(static_cast<int64>(tile.x) * kTile + 2048, static_cast<int64>(tile.y) * kTile + 2048);
        // A tile is previewed if its planned kind is not 0 and there is no segment yet, or one
        // whose hitpoints differ from the maximum. An undamaged segment already stands there and
        // needs no preview.
        if (info.m_Kind != 0 && (!segment || segment->GetHitpoints() != segment->GetMaxHitpoints())) {
            int32 variation = info.m_Shape;
            // Kind 2 tiles whose centre lies inside the ghost's footprint swap shape 1 for 10 and
            // shape 6 for 13. Other shapes stay as planned.
            if (info.m_Kind == 2 && hasGhost && ghost.ContainsPoint(centre)) {
                if (variation == 1)
                    variation = 10;
                else if (variation == 6)
                    variation = 13;
            }
            // Kind 1 gives 39500 and kind 2 gives 39501. The upper limit is the largest kind for
            // which the sum still fits in an int32, and kinds outside the range fall back to
            // 39500.
            const int32 guid = info.m_Kind >= 1 && info.m_Kind <= 2147444148 ? kWallGUIDBase + info.m_Kind : 39500;
            const int64 direction = WrapDegrees(kDegrees90 * info.m_Rotation);
            const float* colour = kWhite;
            if ((info.m_Flags & kWallFlagClosed) == 0) {
                if (!showInvalid)
                    continue;
                colour = kRed;
            } else if (info.m_Kind == 1 && !walls->HasOpenHalfTile(tile.x, tile.y)) {
                colour = kYellow;
            }
            const int64 s = manager->GetTerrainHeight(CFixedVector3(centre.m_x, 0, centre.m_z), false, false) + kWallLift;
            // Heights move in steps of 2867, so neighbouring pieces line up on uneven ground.
            // Anything below five steps, 14335, uses the first step. A terrain height of 16000
            // gives s = 16409, which rounds down to 14335.
            const int64 height = s < 5 * kWallStep ? kWallStep : s / kWallStep * kWallStep;
            CGUIDVariation* record = VariationOf(guid, variation);
            if (!record)
                continue;
            const CFixedVector3 position(centre.m_x, height, centre.m_z);
            float at[3];
            float rotation[4];
            ToRender(position, direction, at, rotation);
            AddGhostPart(record->GetConfigurationName(), at, rotation, 1.0f);
            ColourObject(m_GhostParts.back(), colour, false);
            SPreviewRecord preview;
            preview.m_GUID = guid;
            preview.m_Variation = variation;
            preview.m_Position = position;
            preview.m_Direction = direction;
            preview.m_RenderObjectID = m_GhostParts.back();
            std::copy(colour, colour + 4, preview.m_Colour);
            m_PreviewRecords.push_back(preview);
        } else if (info.m_Kind == 0 && segment) {
            MarkObject(hid, false);
            if (auto* wall = static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL)))
                if (wall->GetChildHID() != 0)
                    MarkObject(wall->GetChildHID(), true);
        }
    }
}

// The colour is used by UpdateGhost when the build costs are not met, and is reset to white after
// that use. To keep a tint, set it again before each update.
void CGRIDClipper::SetGhostColour(const float colour[4])
{
    std::copy(colour, colour + 4, m_GhostColour);
}

// Returns false both when there is no ghost and when its footprint is empty, so callers can use
// the shape directly after a true result.
bool CGRIDClipper::GetGhostShape(CAreaShape& shape)
{
    CGUIDVariation* variation = m_GhostGUID != -1 ? VariationOf(m_GhostGUID, m_GhostVariation) : nullptr;
    if (!variation)
        return false;
    SFootprintPlacement placement;
    placement.m_Position = m_StartPosition;
    placement.m_Direction = m_GhostDirection;
    BuildFootprintShapes(shape, variation, placement);
    return !shape.IsEmpty();
}

// Checks the build costs, where 0 means they are met. It says nothing about the position, which
// m_PlacementResult covers.
bool CGRIDClipper::CanPlaceGhost()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager && manager->CheckBuildCosts(m_PlayerID, m_StartPosition, m_GhostGUID, nullptr) == 0;
}

// Per frame.

void CGRIDClipper::UpdatePreviews()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (manager && manager->GetGameTickCounter() != m_LastPreviewTick) {
        m_LastPreviewTick = manager->GetGameTickCounter();
        // Only a started street blinks; an idle tool shows nothing.
        CStreetBuilder* streets = manager->GetStreetBuilder();
        CStreetPlanner* planner = streets ? streets->GetPlanner() : nullptr;
        if (planner && planner->m_FixedCount != -1)
            planner->UpdatePreview(false);
    }
    ReleaseFramePreviews();
    for (const std::vector<CStreetBridgeRecord>* list : m_RegisteredLists)
        for (const CStreetBridgeRecord& item : *list) {
            float position[3];
            float rotation[4];
            ToRender(CFixedVector3(item.m_x, item.m_Height, item.m_z), item.m_Direction, position, rotation);
            AddFramePreview(CZQString(""), position, rotation, item.m_GUID, item.m_Variation, item.m_Colour);
        }
    UpdateGhost();
    UpdatePreviewPulse();
}

// Moves and colours the single ghost. An area fill creates no ghost object itself, so without one
// this returns at once and the parts are coloured by UpdatePreviewPulse.
void CGRIDClipper::UpdateGhost()
{
    if (m_GhostRenderObject == -1)
        return;
    const bool placeable = CanPlaceGhost();
    CFixedVector3 at = m_StartPosition;
    at.m_x = std::max<int64>(at.m_x, 0);
    at.m_z = std::max<int64>(at.m_z, 0);
    float position[3];
    float rotation[4];
    ToRender(at, m_GhostDirection, position, rotation);
    CALObjectPoolManager* pool = Pool();
    if (pool)
        pool->MoveStaticObject(m_GhostRenderObject, position, rotation, m_GhostAlpha);
    const int32 time = m_RenderLayer ? m_RenderLayer->GetGameTime() : 0;
    if (placeable) {
        const float pulse = GhostPulseAlpha(time);
        // Green and blue drop to 0 when the placement failed, so the same pulse shows white for
        // valid and red for invalid.
        const float colour[4] = {1.0f, m_PlacementResult ? 1.0f : 0.0f, m_PlacementResult ? 1.0f : 0.0f, pulse};
        ColourObject(m_GhostRenderObject, colour, true);
        for (const SPreviewRecord& record : m_PreviewRecords)
            ColourObject(record.m_RenderObjectID, colour, true);
    } else {
        // Overrides a colour given through SetGhostColour, so an invalid position stays
        // recognisable. The reset to white below limits the override to this update.
        if (m_RedWhenInvalid && !m_PlacementResult)
            std::copy(kRed, kRed + 4, m_GhostColour);
        ColourObject(m_GhostRenderObject, m_GhostColour, true);
        std::copy(kWhite, kWhite + 4, m_GhostColour);
    }
    CheckHarbourPlacement(true, m_GhostGUID, m_GhostVariation, m_StartPosition, m_GhostDirection);
}

// Gives the preview records a white pulse as long as the build costs are met. Running after
// UpdateGhost, it replaces the colour set there. When the costs are not met, the records keep
// their last colour.
void CGRIDClipper::UpdatePreviewPulse()
{
    if (m_PreviewRecords.empty() || !CanPlaceGhost())
        return;
    const int32 time = m_RenderLayer ? m_RenderLayer->GetGameTime() : 0;
    const float colour[4] = {1.0f, 1.0f, 1.0f, PreviewPulseAlpha(time)};
    for (const SPreviewRecord& record : m_PreviewRecords)
        ColourObject(record.m_RenderObjectID, colour, true);
}

// Objects under the ghost.

void CGRIDClipper::HideObjectUnderGhost(CBaseObject* object, bool fade)
{
    if (!object || m_HiddenObjects.count(object->m_ID) != 0)
        return;
    m_HiddenObjects[object->m_ID] = fade;
    if (fade)
        object->SetRenderValue(0.4f);
    else
        object->SetVisible(false);
}

void CGRIDClipper::HideObjectsUnderGhost()
{
    // Undoes the previous position first, so objects the ghost has moved away from come back. This
    // happens even if there is no footprint now.
    RestoreHiddenObjects();
    CAreaShape footprint;
    if (!GetGhostShape(footprint))
        return;
    const RECT tiles = GetShapeTileBounds(footprint);
    const struct {
        uint32 m_Flags;
        int32 m_Registries;
    } queries[2] = {{MATCH_GROUND_COVER | MATCH_RECT, MATCHREG_NATURE}, {MATCH_RECT, MATCHREG_GRASS}};
    for (const auto& query : queries) {
        CMatchInfo filter;
        filter.m_MatchFlags = query.m_Flags;
        filter.m_RegistryMask = query.m_Registries;
        // The search reaches past the footprint to catch a ring of neighbours. Bounds of 10 to 12
        // search from 9 with a right edge of 14. An object on tile 12 is then hidden, while one on
        // tile 9 or 13 is merely faded.
        filter.m_SearchRect = RECT {tiles.left - 1, tiles.top - 1, tiles.right + 2, tiles.bottom + 2};
        m_ScratchObjects.clear();
        if (CGOPManager* queries = CGOPManager::GetInstance())
            queries->QueryObjects(filter, m_ScratchObjects);
        for (CBaseObject* object : m_ScratchObjects) {
            const int32 tx = static_cast<int32>(object->m_Position.m_x >> 12);
            const int32 tz = static_cast<int32>(object->m_Position.m_z >> 12);
            // Compares with the footprint's bounding tiles, not its exact shape, so objects in the
            // empty corners of a turned footprint are hidden too.
            const bool outside = tx < tiles.left || tx > tiles.right || tz < tiles.top || tz > tiles.bottom;
            HideObjectUnderGhost(object, outside);
        }
    }
}

// Objects are looked up by id instead of being kept as pointers, so one that has disappeared in
// the meantime is skipped. The map is emptied in any case.
void CGRIDClipper::RestoreHiddenObjects()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    for (const auto& [hid, faded] : m_HiddenObjects)
        if (CBaseObject* object = manager ? manager->FindObject(hid) : nullptr) {
            if (faded)
                object->SetRenderValue(1.0f);
            else
                object->SetVisible(true);
        }
    m_HiddenObjects.clear();
}

// Influence tints.

void CGRIDClipper::ShowInfluenceHighlight(CBaseObject* object)
{
    if (!object)
        return;
    RemoveInfluenceHighlight(object);
    if (m_GhostGUID == -1 || object->m_PlayerID != m_PlayerID || !g_pGUIBalancing)
        return;
    const InfluenceColorSet& colours = g_pGUIBalancing->GetInfluenceColors();
    float colour[4];
    if (object->AcceptsBuildingAt(object->m_Position, m_GhostGUID, m_PlayerID) ||
        object->AcceptsFieldAt(object->m_Position, m_GhostGUID, m_PlayerID, false)) {
        ArgbToFloats(colours.m_Highlight, colour);
        // The first colour is for objects that accept the building or field under the normal test.
        // The second is for those that accept the field only when the last argument is true, so
        // the order of the two tests matters.
        AddInfluenceHighlight(object, colour);
    } else if (object->AcceptsFieldAt(object->m_Position, m_GhostGUID, m_PlayerID, true)) {
        ArgbToFloats(colours.m_Highlight2, colour);
        AddInfluenceHighlight(object, colour);
    }
}

// Records the id so the tint can be taken back later. Adding the same object again just changes
// its colour.
void CGRIDClipper::AddInfluenceHighlight(CBaseObject* object, const float colour[4])
{
    if (!object)
        return;
    m_InfluenceHighlighted.insert(object->m_ID);
    object->SetColour(colour);
}

// The mesh colour is refreshed only if the id was in the set, so calling this for an untinted
// object changes nothing.
void CGRIDClipper::RemoveInfluenceHighlight(CBaseObject* object)
{
    if (object && m_InfluenceHighlighted.erase(object->m_ID) != 0)
        object->UpdateMeshColour();
}
