// A window's input: the dispatch of an event through the tree, hover and
// focus, the named events with their bindings, listener messages and
// window notifications, and the bindings' compiled form.

#include "gui/core/GUIWnd.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/definitions/GUISerializationContainer.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/ToolTipManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// An entry's place is its event number: OnCreate is 0, OnLeftClick is 4 and OnKeyPressed is 20.
// Inserting a name renumbers those behind it. These are not the event types that HandleEvent
// switches on, where 5 is the left button going up while 5 here is OnMiddleClick.
constexpr const char* kEventNames[] = {
    "OnCreate",          "OnRightDoubleClick", "OnMiddleDoubleClick", "OnLeftDoubleClick", "OnLeftClick",
    "OnMiddleClick",     "OnRightClick",       "OnRightButtonDown",   "OnMiddleButtonDown", "OnLeftButtonDown",
    "OnRightButtonUp",   "OnMiddleButtonUp",   "OnLeftButtonUp",      "OnMouseEnter",       "OnMouseExit",
    "OnMouseMove",       "OnGameSelection",    "OnHide",              "OnBeforeHide",       "OnShow",
    "OnKeyPressed",
};

// The events that are no input: a blocked window still receives them.
bool IsNonInputEvent(const char* name)
{
    static constexpr const char* kNames[] = {"OnRender", "OnCreate", "OnShow", "OnHide", "OnBeforeHide",
                                             "OnGameSelection"};
    for (const char* other : kNames)
        if (std::strcmp(name, other) == 0)
            return true;
    return false;
}

// The right and bottom edges lie outside: in a rectangle from 0 to 10, x = 0 hits and x = 10
// misses, so two windows side by side never both claim their common edge.
bool Contains(const RECT& rect, int32 x, int32 y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}
} // namespace

void CGUIWnd::FillEventNames()
{
    m_EventNames.clear();
    for (int32 n = 0; n < static_cast<int32>(std::size(kEventNames)); ++n)
        m_EventNames[n] = kEventNames[n];
}

bool CGUIWnd::GetEventName(int32 number, CZQString& name) const
{
    // An unknown number leaves the caller's string as it was.
    const auto found = m_EventNames.find(number);
    if (found == m_EventNames.end())
        return false;
    name = found->second;
    return true;
}

// --- Firing -------------------------------------------------------------------------

bool CGUIWnd::FireEvent(const char* name, const CGUIEventContext& params, bool defaultResult)
{
    // The answer says whether the event was taken. The tests run in a fixed order: an input event
    // passes through a transparent or invisible window with false, a blocked window swallows it
    // with true, a binding answers true, and without one the caller's default goes back.
    if (name == nullptr)
        return defaultResult;
    if (!IsNonInputEvent(name)) {
        if (IsMouseTransparentOrInvisible())
            return false;
        // True, unlike the case above, stops the event here, so that nothing behind a blocked
        // window gets it.
        if (IsInputBlocked())
            return true;
    }
    // The reaction sequence plays in addition to the bindings and has no say in the answer. It is
    // started for the window by its access ID, so a window without one plays nothing.
    if (m_Settings.m_EventReactionSequence[0] != '\0' && m_Settings.m_AccessID[0] != '\0' && IsEnabledInTree()) {
        if (CGUICore* core = CGUICore::GetInstance()) {
            CGUISequenceManager& sequences = core->GetSequenceManager();
            if (sequences.HasMarker(m_Settings.m_EventReactionSequence, name)) {
                sequences.PlaySequence(m_Settings.m_EventReactionSequence, name, {m_Settings.m_AccessID}, false);
                // The stamp is written under the effect lock and set one frame back, so that it no
                // longer equals the current frame number.
                CScopedLock guard(core->GetEffectLock());
                m_FrameStamp = CGUIWndState::GetFrameNumber() - 1;
            }
        }
    }
    if (m_EventHandlers != nullptr) {
        const auto found = m_EventHandlers->find(name);
        if (found != m_EventHandlers->end() && found->second != nullptr) {
            // A listener may change the bindings: send copies.
            const std::vector<CGUIListenerMessage> messages = found->second->GetMessages();
            for (const CGUIListenerMessage& message : messages)
                SendListenerMessage(message, params);
            // A binding counts as handled whatever its listeners answered, and even when its
            // message list is empty.
            return true;
        }
    }
    return defaultResult;
}

