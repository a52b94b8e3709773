/*
 * Records GUI drawing and resource calls as byte streams, one per channel, and later replays them
 * as render commands. A recorded call is a code byte, that code's fixed bytes and sometimes a
 * text; one table of shapes tells both the replay and the carrying of undrawn frames where a
 * record ends. SwapBuffers turns the write buffer into the read buffer, then RenderChannels plays
 * the carried records and the render-texture channels, and FlushScreen plays the screen. Ids are
 * given out while recording, so later records can name an object before its creation is replayed.
 * Texture sizes and video states are kept under m_NotificationLock.
 */
#include "al/ALGUI.h"

#include "al/ALCommandWriters.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "engine/services/Logger.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Gives Find something that outlives the call to refer to when a channel has no recording.
const std::vector<BYTE> kNoBytes;

// Null data appends nothing, whatever the size. A caller that names a size must therefore pass
// data, or the reader takes the following codes as the payload.
void Append(std::vector<BYTE>& buffer, const void* data, size_t size)
{
    if (size == 0 || data == nullptr)
        return;
    const auto* bytes = static_cast<const BYTE*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
}

// What follows a code's fixed bytes: nothing, or a 4-byte length and that
// many characters (bytes for a narrow text, UTF-16 units for a wide one).
enum class ETextAfter : BYTE
{
    kNone,
    kNarrow,
    kWide,
};

// The payload of a recorded code as CALGUI's writers record it. Both the
// translation and the carrying of undrawn frames take payloads by it, so
// the two can not read a code's bytes differently. A resource code makes,
// changes or releases a font, texture, video, render target or
// influence-layer object; the rest only draw into the frame.
struct SPayloadShape
{
    // Counts neither the code byte itself nor the 4-byte length in front of a text.
    uint32 m_Fixed = 0;
    ETextAfter m_Text = ETextAfter::kNone;
    bool m_Resource = false;
};

// Codes index kShapes directly, so a new code needs its row and a higher count together. A count
// raised without a row leaves a zeroed shape, and the code's payload bytes would then be read as
// codes.
constexpr BYTE kCodeCount = 30;
constexpr ETextAfter kNone = ETextAfter::kNone;
constexpr ETextAfter kNarrow = ETextAfter::kNarrow;
constexpr ETextAfter kWide = ETextAfter::kWide;
// The rows must match what the writers append in total, however many pieces they use. CreateVideo,
// for example, writes an id, a looping byte and a value, 4 + 1 + 4 = 9 bytes, and then a narrow
// text.
constexpr SPayloadShape kShapes[kCodeCount] = {
    {4, kNone, false},                               // 0 colour
    {4, kNone, false},                               // 1 render state
    {4, kNone, false},                               // 2 texture
    {4 * sizeof(ALGUI::SVertex), kNone, false},      // 3 quad
    {sizeof(ALGUI::SPrimitive), kNone, false},       // 4 line
    {sizeof(ALGUI::SUpdate), kNone, false},          // 5 render texture update, video draw
    {4 + sizeof(ALGUI::SFontRecord), kNone, true},   // 6 font
    {sizeof(ALGUI::STextHead), kWide, false},        // 7 text
    {4, kNone, true},                                // 8 font release
    {4, kNone, false},                               // 9 render target
    {8, kNone, false},                               // 10 render target and texture
    {4, kNone, false},                               // 11 second texture
    {4, kNarrow, true},                              // 12 render texture by name
    {4, kNone, true},                                // 13 render texture release
    {4, kNarrow, true},                              // 14 texture from a file
    {4, kWide, true},                                // 15 texture from a wide file name
    {4, kNone, true},                                // 16 texture release
    {9, kNarrow, true},                              // 17 video
    {4, kNone, true},                                // 18 video release
    {0, kNone, false},                               // 19 layer look (kept beside the stream)
    {5, kNone, true},                                // 20 video flag
    {4, kNone, true},                                // 21 render target release
    {80, kNone, true},                               // 22 layer object
    {4, kNone, true},                                // 23 layer target
    {16, kNone, true},                               // 24 layer link
    {80, kNone, true},                               // 25 layer object's look
    {4, kNone, true},                                // 26 layer target release
    {4, kNone, true},                                // 27 layer object release
    {16, kNone, false},                              // 28 clip rectangle
    {0, kNone, false},                               // 29 clip reset
};
// Code 5 has two kinds of record but one row in the table, and the translation reads both through
// SVideoFields.
static_assert(sizeof(ALGUI::SVideoDraw) == sizeof(ALGUI::SUpdate), "both records of code 5 are one size");

// A code above the table is one byte.
constexpr SPayloadShape ShapeOf(BYTE code)
{
    return code < kCodeCount ? kShapes[code] : SPayloadShape{};
}

// A payload taken from a recording: its fixed bytes and its text, if any.
struct STakenPayload
{
    // Both pointers lead into the recording itself, so a taken payload is usable only while that
    // vector exists and is not changed.
    const BYTE* m_Fixed = nullptr;
    const BYTE* m_Text = nullptr;
    // In characters of the code's text kind.
    uint32 m_TextLength = 0;

    std::string Text() const { return std::string(reinterpret_cast<const char*>(m_Text), m_TextLength); }
    std::u16string WideText() const
    {
        std::u16string text(m_TextLength, u'\0');
        // The text can start at an odd address behind single code and flag bytes, so it is copied
        // bytewise instead of being read through a char16_t pointer.
        if (m_TextLength != 0)
            std::memcpy(text.data(), m_Text, static_cast<size_t>(m_TextLength) * 2);
        return text;
    }
};

