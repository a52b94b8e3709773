/*
 * Runs a root node that owns child nodes in one array per kind and forwards updating, drawing, ray
 * tests and property calls to them. Create makes the nodes from the data's lists, marks the ones
 * that sequences target and fills the flat list that Update and Render walk; adding, swapping or
 * removing a child refreshes that list. The node arrays and the data's lists are addressed by the
 * same index, so both have to change together. Sequence calls work on this root's running
 * playbacks and pass down into the roots of included files.
 */
#include "render/config/RootConfig.h"

#include "platform/File.h"
#include "render/config/ClothConfig.h"
#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderCommandArguments.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/CameraManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
constexpr float kLargest = std::numeric_limits<float>::max();
// Bit 3 of the record's flag word starts the mark time.
constexpr uint32 kMarkFlag = 0x8;

// The update order of the flat list and the order of the validity test and
// of creation.
constexpr int32 kFlatOrder[] = {CONFIG_DISASTER,      CONFIG_FILE,          CONFIG_MODEL,
                                CONFIG_CLOTH,         CONFIG_EFFECT,        CONFIG_INSTANCING_MODEL,
                                CONFIG_INSTANCING_BBCLUSTER, CONFIG_TERRAINDECAL, CONFIG_COLLISION};
// Unlike the flat order this one has the sequences: they are created and tested like other
// children, but UpdateSequences drives them, not the flat list.
constexpr int32 kCreateOrder[] = {CONFIG_DISASTER,    CONFIG_COLLISION,           CONFIG_FILE,
                                  CONFIG_MODEL,       CONFIG_CLOTH,               CONFIG_EFFECT,
                                  CONFIG_INSTANCING_MODEL, CONFIG_INSTANCING_BBCLUSTER, CONFIG_SEQUENCE,
                                  CONFIG_TERRAINDECAL};
// Disaster and collision children are absent, so Destroy makes no call on them.
constexpr int32 kDestroyOrder[] = {CONFIG_FILE,          CONFIG_MODEL,    CONFIG_CLOTH,
                                   CONFIG_EFFECT,        CONFIG_INSTANCING_MODEL, CONFIG_INSTANCING_BBCLUSTER,
                                   CONFIG_SEQUENCE,      CONFIG_TERRAINDECAL};
// The order has no effect on the result, as ComputeBounds only takes minima and maxima; what
// counts is which kinds are listed. Sequences add no box.
constexpr int32 kBoundsOrder[] = {CONFIG_DISASTER,      CONFIG_COLLISION,     CONFIG_FILE,
                                  CONFIG_MODEL,         CONFIG_CLOTH,         CONFIG_EFFECT,
                                  CONFIG_INSTANCING_MODEL, CONFIG_INSTANCING_BBCLUSTER, CONFIG_TERRAINDECAL};

const float kNoBounds[3] = {0.0f, 0.0f, 0.0f};

// A plain range test: a transform kind is recognised only if its enumerator lies between these
// two, and no other kind may be placed there.
bool IsTransformType(int32 type)
{
    return type >= CONFIG_LOD_TRANSFORM && type <= CONFIG_RENDERFLAG_TRANSFORM;
}
} // namespace

// Visits the roots of directly included files only. Deeper levels are reached because the visitors
// call the same root method again on the root they are given. The cast relies on the file array
// holding nothing but file nodes.
template <class TVisit>
void CRootConfig::ForEachIncludedRoot(TVisit&& visit) const
{
    // Counted with 32 bits: a file may include more than 255 others.
    const std::vector<CConfig*>& files = Array(CONFIG_FILE);
    for (uint32 i = 0; i < files.size(); ++i) {
        if (!files[i])
            continue;
        if (CRootConfig* root = static_cast<CFileConfig*>(files[i])->GetRoot())
            visit(*root);
    }
}

CRootConfig::~CRootConfig()
{
    // The call names this class because the destructor of a base runs after any derived part is
    // gone, so virtual dispatch could not reach further anyway.
    CRootConfig::Reset();
}

CRootConfigData* CRootConfig::GetRootData() const
{
    return static_cast<CRootConfigData*>(m_pData);
}

// Gives 0 without data or engine, so a mark or stop time taken in that state counts from 0.
uint32 CRootConfig::EngineTime() const
{
    return m_pData && m_pData->m_pEngine ? static_cast<uint32>(m_pData->m_pEngine->m_TotalTime) : 0;
}

