/*
 * Creates and tears down the one sound manager, picks and starts its back end, and runs the thread
 * that drives it. InitSoundSystem comes first and builds a back end through the replaceable
 * factory. StartBackEnd then selects the speakers, opens the driver, sizes the channel table and
 * waits until the thread reports that it runs. From then on ThreadMain repeats ThreadStep until
 * m_Running drops. Teardown joins the thread first, because a step still uses the channels and the
 * back end.
 */
#include "sound/SoundManager.h"

#include "platform/Clock.h"
#include "sound/AmbientEmitter.h"
#include "sound/MilesInterface.h"
#include "sound/SoundHandle.h"

#include <cstring>

CSoundManager* CSoundManager::s_Instance = nullptr;

namespace
{
// Held in a function-local static, so the factory exists on first use, even if SetBackEndFactory
// is called during static initialisation.
CSoundManager::BackEndFactory& Factory()
{
    // Kind 1 is the audible back end; other kinds have none.
    static CSoundManager::BackEndFactory factory = [](int32 kind, int32 flags) -> CSoundInterface* {
        return kind == 1 ? new CMilesInterface(flags) : nullptr;
    };
    return factory;
}

std::atomic<bool> s_ManualStepping {false};
} // namespace

CSoundManager* CSoundManager::GetInstance(bool shutdown)
{
    if (s_Instance == nullptr && !shutdown)
        s_Instance = new CSoundManager;
    if (!shutdown)
        return s_Instance;
    if (s_Instance != nullptr) {
        s_Instance->Shutdown();
        delete s_Instance;
        s_Instance = nullptr;
    }
    return nullptr;
}

bool CSoundManager::HasInstance() { return s_Instance != nullptr; }