// Reads a recorded channel front to back; every take is checked against the
// end, and a failed take leaves the reader failed.
class CPayloadReader
{
public:
    // Keeps a reference, not a copy: the recording must outlive the reader and must not grow while
    // it is being read.
    explicit CPayloadReader(const std::vector<BYTE>& bytes) : m_Bytes(bytes) {}
    bool AtEnd() const { return m_At >= m_Bytes.size(); }
    bool Failed() const { return m_Failed; }
    // Does no bounds check, so call it only after AtEnd() has answered false.
    BYTE Code() { return m_Bytes[m_At++]; }
    size_t Position() const { return m_At; }
    // The payload of a code just read, by its shape; false when it is cut short.
    bool TakePayload(BYTE code, STakenPayload& out)
    {
        const SPayloadShape shape = ShapeOf(code);
        out.m_Fixed = Take(shape.m_Fixed);
        if (shape.m_Text != ETextAfter::kNone) {
            // When the length is missing, m_TextLength stays 0 and the failure sticks, so the Take
            // for the text fails as well. That is why a single test at the end is enough.
            if (const BYTE* length = Take(4))
                std::memcpy(&out.m_TextLength, length, 4);
            const size_t unit = shape.m_Text == ETextAfter::kWide ? 2 : 1;
            // The length is widened before it is doubled. With a 64-bit size_t, a damaged length
            // of 0x80000000 units asks for 4294967296 bytes and fails the check in Take, where
            // 32-bit arithmetic would wrap to 0 and pass.
            out.m_Text = Take(static_cast<size_t>(out.m_TextLength) * unit);
        }
        return !m_Failed;
    }

private:
    const BYTE* Take(size_t size)
    {
        // Compares with the bytes that remain instead of adding size to m_At, because the sum
        // could overflow. The subtraction can not go below zero, as m_At stays within the vector.
        if (m_Failed || size > m_Bytes.size() - m_At) {
            m_Failed = true;
            return nullptr;
        }
        const BYTE* data = m_Bytes.data() + m_At;
        m_At += size;
        return data;
    }

    const std::vector<BYTE>& m_Bytes;
    size_t m_At = 0;
    bool m_Failed = false;
};

// The fixed bytes of a taken payload as the record the translation reads;
// the record must be exactly the shape's fixed bytes of every code it reads.
template <class TRecord, BYTE... kCodes>
TRecord FieldsOf(const STakenPayload& payload)
{
    static_assert(((sizeof(TRecord) == ShapeOf(kCodes).m_Fixed) && ...), "the record is the code's fixed payload");
    TRecord record;
    // Copied rather than cast, since a payload can start at any byte offset. Call this only after
    // TakePayload returned true; a failed take can leave the pointer null.
    std::memcpy(&record, payload.m_Fixed, sizeof(TRecord));
    return record;
}

// The records the translation reads, byte for byte as recorded.
#pragma pack(push, 1)
struct SLineFields
{
    BYTE m_Line[32];
    int32 m_Clip[4];
    int32 m_Words[4];
};
struct SVideoFields
{
    int32 m_Id;
    int32 m_Rect[4];
    uint8 m_First[8];
    uint8 m_Second[8];
    int32 m_Value;
};
struct SFontFields
{
    int32 m_Id;
    BYTE m_Look[sizeof(ALGUI::SFontRecord)];
};
struct SPairFields
{
    int32 m_First;
    int32 m_Second;
};
// Depends on the packing: 4 + 1 + 4 gives the table's 9 bytes, while natural alignment would pad
// the record to 12 and the check in FieldsOf would not compile.
struct SCreateVideoFields
{
    int32 m_Id;
    BYTE m_Looping;
    int32 m_Value;
};
struct SVideoFlagFields
{
    int32 m_Id;
    BYTE m_Flag;
};
struct SLayerObjectFields
{
    int32 m_Id;
    // The 19 floats of WriteLook. With the id they make the 80 bytes of codes 22 and 25.
    uint8 m_Look[76];
};
struct SWordsFields
{
    int32 m_Words[4];
};
struct SRectFields
{
    uint8 m_Rect[16];
};
struct SQuadFields
{
    uint8 m_Quad[4 * sizeof(ALGUI::SVertex)];
};
#pragma pack(pop)

// Keeps the bit pattern and does not convert: 1.0f becomes 0x3F800000, not 1. The scaled text
// command takes its scales as such integers.
int32 FloatBits(float value)
{
    int32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Only four times -1 means no clipping; a rectangle with a single -1 in it is still a real clip.
bool IsUnclipped(const int32 (&clip)[4])
{
    return clip[0] == -1 && clip[1] == -1 && clip[2] == -1 && clip[3] == -1;
}

// Looks up without inserting. An operator[] here would create empty channels, and the replay would
// then begin and end a frame for a channel nobody drew.
const std::vector<BYTE>& Find(const std::map<int32, std::vector<BYTE>>& buffer, int32 channel)
{
    const auto found = buffer.find(channel);
    return found != buffer.end() ? found->second : kNoBytes;
}
} // namespace

// Slots 0 and 1 take turns as write and read buffer, and slot 2 belongs to the immediate thread.
// While m_ImmediateThread is the default id no thread is the immediate one, and all recording goes
// to the write buffer.
std::map<int32, std::vector<BYTE>>& CALGUI::CurrentBuffer()
{
    const bool immediate = m_ImmediateThread != std::thread::id() && m_ImmediateThread == std::this_thread::get_id();
    return m_Buffers[immediate ? 2 : m_WriteIndex];
}

// Size may be smaller than the code's fixed bytes if WriteData adds the rest straight away.
// Nothing checks the total during recording; with a wrong total the reader loses its place and
// misreads the rest of the channel.
void CALGUI::WriteCommand(BYTE code, uint32 size, const void* data)
{
    std::vector<BYTE>& bytes = CurrentBuffer()[m_Channel];
    bytes.push_back(code);
    Append(bytes, data, size);
}

