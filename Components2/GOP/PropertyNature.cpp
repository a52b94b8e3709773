/*
 * Keeps one static object of the render pool in step with the game object that owns this property.
 * m_RenderObjectID ties the two together; while it is -1 or no layer exists, nothing is sent. New
 * objects get their state from Create, loaded ones from Serialize or BinarySerialize, and each
 * path settles scale and orientation before it calls CreateRenderObject. The two readers send the
 * hide flag last, because it needs the new id.
 */
#include "Components2/GOP/PropertyNature.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/ByteStream.h"
#include "engine/base/InOut.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

bool IsZeroLength(const D3DXQUATERNION& q)
{
    // Only an exact length of 0 counts; a very short quaternion can still be normalised.
    return D3DXQuaternionLength(&q) == 0.0f;
}

D3DXQUATERNION Identity()
{
    return D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

CPropertyNature::~CPropertyNature() = default;

D3DXQUATERNION CPropertyNature::Normalised(const D3DXQUATERNION& q)
{
    if (IsZeroLength(q))
        return Identity();
    D3DXQUATERNION out;
    D3DXQuaternionNormalize(&out, &q);
    return out;
}

CALObjectPoolManager* CPropertyNature::Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

void CPropertyNature::Create(int32 mode)
{
    // Without this exit the two loading modes would have their read scale and hide count reset by
    // Release below.
    if (mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_SAVEGAME || !m_Owner)
        return;
    // Directions are fixed point with 4096 steps per degree: 368640 is 90 degrees and becomes a
    // yaw of about -1.5708 radians.
    const float degrees = static_cast<float>(m_Owner->m_Direction) / 4096.0f;
    D3DXQuaternionRotationYawPitchRoll(&m_Orientation, -degrees * kRadiansPerDegree, 0.0f, 0.0f);
    // Besides dropping an older object this resets the scale, so the new object starts at 1.0.
    Release();
    CreateRenderObject();
}

void CPropertyNature::Destroy(int32 reason)
{
    if (reason != PROPERTYDESTROY_OWNERCHANGED)
        Release();
}

void CPropertyNature::SetOrientation(const D3DXQUATERNION& orientation)
{
    m_Orientation = orientation;
    UpdateTransform();
}

void CPropertyNature::SetScale(float scale)
{
    m_Scale = scale;
    UpdateTransform();
}

void CPropertyNature::UpdateTransform()
{
    CALObjectPoolManager* layer = Layer();
    if (m_RenderObjectID == -1 || !layer || !m_Owner)
        return;
    // Position, orientation and scale are all asked of the owner, so a setter has to store its
    // value before it calls this method.
    const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
    const D3DXQUATERNION orientation = m_Owner->GetOrientation();
    layer->MoveStaticObject(m_RenderObjectID, &position.x, &orientation.x, m_Owner->GetScale());
}

void CPropertyNature::SetColour(float r, float g, float b, float a)
{
    CALObjectPoolManager* layer = Layer();
    if (m_RenderObjectID == -1 || !layer)
        return;
    const bool tinted = r != 1.0f || g != 1.0f || b != 1.0f || a != 1.0f;
    layer->SetObjectRenderFlags(m_RenderObjectID, tinted ? kRenderFlagColoured : 0);
    const float colour[4] = {r, g, b, a};
    layer->SetObjectColor(m_RenderObjectID, colour);
}

void CPropertyNature::SetAlpha(float alpha)
{
    // SetColour sends a flag value without the hidden bit, so a fade during a pending hide request
    // must not reach it.
    if (m_InvisibleRefCounter == 0)
        SetColour(1.0f, 1.0f, 1.0f, alpha);
}

void CPropertyNature::SetVisible(bool visible)
{
    if (!visible) {
        // Only the steps from 0 to 1 and from 1 to 0 send a command. After two hides and one show
        // the count is 1 and the object stays hidden; a show at 0 is ignored, so the count cannot
        // go negative here.
        if (++m_InvisibleRefCounter == 1)
            SendHiddenFlag();
    } else if (m_InvisibleRefCounter > 0) {
        if (--m_InvisibleRefCounter == 0)
            SendHiddenFlag();
    }
}

void CPropertyNature::SendHiddenFlag()
{
    if (CALObjectPoolManager* layer = Layer(); layer && m_RenderObjectID != -1)
        layer->SetObjectRenderFlags(m_RenderObjectID, m_InvisibleRefCounter > 0 ? kRenderFlagHidden : 0);
}

void CPropertyNature::CreateRenderObject()
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataNature* nature = asset ? asset->GetNature() : nullptr;
    if (!nature)
        return;
    const CGUIDVariation* variation = GetGUIDVariation(m_Owner->m_GUID, m_Owner->m_Variation);
    CALObjectPoolManager* layer = Layer();
    // Leaving here keeps the old id and its object, as nothing has been removed yet.
    if (!variation || !layer)
        return;
    // A render object made before (a second read) would be left behind.
    if (m_RenderObjectID != -1)
        layer->RemoveStaticObject(m_RenderObjectID);
    const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
    const CZQString& name = variation->GetConfigurationName();
    m_RenderObjectID = nature->GetRenderPooled()
                           ? layer->AddInstancedStaticObject(name, &position.x, &m_Orientation.x, m_Scale)
                           : layer->AddStaticObject(name, &position.x, &m_Orientation.x, m_Scale, 0);
}