// The pointer leads into the data node, or to a constant zero triple when there is none, so it is
// not null but must not outlive the data.
const float* CRootConfig::GetCenter() const
{
    return m_pData ? GetRootData()->m_Center : kNoBounds;
}

const float* CRootConfig::GetExtent() const
{
    return m_pData ? GetRootData()->m_Extent : kNoBounds;
}

float CRootConfig::GetRadius() const
{
    return m_pData ? GetRootData()->m_Radius : 0.0f;
}

uint32 CRootConfig::GetDefaultFlags() const
{
    return m_pData ? GetRootData()->m_RenderPropertyFlags : 0;
}

// A child slot costs 4 bytes even when it is null, plus the child's own size. Three slots with
// children of 100 and 200 bytes and one null add 312. The flat list is counted by capacity, the
// playbacks only as 4 bytes per entry.
uint32 CRootConfig::GetMemorySize() const
{
    uint32 bytes = sizeof(*this);
    for (const std::vector<CConfig*>& array : m_Children)
        for (const CConfig* child : array)
            bytes += 4 + (child ? child->GetMemorySize() : 0);
    bytes += static_cast<uint32>(m_Flat.capacity() * sizeof(CConfig*));
    return bytes + 4 * static_cast<uint32>(m_Running.size());
}

// A root without data counts as valid. With data, the data must be loaded first and then each
// non-null child must be valid, so one child still waiting makes the whole root invalid.
bool CRootConfig::IsValid() const
{
    if (!m_pData)
        return true;
    if (!m_pData->IsLoaded())
        return false;
    for (int32 type : kCreateOrder)
        for (const CConfig* child : Array(type))
            if (child && !child->IsValid())
                return false;
    return true;
}

bool CRootConfig::IsDataLoaded() const
{
    // Bit 0 is set at the end of Create's child work and cleared by Reset; Destroy leaves it as it
    // is.
    return (m_StateBits & 1) && (!m_pData || m_pData->IsLoaded());
}

// The caller must drop its own entry for the playback, which belongs to the manager again once it
// is freed.
void CRootConfig::ReturnSequence(CSequenceObject* playback)
{
    playback->Clear();
    if (CConfigManager* manager = Manager())
        manager->FreeSequenceObject(playback);
}

void CRootConfig::ReleaseChildren(int32 type)
{
    ReleaseChildConfigs(Array(type), this);
}

int32 CRootConfig::Reset()
{
    CConfig::Reset();
    // Playbacks hold pointers to sequence nodes, so they go back before the children are released.
    for (CSequenceObject* playback : m_Running)
        ReturnSequence(playback);
    m_Running.clear();
    // The loop counts through the enumerators, so a new child kind has to lie between these two to
    // be released here.
    for (int32 type = CONFIG_DISASTER; type <= CONFIG_SEQUENCE; ++type)
        ReleaseChildren(type);
    // The flat list holds bare pointers to nodes that have just been released; it must be emptied
    // before anything walks it again.
    m_Flat.clear();
    m_StateBits &= ~1u;
    m_Level = m_EffectiveLevel = 0;
    m_CameraDistance = 0.0f;
    m_MarkTime = -1;
    return 1;
}

// Picks level 2 up to the near limit, 1 up to the far limit and 0 beyond. The camera distance is a
// squared one, so the limits are compared in squared units. A forced value other than -1 sets both
// levels and skips the maximum.
void CRootConfig::UpdateLevelOfDetail()
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (!engine || !engine->m_pSettings)
        return;
    const RenderSettingsRecord& settings = engine->m_pSettings->GetRecord();
    const int32 maximum = settings.m_Word22;
    const int32 forced = settings.m_Word23;
    if (forced != -1) {
        m_Level = m_EffectiveLevel = static_cast<int8>(forced);
        return;
    }
    const float nearLimit = settings.m_Floats[5];
    const float farLimit = settings.m_Floats[4];
    float distance = m_CameraDistance;
    const CCameraManager* cameras = RenderCommandArguments::EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    // Read, not brought up to date: roots update on job workers, after the
    // frame's culling pass has updated the camera on the render thread.
    if (const CCamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr)
        distance *= camera->m_ZoomFactorSquared;
    // Only the effective level is capped: with a maximum of 1, a near root keeps level 2 in
    // m_Level and gets 1 as its effective level.
    m_Level = distance <= nearLimit ? 2 : distance <= farLimit ? 1 : 0;
    m_EffectiveLevel = static_cast<int8>(std::min<int32>(m_Level, maximum));
}

