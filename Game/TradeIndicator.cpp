/*
 * Takes one arrow through its phases and turns them into render commands. Show, Close, Cancel and
 * UpdatePositions only change fields under m_Lock. Render reads them later, creates the render
 * object on first need, posts positions and phase messages, and moves the state on as time passes.
 * An arrow appears, stays shown unless it closes by itself, then closes or is cancelled and ends
 * hidden. Hiding keeps the render object for the next Show, and Release deletes it.
 */
#include "Game/TradeIndicator.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "al/ALCommandWriters.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
// The message kind of a render object's pushed data.
constexpr int32 kRenderMessage = 5;

int32 WorldTime()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameTime() : 0;
}

bool SamePoint(const float a[3], const float b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
} // namespace

// Takes no lock itself: its callers hold m_Lock, and a std::mutex must not be locked twice by one
// thread. The arrays are written only on success, so callers must not read them after false.
bool CTradeIndicator::FindEnds(float source[3], float target[3]) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CBaseObject* from = world ? world->FindObject(m_FromHID) : nullptr;
    CBaseObject* to = world ? world->FindObject(m_ToHID) : nullptr;
    if (!from || !to || from->IsEngineObject() || to->IsEngineObject())
        return false;
    from->m_Position.ToFloat(source);
    to->m_Position.ToFloat(target);
    return true;
}

int32 CTradeIndicator::TransitionDuration() const
{
    return m_Settings ? m_Settings->m_TransitionDurationMilliSec : 0;
}

void CTradeIndicator::Show(int32 sourceHID, int32 targetHID, bool variant, bool autoClose)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_FromHID = sourceHID;
    m_ToHID = targetHID;
    m_Variant = variant;
    m_AutoClose = autoClose;
    float source[3];
    float target[3];
    if (!FindEnds(source, target))
        return;
    std::memcpy(m_StartFrom, source, sizeof(source));
    // Both ends begin with equal from and to points, so a new arrow does not slide in from its
    // previous place.
    std::memcpy(m_StartTo, source, sizeof(source));
    std::memcpy(m_EndFrom, target, sizeof(target));
    std::memcpy(m_EndTo, target, sizeof(target));
    // Render blends over the first 100 of elapsed time, so a start 200 back is already past the
    // blend when its clock matches this one. A layer clock 150 behind would give 50, and so a
    // factor of 0.5.
    m_MoveStart = WorldTime() - 200;
    m_Moving = true;
    m_State = STATE_APPEARING;
}

void CTradeIndicator::Close()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_State = STATE_CLOSING;
}

void CTradeIndicator::Cancel()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_State = STATE_CANCELLED;
}

bool CTradeIndicator::IsVisible() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_State != STATE_HIDDEN;
}

int32 CTradeIndicator::GetState() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_State;
}

int32 CTradeIndicator::GetRenderObjectID() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_RenderObjectID;
}

void CTradeIndicator::UpdatePositions()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_State == STATE_HIDDEN)
        return;
    float source[3];
    float target[3];
    if (!FindEnds(source, target)) {
        m_State = STATE_CANCELLED;
        return;
    }
    // Exact comparison is intended: objects at rest convert to the same floats, and no new
    // position message is sent for them.
    if (SamePoint(source, m_StartTo) && SamePoint(target, m_EndTo))
        return;
    // The old targets become the new starting points and must be saved before they are overwritten
    // below.
    std::memcpy(m_StartFrom, m_StartTo, sizeof(m_StartTo));
    std::memcpy(m_EndFrom, m_EndTo, sizeof(m_EndTo));
    std::memcpy(m_StartTo, source, sizeof(source));
    std::memcpy(m_EndTo, target, sizeof(target));
    m_MoveStart = WorldTime() - 200;
    m_Moving = true;
}

void CTradeIndicator::PostMessage(CALImplementation* layer, const int32* block, int32 bytes) const
{
    // The size is in bytes: 4 for a lone message number, 28 for the positions block of one number
    // and six floats. The render object's id must exist by now.
    CMessageQueue* queue = layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_PUSH_CONFIG_DATA, m_RenderObjectID);
    ALCommands::Int(queue, kRenderMessage);
    ALCommands::Block(queue, static_cast<uint32>(bytes), block);
}

