/*
 * Folds decoded render commands into one record per render id, so a test can look at an object's
 * end state instead of the command stream. Read decodes the queue and passes each command to
 * Apply, which counts it by opcode, then creates, erases or changes the record its first argument
 * names. The records and counts build up over successive reads, and nothing here clears them. A
 * queue read twice without a reset in between is therefore folded twice, which doubles its counts.
 */
#pragma once
// What the render side would hold of each render object, folded from the
// object commands of a writer queue. Game-side tests without a render engine
// read their objects' placement, colour and states through it after a frame.

#include "engine/base/ZQString.h"
#include "render/core/RenderCommands.h"
#include "tests/al/RenderQueueDecoder.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace QuorTest
{

// The defaults stand until a command overwrites them; the rotation starts as the identity
// quaternion, with w last.
struct SShownObject
{
    // Opcode of the create command that made this record, which tells the three kinds of creation
    // apart.
    int32 m_CreatedBy = 0;
    CZQString m_Configuration;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    // Packed as the bytes A, R, G, B.
    uint32 m_Colour = 0xFFFFFFFFu;
    int32 m_RenderFlags = 0;
    int32 m_Conditions = 0;
    uint8 m_Damage = 0;
    // Own damage, then the eight neighbours'.
    uint8 m_NeighbourDamage[9] = {};
    std::string m_Glyph;
    // Stays -1 until the first start command.
    int32 m_SequenceID = -1;
    int32 m_SequenceStart = 0;
    float m_SequenceSpeed = 1.0f;
    // Drawn from the render pool (scenery) instead of standing alone.
    bool m_RenderPooled = false;
    bool m_Attached = true;
    // Frames in which the object was drawn as a pooled object.
    int32 m_DrawCount = 0;
    // The last object data of each tag.
    std::map<int32, std::vector<uint8>> m_Data;
};

class CRenderObjectMirror
{
public:
    // Folds every command of the queue; answers what failed to decode.
    std::string Read(const CMessageQueue& queue)
    {
        std::string failure;
        // Commands decoded before a failure are still applied, so check the returned text before
        // relying on the objects.
        for (const SDecodedCommand& command : DecodeQueue(queue, &failure))
            Apply(command);
        return failure;
    }
    const SShownObject* Find(int32 renderID) const
    {
        const auto found = m_Objects.find(renderID);
        // Id 0 counts as no object, even if a create command without a readable id filed a record
        // under 0.
        return renderID != 0 && found != m_Objects.end() ? &found->second : nullptr;
    }
    size_t GetObjectCount() const { return m_Objects.size(); }
    // Render objects created so far, destroyed ones included.
    int32 GetCreatedCount() const { return m_Created; }
    int32 GetCount(int32 opcode) const
    {
        const auto found = m_Counts.find(opcode);
        return found != m_Counts.end() ? found->second : 0;
    }
    const std::map<int32, SShownObject>& GetObjects() const { return m_Objects; }

private:
    void Apply(const SDecodedCommand& command)
    {
        // Counted before anything is looked up, so commands for unknown or deleted ids show in
        // GetCount too.
        ++m_Counts[command.m_Opcode];
        const int32 id = command.Int(0);
        switch (command.m_Opcode) {
        case RC_CREATE_OBJECT:
        case RC_CREATE_PLACED_OBJECT:
        case RC_CREATE_PLACED_POOLED_OBJECT: {
            SShownObject& object = m_Objects[id];
            // A create for an id still in the map starts afresh: draw count, sequence and data of
            // the earlier object are dropped.
            object = SShownObject();
            object.m_CreatedBy = command.m_Opcode;
            object.m_Configuration = CZQString(Text(command, 1).c_str());
            object.m_RenderPooled = command.m_Opcode == RC_CREATE_PLACED_POOLED_OBJECT;
            // The plain create carries no placement, so its object keeps the default one until a
            // transform or state command arrives.
            if (command.m_Opcode != RC_CREATE_OBJECT)
                Placement(command, 2, object);
            ++m_Created;
            break;
        }
        case RC_DELETE_OBJECT:
        case RC_REMOVE_OBJECT:
            m_Objects.erase(id);
            break;
        default:
            // A change to an id never created or already deleted is dropped; using operator[] here
            // would bring the object back with default values.
            if (SShownObject* object = FindMutable(id))
                Change(command, *object);
            break;
        }
    }
    static void Change(const SDecodedCommand& command, SShownObject& object)
    {
        switch (command.m_Opcode) {
        case RC_DETACH_OBJECT:
            object.m_Attached = false;
            break;
        case RC_ATTACH_OBJECT:
            object.m_Attached = true;
            break;
        case RC_DRAW_OBJECT:
            ++object.m_DrawCount;
            break;
        case RC_SET_OBJECT_TRANSFORM:
            Placement(command, 1, object);
            break;
        case RC_SET_OBJECT_COLOUR:
            object.m_Colour = static_cast<uint32>(command.Int(1));
            break;
        case RC_SET_OBJECT_FLAGS:
            object.m_RenderFlags = command.Int(1);
            break;
        case RC_SET_OBJECT_CONDITIONS:
            object.m_Conditions = command.Int(1);
            break;
        case RC_SET_OBJECT_STATE_BYTE:
            // The single byte is the object's own damage, mirrored into slot 0 of the neighbour
            // array; the corners command fills slots 1 to 8.
            if (command.m_Arguments.size() > 1 && command.m_Arguments[1].size() == 1)
                object.m_Damage = object.m_NeighbourDamage[0] = command.m_Arguments[1][0];
            break;
        case RC_SET_INSTANCING_CORNERS:
            if (command.m_Arguments.size() > 1 && command.m_Arguments[1].size() == 8)
                std::memcpy(object.m_NeighbourDamage + 1, command.m_Arguments[1].data(), 8);
            break;
        case RC_SET_OBJECT_STATE:
            // The packed block holds position at 0, rotation at 12, scale at 28, flags at 32,
            // colour at 36, conditions at 40 and damage at 44. A block of another size is ignored
            // whole, which keeps the copies inside the buffer.
            if (command.m_Arguments.size() > 1 && command.m_Arguments[1].size() == 48) {
                const uint8* state = command.m_Arguments[1].data();
                std::memcpy(object.m_Position, state, 12);
                std::memcpy(object.m_Rotation, state + 12, 16);
                std::memcpy(&object.m_Scale, state + 28, 4);
                std::memcpy(&object.m_RenderFlags, state + 32, 4);
                std::memcpy(&object.m_Colour, state + 36, 4);
                std::memcpy(&object.m_Conditions, state + 40, 4);
                object.m_Damage = state[44];
            }
            break;
        case RC_START_SEQUENCE:
        case RC_START_SEQUENCE_AT:
            object.m_SequenceID = command.Int(1);
            // Eight bytes: the start as an integer, then the speed as a float.
            if (command.m_Arguments.size() > 2 && command.m_Arguments[2].size() == 8) {
                std::memcpy(&object.m_SequenceStart, command.m_Arguments[2].data(), 4);
                std::memcpy(&object.m_SequenceSpeed, command.m_Arguments[2].data() + 4, 4);
            }
            break;
        case RC_SET_SEQUENCE_SPEED:
            // A speed meant for another sequence is ignored: with sequence 5 running, a speed for
            // 3 changes nothing.
            if (object.m_SequenceID == command.Int(1))
                object.m_SequenceSpeed = command.Float(2);
            break;
        case RC_SET_CLOTH_TEXTURE:
            object.m_Glyph = Text(command, 1);
            break;
        case RC_PUSH_CONFIG_DATA:
            // Replaces the tag's earlier bytes as a whole; blocks of one tag are not joined.
            if (command.m_Arguments.size() > 2)
                object.m_Data[command.Int(1)] = command.m_Arguments[2];
            break;
        default:
            break;
        }
    }
    static void Placement(const SDecodedCommand& command, size_t first, SShownObject& object)
    {
        // Position, rotation and scale are three arguments in a row; with first = 2 the command
        // needs at least five, otherwise the placement stays untouched.
        if (command.m_Arguments.size() < first + 3)
            return;
        if (command.m_Arguments[first].size() == 12)
            std::memcpy(object.m_Position, command.m_Arguments[first].data(), 12);
        if (command.m_Arguments[first + 1].size() == 16)
            std::memcpy(object.m_Rotation, command.m_Arguments[first + 1].data(), 16);
        object.m_Scale = command.Float(first + 2);
    }
    static std::string Text(const SDecodedCommand& command, size_t index)
    {
        if (index >= command.m_Arguments.size() || command.m_Arguments[index].empty())
            return std::string();
        const std::vector<uint8>& text = command.m_Arguments[index];
        // The length is bounded by the argument, so text without a NUL is not read past its end;
        // the bytes 65, 66, 0, 67 give "AB".
        return std::string(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    SShownObject* FindMutable(int32 id)
    {
        const auto found = m_Objects.find(id);
        return found != m_Objects.end() ? &found->second : nullptr;
    }

    std::map<int32, SShownObject> m_Objects;
    std::map<int32, int32> m_Counts;
    int32 m_Created = 0;
};

} // namespace QuorTest
