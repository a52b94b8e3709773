/*
 * Plays sequences on named windows, each instance advancing its own copy of a cached parse. A play
 * or finish call acts at once on the GUI thread; from other threads it becomes a request that
 * waits for SwapRequestQueues and then Update. Update also advances the instances and takes ended
 * ones off their windows. Windows hold only ids, so the value getters go from window name and id
 * through Track to one track of the instance's sequence. The lock guards just the two queues; the
 * cache and the instance table have none and must not be used from two threads at once.
 */
#include "gui/managers/GUISequenceManager.h"

#include "engine/base/ZQString.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"

#include <algorithm>

CGUISequenceManager::CGUISequenceManager() : m_Ids(false) {}

CGUISequenceManager::~CGUISequenceManager() = default;

// NormalizePath settles case and separators, then the loop drops a slash that follows a slash:
// "gui//fx///a.xml" becomes "gui/fx/a.xml". A doubled slash at the very start shrinks to one as
// well.
std::string CGUISequenceManager::CacheKey(const std::string& fileName)
{
    CZQString path(fileName.c_str());
    NormalizePath(path, true);
    std::string key;
    key.reserve(static_cast<size_t>(path.GetLength()));
    for (const char c : std::string(path.GetString())) {
        if (c == '/' && !key.empty() && key.back() == '/')
            continue;
        key.push_back(c);
    }
    return key;
}

CGUIWnd* CGUISequenceManager::FindWindow(const std::string& name)
{
    return GetGUIElementMap().FindWnd(name.c_str());
}

// Without a core the caller counts as being on the GUI thread, so its calls run at once instead of
// waiting in a queue.
bool CGUISequenceManager::OnGUIThread() const
{
    const CGUICore* core = CGUICore::GetInstance();
    return core == nullptr || core->IsGUIThread();
}

// m_WriteQueue is read under the same lock the swap takes; otherwise a request could land in the
// queue that Update is reading.
void CGUISequenceManager::Queue(CGUISequenceRequest request)
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    m_Queues[m_WriteQueue].push_back(std::move(request));
}

// Requests already swapped over to the read queue are not counted.
int32 CGUISequenceManager::GetWaitingRequestCount() const
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    return static_cast<int32>(m_Queues[m_WriteQueue].size());
}

// The cached object is the master from which playing copies are made. A caller asking without copy
// must not delete the result or start it, since later copies are taken from that same object.
CGUISequence* CGUISequenceManager::LoadSequenceFile(const std::string& fileName, bool copy)
{
    const std::string key = CacheKey(fileName);
    const auto found = m_Cache.find(key);
    if (found != m_Cache.end()) {
        if (!copy)
            return found->second.get();
        auto* made = new CGUISequence(1000);
        made->CopyFrom(*found->second);
        return made;
    }
    std::unique_ptr<CGUISequence> parsed = CGUISequence::ReadFile(fileName.c_str());
    // A failed read leaves no cache entry, so the next call for this name tries the file again.
    if (parsed == nullptr)
        return nullptr;
    // On a first read the caller gets the parsed object itself and the cache a copy of it, made
    // before the caller can start or advance anything.
    if (copy) {
        auto cached = std::make_unique<CGUISequence>(1000);
        cached->CopyFrom(*parsed);
        m_Cache.emplace(key, std::move(cached));
        return parsed.release();
    }
    // The pointer is taken before the move empties parsed. The object itself does not move, so the
    // pointer stays good while the cache holds it.
    CGUISequence* kept = parsed.get();
    m_Cache.emplace(key, std::move(parsed));
    return kept;
}

// The answer is false both for a missing marker and for a file that cannot be read. Asking also
// leaves the parsed file in the cache.
bool CGUISequenceManager::HasMarker(const std::string& fileName, const std::string& marker)
{
    const CGUISequence* sequence = LoadSequenceFile(fileName, false);
    return sequence != nullptr && sequence->HasMarker(marker.c_str());
}

