#include "render/config/ConfigNodes.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"

#include <cmath>
#include <cstring>

bool CFileConfigData::IsLoaded() const
{
    return m_Loaded && (!m_pIncludedRoot || m_pIncludedRoot->IsLoaded());
}

void CFileConfigData::Reset()
{
    m_FileName = CZQString();
    m_pIncludedRoot = nullptr;
    CConfigTransformData::Reset();
}

bool CFileConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    if (archive.IsReading() && m_FileName.GetString()[0] != '\0' && m_pManager)
        m_pIncludedRoot = m_pManager->GetOrLoadData(m_FileName.GetString(), false);
    return CConfigTransformData::Serialize(archive);
}

bool CFileConfig::IsValid() const
{
    return CConfigTransform::IsValid() && (!m_pRoot || m_pRoot->IsValid());
}

int32 CFileConfig::Reset()
{
    if (m_pRoot) {
        if (CConfigManager* manager = Manager())
            manager->ReleaseConfig(m_pRoot);
        m_pRoot = nullptr;
    }
    return CConfigTransform::Reset();
}

void CFileConfig::Create()
{
    CConfigTransform::Create();
    const auto* data = static_cast<const CFileConfigData*>(m_pData);
    if (m_pRoot || !data || !data->m_pIncludedRoot || !data->m_pManager)
        return;
    m_pRoot = static_cast<CRootConfig*>(data->m_pManager->CreateConfig(CONFIG_ROOT, data->m_pIncludedRoot, this));
    if (m_pRoot)
        m_pRoot->Create();
}

void CFileConfig::Destroy()
{
    CConfigTransform::Destroy();
    if (m_pRoot)
        m_pRoot->Destroy();
}

void CSequenceConfigData::Reset()
{
    m_SequenceID = 0;
    m_Looped = 1;
    m_Speed = 1.0f;
    m_Length = 0;
    for (CTrackElement* element : m_Elements)
        if (m_pManager)
            m_pManager->FreeTrackElement(element);
    m_Elements.clear();
    CZQ3DConfigData::Reset();
}

bool CSequenceConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_SequenceID", m_SequenceID, CInOut::OPTIONAL);
    archive.SerializeBool("m_Looped", m_Looped, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Speed", m_Speed, CInOut::OPTIONAL);
    return SerializeConfigHeader(archive, true);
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
