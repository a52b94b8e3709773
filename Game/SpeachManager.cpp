/*
 * Keeps one current speech and a list of waiting ones, with the manager's state guarded by one
 * recursive lock. A text GUID goes to the text engine for a recording name, the name goes to the
 * sound manager, and the handle that comes back serves all later questions about state, fading and
 * play position. PlaySpeech replaces the current speech at once, while QueueSpeech leaves an entry
 * for Update to start. The methods ending in Locked take no lock themselves, so their callers must
 * hold it.
 */
#include "Game/SpeachManager.h"

#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "sound/SoundManager.h"

namespace {

// Shared by all speeches: every name request takes the next number, so a
// text with several recordings cycles through them.
int32 s_SpeechVariant = 0;
// The moment and position of the last loudness query.
uint32 s_LoudnessMoment = 0;
int32 s_LoudnessPosition = 0;

CTextEngine* Texts()
{
    CGUICore* gui = CGUICore::GetInstance();
    return gui != nullptr ? gui->GetTextEngine() : nullptr;
}

// The number is taken before any test, so a failed request also moves the cycle on. On failure the
// caller's name is left untouched.
bool RecordingName(int32 textGUID, CZQString& name)
{
    const int32 variant = s_SpeechVariant++;
    CTextEngine* texts = Texts();
    CZQStringW text;
    if (texts == nullptr || !texts->GetTextVariant(static_cast<uint32>(textGUID), text, variant) || text.IsEmpty())
        return false;
    name = CZQString(text);
    return true;
}

// Without a sound manager the answer is -1, which IsPlaying and IsHandlePlaying read as finished,
// so Update drops such a speech instead of waiting for it.
int32 SoundState(int32 handle)
{
    return CSoundManager::HasInstance() ? CSoundManager::GetInstance()->GetSoundState(handle) : -1;
}

// Does nothing without a sound manager, so a speech can still be stopped and deleted once that
// manager is gone.
void FadeOutSound(int32 handle)
{
    if (CSoundManager::HasInstance())
        CSoundManager::GetInstance()->FadeOut(handle, CSpeachManager::kFadeOutMs, 1);
}

} // namespace

// Starts no sound: the handle stays 0 until Start. Without a recording name nothing is loaded into
// the envelope.
CSpeachData::CSpeachData(int32 priority, int32 textGUID, bool lipSync, int32 soundMode)
    : m_Priority(priority), m_TextGUID(textGUID), m_SoundMode(soundMode), m_LipSync(lipSync)
{
    CZQString name;
    if (RecordingName(textGUID, name))
        m_Envelope.Load(name);
}

int32 CSpeachData::Start()
{
    CZQString name;
    if (!RecordingName(m_TextGUID, name))
        return 0;
    CTextEngine* texts = Texts();
    const int32 value = texts != nullptr ? texts->GetSpeechSoundValue() : 0;
    m_Handle = CSoundManager::GetInstance()->PlaySoundByName(name, m_SoundMode, value, false);
    return m_Handle;
}

bool CSpeachData::IsPlaying() const
{
    return SoundState(m_Handle) != -1;
}

void CSpeachData::Stop() const
{
    FadeOutSound(m_Handle);
}

CSpeachManager::~CSpeachManager()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ClearQueueLocked();
    }
    // A manager made later has already put itself into s_Instance, and destroying the older one
    // must not unregister it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void CSpeachManager::StopCurrentLocked()
{
    if (m_Current == nullptr)
        return;
    // The fade needs the handle kept inside the speech, so it comes before the delete. Clearing
    // the pointer afterwards makes a second call return at the test above.
    m_Current->Stop();
    delete m_Current;
    m_Current = nullptr;
}

void CSpeachManager::ClearQueueLocked()
{
    for (CSpeachData* speech : m_Queue)
        delete speech;
    m_Queue.clear();
    StopCurrentLocked();
}

int32 CSpeachManager::PlaySpeech(int32 textGUID, int32 priority, bool lipSync, int32 soundMode)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    StopCurrentLocked();
    // The speech becomes current before it starts. If no recording is found the result is 0, yet
    // HasCurrentSpeech answers true until the speech is replaced, stopped or dropped by Update.
    m_Current = new CSpeachData(priority, textGUID, lipSync, soundMode);
    return m_Current->Start();
}