void CGUISequenceManager::PlaySequence(const std::string& fileName, const std::string& marker,
                                       const std::vector<std::string>& windows, bool loop)
{
    if (!OnGUIThread()) {
        Queue(CGUISequenceRequest{CGUISequenceRequest::kPlay, fileName, marker, windows, loop});
        return;
    }
    PlayNow(fileName, marker, windows, loop);
}

// Restarts a matching instance if there is one, otherwise makes a new one under a fresh id. The
// position of a name in windows is its track number, so the order of the list matters and an empty
// list plays nothing.
void CGUISequenceManager::PlayNow(const std::string& fileName, const std::string& marker,
                                  const std::vector<std::string>& windows, bool loop)
{
    if (windows.empty())
        return;
    // Looking at the first window is enough, because an instance's id is added to each of its
    // windows that is found.
    if (const CGUIWnd* first = FindWindow(windows.front())) {
        for (const int32 id : first->GetSequenceIds()) {
            const auto it = m_Instances.find(id);
            if (it == m_Instances.end())
                continue;
            CGUISequenceInstance& instance = it->second;
            // The file name is compared as given, not by cache key, and the windows must match in
            // order. A different spelling of the file, or {"B", "A"} after {"A", "B"}, therefore
            // makes a second instance.
            if (instance.m_FileName == fileName && instance.m_Windows == windows) {
                instance.m_Sequence->Start(marker.c_str(), loop);
                return;
            }
        }
    }
    std::unique_ptr<CGUISequence> copy(LoadSequenceFile(fileName, true));
    if (copy == nullptr)
        return;
    const int32 id = m_Ids.GetNewID();
    // A name without a window is passed over here but stays in the stored list, so the windows
    // after it keep their track numbers.
    for (const std::string& name : windows) {
        if (CGUIWnd* window = FindWindow(name))
            window->AddSequence(id, copy->IsBlocking());
    }
    // The start has to come before the next line, which moves the sequence into the table and
    // leaves copy null.
    copy->Start(marker.c_str(), loop);
    m_Instances[id] = CGUISequenceInstance{std::move(copy), fileName, windows};
}

void CGUISequenceManager::StartSequence(const std::string& fileName, const std::string& marker,
                                        const std::string& window, bool loop)
{
    PlaySequence(fileName, marker, std::vector<std::string>{window}, loop);
}

void CGUISequenceManager::StartOnCore(const std::string& fileName, const std::string& marker,
                                      const std::string& window, bool loop)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().StartSequence(fileName, marker, window, loop);
}

void CGUISequenceManager::PlayOnCore(const std::string& fileName, const std::string& marker,
                                     const std::vector<std::string>& windows, bool loop)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().PlaySequence(fileName, marker, windows, loop);
}

void CGUISequenceManager::FinishSequences(const std::string& window, const std::string& fileName)
{
    if (!OnGUIThread()) {
        // The queued form keeps no file: it ends every instance of the window.
        Queue(CGUISequenceRequest{CGUISequenceRequest::kFinishAll, std::string(), std::string(), {window}, false});
        return;
    }
    FinishNow(window, fileName);
}

// An empty fileName matches every instance of the window. Finish only tells the sequence to end;
// the instance stays in the table and on its windows until Update sees kEnd.
void CGUISequenceManager::FinishNow(const std::string& window, const std::string& fileName)
{
    const CGUIWnd* found = FindWindow(window);
    if (found == nullptr)
        return;
    const std::vector<int32> ids = found->GetSequenceIds();
    for (const int32 id : ids) {
        const auto it = m_Instances.find(id);
        if (it != m_Instances.end() && (fileName.empty() || it->second.m_FileName == fileName))
            it->second.m_Sequence->Finish();
    }
}