void CALGUI::WriteData(uint32 size, const void* data)
{
    // Leaves before CurrentBuffer()[m_Channel] can create an entry for a channel that has nothing
    // in it.
    if (size == 0)
        return;
    Append(CurrentBuffer()[m_Channel], data, size);
}

void CALGUI::WriteText(const std::string& text)
{
    const auto length = static_cast<uint32>(text.size());
    WriteData(4, &length);
    WriteData(length, text.data());
}

// The length counts UTF-16 units, not bytes: a text of three units is recorded as the number 3
// followed by 6 bytes. TakePayload doubles it again when reading.
void CALGUI::WriteText(const std::u16string& text)
{
    const auto length = static_cast<uint32>(text.size());
    WriteData(4, &length);
    WriteData(static_cast<uint32>(length * sizeof(char16_t)), text.data());
}

void CALGUI::SetClipRect(const float rect[4])
{
    int32 words[4];
    // The cast cuts towards zero, so 10.9 becomes 10 and -0.5 becomes 0. The values must fit an
    // int32.
    for (int i = 0; i < 4; ++i)
        words[i] = static_cast<int32>(rect[i]);
    WriteCommand(28, sizeof(words), words);
}

void CALGUI::ResetClipRect()
{
    WriteCommand(29, 0, nullptr);
}

// Records a font object; the id returned is what DrawText takes as textId. The payload holds the
// id at 0, the text at 4, the nine parameters at 68 to 103, the two flags at 104 and 105 and the
// value at 108. These offsets have to agree with the record that is sent on as one block.
int32 CALGUI::CreateText(const std::u16string& text, const int32 (&parameters)[9], BYTE flag0, BYTE flag1,
                         int32 value)
{
    const int32 id = NewID();
    // Zeroed first, so that a short text is padded with zeros and the gaps between the fields hold
    // no stray stack bytes.
    BYTE payload[120] = {};
    std::memcpy(payload, &id, 4);
    // A longer text is cut to 32 units. That is 64 bytes, which end exactly where the parameters
    // begin, at 4 + 64 = 68.
    const size_t units = std::min<size_t>(text.size(), 32);
    std::memcpy(payload + 4, text.data(), units * sizeof(char16_t));
    std::memcpy(payload + 68, parameters, sizeof(parameters));
    payload[104] = flag0;
    payload[105] = flag1;
    std::memcpy(payload + 108, &value, 4);
    WriteCommand(6, sizeof(payload), payload);
    return id;
}

void CALGUI::RemoveText(int32 id)
{
    // Recorded before the id goes back to the manager, so a new object that receives the same id
    // on this channel has its creation behind this release.
    WriteCommand(8, 4, &id);
    ReleaseID(id);
}

namespace
{
// The order both quad recorders keep: the white batch colour around a mode-2
// quad, the texture(s), the blend state, the vertices, the resets.
void RecordQuad(CALGUI& gui, const float (&positions)[4][2], const float (&uvs)[4][2], const uint32 (&colours)[4],
                int32 texture, int32 secondTexture, int32 mode, bool alpha)
{
    // Serves two resets at the end: the render state back to 0 and, for mode 2, the batch colour
    // back to 0.
    const int32 none = 0;
    // As an unsigned value this is 0xFFFFFFFF, with all four colour bytes at 255.
    const int32 white = -1;
    if (mode == 2)
        gui.WriteCommand(0, 4, &white);
    gui.WriteCommand(2, 4, &texture);
    if (secondTexture != 0)
        gui.WriteCommand(11, 4, &secondTexture);
    // A missing texture wins over the mode: texture 0 with mode 1 records kStateUntextured. A
    // textured quad of mode 0 or 2 yields 0, and then no state is recorded here.
    const int32 state = texture == 0 ? ALGUI::kStateUntextured
                                     : (mode == 1 ? ALGUI::kStateMode1 : (mode == 3 ? ALGUI::kStateMode3 : 0));
    if (state != 0)
        gui.WriteCommand(1, 4, &state);
    if (alpha) {
        const int32 alphaState = ALGUI::kStateAlpha;
        gui.WriteCommand(1, 4, &alphaState);
    }
    ALGUI::SVertex vertices[4];
    for (int32 i = 0; i < 4; ++i) {
        vertices[i].m_X = positions[i][0];
        vertices[i].m_Y = positions[i][1];
        vertices[i].m_Colour = colours[i];
        // Both coordinate sets get the same values, so a second texture is laid over the quad
        // exactly like the first.
        vertices[i].m_U0 = vertices[i].m_U1 = uvs[i][0];
        vertices[i].m_V0 = vertices[i].m_V1 = uvs[i][1];
    }
    gui.WriteCommand(3, sizeof(vertices), vertices);
    // One reset is enough even when both a mode state and the alpha state were recorded. Without
    // it the state would remain set for whatever is recorded next.
    if (state != 0 || alpha)
        gui.WriteCommand(1, 4, &none);
    if (mode == 2)
        gui.WriteCommand(0, 4, &none);
}
} // namespace

// An alpha below 256 replaces the alpha byte of all four corner colours and turns on the alpha
// state: 0xFF102030 with alpha 128 becomes 0x80102030. From 256 on, the colours keep their own
// alpha and no alpha state is recorded. Pass 256 to leave the colours alone, since 255 still
// counts as a replacement.
void CALGUI::DrawQuad(const float (&positions)[4][2], const uint32 (&colours)[4], int32 texture, int32 mode,
                      int32 alpha)
{
    // Positions and colours must come in this corner order too: (0,0), (1,0), (0,1), (1,1).
    static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    uint32 corners[4];
    for (int32 i = 0; i < 4; ++i)
        corners[i] = alpha < 256 ? (colours[i] & 0x00FFFFFFu) | (static_cast<uint32>(alpha & 0xFF) << 24)
                                 : colours[i];
    RecordQuad(*this, positions, kCorners, corners, texture, 0, mode, alpha < 256);
}

