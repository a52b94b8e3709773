/*
 * Holds a cloth's settings and drives its render object through the frames. The data half moves
 * settings through an archive or numbered properties, and recomputes what depends on them: the
 * wind vector from its angle and the two material positions from the material list. The node half
 * reaches the managers through its data's engine, so without data or engine it makes and draws
 * nothing. Each frame Update copies the state into the render object and raises m_RenderPending,
 * and Render then queues the object once. A change of cloth file or simulation switch replaces the
 * render object.
 */
#include "render/config/ClothConfig.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothSimulation.h"
#include "render/config/ModelConfig.h"
#include "render/config/ObjectBoundsProperty.h"
#include "render/config/RootConfig.h"
#include "render/cloth/ClothRenderer.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/resources/TextureManager.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

// Data.

const char* const CClothConfigData::kShaderFiles[kShaderCount] = {
    "data/system/shaders/fx/cloth.fx",
    "data/system/shaders/fx/cloth_line.fx",
    "data/system/shaders/fx/cloth_glyph.fx",
    "data/system/shaders/fx/cloth_uncolored_glyph.fx",
};
// Entry i is the label of kShaderFiles[i], so both tables must keep the same order and length.
const char* const CClothConfigData::kShaderNames[kShaderCount] = {
    "Cloth",
    "Line",
    "Cloth with Glyph",
    "Colored Cloth with Glyph",
};

// Answers point into the object itself or into a static, not into a copy. The caller has to use
// them before the member, the string or the list changes.
bool CClothConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    if (number >= 8 && number <= 10)
        return AnswerShaderChoice(id, kShaderFiles, kShaderNames, kShaderCount, size, data);
    // The list size is not stored as an int32 member, so the answer needs a place that outlives
    // the call. All cloth data share this one, and the next query for 123 overwrites it.
    static int32 s_Count = 0;
    uint32 length = 0;
    if (uint8* member = Member(number, length)) {
        size = length;
        data = member;
        return true;
    }
    // The entry comes from the high 16 bits of the id: 131196 is 2 * 65536 + 124 and asks for
    // entry 2 of the collision list.
    const uint32 entry = PropertyIndex(id);
    switch (number) {
    case 114:
        size = static_cast<uint32>(m_FileName.GetLengthWithTerminator());
        data = reinterpret_cast<const uint8*>(m_FileName.GetString());
        return true;
    case 123:
        s_Count = static_cast<int32>(m_CollisionIndex.size());
        size = 4;
        data = reinterpret_cast<const uint8*>(&s_Count);
        return true;
    case 124:
        // An entry past the end still counts as answered, but with size 0 and null data, so
        // callers must check the size before reading.
        size = entry < m_CollisionIndex.size() ? 4 : 0;
        data = entry < m_CollisionIndex.size() ? reinterpret_cast<const uint8*>(&m_CollisionIndex[entry]) : nullptr;
        return true;
    default:
        return CConfigMaterialTransformData::GetProperty(id, size, data);
    }
}

uint32 CClothConfigData::GetMemorySize() const
{
    return sizeof(CClothConfigData) + static_cast<uint32>(m_FileName.GetLengthWithTerminator()) + SumDataMemorySize(m_Transformer) +
           SumDataMemorySize(m_Materials);
}

// The wind becomes a zero vector here, which differs from what ComputeLocalWind gives for angle 0.
// It stays zero until Serialize or property 117 computes it.
void CClothConfigData::Reset()
{
    m_FileName = CZQString();
    m_IsDoubleSided = 0;
    m_UniqueSimulation = 0;
    m_LocalWindDirection = 0.0f;
    m_Gravity = 0.1f;
    m_RippleSize = m_RippleNormalIntensity = m_RippleParallaxIntensity = m_LineSize = 1.0f;
    m_CollisionIndex.clear();
    m_LocalWind[0] = m_LocalWind[1] = m_LocalWind[2] = 0.0f;
    m_LineMaterial = m_ClothMaterial = -1;
    CConfigMaterialTransformData::Reset();
}

