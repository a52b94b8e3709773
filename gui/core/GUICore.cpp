#include "gui/core/GUICore.h"
#include "gui/core/GUIThreadCalls.h"

#include "engine/base/ConfigDoc.h"
#include "engine/services/Profiler.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextEngineInterface.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/EventHook.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GFXManager.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/text/IconManager.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/ToolTipManager.h"
#include "platform/Thread.h"

#include <algorithm>
#include <memory>
#include <vector>

CGUICore* CGUICore::s_Instance = nullptr;

namespace
{
constexpr int32 kListenerTableStep = 100;

// Record kind and the event type it makes.
constexpr std::pair<int32, int32> kRecordKindEventTypes[] = {
    {CDIEngine::kMouseMoved, 3},      {CDIEngine::kLeftReleased, 5},     {CDIEngine::kLeftPressed, 4},
    {CDIEngine::kRightReleased, 9},   {CDIEngine::kRightPressed, 8},     {CDIEngine::kRightDoubleClick, 10},
    {CDIEngine::kLeftDoubleClick, 11}, {CDIEngine::kMiddleReleased, 7}, {CDIEngine::kMiddlePressed, 6},
    {CDIEngine::kWheelForward, 13},   {CDIEngine::kWheelBack, 14},
};
} // namespace

CGUICore::CGUICore()
    : m_InputEngine(this), m_TextElementLock("GUICoreTextElementSyncLock"), m_CommandLock("GUICoreCommandSyncLock"),
      m_MessageLock("GUICoreMessageSyncLock"), m_EffectLock("GUICoreEffectUpdateLock"),
      m_DeadWindowLock("GUICoreRemoveDeadWindowMessages"), m_TextEngine(new CTextEngine),
      m_MenuManager(new CMenuManager), m_FirstGUIThread(Platform::GetCurrentThreadId())
{
    s_Instance = this;
    ReviveGUIDummies();
}

CGUICore::~CGUICore()
{
    // The windows deleted below must not register with a core that is going.
    if (s_Instance == this)
        s_Instance = nullptr;
    CGUIThreadCalls::Clear();
    DestroyGUIDummies();
    delete m_Desktop;
    delete m_LastMouseMoveEvent;
    delete m_ConfigDoc;
    m_WindowMessages.clear();
    delete m_MenuManager;
    delete m_BackgroundLayoutManager;
    delete m_TextEngine;
    delete m_GFXManager;
    m_RenderTargetReleases.clear();
    // The queued contexts delete their keys with the queue.
}

CGUICore* CGUICore::GetInstance()
{
    return s_Instance;
}

CGUIWndDesktop* CGUICore::Init()
{
    m_FirstGUIThread.store(Platform::GetCurrentThreadId());
    m_SecondGUIThread.store(0);
    // The text engine and the menu manager are made with the core, so that a
    // core game code uses without Init still has them; the GFX and background
    // layout managers come here, before the configuration document.
    if (m_GFXManager == nullptr)
        m_GFXManager = new CGFXManager;
    if (m_BackgroundLayoutManager == nullptr)
        m_BackgroundLayoutManager = new CBackgroundLayoutManager;
    delete m_LastMouseMoveEvent;
    m_LastMouseMoveEvent = nullptr;
    m_EventHook = nullptr;
    delete m_ConfigDoc;
    m_ConfigDoc = new CConfigDoc;
    CreateDesktop();
    m_WindowNumber = 0;
    return m_Desktop;
}

CGUIWndDesktop* CGUICore::CreateDesktop()
{
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    delete m_Desktop;
    m_Desktop = new CGUIWndDesktop(screen->GetGUIWidth(), screen->GetGUIHeight(), 1);
    return m_Desktop;
}

