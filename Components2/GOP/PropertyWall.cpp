/*
 * Links one wall segment to the wall network and shows the piece the network chose for its tile.
 * Create writes the segment's code and HID to the tile; later UpdatePiece reads the tile back,
 * adjusts the shape for a building on top and passes it to SetPiece, which builds or turns the
 * render object. ApplyShape can then carry the shown result back to the owner. The shown variation
 * and rotation act as a cache, so an unchanged tile costs no new object, and ResetPiece empties it
 * to force a rebuild.
 */
#include "Components2/GOP/PropertyWall.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "platform/D3DXMath.h"

namespace
{

// The negative sign turns the render yaw against the game's direction.
constexpr float kDegreesToRadians = -0.017453292f;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

CWallNetwork* Network()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetWallNetwork() : nullptr;
}

// Positions have 4096 steps per tile, so an x of 22528, which is 5.5 tiles, lies on tile 5.
int32 TileX(const CBaseObject& owner) { return static_cast<int32>(owner.m_Position.m_x >> 12); }
int32 TileZ(const CBaseObject& owner) { return static_cast<int32>(owner.m_Position.m_z >> 12); }

// 0 for a whole segment, 255 for a fallen one; 0 without maximum.
uint8 DamageByte(const CBaseObject& object)
{
    const int32 maximum = object.GetMaxHitpoints();
    if (maximum == 0)
        return 0;
    // The 64-bit product cannot overflow for large hitpoints. With 300 of 400 the quotient is 191,
    // and flipping its bits gives 255 - 191 = 64. The hitpoints must lie between 0 and the maximum
    // for the byte to make sense.
    return static_cast<uint8>((static_cast<int64>(object.GetHitpoints()) * 255 / maximum) ^ 0xFF);
}

int64 QuarterTurns(int32 rotation) { return FixedNormalizeAngle(static_cast<int64>(rotation) * kFixedDegrees90); }

D3DXQUATERNION YawOf(int32 rotation)
{
    D3DXQUATERNION quaternion;
    const float degrees = static_cast<float>(QuarterTurns(rotation)) / 4096.0f;
    D3DXQuaternionRotationYawPitchRoll(&quaternion, degrees * kDegreesToRadians, 0.0f, 0.0f);
    return quaternion;
}

} // namespace

CPropertyWall::~CPropertyWall() = default;

CALObjectPoolManager* CPropertyWall::Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

void CPropertyWall::Create(int32 mode)
{
    // Modes from PROPERTYCREATE_REFRESH on keep the piece that is already shown.
    if (mode < PROPERTYCREATE_REFRESH)
        ResetPiece();
    CWallNetwork* walls = Network();
    if (!walls || !m_Owner)
        return;
    const int32 x = TileX(*m_Owner);
    const int32 z = TileZ(*m_Owner);
    const int32 kind = CWallNetwork::GetWallKindForGUID(m_Owner->m_GUID);
    // Shape and rotation are entered as 0; this method only registers the tile and shows nothing
    // yet.
    walls->SetTileCode(x, z, CWallNetwork::MakeCode(kind, 0, 0,
                                                    CWallNetwork::kFlagRegistered | CWallNetwork::kFlagClosedToShips));
    // Destroy compares this HID before it clears the tile, and neighbouring segments find this one
    // by it for their damage.
    walls->SetTileHID(x, z, m_Owner->m_ID);
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->NotifyWallsChanged(m_Owner->GetIslandID());
}

void CPropertyWall::Destroy(int32 /*reason*/)
{
    CWallNetwork* walls = Network();
    CGOPManager* manager = CGOPManager::GetInstance();
    // Another segment may have taken the tile meanwhile; a world being
    // released as a whole drops its layers anyway.
    if (walls && m_Owner && !manager->IsReleasingAll() &&
        walls->QueryTopologyTile(TileX(*m_Owner), TileZ(*m_Owner)) == m_Owner->m_ID) {
        const int32 x = TileX(*m_Owner);
        const int32 z = TileZ(*m_Owner);
        walls->SetTileHID(x, z, 0);
        walls->SetTileCode(x, z, 0);
        walls->RemovePlannedTile(x, z);
        manager->NotifyWallsChanged(m_Owner->GetIslandID());
    }
    ResetPiece();
}

bool CPropertyWall::Serialize(CInOut& ar, bool /*savegame*/)
{
    // Only these two values are stored. Reading sends nothing to the render side; UpdatePiece
    // takes both into account when it next runs.
    ar.SerializeInt("m_ChildHID", m_ChildHID);
    ar.SerializeBool("m_bInvisible", m_bInvisible);
    return true;
}

void CPropertyWall::RemoveRenderObject()
{
    CALObjectPoolManager* layer = Layer();
    if (layer && m_RenderObjectID != -1) {
        layer->RemoveStaticObject(m_RenderObjectID);
        // The id is given up only together with the object, so without a layer it stays.
        m_RenderObjectID = -1;
    }
}

void CPropertyWall::ResetPiece()
{
    RemoveRenderObject();
    // No real piece has -1, so the next SetPiece sees a change and builds the model again.
    m_ShownVariation = -1;
    m_ShownRotation = -1;
}