void CALGUI::DrawTexturedQuad(const float (&positions)[4][2], const float (&uvs)[4][2], const uint32 (&colours)[4],
                              int32 texture, int32 secondTexture, int32 mode)
{
    RecordQuad(*this, positions, uvs, colours, texture, secondTexture, mode, false);
}

// The text is recorded with its unscaled rectangle; the scaling about the pivot happens in
// Translate. Four times -1 in clip means that the text is not clipped.
void CALGUI::DrawText(int32 textId, const std::u16string& text, const int32 (&rect)[4], const int32 (&clip)[4],
                      uint32 colour, const float (&pivot)[2], const float (&scale)[2])
{
    ALGUI::STextHead head;
    head.m_Font = textId;
    std::copy(std::begin(rect), std::end(rect), head.m_Rect);
    std::copy(std::begin(clip), std::end(clip), head.m_Clip);
    head.m_Colour = colour;
    head.m_OffsetX = pivot[0];
    head.m_OffsetY = pivot[1];
    head.m_ScaleX = scale[0];
    head.m_ScaleY = scale[1];
    WriteCommand(7, sizeof(head), &head);
    WriteText(text);
}

void CALGUI::DrawLine(const int32 (&from)[2], const int32 (&to)[2], uint32 colour, const int32 (&clip)[4], float width)
{
    ALGUI::SPrimitive primitive;
    primitive.m_Points[0] = from[0];
    primitive.m_Points[1] = from[1];
    primitive.m_Points[2] = to[0];
    primitive.m_Points[3] = to[1];
    primitive.m_Colour = colour;
    std::copy(std::begin(clip), std::end(clip), primitive.m_Clip);
    // The width is raised to 0 before it is rounded, since a negative number would turn into a
    // huge unsigned one. A width of 2.5 is recorded as 3 and -1 as 0.
    primitive.m_Width = static_cast<uint32>(std::lround(std::max(width, 0.0f)));
    WriteCommand(4, sizeof(primitive), &primitive);
}

// The id can be used in further records at once, while GetTextureSize answers 0 by 0 until
// OnTextureSize has stored a size for it. A null name is recorded as an empty text.
int32 CALGUI::CreateRenderTexture(const char* name)
{
    const int32 id = NewID();
    WriteCommand(12, 4, &id);
    WriteText(std::string(name != nullptr ? name : ""));
    return id;
}

void CALGUI::DestroyRenderTexture(int32 id)
{
    WriteCommand(13, 4, &id);
}

// The look lies beside the stream, one per buffer, and code 19 only marks its place in the drawing
// order. Of several calls in one frame the last look wins: it is sent at the first marker, and the
// later markers find m_Send cleared.
void CALGUI::SetLayerLook(bool send, const SLayerLook& look)
{
    SLayerRecord& record = m_LayerRecords[m_WriteIndex];
    record.m_Look = look;
    record.m_Send = send;
    WriteCommand(19, 0, nullptr);
}