int32 CGUIWnd::SendListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& params)
{
    // The loop runs over a copy, so a listener may add or remove listeners without breaking the
    // iteration. The first answer other than -1 ends it and goes back to the caller.
    const std::list<CGUIListener*> listeners = m_Listeners;
    for (CGUIListener* listener : listeners) {
        const int32 answer = listener->OnListenerMessage(message, params);
        if (answer != -1)
            return answer;
    }
    // The core gets the message only when no listener of this window answered; without a core the
    // answer stays -1.
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->PostListenerMessage(message, params) : -1;
}

int32 CGUIWnd::SendNotification(const int32* block)
{
    if (block == nullptr)
        return 0;
    const std::list<CGUIListener*> listeners = m_Listeners;
    for (CGUIListener* listener : listeners) {
        const int32 answer = listener->OnNotification(block);
        if (answer != -1)
            return answer;
    }
    // Unlike SendListenerMessage, this does not hand back an answer from the core: the block is
    // posted and the caller gets 0.
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostWindowMessage(block);
    return 0;
}

bool CGUIWnd::BroadcastNotification(const int32* block)
{
    if (block == nullptr)
        return false;
    // Children come before their parent, so the deepest windows are asked first, and the first one
    // to answer true ends the walk. The list is copied because a handler may change it.
    const std::list<CGUIWnd*> children = m_Children;
    for (CGUIWnd* child : children)
        if (child->BroadcastNotification(block))
            return true;
    if (OnNotification(block))
        return true;
    // Numbers 350 and 351 count as taken even when OnNotification declined them, so such a block
    // goes no further than the first childless window it reaches.
    return block[0] == 350 || block[0] == 351;
}

// --- Bindings ---------------------------------------------------------------------------

void CGUIWnd::AddEventHandler(CGUIEventHandler* handler)
{
    if (handler == nullptr)
        return;
    // The map owns its handlers. A different handler already bound to the name is deleted, while
    // adding the same one again changes nothing; the caller must not delete a handler it has
    // passed in.
    if (m_EventHandlers == nullptr)
        m_EventHandlers = new EventHandlerMap;
    CGUIEventHandler*& slot = (*m_EventHandlers)[handler->GetEventName()];
    if (slot != handler)
        delete slot;
    slot = handler;
}

void CGUIWnd::RemoveEventHandler(const char* eventName)
{
    if (m_EventHandlers == nullptr || eventName == nullptr)
        return;
    const auto found = m_EventHandlers->find(eventName);
    if (found == m_EventHandlers->end())
        return;
    // Erasing the entry would drop just the pointer, so the handler is deleted first.
    delete found->second;
    m_EventHandlers->erase(found);
}

// The binding is made on demand, so a caller need not add a handler first. A null event name is
// treated as an empty one, and for an empty name no new binding is made.
void CGUIWnd::AddEventMessage(const char* eventName, const char* handlerName, const char* parameters)
{
    const std::string name = eventName != nullptr ? eventName : "";
    CGUIEventHandler* handler = nullptr;
    if (m_EventHandlers != nullptr) {
        const auto found = m_EventHandlers->find(name);
        if (found != m_EventHandlers->end())
            handler = found->second;
    }
    if (handler == nullptr) {
        if (name.empty())
            return;
        handler = new CGUIEventHandler(name.c_str());
        AddEventHandler(handler);
    }
    handler->AddMessage(handlerName, parameters);
}

// The binding itself stays in the map when its last message goes, so FireEvent still answers true
// for that name. RemoveEventHandler is what ends a binding.
void CGUIWnd::RemoveEventMessage(const char* eventName, int32 index)
{
    if (m_EventHandlers == nullptr || eventName == nullptr)
        return;
    const auto found = m_EventHandlers->find(eventName);
    if (found != m_EventHandlers->end() && found->second != nullptr)
        found->second->RemoveMessage(index);
}

std::string CGUIWnd::GetEventMessageParameters(const char* eventName, int32 index) const
{
    if (m_EventHandlers == nullptr || eventName == nullptr)
        return std::string();
    const auto found = m_EventHandlers->find(eventName);
    if (found == m_EventHandlers->end() || found->second == nullptr)
        return std::string();
    return found->second->GetMessageParameters(index);
}

void CGUIWnd::SetEventMessageParameters(const char* eventName, int32 index, const char* parameters)
{
    if (m_EventHandlers == nullptr || eventName == nullptr)
        return;
    const auto found = m_EventHandlers->find(eventName);
    if (found != m_EventHandlers->end() && found->second != nullptr)
        found->second->SetMessageParameters(index, parameters);
}