bool CGUICore::ResetGUI(bool hideGUI)
{
    delete g_ToolTipManager;
    g_ToolTipManager = nullptr;
    g_ToolTipManagerShutDown = false;
    if (hideGUI)
        GetGameGUIManager()->HideAll(false, true);
    for (CGUIListener* listener : m_ListenerTable) {
        if (listener != nullptr)
            listener->Reset();
    }
    for (CGUIListener* listener : m_ListenerList)
        listener->Reset();
    m_MenuManager->UnloadDialogs(false);
    m_SequenceManager.DropAllInstances();
    ClearQueues();
    delete m_ConfigDoc;
    m_ConfigDoc = new CConfigDoc;
    const bool loaded = LoadGUIDefinitions();
    if (hideGUI)
        return GetGameGUIManager()->ShowRemembered();
    return loaded;
}

void CGUICore::ReleaseGraphicsGroup(int32 group)
{
    m_LastReleasedGraphicsGroup = group;
    if (m_GFXManager != nullptr)
        m_GFXManager->ReleaseGroup(group);
}

void CGUICore::LoadIconFile()
{
    const CZQStringW path(m_LocalisationSettings.GetIconDefinitionsPath());
    GetIconManager()->Load(path.GetString());
    GetIconManager()->PreloadFirst();
}

CMenuManager* CGUICore::GetMenuManager()
{
    return m_MenuManager;
}

CTextEngine* CGUICore::GetTextEngine()
{
    return m_TextEngine;
}

bool CGUICore::IsGUIThread() const
{
    if (m_ForceGUIThread.load() || CGUIThreadCalls::IsRunningCall())
        return true;
    const uint32 current = Platform::GetCurrentThreadId();
    return current == m_FirstGUIThread.load() || current == m_SecondGUIThread.load();
}

// --- Event table and listeners ----------------------------------------------

void CGUICore::RegisterEvent(const std::string& name, int32 id, bool immediate)
{
    m_EventIDs[name] = id;
    m_ImmediateEvents[name] = immediate;
}

int32 CGUICore::GetEventId(const std::string& name) const
{
    const auto found = m_EventIDs.find(name);
    return found != m_EventIDs.end() ? found->second : -1;
}

bool CGUICore::IsImmediateEvent(const std::string& name) const
{
    const auto found = m_ImmediateEvents.find(name);
    return found != m_ImmediateEvents.end() && found->second;
}

void CGUICore::RegisterListener(CGUIListener* listener)
{
    if (listener == nullptr)
        return;
    const int32 index = listener->GetMenuNumber();
    if (index > 0) {
        const size_t slot = static_cast<size_t>(index);
        // The smallest multiple of the step above the index: one step alone
        // would leave menu numbers of 100 and more outside the table.
        if (slot >= m_ListenerTable.size())
            m_ListenerTable.resize((slot / kListenerTableStep + 1) * kListenerTableStep, nullptr);
        m_ListenerTable[slot] = listener;
        return;
    }
    m_ListenerList.push_back(listener);
}

int32 CGUICore::UnregisterListener(CGUIListener* listener)
{
    if (listener == nullptr)
        return 0;
    // A question it parked would call it after it is gone.
    if (CDelayedActionKeeper::HasInstance())
        CDelayedActionKeeper::GetInstance()->ForgetListener(listener);
    CGUIThreadCalls::Forget(listener);
    const int32 index = listener->GetMenuNumber();
    if (index > 0 && index < static_cast<int32>(m_ListenerTable.size())) {
        m_ListenerTable[static_cast<size_t>(index)] = nullptr;
        return index;
    }
    m_ListenerList.remove(listener);
    return 0;
}

CGUIListener* CGUICore::GetTableListener(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_ListenerTable.size()))
        return nullptr;
    return m_ListenerTable[static_cast<size_t>(index)];
}

CGUIListener* CGUICore::FindMenuListener(int32 id) const
{
    if (id < 0)
        return nullptr;
    return GetTableListener(id >> 20);
}

int32 CGUICore::PostListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // Off a GUI thread an immediate message would run its listener unlocked
    // beside the GUI: it waits for the drain like any other message.
    if (message.m_Immediate && IsGUIThread()) {
        CGUIListener* listener = FindMenuListener(message.m_EventID);
        return listener != nullptr ? listener->OnListenerMessage(message, context) : 0;
    }
    CScopedLock guard(m_MessageLock);
    m_ListenerMessages.push_back({message, context});
    return 0;
}