int32 CRootConfig::Update(const RENDERENGINE::SStateRecord& record)
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    const CCameraManager* cameras = engine ? RenderCommandArguments::EngineManager<CCameraManager>(engine, MANAGER_CAMERA) : nullptr;
    if (const CCamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr) {
        const float* eye = camera->GetPosition();
        float squared = 0.0f;
        for (int32 i = 0; i < 3; ++i)
            squared += (eye[i] - record.m_Position[i]) * (eye[i] - record.m_Position[i]);
        // Kept squared, which saves the root and matches the squared zoom factor. Without a camera
        // the last distance stays in use. It has to be stored before the level of detail is chosen
        // from it.
        m_CameraDistance = squared;
    }
    UpdateLevelOfDetail();
    // The time is taken once, when the flag first appears: with the flag set at 1000, 1016 and
    // 1032 the mark stays 1000. The first update without the flag puts it back to -1, ready for a
    // new start.
    if (record.m_RenderFlags & kMarkFlag) {
        if (m_MarkTime == -1)
            m_MarkTime = static_cast<int32>(EngineTime());
    } else {
        m_MarkTime = -1;
    }
    // No null test is needed, because RebuildChildList leaves null entries out.
    for (CConfig* child : m_Flat)
        child->Update(record);
    return 1;
}

void CRootConfig::Render(const RENDERENGINE::SStateRecord& state)
{
    for (CConfig* child : m_Flat)
        child->Render(state);
}

void CRootConfig::Create()
{
    if (CRootConfigData* data = GetRootData()) {
        // Two passes on purpose: the child lists of each kind are handled before the first child's
        // own Create runs, so creation does not meet a half-built root.
        for (int32 type : kCreateOrder)
            CreateChildConfigs(this, data->GetList(type), Array(type));
        for (int32 type : kCreateOrder)
            for (CConfig* child : Array(type))
                if (child)
                    child->Create();
    }
    // Set even without data; such a root simply has no children to create.
    m_StateBits |= 1;
    ApplySequenceMarks();
    RebuildChildList();
}

void CRootConfig::Destroy()
{
    // Emptied first, so Update and Render no longer reach the children. The nodes stay in their
    // arrays until Reset releases them.
    m_Flat.clear();
    for (int32 type : kDestroyOrder)
        for (CConfig* child : Array(type))
            if (child)
                child->Destroy();
}

// Has to run after any change to the child arrays, since the flat list copies their pointers and
// would otherwise miss a new child or keep a released one.
void CRootConfig::RebuildChildList()
{
    m_Flat.clear();
    for (int32 type : kFlatOrder)
        for (CConfig* child : Array(type))
            if (child)
                m_Flat.push_back(child);
}

// Sets bit 0 on the children that the data's sequence targets name by kind and index. A target
// whose index is out of range finds no child and is skipped.
void CRootConfig::ApplySequenceMarks()
{
    if (const CRootConfigData* data = GetRootData()) {
        for (const auto& [type, index] : data->m_SequenceTargets)
            if (CConfig* child = GetChild(static_cast<uint32>(index), type))
                child->m_Flags |= 1;
    }
    ForEachIncludedRoot([](CRootConfig& root) { root.ApplySequenceMarks(); });
}

// Applying marks only sets bits. Without clearing first, a child that is no longer a target would
// keep its mark.
void CRootConfig::ClearSequenceMarks()
{
    for (int32 type : {CONFIG_MODEL, CONFIG_EFFECT})
        for (CConfig* child : Array(type))
            if (child)
                child->m_Flags &= ~1u;
}

bool CRootConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    // Reading this property does work: it synchronises the materials and answers with the number
    // of changes. The answer lies in a static that all roots share, so the caller should copy it
    // before asking another root.
    if (property == 50) {
        static int32 s_Count = 0;
        s_Count = static_cast<int32>(SynchroniseMaterials());
        length = 4;
        data = reinterpret_cast<const uint8*>(&s_Count);
        return true;
    }
    if (property == 11 || property == 12)
        return true;
    if (!m_pData) {
        length = 0;
        data = nullptr;
        return false;
    }
    return m_pData->GetProperty(property, length, data);
}