void CTradeIndicator::Render(CALImplementation* layer)
{
    if (!layer)
        return;
    std::lock_guard<std::mutex> hold(m_Lock);
    const int32 now = layer->GetGameTime();
    if (m_State != STATE_HIDDEN) {
        // A render object takes no pushed data in the frame that makes it:
        // what this frame sends goes out once more in the next one, or an
        // arrow between two still objects would never be aimed.
        const bool resend = m_ResendPending;
        m_ResendPending = false;
        if (m_RenderObjectID == -1) {
            m_RenderObjectID = layer->GetIDManager().GetNewID();
            m_Layer = layer;
            CMessageQueue* queue = layer->GetWriterQueue();
            WriteRenderCommand(queue, RC_CREATE_OBJECT, m_RenderObjectID);
            ALCommands::Text(queue, kConfiguration);
            m_ResendPending = true;
            m_ResendCount = 0;
        }
        if (m_Moving || resend) {
            const int32 t = now - m_MoveStart;
            float factor = 1.0f;
            if (t >= 100)
                m_Moving = false;
            else
                factor = static_cast<float>(t) * 0.01f;
            int32 block[7] = {kMessagePositions};
            float values[6];
            for (int32 i = 0; i < 3; ++i) {
                values[i] = m_StartFrom[i] + (m_StartTo[i] - m_StartFrom[i]) * factor;
                values[3 + i] = m_EndFrom[i] + (m_EndTo[i] - m_EndFrom[i]) * factor;
            }
            // Copies the bits of the floats into the integer block. An assignment would convert
            // the values and lose their fractions.
            std::memcpy(block + 1, values, sizeof(values));
            PostMessage(layer, block, static_cast<int32>(sizeof(block)));
        }
        // A state this step enters counts as entered at the next step, so
        // its phase starts then and its message goes out once.
        const int32 seen = m_State;
        const bool entered = m_PreviousState != m_State;
        // Repeats the phase messages only while the state they were sent for still holds. A newly
        // entered state posts its own below.
        if (resend && !entered && m_ResendState == m_State)
            for (int32 i = 0; i < m_ResendCount; ++i)
                PostMessage(layer, &m_ResendMessages[i], 4);
        const auto post = [&](int32 message) {
            PostMessage(layer, &message, 4);
            // Messages are recorded only in the frame that creates the object. Appearing posts
            // two, which just fills the buffer of kMaxResend.
            if (m_ResendPending && m_ResendCount < kMaxResend) {
                m_ResendMessages[m_ResendCount++] = message;
                m_ResendState = m_State;
            }
        };
        switch (m_State) {
        case STATE_APPEARING:
            if (entered) {
                m_PhaseStart = now;
                post(m_Variant ? kMessageVariantOn : kMessageVariantOff);
                post(kMessageRestart);
            }
            // In the entering frame the difference is 0, so even a duration of 0 keeps the phase
            // until a later frame.
            if (now - m_PhaseStart > TransitionDuration())
                m_State = m_AutoClose ? STATE_CLOSING : STATE_SHOWN;
            break;
        case STATE_CLOSING:
        case STATE_CANCELLED:
            if (entered) {
                m_PhaseStart = now;
                post(m_State == STATE_CLOSING ? kMessageClosing : kMessageCancelled);
            }
            if (now - m_PhaseStart > TransitionDuration())
                m_State = STATE_HIDDEN;
            break;
        default:
            break;
        }
        if (m_State != STATE_HIDDEN)
            WriteRenderCommand(layer->GetWriterQueue(), RC_DRAW_OBJECT, m_RenderObjectID);
        // The state messages sent with the new object belong to the state
        // it showed; a state left meanwhile does not get them again.
        if (m_ResendPending && m_State != seen)
            m_ResendCount = 0;
        m_LastUpdate = now;
        // Stores the state seen at the start of the step, not the one just entered. If appearing
        // turns into closing here, the next frame compares closing with appearing, restarts
        // m_PhaseStart and posts the closing message.
        m_PreviousState = seen;
        return;
    }
    m_ResendPending = false;
    m_LastUpdate = now;
    // Remembering the hidden state makes the next Show count as newly entered.
    m_PreviousState = m_State;
}

void CTradeIndicator::Release(CALImplementation* layer)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_RenderObjectID == -1)
        return;
    // Without an argument the layer that created the object is used, since the id came from its
    // manager.
    CALImplementation* owner = layer ? layer : m_Layer;
    if (owner) {
        // The delete command is queued before the id is given back, so it precedes any command for
        // a new object that receives the same id.
        WriteRenderCommand(owner->GetWriterQueue(), RC_DELETE_OBJECT, m_RenderObjectID);
        owner->GetIDManager().ReleaseID(m_RenderObjectID);
    }
    m_RenderObjectID = -1;
}
