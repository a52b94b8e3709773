#pragma once
// The GUI core: the one object through which the GUI runs. It owns the desktop
// and the GUI managers, holds the input engine, and keeps every queue through
// which the game job, the loading thread and the GUI job hand work to the GUI:
// listener messages, window notifications, deferred commands, text elements,
// windows in destruction and render targets to release.

#include "engine/services/CriticalSection.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/input/DIEngine.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/managers/LocalisationSettings.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CBackgroundLayoutManager;
class CConfigDoc;
class CEventHookInterface;
class CGFXManager;
class CGUIEvent;
class CGUIListener;
class CGUITextElement;
class CGUIWnd;
class CGUIWndDesktop;
class CKeyDef;
class CMenuManager;
class CTextEngine;

// Work other threads ask the GUI job to do.
struct CGUIDeferredCommand
{
    static constexpr int32 kSetVisible = 0;
    static constexpr int32 kGUIVisibility = 1;
    int32 m_Kind = kSetVisible;
    std::string m_WindowName;
    bool m_Arguments[3] = {false, false, false};
};

// "Www Mmm dd hh:mm:ss yyyy" as local time, in the seconds of the file times;
// an unknown month word counts as December.
int64 ParseBuildTimestamp(const char* text);

class CGUICore
{
public:
    CGUICore();
    virtual ~CGUICore();
    CGUICore(const CGUICore&) = delete;
    CGUICore& operator=(const CGUICore&) = delete;

    // The core of the process, null before it is made.
    static CGUICore* GetInstance();
    // Creates the desktop and the managers; the calling thread is the first GUI thread.
    CGUIWndDesktop* Init();
    // The one root at the GUI screen's extent, widget type 1; a second call
    // replaces it.
    CGUIWndDesktop* CreateDesktop();

    // Tool tips, listeners, dialogs, sequences, queues and the configuration
    // document start afresh and the definitions are loaded again; with
    // hideGUI the open windows are hidden around it and shown again. The
    // result of showing them again, else of the loading.
    bool ResetGUI(bool hideGUI);
    // Compiles the definitions into the cache when the cache is missing,
    // older than a definition file or than the GUI code (loose files only:
    // with archives mounted the cache is taken as it is), then builds every
    // dialog hidden under "InnerMenu" and loads the GUI sequences. A cache
    // that does not open or fails its checks is compiled again in memory.
    // Whether dialogs came from a checked cache.
    bool LoadGUIDefinitions();
    // File times in the seconds of GetFileTimeA; 0 without any file.
    int64 GetNewestDefinitionTime() const;
    static int64 GetNewestFileTime(const char* folder, const char* pattern);
    // The newest modification time of the GUI sources this program was built from.
    static int64 GetGUIBuildTime();
    // Every "data/config/gui/sequences/*.xml", loose or archived, parsed once.
    void LoadSequences();

    CMenuManager* GetMenuManager();
    CGFXManager* GetGFXManager() const { return m_GFXManager; }
    CBackgroundLayoutManager* GetBackgroundLayoutManager() const { return m_BackgroundLayoutManager; }
    CConfigDoc* GetConfigDoc() const { return m_ConfigDoc; }
    CGUISequenceManager& GetSequenceManager() { return m_SequenceManager; }
    CLocalisationSettings& GetLocalisationSettings() { return m_LocalisationSettings; }
    virtual CTextEngine* GetTextEngine();
    CDIEngine& GetInputEngine() { return m_InputEngine; }
    CGUIWndDesktop* GetDesktop() { return m_Desktop; }
    CCriticalSection& GetMessageLock() { return m_MessageLock; }
    CCriticalSection& GetEffectLock() { return m_EffectLock; }
    // Set by the program's shut-down before the GUI's objects go away.
    void SetShuttingDown(bool shuttingDown) { m_ShuttingDown = shuttingDown; }
    bool IsShuttingDown() const { return m_ShuttingDown; }