// For 44 to 48 true means only that the property is known. Arguments that are too short (under 28
// bytes for 45, under 20 for 46) are ignored, and the outcome of a load or save is not reported.
bool CRootConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    // The integer arguments are read from a copy: the value need not be aligned.
    auto integers = [&](int32* out, uint32 count) {
        std::memset(out, 0, count * sizeof(int32));
        if (value)
            std::memcpy(out, value, std::min<uint32>(length, count * sizeof(int32)));
    };
    switch (property) {
    case 44:
        ComputeBounds();
        return true;
    case 45: {
        int32 arguments[7];
        integers(arguments, 7);
        if (value && length >= sizeof(arguments))
            CopyChildSettings(arguments);
        return true;
    }
    case 46: {
        int32 arguments[5];
        integers(arguments, 5);
        if (value && length >= sizeof(arguments))
            MoveChild(arguments);
        return true;
    }
    case 47:
    case 48:
        if (m_pData && Manager() && value && length > 0) {
            // The value need not end in a zero byte, so the path is cut at the given length at the
            // latest.
            const std::string path(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), length));
            if (property == 47)
                Manager()->LoadNodeData(this, path.c_str());
            else
                Manager()->SaveNodeData(this, path.c_str());
        }
        return true;
    default:
        return CConfig::SetProperty(property, value, length);
    }
}

// Hands the same bytes to each child of the kind. The result is that of the last child, not a sum;
// it is 0 for an unknown kind or an empty array.
int32 CRootConfig::PushData(int32 kind, const uint8* data, uint32 size)
{
    if (!CRootConfigData::IsChildKind(kind))
        return 0;
    int32 result = 0;
    for (CConfig* child : Array(kind))
        if (child && child->GetType() == kind)
            result = child->PushData(kind, data, size);
    return result;
}

// Looks for the nearest hit among the children of one kind. When nothing is hit, the result is
// false and the hit point keeps what the caller put there.
bool CRootConfig::IntersectChildren(float hit[3], int32 type, const float start[3], const float end[3]) const
{
    float best = kLargest;
    for (CConfig* child : Array(type)) {
        if (!child)
            continue;
        // Children with transform nodes test the ray in their own space.
        auto* placed = dynamic_cast<CConfigTransform*>(child);
        // Copied afresh for each child, because the conversion to local space overwrites the
        // points.
        float from[3] = {start[0], start[1], start[2]};
        float to[3] = {end[0], end[1], end[2]};
        if (placed) {
            CConfigTransform::WorldToLocal(placed, from, false);
            CConfigTransform::WorldToLocal(placed, to, false);
        }
        float candidate[3] = {0.0f, 0.0f, 0.0f};
        if (!child->IntersectRay(from, to, candidate))
            continue;
        float squared = 0.0f;
        for (int32 i = 0; i < 3; ++i)
            squared += (from[i] - candidate[i]) * (from[i] - candidate[i]);
        // Start and candidate are both still in the child's space here, so the distance must be
        // taken before the candidate is turned into a world position.
        const float distance = std::sqrt(squared);
        if (distance < best) {
            best = distance;
            if (placed)
                CConfigTransform::LocalToWorld(candidate, placed);
            std::memcpy(hit, candidate, sizeof(candidate));
        }
    }
    return best != kLargest;
}

bool CRootConfig::IntersectRay(const float start[3], const float end[3], float hit[3])
{
    // This is what the caller finds in the hit point when no file or model is struck. Other child
    // kinds take no part in the ray test.
    hit[0] = hit[1] = hit[2] = kLargest;
    const bool files = IntersectChildren(hit, CONFIG_FILE, start, end);
    const bool models = IntersectChildren(hit, CONFIG_MODEL, start, end);
    return files || models;
}

// Only the low 16 bits of the index choose the child: 0x00030002 asks child 2. The outputs are
// cleared first, so a missing child leaves null and length 0.
bool CRootConfig::GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data)
{
    length = 0;
    data = nullptr;
    CConfig* child = GetChild(static_cast<uint32>(index) & 0xFFFF, kind);
    return child && child->GetProperty(property, length, data);
}

bool CRootConfig::SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length)
{
    CConfig* child = GetChild(static_cast<uint32>(index) & 0xFFFF, kind);
    return child && child->SetProperty(property, value, length);
}

// The cast also drops null entries. An included root that is not valid yet is passed over together
// with everything below it, and the file name is not kept here, so such a root needs another call
// later.
void CRootConfig::SetClothTexture(const char* file)
{
    for (CConfig* child : Array(CONFIG_CLOTH))
        if (auto* cloth = dynamic_cast<CClothConfig*>(child))
            cloth->SetGlyphTexture(file);
    ForEachIncludedRoot([&](CRootConfig& root) {
        if (root.IsValid())
            root.SetClothTexture(file);
    });
}

