// libFuzzer target: a host's session as its peers could drive it. Each input
// starts a host of four slots on a free loopback port (slot 3 a computer's)
// with two clients joined over real connections, then plays its steps, the
// host polling after each:
//
//   one byte: bits 0-1 who (0 and 1 the two clients, 2 the host itself,
//             3 a stranger that connects on its first step), bits 2-4 what:
//   0 raw bytes        a count byte, then that many bytes sent as they are
//   1 an event         a count byte n, a 32-bit id, n 16-bit arguments
//   2 a host tick      the host packs and runs the next tick's events
//   3 the game starts  (a stranger: a join request instead)
//   4 a leave          the peer says it leaves and closes
//   5 a large event    two bytes, times 4 the argument count (up to past
//                      the bound of one event), one 16-bit value for all
//   6 a keep-alive
//   7 a host frame     a bundle a peer has no business sending
//
// Whatever comes, the host keeps its bounds: no more clients than human
// slots, every tick's event stamped with a slot a participant held, the
// events not yet packed within their caps, and no more connections that
// have not joined than allowed. A broken bound aborts.

#include "netcom/NetComEngine2.h"
#include "netcom/WireFrame.h"
#include "platform/Clock.h"
#include "platform/Socket.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace ZQ::NetComEngine2;

namespace
{

constexpr uint32 kSetUpBoundMs = 5000;

struct SPeer {
    int m_Socket = -1;
    ~SPeer() { Platform::CloseSocket(m_Socket); }
    void Send(const std::vector<BYTE>& bytes)
    {
        // What the socket does not take is lost: a peer may write anything.
        if (m_Socket >= 0 && !bytes.empty())
            Platform::SendSocket(m_Socket, bytes.data(), bytes.size());
    }
    void Send(const CWireFrame& frame)
    {
        std::vector<BYTE> coded;
        EncodeWireFrame(frame, coded);
        Send(coded);
    }
    void Close()
    {
        Platform::CloseSocket(m_Socket);
        m_Socket = -1;
    }
    // Reads and drops what the host sent, so its sends never back up.
    void Drain()
    {
        BYTE buffer[16384];
        while (m_Socket >= 0 && Platform::ReceiveSocket(m_Socket, buffer, sizeof(buffer)) > 0) {
        }
    }
};

class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_Pos >= m_Size; }
    uint32 Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    uint32 Word() { return Byte() | (Byte() << 8); }
    uint32 Long() { return Word() | (Word() << 16); }
    std::vector<BYTE> Bytes(size_t count)
    {
        const size_t n = count < m_Size - m_Pos ? count : m_Size - m_Pos;
        std::vector<BYTE> bytes(m_Data + m_Pos, m_Data + m_Pos + n);
        m_Pos += n;
        return bytes;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckBounds(CNetComEngine2& host)
{
    CSyncProtocolImpl& sync = host.GetSyncProtocol();
    Check(host.GetClientCount() <= 2);
    Check(sync.GetPendingBytes() <= CSyncProtocolImpl::kMaxPendingBytes);
    for (int32 slot = 0; slot < kMaxSessionSlots; ++slot)
        Check(sync.GetPendingBytesOf(slot) <= CSyncProtocolImpl::kMaxPeerPendingBytes);
    Check(host.GetTransmissionProtocol().CountUnjoined() <= CTransmissionProtocolImpl::kMaxUnjoinedConnections);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNetComEngine2 host;
    Check(host.HostSession(4, "127.0.0.1", 0));
    host.GetSessionProtocol().GetSlot(1)->SetType(CSlot::SLOT_HUMAN);
    host.GetSessionProtocol().GetSlot(2)->SetType(CSlot::SLOT_HUMAN);
    host.GetSessionProtocol().GetSlot(3)->SetType(CSlot::SLOT_COMPUTER);
    SPeer peers[3];
    for (int32 i = 0; i < 2; ++i) {
        peers[i].m_Socket = Platform::ConnectTcp("127.0.0.1", host.GetListenPort(), 2000);
        Check(peers[i].m_Socket >= 0);
        peers[i].Send(CWireFrame::JoinRequest(i == 0 ? u"A" : u"B"));
        const uint32 start = Platform::GetSystemClock().GetTickCount();
        while (host.GetClientCount() != i + 1) {
            Check(Platform::GetSystemClock().GetTickCount() - start < kSetUpBoundMs);
            host.WaitForTraffic(1);
            host.Poll();
        }
    }
    // The slots a participant held: the host's and the two clients'.
    const int32 heldSlots = 3;

    CInput in(data, size);
    std::vector<CEventMessage> events;
    while (!in.AtEnd()) {
        const uint32 op = in.Byte();
        const uint32 who = op & 3;
        SPeer* peer = who < 2 ? &peers[who] : who == 3 ? &peers[2] : nullptr;
        if (who == 3 && peer->m_Socket < 0)
            peer->m_Socket = Platform::ConnectTcp("127.0.0.1", host.GetListenPort(), 2000);
        switch ((op >> 2) & 7) {
        case 0: {
            const std::vector<BYTE> bytes = in.Bytes(in.Byte());
            if (peer != nullptr)
                peer->Send(bytes);
            break;
        }
        case 1:
        case 5: {
            const bool large = ((op >> 2) & 7) == 5;
            const size_t count = large ? size_t(in.Word()) * 4 : in.Byte();
            const int32 id = static_cast<int32>(in.Long());
            std::vector<int32> args(count);
            for (size_t i = 0; i < count; ++i)
                args[i] = static_cast<int16_t>(large && i > 0 ? args[0] : in.Word());
            CEventMessage event(id, std::move(args));
            if (peer != nullptr)
                peer->Send(CWireFrame::Event(event));
            else
                host.GetSyncProtocol().PutEvent(event);
            break;
        }
        case 2:
            if (host.GetNextTickEvents(events)) {
                for (const CEventMessage& event : events)
                    Check(event.GetSenderSlot() >= 0 && event.GetSenderSlot() < heldSlots);
            }
            break;
        case 3:
            if (who == 3)
                peer->Send(CWireFrame::JoinRequest(u"Stranger"));
            else
                host.StartGame();
            break;
        case 4:
            if (peer != nullptr) {
                peer->Send(CWireFrame::OfKind(FRAME_LEAVE));
                peer->Close();
            }
            break;
        case 6:
            if (peer != nullptr)
                peer->Send(CWireFrame::OfKind(FRAME_KEEP_ALIVE));
            break;
        default:
            if (peer != nullptr)
                peer->Send(CWireFrame::Bundle(0, {}));
            break;
        }
        host.Poll();
        for (SPeer& each : peers)
            each.Drain();
        CheckBounds(host);
    }
    host.LeaveSession();
    return 0;
}
