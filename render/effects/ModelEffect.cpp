/*
 * Fills, saves and measures the definition from which model emitter handles take their instances.
 * The curves stay in this class, while the slot table and array handed to CEmitterEffect let the
 * base serialise them and reach them by id. The model travels as a name first: Read or
 * SetParameter stores it, and Prepare turns it into the pointer that GetBounds and the handle's
 * Draw use. Until Prepare has run, a name read from an archive has no effect on either.
 */
#include "render/effects/ModelEffect.h"

#include "engine/base/FilePath.h"
#include "engine/base/InOut.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelObject.h"

#include <cstring>
#include <string>

namespace
{
constexpr float kInstanceData[11] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// File order; the ids go by the members' positions.
constexpr EFFECT_CURVE_SLOT kSlots[CModelEffect::CURVE_COUNT] = {
    {213, "VelocityX", CModelEffect::VELOCITY_X}, {215, "VelocityY", CModelEffect::VELOCITY_Y},
    {217, "VelocityZ", CModelEffect::VELOCITY_Z}, {219, "GravityX", CModelEffect::GRAVITY_X},
    {221, "GravityY", CModelEffect::GRAVITY_Y},   {223, "GravityZ", CModelEffect::GRAVITY_Z},
    {225, "Rotation", CModelEffect::ROTATION},    {227, "RotationY", CModelEffect::ROTATION_Y},
    {229, "RotationZ", CModelEffect::ROTATION_Z}, {231, "Color", CModelEffect::COLOR},
    {233, "Alpha", CModelEffect::ALPHA},          {235, "Scale", CModelEffect::SCALE},
    {237, "ScaleY", CModelEffect::SCALE_Y},       {239, "ScaleZ", CModelEffect::SCALE_Z},
    {241, "EmitArea", CModelEffect::EMIT_AREA},
};
} // namespace

// The base constructor runs before m_Curves is constructed, so at that point only the array's
// address may be used, not its curves.
CModelEffect::CModelEffect()
    : CEmitterEffect(EFFECT_TYPE_MODEL, m_Curves, CURVE_COUNT, kSlots, COLOR, ALPHA, kInstanceData,
                     sizeof(kInstanceData))
{
}

int32 CModelEffect::Read(CInOut& archive)
{
    // Reading keeps the name as stored; writing converts a copy, so saving leaves m_ModelFile as
    // it was.
    if (archive.IsReading()) {
        archive.SerializeString("Model", m_ModelFile);
    } else {
        // Written in the path objects' normal form, as the textures are.
        CZQString normal;
        if (!m_ModelFile.IsEmpty())
            normal = CZQString(CFilePath(m_ModelFile.GetString()).GetFolder(true).c_str());
        archive.SerializeString("Model", normal);
    }
    SerializeCurves(archive);
    return 1;
}

void CModelEffect::Reset()
{
    CEmitterEffect::Reset();
    // The pointer is dropped without a release, and stays null until the next Prepare.
    m_pModel = nullptr;
    m_ModelFile = CZQString();
}

void CModelEffect::Prepare()
{
    CBaseEffect::Prepare();
    // With no engine, no such manager or no name the model ends up null: bounds then use radius 1
    // and Draw submits nothing.
    auto* models = m_pEngine ? dynamic_cast<CModelManager*>(m_pEngine->GetManager(MANAGER_MODEL)) : nullptr;
    m_pModel = models && !m_ModelFile.IsEmpty() ? models->GetModel(m_ModelFile.GetString(), 0) : nullptr;
    RequestColorMapRow();
}

void CModelEffect::GetBounds(float minimum[3], float maximum[3])
{
    const float radius = m_pModel ? m_pModel->m_Radius : 1.0f;
    const float sx = Highest(SCALE) * radius;
    const float sy = Highest(SCALE_Y) * radius;
    const float sz = Highest(SCALE_Z) * radius;
    const float e = Highest(EMIT_AREA);
    // With lowest velocity -2, area 1, scale 0.5 and radius 2 this gives -2 - 1 - 1 = -4.
    minimum[0] = Lowest(VELOCITY_X) - e - sx;
    minimum[1] = Lowest(VELOCITY_Y) - sy;
    minimum[2] = Lowest(VELOCITY_Z) - e - sz;
    maximum[0] = Highest(VELOCITY_X) + sx + e;
    maximum[1] = Highest(VELOCITY_Y) + sy;
    maximum[2] = Highest(VELOCITY_Z) + sz + e;
}

bool CModelEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    if (id != 245)
        return CEmitterEffect::SetParameter(id, data, bytes);
    if (!data)
        return false;
    const char* text = static_cast<const char*>(data);
    // The length is capped at bytes, so the caller's text needs no terminator; an earlier zero
    // ends it.
    m_ModelFile = CZQString(std::string(text, strnlen(text, bytes)).c_str());
    Prepare();
    return true;
}

bool CModelEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    if (id != 245)
        return CEmitterEffect::GetParameter(id, data, bytes);
    data = m_ModelFile.GetString();
    // The terminator is counted: a name of 5 characters reports 6 bytes.
    bytes = static_cast<uint32>(m_ModelFile.GetLength() + 1);
    return true;
}