void CGUICore::PostListenerMessage(const CGUIListenerMessage& message)
{
    PostListenerMessage(message, CGUIEventContext::ForGameCode());
}

void CGUICore::PostWindowMessage(const int32* block)
{
    if (block == nullptr)
        return;
    const int32 count = std::max(block[1], 0);
    std::vector<int32> copy(block, block + 2 + count);
    copy[1] = count;
    CScopedLock guard(m_MessageLock);
    m_WindowMessages.push_back(std::move(copy));
}

void CGUICore::PostWindowMessage(int32 id, const std::vector<int32>& args)
{
    std::vector<int32> block;
    block.reserve(args.size() + 2);
    block.push_back(id);
    block.push_back(static_cast<int32>(args.size()));
    block.insert(block.end(), args.begin(), args.end());
    PostWindowMessage(block.data());
}

void CGUICore::ProcessGUIListenerMessages()
{
    CProfilerScope scope("ProcessGUIListenerMessages");
    std::vector<CGUIWnd*> dead;
    {
        CScopedLock guard(m_DeadWindowLock);
        dead.swap(m_DeadWindows);
    }
    if (!dead.empty()) {
        CScopedLock messages(m_MessageLock);
        for (CGUIWnd* window : dead) {
            std::erase_if(m_ListenerMessages,
                          [window](const SQueuedMessage& entry) { return entry.m_Context.m_Sender == window; });
        }
    }
    // Listeners may post while they run: both queues are drained until empty.
    for (;;) {
        std::vector<int32> block;
        SQueuedMessage* entry = nullptr;
        std::deque<SQueuedMessage> taken;
        {
            CScopedLock guard(m_MessageLock);
            if (!m_WindowMessages.empty()) {
                block = std::move(m_WindowMessages.front());
                m_WindowMessages.pop_front();
            } else if (!m_ListenerMessages.empty()) {
                taken.push_back(std::move(m_ListenerMessages.front()));
                m_ListenerMessages.pop_front();
                entry = &taken.front();
            } else {
                break;
            }
        }
        if (entry == nullptr) {
            CGUIListener* listener = FindMenuListener(block[0]);
            if (listener != nullptr && listener->OnNotification(block.data()) != -1)
                continue;
            for (CGUIListener* other : std::vector<CGUIListener*>(m_ListenerList.begin(), m_ListenerList.end())) {
                if (other->OnNotification(block.data()) != -1)
                    break;
            }
            continue;
        }
        CGUIListener* listener = FindMenuListener(entry->m_Message.m_EventID);
        // An immediate message queued off a GUI thread goes to its menu only.
        if (entry->m_Message.m_Immediate) {
            if (listener != nullptr)
                listener->OnListenerMessage(entry->m_Message, entry->m_Context);
            continue;
        }
        if (listener != nullptr && listener->OnListenerMessage(entry->m_Message, entry->m_Context) != -1)
            continue;
        for (CGUIListener* other : std::vector<CGUIListener*>(m_ListenerList.begin(), m_ListenerList.end()))
            other->OnListenerMessage(entry->m_Message, entry->m_Context);
    }
}

void CGUICore::UpdateListeners()
{
    for (size_t index = 0; index < m_ListenerTable.size(); ++index) {
        if (CGUIListener* listener = m_ListenerTable[index])
            listener->Update();
    }
}

// --- Input --------------------------------------------------------------------------

int32 CGUICore::GetEventTypeOfRecordKind(int32 kind)
{
    for (const auto& [recordKind, type] : kRecordKindEventTypes) {
        if (recordKind == kind)
            return type;
    }
    return 0;
}

void CGUICore::ProcessInput(uint32 time)
{
    m_InputEngine.DispatchInput(time);
    if (m_MouseOverRefresh.exchange(false))
        RefreshMouseOver();
}