// Replaces this window's bindings with a deep copy of the source, so the two windows share no
// handler. A null source just drops the bindings, which is how WriteEventHandlersAndRelease uses
// it.
void CGUIWnd::CopyEventHandlers(const EventHandlerMap* source)
{
    // The source may be this window's own map: copy before dropping.
    std::unique_ptr<EventHandlerMap> copy;
    if (source != nullptr) {
        copy = std::make_unique<EventHandlerMap>();
        for (const auto& [name, handler] : *source) {
            // A null handler in the source becomes an empty handler under the same name, not a
            // null entry.
            auto* own = new CGUIEventHandler(name.c_str());
            if (handler != nullptr)
                for (const CGUIListenerMessage& message : handler->GetMessages())
                    own->AddMessage(message.m_EventName.c_str(), message.m_Parameters.c_str());
            (*copy)[name] = own;
        }
    }
    if (m_EventHandlers != nullptr) {
        for (auto& entry : *m_EventHandlers)
            delete entry.second;
        delete m_EventHandlers;
    }
    m_EventHandlers = copy.release();
}

// The layout is a binding count, then for each binding its name, a message count, and two strings
// per message. One binding with two messages is written as 1, the name, 2 and four strings.
// ReadEventHandlers reads the same order, so the two must change together. A null map and an empty
// one both give a single 0.
void CGUIWnd::WriteEventHandlers(CGUISerializationContainer& container) const
{
    if (m_EventHandlers == nullptr) {
        container.WriteInt32(0);
        return;
    }
    container.WriteInt32(static_cast<int32>(m_EventHandlers->size()));
    for (const auto& [name, handler] : *m_EventHandlers) {
        container.WriteString(name);
        if (handler == nullptr) {
            container.WriteInt32(0);
            continue;
        }
        container.WriteInt32(static_cast<int32>(handler->GetMessages().size()));
        for (const CGUIListenerMessage& message : handler->GetMessages()) {
            container.WriteString(message.m_EventName);
            container.WriteString(message.m_Parameters);
        }
    }
}

// Adds the bindings of a written block to this window's own. Any failure after the count was read
// puts the read position back to the start of the block and leaves the bindings unchanged.
bool CGUIWnd::ReadEventHandlers(CGUISerializationContainer& container)
{
    // The block comes from a file: it is read whole before any binding is
    // made, and every count is checked against what the container holds.
    struct SMessage
    {
        std::string m_Handler;
        std::string m_Parameters;
    };
    std::vector<std::pair<std::string, std::vector<SMessage>>> bindings;
    const int32 start = container.GetReadPosition();
    // The limit is found by dividing the remaining bytes, as multiplying a huge count could
    // overflow. With 20 bytes left, 20 / 8 is 2, so a count of 3 is refused before any binding is
    // read.
    int32 count = 0;
    if (!container.ReadInt32(count))
        return false;
    // Each binding takes at least a name length and a message count.
    if (count > container.GetRemaining() / 8) {
        container.Seek(start);
        return false;
    }
    for (int32 b = 0; b < count; ++b) {
        std::string name;
        int32 messages = 0;
        // The same divisor fits messages, since each is two strings with a length of their own.
        // The count is compared only after it was read, as the tests stop at the first failure.
        if (!container.ReadString(name) || !container.ReadInt32(messages) || messages < 0 ||
            messages > container.GetRemaining() / 8) {
            container.Seek(start);
            return false;
        }
        std::vector<SMessage> list;
        for (int32 m = 0; m < messages; ++m) {
            SMessage message;
            if (!container.ReadString(message.m_Handler) || !container.ReadString(message.m_Parameters)) {
                container.Seek(start);
                return false;
            }
            list.push_back(std::move(message));
        }
        bindings.emplace_back(std::move(name), std::move(list));
    }
    // A negative count passes the limit above and runs no loop, so it ends here like zero:
    // success, with nothing added.
    if (count <= 0)
        return true;
    if (m_EventHandlers == nullptr)
        m_EventHandlers = new EventHandlerMap;
    // This merges and does not replace: a name already bound keeps its messages and gains the new
    // ones, so reading the same block twice doubles them.
    for (const auto& [name, list] : bindings) {
        CGUIEventHandler*& handler = (*m_EventHandlers)[name];
        if (handler == nullptr)
            handler = new CGUIEventHandler(name.c_str());
        for (const SMessage& message : list)
            handler->AddMessage(message.m_Handler.c_str(), message.m_Parameters.c_str());
    }
    return true;
}

