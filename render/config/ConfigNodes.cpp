#include "render/config/ConfigNodes.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"

#include <cmath>
#include <cstring>

namespace
{
// The file's list element of each child kind, in the order they are written.
constexpr const char* kListNames[CRootConfigData::kKindCount] = {
    "m_Disasters", "m_Files", "m_Models", "m_Clothes", "m_Effects", "m_InstancingModels",
    "m_InstancingBBClusters", "m_TerrainDecals", "m_Collisions", "m_Sequences",
};
} // namespace

bool CRootConfigData::IsLoaded() const
{
    if (!m_Loaded)
        return false;
    for (const CZQ3DConfigData* file : GetList(CONFIG_FILE))
        if (file && !file->IsLoaded())
            return false;
    return true;
}

void CRootConfigData::Reset()
{
    for (std::vector<CZQ3DConfigData*>& list : m_Lists) {
        for (CZQ3DConfigData* child : list)
            if (child && m_pManager)
                m_pManager->ReleaseData(child);
        list.clear();
    }
    m_SequenceIndex.clear();
    m_Controlled.clear();
    m_FileName = CZQString();
    m_Prepared = 0;
    m_RenderPropertyFlags = 0;
    for (int32 i = 0; i < 3; ++i)
        m_Center[i] = m_Extent[i] = 0.0f;
    m_Radius = 0.0f;
    m_Loaded = 0;
}

