/*
 * Carries the data shared by instances of one configuration and the runtime node that drives a
 * single render object. The data node reads and writes its name and colour table through an
 * archive and exposes them as numbered properties. The runtime node's Update copies the
 * transformed state into the render object and raises a pending flag; Render hands the object to
 * the instancing renderer and lowers the flag, so Update has to come first. The object comes from
 * the instancing manager, and Destroy gives it back.
 */
#include "render/instancing/InstancingConfig.h"

#include "engine/base/InOut.h"
#include "render/config/ModelConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/instancing/InstancingRenderer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kComponentNames[4] = {"m_ColorR", "m_ColorG", "m_ColorB", "m_ColorA"};
} // namespace

std::string IndexedElementName(const char* name, size_t index)
{
    // Reading and writing both build their names here and so agree: entry 26 of m_ColorR is
    // m_ColorR1a.
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "%zx", index);
    return std::string(name) + suffix;
}

// Data node.

uint32 CInstancingConfigData::GetMemorySize() const
{
    return sizeof(CInstancingConfigData) + SumDataMemorySize(m_Transformer) + SumDataMemorySize(m_Materials) +
           static_cast<uint32>(std::strlen(m_Name.GetString())) +
           static_cast<uint32>(m_Colors.capacity() * sizeof(INSTANCING_COLOR));
}

void CInstancingConfigData::Reset()
{
    CConfigMaterialTransformData::Reset();
    // Only the pointer is dropped; the base is not released here. If the manager lists it for this
    // node, the next AddInstance finds it there, releases its old record and reuses it.
    m_pInstancingBase = nullptr;
    m_Name = CZQString();
    m_Colors.clear();
}

bool CInstancingConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_Name", m_Name, CInOut::OPTIONAL);
    int32 count = static_cast<int32>(m_Colors.size());
    archive.SerializeIntViaText("m_ColorCount", count, CInOut::OPTIONAL);
    if (archive.IsReading()) {
        m_Colors.clear();
        // The count from the file sizes nothing: entries are taken while
        // any of their components is there, a missing one reads 1.0.
        for (size_t i = 0; count > 0 && i < static_cast<size_t>(count); ++i) {
            INSTANCING_COLOR entry;
            bool present = false;
            for (int32 c = 0; c < 4; ++c) {
                const std::string name = IndexedElementName(kComponentNames[c], i);
                if (!archive.HasElement(name.c_str()))
                    continue;
                present = true;
                archive.SerializeFloat(name.c_str(), entry.m_Color[c], CInOut::OPTIONAL);
            }
            // The first index without any component ends the table: with a count of 5 and only
            // entries 0, 1 and 3 in the file, two entries are read.
            if (!present)
                break;
            m_Colors.push_back(entry);
        }
    } else {
        for (size_t i = 0; i < m_Colors.size(); ++i)
            for (int32 c = 0; c < 4; ++c)
                archive.SerializeFloat(IndexedElementName(kComponentNames[c], i).c_str(), m_Colors[i].m_Color[c]);
    }
    return CConfigMaterialTransformData::Serialize(archive);
}

void CInstancingConfigData::Prepare()
{
    PrepareDataChildren(m_Transformer);
    PrepareDataChildren(m_Materials);
}

bool CInstancingConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint32 index = PropertyIndex(id);
    switch (PropertyNumber(id)) {
    case 129:
        size = static_cast<uint32>(std::strlen(m_Name.GetString()) + 1);
        data = reinterpret_cast<const uint8*>(m_Name.GetString());
        return true;
    case 130:
        // The caller receives a pointer, so the count goes into a member that outlives this call;
        // the next query for it overwrites the value.
        m_PropertyScratch = static_cast<int32>(m_Colors.size());
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_PropertyScratch);
        return true;
    case 131:
        if (index < m_Colors.size()) {
            size = sizeof(INSTANCING_COLOR);
            // This points into the table itself, so appending or erasing a variant can invalidate
            // it.
            data = reinterpret_cast<const uint8*>(m_Colors[index].m_Color);
        } else {
            size = 0;
            data = nullptr;
        }
        return true;
    default:
        return CConfigMaterialTransformData::GetProperty(id, size, data);
    }
}