bool CClothConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsDoubleSided", m_IsDoubleSided, CInOut::OPTIONAL);
    archive.SerializeBool("m_UniqueSimulation", m_UniqueSimulation, CInOut::OPTIONAL);
    archive.SerializeFloat("m_LocalWindDirection", m_LocalWindDirection, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Gravity", m_Gravity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleNormalIntensity", m_RippleNormalIntensity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleParallaxIntensity", m_RippleParallaxIntensity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleSize", m_RippleSize, CInOut::OPTIONAL);
    archive.SerializeFloat("m_LineSize", m_LineSize, CInOut::OPTIONAL);
    // Reading appends to the list, so entries already held stay in front of the ones from the
    // archive. A child with another name, or whose text does not parse as an integer, adds
    // nothing.
    if (archive.IsReading()) {
        ForEachChildElement(archive, [&](const CZQString& name) {
            int32 index = 0;
            if (std::strcmp(name.GetString(), "m_CollisionIndex") == 0 &&
                archive.SerializeIntText(archive.GetCurrentNode(), index))
                m_CollisionIndex.push_back(index);
            return true;
        });
    } else {
        for (int32 index : m_CollisionIndex)
            archive.SerializeInt("m_CollisionIndex", index);
    }
    // The vector itself is not archived, only the angle. This must follow the read of
    // m_LocalWindDirection above.
    ComputeLocalWind();
    if (!CConfigMaterialTransformData::Serialize(archive))
        return false;
    // Runs after the base has read the material list, because the positions it stores index
    // m_Materials.
    if (archive.IsReading())
        ClassifyMaterials();
    return true;
}

// Adding pi turns the heading round, so the result is a unit vector in the XZ plane opposite to
// the angle. Angle 0 gives about (0, 0, -1), and pi / 2 gives about (-1, 0, 0).
void CClothConfigData::ComputeLocalWind()
{
    const float d = m_LocalWindDirection + 3.1415927f;
    m_LocalWind[0] = std::sin(d);
    m_LocalWind[1] = 0.0f;
    m_LocalWind[2] = std::cos(d);
}

// GetProperty reads and SetProperty writes through the pointer returned here, so one table serves
// both. The size is 4 unless a case lowers it to 1 for the byte switches, and it means nothing
// when the result is null.
uint8* CClothConfigData::Member(uint16 number, uint32& size)
{
    size = 4;
    switch (number) {
    case 115:
        size = 1;
        return &m_IsDoubleSided;
    case 116:
        size = 1;
        return &m_UniqueSimulation;
    case 117:
        return reinterpret_cast<uint8*>(&m_LocalWindDirection);
    case 118:
        return reinterpret_cast<uint8*>(&m_Gravity);
    case 119:
        return reinterpret_cast<uint8*>(&m_RippleSize);
    case 120:
        return reinterpret_cast<uint8*>(&m_RippleNormalIntensity);
    case 121:
        return reinterpret_cast<uint8*>(&m_RippleParallaxIntensity);
    case 122:
        return reinterpret_cast<uint8*>(&m_LineSize);
    default:
        return nullptr;
    }
}

bool CClothConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    const uint32 entry = PropertyIndex(id);
    uint32 length = 0;
    if (uint8* member = Member(number, length)) {
        // A short value is refused before anything is written; bytes beyond the member's size are
        // ignored.
        if (!value || size < length)
            return false;
        std::memcpy(member, value, length);
        // The wind vector is derived from the angle, so it would keep the old direction without
        // this.
        if (number == 117)
            ComputeLocalWind();
        return true;
    }
    int32 word = 0;
    // The list edits below carry one 32-bit position, copied with memcpy because the byte pointer
    // may not be aligned.
    const bool hasWord = value && size >= 4;
    if (hasWord)
        std::memcpy(&word, value, 4);
    switch (number) {
    case 114: {
        if (!value)
            return false;
        const char* text = reinterpret_cast<const char*>(value);
        // The length is bounded by size, so the text may arrive without a terminator. The copy
        // through std::string supplies one.
        m_FileName = CZQString(std::string(text, strnlen(text, size)).c_str());
        // The new file brings its own materials, so the list is rebuilt first and classified
        // afterwards. In the other order the two positions would describe the old list.
        RebuildMaterialsFromModel(this, m_FileName.GetString());
        ClassifyMaterials();
        return true;
    }
    case 125:
        if (!hasWord)
            return false;
        m_CollisionIndex.push_back(word);
        return true;
    case 126:
        // Erasing needs no value, only the entry in the id. An entry past the end changes nothing
        // and still reports success.
        if (entry < m_CollisionIndex.size())
            m_CollisionIndex.erase(m_CollisionIndex.begin() + entry);
        return true;
    case 127:
        if (hasWord && entry < m_CollisionIndex.size())
            m_CollisionIndex[entry] = word;
        return true;
    // Accepted without effect, and not passed on to the base.
    case 0:
    case 3:
        return true;
    default:
        return CConfigMaterialTransformData::SetProperty(id, value, size);
    }
}