bool CRootConfigData::Serialize(CInOut& archive)
{
    for (int32 kind = 0; kind < kKindCount; ++kind) {
        std::vector<CZQ3DConfigData*>& list = m_Lists[kind];
        const char* name = kListNames[kind];
        if (!archive.IsReading()) {
            // An empty list is not written at all.
            if (list.empty())
                continue;
            archive.BeginElement(name);
            for (CZQ3DConfigData* child : list) {
                if (!child)
                    continue;
                archive.BeginElement("m_Config");
                child->Serialize(archive);
                archive.EndElement("m_Config");
            }
            archive.EndElement(name);
            continue;
        }
        if (!archive.HasElement(name) || !archive.BeginElement(name))
            continue;
        ForEachChildElement(archive, [&](const CZQString& element) {
            if (std::strcmp(element.GetString(), "m_Config") != 0)
                return true;
            CZQString word;
            if (!archive.SerializeEscapedString("m_ConfigType", word))
                return true;
            const int32 type = CConfigManager::TypeFromName(word.GetString());
            CZQ3DConfigData* child = type >= 0 && m_pManager ? m_pManager->AllocateData(type, this) : nullptr;
            if (!child)
                return true;
            child->Serialize(archive);
            list.push_back(child);
            return true;
        });
        archive.EndElement(name);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->m_Index = static_cast<int32>(i);
    }
    archive.SerializeUIntMember("m_RenderPropertyFlags", m_RenderPropertyFlags, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Center.x", m_Center[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Center.y", m_Center[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Center.z", m_Center[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.x", m_Extent[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.y", m_Extent[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Extent.z", m_Extent[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Radius", m_Radius, CInOut::OPTIONAL);
    return CZQ3DConfigData::Serialize(archive);
}

void CRootConfigData::Prepare()
{
    for (std::vector<CZQ3DConfigData*>& list : m_Lists)
        for (CZQ3DConfigData* child : list)
            if (child)
                child->Prepare();
    RebuildSequenceIndex();
    m_Prepared = 1;
}

void CRootConfigData::OnLoaded()
{
    for (std::vector<CZQ3DConfigData*>& list : m_Lists)
        for (CZQ3DConfigData* child : list)
            if (child && child->IsLoaded())
                child->OnLoaded();
}

void CRootConfigData::RebuildSequenceIndex()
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

void CRootConfigData::AddChild(CZQ3DConfigData* child)
{
    if (!child || !IsChildKind(child->GetType()))
        return;
    std::vector<CZQ3DConfigData*>& list = m_Lists[child->GetType() - kFirstKind];
    child->m_pParent = this;
    child->m_Index = static_cast<int32>(list.size());
    list.push_back(child);
    if (child->GetType() == CONFIG_SEQUENCE)
        RebuildSequenceIndex();
}

bool CRootConfigData::SwapChildren(int32 kind, uint32 first, uint32 second)
{
    if (!IsChildKind(kind))
        return false;
    std::vector<CZQ3DConfigData*>& list = m_Lists[kind - kFirstKind];
    if (first >= list.size() || second >= list.size())
        return false;
    std::swap(list[first], list[second]);
    list[first]->m_Index = static_cast<int32>(first);
    list[second]->m_Index = static_cast<int32>(second);
    if (kind == CONFIG_SEQUENCE)
        RebuildSequenceIndex();
    return true;
}

bool CRootConfigData::RemoveChild(int32 kind, uint32 index)
{
    if (!IsChildKind(kind))
        return false;
    std::vector<CZQ3DConfigData*>& list = m_Lists[kind - kFirstKind];
    if (index >= list.size())
        return false;
    CZQ3DConfigData* child = list[index];
    list.erase(list.begin() + index);
    for (size_t i = index; i < list.size(); ++i)
        list[i]->m_Index = static_cast<int32>(i);
    if (child && m_pManager)
        m_pManager->ReleaseData(child);
    if (kind == CONFIG_SEQUENCE)
        RebuildSequenceIndex();
    return true;
}

bool CFileConfigData::IsLoaded() const
{
    return m_Loaded && (!m_pIncludedRoot || m_pIncludedRoot->IsLoaded());
}

void CFileConfigData::Reset()
{
    m_FileName = CZQString();
    m_pIncludedRoot = nullptr;
    m_Loaded = 0;
}

bool CFileConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    if (archive.IsReading() && m_FileName.GetString()[0] != '\0' && m_pManager)
        m_pIncludedRoot = m_pManager->GetOrLoadData(m_FileName.GetString(), false);
    return CZQ3DConfigData::Serialize(archive);
}

bool CFileConfig::IsValid() const
{
    return CConfig::IsValid() && (!m_pRoot || m_pRoot->IsValid());
}

int32 CFileConfig::Reset()
{
    if (m_pRoot) {
        CConfigManager* manager = m_pData ? m_pData->m_pManager : nullptr;
        if (manager)
            manager->ReleaseConfig(m_pRoot);
        m_pRoot = nullptr;
    }
    return CConfig::Reset();
}

void CFileConfig::Create()
{
    const auto* data = static_cast<const CFileConfigData*>(m_pData);
    if (m_pRoot || !data || !data->m_pIncludedRoot || !data->m_pManager)
        return;
    m_pRoot = static_cast<CRootConfig*>(data->m_pManager->AllocateConfig(CONFIG_ROOT, data->m_pIncludedRoot, this));
    if (m_pRoot)
        m_pRoot->Create();
}

void CFileConfig::Destroy()
{
    if (m_pRoot)
        m_pRoot->Destroy();
}

void CSequenceConfigData::Reset()
{
    m_SequenceID = 0;
    m_Looped = 1;
    m_Speed = 1.0f;
    m_Length = 0;
    m_Loaded = 0;
}

bool CSequenceConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_SequenceID", m_SequenceID, CInOut::OPTIONAL);
    archive.SerializeBool("m_Looped", m_Looped, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Speed", m_Speed, CInOut::OPTIONAL);
    return CZQ3DConfigData::Serialize(archive);
}

void CSequenceObject::Start(CSequenceConfig* sequence, float factor, uint32 startTime)
{
    m_pSequence = sequence;
    const CSequenceConfigData* data = GetData();
    m_Speed = (data ? data->m_Speed : 1.0f) * factor;
    m_PreviousPosition = -1.0f;
    m_Position = m_LoopPosition = 0.0f;
    m_LoopCount = 0;
    m_LastUpdate = -1;
    m_StartTime = startTime;
    m_StopTime = kOpenEnded;
    m_Active = 1;
    m_Flags = 0;
}

void CSequenceObject::Advance(uint32* conditions, uint32 now)
{
    // TODO: the tracks fire and raise condition bits (the sequence player
    // issue); the playback keeps its position and ends on time.
    (void)conditions;
    if (!m_Active)
        return;
    if (now >= m_StopTime) {
        Stop(0);
        m_Active = 0;
        return;
    }
    if (now < m_StartTime)
        return;
    const CSequenceConfigData* data = GetData();
    m_PreviousPosition = m_Position;
    m_Position = static_cast<float>(now - m_StartTime) * m_Speed;
    const float length = data ? static_cast<float>(data->m_Length) : 0.0f;
    if (length > 0.0f)
        m_LoopPosition = data->m_Looped ? std::fmod(m_Position, length) : std::min(m_Position, length);
    else
        m_LoopPosition = m_Position;
    m_LastUpdate = static_cast<int32>(now);
    m_Flags &= ~kSpeedChanged;
}

void CSequenceObject::SetPosition(float position, uint32 now)
{
    m_Position = position;
    const uint32 back = m_Speed > 0.0f ? static_cast<uint32>(position / m_Speed) : 0;
    m_StartTime = now >= back ? now - back : 0;
}

void CSequenceObject::Reset()
{
    Stop(1);
    m_pSequence = nullptr;
    m_Flags = 0;
    m_Active = 0;
    m_StartTime = m_StopTime = 0;
    m_Speed = 1.0f;
    m_PreviousPosition = -1.0f;
    m_Position = m_LoopPosition = 0.0f;
    m_LastUpdate = -1;
    m_LoopCount = 0;
}
