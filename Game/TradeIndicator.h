#pragma once
// The trade indicator: one arrow in the world between two objects while
// goods pass between them or a trade is set up. The game job shows, closes
// and cancels it and keeps its ends on the objects; the main thread's render
// step sends its state to the render object once per rendered frame. Both
// sides go through one lock, so a render step reads one consistent state.

#include "platform/PlatformTypes.h"

#include <mutex>

class CALImplementation;
struct TradeIndicatorConfig;

class CTradeIndicator
{
public:
    static constexpr const char* kConfiguration = "data/graphics/ui/symbols/trading_arrow.cfg";
    // The arrow's render messages.
    static constexpr int32 kMessagePositions = 249;
    static constexpr int32 kMessageVariantOn = 250;
    static constexpr int32 kMessageVariantOff = 251;
    static constexpr int32 kMessageRestart = 167;
    static constexpr int32 kMessageClosing = 252;
    static constexpr int32 kMessageCancelled = 253;
    enum EState : int32 { STATE_APPEARING = 0, STATE_SHOWN = 1, STATE_CLOSING = 2, STATE_CANCELLED = 3, STATE_HIDDEN = 4 };

    // The arrow from source to target: it appears when both objects exist,
    // else only the HIDs and the flags are kept.
    void Show(int32 sourceHID, int32 targetHID, bool variant, bool autoClose);
    void Close();
    void Cancel();
    bool IsVisible() const;
    // Once a frame on the game job: the ends follow the objects; a vanished
    // end cancels the arrow.
    void UpdatePositions();
    // Once per rendered frame on the main thread, into the layer's writer queue.
    void Render(CALImplementation* layer);
    // The render object goes (38) and its id back to the layer.
    void Release(CALImplementation* layer = nullptr);

    int32 GetState() const;
    int32 GetRenderObjectID() const;

    // The GUI balancing block "TradeIndicatorConfig" (not owned); null without balancing data.
    const TradeIndicatorConfig* m_Settings = nullptr;

private:
    bool FindEnds(float source[3], float target[3]) const;
    int32 TransitionDuration() const;
    void PostMessage(CALImplementation* layer, const int32* block, int32 bytes) const;

    mutable std::mutex m_Lock;
    int32 m_FromHID = 0;
    int32 m_ToHID = 0;
    bool m_Variant = false;
    bool m_AutoClose = false;
    int32 m_State = STATE_HIDDEN;
    int32 m_PreviousState = STATE_HIDDEN;
    int32 m_PhaseStart = 0;
    int32 m_LastUpdate = 0;
    int32 m_MoveStart = 0;
    bool m_Moving = false;
    float m_StartFrom[3] = {};
    float m_StartTo[3] = {};
    float m_EndFrom[3] = {};
    float m_EndTo[3] = {};
    int32 m_RenderObjectID = -1;
    // What the frame that made the render object sent, for the next frame.
    static constexpr int32 kMaxResend = 2;
    bool m_ResendPending = false;
    int32 m_ResendState = STATE_HIDDEN;
    int32 m_ResendCount = 0;
    int32 m_ResendMessages[kMaxResend] = {};
    CALImplementation* m_Layer = nullptr;
};