// Spreads an ARGB colour into red, green, blue and alpha floats from 0 to 1: 0x80FF0000 gives 1,
// 0, 0 and about 0.502. The global alpha is clamped first, so 300 counts as 255 and gives 1.0.
// Floats not set here are sent as 0.
void CALGUI::WriteLook(BYTE code, int32 id, uint32 colour, int32 globalAlpha)
{
    float look[19] = {};
    look[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    look[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    look[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    look[3] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    look[4] = 0.5f;
    look[5] = 0.5f;
    look[6] = static_cast<float>(std::clamp(globalAlpha, 0, 255)) / 255.0f;
    WriteCommand(code, 4, &id);
    WriteData(sizeof(look), look);
}

// Records all targets, then all objects, then the links, because a link names both ids and they
// must have been created before it. The ids are appended to the lists, so a call without
// ReleaseLayerTargets before it would also link the older entries again.
void CALGUI::CreateLayerTargets(int32 count, const uint32* colours, int32 globalAlpha)
{
    if (colours == nullptr || count <= 0)
        return;
    m_LayersValid = 0;
    for (int32 i = 0; i < count; ++i) {
        const int32 id = NewID();
        WriteCommand(23, 4, &id);
        m_LayerTargets.push_back(id);
    }
    for (int32 i = 0; i < count; ++i) {
        const int32 id = NewID();
        WriteLook(22, id, colours[i], globalAlpha);
        m_LayerObjects.push_back(id);
    }
    for (size_t object = 0; object < m_LayerObjects.size(); ++object)
        for (size_t target = 0; target < m_LayerTargets.size(); ++target) {
            // Every object is linked to every target. The third word is 0 for the object's own
            // target and 1 for the others: two layers give four links with 0, 1, 1, 0.
            const int32 link[4] = {m_LayerObjects[object], m_LayerTargets[target], object != target ? 1 : 0, 0};
            WriteCommand(24, sizeof(link), link);
        }
}

void CALGUI::UpdateLayerColours(int32 count, const uint32* colours, int32 globalAlpha)
{
    if (colours == nullptr)
        return;
    const auto existing = static_cast<int32>(m_LayerObjects.size());
    // Surplus colours are ignored, and objects beyond count keep the look they have. A count of
    // zero or less changes nothing.
    for (int32 i = 0; i < std::min(count, existing); ++i)
        WriteLook(25, m_LayerObjects[static_cast<size_t>(i)], colours[i], globalAlpha);
}

void CALGUI::ReleaseLayerTargets()
{
    for (int32 id : m_LayerTargets) {
        WriteCommand(26, 4, &id);
        ReleaseID(id);
    }
    for (int32 id : m_LayerObjects) {
        WriteCommand(27, 4, &id);
        ReleaseID(id);
    }
    // With the lists empty, the lookup in FlushScreen answers -1 for indices still waiting in the
    // shape lists, so no released id is sent.
    m_LayerTargets.clear();
    m_LayerObjects.clear();
    m_LayersValid = 1;
}

void CALGUI::DescribeQueues(std::vector<CZQString>& lines) const
{
    for (int32 buffer = 0; buffer < 3; ++buffer)
        for (const auto& [channel, bytes] : m_Buffers[buffer]) {
            CZQString line;
            // A line such as "ALGUI queue 1/5 size: 40" means buffer 1, channel 5, 40 recorded
            // bytes. Buffer 2 is the immediate one.
            line.Format("ALGUI queue %d/%d size: %u", buffer, channel, static_cast<uint32>(bytes.size()));
            lines.push_back(line);
        }
}

int32 CALGUI::NewID()
{
    // Without a layer every object gets the id -1, which ReleaseID ignores because it passes on
    // only positive ids.
    return m_Layer != nullptr ? m_Layer->GetIDManager().GetNewID() : -1;
}

void CALGUI::ReleaseID(int32 id)
{
    if (m_Layer != nullptr && id > 0)
        m_Layer->GetIDManager().ReleaseID(id);
}

int32 CALGUI::CreateTextureFromFile(const char* name)
{
    const int32 id = NewID();
    WriteCommand(14, 4, &id);
    WriteText(std::string(name != nullptr ? name : ""));
    return id;
}

int32 CALGUI::CreateTextureFromWideFile(const char16_t* name)
{
    const int32 id = NewID();
    WriteCommand(15, 4, &id);
    WriteText(std::u16string(name != nullptr ? name : u""));
    return id;
}

void CALGUI::ReleaseTexture(int32 id)
{
    WriteCommand(16, 4, &id);
    ReleaseID(id);
    // The lock covers just the map. Once the entry is erased, GetTextureSize answers 0 by 0 for
    // this id until a new size is stored.
    CScopedLock lock(m_NotificationLock);
    m_TextureSizes.erase(id);
}

int32 CALGUI::CreateVideo(const char* fileName, bool looping, int32 value)
{
    const int32 id = NewID();
    const BYTE loop = looping ? 1 : 0;
    WriteCommand(17, 4, &id);
    WriteData(1, &loop);
    WriteData(4, &value);
    WriteText(std::string(fileName != nullptr ? fileName : ""));
    CScopedLock lock(m_NotificationLock);
    SVideoState state;
    state.m_Looping = looping;
    // What the caller asked for is kept apart from m_Value, which OnVideoInfo fills in later.
    state.m_RequestedValue = value;
    m_VideoStates[id] = state;
    return id;
}

void CALGUI::DestroyVideo(int32 id)
{
    {
        CScopedLock lock(m_NotificationLock);
        // The erase is also the test for a live video: a second call, or an unknown id, ends here,
        // so neither the release command nor the id is given twice. The lock ends with the block
        // and is not held during the recording.
        if (m_VideoStates.erase(id) == 0)
            return;
    }
    WriteCommand(18, 4, &id);
    ReleaseID(id);
}

void CALGUI::SetVideoFlag(int32 id, BYTE flag)
{
    WriteCommand(20, 4, &id);
    WriteData(1, &flag);
}

void CALGUI::GetTextureSize(int32 id, int32& width, int32& height) const
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_TextureSizes.find(id);
    width = found != m_TextureSizes.end() ? found->second.first : 0;
    height = found != m_TextureSizes.end() ? found->second.second : 0;
}

// Returns a copy made under the lock, so its fields belong together even if a notification arrives
// right after. Until OnVideoInfo has set m_Ready the answer is a default state, the same as for an
// unknown id; IsVideoKnown tells the two apart.
CALGUI::SVideoState CALGUI::GetVideoState(int32 id) const
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_VideoStates.find(id);
    return found != m_VideoStates.end() && found->second.m_Ready ? found->second : SVideoState{};
}

bool CALGUI::IsVideoKnown(int32 id) const
{
    CScopedLock lock(m_NotificationLock);
    return m_VideoStates.count(id) != 0;
}

int32 CALGUI::GetVideoValue(int32 id) const
{
    return GetVideoState(id).m_Value;
}

void CALGUI::SwapBuffers()
{
    // Only the two indices change places, no bytes move. The buffers have no lock here, so no
    // thread may be recording or replaying meanwhile.
    std::swap(m_WriteIndex, m_ReadIndex);
    // A frame run without drawing leaves its recording here; the GUI records
    // its whole drawing every frame, so kept it would pile up and one later
    // frame would draw every frame's items. Kept in translation order: the
    // render-texture channels, then the screen.
    ChannelMap& stale = m_Buffers[m_WriteIndex];
    // The usual case: RenderChannels and FlushScreen erase what they play, so a buffer that was
    // drawn comes back empty.
    if (stale.empty())
        return;
    const ChannelMap& next = m_Buffers[m_ReadIndex];
    for (const auto& [channel, bytes] : stale) {
        if (channel == kScreenChannel || bytes.empty())
            continue;
        // A texture drawn again by the next frame is drawn anew from its begin.
        if (next.count(channel) != 0)
            CarryResources(bytes);
        else
            m_Carried.push_back(SCarriedSegment{channel, bytes});
    }
    if (const auto screen = stale.find(kScreenChannel); screen != stale.end())
        CarryResources(screen->second);
    stale.clear();
}

void CALGUI::CarryResources(const std::vector<BYTE>& bytes)
{
    // Walks the channel by the same shapes as Translate and copies whole records, code byte and
    // text included, so the kept bytes can be translated like any other channel.
    CPayloadReader in(bytes);
    while (!in.AtEnd()) {
        const size_t start = in.Position();
        const BYTE code = in.Code();
        STakenPayload payload;
        // A payload cut short ends the channel, as in its translation.
        if (!in.TakePayload(code, payload))
            break;
        if (!ShapeOf(code).m_Resource)
            continue;
        // Channel -2 marks a segment made only of resource records. Neighbouring ones share a
        // segment, but a whole channel in between starts a new one, which keeps the order in which
        // things were recorded.
        if (m_Carried.empty() || m_Carried.back().m_Channel != -2)
            m_Carried.push_back(SCarriedSegment{});
        std::vector<BYTE>& kept = m_Carried.back().m_Bytes;
        kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(in.Position()));
    }
}

