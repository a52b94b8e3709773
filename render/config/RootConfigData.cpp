#include "render/config/RootConfigData.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"

#include <cmath>
#include <cstring>
#include <set>

namespace
{
// The list element of each child type, by type 1 to 10.
constexpr const char* kListNames[CRootConfigData::kKindCount] = {
    "m_Disasters", "m_Files",         "m_Models",     "m_Clothes",    "m_Effects",
    "m_InstancingModels", "m_InstancingBBClusters", "m_TerrainDecals", "m_Collisions", "m_Sequences",
};
// The order lists are released and prepared in.
constexpr int32 kResetOrder[] = {CONFIG_DISASTER,         CONFIG_COLLISION,   CONFIG_FILE,    CONFIG_MODEL,
                                 CONFIG_CLOTH,            CONFIG_EFFECT,      CONFIG_INSTANCING_MODEL,
                                 CONFIG_INSTANCING_BBCLUSTER, CONFIG_TERRAINDECAL, CONFIG_SEQUENCE};
// The order they are written in.
constexpr int32 kWriteOrder[] = {CONFIG_DISASTER,          CONFIG_FILE,           CONFIG_MODEL,
                                 CONFIG_CLOTH,             CONFIG_EFFECT,         CONFIG_INSTANCING_MODEL,
                                 CONFIG_INSTANCING_BBCLUSTER, CONFIG_TERRAINDECAL, CONFIG_COLLISION,
                                 CONFIG_SEQUENCE};
// The lists that hear of changed settings.
constexpr int32 kLoadedOrder[] = {CONFIG_FILE,   CONFIG_MODEL,           CONFIG_CLOTH,
                                  CONFIG_EFFECT, CONFIG_INSTANCING_MODEL, CONFIG_INSTANCING_BBCLUSTER,
                                  CONFIG_SEQUENCE, CONFIG_TERRAINDECAL};

// Property numbers of the lists' counts: accepted on writing, except those
// of disasters and collisions.
struct SCountProperty
{
    uint16 m_Number;
    int32 m_Kind;
    bool m_Accepted;
};
constexpr SCountProperty kCountProperties[] = {
    {13, CONFIG_DISASTER, false},         {17, CONFIG_FILE, true},          {20, CONFIG_MODEL, true},
    {23, CONFIG_CLOTH, true},             {26, CONFIG_EFFECT, true},        {29, CONFIG_INSTANCING_MODEL, true},
    {32, CONFIG_INSTANCING_BBCLUSTER, true}, {35, CONFIG_TERRAINDECAL, true}, {38, CONFIG_COLLISION, false},
    {41, CONFIG_SEQUENCE, true},
};

const SCountProperty* FindCountProperty(uint16 number)
{
    for (const SCountProperty& entry : kCountProperties)
        if (entry.m_Number == number)
            return &entry;
    return nullptr;
}

bool AnswerWord(uint32 value, uint32& size, const uint8*& data)
{
    static uint32 s_Word = 0;
    s_Word = value;
    size = sizeof(s_Word);
    data = reinterpret_cast<const uint8*>(&s_Word);
    return true;
}

// Every track element of a sequence that targets a model (animation
// elements) or an effect (effect elements).
template <class TVisit>
void ForEachTargetingElement(const std::vector<CZQ3DConfigData*>& sequences, TVisit&& visit)
{
    for (CZQ3DConfigData* node : sequences) {
        auto* sequence = static_cast<CSequenceConfigData*>(node);
        if (!sequence)
            continue;
        for (auto& [id, track] : sequence->m_Tracks) {
            for (CTrackElement* element : track) {
                if (!element)
                    continue;
                if (element->GetType() == 0)
                    visit(CONFIG_MODEL, *element);
                else if (element->GetType() == 1)
                    visit(CONFIG_EFFECT, *element);
            }
        }
    }
}
} // namespace

void CRootConfigData::ExchangeBoneLinkModels(int32 a, int32 b)
{
    for (const std::vector<CZQ3DConfigData*>& list : m_Lists) {
        for (CZQ3DConfigData* node : list) {
            auto* bearer = node && node->HasTransformer() ? dynamic_cast<CConfigTransformData*>(node) : nullptr;
            if (!bearer)
                continue;
            for (CZQ3DConfigData* child : bearer->m_Transformer) {
                if (!child || child->GetType() != CONFIG_BONELINK_TRANSFORM)
                    continue;
                int32& model = static_cast<CBoneLinkTransformConfigData*>(child)->m_ModelID;
                if (model == a)
                    model = b;
                else if (model == b)
                    model = a;
            }
        }
    }
}

