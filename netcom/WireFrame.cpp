/*
 * Turns a CWireFrame into length-prefixed bytes and back. EncodeWireFrame appends a header and a
 * body of variable-length integers; ReadWireFrame checks the header, then DecodeBody pulls the
 * same integers through a CBodyReader into a local frame, which reaches the caller only when the
 * whole body was accepted. The order of integers per kind is written down in both EncodeWireFrame
 * and DecodeBody, so a change to one needs the same change in the other. The encoder checks no
 * ranges: values DecodeBody would refuse must be kept out by whoever fills the frame.
 */
#include "netcom/WireFrame.h"

#include "netcom/VarIntCoding.h"

namespace ZQ::NetComEngine2 {

namespace {

// Shared by CBodyReader::ReadEvent and IsEventWithinBounds, so a broken bound reads the same on
// both sides.
const char* const kTooManyArguments = "an event with too many arguments";
const char* const kTooManyBytes = "an event too long";

// The part that client events and bundle events have in common. The sender slot is not in it:
// callers that code a bundle write the slot just before, where DecodeBody reads it.
void PutEventBody(const CEventMessage& event, std::vector<BYTE>& out)
{
    EncodeVarInt(event.GetId(), out);
    EncodeVarInt(static_cast<int32>(event.GetData().size()), out);
    for (int32 v : event.GetData())
        EncodeVarInt(v, out);
}

// Reads the integers of one frame's body in order; the first failure sticks,
// so a decoder reads on and checks once.
class CBodyReader {
public:
    CBodyReader(const BYTE* data, size_t size) : m_Data(data), m_Size(size) {}

    // After a failure this returns 0 and reads nothing more, so callers may go on without a check
    // at each step. IsCut looks at the bytes from m_Pos, so the choice of reason needs m_Pos still
    // at the start of the failed integer.
    int32 Next()
    {
        int32 value = 0;
        if (m_Reason == nullptr && !DecodeVarInt(m_Data, m_Size, m_Pos, value))
            m_Reason = IsCut() ? "an integer cut by the frame's end" : "an integer beyond 32 bits";
        return m_Reason == nullptr ? value : 0;
    }
    // A value in lo..hi, else the frame is refused with why.
    int32 NextIn(int32 lo, int32 hi, const char* why)
    {
        // After a failure the result is lo, not 0, so the caller still holds a value of the range:
        // a failed slot count in 1..16 comes back as 1.
        const int32 value = Next();
        if (m_Reason == nullptr && (value < lo || value > hi))
            m_Reason = why;
        return m_Reason == nullptr ? value : lo;
    }
    // A count of items of at least one byte each: never more than the bytes left.
    int32 NextCount()
    {
        const int32 count = Next();
        // The sign is tested before the cast, which would turn -1 into a huge size. With 5 bytes
        // left a count of 6 is refused, so a short frame can't make a caller allocate for a large
        // count.
        if (m_Reason == nullptr && (count < 0 || static_cast<size_t>(count) > m_Size - m_Pos))
            m_Reason = "a count runs past the frame";
        return m_Reason == nullptr ? count : 0;
    }
    bool ReadEvent(CEventMessage& event)
    {
        const size_t start = m_Pos;
        const int32 id = Next();
        const int32 count = NextCount();
        // Checked before the vector is made, which caps it at 135168 integers.
        if (m_Reason == nullptr && count > kMaxEventArguments)
            m_Reason = kTooManyArguments;
        if (m_Reason != nullptr)
            return false;
        std::vector<int32> args(static_cast<size_t>(count));
        for (int32& v : args)
            v = Next();
        // The argument count alone does not bound the size: 135168 arguments of 5 bytes would be
        // 675840 bytes, over the 524288 allowed. Only the bytes from the id onwards count; a
        // bundle's sender slot was read before start.
        if (m_Reason == nullptr && m_Pos - start > kMaxEventBytes)
            m_Reason = kTooManyBytes;
        // Assigned even when an argument or the size check failed, so the event is to be used only
        // on true.
        event = CEventMessage(id, std::move(args));
        return m_Reason == nullptr;
    }
    // For rules that span several values, such as slot against slot count. An earlier reason is
    // kept.
    void Fail(const char* why)
    {
        if (m_Reason == nullptr)
            m_Reason = why;
    }
    // Ends every accepted body. It also makes kinds without content strict: a keep-alive with one
    // byte after its kind is refused here.
    const char* Finish()
    {
        if (m_Reason == nullptr && m_Pos != m_Size)
            m_Reason = "bytes after the frame's end";
        return m_Reason;
    }
    bool Ok() const { return m_Reason == nullptr; }

private:
    // Whether the integer at m_Pos is short of its end byte only because
    // the frame ends.
    bool IsCut() const
    {
        // A high bit means another byte follows. If the frame ends before a byte without it, the
        // integer was cut; if kMaxVarIntBytes bytes are there and all carry it, the integer is too
        // long instead.
        for (size_t i = 0; i < kMaxVarIntBytes; ++i) {
            if (m_Pos + i >= m_Size)
                return true;
            if ((m_Data[m_Pos + i] & 0x80) == 0)
                return false;
        }
        return false;
    }

