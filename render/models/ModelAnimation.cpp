/*
 * Takes an animation file from raw bytes to something that can be queried: the load callback only
 * parses it, Finish then fetches its information and frees sections, and GetLength answers false
 * until both have run.
 */
#include "render/models/ModelAnimation.h"

#include "render/resources/ResourceLoader.h"

void CModelAnimation::OnResourceLoaded(CResourceRequest* request)
{
    if (!request)
        return;
    if (const uint8* data = request->GetData()) {
        m_File.Close();
        m_File.ReadFromMemory(data, request->GetSize(), false);
    }
}

int32 CModelAnimation::Finish()
{
    m_Finished = 1;
    if (m_File.m_pFile && !m_File.m_pInfo)
        m_File.LoadInfo();
    // Tested again because LoadInfo closes a file that has no information, so m_pFile may be null
    // by now.
    if (!m_File.m_pFile || !m_File.m_pInfo)
        return 0;
    for (int32 section = 1; section <= 7; ++section)
        GrannyFreeFileSection(m_File.m_pFile, section);
    return 1;
}

int32 CModelAnimation::Release()
{
    m_Finished = 0;
    m_File.Close();
    return 1;
}

bool CModelAnimation::GetLength(float& seconds) const
{
    if (!m_File.m_pFile || !m_File.m_pInfo)
        return false;
    seconds = 0.0f;
    for (int32 a = 0; a < m_File.m_pInfo->AnimationCount; ++a)
        if (const granny_animation* animation = m_File.m_pInfo->Animations[a])
            if (animation->Duration > seconds)
                seconds = animation->Duration;
    return true;
}
