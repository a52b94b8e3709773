/*
 * Turns window messages into queued mouse events and key definitions, and hands them out later in
 * DispatchInput. Mouse messages are compared with the last position and button state, and the
 * differences become move, press, release and double click events; a key press is stored with the
 * keys held at that moment. DispatchInput first corrects the map of held keys, then offers the
 * mouse events and after them the keys to the client, and passes on to the owner what the client
 * does not take. One lock guards the shared state, but it is released before the client or the
 * owner is called.
 */
#include "gui/input/DIEngine.h"

#include "gui/input/DIEngineInterface.h"
#include "gui/core/GUICore.h"
#include "gui/input/KeyDef.h"
#include "gui/input/MousePointer.h"
#include "platform/Window.h"

#include <vector>

namespace
{
// Two numberings meet here: in m_ButtonState 2 is the middle and 4 the right button, while in the
// key map 2 is the right and 4 the middle. Mixing them up would swap these two buttons.
constexpr uint32 kLeftBit = 1;
constexpr uint32 kMiddleBit = 2;
constexpr uint32 kRightBit = 4;
constexpr uint32 kVirtualLeft = 1;
constexpr uint32 kVirtualRight = 2;
constexpr uint32 kVirtualMiddle = 4;
} // namespace

CDIEngine::CDIEngine(CGUICore* owner)
    : m_Lock("DIEngineLock"), m_Owner(owner),
      m_NamedKeys{{"KD_ENTER", 13}, {"KD_SHIFT_BUTTON", 16}, {"KD_ALT_BUTTON", 18}, {"KD_CONTROL_BUTTON", 17}}
{
}

CDIEngine::~CDIEngine()
{
    // Key definitions still waiting are owned by the queue and would leak without this.
    ClearInputBuffer();
}

void CDIEngine::SetClient(CDIEngineInterface* client)
{
    CScopedLock guard(m_Lock);
    m_Client = client;
}

void CDIEngine::ClearClient(const CDIEngineInterface* client)
{
    CScopedLock guard(m_Lock);
    // Only the client that is still set gets removed, so a late call for an old client does not
    // detach its successor.
    if (m_Client == client)
        m_Client = nullptr;
}

void CDIEngine::OnMouseMessage(uint32 message, int32 x, int32 y, uint32 time, const void* window)
{
    // The window is the pump's own; the capture and the pointer position are
    // the main thread's, as the pump is.
    auto* platformWindow = static_cast<Platform::CPlatformWindow*>(const_cast<void*>(window));
    // Capturing on a press lets the release arrive even when the mouse has left the window by
    // then. Without a window the call does nothing.
    auto capture = [platformWindow](bool on) {
        if (platformWindow != nullptr)
            platformWindow->CaptureMouse(on);
    };
    CScopedLock guard(m_Lock);
    // The old values are saved before they are overwritten, because UpdateMouseState finds events
    // only from the difference.
    const int32 oldX = m_CurrentX;
    const int32 oldY = m_CurrentY;
    uint32 oldButtons = m_ButtonState;
    m_CurrentX = x;
    m_CurrentY = y;
    switch (message) {
    case Platform::WM_MOUSEMOVE:
        CMousePointer::Instance().SetPosition(x, y);
        break;
    case Platform::WM_LBUTTONDOWN:
        m_ButtonState |= kLeftBit;
        capture(true);
        break;
    case Platform::WM_LBUTTONUP:
        m_ButtonState &= ~kLeftBit;
        capture(false);
        break;
    case Platform::WM_LBUTTONDBLCLK:
        // The bit is cleared now but set in the old state, which makes this message look like a
        // release. With the reference set to the same time, ButtonStep queues a release and a
        // double click. The real button-up that follows finds the bit already clear and queues
        // nothing. If the position changed too, the reference is reset first and only the release
        // is queued.
        m_ButtonState &= ~kLeftBit;
        oldButtons |= kLeftBit;
        m_LeftReferenceTime = time;
        break;
    case Platform::WM_RBUTTONDOWN:
        m_ButtonState |= kRightBit;
        capture(true);
        break;
    case Platform::WM_RBUTTONUP:
        m_ButtonState &= ~kRightBit;
        capture(false);
        break;
    case Platform::WM_RBUTTONDBLCLK:
        m_ButtonState &= ~kRightBit;
        oldButtons |= kRightBit;
        m_RightReferenceTime = time;
        break;
    case Platform::WM_MBUTTONDOWN:
        m_ButtonState |= kMiddleBit;
        capture(true);
        break;
    case Platform::WM_MBUTTONUP:
        m_ButtonState &= ~kMiddleBit;
        capture(false);
        break;
    default:
        break;
    }
    UpdateMouseState(oldX, oldY, oldButtons, time);
}

