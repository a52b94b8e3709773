#pragma once
// Per-thread timing trees for the per-frame timing output. A thread registers
// by name and gets a "root" section; named profiler scopes run on that thread
// open child sections under whatever section is open, so the tree mirrors the
// nesting of the code. Each section sums the time booked in the running frame;
// ending the frame keeps those sums as the last frame's values for display.
// Threads that never register pay one thread-local check per scope.

#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTimingSection {
public:
    CTimingSection(const char* name, CTimingSection* parent);
    CTimingSection(const CTimingSection&) = delete;
    CTimingSection& operator=(const CTimingSection&) = delete;

    const std::string& GetName() const { return m_Name; }
    CTimingSection* GetParent() const { return m_Parent; }
    uint32 GetChildCount() const { return static_cast<uint32>(m_Children.size()); }
    // Children in the order they were first entered.
    CTimingSection* GetChild(uint32 index) const;
    CTimingSection* FindChild(const char* name) const;

    // Milliseconds and entries booked in the running frame.
    float GetFrameTime() const { return m_FrameTime; }
    uint32 GetFrameCalls() const { return m_FrameCalls; }
    // The same for the last finished frame.
    float GetLastFrameTime() const { return m_LastFrameTime; }
    uint32 GetLastFrameCalls() const { return m_LastFrameCalls; }

private:
    friend class CTimingRecorder;

    CTimingSection* GetOrAddChild(const char* name);
    void Book(float ms);
    void EndFrame();

    std::string m_Name;
    CTimingSection* m_Parent;
    std::vector<std::unique_ptr<CTimingSection>> m_Children;
    float m_FrameTime = 0.0f;
    uint32 m_FrameCalls = 0;
    float m_LastFrameTime = 0.0f;
    uint32 m_LastFrameCalls = 0;
};

class CTimingRecorder : public CSingletonTemplate<CTimingRecorder>, public CSingletonBase {
public:
    static constexpr const char* kRootName = "root";

    CTimingRecorder();
    ~CTimingRecorder() override;

    // Registers the calling thread under name and returns its "root" section;
    // a thread registered before keeps its tree and takes the new name.
    CTimingSection* RegisterThread(const char* name);
    // The calling thread's root section; null when it is not registered.
    CTimingSection* GetRoot() const;
    CTimingSection* GetRoot(DWORD threadId) const;
    // Name a thread registered with; empty when it is not registered.
    std::string GetThreadName(DWORD threadId) const;
    // Registered threads in the order of registration.
    std::vector<DWORD> GetThreadIds() const;

    // Ends the calling thread's frame: every section keeps the running sums as
    // the last frame's values and starts again from zero.
    void EndFrame();

    // Opens the section name under the calling thread's open section; false
    // (and nothing to end) when the thread is not registered.
    static bool BeginSection(const char* name);
    // Books ms into the open section and closes it.
    static void EndSection(float ms);

    // Held by readers on other threads while they walk a tree.
    CCriticalSection& GetLock() const { return m_Lock; }

private:
    struct SThreadRecord {
        std::string m_Name;
        std::unique_ptr<CTimingSection> m_Root;
        CTimingSection* m_Open = nullptr;
    };

    SThreadRecord* FindRecord(DWORD threadId) const;

    const uint64 m_Generation;
    mutable CCriticalSection m_Lock{"TimingRecorderLock"};
    std::map<DWORD, std::unique_ptr<SThreadRecord>> m_Threads;
    std::vector<DWORD> m_Order;
};
