#pragma once
// The frames that participants of a session exchange over TCP.
//
// On the wire a frame is a 32-bit little-endian byte length followed by that
// many bytes of integers in the variable-length coding (VarIntCoding.h). The
// first integer is the kind; what follows depends on it:
//
//   1 join request   client -> host   version, name length, name's UTF-16 units
//   2 join answer    host -> client   0, slot, slot count, next bundle's tick
//                                     or a refusal reason (> 0) and nothing else
//   3 event          client -> host   event id, argument count, arguments
//   4 host bundle    host -> client   tick, event count, then per event:
//                                     sender slot, id, argument count, arguments
//   5 leave          either way       nothing
//   6 keep-alive     either way       nothing
//   7 session state  host -> client   status, slot count, per slot: type, holder
//
// A frame is read whole or refused whole: a length over kMaxFrameBytes, an
// integer longer than 5 bytes or beyond 32 bits, an unknown kind, a count that
// runs past the frame, a value out of its range, an event over the bounds of
// one event, or bytes left after the last integer. A refused frame ends its connection; nothing of it is used.
//
// Example, a keep-alive: 01 00 00 00 0C (length 1, kind 6 zig-zag coded).

#include "engine/base/ZQString.h"
#include "netcom/EventMessage.h"
#include "netcom/Slot.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZQ::NetComEngine2 {

enum EFrameKind : int32 {
    FRAME_JOIN_REQUEST = 1,
    FRAME_JOIN_ANSWER = 2,
    FRAME_EVENT = 3,
    FRAME_HOST_BUNDLE = 4,
    FRAME_LEAVE = 5,
    FRAME_KEEP_ALIVE = 6,
    FRAME_SESSION_STATE = 7,
};

// Why a host refuses a join.
enum EJoinRefusal : int32 {
    JOIN_ACCEPTED = 0,
    JOIN_REFUSED_FULL = 1,
    JOIN_REFUSED_STARTED = 2,
    JOIN_REFUSED_VERSION = 3,
};

// Raised whenever a frame's meaning changes; a host refuses other versions.
constexpr int32 kProtocolVersion = 1;
constexpr size_t kFrameHeaderBytes = 4;
constexpr size_t kMaxFrameBytes = size_t(1) << 20;
// Bounds of what a frame may name.
constexpr int32 kMaxSessionSlots = 16;
// Bounds of one event, on the wire and when put: the largest the game sends
// is an out-of-sync report with its trace lines (about 128 Ki integers).
constexpr int32 kMaxEventArguments = 132 * 1024;
constexpr size_t kMaxEventBytes = size_t(512) << 10;
constexpr int32 kMaxPlayerNameLength = 256;

// One frame, decoded. Only the members of its kind are meaningful.
struct CWireFrame {
    EFrameKind m_Kind = FRAME_KEEP_ALIVE;
    // Join request.
    int32 m_Version = 0;
    std::u16string m_Name;
    // Join answer.
    int32 m_Refusal = JOIN_ACCEPTED;
    int32 m_Slot = 0;
    int32 m_SlotCount = 0;
    // Join answer (the first bundle the client gets) and host bundle.
    int32 m_Tick = 0;
    // Event (one, no sender) and host bundle (each with its sender slot).
    std::vector<CEventMessage> m_Events;
    // Session state.
    int32 m_Status = 0;
    std::vector<CSlot> m_Slots;

    static CWireFrame JoinRequest(const std::u16string& name);
    static CWireFrame JoinAccepted(int32 slot, int32 slotCount, int32 nextTick);
    static CWireFrame JoinRefused(EJoinRefusal reason);
    static CWireFrame Event(const CEventMessage& event);
    static CWireFrame Bundle(int32 tick, const std::vector<CEventMessage>& events);
    static CWireFrame OfKind(EFrameKind kind);
    static CWireFrame SessionState(int32 status, const std::vector<CSlot>& slots);
};

// Appends the frame with its length to out.
void EncodeWireFrame(const CWireFrame& frame, std::vector<BYTE>& out);

// The coded size of a bundle's event, without the frame around it.
size_t GetBundleEventBytes(const CEventMessage& event);
// Whether an event keeps the bounds of one event (kMaxEventArguments,
// kMaxEventBytes); on false reason names the bound it breaks.
bool IsEventWithinBounds(const CEventMessage& event, const char*& reason);

enum EFrameRead {
    FRAME_READ = 0,
    // The bytes end inside the frame: wait for more.
    FRAME_INCOMPLETE = 1,
    FRAME_REFUSED = 2,
};

// Reads the frame at pos. FRAME_READ moves pos past it; otherwise pos stays.
// On FRAME_REFUSED reason names why (a literal).
EFrameRead ReadWireFrame(const BYTE* data, size_t size, size_t& pos, CWireFrame& frame, const char*& reason);

// The text of a refusal reason, for the log.
const char* GetJoinRefusalText(int32 reason);

} // namespace ZQ::NetComEngine2