CSoundManager::BackEndFactory CSoundManager::SetBackEndFactory(BackEndFactory factory)
{
    BackEndFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

void CSoundManager::SetManualStepping(bool manual) { s_ManualStepping = manual; }

// After GetInstance(true) this is the second Shutdown; it finds null pointers and empty lists and
// changes nothing more.
CSoundManager::~CSoundManager() { Shutdown(); }

bool CSoundManager::InitSoundSystem(int32 kind, int32 startupArgument, int32 constructorArgument)
{
    m_ConstructorArgument = constructorArgument;
    // The old back end must outlive this block: UnloadAll stops channels and releases cached
    // samples through it.
    if (m_HasChannelTable) {
        StopThread();
        UnloadAll();
        FreeChannelTable();
    }
    delete m_BackEnd;
    m_BackEnd = nullptr;
    if (startupArgument >= 0)
        m_StartupArgument = startupArgument;
    if (kind >= 0)
        m_BackEndKind = kind;
    if (Factory())
        m_BackEnd = Factory()(m_BackEndKind, m_ConstructorArgument);
    if (m_BackEnd != nullptr) {
        if (m_BackEnd->Startup(m_StartupArgument)) {
            m_SpeakerConfigurations.clear();
            // False here leaves the started back end in place, unlike a failed Startup, which
            // deletes it and makes StartBackEnd refuse.
            return m_BackEnd->ListSpeakerConfigurations(m_SpeakerConfigurations);
        }
        delete m_BackEnd;
        m_BackEnd = nullptr;
    }
    return false;
}

bool CSoundManager::StartBackEnd(int32 speakerConfiguration, int32 use3D)
{
    // Only 1 turns 3D channels on; 0 or 2 turns them off, and -1 keeps the setting. OpenDriver
    // gets its address below and may change it.
    if (use3D >= 0)
        m_Use3DChannels = use3D == 1;
    if (m_BackEnd == nullptr) {
        m_LastError = "No SoundInterface initialized";
        return false;
    }
    if (speakerConfiguration >= 0)
        m_SpeakerConfiguration = speakerConfiguration;
    if (!m_BackEnd->SelectSpeakerConfiguration(m_SpeakerConfiguration)) {
        m_LastError = m_BackEnd->GetLastError();
        return false;
    }
    if (!m_BackEnd->OpenDriver(44100, m_RequestedChannelCount, 0, &m_Use3DChannels)) {
        m_LastError = m_BackEnd->GetLastError();
        return false;
    }
    // The table follows what the back end reports, not the 16 channels requested: groups of 8 and
    // 4 give 12 entries, indices 0 to 7 and 8 to 11.
    m_BackEnd->GetChannelCounts(m_FirstGroupChannels, m_SecondGroupChannels);
    m_ChannelCount = m_FirstGroupChannels + m_SecondGroupChannels;
    m_LastStepTick = Platform::GetTickCount();
    if (!m_HasChannelTable) {
        m_Channels.assign(static_cast<size_t>(m_ChannelCount > 0 ? m_ChannelCount : 0), nullptr);
        m_HasChannelTable = true;
    }
    if (m_AmbientEmitters == nullptr)
        m_AmbientEmitters = new CAmbientEmitterRegistry;
    // Does by hand what ThreadMain does before its loop, since no thread will.
    if (s_ManualStepping) {
        m_MasterVolume = m_BackEnd->GetMasterVolume();
        m_Running = true;
        return true;
    }
    StartThread();
    // Polls with a zero timeout, so a thread that returned without setting m_Running ends the
    // wait, and the result is false.
    while (!m_Running && m_Thread != nullptr && !Platform::WaitForThread(m_Thread, 0))
        Platform::Sleep(10);
    return m_Running;
}

void CSoundManager::StartThread()
{
    m_Thread = Platform::CreateThread(
        [this]() -> DWORD {
            ThreadMain();
            return 0;
        },
        false, &m_ThreadID);
}

void CSoundManager::ThreadMain()
{
    Platform::SetThreadName(Platform::kCurrentThread, "CSoundManager");
    // Best effort: without the right to raise it the thread runs at the normal priority.
    Platform::RaiseCurrentThreadPriority();
    if (!m_HasChannelTable)
        return;
    m_MasterVolume = m_BackEnd->GetMasterVolume();
    m_Running = true;
    while (m_Running) {
        ThreadStep();
        // Paced by the machine's time: the mix runs in real time, and a
        // stepped clock of the process must not be moved by this thread.
        Platform::GetSystemClock().Sleep(7);
    }
}

void CSoundManager::StopThread()
{
    // Must drop before the join: the loop in ThreadMain ends on this flag alone, and the wait
    // below has no time limit.
    m_Running = false;
    // Joined, not slept on: a step still loading a large sample must be done
    // before the back end and the channel table go.
    if (m_Thread != nullptr) {
        Platform::WaitForThread(m_Thread, Platform::kInfinite);
        Platform::CloseThreadHandle(m_Thread);
        m_Thread = nullptr;
        m_ThreadID = 0;
    }
}

void CSoundManager::Shutdown()
{
    StopThread();
    // The emitters stop their handles through the manager: before the back end goes.
    delete m_AmbientEmitters;
    m_AmbientEmitters = nullptr;
    UnloadAll();
    FreeChannelTable();
    // Comes after UnloadAll, because stopping a channel moves its handle into this pool.
    for (CSoundHandle* handle : m_FreeHandles)
        delete handle;
    m_FreeHandles.clear();
    delete m_BackEnd;
    m_BackEnd = nullptr;
    m_MasterFadeDirection = 0;
    // Records still queued go back to the pool.
    m_QueueLock.Lock();
    for (CSoundMessage* message : m_Queue)
        m_MessagePool.Release(message);
    m_Queue.clear();
    m_QueueLock.Unlock();
}

void CSoundManager::FreeChannelTable()
{
    // After UnloadAll with a back end all slots are null, so this deletes handles only when there
    // was no back end to stop them.
    for (CSoundHandle* handle : m_Channels)
        delete handle;
    m_Channels.clear();
    m_HasChannelTable = false;
}

void CSoundManager::UnloadAll()
{
    if (m_BackEnd != nullptr) {
        for (int32 channel = 0; channel < static_cast<int32>(m_Channels.size()); ++channel)
            StopChannel(channel);
        for (const auto& cached : m_SampleCache)
            m_BackEnd->ReleaseSound(cached.second);
    }
    m_SampleCache.clear();
    m_ReleaseList.clear();
    m_SoundGroups.clear();
}

bool CSoundManager::LoadDataBase()
{
    m_DataBase.Load(kDataBasePath, true);
    return true;
}

void CSoundManager::SaveDataBase() { m_DataBase.Save(kDataBasePath); }

int32 CSoundManager::GetEventSoundCount(int32 objectID, int32 eventID) const
{
    return m_DataBase.GetEventSoundCount(objectID, eventID);
}

void CSoundManager::GetSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& list) const
{
    // Appends: entries already in the caller's list stay in front.
    list.insert(list.end(), m_SpeakerConfigurations.begin(), m_SpeakerConfigurations.end());
}

void CSoundManager::GetSoundSystemNames(std::vector<CZQString>& names)
{
    names.emplace_back("FMOD-SoundSystem");
    names.emplace_back("MILES-SoundSystem");
}