// Brings target to the same set of files as source, starting what it lacks at the "complete"
// marker and finishing what source does not have. With A and B on source, and B, C and D on
// target, keepFile D starts A, leaves B and D alone and finishes C.
void CGUISequenceManager::SyncSequences(const std::string& source, const std::string& target,
                                        const std::string& keepFile)
{
    const CGUIWnd* from = FindWindow(source);
    const CGUIWnd* to = FindWindow(target);
    if (from == nullptr || to == nullptr)
        return;
    // Both lists are copied before anything starts, so the second loop judges only what target had
    // on entry.
    const std::vector<int32> targetIds = to->GetSequenceIds();
    const std::vector<int32> sourceIds = from->GetSequenceIds();
    for (const int32 id : sourceIds) {
        const auto it = m_Instances.find(id);
        if (it == m_Instances.end() || IsSequenceRunning(target, it->second.m_FileName))
            continue;
        const std::string file = it->second.m_FileName;
        // A loop start of -1 means that the source sequence does not loop; any other value makes
        // the target's copy loop too.
        const bool loop = it->second.m_Sequence->GetLoopStart() != -1;
        StartSequence(file, "complete", target, loop);
    }
    for (const int32 id : targetIds) {
        const auto it = m_Instances.find(id);
        if (it == m_Instances.end())
            continue;
        const std::string file = it->second.m_FileName;
        if (file != keepFile && !IsSequenceRunning(source, file))
            FinishSequences(target, file);
    }
}

bool CGUISequenceManager::HasSequences(const std::string& window) const
{
    const CGUIWnd* found = FindWindow(window);
    return found != nullptr && !found->GetSequenceIds().empty();
}

// True as soon as the window lists an instance of this file, without asking the sequence whether
// it is still running. IsAnySequenceRunning does ask it.
bool CGUISequenceManager::IsSequenceRunning(const std::string& window, const std::string& fileName) const
{
    const CGUIWnd* found = FindWindow(window);
    if (found == nullptr)
        return false;
    return std::any_of(found->GetSequenceIds().begin(), found->GetSequenceIds().end(), [&](int32 id) {
        const auto it = m_Instances.find(id);
        return it != m_Instances.end() && it->second.m_FileName == fileName;
    });
}

bool CGUISequenceManager::IsAnySequenceRunning(const std::string& window) const
{
    const CGUIWnd* found = FindWindow(window);
    if (found == nullptr)
        return false;
    return std::any_of(found->GetSequenceIds().begin(), found->GetSequenceIds().end(),
                       [&](int32 id) { return IsInstanceRunning(id); });
}

bool CGUISequenceManager::IsInstanceRunning(int32 id) const
{
    const auto it = m_Instances.find(id);
    return it != m_Instances.end() && it->second.m_Sequence->IsRunning();
}

// The window's place in the instance's list is its track: for {"A", "B"}, "B" reads track 1. A
// sequence with only one track then gives null, so callers must test the result before they use
// track, which may already be set.
const CGUISequence* CGUISequenceManager::Track(const std::string& window, int32 id, int32& track) const
{
    // An id the table does not hold answers the defaults.
    const auto it = m_Instances.find(id);
    if (it == m_Instances.end())
        return nullptr;
    const std::vector<std::string>& windows = it->second.m_Windows;
    const auto at = std::find(windows.begin(), windows.end(), window);
    if (at == windows.end())
        return nullptr;
    track = static_cast<int32>(at - windows.begin());
    if (track >= it->second.m_Sequence->GetTrackCount())
        return nullptr;
    return it->second.m_Sequence.get();
}

std::pair<int32, int32> CGUISequenceManager::GetTranslation(const std::string& window, int32 id) const
{
    int32 track = 0;
    const CGUISequence* sequence = Track(window, id, track);
    if (sequence == nullptr)
        return {0, 0};
    const auto [x, y] = sequence->GetTranslation(track);
    // The casts cut any fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return {static_cast<int32>(x), static_cast<int32>(y)};
}

std::pair<float, float> CGUISequenceManager::GetScale(const std::string& window, int32 id) const
{
    int32 track = 0;
    const CGUISequence* sequence = Track(window, id, track);
    return sequence != nullptr ? sequence->GetScale(track) : std::pair<float, float>{1.0f, 1.0f};
}

float CGUISequenceManager::GetAlpha(const std::string& window, int32 id) const
{
    int32 track = 0;
    const CGUISequence* sequence = Track(window, id, track);
    return sequence != nullptr ? sequence->GetAlpha(track) : 1.0f;
}