// The answer is where the block starts in the container, taken from its size before writing.
// Without bindings nothing is written, not even a zero count, and the answer is -1.
int32 CGUIWnd::WriteEventHandlersAndRelease(CGUISerializationContainer& container)
{
    if (m_EventHandlers == nullptr)
        return -1;
    const int32 position = container.GetSize();
    WriteEventHandlers(container);
    CopyEventHandlers(nullptr);
    return position;
}

// --- Dispatch ------------------------------------------------------------------------

bool CGUIWnd::HandleEvent(const CGUIEvent& event)
{
    // True means the event was taken and ends the search in the parent's loop. The order is scroll
    // bars, children from the topmost down, then this window, so a window sees just what its
    // children declined.
    if (m_Visible == 0)
        return false;
    CGUIWnd* hover = CGUIWndState::GetHoverWindow();
    // This asks about the hover window, which may be another than this one. While one of its
    // buttons is down, the hover does not move.
    const bool anyPressed =
        hover != nullptr && (hover->m_LeftPressed || hover->m_MiddlePressed || hover->m_RightPressed);

    // Keys do not travel down the tree: the first visible window asked hands them to the focus
    // window, wherever that is. A focus window that has become hidden loses the focus and the key
    // is not taken.
    if (event.GetType() == CGUIEvent::kTypeKey) {
        CGUIWnd* focus = CGUIWndState::GetFocusWindow();
        if (focus == nullptr || event.GetKey() == nullptr)
            return false;
        if (focus->IsVisible(true))
            return focus->OnKey(*event.GetKey());
        focus->KillFocus();
        return false;
    }

    const int32 x = event.GetX();
    const int32 y = event.GetY();
    const POINT point{x, y};
    // A window with a mouse depth keeps receiving events while a button is down, even when the
    // pointer has left its rectangle. Without this a release outside would not reach it and its
    // pressed flag would stay set.
    const bool held = m_MouseDepth != 0 && anyPressed;
    // A window that was never drawn has no reach.
    if (!Contains(m_DrawnRect, x, y) && !held)
        return false;

    // Render draws the bars over the children, so they are asked before them; the loop below then
    // skips them.
    if (m_Settings.m_ScrollBarMode != 0 && OfferEventToScrollBars(event))
        return true;

    // Render draws the children from front to back of the list, so the last one lies on top and is
    // asked first here.
    const std::list<CGUIWnd*> children = m_Children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CGUIWnd* child = *it;
        // A child removed by an earlier one's handler is skipped.
        if (std::find(m_Children.begin(), m_Children.end(), child) == m_Children.end() || IsScrollBar(child))
            continue;
        // A clipped child can be hit only where this window is hit as well; an unclipped one may
        // reach beyond it and is asked regardless.
        if (!child->IsUnclipped() && !HitTest(point) && !held)
            continue;
        if (child->HandleEvent(event))
            return true;
    }

    // Tested after the children, so a transparent window still lets them take the event.
    if (IsMouseTransparentOrInvisible())
        return false;
    const bool hit = HitTest(point);
    if (!hit && !(IsMouseOver() && anyPressed))
        return false;

    if (!IsHoverWindow() && hit && !anyPressed) {
        // The walk finds the nearest window up the tree that the mouse is already in, and only the
        // branch below it is left. With the hover on C in B in A, and the mouse moving to D in A,
        // the chain stops at A and B's tree is left, while A stays entered. When no such window
        // exists, the whole old branch up to its root is left.
        CGUIWnd* chain = this;
        while (chain != nullptr && chain->m_MouseDepth == 0)
            chain = chain->m_Parent;
        // A child that declined the event may have taken the hover.
        for (CGUIWnd* window = CGUIWndState::GetHoverWindow(); window != nullptr; window = window->m_Parent) {
            if (window->m_Parent == chain) {
                window->MouseLeaveTree();
                break;
            }
        }
        EndHover();
        // The handlers run while leaving may have hidden this window.
        if (!IsVisible(true))
            return false;
        CGUIWndState::SetHoverWindow(this);
        OnHoverBegin();
        OnMouseEnter();
        if (m_MouseDepth != 1) {
            m_LeftPressed = false;
            m_MiddlePressed = false;
            m_RightPressed = false;
            MarkMouseChain(1);
        }
    }
    // With a button held on another window the hover was not taken above, so this window lets the
    // event go.
    if (!IsMouseOver())
        return false;

    const bool enabled = IsEnabledInTree();
    // A disabled window mostly answers true to button events, so that a click on it does not fall
    // through to what lies behind. The wheel events answer false there and go on to the parent.
    switch (event.GetType()) {
    case 3:
        if (m_Settings.m_MousePointer[0] != '\0')
            CMousePointer::Instance().SetPointerByName(enabled ? m_Settings.m_MousePointer
                                                               : m_Settings.m_MousePointerDisabled);
        else
            CMousePointer::Instance().SetPointer(CMousePointer::kNormal);
        return OnMouseMove(point);
    case 4:
        m_LeftPressed = true;
        if (OnLeftButtonDown(point)) {
            RefreshMouseChain();
            FocusOnClick();
            return true;
        }
        return false;
    case 5:
        if (enabled) {
            // A click needs the press and the release on the same window. It fires before the
            // button-up event, and a press dragged off the window ends in the button-up event
            // alone.
            if (m_LeftPressed && hit)
                OnLeftClick(point);
            m_LeftPressed = false;
            return OnLeftButtonUp(point);
        }
        if (hit && GetWidgetType() == CGUIWndButton::kWidgetType) {
            const int32 sound = static_cast<CGUIWndButton*>(this)->GetDisabledClickSound();
            GUIRenderer* renderer = GetGUIRenderer();
            if (sound != -1 && renderer != nullptr)
                renderer->PlaySound(static_cast<uint32>(sound));
        }
        // A button that was disabled while being dragged must still end the drag, or the manager
        // would go on holding it.
        if (GetWidgetType() == CGUIWndButton::kWidgetType && HasFlag(CGUIWndButton::kFlagDraggable) &&
            CDragAndDropManager::GetInstance()->GetDraggedButton() == this)
            CDragAndDropManager::GetInstance()->EndDrag(static_cast<CGUIWndButton*>(this));
        m_LeftPressed = false;
        return true;
    case 6:
        if (!enabled)
            return true;
        m_MiddlePressed = true;
        if (OnMiddleButtonDown(point)) {
            RefreshMouseChain();
            return true;
        }
        return false;
    case 7:
        if (!enabled) {
            m_MiddlePressed = false;
            return true;
        }
        if (m_MiddlePressed) {
            m_MiddlePressed = false;
            if (hit) {
                FocusOnClick();
                OnMiddleClick(point);
            }
        }
        return OnMiddleButtonUp(point);
    case 8:
        m_RightPressed = true;
        if (!enabled)
            return true;
        if (OnRightButtonDown(point)) {
            RefreshMouseChain();
            FocusOnClick();
            return true;
        }
        return false;
    case 9:
        if (m_RightPressed && hit && enabled)
            OnRightClick(point);
        m_RightPressed = false;
        return enabled ? OnRightButtonUp(point) : true;
    case 10:
        if (!enabled)
            return true;
        // The click is tried only when the double click was declined, so a window that handles
        // plain clicks also reacts to the second of two quick ones.
        return OnRightDoubleClick(point) || OnRightClick(point);
    case 11:
        if (!enabled)
            return true;
        return OnLeftDoubleClick(point) || OnLeftClick(point);
    case 12:
        if (!enabled)
            return true;
        return OnMiddleDoubleClick(point) || OnMiddleClick(point);
    case 13:
        return enabled && OnMouseWheelDown();
    case 14:
        return enabled && OnMouseWheelUp();
    default:
        return false;
    }
}