uint32 CRootConfigData::GetMemorySize() const
{
    uint32 bytes = sizeof(CRootConfigData) + static_cast<uint32>(std::strlen(m_FileName.GetString()));
    for (const std::vector<CZQ3DConfigData*>& list : m_Lists)
        bytes += SumDataMemorySize(list);
    bytes += static_cast<uint32>(m_SequenceTargets.capacity() * 8);
    return bytes + 8 * static_cast<uint32>(m_SequenceIndex.size());
}

bool CRootConfigData::IsLoaded() const
{
    if (!m_Loaded)
        return false;
    const CIncludeWalk walk(this);
    return AreDataChildrenLoaded(GetList(CONFIG_FILE));
}

void CRootConfigData::Reset()
{
    for (int32 i = 0; i < 3; ++i)
        m_Center[i] = m_Extent[i] = 0.0f;
    m_Radius = 0.0f;
    m_RenderPropertyFlags = kDefaultFlags;
    m_Reserved = 0;
    CZQ3DConfigData::Reset();
    m_SequenceIndex.clear();
    m_SequenceTargets.clear();
    for (int32 kind : kResetOrder)
        ReleaseDataChildren(List(kind));
    m_Prepared = 0;
    m_FileName = CZQString();
}

bool CRootConfigData::Serialize(CInOut& archive)
{
    for (int32 kind : kWriteOrder)
        SerializeChildConfigs(archive, kListNames[kind - kFirstKind], List(kind), kind);
    uint32 flags = m_RenderPropertyFlags & kFileFlagsMask;
    if (archive.SerializeUIntMember("m_RenderPropertyFlags", flags, CInOut::OPTIONAL) && archive.IsReading())
        m_RenderPropertyFlags = flags & kFileFlagsMask;
    archive.SerializeFloat("m_Center.x", m_Center[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Center.y", m_Center[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Center.z", m_Center[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.x", m_Extent[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.y", m_Extent[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.z", m_Extent[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Radius", m_Radius, CInOut::OPTIONAL);
    return SerializeConfigHeader(archive, true);
}

void CRootConfigData::Prepare()
{
    for (int32 kind : kResetOrder)
        PrepareDataChildren(List(kind));
    RebuildSequenceTargets();
    RebuildSequenceIdIndex();
    m_Prepared = 1;
}

void CRootConfigData::OnLoaded()
{
    const CIncludeWalk walk(this);
    for (int32 kind : kLoadedOrder)
        NotifyLoadedDataChildren(List(kind));
}

bool CRootConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    if (const SCountProperty* count = FindCountProperty(number))
        return AnswerWord(GetRootListCount(count->m_Kind), size, data);
    switch (number) {
    case 6:
        size = sizeof(m_Center);
        data = reinterpret_cast<const uint8*>(m_Center);
        return true;
    case 7:
        size = sizeof(m_Extent);
        data = reinterpret_cast<const uint8*>(m_Extent);
        return true;
    case 16:
        size = sizeof(m_RenderPropertyFlags);
        data = reinterpret_cast<const uint8*>(&m_RenderPropertyFlags);
        return true;
    case 49:
        return AnswerWord(UpdateMaterialVertexFormats(), size, data);
    default:
        return CZQ3DConfigData::GetProperty(id, size, data);
    }
}

bool CRootConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    if (const SCountProperty* count = FindCountProperty(number))
        return count->m_Accepted;
    switch (number) {
    case 6:
        if (!value || size < sizeof(m_Center))
            return false;
        std::memcpy(m_Center, value, sizeof(m_Center));
        return true;
    case 7:
        if (!value || size < sizeof(m_Extent))
            return false;
        std::memcpy(m_Extent, value, sizeof(m_Extent));
        m_Radius = std::sqrt(m_Extent[0] * m_Extent[0] + m_Extent[1] * m_Extent[1] + m_Extent[2] * m_Extent[2]);
        return true;
    case 16:
        if (!value || size < sizeof(m_RenderPropertyFlags))
            return false;
        // Stored as given; only writing the file masks it.
        std::memcpy(&m_RenderPropertyFlags, value, sizeof(m_RenderPropertyFlags));
        return true;
    case 49:
    case 50:
        return true;
    default:
        return CZQ3DConfigData::SetProperty(id, value, size);
    }
}

uint32 CRootConfigData::GetRootListCount(int32 kind) const
{
    return IsChildKind(kind) ? static_cast<uint32>(GetList(kind).size()) : 0;
}

CZQ3DConfigData* CRootConfigData::GetRootListChild(uint32 index, int32 kind) const
{
    return IsChildKind(kind) && index < GetList(kind).size() ? GetList(kind)[index] : nullptr;
}

bool CRootConfigData::AddRootListChild(CZQ3DConfigData* child)
{
    if (!child || !IsChildKind(child->GetType()))
        return false;
    AppendDataChild(child, this, List(child->GetType()));
    if (child->GetType() == CONFIG_SEQUENCE) {
        RebuildSequenceTargets();
        RebuildSequenceIdIndex();
    }
    return true;
}

bool CRootConfigData::SwapRootListChildren(int32 kind, uint32 first, uint32 second)
{
    if (!IsChildKind(kind) || !SwapDataChildren(List(kind), first, second))
        return false;
    const auto a = static_cast<int32>(first);
    const auto b = static_cast<int32>(second);
    if (kind == CONFIG_MODEL || kind == CONFIG_EFFECT) {
        ForEachTargetingElement(GetList(CONFIG_SEQUENCE), [&](int32 type, CTrackElement& element) {
            if (type != kind)
                return;
            if (element.m_TargetIndex == a)
                element.m_TargetIndex = b;
            else if (element.m_TargetIndex == b)
                element.m_TargetIndex = a;
        });
    }
    if (kind == CONFIG_MODEL)
        ExchangeBoneLinkModels(a, b);
    if (kind == CONFIG_COLLISION)
        for (CZQ3DConfigData* cloth : GetList(CONFIG_CLOTH))
            if (cloth)
                CClothConfigData::SwapCollisionIndices(static_cast<CClothConfigData*>(cloth)->m_CollisionIndex, a, b);
    if (kind == CONFIG_MODEL || kind == CONFIG_EFFECT || kind == CONFIG_SEQUENCE)
        RebuildSequenceTargets();
    if (kind == CONFIG_SEQUENCE)
        RebuildSequenceIdIndex();
    return true;
}

bool CRootConfigData::RemoveRootListChild(int32 kind, uint32 index)
{
    if (!IsChildKind(kind) || !RemoveDataChild(List(kind), index))
        return false;
    if (kind == CONFIG_MODEL || kind == CONFIG_EFFECT) {
        for (CZQ3DConfigData* node : GetList(CONFIG_SEQUENCE))
            if (node)
                static_cast<CSequenceConfigData*>(node)->RemoveNodeReferences(kind, static_cast<int32>(index));
        RebuildSequenceTargets();
    }
    if (kind == CONFIG_COLLISION)
        for (CZQ3DConfigData* cloth : GetList(CONFIG_CLOTH))
            if (cloth)
                CClothConfigData::RemoveCollisionIndex(static_cast<CClothConfigData*>(cloth)->m_CollisionIndex,
                                                       static_cast<int32>(index));
    // The targets derive from the sequences present: a removed sequence's
    // nodes are no longer driven, or they would never be drawn again.
    if (kind == CONFIG_SEQUENCE) {
        RebuildSequenceTargets();
        RebuildSequenceIdIndex();
    }
    return true;
}

void CRootConfigData::RebuildSequenceTargets()
{
    std::set<std::pair<int32, uint32>> targets;
    ForEachTargetingElement(GetList(CONFIG_SEQUENCE), [&](int32 type, const CTrackElement& element) {
        if (element.m_TargetIndex >= 0)
            targets.emplace(type, static_cast<uint32>(element.m_TargetIndex));
    });
    m_SequenceTargets.assign(targets.begin(), targets.end());
}

void CRootConfigData::RebuildSequenceIdIndex()
{
    m_SequenceIndex.clear();
    const std::vector<CZQ3DConfigData*>& sequences = GetList(CONFIG_SEQUENCE);
    for (size_t i = 0; i < sequences.size(); ++i) {
        const auto* sequence = static_cast<const CSequenceConfigData*>(sequences[i]);
        // The first position of an id wins.
        if (sequence && sequence->IsLoaded())
            m_SequenceIndex.emplace(sequence->m_SequenceID, static_cast<uint32>(i));
    }
}

int32 CRootConfigData::FindSequenceIndex(int32 sequence) const
{
    const auto found = m_SequenceIndex.find(sequence);
    return found == m_SequenceIndex.end() ? -1 : static_cast<int32>(found->second);
}

uint32 CRootConfigData::UpdateMaterialVertexFormats()
{
    uint32 changed = 0;
    for (CZQ3DConfigData* node : GetList(CONFIG_MODEL))
        if (auto* model = dynamic_cast<CModelConfigData*>(node))
            changed += static_cast<uint32>(
                CConfigMaterialTransformData::UpdateMaterialVertexFormats(model->m_FileName.GetString(), model));
    for (CZQ3DConfigData* node : GetList(CONFIG_CLOTH))
        if (auto* cloth = dynamic_cast<CClothConfigData*>(node))
            changed += static_cast<uint32>(
                CConfigMaterialTransformData::UpdateMaterialVertexFormats(cloth->m_FileName.GetString(), cloth));
    for (CZQ3DConfigData* node : GetList(CONFIG_INSTANCING_MODEL))
        if (auto* instanced = dynamic_cast<CInstancingModelConfigData*>(node))
            changed += static_cast<uint32>(CConfigMaterialTransformData::UpdateMaterialVertexFormats(
                instanced->m_InstancingModel.GetString(), instanced));
    return changed;
}