void CDIEngine::UpdateMouseState(int32 oldX, int32 oldY, uint32 oldButtons, uint32 time)
{
    if (oldX != m_CurrentX || oldY != m_CurrentY) {
        // The move is queued ahead of button events from the same message, so a receiver knows the
        // new position before it handles the click.
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, kMouseMoved});
        // A movement between two clicks never makes a double click.
        m_LeftReferenceTime = 0;
        m_MiddleReferenceTime = 0;
        m_RightReferenceTime = 0;
    }
    // Only buttons that differ are handled: going from 1 (left) to 5 (left and right) gives 1 ^ 5
    // = 4, the right button alone.
    const uint32 changed = oldButtons ^ m_ButtonState;
    if (changed & kLeftBit)
        ButtonStep((m_ButtonState & kLeftBit) != 0, time, kLeftReleased, kLeftPressed, kLeftDoubleClick,
                   m_LeftReferenceTime);
    if (changed & kMiddleBit)
        ButtonStep((m_ButtonState & kMiddleBit) != 0, time, kMiddleReleased, kMiddlePressed, kMiddleDoubleClick,
                   m_MiddleReferenceTime);
    if (changed & kRightBit)
        ButtonStep((m_ButtonState & kRightBit) != 0, time, kRightReleased, kRightPressed, kRightDoubleClick,
                   m_RightReferenceTime);
}

void CDIEngine::ButtonStep(bool pressed, uint32 time, int32 releasedKind, int32 pressedKind, int32 doubleKind,
                           uint32& referenceTime)
{
    if (pressed) {
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, pressedKind});
        return;
    }
    // Reference 0 means no earlier release: without this check any release
    // in the first half second of the timer would count as a double click.
    if (referenceTime != 0 && time < referenceTime + kDoubleClickTime) {
        // A double click is measured from release to release. Releases at 1000 and 1300 queue a
        // release, then a release and a double click. Setting the reference to 0 makes a third
        // release at 1500 count as a first one again.
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, releasedKind});
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, doubleKind});
        referenceTime = 0;
    } else {
        referenceTime = time;
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, releasedKind});
    }
}

void CDIEngine::OnMouseWheel(int32 delta)
{
    if (delta == 0)
        return;
    CScopedLock guard(m_Lock);
    // The division drops the fraction: a delta of two and a half steps queues two events, and less
    // than one step queues none.
    const int32 steps = delta / kWheelUnitsPerStep;
    const int32 count = steps < 0 ? -steps : steps;
    for (int32 i = 0; i < count; ++i)
        m_MouseEvents.push_back({m_CurrentX, m_CurrentY, delta > 0 ? kWheelForward : kWheelBack});
}

void CDIEngine::OnKeyDown(uint32 virtualKey, int64 /*lParam*/, uint16 character, uint32 time)
{
    CScopedLock guard(m_Lock);
    // The key is entered before the definition is built from the map, so the definition covers the
    // new key together with those already held.
    m_KeyMap[virtualKey] = time;
    CKeyDef* key = new CKeyDef(m_KeyMap);
    key->SetChar(character);
    m_InputBuffer.push_back(key);
}

void CDIEngine::OnKeyUp(uint32 virtualKey, int64 /*lParam*/)
{
    CScopedLock guard(m_Lock);
    m_KeyMap.erase(virtualKey);
}

void CDIEngine::RefreshKeyMap(uint32 time)
{
    bool seenLeft = false;
    bool seenRight = false;
    bool seenMiddle = false;
    for (auto entry = m_KeyMap.begin(); entry != m_KeyMap.end();) {
        // The loop moves on before the entry may be erased, since erasing makes the iterator to
        // that entry invalid.
        const auto current = entry++;
        const uint32 key = current->first;
        bool keep;
        if (key == kVirtualLeft)
            keep = seenLeft = (m_ButtonState & kLeftBit) != 0;
        else if (key == kVirtualRight)
            keep = seenRight = (m_ButtonState & kRightBit) != 0;
        else if (key == kVirtualMiddle)
            keep = seenMiddle = (m_ButtonState & kMiddleBit) != 0;
        else
            keep = Platform::IsKeyDown(key);
        // This drops keys whose key-up message never arrived; they would otherwise count as held
        // for good.
        if (!keep)
            m_KeyMap.erase(current);
    }
    // A held button missing from the map is added with the current time, while one already there
    // keeps its earlier time. The caller must hold the lock.
    if ((m_ButtonState & kLeftBit) && !seenLeft)
        m_KeyMap[kVirtualLeft] = time;
    if ((m_ButtonState & kMiddleBit) && !seenMiddle)
        m_KeyMap[kVirtualMiddle] = time;
    if ((m_ButtonState & kRightBit) && !seenRight)
        m_KeyMap[kVirtualRight] = time;
}