int32 CGUICore::HandleInputMessage(const CDIMouseEvent& record)
{
    int32 x = record.m_MouseXPos;
    int32 y = record.m_MouseYPos;
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    const int32 type = GetEventTypeOfRecordKind(record.m_MsgID);
    if (type != 0) {
        if (type == CGUIEvent::kTypeMouseMove) {
            delete m_LastMouseMoveEvent;
            m_LastMouseMoveEvent = new CGUIEvent(CGUIEvent::kTypeMouseMove, x, y);
        }
        const CGUIEvent event(type, x, y);
        if (m_Desktop != nullptr)
            m_Desktop->HandleEvent(event);
        if (m_EventHook != nullptr)
            m_EventHook->HandleEvent(event);
    }
    return m_Desktop != nullptr ? m_Desktop->RemoveMarkedChildren() : 0;
}

bool CGUICore::HandleKey(const CKeyDef& key)
{
    const CGUIEvent event(key);
    if (m_EventHook != nullptr && m_EventHook->HandleEvent(event))
        return true;
    return m_Desktop != nullptr && m_Desktop->HandleEvent(event);
}

void CGUICore::RefreshMouseOver()
{
    if (!IsGUIThread()) {
        m_MouseOverRefresh.store(true);
        return;
    }
    if (m_LastMouseMoveEvent != nullptr && m_Desktop != nullptr)
        m_Desktop->HandleEvent(*m_LastMouseMoveEvent);
}

// --- Deferred work ------------------------------------------------------------------

void CGUICore::QueueSetVisible(const std::string& windowName, bool visible, bool argument2, bool argument3)
{
    CGUIDeferredCommand command;
    command.m_Kind = CGUIDeferredCommand::kSetVisible;
    command.m_WindowName = windowName;
    command.m_Arguments[0] = visible;
    command.m_Arguments[1] = argument2;
    command.m_Arguments[2] = argument3;
    CScopedLock guard(m_CommandLock);
    m_DeferredCommands.push_back(command);
}

void CGUICore::QueueGUIVisibility(bool restore)
{
    CGUIDeferredCommand command;
    command.m_Kind = CGUIDeferredCommand::kGUIVisibility;
    command.m_Arguments[0] = restore;
    CScopedLock guard(m_CommandLock);
    m_DeferredCommands.push_back(command);
}

void CGUICore::ExecuteDeferredCommands()
{
    {
        CScopedLock guard(m_CommandLock);
        // By index with a copy: a command may queue more on this thread.
        for (size_t i = 0; i < m_DeferredCommands.size(); ++i) {
            const CGUIDeferredCommand command = m_DeferredCommands[i];
            if (command.m_Kind == CGUIDeferredCommand::kSetVisible) {
                // A window destroyed in between is skipped. The change is made
                // here, as a GUI-thread call so that it is not queued again,
                // through the window's own SetVisible: a modal frame shows its
                // background with it. What its show starts (a sequence
                // holding a following hide back) starts at once, before the
                // next command.
                if (CGUIWnd* window = GetGUIElementMap().FindWnd(command.m_WindowName.c_str()))
                    CGUIThreadCalls::RunAsCall([&] {
                        window->SetVisible(command.m_Arguments[0], command.m_Arguments[1], command.m_Arguments[2]);
                    });
            } else if (command.m_Arguments[0]) {
                GetGameGUIManager()->ShowRemembered();
            } else {
                GetGameGUIManager()->HideAll(true, true);
            }
        }
        m_DeferredCommands.clear();
    }
    // The listeners' calls after the window commands of the same pass.
    CGUIThreadCalls::Run();
}

int32 CGUICore::GetDeferredCommandCount()
{
    CScopedLock guard(m_CommandLock);
    return static_cast<int32>(m_DeferredCommands.size()) + CGUIThreadCalls::GetCount();
}

void CGUICore::QueueTextElement(CGUITextElement* element)
{
    CScopedLock guard(m_TextElementLock);
    m_TextElements[element] = 0;
}

void CGUICore::UnqueueTextElement(CGUITextElement* element)
{
    CScopedLock guard(m_TextElementLock);
    m_TextElements.erase(element);
}