void CALGUI::PlayCarried()
{
    // Before this frame's recording, as the frames were recorded.
    for (const SCarriedSegment& segment : m_Carried) {
        // Resource records draw nothing and need no frame around them. A carried render texture
        // gets its own BeginFrame and Update, just as in RenderChannels.
        if (segment.m_Channel == -2) {
            Translate(segment.m_Bytes);
        } else if (m_Layer != nullptr) {
            m_Layer->BeginFrame(true, segment.m_Channel, false, false);
            Translate(segment.m_Bytes);
            m_Layer->Update(false, 0xFFFFFFFFu, false);
        }
    }
    // Emptied even when there is no layer, otherwise undrawn frames would go on piling up here.
    m_Carried.clear();
}

const std::vector<BYTE>& CALGUI::GetReadChannel(int32 channel) const
{
    return Find(m_Buffers[m_ReadIndex], channel);
}

const std::vector<BYTE>& CALGUI::GetWriteChannel(int32 channel) const
{
    return Find(m_Buffers[m_WriteIndex], channel);
}

const std::vector<BYTE>& CALGUI::GetImmediateChannel(int32 channel) const
{
    return Find(m_Buffers[2], channel);
}

// Must run after SwapBuffers and before FlushScreen. The carried records come first, because this
// frame may use fonts and textures that are created in them.
void CALGUI::RenderChannels()
{
    PlayCarried();
    ChannelMap& read = m_Buffers[m_ReadIndex];
    for (auto it = read.begin(); it != read.end();) {
        if (it->first == kScreenChannel) {
            ++it;
            continue;
        }
        if (m_Layer != nullptr) {
            m_Layer->BeginFrame(true, it->first, false, false);
            Translate(it->second);
            m_Layer->Update(false, 0xFFFFFFFFu, false);
        }
        // Erasing while walking: erase returns the next entry, as the old iterator is no longer
        // valid. The erased channel is also what tells SwapBuffers that this recording was drawn.
        it = read.erase(it);
    }
}

void CALGUI::FlushScreen()
{
    ChannelMap& read = m_Buffers[m_ReadIndex];
    if (const auto found = read.find(kScreenChannel); found != read.end()) {
        Translate(found->second);
        read.erase(found);
    }
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    // Turns a layer's index into its target id. An index outside the list gives -1, for instance
    // when the layers were released after the shape was added.
    const auto target = [this](int32 index) {
        return index >= 0 && index < static_cast<int32>(m_LayerTargets.size()) ? m_LayerTargets[index] : -1;
    };
    // The shape lists are picked by m_ListReadIndex, not by the m_ReadIndex of the channels.
    std::vector<SLayerShape>& shapes = m_LayerShapes[m_ListReadIndex];
    std::vector<SLayerShapeValue>& values = m_LayerShapeValues[m_ListReadIndex];
    std::vector<SLayerClear>& clears = m_LayerClears[m_ListReadIndex];
    if (queue != nullptr) {
        const BYTE zero[8] = {};
        // Shapes go out before values and clears. A value or a clear for a shape added in the same
        // frame thus reaches the queue behind that shape.
        for (const SLayerShape& item : shapes)
            ALCommands::WriteInfluenceCircle(queue, target(item.m_Target), item.m_Shape, item.m_Centre, item.m_Value,
                                             zero);
        for (const SLayerShapeValue& item : values) {
            const int32 pair[2] = {1, item.m_Value};
            BYTE bytes[8];
            std::memcpy(bytes, pair, sizeof(bytes));
            ALCommands::WriteInfluenceShapeValue(queue, target(item.m_Target), item.m_Shape, bytes);
        }
        for (const SLayerClear& item : clears)
            ALCommands::WriteIdIntCommand(queue, RC_REMOVE_INFLUENCE_SHAPE, target(item.m_Target), item.m_Value);
    }
    // The lists are emptied without a queue as well, so entries do not pile up while there is no
    // layer.
    shapes.clear();
    values.clear();
    clears.clear();
}

void CALGUI::FlushInfluenceTextures()
{
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    SInfluenceList& list = m_InfluenceLists[m_ListReadIndex];
    // The entries are sent only when AddInfluenceTexture added something since the last flush,
    // whereas the draw commands for the layer objects below go out on every call.
    if (list.m_Dirty) {
        if (queue != nullptr)
            ALCommands::WriteMinimapEntries(queue, static_cast<int32>(list.m_Textures.size()), list.m_Textures.data(),
                                            list.m_Items.data());
        list.m_Textures.clear();
        list.m_Items.clear();
        list.m_Dirty = false;
    }
    if (queue != nullptr)
        for (int32 id : m_LayerObjects)
            ALCommands::WriteIntCommand(queue, RC_DRAW_INFLUENCE_AREA, id);
}

