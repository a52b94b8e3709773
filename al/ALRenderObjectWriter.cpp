/*
 * Turns calls on render objects into commands in the layer's writer queue: an opcode and a render
 * id, then the arguments as blocks in a fixed order. Creations draw the id from the layer's id
 * manager and the two destroy calls give it back. Apart from that it keeps a locked set of
 * configuration names, filled by LoadPreloadConfigs and RecordConfig and stored by
 * WritePreloadConfigs in the file of the last load. SetRecording empties that set, so it has to
 * run before the load if the loaded names are to stay.
 */
#include "al/ALRenderObjectWriter.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace {

constexpr uint32 kReadFlags = 0x8003;
// Has the bits of kReadFlags plus 0x250000; LoadPreloadConfigs picks it when its versionControl
// argument is set.
constexpr uint32 kReadFlagsVersionControl = 0x258003;
constexpr uint32 kWriteFlags = 0x4002;
constexpr const char* kElement = "preloadconfigs";

using ALCommands::Block;
using ALCommands::Int;
using ALCommands::Text;

// Wraps instead of clamping, so a channel outside 0 to 1 gives an unrelated shade: -0.5 becomes
// -127 and then 129. The step through int32 matters, because converting a negative float straight
// to an unsigned type is undefined.
uint32 Channel(float value)
{
    // Truncated toward zero; only the low byte is used, so 1.5 gives 382 & 0xFF.
    return static_cast<uint32>(static_cast<int32>(value * 255.0f)) & 0xFFu;
}

// Shared by PlaySequence and PlaySequenceOnce, which differ in the opcode alone. The argument
// order is the sequence, then one 8-byte block with the start offset at byte 0 and the speed at
// byte 4.
void Sequence(CMessageQueue* queue, int32 opcode, int32 id, int32 sequence, int32 startOffset, float speed)
{
    WriteRenderCommand(queue, opcode, id);
    Int(queue, sequence);
    uint8 timing[8];
    std::memcpy(timing, &startOffset, 4);
    std::memcpy(timing + 4, &speed, 4);
    Block(queue, sizeof(timing), timing);
}

} // namespace

// The input order is r, g, b, a, while alpha ends up in the top byte. For example {1, 0.5, 0, 1}
// gives 0xFF, 0x7F, 0x00 and 0xFF, packed as 0xFFFF7F00.
uint32 CALRenderObjectWriter::PackColor(const float rgba[4])
{
    return Channel(rgba[3]) << 24 | Channel(rgba[0]) << 16 | Channel(rgba[1]) << 8 | Channel(rgba[2]);
}

int32 CALRenderObjectWriter::CreateNamed(const char* configuration)
{
    const int32 id = m_Layer->GetIDManager().GetNewID();
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_CREATE_OBJECT, id);
    Text(queue, configuration);
    return id;
}

// The instanced flag changes only the opcode; both forms carry the name, 12 bytes of position, 16
// of rotation and 4 of scale.
int32 CALRenderObjectWriter::CreateObject(const char* configuration, const float position[3], const float rotation[4],
                                          float scale, bool instanced)
{
    const int32 id = m_Layer->GetIDManager().GetNewID();
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, instanced ? RC_CREATE_PLACED_POOLED_OBJECT : RC_CREATE_PLACED_OBJECT, id);
    Text(queue, configuration);
    Block(queue, 12, position);
    Block(queue, 16, rotation);
    Block(queue, 4, &scale);
    return id;
}

void CALRenderObjectWriter::DestroyNamed(int32 id)
{
    // The command is queued before the id is released, so a creation that gets the same id
    // afterwards lands behind this deletion in the queue. DestroyObject keeps the same order.
    WriteRenderCommand(m_Layer->GetWriterQueue(), RC_DELETE_OBJECT, id);
    m_Layer->GetIDManager().ReleaseID(id);
}

void CALRenderObjectWriter::DestroyObject(int32 id)
{
    WriteRenderCommand(m_Layer->GetWriterQueue(), RC_REMOVE_OBJECT, id);
    m_Layer->GetIDManager().ReleaseID(id);
}

void CALRenderObjectWriter::Detach(int32 id)
{
    WriteRenderCommand(m_Layer->GetWriterQueue(), RC_DETACH_OBJECT, id);
}

void CALRenderObjectWriter::Attach(int32 id)
{
    WriteRenderCommand(m_Layer->GetWriterQueue(), RC_ATTACH_OBJECT, id);
}

void CALRenderObjectWriter::DrawThisFrame(int32 id)
{
    WriteRenderCommand(m_Layer->GetWriterQueue(), RC_DRAW_OBJECT, id);
}

void CALRenderObjectWriter::SetTransform(int32 id, const float position[3], const float rotation[4], float scale)
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_OBJECT_TRANSFORM, id);
    Block(queue, 12, position);
    Block(queue, 16, rotation);
    Block(queue, 4, &scale);
}

// Takes a colour already in the form PackColor yields; SetPlacement does that packing itself.
void CALRenderObjectWriter::SetColor(int32 id, uint32 packed)
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_OBJECT_COLOUR, id);
    Block(queue, 4, &packed);
}

void CALRenderObjectWriter::SetRenderFlags(int32 id, uint32 flags)
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_OBJECT_FLAGS, id);
    Block(queue, 4, &flags);
}

