#include "render/config/ConfigNodes.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/TerrainDecalManager.h"

#include <algorithm>

#include <cmath>
#include <cstring>

void CSequenceConfigData::Reset()
{
    m_SequenceID = 0;
    m_Looped = 1;
    m_Speed = 1.0f;
    m_Length = 0;
    for (auto& [id, track] : m_Tracks)
        for (CTrackElement* element : track)
            if (m_pManager)
                m_pManager->FreeTrackElement(element);
    m_Tracks.clear();
    CZQ3DConfigData::Reset();
}

bool CSequenceConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_SequenceID", m_SequenceID, CInOut::OPTIONAL);
    archive.SerializeBool("m_Looped", m_Looped, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Speed", m_Speed, CInOut::OPTIONAL);
    SerializeTracks(archive);
    return SerializeConfigHeader(archive, true);
}

void CSequenceConfigData::SerializeTracks(CInOut& archive)
{
    if (!archive.IsReading()) {
        for (auto& [id, track] : m_Tracks) {
            archive.BeginElement("Track");
            int32 trackId = static_cast<int32>(id);
            archive.SerializeIntViaText("TrackID", trackId);
            for (CTrackElement* element : track) {
                archive.BeginElement("TrackElement");
                int32 type = element->GetType();
                archive.SerializeIntViaText("Type", type);
                element->Serialize(archive);
                archive.EndElement("TrackElement");
            }
            archive.EndElement("Track");
        }
        return;
    }
    archive.ForEachChild([&](const CZQString& name) {
        if (std::strcmp(name.GetString(), "Track") != 0)
            return true;
        int32 trackId = 0;
        archive.SerializeIntViaText("TrackID", trackId, CInOut::OPTIONAL);
        // A repeated id skips the whole track.
        const auto emplaced = m_Tracks.try_emplace(static_cast<uint32>(trackId));
        if (!emplaced.second)
            return true;
        const auto track = emplaced.first;
        archive.ForEachChild([&](const CZQString& child) {
            if (std::strcmp(child.GetString(), "TrackElement") != 0)
                return true;
            int32 type = 0;
            archive.SerializeIntViaText("Type", type, CInOut::OPTIONAL);
            CTrackElement* element = m_pManager ? m_pManager->AllocateTrackElement(type) : nullptr;
            if (!element)
                return true;
            if (element->Serialize(archive) == 1)
                track->second.push_back(element);
            else
                m_pManager->FreeTrackElement(element);
            return true;
        });
        return true;
    });
    RecomputeLength();
}

void CSequenceConfigData::RecomputeLength()
{
    m_Length = 0;
    for (const auto& [id, track] : m_Tracks)
        for (const CTrackElement* element : track)
            m_Length = std::max(m_Length, static_cast<uint32>(element->m_EndTime));
}

int32 CSequenceConfigData::ExecuteTracks(CSequenceObject* context)
{
    int32 changed = 0;
    for (auto& [id, track] : m_Tracks)
        for (CTrackElement* element : track)
            changed += element->Execute(context) ? 1 : 0;
    if (changed)
        RecomputeLength();
    return changed;
}

int32 CSequenceConfigData::GetElementRecord(uint32 track, uint32 position, TRACK_ELEMENT_RECORD& record) const
{
    const auto found = m_Tracks.find(track);
    if (found == m_Tracks.end() || position >= found->second.size())
        return 0;
    return found->second[position]->CopyTo(record);
}

bool CSequenceConfigData::InsertElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record)
{
    const auto found = m_Tracks.find(track);
    if (found == m_Tracks.end() || position > found->second.size() || !m_pManager)
        return false;
    CTrackElement* element = m_pManager->AllocateTrackElement(record.m_Type);
    if (!element)
        return false;
    if (element->CopyFrom(record) != 1) {
        m_pManager->FreeTrackElement(element);
        return false;
    }
    found->second.insert(found->second.begin() + position, element);
    RecomputeLength();
    return true;
}

void CTerrainDecalConfig::ReleaseDecal()
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* decals = engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    if (m_pDecal && decals)
        decals->ReleaseDecal(m_pDecal);
    m_pDecal = nullptr;
}

int32 CTerrainDecalConfig::Reset()
{
    ReleaseDecal();
    m_Fade = 1.0f;
    return CConfigMaterialTransform::Reset();
}

void CTerrainDecalConfig::Create()
{
    CConfigMaterialTransform::Create();
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* decals = engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    if (!m_pDecal && decals)
        m_pDecal = decals->CreateDecal();
}

void CTerrainDecalConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    ReleaseDecal();
}

int32 CTerrainDecalConfig::Update(const CRenderObjectState& record)
{
    CRenderObjectState state = record;
    if (ApplyTransformers(state, false, false, false) != 1)
        return 0;
    if (!m_pDecal)
        return 1;
    const uint32 colour = state.m_Colour;
    m_pDecal->m_Colour[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[3] = static_cast<float>(colour >> 24) / 255.0f * m_Fade;
    return 1;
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
