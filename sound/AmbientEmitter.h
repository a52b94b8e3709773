#pragma once
// Ambient emitters: each channel of an ambient of the sound database picks
// weighted random sounds and pauses and plays them a few units from the
// listener while the emitter's condition holds. The registry owns them and
// is updated on every step of the sound thread.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"
#include "engine/base/ZQString.h"

#include <atomic>
#include <map>
#include <vector>

class CAmbientCondition;

class CAmbientEmitter
{
public:
    // The condition must not be null; it is owned when its auto-delete is set.
    CAmbientEmitter(int32 ambientID, CAmbientCondition* condition, bool preview);
    ~CAmbientEmitter();
    CAmbientEmitter(const CAmbientEmitter&) = delete;
    CAmbientEmitter& operator=(const CAmbientEmitter&) = delete;

    void Update(int32 now, bool previewActive, bool isPreview);
    // "AmbientID(%d):Active" while the condition holds.
    void AppendDebugLine(std::vector<CZQString>& lines);

    int32 GetAmbientID() const { return m_AmbientID; }
    int32 GetChannelCount() const { return static_cast<int32>(m_Channels.size()); }
    // The handle of a channel, -1 for none.
    int32 GetChannelHandle(int32 channel) const { return m_Channels[static_cast<size_t>(channel)].m_Handle; }

private:
    struct ChannelState
    {
        int32 m_NextTime = 0;
        int32 m_Handle = -1;
    };

    bool m_Preview;
    int32 m_AmbientID;
    CAmbientCondition* m_Condition;
    std::vector<ChannelState> m_Channels;
};

class CAmbientEmitterRegistry
{
public:
    CAmbientEmitterRegistry() = default;
    ~CAmbientEmitterRegistry();
    CAmbientEmitterRegistry(const CAmbientEmitterRegistry&) = delete;
    CAmbientEmitterRegistry& operator=(const CAmbientEmitterRegistry&) = delete;

    // The new emitter's id; -1 and nothing made for a null condition.
    int32 Add(int32 ambientID, CAmbientCondition* condition, bool preview);
    void Remove(int32 id);
    void RemoveAll();
    // 0 or a negative id ends the preview.
    void SetPreview(int32 id) { m_PreviewID = id; }
    void UpdateAll(int32 now);
    void AppendDebugLines(std::vector<CZQString>& lines);
    int32 GetCount();

private:
    int32 m_LastID = 0;
    std::map<int32, CAmbientEmitter*> m_Emitters;
    std::atomic<int32> m_PreviewID {-1};
    CCriticalSection m_Lock;
};