void CALRenderObjectWriter::SetPlacement(int32 id, const float position[3], const float rotation[4], float scale,
                                         uint32 renderFlags, const float rgba[4], int32 conditions, uint8 damage)
{
    // Layout by byte: position 0, rotation 12, scale 28, flags 32, colour 36, conditions 40,
    // damage 44. Damage fills one byte, and the zero fill keeps bytes 45 to 47 defined, since the
    // whole 48 bytes are sent.
    uint8 state[48] = {};
    const uint32 colour = PackColor(rgba);
    std::memcpy(state, position, 12);
    std::memcpy(state + 12, rotation, 16);
    std::memcpy(state + 28, &scale, 4);
    std::memcpy(state + 32, &renderFlags, 4);
    std::memcpy(state + 36, &colour, 4);
    std::memcpy(state + 40, &conditions, 4);
    state[44] = damage;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_OBJECT_STATE, id);
    Block(queue, sizeof(state), state);
}

void CALRenderObjectWriter::PlaySequence(int32 id, int32 sequence, int32 startOffset, float speed)
{
    Sequence(m_Layer->GetWriterQueue(), RC_START_SEQUENCE, id, sequence, startOffset, speed);
}

void CALRenderObjectWriter::PlaySequenceOnce(int32 id, int32 sequence, int32 startOffset, float speed)
{
    Sequence(m_Layer->GetWriterQueue(), RC_START_SEQUENCE_AT, id, sequence, startOffset, speed);
}

void CALRenderObjectWriter::SetSequenceSpeed(int32 id, int32 sequence, float speed)
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_SEQUENCE_SPEED, id);
    Int(queue, sequence);
    Block(queue, 4, &speed);
}

// The preload list.

void CALRenderObjectWriter::SetRecording(bool recording)
{
    CScopedLock lock(m_PreloadLock);
    m_Recording = recording;
    m_PreloadConfigs.clear();
}

bool CALRenderObjectWriter::IsRecording() const
{
    CScopedLock lock(m_PreloadLock);
    return m_Recording;
}

// Null and empty names are ignored, and the set drops repeats, so it can be called for each
// creation.
void CALRenderObjectWriter::RecordConfig(const char* name)
{
    CScopedLock lock(m_PreloadLock);
    if (m_Recording && name && *name)
        m_PreloadConfigs.insert(name);
}

bool CALRenderObjectWriter::LoadPreloadConfigs(const char* file, bool versionControl)
{
    {
        CScopedLock lock(m_PreloadLock);
        // Stored before any check, so WritePreloadConfigs targets this file even when it can not
        // be read. A null name is kept as an empty string, which later makes the write answer
        // false.
        m_PreloadFile = file ? file : "";
    }
    if (!file || !*file)
        return false;
    CEngineFile stream;
    if (!stream.OpenA(file, versionControl ? kReadFlagsVersionControl : kReadFlags))
        return false;
    CInOut ar;
    if (!ar.Open(&stream, true, true, true))
        return false;
    // Gathered in a local set, so the lock is not held while the file is read and parsed.
    std::set<std::string> names;
    const bool found = ar.SerializeNamed(kElement, 0, [&](CXMLNode* node) {
        // Positions count from 1; the walk ends at 0.
        int32 position = node->HasChildren() ? 1 : 0;
        while (CXMLNode* child = node->GetNextChild(position)) {
            const char* element = child->GetNamePointer();
            // "k" and its longer forms; "i" is the form older lists were written in.
            if (!element || (element[0] != 'k' && std::strcmp(element, "i") != 0))
                continue;
            std::string text;
            ar.SerializeNodeText(child, text, true);
            if (!text.empty())
                names.insert(text);
        }
        return true;
    });
    CScopedLock lock(m_PreloadLock);
    // Merged, not replaced: names recorded or loaded earlier stay in the list.
    m_PreloadConfigs.insert(names.begin(), names.end());
    return found;
}

bool CALRenderObjectWriter::WritePreloadFile(const char* file, const std::set<std::string>& names)
{
    if (!file || !*file)
        return false;
    CEngineFile stream;
    if (!stream.OpenA(file, kWriteFlags))
        return false;
    {
        // The archive has to be gone before stream.Close below, hence the inner scope.
        CInOut ar;
        if (!ar.Open(&stream, false, true, false))
            return false;
        // Writes one "k" child per name in the set's sorted order, the element form
        // LoadPreloadConfigs accepts by its first letter.
        ar.SerializeNamed(kElement, 0, [&](CXMLNode*) {
            for (const std::string& name : names) {
                CZQString text(name.c_str());
                ar.SerializeString("k", text);
            }
            return true;
        });
    }
    return stream.Close();
}

bool CALRenderObjectWriter::WritePreloadConfigs()
{
    std::set<std::string> names;
    std::string file;
    {
        // Takes a copy under the lock and then works without it, so RecordConfig does not wait for
        // the file or the external program. Recording goes off in the same step, so unless it is
        // turned on again no recorded name slips in between this copy and the clear at the end.
        CScopedLock lock(m_PreloadLock);
        m_Recording = false;
        names = m_PreloadConfigs;
        file = m_PreloadFile;
    }
    const bool written = WritePreloadFile(file.c_str(), names);
    // Undoes the check-out of a list that did not change. Only a developer
    // set-up with a version-control hook has a client to run; the name is
    // quoted, so one with a blank stays one argument, and no shell reads it.
    if (CEngineFile::HasVersionControl() && !file.empty())
        RunProgram("p4", ("revert -a \"" + file + "\"").c_str(), false);
    // The list is emptied even when the write failed; the result reports the write alone, not the
    // revert.
    CScopedLock lock(m_PreloadLock);
    m_PreloadConfigs.clear();
    return written;
}

// Answers a copy, since a reference would be read after the lock is released.
std::set<std::string> CALRenderObjectWriter::GetPreloadConfigs() const
{
    CScopedLock lock(m_PreloadLock);
    return m_PreloadConfigs;
}

std::string CALRenderObjectWriter::GetPreloadFile() const
{
    CScopedLock lock(m_PreloadLock);
    return m_PreloadFile;
}