bool CGUIWnd::OnKey(const CKeyDef& key)
{
    const CGUIEventContext params(0, 0, this, nullptr);
    // The last key of a combination decides here, and 0 stands for an empty one. Code 27 is Escape
    // and 13 is Return; both fall through to the named events when nothing takes OnCancel or
    // OnAccept.
    const uint32 code = key.GetKeyCount() > 0 ? key.GetVirtualKey(key.GetKeyCount() - 1) : 0u;
    if (code == 27 && FireEvent("OnCancel", params, false))
        return true;
    if (code == 13 && FireEvent("OnAccept", params, false))
        return true;
    // The event for one particular key goes before the general one, so a binding for it hides
    // OnKeyPressed. Only the general event carries the key in its context, as the others name it
    // already.
    const std::string named = std::string("OnKeyPressed_") + key.GetInternalName().GetString();
    if (FireEvent(named.c_str(), params, false))
        return true;
    return FireEvent("OnKeyPressed", CGUIEventContext(0, 0, this, &key), false);
}

namespace
{
// The nearest window on the way to the root whose vertical bar is
// registered and shown takes the wheel and scrolls to the bar's new value.
bool WheelThroughScrollBar(CGUIWnd* window, bool up, bool& result)
{
    for (CGUIWnd* w = window; w != nullptr; w = w->GetParent()) {
        const char* name = w->GetVScrollBarName();
        if (name[0] == '\0')
            continue;
        CGUIWndSlider* bar = nullptr;
        // The bar is found by its registered name; one that is gone, hidden or no slider is passed
        // over and the search goes on with the parent.
        if (!GetGUIElementMap().GetElement(CZQString(name), bar) || bar == nullptr || !bar->IsVisible(false))
            continue;
        // The bar moves first, because the window scrolls to the value the bar has afterwards.
        result = up ? bar->OnMouseWheelUp() : bar->OnMouseWheelDown();
        w->SetScrollY(bar->GetValue(), true);
        return true;
    }
    return false;
}
} // namespace

