/*
 * Implements the shared behaviour of configuration trees, which have two halves: data nodes read
 * from a file and runtime nodes built from them. Data nodes serialise themselves recursively,
 * taking children from the manager's pools and numbering them by their place in the list. A
 * runtime node's Create mirrors its data's lists slot by slot, and its Reset hands the children
 * back to the manager, which it finds through its data pointer. Property requests go by number,
 * and what a runtime node does not answer itself goes on to its data.
 */
#include "render/config/Config.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/core/RenderObjects.h"

#include <cstring>

namespace
{
// Indexed by type id, so the order must match EConfigType: id 3 is "MODEL" and id 19 is
// "ORIENTATION_TRANSFORM". A type added to the enum without its word here would leave a null
// entry, which the strcmp in GetConfigTypeFromName cannot take.
constexpr const char* kConfigTypeNames[CONFIG_TYPE_COUNT] = {
    "ROOT",
    "DISASTER",
    "FILE",
    "MODEL",
    "CLOTH",
    "EFFECT",
    "INSTANCING_MODEL",
    "INSTANCING_BBCLUSTER",
    "TERRAINDECAL",
    "COLLISION",
    "SEQUENCE",
    "MATERIAL",
    "ANIMATION",
    "LOD_TRANSFORM",
    "ANIMATION_TRANSFORM",
    "SETTINGS_TRANSFORM",
    "DAMAGE_TRANSFORM",
    "COLOR_TRANSFORM",
    "BONELINK_TRANSFORM",
    "ORIENTATION_TRANSFORM",
    "VISIBILITY_TRANSFORM",
    "DISTANCESCALE_TRANSFORM",
    "RENDERFLAG_TRANSFORM",
};

// Answers a count through the buffer shared by the nodes of the framework.
bool AnswerCount(size_t count, uint32& size, const uint8*& data)
{
    // One static buffer serves these answers, so a caller copies the count before asking for
    // another.
    static uint32 s_Count = 0;
    s_Count = static_cast<uint32>(count);
    size = sizeof(s_Count);
    data = reinterpret_cast<const uint8*>(&s_Count);
    return true;
}
} // namespace

const char* ConfigTypeName(int32 type)
{
    return type >= 0 && type < CONFIG_TYPE_COUNT ? kConfigTypeNames[type] : nullptr;
}

int32 GetConfigTypeFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32 type = 0; type < CONFIG_TYPE_COUNT; ++type)
        if (std::strcmp(name, kConfigTypeNames[type]) == 0)
            return type;
    // Older files name the orientation transform by the bare word.
    return std::strcmp(name, "TRANSFORM") == 0 ? CONFIG_ORIENTATION_TRANSFORM : -1;
}

// Data nodes.

bool CZQ3DConfigData::SerializeConfigHeader(CInOut& archive, bool loaded)
{
    CZQString word(archive.IsReading() ? "" : ConfigTypeName(GetType()));
    archive.SerializeEscapedString("m_ConfigType", word, CInOut::OPTIONAL);
    // Writing counts as a match; only a word read from a file can disagree with the node's class.
    const bool matches = !archive.IsReading() || GetConfigTypeFromName(word.GetString()) == GetType();
    m_Loaded = loaded ? 1 : 0;
    return matches;
}

int32 CZQ3DConfigData::SerializeChildConfigs(CInOut& archive, const char* listName, std::vector<CZQ3DConfigData*>& list,
                                             int32 onlyType)
{
    if (!archive.IsReading()) {
        if (list.empty())
            return 0;
        archive.BeginElement(listName);
        for (CZQ3DConfigData* child : list) {
            if (!child)
                continue;
            archive.BeginElement("m_Config");
            child->Serialize(archive);
            archive.EndElement("m_Config");
        }
        archive.EndElement(listName);
        return static_cast<int32>(list.size());
    }
    if (!archive.HasElement(listName) || !archive.BeginElement(listName))
        return static_cast<int32>(list.size());
    ForEachChildElement(archive, [&](const CZQString& element) {
        if (std::strcmp(element.GetString(), "m_Config") != 0)
            return true;
        CZQString word;
        // The word is read here to choose the pool; the child's own Serialize goes over it again
        // in its header.
        if (!archive.SerializeEscapedString("m_ConfigType", word))
            return true;
        const int32 type = GetConfigTypeFromName(word.GetString());
        // With onlyType 11 a "MODEL" child (type 3) is skipped; with -1 each known type is taken.
        const bool wanted = type >= 0 && (onlyType < 0 || type == onlyType);
        CZQ3DConfigData* child = wanted && m_pManager ? m_pManager->CreateConfigData(type, this) : nullptr;
        if (!child)
            return true;
        child->Serialize(archive);
        list.push_back(child);
        return true;
    });
    archive.EndElement(listName);
    // New children come from the pool with index -1, and reading appends, so the whole list is
    // numbered: two children already there and three read give 0 to 4.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->m_Index = static_cast<int32>(i);
    return static_cast<int32>(list.size());
}

