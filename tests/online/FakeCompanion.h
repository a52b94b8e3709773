/*
 * Plays the remote peer over real TCP on the loopback address, in the same thread as the code
 * under test. A test hands Port() to that code, calls Accept() once it has connected, and then
 * exchanges messages with Send() and Receive(). Receive() runs the socket manager's polling
 * itself, so no second thread is needed. Word() and Text() build payloads piece by piece.
 */
#pragma once
// The web companion's side of the link in tests: one loopback listener and
// the accepted link, with the payload helpers of its messages.

#include "engine/services/SocketManager.h"
#include "engine/services/SocketMsgHandler.h"
#include "platform/PlatformTypes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

// The companion's side: one loopback listener and the accepted link.
class CFakeCompanion
{
public:
    CFakeCompanion()
    {
        m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, which getsockname reads back. If any step
        // fails, m_Port stays -1.
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        if (m_Listener >= 0 && ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_Listener, 4) == 0 &&
            ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~CFakeCompanion()
    {
        if (m_Link >= 0)
            ::close(m_Link);
        if (m_Listener >= 0)
            ::close(m_Listener);
    }
    int32 Port() const { return m_Port; }
    // Whether a connect waits to be accepted within the time.
    bool Pending(int32 milliseconds) const
    {
        pollfd entry{m_Listener, POLLIN, 0};
        return ::poll(&entry, 1, milliseconds) == 1;
    }
    bool Accept()
    {
        // accept() would block without a waiting connection, so the wait is limited to two seconds
        // here.
        if (!Pending(2000))
            return false;
        m_Link = ::accept(m_Listener, nullptr, nullptr);
        return m_Link >= 0;
    }
    void Send(int32 type, const std::vector<BYTE>& payload)
    {
        std::vector<BYTE> wire;
        ASSERT_TRUE(CSocketManager::BuildMessage(type, payload.empty() ? nullptr : payload.data(),
                                                 static_cast<uint32>(payload.size()), wire));
        ASSERT_EQ(::write(m_Link, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    }
    // The messages that arrive within the time, after the link's output is flushed.
    std::vector<std::vector<int32>> Receive(int32 milliseconds = 300)
    {
        std::vector<std::vector<int32>> messages;
        // Each pass counts as 20 ms even when data cuts its poll short, so the default of 300
        // means at most 15 passes and a busy link returns sooner.
        for (int32 waited = 0; waited < milliseconds; waited += 20) {
            CSocketManager::Instance()->PollClients();
            pollfd entry{m_Link, POLLIN, 0};
            if (::poll(&entry, 1, 20) == 1) {
                BYTE buffer[4096];
                const ssize_t got = ::read(m_Link, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                // A read may end inside a message, so the bytes collect in a member that lasts
                // across passes and calls.
                m_In.insert(m_In.end(), buffer, buffer + got);
                CSocketManager::CutMessages(m_In, messages);
            }
        }
        return messages;
    }

private:
    int m_Listener = -1;
    int m_Link = -1;
    int32 m_Port = -1;
    std::vector<BYTE> m_In;
};

// Appends the low byte first: 0x01020304 becomes 04 03 02 01. The shift works on the unsigned
// value, so -2 gives FE FF FF FF.
inline void Word(std::vector<BYTE>& payload, int32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        payload.push_back(static_cast<BYTE>(static_cast<uint32>(value) >> shift));
}

inline void Text(std::vector<BYTE>& payload, const std::u16string& text)
{
    // The size is in bytes, not units: u"Bo" passes 4, with no terminator counted.
    CSocketMsgHandler::AppendField(payload, text.data(), static_cast<uint32>(text.size() * sizeof(char16_t)));
}