    // --- Threads ---------------------------------------------------------------
    // True on the first or second GUI thread, or on any thread while the
    // forcing flag is set.
    bool IsGUIThread() const;
    // The GUI job points this at whichever thread runs its body.
    void SetFirstGUIThread(uint32 threadId) { m_FirstGUIThread.store(threadId); }
    // The loading thread stores itself here while it builds a level.
    void SetSecondGUIThread(uint32 threadId) { m_SecondGUIThread.store(threadId); }
    // Set by the main thread around its GUI step and the game's simulation step.
    void SetForceGUIThread(bool force) { m_ForceGUIThread.store(force); }
    bool IsForcingGUIThread() const { return m_ForceGUIThread.load(); }
    int32 NextWindowNumber() { return ++m_WindowNumber; }

    // --- Event table and listeners ----------------------------------------------
    void RegisterEvent(const std::string& name, int32 id, bool immediate);
    int32 GetEventId(const std::string& name) const;
    bool IsImmediateEvent(const std::string& name) const;
    int32 GetEventCount() const { return static_cast<int32>(m_EventIDs.size()); }
    void RegisterListener(CGUIListener* listener);
    // The menu number when a table slot was cleared, else 0.
    int32 UnregisterListener(CGUIListener* listener);
    int32 GetListenerTableSize() const { return static_cast<int32>(m_ListenerTable.size()); }
    CGUIListener* GetTableListener(int32 index) const;
    const std::list<CGUIListener*>& GetListenerList() const { return m_ListenerList; }
    // The listener registered for the menu of an event id, or null.
    CGUIListener* FindMenuListener(int32 id) const;

    // An immediate message runs its menu's listener at once on a GUI thread and
    // answers its result; any other message is queued for the next drain.
    int32 PostListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context);
    // Game code's form: the context of game code (-1, -1, no sender, no key).
    virtual void PostListenerMessage(const CGUIListenerMessage& message);
    // Block: id, word count n, n words; copied into the queue.
    void PostWindowMessage(const int32* block);
    // Game code's form: the id and its words.
    virtual void PostWindowMessage(int32 id, const std::vector<int32>& args);
    // Delivers the queued notifications and messages, also those posted
    // during the delivery; the messages of dead windows are dropped first.
    void ProcessGUIListenerMessages();
    // Calls Update of every listener of the table.
    void UpdateListeners();
    int32 GetQueuedListenerMessageCount() const { return static_cast<int32>(m_ListenerMessages.size()); }
    int32 GetQueuedWindowMessageCount() const { return static_cast<int32>(m_WindowMessages.size()); }

    // --- Input ---------------------------------------------------------------------
    // The input engine's records and keys of the frame; time from the engine timer.
    void ProcessInput(uint32 time);
    // Makes the record's GUI event, gives it to the desktop, then to the hook;
    // then the desktop's removal pass, whose result is returned.
    int32 HandleInputMessage(const CDIMouseEvent& record);
    // The key goes to the hook first, to the desktop only when the hook leaves it.
    bool HandleKey(const CKeyDef& key);
    // Sends the last mouse movement again on a GUI thread; elsewhere it only
    // asks the next ProcessInput to do so.
    void RefreshMouseOver();
    // Asks the next ProcessInput for a mouse-over refresh.
    void RequestMouseOverRefresh() { m_MouseOverRefresh.store(true); }
    bool IsMouseOverRefreshRequested() const { return m_MouseOverRefresh.load(); }
    void SetEventHook(CEventHookInterface* hook) { m_EventHook = hook; }
    CEventHookInterface* GetEventHook() const { return m_EventHook; }
    const CGUIEvent* GetLastMouseMoveEvent() const { return m_LastMouseMoveEvent; }
    // The event type a record kind makes, 0 for none.
    static int32 GetEventTypeOfRecordKind(int32 kind);

    // --- Deferred work ---------------------------------------------------------------
    void QueueSetVisible(const std::string& windowName, bool visible, bool argument2, bool argument3);
    void QueueGUIVisibility(bool restore);
    void ExecuteDeferredCommands();
    int32 GetDeferredCommandCount();
    void QueueTextElement(CGUITextElement* element);
    void UnqueueTextElement(CGUITextElement* element);
    void ProcessTextElements();
    int32 GetQueuedTextElementCount();
    void AddDeadWindow(CGUIWnd* window);
    void QueueRenderTargetRelease(uint32 handle);
    void ReleaseQueuedRenderTargets();
    void RefreshRenderTargets();
    // The windows lay out again at the next render step (a new screen size
    // comes from the main thread while the GUI job may be drawing).
    void RequestLayout() { m_LayoutRequested.store(true); }
    bool IsLayoutRequested() const { return m_LayoutRequested.load(); }
    // Whether render-target windows shift their texture coordinates by half
    // a texel. Off: the render layer already maps texels to pixel centres.
    bool IsHalfTexelOffset() const { return m_HalfTexelOffset; }
    void SetHalfTexelOffset(bool on) { m_HalfTexelOffset = on; }
    bool AreRenderTargetsPending() const { return m_RenderTargetsPending.load(); }
    // Drops everything queued, undelivered.
    void ClearQueues();

    // --- Frame ---------------------------------------------------------------------
    // The GUI job's frame step: pending render targets, the desktop's tree, the
    // menus' step, and the queued render-target releases.
    void RenderStep();
    // A frame of the GUI in the loading frames: text elements, deferred
    // commands and the render step.
    void RenderFrame();
    int32 GetFramesRendered() const { return m_FramesRendered; }
    // The graphics containers of a group release their render resources.
    void ReleaseGraphicsGroup(int32 group);
    int32 GetLastReleasedGraphicsGroup() const { return m_LastReleasedGraphicsGroup; }
    // The icon definitions of the localisation settings into the icon
    // manager, then the first icon's file is loaded.
    void LoadIconFile();