uint32 CRootConfig::GetChildCount(int32 type) const
{
    return CRootConfigData::IsChildKind(type) ? static_cast<uint32>(Array(type).size()) : 0;
}

// The kind is tested before the array is touched. Callers cast signed indices to unsigned and rely
// on this range test: -1 becomes 4294967295 and yields null. A null entry inside the range is
// returned as it is.
CConfig* CRootConfig::GetChild(uint32 index, int32 type) const
{
    if (!CRootConfigData::IsChildKind(type) || index >= Array(type).size())
        return nullptr;
    return Array(type)[index];
}

bool CRootConfig::AddChild(int32 type)
{
    CRootConfigData* data = GetRootData();
    CConfigManager* manager = Manager();
    if (!data || !manager || !CRootConfigData::IsChildKind(type))
        return false;
    CConfig* child = manager->AddChildConfig(type, this);
    if (!child)
        return false;
    // The data list and the node array grow in the same call, which keeps one index valid for
    // both.
    data->AddRootListChild(child->m_pData);
    Array(type).push_back(child);
    // A new sequence can bring new targets, so the marks are worked out again.
    if (type == CONFIG_SEQUENCE) {
        ClearSequenceMarks();
        ApplySequenceMarks();
    }
    RebuildChildList();
    return true;
}

bool CRootConfig::SwapChildren(int32 type, uint32 first, uint32 second)
{
    CRootConfigData* data = GetRootData();
    if (!data || !CRootConfigData::IsChildKind(type) || !data->SwapRootListChildren(type, first, second))
        return false;
    std::vector<CConfig*>& array = Array(type);
    if (first >= array.size() || second >= array.size())
        return false;
    std::swap(array[first], array[second]);
    // Targets name a child by index, and the two indices now lead to other nodes, so the marks
    // have to be set anew.
    ClearSequenceMarks();
    ApplySequenceMarks();
    RebuildChildList();
    return true;
}

bool CRootConfig::RemoveChild(int32 type, uint32 index)
{
    CRootConfigData* data = GetRootData();
    if (!data || !CRootConfigData::IsChildKind(type) || index >= Array(type).size())
        return false;
    // The node goes before its data: releasing the node reads it. Players
    // let go of a model or effect node before it goes.
    const bool driven = type == CONFIG_MODEL || type == CONFIG_EFFECT;
    if (driven)
        RewindSequences();
    std::vector<CConfig*>& array = Array(type);
    if (CConfigManager* manager = Manager())
        manager->ReleaseConfig(array[index]);
    array.erase(array.begin() + index);
    data->RemoveRootListChild(type, index);
    if (type == CONFIG_SEQUENCE) {
        StopAllSequences();
        ClearSequenceMarks();
        ApplySequenceMarks();
    }
    RebuildChildList();
    // The sequence tracks are run again against the shortened child list, then the running
    // playbacks are rewound once more.
    if (driven)
        RefreshSequences();
    return true;
}

// The five values are kind, index, sub-kind, sub-index and the other position. With -1 as sub-kind
// or sub-index whole children are swapped, otherwise two transform nodes of one child. Only
// neighbours change places: index 2 goes with 1 or 3, while 4 is ignored.
void CRootConfig::MoveChild(const int32* value)
{
    const int32 type = value[0];
    const int32 index = value[1];
    const int32 subType = value[2];
    const int32 subIndex = value[3];
    const int32 other = value[4];
    if (type == -1 || index == -1)
        return;
    if (subType == -1 || subIndex == -1) {
        // The difference is taken in 64 bits so that extreme indices cannot overflow.
        if (std::abs(static_cast<int64>(index) - other) == 1)
            SwapChildren(type, static_cast<uint32>(index), static_cast<uint32>(other));
        return;
    }
    auto* child = dynamic_cast<CConfigTransform*>(GetChild(static_cast<uint32>(index), type));
    if (!child || !IsTransformType(subType) || std::abs(static_cast<int64>(subIndex) - other) != 1)
        return;
    CConfigTransform::SwapTransformers(static_cast<uint32>(subIndex), static_cast<uint32>(other), child);
}