// ReleaseData resets each child before freeing it, and that Reset releases the child's own lists,
// so the whole branch goes back to the pools.
void CZQ3DConfigData::ReleaseDataChildren(std::vector<CZQ3DConfigData*>& list)
{
    for (CZQ3DConfigData* child : list)
        if (child && m_pManager)
            m_pManager->ReleaseData(child);
    list.clear();
}

uint32 CZQ3DConfigData::SumDataMemorySize(const std::vector<CZQ3DConfigData*>& list)
{
    // Capacity rather than size: a list emptied by clear keeps its storage, and that still counts.
    uint32 bytes = static_cast<uint32>(list.capacity() * sizeof(CZQ3DConfigData*));
    for (const CZQ3DConfigData* child : list)
        bytes += child ? child->GetMemorySize() : 0;
    return bytes;
}

void CZQ3DConfigData::PrepareDataChildren(const std::vector<CZQ3DConfigData*>& list)
{
    for (CZQ3DConfigData* child : list)
        if (child)
            child->Prepare();
}

// Children still loading are passed over.
void CZQ3DConfigData::NotifyLoadedDataChildren(const std::vector<CZQ3DConfigData*>& list)
{
    for (CZQ3DConfigData* child : list)
        if (child && child->IsLoaded())
            child->OnLoaded();
}

// An empty list and null entries count as loaded.
bool CZQ3DConfigData::AreDataChildrenLoaded(const std::vector<CZQ3DConfigData*>& list)
{
    for (const CZQ3DConfigData* child : list)
        if (child && !child->IsLoaded())
            return false;
    return true;
}

void CZQ3DConfigData::AppendDataChild(CZQ3DConfigData* child, CZQ3DConfigData* parent,
                                      std::vector<CZQ3DConfigData*>& list)
{
    if (!child)
        return;
    child->m_pParent = parent;
    // Taken before the push, so it equals the slot the child is about to get: 3 for a list of
    // three.
    child->m_Index = static_cast<int32>(list.size());
    list.push_back(child);
}

bool CZQ3DConfigData::SwapDataChildren(std::vector<CZQ3DConfigData*>& list, uint32 first, uint32 second)
{
    if (first >= list.size() || second >= list.size())
        return false;
    std::swap(list[first], list[second]);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i])
            list[i]->m_Index = static_cast<int32>(i);
    return true;
}

bool CZQ3DConfigData::RemoveDataChild(std::vector<CZQ3DConfigData*>& list, uint32 index)
{
    if (index >= list.size())
        return false;
    // The child leaves the list before it is released, so the list never holds a node that is
    // already back in the pool.
    CZQ3DConfigData* child = list[index];
    list.erase(list.begin() + index);
    // Places below the removed one keep their numbers. Removing place 1 of four moves the children
    // at 2 and 3 to 1 and 2.
    for (size_t i = index; i < list.size(); ++i)
        if (list[i])
            list[i]->m_Index = static_cast<int32>(i);
    if (child && m_pManager)
        m_pManager->ReleaseData(child);
    return true;
}

// The answers of a node without shader choices: a count of 0 and empty texts. They still return
// true, so the caller can tell an empty answer from an unknown property.
bool CZQ3DConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    switch (PropertyNumber(id)) {
    case 8:
        return AnswerCount(0, size, data);
    case 9:
    case 10:
        size = 0;
        data = nullptr;
        return true;
    default:
        return false;
    }
}

