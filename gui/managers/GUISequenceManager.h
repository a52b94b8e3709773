#pragma once
// The GUI sequence player: plays animation sequences on windows named in the
// element map. It caches the parsed files (by normalised name, so one file
// spelled two ways is read once), keeps the playing instances under ids from
// 1, and takes requests of other threads through two queues: they write
// into one, the main thread's sync step swaps them, and the GUI job's
// Update carries out the other. A member of the GUI core.

#include "engine/services/UniqueIDManager.h"
#include "gui/managers/GUISequence.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CGUIWnd;

struct CGUISequenceInstance
{
    std::unique_ptr<CGUISequence> m_Sequence;
    std::string m_FileName;
    std::vector<std::string> m_Windows;
};

struct CGUISequenceRequest
{
    static constexpr int32 kPlay = 1;
    static constexpr int32 kFinishAll = 2;
    int32 m_Kind = kPlay;
    std::string m_FileName;
    std::string m_Marker;
    std::vector<std::string> m_Windows;
    bool m_Loop = false;
};

class CGUISequenceManager
{
public:
    CGUISequenceManager();
    ~CGUISequenceManager();
    CGUISequenceManager(const CGUISequenceManager&) = delete;
    CGUISequenceManager& operator=(const CGUISequenceManager&) = delete;

    // The cache key of a file name: lower case, "/" separators, doubled ones collapsed.
    static std::string CacheKey(const std::string& fileName);

    void PlaySequence(const std::string& fileName, const std::string& marker, const std::vector<std::string>& windows,
                      bool loop);
    void StartSequence(const std::string& fileName, const std::string& marker, const std::string& window, bool loop);
    // Game code's entry points: they reach the GUI core's player (nothing without a core).
    static void StartOnCore(const std::string& fileName, const std::string& marker, const std::string& window,
                            bool loop = false);
    static void PlayOnCore(const std::string& fileName, const std::string& marker,
                           const std::vector<std::string>& windows, bool loop = false);

    void FinishSequences(const std::string& window, const std::string& fileName);
    void FinishAllSequences(const std::string& window) { FinishSequences(window, std::string()); }
    void SyncSequences(const std::string& source, const std::string& target, const std::string& keepFile);

    // With copy the caller owns the result; without it the cache keeps it.
    CGUISequence* LoadSequenceFile(const std::string& fileName, bool copy);
    bool HasMarker(const std::string& fileName, const std::string& marker);

    bool HasSequences(const std::string& window) const;
    bool IsSequenceRunning(const std::string& window, const std::string& fileName) const;
    bool IsAnySequenceRunning(const std::string& window) const;
    bool IsInstanceRunning(int32 id) const;

    std::pair<int32, int32> GetTranslation(const std::string& window, int32 id) const;
    std::pair<float, float> GetScale(const std::string& window, int32 id) const;
    float GetAlpha(const std::string& window, int32 id) const;
    uint32 GetColor(const std::string& window, int32 id) const;
    int32 GetColorOp(const std::string& window, int32 id) const;
    void GetBackgroundBlend(const std::string& window, int32 id, std::string& from, std::string& to, float& weight,
                            int32& mode) const;
    void GetBackgroundLayer(const std::string& window, int32 id, int32& layer, int32& nextLayer) const;

    void SwapRequestQueues();
    void Update(int32 elapsed);
    void DropAllInstances();

    const std::map<int32, CGUISequenceInstance>& GetInstances() const { return m_Instances; }
    int32 GetCachedFileCount() const { return static_cast<int32>(m_Cache.size()); }
    // Requests waiting in the write queue.
    int32 GetWaitingRequestCount() const;

private:
    bool OnGUIThread() const;
    void Queue(CGUISequenceRequest request);
    void PlayNow(const std::string& fileName, const std::string& marker, const std::vector<std::string>& windows,
                 bool loop);
    void FinishNow(const std::string& window, const std::string& fileName);
    // The instance's sequence and the window's track in it; null for the defaults.
    const CGUISequence* Track(const std::string& window, int32 id, int32& track) const;
    static CGUIWnd* FindWindow(const std::string& name);

    std::map<std::string, std::unique_ptr<CGUISequence>> m_Cache;
    std::map<int32, CGUISequenceInstance> m_Instances;
    CUniqueIDManager m_Ids;
    std::vector<CGUISequenceRequest> m_Queues[2];
    int32 m_WriteQueue = 0;
    int32 m_ReadQueue = 1;
    // Other threads append while the main thread swaps.
    mutable std::mutex m_QueueLock;
};