bool CInstancingConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint32 index = PropertyIndex(id);
    switch (PropertyNumber(id)) {
    case 129:
        if (!value)
            return false;
        // The length is capped by size, so the value need not end in a zero.
        m_Name = CZQString(std::string(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), size)).c_str());
        return true;
    // The count and the read form of a variant cannot be set; the table changes through 132
    // (append), 133 (erase) and 134 (overwrite).
    case 130:
    case 131:
        return false;
    case 132: {
        if (!value || size < sizeof(INSTANCING_COLOR))
            return false;
        INSTANCING_COLOR entry;
        std::memcpy(entry.m_Color, value, sizeof(entry.m_Color));
        m_Colors.push_back(entry);
        return true;
    }
    case 133:
        // A bad index is ignored but still reported as handled. Erasing moves the later variants
        // down by one index.
        if (index < m_Colors.size())
            m_Colors.erase(m_Colors.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    case 134:
        if (value && size >= sizeof(INSTANCING_COLOR) && index < m_Colors.size())
            std::memcpy(m_Colors[index].m_Color, value, sizeof(INSTANCING_COLOR));
        return true;
    case 135:
        m_SelectedVariant = static_cast<int32>(index);
        return true;
    // These are accepted without effect and do not reach the base class.
    case 0:
    case 3:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return CConfigMaterialTransformData::SetProperty(id, value, size);
    }
}

const INSTANCING_COLOR* CInstancingConfigData::GetColorVariant(float selector) const
{
    const int32 count = static_cast<int32>(m_Colors.size());
    // With 4 variants a selector of 0.5 gives entry 2, while 1.0 gives 4, which is outside the
    // table and returns null.
    int32 k = static_cast<int32>(selector * static_cast<float>(count));
    // A fixed variant wins even when it lies outside the table; the result is then null, not the
    // selector's entry.
    if (m_SelectedVariant >= 0)
        k = m_SelectedVariant;
    return k >= 0 && k < count ? &m_Colors[size_t(k)] : nullptr;
}

CMaterialConfigData* CInstancingConfigData::GetFirstMaterial() const
{
    return m_Materials.empty() ? nullptr : dynamic_cast<CMaterialConfigData*>(m_Materials.front());
}

// Runtime node.

CInstancingConfig::~CInstancingConfig()
{
    m_Flags = 0;
    m_ActivationCount = 0;
    m_pObject = nullptr;
    m_InstancingFlags = 0;
}

int32 CInstancingConfig::Reset()
{
    m_pObject = nullptr;
    m_InstancingFlags = 0;
    return CConfigMaterialTransform::Reset();
}

CInstancingConfigData* CInstancingConfig::GetInstancingData() const
{
    return dynamic_cast<CInstancingConfigData*>(m_pData);
}

CInstancingManager* CInstancingConfig::InstancingManager() const
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CInstancingManager*>(engine->GetManager(MANAGER_INSTANCING)) : nullptr;
}

int32 CInstancingConfig::Update(const CRenderObjectState& record)
{
    // Cleared first, so that an early return below leaves the instance undrawn.
    m_InstancingFlags &= ~kRenderPending;
    CRenderObjectState state = record;
    if (ApplyTransformers(state, false, false, false) != 1)
        return 0;
    if (!m_pData || !m_pObject)
        return 1;
    // Alpha is the top byte of the colour, followed by red, green and blue: 0x80FF0000 is red with
    // alpha 128/255, about 0.5. Zero alpha ends the update before the object is touched.
    const float alpha = static_cast<float>(state.m_Colour >> 24) / 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    CInstancingRenderObject& object = *m_pObject;
    std::memcpy(object.m_Position, state.m_Position, sizeof(object.m_Position));
    object.SetRotation(D3DXQUATERNION(state.m_Rotation[0], state.m_Rotation[1], state.m_Rotation[2], state.m_Rotation[3]));
    object.m_Scale = state.m_Scale;
    object.SetColor(static_cast<float>((state.m_Colour >> 16) & 255u) / 255.0f,
                    static_cast<float>((state.m_Colour >> 8) & 255u) / 255.0f,
                    static_cast<float>(state.m_Colour & 255u) / 255.0f, alpha);
    // RemoveInstance reads the node's type through this pointer to choose the pool the object goes
    // back to.
    object.m_pConfig = this;
    object.m_Word3 = state.m_RenderFlags;
    object.m_Word4 = state.m_InternalState;
    object.m_VariationSelector = static_cast<float>(state.m_RandomByte) / 255.0f;
    object.m_DamageFactor = static_cast<float>(state.m_StateByte) / 255.0f;
    m_InstancingFlags |= kRenderPending;
    return 1;
}

void CInstancingConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    if ((m_InstancingFlags & kRenderPending) == 0)
        return;
    // Lowered before the hand-over, so a second Render without a new Update adds nothing.
    m_InstancingFlags &= ~kRenderPending;
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    CRenderer* renderer = engine ? engine->GetRenderer(RENDERER_INSTANCING) : nullptr;
    if (renderer && m_pObject)
        renderer->AddObject(m_pObject);
}

void CInstancingConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    // The manager is reached through m_pData, so the object can be returned only while the data is
    // attached.
    if (m_pData && m_pObject) {
        if (CInstancingManager* manager = InstancingManager())
            manager->RemoveInstance(m_pObject);
        m_pObject = nullptr;
    }
}