// Walking from the back keeps the positions still to be visited unchanged by an erase. With
// position 2, the list {1, 3, 2, 3} becomes {1, 2, 2}: both 3s move down and the 2 goes. An empty
// list ends the loop at once.
void CClothConfigData::RemoveCollisionIndex(std::vector<int32>& list, int32 position)
{
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == position)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else if (list[i] > position)
            --list[i];
    }
}

// The else matters: an entry just changed from a to b must not be turned back by the second test.
// With a = 0 and b = 2, {0, 2, 1} becomes {2, 0, 1}.
void CClothConfigData::SwapCollisionIndices(std::vector<int32>& list, int32 a, int32 b)
{
    for (int32& index : list) {
        if (index == a)
            index = b;
        else if (index == b)
            index = a;
    }
}

void CClothConfigData::ClassifyMaterials()
{
    m_LineMaterial = m_ClothMaterial = -1;
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        const auto* material = dynamic_cast<const CMaterialConfigData*>(m_Materials[i]);
        if (material && strcasecmp(material->m_Name.GetString(), "line") == 0)
            m_LineMaterial = int32(i);
        else
            m_ClothMaterial = int32(i);
    }
}

// Node.

CClothManager* CClothConfig::ClothManager() const
{
    // Null when the data, the engine or a manager of the right type is absent; callers test for
    // it.
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CClothManager*>(engine->GetManager(MANAGER_CLOTH)) : nullptr;
}

int32 CClothConfig::Reset()
{
    // Has to run while m_pData still leads to the engine, since the texture goes back through the
    // engine's texture manager.
    ReleaseGlyphTexture();
    m_pRenderObject = nullptr;
    m_RenderPending = false;
    return CConfigMaterialTransform::Reset();
}

void CClothConfig::Create()
{
    CConfigMaterialTransform::Create();
    CreateRenderObject();
}

bool CClothConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    // The base goes first, so a refused value leaves the render object as it was.
    if (!CConfigMaterialTransform::SetProperty(property, value, length))
        return false;
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number != 114 && number != 116)
        return true;
    // A new file or simulation switch: one new render object for the old one.
    if (CClothManager* manager = ClothManager())
        manager->ReleaseRenderObject(m_pRenderObject);
    m_pRenderObject = nullptr;
    m_RenderPending = false;
    // Follows the store of the new value, because the simulation switch is read from the data
    // while the object is made.
    CreateRenderObject();
    RecreateMaterials(this);
    return true;
}

bool CClothConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number != 6 && number != 7)
        return CConfigMaterialTransform::GetProperty(property, length, data);
    return AnswerObjectBounds(m_pRenderObject, number, length, data);
}

// Overwrites the pointer without releasing what it held, so a caller that replaces an object
// releases the old one first, as SetProperty does. The pointer is null when the manager or the
// data is absent.
void CClothConfig::CreateRenderObject()
{
    CClothManager* manager = ClothManager();
    CClothConfigData* description = GetDescription();
    m_pRenderObject = manager && description ? manager->CreateRenderObject(this, description->m_UniqueSimulation != 0)
                                             : nullptr;
    if (m_pRenderObject)
        m_pRenderObject->SetOwner(this);
}

void CClothConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    if (CClothManager* manager = ClothManager())
        manager->ReleaseRenderObject(m_pRenderObject);
    m_pRenderObject = nullptr;
    m_RenderPending = false;
    ReleaseGlyphTexture();
}

// The pending flag drops first, so every early return leaves nothing for Render to queue.
// Transformers work on a copy, and the caller's record stays unchanged.
int32 CClothConfig::Update(const CRenderObjectState& record)
{
    m_RenderPending = false;
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    CRenderObjectState state = record;
    if (ApplyFrameTransformers(state) != 1)
        return 0;
    // Returns 1 although nothing will be drawn: the frame counts as handled while the mesh is
    // still on its way.
    if (!m_pRenderObject || !IsValid() || !MeshReady(*m_pRenderObject))
        return 1;
    // Damage above 200 unfolds the cloth whatever the game asks; once folded
    // away it is not drawn.
    const bool furl = state.m_StateByte < kFurlDamage && (state.m_RenderFlags & kFurlFlag) != 0;
    // The object keeps its earlier placement on this path, since none of the setters below run.
    if (furl && m_pRenderObject->GetFurlState() == CClothRenderObject::FURL_FURLED)
        return 0;
    float position[3] = {state.m_Position[0], state.m_Position[1], state.m_Position[2]};
    // A sinking object goes down by 2 t² (t in seconds since the sinking began).
    if (const auto* root = dynamic_cast<const CRootConfig*>(m_pParent); root && root->m_MarkTime != -1 && engine) {
        // The unsigned difference stays right when the millisecond counter wraps. Three seconds
        // after the mark the cloth is 2 * 3 * 3 = 18 units lower.
        const float seconds = float(uint32(engine->m_TotalTime) - uint32(root->m_MarkTime)) * 0.001f;
        position[1] -= 2.0f * seconds * seconds;
    }
    CClothRenderObject& object = *m_pRenderObject;
    object.SetPosition(position);
    object.SetRotation(D3DXQUATERNION(state.m_Rotation[0], state.m_Rotation[1], state.m_Rotation[2], state.m_Rotation[3]));
    object.SetScale(state.m_Scale);
    object.SetColour(state.m_Colour);
    object.SetDamage(state.m_StateByte);
    object.m_Word3 = state.m_RenderFlags;
    object.m_Word4 = state.m_InternalState;
    object.SetFurled(furl);
    // The limits differ, so at damage 210 with both flags set the wind still blows while the cloth
    // no longer furls.
    object.SetLocalWind(state.m_StateByte <= kLocalWindDamage && (state.m_RenderFlags & kLocalWindFlag) != 0);
    m_RenderPending = true;
    return 1;
}

bool CClothConfig::MeshReady(const CClothRenderObject& object)
{
    return object.Simulation && (object.Simulation->Flags & CClothSimulation::kInitialised) != 0;
}

void CClothConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    if (!m_RenderPending)
        return;
    // Cleared before the renderer is looked up, so one Update yields at most one queued object,
    // even if Render runs twice or no renderer exists.
    m_RenderPending = false;
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* renderer = engine ? dynamic_cast<CClothRenderer*>(engine->GetRenderer(RENDERER_CLOTH)) : nullptr;
    if (renderer && m_pRenderObject)
        renderer->AddObject(m_pRenderObject);
}

// The old texture goes back first, whatever the new name is. If there is no texture manager, the
// node ends up without a texture.
void CClothConfig::SetGlyphTexture(const char* file)
{
    ReleaseGlyphTexture();
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures && file && file[0] != '\0')
        m_pGlyphTexture = textures->LoadTexture(file);
}

void CClothConfig::ReleaseGlyphTexture()
{
    if (!m_pGlyphTexture)
        return;
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr)
        textures->ReleaseTexture(m_pGlyphTexture);
    // Cleared even when no texture manager was reached, so a later call does not release it again.
    m_pGlyphTexture = nullptr;
}
