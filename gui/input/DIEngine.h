#pragma once
// The input engine: the main window's pump hands it every mouse, wheel and key
// message; it turns them into mouse records and key definitions, keeps the
// held keys and finds double clicks itself. Once a frame the GUI core lets it
// dispatch both queues: the client first, then the GUI core.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <deque>
#include <map>
#include <string>

class CDIEngineInterface;
class CGUICore;
class CKeyDef;

// One queued mouse input record.
struct CDIMouseEvent
{
    int32 m_MouseXPos = 0;
    int32 m_MouseYPos = 0;
    int32 m_MsgID = 0;
    bool operator==(const CDIMouseEvent&) const = default;
};

class CDIEngine
{
public:
    // Input kinds of the mouse records.
    static constexpr int32 kMouseMoved = 1;
    static constexpr int32 kLeftReleased = 2;
    static constexpr int32 kLeftPressed = 3;
    static constexpr int32 kRightReleased = 4;
    static constexpr int32 kRightPressed = 5;
    static constexpr int32 kRightDoubleClick = 18;
    static constexpr int32 kLeftDoubleClick = 19;
    static constexpr int32 kMiddleReleased = 42;
    static constexpr int32 kMiddlePressed = 43;
    static constexpr int32 kMiddleDoubleClick = 44;
    static constexpr int32 kWheelForward = 45;
    static constexpr int32 kWheelBack = 46;
    static constexpr int32 kWheelUnitsPerStep = 120;
    // The window layer gives SDL the same time, so both agree.
    static constexpr uint32 kDoubleClickTime = Platform::kDoubleClickTime;

    // The owner receives what the client does not take.
    explicit CDIEngine(CGUICore* owner);
    ~CDIEngine();
    CDIEngine(const CDIEngine&) = delete;
    CDIEngine& operator=(const CDIEngine&) = delete;

    bool Init() { return true; }
    void Shutdown() {}
    void SetClient(CDIEngineInterface* client);
    // Removes the client when it is the installed one.
    void ClearClient(const CDIEngineInterface* client);

    // WM_MOUSEMOVE .. WM_MBUTTONUP with the client position.
    void OnMouseMessage(uint32 message, int32 x, int32 y, uint32 time, const void* window);
    void OnMouseWheel(int32 delta);
    void OnKeyDown(uint32 virtualKey, int64 lParam, uint16 character, uint32 time);
    void OnKeyUp(uint32 virtualKey, int64 lParam);
    // Hands the queued records, then the queued keys, over; the lock is free
    // while each item is handled, so handlers may call back into the engine.
    void DispatchInput(uint32 time);

    void SetMousePosition(int32 x, int32 y);
    void GetMousePosition(int32& x, int32& y);
    void SetSuppressed(uint32 mask, bool on);
    uint32 GetSuppressed() const { return m_SuppressionMask; }
    // A named key ("KD_SHIFT_BUTTON", ...) or, for any other name, every key
    // of the definition (none = held); false while suppressed.
    bool IsKeyDown(const char* name, const CKeyDef* keyDefinition, bool ignoreSuppression);
    // Destroys every queued key definition.
    void ClearInputBuffer();

    // What is queued now (tests, debug output).
    std::deque<CDIMouseEvent> GetQueuedMouseEvents();
    int32 GetQueuedKeyCount();

private:
    void UpdateMouseState(int32 oldX, int32 oldY, uint32 oldButtons, uint32 time);
    void ButtonStep(bool pressed, uint32 time, int32 releasedKind, int32 pressedKind, int32 doubleKind,
                    uint32& referenceTime);
    void RefreshKeyMap(uint32 time);

    CCriticalSection m_Lock;
    CGUICore* m_Owner;
    std::deque<CDIMouseEvent> m_MouseEvents;
    uint32 m_LeftReferenceTime = 0;
    uint32 m_MiddleReferenceTime = 0;
    uint32 m_RightReferenceTime = 0;
    uint32 m_ButtonState = 0;
    int32 m_DispatchedX = 100;
    int32 m_DispatchedY = 100;
    int32 m_CurrentX = 100;
    int32 m_CurrentY = 100;
    std::deque<CKeyDef*> m_InputBuffer;
    std::map<uint32, uint32> m_KeyMap;
    uint32 m_SuppressionMask = 0;
    std::map<std::string, uint32> m_NamedKeys;
    CDIEngineInterface* m_Client = nullptr;
};