// Values 0 and 1 are the source's kind and index, 2 and 3 the destination's, 4 the sub-kind, 5 and
// 6 the positions in the two children's lists. A sub-kind that is not a material, animation or
// transform copies the whole child.
void CRootConfig::CopyChildSettings(const int32* value)
{
    CConfig* source = GetChild(static_cast<uint32>(value[1]), value[0]);
    CConfig* destination = GetChild(static_cast<uint32>(value[3]), value[2]);
    if (!source || !destination)
        return;
    const int32 subKind = value[4];
    // The node at a position of a child's list; null outside it.
    auto at = [](const std::vector<CConfig*>& list, int32 position) {
        return position >= 0 && static_cast<size_t>(position) < list.size() ? list[position] : nullptr;
    };
    if (subKind == CONFIG_MATERIAL) {
        auto* from = dynamic_cast<CConfigMaterialTransform*>(source);
        auto* to = dynamic_cast<CConfigMaterialTransform*>(destination);
        source = from ? at(from->m_Materials, value[5]) : nullptr;
        destination = to ? at(to->m_Materials, value[6]) : nullptr;
    } else if (subKind == CONFIG_ANIMATION) {
        auto* from = dynamic_cast<CModelConfig*>(source);
        auto* to = dynamic_cast<CModelConfig*>(destination);
        source = from ? at(from->m_Animations, value[5]) : nullptr;
        destination = to ? at(to->m_Animations, value[6]) : nullptr;
    } else if (IsTransformType(subKind)) {
        auto* from = dynamic_cast<CConfigTransform*>(source);
        auto* to = dynamic_cast<CConfigTransform*>(destination);
        source = from ? at(from->m_Transformers, value[5]) : nullptr;
        destination = to ? at(to->m_Transformers, value[6]) : nullptr;
    }
    // Compared after narrowing down to the sub-node, so a material can be copied between children
    // of different kinds, while whole children must be of the same kind.
    if (!source || !destination || source->GetType() != destination->GetType())
        return;
    CConfigManager* manager = Manager();
    std::string path;
    if (!manager || !Platform::CreateTempFileWithPrefix("CFG", path))
        return;
    // The copy is a save followed by a load through a temporary file, and the destination is left
    // alone if the save fails. The file is removed in either case.
    if (manager->SaveNodeData(source, path.c_str()))
        manager->LoadNodeData(destination, path.c_str());
    std::remove(path.c_str());
}

// Merges the boxes the children report through properties 6 (centre) and 7 (half size). A child
// that fails either query or answers with fewer than 12 bytes, three floats, is left out.
void CRootConfig::ComputeBounds()
{
    float minimum[3] = {kLargest, kLargest, kLargest};
    float maximum[3] = {-kLargest, -kLargest, -kLargest};
    for (int32 type : kBoundsOrder) {
        for (CConfig* child : Array(type)) {
            uint32 size = 0;
            const uint8* centre = nullptr;
            const uint8* extent = nullptr;
            if (!child || !child->GetProperty(6, size, centre) || size < 12 || !centre)
                continue;
            float c[3];
            // Copied at once, since nodes of one kind may answer from a shared buffer, as
            // AnswerObjectBounds does, and a later query would overwrite it.
            std::memcpy(c, centre, sizeof(c));
            if (!child->GetProperty(7, size, extent) || size < 12 || !extent)
                continue;
            float e[3];
            std::memcpy(e, extent, sizeof(e));
            for (int32 i = 0; i < 3; ++i) {
                minimum[i] = std::min(minimum[i], c[i] - e[i]);
                maximum[i] = std::max(maximum[i], c[i] + e[i]);
            }
        }
    }
    // No child gave a box, so a unit cube around the origin takes its place: half size 0.5 on each
    // axis and a radius of about 0.87.
    if (minimum[0] == kLargest && minimum[1] == kLargest && minimum[2] == kLargest)
        minimum[0] = minimum[1] = minimum[2] = -0.5f;
    if (maximum[0] == -kLargest && maximum[1] == -kLargest && maximum[2] == -kLargest)
        maximum[0] = maximum[1] = maximum[2] = 0.5f;
    CRootConfigData* data = GetRootData();
    if (!data)
        return;
    float squared = 0.0f;
    for (int32 i = 0; i < 3; ++i) {
        // On one axis, children with centre 0, half size 1 and centre 4, half size 2 span -1 to 6,
        // which gives centre 2.5 and half size 3.5.
        data->m_Center[i] = (maximum[i] + minimum[i]) * 0.5f;
        data->m_Extent[i] = (maximum[i] - minimum[i]) * 0.5f;
        squared += data->m_Extent[i] * data->m_Extent[i];
    }
    // The length of the half-size vector, so the sphere around the centre encloses the box's
    // corners.
    data->m_Radius = std::sqrt(squared);
}