void CPropertyNature::Release()
{
    if (m_RenderObjectID != -1) {
        if (CALObjectPoolManager* layer = Layer())
            layer->RemoveStaticObject(m_RenderObjectID);
        m_RenderObjectID = -1;
    }
    m_InvisibleRefCounter = 0;
    m_Scale = 1.0f;
}

void CPropertyNature::Recreate()
{
    const int32 old = m_RenderObjectID;
    // Clearing the id keeps CreateRenderObject from removing the old object itself. If no new
    // object can be made, the old one still goes and the id stays -1.
    m_RenderObjectID = -1;
    CreateRenderObject();
    // The successor is queued first, so the old object goes in the same frame.
    if (CALObjectPoolManager* layer = Layer(); layer && old != -1)
        layer->RemoveStaticObject(old);
}

bool CPropertyNature::Serialize(CInOut& ar, bool savegame)
{
    const bool reading = ar.IsReading();
    ar.SerializeFloat("m_Scale", m_Scale, reading ? CInOut::OPTIONAL : 0);
    // Reading starts from the current value, so a missing optional node keeps it; writing works on
    // a normalised copy and leaves the member alone.
    D3DXQUATERNION orientation = reading ? m_Orientation : Normalised(m_Orientation);
    ar.SerializeNamed("m_Orientation", reading ? CInOut::OPTIONAL : 0,
                      [&](CXMLNode* node) { return ar.SerializeQuaternion(node, &orientation.x); });
    if (reading) {
        m_Orientation = Normalised(orientation);
        // Map and island data are island-local; savegames hold world turns.
        CIslandRecord* island = !savegame && m_Owner ? m_Owner->GetIsland() : nullptr;
        if (island) {
            // Only the rotation is wanted; the zero position just fills the parameter.
            float position[3] = {0.0f, 0.0f, 0.0f};
            island->LocalToWorldRotation(position, m_Orientation);
        }
        // The orientation must be in world terms by now, since it is handed over with the new
        // object.
        CreateRenderObject();
    }
    ar.SerializeInt("m_InvisibleRefCounter", m_InvisibleRefCounter, reading ? CInOut::OPTIONAL : 0);
    if (reading)
        SendHiddenFlag();
    return true;
}

bool CPropertyNature::BinarySerialize(CByteStream& stream, int32 /*version*/, bool savegame, CIslandRecord* /*island*/)
{
    if (!savegame)
        return false;
    // The stream's size picks the direction: empty means write, and the layout is 4 bytes scale,
    // 16 orientation and 4 hide count, 24 in all.
    if (stream.GetSize() == 0) {
        const D3DXQUATERNION orientation = IsZeroLength(m_Orientation) ? Identity() : m_Orientation;
        const float q[4] = {orientation.x, orientation.y, orientation.z, orientation.w};
        stream.Write(&m_Scale, 4);
        stream.Write(q, 16);
        stream.Write(&m_InvisibleRefCounter, 4);
        return true;
    }
    // Everything is read into locals first, so a stream that ends early returns false with the
    // members unchanged.
    float scale = 0.0f;
    float q[4] = {};
    int32 counter = 0;
    if (stream.Read(&scale, 4) != 4 || stream.Read(q, 16) != 16 || stream.Read(&counter, 4) != 4)
        return false;
    m_Scale = scale;
    m_Orientation = D3DXQUATERNION(q);
    if (IsZeroLength(m_Orientation))
        m_Orientation = Identity();
    m_InvisibleRefCounter = counter;
    CreateRenderObject();
    SendHiddenFlag();
    return true;
}