void CPropertyWall::UpdatePiece()
{
    CWallNetwork* walls = Network();
    if (!walls || !m_Owner)
        return;
    const SWallTileInfo info = walls->GetTileInfo(TileX(*m_Owner), TileZ(*m_Owner));
    int32 shape = info.m_Shape;
    if (info.m_Kind == 2 && (shape == 1 || shape == 6)) {
        // A stone base under a building, or under the ghost about to stand there.
        if (m_ChildHID != 0)
            shape = shape == 1 ? 10 : 13;
        CGOPManager* manager = CGOPManager::GetInstance();
        CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr;
        CAreaShape ghost;
        if (clipper && clipper->GetGhostShape(ghost) &&
            ghost.ContainsPoint(CFixedVector2(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z)))
            shape = 10;
    }
    if (info.m_Kind == 0) {
        // The tile holds no wall: the object is hidden but kept with its cached variation, so the
        // same piece can return without being rebuilt.
        UpdateRenderFlags(true);
        return;
    }
    // Comes before the flags and the colour, as it may replace the render object and both are sent
    // to the current id.
    SetPiece(shape, info.m_Rotation);
    UpdateRenderFlags(false);
    if (info.m_Flags != m_LastFlags) {
        const bool closed = (info.m_Flags & CWallNetwork::kFlagClosedToShips) != 0;
        if (CALObjectPoolManager* layer = Layer())
            layer->SetObjectColor(m_RenderObjectID, closed ? kWhite : kRed);
        m_LastFlags = info.m_Flags;
    }
}

void CPropertyWall::SetPiece(int32 variation, int32 rotation)
{
    // Past this point the owner is used without a check; UpdatePiece has made sure of it.
    if (variation == m_ShownVariation && rotation == m_ShownRotation)
        return;
    const D3DXQUATERNION yaw = YawOf(rotation);
    CALObjectPoolManager* layer = Layer();
    if (variation != m_ShownVariation) {
        // A variation without a record keeps the old model.
        if (CGUIDVariation* record = GetGUIDVariation(m_Owner->m_GUID, variation)) {
            RemoveRenderObject();
            if (layer) {
                const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
                m_RenderObjectID = layer->AddStaticObject(record->GetConfigurationName(), &position.x, &yaw.x, 1.0f, 0);
            }
        }
        // Stored even when no record was found, so a missing variation is not looked up again at
        // each refresh.
        m_ShownVariation = variation;
        m_ShownRotation = rotation;
        // Damage and flags belong to the render object, so a new one needs both sent again.
        UpdateNeighbourDamage();
        UpdateRenderFlags(false);
        return;
    }
    // Only the rotation differs, so the existing object is turned in place.
    if (layer && m_RenderObjectID != -1) {
        const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
        layer->MoveStaticObject(m_RenderObjectID, &position.x, &yaw.x, 1.0f);
    }
    m_ShownRotation = rotation;
    UpdateNeighbourDamage();
}

void CPropertyWall::UpdateRenderFlags(bool hide)
{
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectRenderFlags(m_RenderObjectID, m_bInvisible || hide ? kRenderFlagsHidden : kRenderFlagsShown);
}

void CPropertyWall::UpdateNeighbourDamage()
{
    // Without a maximum no damage can be worked out, so the stored bytes stay and nothing is sent.
    if (!m_Owner || m_Owner->GetMaxHitpoints() == 0)
        return;
    const uint8 own = DamageByte(*m_Owner);
    m_Damage[0] = own;
    CWallNetwork* walls = Network();
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 x = TileX(*m_Owner);
    const int32 z = TileZ(*m_Owner);
    static constexpr int32 kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int32 i = 0; i < 8; ++i) {
        const int32 hid = walls ? walls->QueryTopologyTile(x + kNeighbours[i][0], z + kNeighbours[i][1]) : 0;
        const CBaseObject* segment = hid != 0 && manager ? manager->FindObject(hid) : nullptr;
        // Slot 0 is the segment itself, so neighbour i lands one further on: the tile at (x+1, z)
        // is i = 4 and fills slot 5.
        m_Damage[1 + i] = segment ? DamageByte(*segment) : own;
    }
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectDamageWithNeighbours(m_RenderObjectID, m_Damage);
}

void CPropertyWall::ApplyShape(bool turnOwner)
{
    // Must run first, since the variation and rotation compared below are the ones it shows.
    UpdatePiece();
    if (!turnOwner || !m_Owner || m_ShownVariation < 0)
        return;
    const int64 direction = QuarterTurns(m_ShownRotation);
    // Leaves an owner that already matches alone, so repeated wall updates do not move it or set
    // its variation again.
    if (m_Owner->m_Variation == m_ShownVariation && m_Owner->m_Direction == direction)
        return;
    m_Owner->UpdateMeshTransform(direction, 0, 0, 0, false);
    m_Owner->SetVariation(m_ShownVariation, false);
}

void CPropertyWall::SetChildHID(int32 hid)
{
    // Stored before the update, which reads it to choose between the plain and the built-over
    // shape.
    m_ChildHID = hid;
    UpdatePiece();
    // The segment's own variation follows at the next wall update, as it
    // does when a loaded game shapes its walls again.
    if (CWallNetwork* walls = Network(); walls && m_Owner)
        walls->MarkTilesDirty(TileX(*m_Owner), TileZ(*m_Owner));
}

void CPropertyWall::SetInvisible(bool invisible)
{
    m_bInvisible = invisible;
    UpdateRenderFlags(false);
}

void CPropertyWall::SetColour(const float colour[4])
{
    CALObjectPoolManager* layer = Layer();
    // m_LastFlags is left as it is, so UpdatePiece replaces this colour only once the tile's flags
    // change.
    if (layer && m_RenderObjectID >= 0)
        layer->SetObjectColor(m_RenderObjectID, colour);
}

bool CPropertyWall::IsMostlyIntact() const
{
    // The bound is strict and rounded down: of 400 hitpoints 320 are not enough, 321 are. The
    // 64-bit product keeps a large maximum from overflowing.
    return m_Owner && static_cast<int64>(m_Owner->GetMaxHitpoints()) * 80 / 100 < m_Owner->GetHitpoints();
}