// Works on the data nodes of this root's own models and returns the summed result; models of
// included files are not visited.
uint32 CRootConfig::SynchroniseMaterials()
{
    uint32 changes = 0;
    for (CConfig* child : Array(CONFIG_MODEL))
        if (auto* data = child ? dynamic_cast<CModelConfigData*>(child->m_pData) : nullptr)
            changes += static_cast<uint32>(
                CConfigMaterialTransformData::SyncMaterialsWithModel(data->m_FileName.GetString(), data));
    return changes;
}

// Sequence control.

CSequenceConfig* CRootConfig::FindSequence(int32 sequence) const
{
    const CRootConfigData* data = GetRootData();
    if (!data)
        return nullptr;
    // The data finds the position for a sequence number, and that position is used in the node
    // array, which only works while both lists have the same order.
    const int32 index = data->FindSequenceIndex(sequence);
    if (index < 0)
        return nullptr;
    return static_cast<CSequenceConfig*>(GetChild(static_cast<uint32>(index), CONFIG_SEQUENCE));
}

// Searches from the back, where StartSequence appends, so the newest playback wins when one
// sequence is running more than once.
CSequenceObject* CRootConfig::FindPlayback(int32 sequence) const
{
    for (auto it = m_Running.rbegin(); it != m_Running.rend(); ++it) {
        const CSequenceConfigData* data = (*it)->GetData();
        if (data && data->m_SequenceID == sequence)
            return *it;
    }
    return nullptr;
}

void CRootConfig::StartSequence(int32 sequence, int32 startTime, float factor)
{
    // Cutting off comes before the sequence is looked up, so running playbacks end even on a root
    // that does not have the new one. With a start of 5000, a stop time of 9000 becomes 5000 and
    // one of 3000 stays.
    const uint32 start = static_cast<uint32>(startTime);
    // A new sequence ends the ones already running on this root.
    for (CSequenceObject* playback : m_Running)
        if (playback->m_Active && playback->m_StopTime > start)
            playback->m_StopTime = start;
    if (!m_pData)
        return;
    CSequenceConfig* node = FindSequence(sequence);
    if (!node)
        return;
    {
        for (CSequenceObject* playback : m_Running) {
            if (playback->m_pSequence == node && playback->m_StartTime == start && playback->m_Speed == factor &&
                playback->m_Position > 0.0f) {
                // The same sequence with the same start and speed is already under way. Its stop
                // time was just cut to the start by the loop above, so it is opened again instead
                // of adding a second playback.
                playback->m_StopTime = CSequenceObject::kOpenEnded;
                return;
            }
        }
    }
    if (Manager()) {
        if (CSequenceObject* playback = Manager()->AllocateSequenceObject(node)) {
            playback->Start(node, factor, start);
            m_Running.push_back(playback);
        }
    }
    ForEachIncludedRoot([&](CRootConfig& root) { root.StartSequence(sequence, startTime, factor); });
}

void CRootConfig::StopSequence(int32 sequence, const int32* delay)
{
    CSequenceConfig* node = FindSequence(sequence);
    if (!node)
        return;
    // A null delay means now. The sum is unsigned and wraps, so a negative delay works too: 5000
    // with -200 gives 4800. A stop time is only ever moved earlier.
    const uint32 candidate = EngineTime() + static_cast<uint32>(delay ? *delay : 0);
    for (CSequenceObject* playback : m_Running)
        if (playback->m_pSequence == node && playback->m_Active && candidate < playback->m_StopTime)
            playback->m_StopTime = candidate;
    ForEachIncludedRoot([&](CRootConfig& root) { root.StopSequence(sequence, delay); });
}

// Sets every playback of the sequence on this root to the data's speed times the factor: 1.5 with
// a factor of 2 gives 3. The change flag is raised only when the value differs, so repeating the
// call does nothing.
void CRootConfig::SetSequenceSpeed(int32 sequence, float factor)
{
    CSequenceConfig* node = FindSequence(sequence);
    if (!node)
        return;
    const CSequenceConfigData* data = static_cast<const CSequenceConfigData*>(node->m_pData);
    const float speed = (data ? data->m_Speed : 1.0f) * factor;
    for (CSequenceObject* playback : m_Running) {
        if (playback->m_pSequence == node && playback->m_Speed != speed) {
            playback->m_Speed = speed;
            playback->m_Flags |= CSequenceObject::kSpeedChanged;
        }
    }
    ForEachIncludedRoot([&](CRootConfig& root) { root.SetSequenceSpeed(sequence, factor); });
}