bool CGUIWnd::OnMouseWheelUp()
{
    bool result = false;
    // Once a bar was found its answer stands, even when it is false, and the window's own wheel
    // event is not fired.
    if (WheelThroughScrollBar(this, true, result))
        return result;
    return FireEvent("OnMouseWheelUp", CGUIEventContext(0, 0, this, nullptr), false);
}

bool CGUIWnd::OnMouseWheelDown()
{
    bool result = false;
    if (WheelThroughScrollBar(this, false, result))
        return result;
    return FireEvent("OnMouseWheelDown", CGUIEventContext(0, 0, this, nullptr), false);
}

// --- Tool tips --------------------------------------------------------------------------

void CGUIWnd::ShowToolTip(bool show)
{
    if (!show) {
        if (g_ToolTipManager != nullptr)
            g_ToolTipManager->HideToolTip();
        return;
    }
    if (m_Settings.m_ToolTip.m_TextGUID < 0 || !IsHoverWindow())
        return;
    // The number shown is the percentage, rounded by adding one half: 37 of 150 gives 24.67, then
    // 25.17, and so 25. A maximum of 0 counts as 1 to avoid dividing by zero.
    if (GetWidgetType() == CGUIWndProgressBar::kWidgetType) {
        const auto* bar = static_cast<const CGUIWndProgressBar*>(this);
        const int32 maximum = bar->GetMaximum() != 0 ? bar->GetMaximum() : 1;
        SetToolTipNumber(static_cast<int32>(static_cast<float>(bar->GetValue()) / static_cast<float>(maximum) *
                                                100.0f +
                                            0.5f));
    }
    if (CToolTipManager* manager = CToolTipManager::GetInstance())
        manager->ShowWindowToolTip(this, -1);
}

// The texts of the states lie at fixed distances above a base number: base 500 with state 2
// selects 30000500. States 0 and 3 share a text, and any other state above 2 or below 0 leaves the
// tool tip as it is.
void CGUIWnd::SelectStateToolTip(int32 baseGuid, int32 state)
{
    int32 offset = 0;
    switch (state) {
    case 0:
    case 3:
        offset = 10000000;
        break;
    case 1:
        offset = 20000000;
        break;
    case 2:
        offset = 30000000;
        break;
    default:
        return;
    }
    SetToolTip(baseGuid + offset, 0, nullptr);
}

void CGUIWnd::SetEventReactionSequence(const char* sequence)
{
    const size_t size = sizeof(m_Settings.m_EventReactionSequence);
    // A name too long is cut to fit, and a null one empties the field, which stops FireEvent from
    // playing a reaction.
    std::snprintf(m_Settings.m_EventReactionSequence, size, "%s", sequence ? sequence : "");
}

void CGUIWnd::SetToolTip(int32 textGuid, int32 alignment, const char* referenceWindow)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    CZQStringW text;
    // The text is looked up just to learn whether it exists. When it does not, -1 marks the window
    // as having no tool tip, which ShowToolTip tests for. A negative number is refused before the
    // cast would turn it into a large one.
    if (texts == nullptr || textGuid < 0 || !texts->FindText(static_cast<uint32>(textGuid), text)) {
        m_Settings.m_ToolTip.m_TextGUID = -1;
        return;
    }
    m_Settings.m_ToolTip.m_TextGUID = textGuid;
    m_Settings.m_ToolTip.m_Alignment = alignment;
    CopyBoundedName(m_Settings.m_ToolTip.m_ReferenceAccessID, CGUIToolTipSetting::kReferenceSize, referenceWindow,
                    CGUIToolTipSetting::kReferenceSize - 1);
}