bool CZQ3DConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    (void)value;
    (void)size;
    const uint16 number = PropertyNumber(id);
    // The shader properties are accepted without effect, in step with the numbers GetProperty
    // answers.
    return number == 8 || number == 9 || number == 10;
}

void CConfigTransformData::Reset()
{
    ReleaseDataChildren(m_Transformer);
    CZQ3DConfigData::Reset();
}

bool CConfigTransformData::SerializeHeaderAndLists(CInOut& archive, std::vector<CZQ3DConfigData*>* materials)
{
    // The header leaves the node marked as not loaded while its lists are read. The flag is set
    // only at the end, because the render thread may test it while another thread reads the file.
    const bool header = SerializeConfigHeader(archive, false);
    if (header) {
        if (materials)
            SerializeChildConfigs(archive, "m_Materials", *materials);
        SerializeChildConfigs(archive, "m_Transformer", m_Transformer);
    }
    // Set after a foreign type word too: runtime nodes are valid only once their data is loaded,
    // and would otherwise wait for this node without end.
    m_Loaded = 1;
    return header;
}

bool CConfigTransformData::Serialize(CInOut& archive)
{
    return SerializeHeaderAndLists(archive, nullptr);
}

bool CConfigTransformData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (PropertyNumber(id) == 0)
        return AnswerCount(m_Transformer.size(), size, data);
    return CZQ3DConfigData::GetProperty(id, size, data);
}

bool CConfigTransformData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    // The count follows from the list, so a written value is taken and ignored.
    return PropertyNumber(id) == 0 || CZQ3DConfigData::SetProperty(id, value, size);
}

void CConfigMaterialTransformData::Reset()
{
    ReleaseDataChildren(m_Materials);
    CConfigTransformData::Reset();
}

void CConfigMaterialTransformData::Prepare()
{
    PrepareDataChildren(m_Transformer);
    PrepareDataChildren(m_Materials);
}

void CConfigMaterialTransformData::OnLoaded()
{
    NotifyLoadedDataChildren(m_Transformer);
    NotifyLoadedDataChildren(m_Materials);
}

bool CConfigMaterialTransformData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (PropertyNumber(id) == 3)
        return AnswerCount(m_Materials.size(), size, data);
    return CConfigTransformData::GetProperty(id, size, data);
}

bool CConfigMaterialTransformData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    return PropertyNumber(id) == 3 || CConfigTransformData::SetProperty(id, value, size);
}

// Runtime nodes.

bool CConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    // The numbers 11 and 12 are commands that set and clear flag bits, so reading them gives an
    // empty answer.
    if (number == 11 || number == 12) {
        length = 0;
        data = nullptr;
        return true;
    }
    if (m_pData)
        return m_pData->GetProperty(property, length, data);
    length = 0;
    data = nullptr;
    return false;
}

bool CConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number == 11 || number == 12) {
        if (!value || length < sizeof(uint32))
            return false;
        uint32 bits = 0;
        // The value is a plain byte pointer with no promised alignment, hence the copy. With flags
        // 0x1, property 11 and value 0x2 give 0x3; property 12 with 0x1 then leaves 0x2.
        std::memcpy(&bits, value, sizeof(bits));
        if (number == 11)
            m_Flags |= bits;
        else
            m_Flags &= ~bits;
        return true;
    }
    // The data is shared by the objects showing the file, so a value set here reaches them as
    // well.
    return m_pData && m_pData->SetProperty(property, value, length);
}

uint32 CConfig::SumConfigMemorySize(const std::vector<CConfig*>& array)
{
    uint32 bytes = static_cast<uint32>(array.size() * sizeof(CConfig*));
    for (const CConfig* child : array)
        bytes += child ? child->GetMemorySize() : 0;
    return bytes;
}

bool CConfig::AreChildConfigsValid(const std::vector<CConfig*>& array)
{
    for (const CConfig* child : array)
        if (child && !child->IsValid())
            return false;
    return true;
}