void CDIEngine::DispatchInput(uint32 time)
{
    {
        CScopedLock guard(m_Lock);
        RefreshKeyMap(time);
    }
    for (;;) {
        CDIMouseEvent record;
        CDIEngineInterface* client;
        {
            CScopedLock guard(m_Lock);
            if (m_MouseEvents.empty())
                break;
            // One record is taken at a time under the lock, so events that a handler queues
            // meanwhile are still delivered in this call.
            record = m_MouseEvents.front();
            m_MouseEvents.pop_front();
            client = m_Client;
        }
        if (record.m_MsgID == kMouseMoved) {
            // The dispatched position follows the event being handled, not the newest message, so
            // GetMousePosition fits that event. It is updated even when the filter then drops the
            // move.
            SetMousePosition(record.m_MouseXPos, record.m_MouseYPos);
            CMousePointer::Instance().SetPosition(record.m_MouseXPos, record.m_MouseYPos);
        }
        if (client != nullptr && client->CheckInputFilter(record.m_MsgID, 0))
            continue;
        if (m_Owner != nullptr)
            m_Owner->HandleInputMessage(record);
    }
    for (;;) {
        CKeyDef* key;
        CDIEngineInterface* client;
        {
            CScopedLock guard(m_Lock);
            if (m_InputBuffer.empty())
                break;
            key = m_InputBuffer.front();
            m_InputBuffer.pop_front();
            client = m_Client;
        }
        const bool taken = client != nullptr && client->HandleKeyFunction(key);
        if (!taken && m_Owner != nullptr)
            m_Owner->HandleKey(*key);
        // The definition is deleted whether or not it was taken, so neither receiver may keep the
        // pointer.
        delete key;
    }
}

void CDIEngine::SetMousePosition(int32 x, int32 y)
{
    CScopedLock guard(m_Lock);
    m_DispatchedX = x;
    m_DispatchedY = y;
}

void CDIEngine::GetMousePosition(int32& x, int32& y)
{
    CScopedLock guard(m_Lock);
    x = m_DispatchedX;
    y = m_DispatchedY;
}

void CDIEngine::SetSuppressed(uint32 mask, bool on)
{
    CScopedLock guard(m_Lock);
    // Several reasons can suppress at once, one bit each: after setting 1 and 2, clearing 1 still
    // leaves the keys suppressed.
    if (on)
        m_SuppressionMask |= mask;
    else
        m_SuppressionMask &= ~mask;
}

bool CDIEngine::IsKeyDown(const char* name, const CKeyDef* keyDefinition, bool ignoreSuppression)
{
    CScopedLock guard(m_Lock);
    if (m_SuppressionMask != 0 && !ignoreSuppression)
        return false;
    // A known name decides alone and the definition is ignored; an unknown name falls through to
    // the definition. With neither, there is no condition to test and the answer is true.
    if (name != nullptr) {
        const auto named = m_NamedKeys.find(name);
        if (named != m_NamedKeys.end())
            return m_KeyMap.count(named->second) != 0;
    }
    if (keyDefinition == nullptr)
        return true;
    return keyDefinition->AllKeysHeld(m_KeyMap);
}

void CDIEngine::ClearInputBuffer()
{
    CScopedLock guard(m_Lock);
    for (CKeyDef* key : m_InputBuffer)
        delete key;
    m_InputBuffer.clear();
}

std::deque<CDIMouseEvent> CDIEngine::GetQueuedMouseEvents()
{
    CScopedLock guard(m_Lock);
    // Returned by value, so the caller can read the copy without the lock while new events arrive.
    return m_MouseEvents;
}

int32 CDIEngine::GetQueuedKeyCount()
{
    CScopedLock guard(m_Lock);
    return static_cast<int32>(m_InputBuffer.size());
}