void CRootConfig::UpdateSequences(uint32* conditions)
{
    const uint32 now = EngineTime();
    for (auto it = m_Running.begin(); it != m_Running.end();) {
        CSequenceObject* playback = *it;
        playback->Update(conditions, now);
        if (!playback->m_Active) {
            // The entry leaves the list before the playback goes back to the manager, and erase
            // supplies the iterator for the next one.
            it = m_Running.erase(it);
            ReturnSequence(playback);
        } else {
            ++it;
        }
    }
    ForEachIncludedRoot([&](CRootConfig& root) { root.UpdateSequences(conditions); });
}

void CRootConfig::StopAllSequences()
{
    for (CSequenceObject* playback : m_Running) {
        // Stopped while the playback still has its content, because ReturnSequence clears it.
        playback->StopAll(true);
        ReturnSequence(playback);
    }
    m_Running.clear();
    ForEachIncludedRoot([](CRootConfig& root) { root.StopAllSequences(); });
}

// Goes from the newest playback to the oldest and leaves them in the list, so they keep running.
void CRootConfig::RewindSequences()
{
    for (auto it = m_Running.rbegin(); it != m_Running.rend(); ++it)
        if ((*it)->m_Active)
            (*it)->Rewind();
}

// Runs the tracks of each sequence child against this root before rewinding, so the playbacks
// start over on the renewed state. Included roots follow after this root is done.
void CRootConfig::RefreshSequences()
{
    for (CConfig* child : Array(CONFIG_SEQUENCE))
        if (auto* data = child ? static_cast<CSequenceConfigData*>(child->m_pData) : nullptr)
            data->ExecuteTracks(this);
    RewindSequences();
    ForEachIncludedRoot([](CRootConfig& root) { root.RefreshSequences(); });
}

// 0 also stands for a sequence that is not running here, and included roots are not asked.
int32 CRootConfig::GetSequencePosition(int32 sequence) const
{
    const CSequenceObject* playback = FindPlayback(sequence);
    return playback ? static_cast<int32>(playback->m_LoopPosition) : 0;
}

void CRootConfig::SetSequencePosition(int32 sequence, float position)
{
    if (CSequenceObject* playback = FindPlayback(sequence))
        playback->SetTime(position);
    ForEachIncludedRoot([&](CRootConfig& root) { root.SetSequencePosition(sequence, position); });
}

float CRootConfig::GetSequenceSpeed(int32 sequence) const
{
    const CSequenceObject* playback = FindPlayback(sequence);
    return playback ? playback->m_Speed : 1.0f;
}

// Changes just the newest playback with this number, where SetSequenceSpeed changes all of the
// node's playbacks. Included roots are reached even when nothing is found here.
void CRootConfig::SetSequenceSpeedById(int32 sequence, float factor)
{
    if (CSequenceObject* playback = FindPlayback(sequence)) {
        // The data needs no null test: FindPlayback returns only playbacks that have it.
        const float speed = playback->GetData()->m_Speed * factor;
        if (playback->m_Speed != speed) {
            playback->m_Speed = speed;
            playback->m_Flags |= CSequenceObject::kSpeedChanged;
        }
    }
    ForEachIncludedRoot([&](CRootConfig& root) { root.SetSequenceSpeedById(sequence, factor); });
}

// The longest duration among this root and the included ones: 2000 here and 3500 in a file give
// 3500. A root without the sequence adds 0.
uint32 CRootConfig::GetSequenceDuration(int32 sequence) const
{
    uint32 duration = 0;
    if (CSequenceConfig* node = FindSequence(sequence)) {
        uint32 size = 0;
        const uint8* value = nullptr;
        if (node->m_pData && node->m_pData->GetProperty(153, size, value) && value && size >= 4)
            std::memcpy(&duration, value, sizeof(duration));
    }
    ForEachIncludedRoot([&](CRootConfig& root) { duration = std::max(duration, root.GetSequenceDuration(sequence)); });
    return duration;
}

uint32 CRootConfig::CheckSequenceTracks(int32 sequence) const
{
    uint32 changes = 0;
    // ExecuteTracks takes a root that is not const, hence the cast. Its results are added up over
    // this root and the included ones.
    if (CSequenceConfig* node = FindSequence(sequence))
        if (CSequenceConfigData* data = node->GetData())
            changes += static_cast<uint32>(data->ExecuteTracks(const_cast<CRootConfig*>(this)));
    ForEachIncludedRoot([&](CRootConfig& root) { changes += root.CheckSequenceTracks(sequence); });
    return changes;
}
