#include "sound/SoundManager.h"

#include <bit>
#include <functional>
#include <utility>

namespace {

int32 Word(float value)
{
    return std::bit_cast<int32>(value);
}

} // namespace

bool CSoundManager::StartBackEnd(int32 speakerConfiguration, int32 use3D)
{
    if (speakerConfiguration >= 0)
        m_SpeakerConfiguration = speakerConfiguration;
    if (use3D >= 0)
        m_Use3DChannels = use3D == 1;
    // TODO: open the back end's driver and start the thread "CSoundManager".
    m_Running = true;
    return true;
}

void CSoundManager::PostMessage(int32 type, std::vector<int32> arguments)
{
    m_Messages.push_back(CSoundMessage {type, std::move(arguments)});
}

int32 CSoundManager::PostPlay(const std::function<std::vector<int32>(int32 handle)>& arguments)
{
    if (!m_Running)
        return -1;
    const int32 handle = m_NextHandleID++;
    if (m_SuppressPlay) {
        m_HandleStates.erase(handle);
        return handle;
    }
    // The state is known before the thread can see the request.
    m_HandleStates[handle] = 0;
    // The arguments are made only for a request that is posted: a caller
    // without a position may rely on a stopped or suppressed manager.
    PostMessage(0, arguments(handle));
    return handle;
}

int32 CSoundManager::PlaySound3D(int32 eventID, int32 objectID, int32 variant, const float position[3])
{
    // A sound without a position (a walker's order sound) plays where the
    // listener is.
    if (!position)
        position = m_ListenerPosition;
    return PostPlay([&](int32 handle) {
        return std::vector<int32> {eventID, objectID, variant, handle, Word(position[0]), Word(position[1]),
                                   Word(position[2])};
    });
}

int32 CSoundManager::PlaySound2D(int32 playMode, int32 soundID, int32 count)
{
    return PostPlay([&](int32 handle) {
        return std::vector<int32> {soundID, -1, count, handle, Word(m_ListenerPosition[0]), Word(m_ListenerPosition[1]),
                                   Word(m_ListenerPosition[2]), playMode};
    });
}

void CSoundManager::ControlAllSounds(int32 action, int32 exceptHandle)
{
    m_LastControlAllAction = action;
    m_LastControlAllExcept = exceptHandle;
}

int32 CSoundManager::PlaySoundByName(const char* name, int32 mode, int32 value, int32 flag)
{
    return PlaySound3DByName(name, mode, value, nullptr, flag);
}

int32 CSoundManager::PlaySound3DByName(const char* name, int32 mode, int32 value, const float position[3],
                                       int32 flag)
{
    if (!position)
        position = m_ListenerPosition;
    const int32 handle = PostPlay([&](int32 id) {
        return std::vector<int32> {-1, -1, -1, id, Word(position[0]), Word(position[1]), Word(position[2]),
                                   mode, value, flag};
    });
    if (handle > 0 && m_HandleStates.count(handle) != 0) {
        m_SoundNames[handle] = name != nullptr ? name : "";
        m_PlayPositions[handle] = 0;
    }
    return handle;
}

const char* CSoundManager::GetSoundName(int32 handle) const
{
    auto found = m_SoundNames.find(handle);
    return found != m_SoundNames.end() ? found->second.c_str() : "";
}

int32 CSoundManager::GetPlayPosition(int32 handle) const
{
    if (m_HandleStates.count(handle) == 0)
        return -1;
    auto found = m_PlayPositions.find(handle);
    return found != m_PlayPositions.end() ? found->second : 0;
}

void CSoundManager::EndSound(int32 handle)
{
    m_HandleStates.erase(handle);
    m_PlayPositions.erase(handle);
    m_SoundNames.erase(handle);
}

void CSoundManager::FadeOut(int32 handle, int32 ms, int32 endAction)
{
    PostMessage(6, {handle, ms, endAction});
}

void CSoundManager::SetSoundPosition(int32 handle, float x, float y, float z)
{
    PostMessage(13, {handle, Word(x), Word(y), Word(z)});
}

void CSoundManager::SetListener(const float ear[3], const float lookAt[3])
{
    // TODO: the thread moves the back end's listener; the position is kept here at once.
    for (int32 i = 0; i < 3; ++i)
        m_ListenerPosition[i] = ear[i];
    PostMessage(3, {Word(ear[0]), Word(ear[1]), Word(ear[2]), Word(lookAt[0]), Word(lookAt[1]), Word(lookAt[2])});
}

int32 CSoundManager::GetSoundState(int32 handle) const
{
    auto found = m_HandleStates.find(handle);
    if (found == m_HandleStates.end())
        return -1;
    return found->second != 0 ? 2 : 0;
}

int32 CSoundManager::IsKnownSound(int32 handle) const
{
    auto found = m_HandleStates.find(handle);
    return found != m_HandleStates.end() ? found->second : -1;
}

void CSoundManager::AddAmbientGuidCount(int32 guid, int32 count, const float position[3], float range)
{
    if (range != 0.0f) {
        const float dx = position[0] - m_ListenerPosition[0];
        const float dz = position[2] - m_ListenerPosition[2];
        if (dx * dx + dz * dz > range * range)
            return;
    }
    m_AmbientGuidCounts[1 - m_PublishedAmbientCounts][guid] += count;
}

void CSoundManager::SwapAmbientGuidCounts()
{
    m_PublishedAmbientCounts = 1 - m_PublishedAmbientCounts;
    m_AmbientGuidCounts[1 - m_PublishedAmbientCounts].clear();
}

int32 CSoundManager::GetAmbientGuidCount(int32 guid) const
{
    const std::map<int32, int32>& published = m_AmbientGuidCounts[m_PublishedAmbientCounts];
    auto found = published.find(guid);
    return found != published.end() ? found->second : 0;
}