void CSpeachManager::QueueSpeech(int32 textGUID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Current != nullptr && m_Current->IsPlaying())
        return;
    // From here on a current speech can only be one that has finished, since a playing one
    // returned above.
    if (m_Current != nullptr && m_Current->GetPriority() == 0) {
        StopCurrentLocked();
    }
    CSpeachData* speech = new CSpeachData(0, textGUID, false, 2);
    // Walks past every entry of priority 0 or more, so equal priorities keep their order of
    // arrival. Only this method fills the queue, and with priority 0, so the new entry lands at
    // the end.
    auto before = m_Queue.begin();
    while (before != m_Queue.end() && (*before)->GetPriority() >= 0)
        ++before;
    m_Queue.insert(before, speech);
    if (m_Current != nullptr && m_Current->GetPriority() < speech->GetPriority()) {
        m_Current->Stop();
        // The dropped entry is deleted, not only unlinked, so nothing leaks.
        CSpeachData* dropped = m_Queue.front();
        m_Queue.pop_front();
        delete dropped;
    }
}

void CSpeachManager::Update()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A finished speech has nothing left to fade, so it is deleted without Stop.
    if (m_Current != nullptr && !m_Current->IsPlaying()) {
        delete m_Current;
        m_Current = nullptr;
    }
    if (m_Current != nullptr)
        return;
    while (!m_Queue.empty()) {
        // A speech replaced in this same update fades out, so two never overlap.
        StopCurrentLocked();
        m_Current = m_Queue.front();
        m_Queue.pop_front();
        m_Current->Start();
    }
}

void CSpeachManager::StopCurrent()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    StopCurrentLocked();
}

void CSpeachManager::ClearQueue()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    ClearQueueLocked();
}

void CSpeachManager::StopAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The fades must come first, because clearing the queue deletes the entries and their handles
    // with them.
    for (const CSpeachData* speech : m_Queue)
        speech->Stop();
    ClearQueueLocked();
}

bool CSpeachManager::IsSpeaking(int32 textGUID) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Current != nullptr && m_Current->GetTextGUID() == textGUID && m_Current->IsPlaying();
}

bool CSpeachManager::IsHandlePlaying(int32 handle)
{
    return SoundState(handle) != -1;
}

bool CSpeachManager::HasSpeechText(int32 textGUID)
{
    CZQStringW text;
    return GetSpeechText(textGUID, text);
}

bool CSpeachManager::GetSpeechText(int32 textGUID, CZQStringW& text)
{
    CTextEngine* texts = Texts();
    if (texts == nullptr) {
        text.Empty();
        return false;
    }
    // Asks for variant 0 and leaves the shared counter alone, so reading or testing a text does
    // not disturb the cycling of recordings.
    return texts->GetTextVariant(static_cast<uint32>(textGUID), text, 0);
}

int32 CSpeachManager::GetCurrentLoudness() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Current == nullptr || !m_Current->HasLipSync())
        return 0;
    const int32 played =
        CSoundManager::HasInstance() ? CSoundManager::GetInstance()->GetPlayPosition(m_Current->GetHandle()) : -1;
    int32 position = 0;
    // The envelope is read 300 ahead of the reported play position: 1200 gives 1500, and the -1
    // used without a sound manager gives 299. A position of -300 or less, or one whose sum would
    // pass the 32-bit maximum, falls back to 0. The sum is tested in 64 bits so that the test
    // itself cannot overflow.
    if (played > -300 && static_cast<int64>(played) + 300 <= 0x7FFFFFFF)
        position = played + 300;
    s_LoudnessMoment = Platform::GetTickCount();
    s_LoudnessPosition = position;
    return m_Current->GetEnvelope().GetValueAt(position);
}

bool CSpeachManager::HasCurrentSpeech() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Current != nullptr;
}

int32 CSpeachManager::GetCurrentTextGUID() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Current != nullptr ? m_Current->GetTextGUID() : 0;
}

int32 CSpeachManager::GetCurrentHandle() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Current != nullptr ? m_Current->GetHandle() : 0;
}

int32 CSpeachManager::GetQueueLength() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return static_cast<int32>(m_Queue.size());
}

std::list<int32> CSpeachManager::GetQueuedTexts() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The result is a copy made under the lock, so the caller can walk it while the queue changes.
    // The current speech is not in it.
    std::list<int32> texts;
    for (const CSpeachData* speech : m_Queue)
        texts.push_back(speech->GetTextGUID());
    return texts;
}

bool CSpeachManager::IsCurrentSpeechPlaying() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Current != nullptr && m_Current->IsPlaying();
}