private:
    struct SQueuedMessage
    {
        CGUIListenerMessage m_Message;
        CGUIEventContext m_Context;
    };

    CLocalisationSettings m_LocalisationSettings;
    std::map<std::string, int32> m_EventIDs;
    std::map<std::string, bool> m_ImmediateEvents;
    std::vector<CGUIListener*> m_ListenerTable;
    std::list<CGUIListener*> m_ListenerList;
    CDIEngine m_InputEngine;
    std::deque<std::vector<int32>> m_WindowMessages;
    std::deque<SQueuedMessage> m_ListenerMessages;
    std::map<CGUITextElement*, int32> m_TextElements;
    std::vector<CGUIDeferredCommand> m_DeferredCommands;
    std::vector<CGUIWnd*> m_DeadWindows;
    CCriticalSection m_TextElementLock;
    CCriticalSection m_CommandLock;
    CCriticalSection m_MessageLock;
    CCriticalSection m_EffectLock;
    CCriticalSection m_DeadWindowLock;
    CGUISequenceManager m_SequenceManager;
    CGUIWndDesktop* m_Desktop = nullptr;
    CGUIEvent* m_LastMouseMoveEvent = nullptr;
    CEventHookInterface* m_EventHook = nullptr;
    CConfigDoc* m_ConfigDoc = nullptr;
    CGFXManager* m_GFXManager = nullptr;
    CTextEngine* m_TextEngine = nullptr;
    CMenuManager* m_MenuManager = nullptr;
    CBackgroundLayoutManager* m_BackgroundLayoutManager = nullptr;
    std::atomic<uint32> m_FirstGUIThread{0};
    std::atomic<uint32> m_SecondGUIThread{0};
    CCriticalSection m_ReleaseLock;
    std::list<uint32> m_RenderTargetReleases;
    int32 m_WindowNumber = 0;
    std::atomic<bool> m_RenderTargetsPending{false};
    std::atomic<bool> m_ForceGUIThread{false};
    std::atomic<bool> m_MouseOverRefresh{false};
    std::atomic<bool> m_LayoutRequested{false};
    int32 m_FramesRendered = 0;
    int32 m_LastReleasedGraphicsGroup = -1;
    bool m_ShuttingDown = false;
    bool m_HalfTexelOffset = false;
    static CGUICore* s_Instance;
};

// Makes the process's core and runs its Init; false when one exists already.
bool CreateGUICore();
// Deletes the process's core and clears the pointer.
void DeleteGUICore();