void CALGUI::AddInfluenceTexture(int32 texture, const BYTE (&item)[24])
{
    SInfluenceList& list = m_InfluenceLists[m_ListWriteIndex];
    list.m_Textures.push_back(texture);
    // The two lists run in parallel: texture n owns the 24 item bytes from n * 24 on, so three
    // textures come with 72 bytes. Adding to one list alone would shift the rest.
    list.m_Items.insert(list.m_Items.end(), std::begin(item), std::end(item));
    list.m_Dirty = true;
}

// Returns false only for a channel that is cut short; commands written before the cut stay in the
// queue. Without a queue it skips the bytes and returns true.
bool CALGUI::Translate(const std::vector<BYTE>& bytes)
{
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    if (queue == nullptr)
        return true;
    CPayloadReader in(bytes);
    // Declared outside the loop so that the message at the end can name the code whose payload was
    // missing.
    BYTE code = 0;
    while (!in.AtEnd()) {
        code = in.Code();
        STakenPayload payload;
        if (!in.TakePayload(code, payload))
            break;
        switch (code) {
        case 0:
        case 1:
        case 2:
        case 8:
        case 9:
        case 11:
        case 13:
        case 16:
        case 18:
        case 26:
        case 27: {
            // Indexed by the code. The zeros belong to codes that have a case of their own, so a
            // code moved into this group needs its entry here and its number in the FieldsOf list
            // below.
            static constexpr int32 kOpcodes[28] = {RC_SET_GUI_COLOUR, RC_SET_GUI_MODE, RC_SET_GUI_TEXTURE, 0,
                                                   0, 0, 0, 0, RC_RELEASE_FONT, RC_SET_GUI_RENDER_TARGET, 0,
                                                   RC_SET_GUI_TEXTURE_WITH_PREVIOUS, 0, RC_RELEASE_TEXTURE, 0, 0,
                                                   RC_RELEASE_TEXTURE, 0, RC_RELEASE_VIDEO, 0, 0, 0, 0, 0, 0, 0,
                                                   RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_AREA};
            const auto value = FieldsOf<int32, 0, 1, 2, 8, 9, 11, 13, 16, 18, 26, 27>(payload);
            ALCommands::WriteIntCommand(queue, kOpcodes[code], value);
            break;
        }
        case 3: {
            auto fields = FieldsOf<SQuadFields, 3>(payload);
            ALCommands::WriteGuiQuad(queue, fields.m_Quad);
            break;
        }
        case 4: {
            auto fields = FieldsOf<SLineFields, 4>(payload);
            // The GUI records whole screen pixels; the line command reads its end points as floats.
            for (int32 i = 0; i < 4; ++i) {
                int32 pixel = 0;
                std::memcpy(&pixel, fields.m_Line + i * 4, sizeof(pixel));
                // Converts the number and stores the new bits in the same four bytes. Left as an
                // integer, pixel 100 would be read as a float of about 1.4e-43.
                const float position = static_cast<float>(pixel);
                std::memcpy(fields.m_Line + i * 4, &position, sizeof(position));
            }
            int32 clip[4];
            // Copied out of the packed record because IsUnclipped and the line writer take
            // references to whole int32 arrays, which have to be aligned.
            std::memcpy(clip, fields.m_Clip, sizeof(clip));
            int32 words[4];
            std::memcpy(words, fields.m_Words, sizeof(words));
            const bool clipped = !IsUnclipped(clip);
            if (clipped) {
                uint8 rect[16];
                std::memcpy(rect, clip, sizeof(rect));
                ALCommands::WriteGuiClipRect(queue, rect);
            }
            ALCommands::WriteGuiLines(queue, 1, fields.m_Line, words);
            if (clipped)
                ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        }
        case 5: {
            auto fields = FieldsOf<SVideoFields, 5>(payload);
            int32 rect[4];
            std::memcpy(rect, fields.m_Rect, sizeof(rect));
            ALCommands::WriteDrawVideo(queue, fields.m_Id, rect, fields.m_First, fields.m_Second, fields.m_Value);
            break;
        }
        case 6: {
            const auto fields = FieldsOf<SFontFields, 6>(payload);
            WriteRenderCommand(queue, RC_CREATE_FONT, fields.m_Id);
            ALCommands::Block(queue, sizeof(fields.m_Look), fields.m_Look);
            break;
        }
        case 7: {
            const auto head = FieldsOf<ALGUI::STextHead, 7>(payload);
            const std::u16string text = payload.WideText();
            // The clip commands are spared when the text's rectangle lies inside the clip: 10, 10,
            // 50, 30 in a clip of 0, 0, 100, 100 needs none. If one edge sticks out, the clip is
            // set for this text and reset after it.
            const bool leaves = !IsUnclipped(head.m_Clip) &&
                                (head.m_Rect[0] < head.m_Clip[0] || head.m_Rect[1] < head.m_Clip[1] ||
                                 head.m_Rect[2] > head.m_Clip[2] || head.m_Rect[3] > head.m_Clip[3]);
            if (leaves) {
                uint8 rect[16];
                std::memcpy(rect, head.m_Clip, sizeof(rect));
                ALCommands::WriteGuiClipRect(queue, rect);
            }
            // Scales the upper left corner about the pivot, which itself stays in place. A left
            // edge of 100 with pivot 50 and scale 2 lands at (100 - 50) * 2 + 50 = 150.
            const float position[2] = {
                (static_cast<float>(head.m_Rect[0]) - head.m_OffsetX) * head.m_ScaleX + head.m_OffsetX,
                (static_cast<float>(head.m_Rect[1]) - head.m_OffsetY) * head.m_ScaleY + head.m_OffsetY};
            uint8 positionBytes[8];
            std::memcpy(positionBytes, position, sizeof(positionBytes));
            ALCommands::WriteDrawTextScaled(queue, head.m_Font, text.c_str(), positionBytes,
                                            static_cast<int32>(head.m_Colour), FloatBits(head.m_ScaleX),
                                            FloatBits(head.m_ScaleY));
            if (leaves)
                ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        }
        case 10: {
            const auto fields = FieldsOf<SPairFields, 10>(payload);
            ALCommands::WriteGuiTargetAndTexture(queue, fields.m_First, fields.m_Second);
            break;
        }
        case 12:
        case 14: {
            const auto id = FieldsOf<int32, 12, 14>(payload);
            ALCommands::WriteIdTextCommand(queue, RC_LOAD_TEXTURE, id, payload.Text().c_str());
            // The query stands behind the load in the queue, as there is no size to ask for until
            // the texture has been loaded.
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_TEXTURE_SIZE, id, id);
            break;
        }
        case 15: {
            const auto id = FieldsOf<int32, 15>(payload);
            ALCommands::WriteLoadTextureW(queue, id, payload.WideText().c_str());
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_TEXTURE_SIZE, id, id);
            break;
        }
        case 17: {
            const auto fields = FieldsOf<SCreateVideoFields, 17>(payload);
            ALCommands::WriteCreateVideo(queue, fields.m_Id, payload.Text().c_str(), fields.m_Looping,
                                         fields.m_Value);
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_VIDEO_INFO, fields.m_Id, fields.m_Id);
            break;
        }
        case 19: {
            // SetLayerLook filled this record under the write index, and SwapBuffers moved it to
            // the read side together with the stream that holds the marker.
            SLayerRecord& record = m_LayerRecords[m_ReadIndex];
            if (record.m_Send) {
                const SLayerLook& look = record.m_Look;
                ALCommands::WriteDrawMinimap(queue, look.m_Rect, look.m_Flag, look.m_Value, look.m_Byte1,
                                             look.m_Byte2, look.m_Block);
                // Sent once: a further code 19 in this buffer then does nothing until SetLayerLook
                // asks again.
                record.m_Send = false;
            }
            break;
        }
        case 20: {
            const auto fields = FieldsOf<SVideoFlagFields, 20>(payload);
            ALCommands::WriteIdByteCommand(queue, RC_PAUSE_VIDEO, fields.m_Id, fields.m_Flag);
            break;
        }
        case 21: {
            const auto id = FieldsOf<int32, 21>(payload);
            WriteRenderCommand(queue, RC_RELEASE_RENDER_TARGET, id);
            break;
        }
        case 22:
        case 25: {
            auto fields = FieldsOf<SLayerObjectFields, 22, 25>(payload);
            ALCommands::WriteInfluenceArea(queue, code == 22 ? RC_CREATE_INFLUENCE_AREA : RC_UPDATE_INFLUENCE_AREA,
                                           fields.m_Id, fields.m_Look);
            break;
        }
        case 23: {
            const auto id = FieldsOf<int32, 23>(payload);
            ALCommands::WriteIdIntCommand(queue, RC_CREATE_INFLUENCE_SHAPE_SET, id, 1);
            break;
        }
        case 24: {
            const auto fields = FieldsOf<SWordsFields, 24>(payload);
            ALCommands::WriteLinkInfluenceAreas(queue, fields.m_Words[0], fields.m_Words[1], fields.m_Words[2],
                                                fields.m_Words[3]);
            break;
        }
        case 28: {
            auto fields = FieldsOf<SRectFields, 28>(payload);
            ALCommands::WriteGuiClipRect(queue, fields.m_Rect);
            break;
        }
        case 29:
            ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        default:
            // An unknown code is one byte.
            break;
        }
    }
    // Tells a cut channel from one that simply ended. Nothing behind the cut can be used, since
    // the place where the next code starts is unknown.
    if (in.Failed()) {
        CLogger::GetInstance()->Printf("AL", "GUI", "Translate",
                                       "the payload of code %d is cut short; the rest of the channel is dropped",
                                       static_cast<int32>(code));
        return false;
    }
    return true;
}

