/*
 * Carries rope commands from the game to the render side in stages. The public calls only append
 * records to m_WriteList, and SwapQueues moves them on to m_ApplyList. ApplyQueuedCommands then
 * turns them into render commands in their original order and keeps m_Ropes, the map from rope id
 * to render id and end objects. UpdateAttachments comes last, because it binds and draws just the
 * ropes found in that map.
 */
#include "al/ALRopes.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
// The render side's rope description: the two local offsets, the delay
// before the throw, the throw and tighten durations.
struct SRopeDescription
{
    float m_Offset1[3];
    float m_Offset2[3];
    int32 m_Delay;
    int32 m_ThrowDuration;
    int32 m_TightenDuration;
};
// Two offsets of 12 bytes and three 4-byte integers make 36 with no padding; the struct is sent as
// raw bytes, so a new field changes the command.
static_assert(sizeof(SRopeDescription) == 36, "the rope renderer reads a 36-byte description");
} // namespace

CALRopes::CALRopes(CALImplementation* layer) : m_Layer(layer)
{
    m_RopeIDs.Reset(100);
}

int32 CALRopes::CreateRope(const AL_ROPE_PARAMS& params)
{
    AL_ROPE_COMMAND command;
    command.m_Kind = AL_ROPE_COMMAND::CREATE;
    command.m_RopeID = m_RopeIDs.GetNewID();
    command.m_Params = params;
    m_WriteList.push_back(command);
    return command.m_RopeID;
}

// Queued like the rest, so a rope created and removed before the same hand-over is still created
// first and then released.
void CALRopes::RemoveRope(int32 ropeID)
{
    AL_ROPE_COMMAND command;
    command.m_Kind = AL_ROPE_COMMAND::REMOVE;
    command.m_RopeID = ropeID;
    m_WriteList.push_back(command);
}

// Only m_Point1 of the record is filled; the other parameters keep their defaults and are not read
// for this kind.
void CALRopes::SetRopePoint1(int32 ropeID, const float point[3])
{
    AL_ROPE_COMMAND command;
    command.m_Kind = AL_ROPE_COMMAND::SET_POINT1;
    command.m_RopeID = ropeID;
    std::memcpy(command.m_Params.m_Point1, point, sizeof(command.m_Params.m_Point1));
    m_WriteList.push_back(command);
}

void CALRopes::SetRopePoint2(int32 ropeID, const float point[3])
{
    AL_ROPE_COMMAND command;
    command.m_Kind = AL_ROPE_COMMAND::SET_POINT2;
    command.m_RopeID = ropeID;
    std::memcpy(command.m_Params.m_Point2, point, sizeof(command.m_Params.m_Point2));
    m_WriteList.push_back(command);
}

// Also 0 while the creation is still queued, and again once the removal has been applied.
int32 CALRopes::GetRopeRenderID(int32 ropeID) const
{
    const auto found = m_Ropes.find(ropeID);
    return found != m_Ropes.end() ? found->second.m_RenderID : 0;
}

void CALRopes::SwapQueues()
{
    // Appended behind records that were not applied yet, so a skipped update loses nothing and a
    // creation stays ahead of the changes to its rope.
    m_ApplyList.insert(m_ApplyList.end(), m_WriteList.begin(), m_WriteList.end());
    m_WriteList.clear();
}

void CALRopes::ApplyQueuedCommands()
{
    if (!m_Layer)
        return;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    for (const AL_ROPE_COMMAND& command : m_ApplyList) {
        const AL_ROPE_PARAMS& params = command.m_Params;
        if (command.m_Kind == AL_ROPE_COMMAND::CREATE) {
            SRope& rope = m_Ropes[command.m_RopeID];
            // The render id is drawn only now, apart from the rope id the caller already holds;
            // the two come from different id managers and must not be mixed.
            rope.m_RenderID = m_Layer->GetIDManager().GetNewID();
            rope.m_Object1 = params.m_Object1;
            rope.m_Object2 = params.m_Object2;
            WriteRenderCommand(queue, RC_CREATE_ROPE, rope.m_RenderID);
            SRopeDescription description {};
            std::memcpy(description.m_Offset1, params.m_Offset1, sizeof(description.m_Offset1));
            std::memcpy(description.m_Offset2, params.m_Offset2, sizeof(description.m_Offset2));
            // The absolute start time becomes a delay from now: a start of 5000 at game time 4800
            // gives 200. When the start has already passed, the delay is negative.
            description.m_Delay = params.m_StartTime - m_Layer->GetGameTime();
            description.m_ThrowDuration = params.m_ThrowDuration;
            description.m_TightenDuration = params.m_TightenDuration;
            WriteRenderCommand(queue, RC_SET_ROPE, rope.m_RenderID);
            // The order is fixed: description, start point, end point.
            ALCommands::Block(queue, sizeof(description), &description);
            ALCommands::Block(queue, sizeof(params.m_Point1), params.m_Point1);
            ALCommands::Block(queue, sizeof(params.m_Point2), params.m_Point2);
            continue;
        }
        // A record for a rope the render side does not know (never created
        // or removed already) would address render id 0 or a reused id.
        const auto found = m_Ropes.find(command.m_RopeID);
        if (found == m_Ropes.end())
            continue;
        const int32 renderID = found->second.m_RenderID;
        switch (command.m_Kind) {
        case AL_ROPE_COMMAND::REMOVE:
            WriteRenderCommand(queue, RC_RELEASE_ROPE, renderID);
            // Released after its command is queued, so a reuse of the id follows the release.
            // Erasing the map entry makes later records for this rope fall out at the lookup
            // above.
            m_Layer->GetIDManager().ReleaseID(renderID);
            m_Ropes.erase(found);
            break;
        case AL_ROPE_COMMAND::SET_POINT1:
            WriteRenderCommand(queue, RC_SET_ROPE_START_POINT, renderID);
            ALCommands::Block(queue, sizeof(params.m_Point1), params.m_Point1);
            break;
        case AL_ROPE_COMMAND::SET_POINT2:
            WriteRenderCommand(queue, RC_SET_ROPE_END_POINT, renderID);
            ALCommands::Block(queue, sizeof(params.m_Point2), params.m_Point2);
            break;
        default:
            break;
        }
    }
    m_ApplyList.clear();
}

void CALRopes::UpdateAttachments()
{
    if (!m_Layer)
        return;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    const CALObjectPoolManager* pools = m_Layer->GetObjectPoolManager();
    for (const auto& [ropeID, rope] : m_Ropes) {
        // Looked up again on every call, because the pooled object's render id can change. While
        // an object has no render id, no bind command is written for that end, but the rope is
        // still drawn below.
        if (rope.m_Object1 != 0 && pools)
            if (const int32 target = pools->GetRenderID(rope.m_Object1); target != 0) {
                WriteRenderCommand(queue, RC_ATTACH_ROPE_START, rope.m_RenderID);
                ALCommands::Int(queue, target);
            }
        if (rope.m_Object2 != 0 && pools)
            if (const int32 target = pools->GetRenderID(rope.m_Object2); target != 0) {
                WriteRenderCommand(queue, RC_ATTACH_ROPE_END, rope.m_RenderID);
                ALCommands::Int(queue, target);
            }
        WriteRenderCommand(queue, RC_DRAW_ROPE, rope.m_RenderID);
    }
}