void CConfig::ReleaseChildConfigs(std::vector<CConfig*>& array, const CConfig* owner)
{
    // The manager is reached through the owner's data, so this must run before the owner's m_pData
    // is cleared. Null children need no test, as ReleaseConfig returns on them.
    if (CConfigManager* manager = owner ? owner->Manager() : nullptr)
        for (CConfig* child : array)
            manager->ReleaseConfig(child);
    // Swapping with an empty vector also frees the storage, which clear would keep.
    std::vector<CConfig*>().swap(array);
}

void CConfig::CreateChildConfigs(CConfig* node, const std::vector<CZQ3DConfigData*>& list, std::vector<CConfig*>& array)
{
    CConfigManager* manager = node ? node->Manager() : nullptr;
    if (!manager)
        return;
    // Children of an earlier Create go first, so calling Create twice does not leave two sets.
    ReleaseChildConfigs(array, node);
    // Starts as nulls of the full length so that the places stay aligned: a null at place 1 of the
    // data list stays a null at place 1 here.
    std::vector<CConfig*> made(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i])
            made[i] = manager->CreateConfig(list[i]->GetType(), list[i], node);
    array.swap(made);
}

void CConfig::CreateConfigs(const std::vector<CConfig*>& array)
{
    for (CConfig* child : array)
        if (child)
            child->Create();
}

void CConfig::DestroyConfigs(const std::vector<CConfig*>& array)
{
    for (CConfig* child : array)
        if (child)
            child->Destroy();
}

void CConfig::UpdateConfigs(const std::vector<CConfig*>& array, const CRenderObjectState& state)
{
    for (CConfig* child : array)
        if (child)
            child->Update(state);
}

void CConfig::RenderConfigs(const std::vector<CConfig*>& array, const CRenderObjectState& state)
{
    for (CConfig* child : array)
        if (child)
            child->Render(state);
}

int32 CConfigTransform::Reset()
{
    ReleaseChildConfigs(m_Transformers, this);
    return CConfig::Reset();
}

int32 CConfigTransform::Update(const CRenderObjectState& record)
{
    // The transforms change the state, so they work on a copy and the caller's record stays as it
    // was for the siblings.
    CRenderObjectState state = record;
    return ApplyTransformers(state, false, false, false) == 1 ? 1 : 0;
}

void CConfigTransform::Create()
{
    const auto* data = dynamic_cast<const CConfigTransformData*>(m_pData);
    if (!data)
        return;
    CreateChildConfigs(this, data->m_Transformer, m_Transformers);
    // Runs once the array is complete, so a child's Create can already find its siblings.
    CreateConfigs(m_Transformers);
}

int32 CConfigMaterialTransform::Reset()
{
    ReleaseChildConfigs(m_Materials, this);
    return CConfigTransform::Reset();
}

void CConfigMaterialTransform::Create()
{
    CConfigTransform::Create();
    const auto* data = dynamic_cast<const CConfigMaterialTransformData*>(m_pData);
    if (!data)
        return;
    CreateChildConfigs(this, data->m_Materials, m_Materials);
    CreateConfigs(m_Materials);
}

// Passes the call down only; the children stay in the arrays until Reset gives them back.
void CConfigMaterialTransform::Destroy()
{
    DestroyConfigs(m_Transformers);
    DestroyConfigs(m_Materials);
}

bool AnswerShaderChoice(int32 id, const char* const* files, const char* const* names, const int32& count,
                        uint32& size, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(id);
    const uint32 index = CZQ3DConfigData::PropertyIndex(id);
    if (number == 8) {
        size = 4;
        data = reinterpret_cast<const uint8*>(&count);
        return true;
    }
    // The id 0x00020009 has number 9 and index 2 and asks for the third file; with a count of 2 it
    // is refused.
    if (index >= static_cast<uint32>(count))
        return false;
    // Each number other than 8 and 9 ends up at the names, so callers pass only 8, 9 and 10.
    const char* text = number == 9 ? files[index] : names[index];
    // The size includes the closing zero: a text of three characters answers 4.
    size = static_cast<uint32>(std::strlen(text) + 1);
    data = reinterpret_cast<const uint8*>(text);
    return true;
}