// Call it between SwapBuffers and FlushScreen. The bytes are appended to the frame's own screen
// recording, so they are drawn after it. Only the screen channel is taken over; the clear drops
// the rest of the immediate buffer.
void CALGUI::MoveImmediateToScreen()
{
    ChannelMap& immediate = m_Buffers[2];
    const auto found = immediate.find(kScreenChannel);
    if (found != immediate.end()) {
        std::vector<BYTE>& screen = m_Buffers[m_ReadIndex][kScreenChannel];
        screen.insert(screen.end(), found->second.begin(), found->second.end());
    }
    immediate.clear();
}

void CALGUI::OnTextureSize(int32 id, int32 width, int32 height)
{
    CScopedLock lock(m_NotificationLock);
    m_TextureSizes[id] = {width, height};
}

void CALGUI::OnVideoFrame(int32 id)
{
    CScopedLock lock(m_NotificationLock);
    // Searches instead of using operator[], so a notification arriving after DestroyVideo does not
    // bring the entry back.
    const auto found = m_VideoStates.find(id);
    if (found == m_VideoStates.end())
        return;
    // Only a looping video counts its frames; for any other, the first frame sets the counter to
    // -1 and it stays there until OnVideoInfo sets it to 0.
    if (found->second.m_Looping)
        ++found->second.m_FrameCounter;
    else
        found->second.m_FrameCounter = -1;
}

void CALGUI::OnVideoInfo(int32 id, int32 x, int32 y, int32 value)
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_VideoStates.find(id);
    if (found == m_VideoStates.end())
        return;
    found->second.m_X = x;
    found->second.m_Y = y;
    found->second.m_Value = value;
    // From here on GetVideoState hands out the stored state. All fields change under one lock, so
    // no reader sees the flag without the values.
    found->second.m_Ready = true;
    found->second.m_FrameCounter = 0;
}
