/*
 * Aims one connection arrow and turns it into render commands. SetEndpoints copies the positions
 * of two game objects and raises the dirty flag; UpdateRenderObject later creates a render object
 * if the arrow has no id, pushes the copied points while the flag is up and queues the draw.
 * Release ends that cycle by giving the id back. No lock is taken here, so callers must serialise
 * access to the fields both sides use.
 */
#include "Game/CombatInfoOverlayArrow.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
// The message kind of a render object's pushed data.
constexpr int32 kRenderMessage = 5;

void PushMessage(CMessageQueue* queue, int32 renderId, const void* block, uint32 bytes)
{
    if (!queue)
        return;
    WriteRenderCommand(queue, RC_PUSH_CONFIG_DATA, renderId);
    ALCommands::Int(queue, kRenderMessage);
    ALCommands::Block(queue, bytes, block);
}
} // namespace

const char* ConnectionArrow::ConfigurationOf(int32 kind)
{
    switch (kind) {
    case KIND_GREEN:
        return "data/graphics/ui/symbols/connection_arrow_green.cfg";
    case KIND_RED:
        return "data/graphics/ui/symbols/connection_arrow_red.cfg";
    default:
        return "data/graphics/ui/symbols/connection_arrow_white.cfg";
    }
}

void ConnectionArrow::SetEndpoints(int32 sourceHID, int32 targetHID)
{
    // Stored before the lookup, so the target HID changes even when an object is gone; the arrow
    // then keeps its previous end points and dirty state.
    m_TargetHID = targetHID;
    const CHandle* source = GetHandleByHID(sourceHID);
    const CHandle* target = GetHandleByHID(targetHID);
    if (!source || !target)
        return;
    source->m_Position.ToFloat(m_Start);
    target->m_Position.ToFloat(m_End);
    m_Dirty = true;
}

void ConnectionArrow::UpdateRenderObject(CALImplementation* layer)
{
    if (!layer)
        return;
    CMessageQueue* queue = layer->GetWriterQueue();
    bool created = false;
    if (m_RenderId == -1) {
        m_RenderId = layer->GetIDManager().GetNewID();
        if (queue) {
            WriteRenderCommand(queue, RC_CREATE_OBJECT, m_RenderId);
            ALCommands::Text(queue, ConfigurationOf(m_Kind));
        }
        created = true;
    }
    if (m_Dirty) {
        const int32 variant = kMessageVariant;
        const int32 restart = kMessageRestart;
        PushMessage(queue, m_RenderId, &variant, sizeof(variant));
        PushMessage(queue, m_RenderId, &restart, sizeof(restart));
        // The message number fills bytes 0 to 3, the start point 4 to 15 and the end point 16 to
        // 27: 4 + 12 + 12 = 28.
        unsigned char block[28];
        const int32 positions = kMessagePositions;
        std::memcpy(block, &positions, 4);
        std::memcpy(block + 4, m_Start, sizeof(m_Start));
        std::memcpy(block + 16, m_End, sizeof(m_End));
        PushMessage(queue, m_RenderId, block, sizeof(block));
        // A render object made in this frame may not take the data yet.
        if (!created)
            m_Dirty = false;
    }
    if (queue)
        WriteRenderCommand(queue, RC_DRAW_OBJECT, m_RenderId);
}

void ConnectionArrow::Release(CALImplementation* layer)
{
    if (m_RenderId == -1)
        return;
    if (layer) {
        WriteRenderCommand(layer->GetWriterQueue(), RC_DELETE_OBJECT, m_RenderId);
        layer->GetIDManager().ReleaseID(m_RenderId);
    }
    // Reset even without a layer, so a second Release does nothing and a later UpdateRenderObject
    // takes a new id.
    m_RenderId = -1;
}