    const BYTE* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    const char* m_Reason = nullptr;
};

// Returns null on success, else the reason, with frame left as it was.
const char* DecodeBody(const BYTE* data, size_t size, CWireFrame& frame)
{
    if (size == 0)
        return "an empty frame";
    CBodyReader in(data, size);
    CWireFrame read;
    const int32 kind = in.Next();
    if (!in.Ok())
        return in.Finish();
    // The cast comes before the kind is known to be valid; an unknown one leaves through default
    // and read is dropped.
    read.m_Kind = static_cast<EFrameKind>(kind);
    switch (kind) {
    case FRAME_JOIN_REQUEST: {
        // Any version decodes. Comparing it with kProtocolVersion is left to the receiver, which
        // can then answer JOIN_REFUSED_VERSION instead of refusing the frame.
        read.m_Version = in.Next();
        const int32 length = in.NextIn(0, kMaxPlayerNameLength, "a player name too long");
        for (int32 i = 0; i < length && in.Ok(); ++i)
            read.m_Name.push_back(static_cast<char16_t>(in.NextIn(0, 0xFFFF, "a name unit beyond 16 bits")));
        break;
    }
    case FRAME_JOIN_ANSWER:
        // The upper end is the last enumerator of EJoinRefusal, so a new reason needs this range
        // widened or its frames are refused.
        read.m_Refusal = in.NextIn(JOIN_ACCEPTED, JOIN_REFUSED_VERSION, "an unknown refusal reason");
        if (in.Ok() && read.m_Refusal == JOIN_ACCEPTED) {
            read.m_Slot = in.NextIn(0, kMaxSessionSlots - 1, "a slot out of range");
            read.m_SlotCount = in.NextIn(1, kMaxSessionSlots, "a slot count out of range");
            read.m_Tick = in.NextIn(0, INT32_MAX, "a negative tick");
            // Slots count from 0: with a slot count of 3 the highest valid slot is 2, and 3 is
            // refused although it is below kMaxSessionSlots.
            if (in.Ok() && read.m_Slot >= read.m_SlotCount)
                in.Fail("a slot out of range");
        }
        break;
    case FRAME_EVENT: {
        CEventMessage event;
        if (in.ReadEvent(event))
            read.m_Events.push_back(std::move(event));
        break;
    }
    case FRAME_HOST_BUNDLE: {
        read.m_Tick = in.NextIn(0, INT32_MAX, "a negative tick");
        const int32 count = in.NextCount();
        for (int32 i = 0; i < count && in.Ok(); ++i) {
            const int32 slot = in.NextIn(0, kMaxSessionSlots - 1, "a sender slot out of range");
            CEventMessage event;
            if (!in.ReadEvent(event))
                break;
            // An event's own coding has no sender, so the slot read ahead of it is put in here.
            event.SetSenderSlot(slot);
            read.m_Events.push_back(std::move(event));
        }
        break;
    }
    case FRAME_LEAVE:
    case FRAME_KEEP_ALIVE:
        break;
    case FRAME_SESSION_STATE: {
        read.m_Status = in.NextIn(0, 2, "an unknown session status");
        const int32 count = in.NextIn(1, kMaxSessionSlots, "a slot count out of range");
        for (int32 i = 0; i < count && in.Ok(); ++i) {
            // These ranges are what allows the casts to the CSlot enums below.
            const int32 type = in.NextIn(CSlot::SLOT_OPEN, CSlot::SLOT_COMPUTER, "an unknown slot type");
            const int32 holder = in.NextIn(CSlot::HOLDER_NONE, CSlot::HOLDER_GONE, "an unknown slot holder");
            read.m_Slots.emplace_back(static_cast<CSlot::ESlotType>(type), static_cast<CSlot::EHolder>(holder));
        }
        break;
    }
    default:
        return "an unknown frame kind";
    }
    // Covers both a failure inside the switch, where loops just stop early, and bytes left over.
    if (const char* reason = in.Finish())
        return reason;
    frame = std::move(read);
    return nullptr;
}

} // namespace

// The name is cut to the 256 UTF-16 units DecodeBody accepts; a longer one would get the whole
// request refused.
CWireFrame CWireFrame::JoinRequest(const std::u16string& name)
{
    CWireFrame frame = OfKind(FRAME_JOIN_REQUEST);
    frame.m_Version = kProtocolVersion;
    frame.m_Name = name.substr(0, kMaxPlayerNameLength);
    return frame;
}

// m_Refusal keeps its default JOIN_ACCEPTED, which is what makes EncodeWireFrame write the three
// values.
CWireFrame CWireFrame::JoinAccepted(int32 slot, int32 slotCount, int32 nextTick)
{
    CWireFrame frame = OfKind(FRAME_JOIN_ANSWER);
    frame.m_Slot = slot;
    frame.m_SlotCount = slotCount;
    frame.m_Tick = nextTick;
    return frame;
}

// The reason must not be JOIN_ACCEPTED: the frame would then carry the default slot count 0, which
// DecodeBody refuses.
CWireFrame CWireFrame::JoinRefused(EJoinRefusal reason)
{
    CWireFrame frame = OfKind(FRAME_JOIN_ANSWER);
    frame.m_Refusal = reason;
    return frame;
}

CWireFrame CWireFrame::Event(const CEventMessage& event)
{
    CWireFrame frame = OfKind(FRAME_EVENT);
    frame.m_Events.push_back(event);
    return frame;
}

CWireFrame CWireFrame::Bundle(int32 tick, const std::vector<CEventMessage>& events)
{
    CWireFrame frame = OfKind(FRAME_HOST_BUNDLE);
    frame.m_Tick = tick;
    frame.m_Events = events;
    return frame;
}

// Also gives the complete frame for the kinds without content, leave and keep-alive.
CWireFrame CWireFrame::OfKind(EFrameKind kind)
{
    CWireFrame frame;
    frame.m_Kind = kind;
    return frame;
}

CWireFrame CWireFrame::SessionState(int32 status, const std::vector<CSlot>& slots)
{
    CWireFrame frame = OfKind(FRAME_SESSION_STATE);
    frame.m_Status = status;
    frame.m_Slots = slots;
    return frame;
}

void EncodeWireFrame(const CWireFrame& frame, std::vector<BYTE>& out)
{
    const size_t start = out.size();
    // The length is known only after the body is coded, so its bytes are reserved here and filled
    // in at the end. They are reached by index from start, because out may reallocate and may
    // already hold earlier frames.
    out.resize(start + kFrameHeaderBytes);
    EncodeVarInt(frame.m_Kind, out);
    switch (frame.m_Kind) {
    case FRAME_JOIN_REQUEST:
        EncodeVarInt(frame.m_Version, out);
        EncodeVarInt(static_cast<int32>(frame.m_Name.size()), out);
        for (char16_t unit : frame.m_Name)
            EncodeVarInt(static_cast<int32>(unit), out);
        break;
    case FRAME_JOIN_ANSWER:
        EncodeVarInt(frame.m_Refusal, out);
        if (frame.m_Refusal == JOIN_ACCEPTED) {
            EncodeVarInt(frame.m_Slot, out);
            EncodeVarInt(frame.m_SlotCount, out);
            EncodeVarInt(frame.m_Tick, out);
        }
        break;
    case FRAME_EVENT:
        // The fallback keeps front() from being called on an empty vector.
        PutEventBody(frame.m_Events.empty() ? CEventMessage() : frame.m_Events.front(), out);
        break;
    case FRAME_HOST_BUNDLE:
        EncodeVarInt(frame.m_Tick, out);
        EncodeVarInt(static_cast<int32>(frame.m_Events.size()), out);
        for (const CEventMessage& event : frame.m_Events) {
            EncodeVarInt(event.GetSenderSlot(), out);
            PutEventBody(event, out);
        }
        break;
    case FRAME_LEAVE:
    case FRAME_KEEP_ALIVE:
        break;
    case FRAME_SESSION_STATE:
        EncodeVarInt(frame.m_Status, out);
        EncodeVarInt(static_cast<int32>(frame.m_Slots.size()), out);
        for (const CSlot& slot : frame.m_Slots) {
            EncodeVarInt(slot.GetType(), out);
            EncodeVarInt(slot.GetHolder(), out);
        }
        break;
    }
    // The header does not count itself: a keep-alive adds 5 bytes to out and its length is 1.
    const uint32 length = static_cast<uint32>(out.size() - start - kFrameHeaderBytes);
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        out[start + i] = static_cast<BYTE>(length >> (8 * i));
}

// Codes the event into a scratch buffer to measure it, so the cost grows with the argument count.
// The sender slot is included.
size_t GetBundleEventBytes(const CEventMessage& event)
{
    std::vector<BYTE> coded;
    EncodeVarInt(event.GetSenderSlot(), coded);
    PutEventBody(event, coded);
    return coded.size();
}

// The count is tested first, so an event with far too many arguments is never coded just to be
// measured. The size here includes the sender slot, which ReadEvent leaves out, so an event that
// passes also keeps ReadEvent's two bounds.
bool IsEventWithinBounds(const CEventMessage& event, const char*& reason)
{
    reason = nullptr;
    if (event.GetData().size() > static_cast<size_t>(kMaxEventArguments))
        reason = kTooManyArguments;
    else if (GetBundleEventBytes(event) > kMaxEventBytes)
        reason = kTooManyBytes;
    return reason == nullptr;
}

// Reads one frame a call; a caller with several in its buffer calls again with the moved pos.
EFrameRead ReadWireFrame(const BYTE* data, size_t size, size_t& pos, CWireFrame& frame, const char*& reason)
{
    reason = nullptr;
    // pos is compared first because size - pos would wrap around if pos were larger.
    if (pos > size || size - pos < kFrameHeaderBytes)
        return FRAME_INCOMPLETE;
    uint32 length = 0;
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        length |= static_cast<uint32>(data[pos + i]) << (8 * i);
    // Refused before waiting for its bytes: a peer must not make us buffer more.
    if (length > kMaxFrameBytes) {
        reason = "a frame longer than 1 MiB";
        return FRAME_REFUSED;
    }
    if (size - pos - kFrameHeaderBytes < length)
        return FRAME_INCOMPLETE;
    // A length of 0 gets here too and is refused by DecodeBody, since even the shortest frame has
    // a kind.
    reason = DecodeBody(data + pos + kFrameHeaderBytes, length, frame);
    if (reason != nullptr)
        return FRAME_REFUSED;
    pos += kFrameHeaderBytes + length;
    return FRAME_READ;
}

const char* GetJoinRefusalText(int32 reason)
{
    switch (reason) {
    case JOIN_ACCEPTED:
        return "accepted";
    case JOIN_REFUSED_FULL:
        return "no slot is open";
    case JOIN_REFUSED_STARTED:
        return "the game has started";
    case JOIN_REFUSED_VERSION:
        return "another protocol version";
    default:
        return "unknown reason";
    }
}

} // namespace ZQ::NetComEngine2