uint32 CGUISequenceManager::GetColor(const std::string& window, int32 id) const
{
    int32 track = 0;
    const CGUISequence* sequence = Track(window, id, track);
    // The default is white in the low three bytes with a top byte of zero.
    return sequence != nullptr ? sequence->GetColor(track) : 0x00FFFFFFu;
}

int32 CGUISequenceManager::GetColorOp(const std::string& window, int32 id) const
{
    int32 track = 0;
    const CGUISequence* sequence = Track(window, id, track);
    return sequence != nullptr ? sequence->GetColorOp(track) : 0;
}

// Without a track the four outputs are left untouched, so the caller must set them to its own
// defaults first.
void CGUISequenceManager::GetBackgroundBlend(const std::string& window, int32 id, std::string& from,
                                             std::string& to, float& weight, int32& mode) const
{
    int32 track = 0;
    if (const CGUISequence* sequence = Track(window, id, track))
        sequence->GetBackgroundBlend(track, from, to, weight, mode);
}

void CGUISequenceManager::GetBackgroundLayer(const std::string& window, int32 id, int32& layer,
                                             int32& nextLayer) const
{
    int32 track = 0;
    if (const CGUISequence* sequence = Track(window, id, track))
        sequence->GetBackgroundLayer(track, layer, nextLayer);
}

// Exchanges the two indexes, not the contents: after write 0 and read 1, queue 0 becomes readable
// and queue 1 takes new requests. Update has to run between two swaps, since whatever is still in
// the old read queue is cleared here.
void CGUISequenceManager::SwapRequestQueues()
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    std::swap(m_WriteQueue, m_ReadQueue);
    m_Queues[m_WriteQueue].clear();
}

// Requests come before the advance, so a sequence started by one already moves on by elapsed in
// this same call.
void CGUISequenceManager::Update(int32 elapsed)
{
    // The requests are copied out so that the lock is free while they run and other threads can go
    // on queueing.
    std::vector<CGUISequenceRequest> requests;
    {
        std::lock_guard<std::mutex> guard(m_QueueLock);
        requests = m_Queues[m_ReadQueue];
        // Carried out once: the next swap must not bring them back.
        m_Queues[m_ReadQueue].clear();
    }
    // The GUI job draws the windows these change, so it carries them out itself.
    for (const CGUISequenceRequest& request : requests) {
        if (request.m_Kind == CGUISequenceRequest::kPlay)
            PlayNow(request.m_FileName, request.m_Marker, request.m_Windows, request.m_Loop);
        else if (request.m_Kind == CGUISequenceRequest::kFinishAll && !request.m_Windows.empty())
            FinishNow(request.m_Windows.front(), std::string());
    }
    for (auto it = m_Instances.begin(); it != m_Instances.end();) {
        // The id is copied because the erase below destroys the key it comes from.
        const int32 id = it->first;
        const int32 result = it->second.m_Sequence->Advance(elapsed);
        if (result == CGUISequence::kEnd) {
            for (const std::string& name : it->second.m_Windows) {
                // This has to happen before the erase, as the value getters answer only defaults
                // once the table has lost the id.
                if (CGUIWnd* window = FindWindow(name)) {
                    // The window keeps the values of the instance's last moment.
                    window->ApplySequenceValues();
                    window->RemoveBlockingSequence(id);
                    window->RemoveSequence(id);
                }
            }
            it = m_Instances.erase(it);
            // The id is released last, when neither a found window nor the table refers to it and
            // it can be given out again.
            m_Ids.ReleaseID(id);
            continue;
        }
        // The end of a section only lifts the blocking; the instance stays on its windows and
        // keeps advancing.
        if (result == CGUISequence::kSectionEnd) {
            for (const std::string& name : it->second.m_Windows) {
                if (CGUIWnd* window = FindWindow(name))
                    window->RemoveBlockingSequence(id);
            }
        }
        ++it;
    }
}

// Only the table is emptied. Windows may still list the old ids, and the lookups above pass over
// an id that the table does not hold.
void CGUISequenceManager::DropAllInstances()
{
    m_Instances.clear();
}