void CGUICore::ProcessTextElements()
{
    CScopedLock guard(m_TextElementLock);
    // A text whose game tags had to wait is laid out again at the next step.
    std::vector<CGUITextElement*> again;
    for (const auto& entry : m_TextElements) {
        const uint32 deferred = CTextEngineInterface::GetDeferredCount();
        entry.first->Process(false);
        if (CTextEngineInterface::GetDeferredCount() != deferred)
            again.push_back(entry.first);
    }
    m_TextElements.clear();
    for (CGUITextElement* element : again) {
        element->Invalidate(element->IsAutoUpdate());
        m_TextElements[element] = 0;
    }
}

int32 CGUICore::GetQueuedTextElementCount()
{
    CScopedLock guard(m_TextElementLock);
    return static_cast<int32>(m_TextElements.size());
}

void CGUICore::AddDeadWindow(CGUIWnd* window)
{
    CScopedLock guard(m_DeadWindowLock);
    m_DeadWindows.push_back(window);
}

void CGUICore::QueueRenderTargetRelease(uint32 handle)
{
    CScopedLock guard(m_ReleaseLock);
    m_RenderTargetReleases.push_back(handle);
}

void CGUICore::ReleaseQueuedRenderTargets()
{
    CScopedLock guard(m_ReleaseLock);
    GUIRenderer* renderer = GetGUIRenderer();
    for (const uint32 handle : m_RenderTargetReleases) {
        if (renderer != nullptr)
            renderer->ReleaseRenderTarget(handle);
    }
    m_RenderTargetReleases.clear();
}

void CGUICore::RefreshRenderTargets()
{
    if (!IsGUIThread()) {
        m_RenderTargetsPending.store(true);
        return;
    }
    // A copy: each window leaves the list as it releases its target.
    std::vector<CGUIWndRenderTarget*> targets;
    GetGUIElementMap().GetRenderTargets(targets);
    for (CGUIWndRenderTarget* target : targets)
        target->ReleaseTarget();
    m_RenderTargetsPending.store(false);
}

void CGUICore::ClearQueues()
{
    CScopedLock messages(m_MessageLock);
    CScopedLock textElements(m_TextElementLock);
    CScopedLock commands(m_CommandLock);
    CScopedLock effects(m_EffectLock);
    CScopedLock deadWindows(m_DeadWindowLock);
    m_DeferredCommands.clear();
    CGUIThreadCalls::Clear();
    m_ListenerMessages.clear();
    m_WindowMessages.clear();
    m_TextElements.clear();
    m_DeadWindows.clear();
}

// --- Frame ------------------------------------------------------------------------

void CGUICore::RenderStep()
{
    if (m_RenderTargetsPending.load())
        RefreshRenderTargets();
    // Texts measured with the old size's fonts are laid out with the new ones.
    if (m_LayoutRequested.exchange(false) && m_Desktop != nullptr)
        m_Desktop->RefreshText();
    // The pre-render walk: each shown window's update before its children,
    // "OnRender" after them, then its modes, fits and scroll bars, so nothing
    // draws before its layout is settled.
    if (m_Desktop != nullptr)
        m_Desktop->LayoutTree();
    // The menu manager's step before the drawing: the render targets' records
    // and a black screen that has faded out are this frame's when drawn.
    m_MenuManager->Refresh();
    if (m_Desktop != nullptr) {
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        m_Desktop->Render(RECT{0, 0, screen->GetGUIWidth(), screen->GetGUIHeight()});
    }
    ReleaseQueuedRenderTargets();
}

void CGUICore::RenderFrame()
{
    ++m_FramesRendered;
    ProcessTextElements();
    ExecuteDeferredCommands();
    RenderStep();
}

bool CreateGUICore()
{
    if (CGUICore::GetInstance() != nullptr)
        return false;
    // The constructor publishes the core; the process pointer owns it until
    // DeleteGUICore.
    auto core = std::make_unique<CGUICore>();
    core->Init();
    static_cast<void>(core.release());
    return true;
}

void DeleteGUICore()
{
    delete CGUICore::GetInstance();
}
