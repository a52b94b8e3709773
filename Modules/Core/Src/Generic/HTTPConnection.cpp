/*
 * Sends one HTTP request over a non-blocking TCP socket and gathers the reply without stalling the
 * frame. HTTPConnection owns the socket: open() starts the connect, send() pushes a
 * NetworkTaskHTTPSend, and onTaskDone() passes the reply to the listeners. The task moves a little
 * at each update, from waiting for the socket through sending, header and body to the end. Its
 * read positions are members, so a header, chunk size line or body that arrives in pieces is
 * continued at the next update.
 */
#include "Modules/Core/Src/Generic/HTTPConnection.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "base/MemoryInterface.h"
#include "platform/TextFormat.h"

#include <cstring>

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/HTTPConnection";

#define HTTP_LOG(level, function, ...) OV_LOG(level, "Core", function, __VA_ARGS__)

// Changes ASCII letters alone and ignores the locale, which suits HTTP field names: 'C' becomes
// 'c', '-' stays.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A text shorter than the prefix fails at its terminating zero, so nothing behind it is read.
bool startsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (lower(*text) != lower(*prefix))
            return false;
    return true;
}

const char* findNoCase(const char* text, const char* name)
{
    for (; *text; ++text)
        if (startsWithNoCase(text, name))
            return text;
    return nullptr;
}

} // namespace

// --- Connection ----------------------------------------------------------------------

HTTPConnection::HTTPConnection()
{
    // The socket is made here and not in open(), which just tests it; after close() this object
    // cannot be opened again.
    m_socket.Create();
}

HTTPConnection::~HTTPConnection()
{
    closeFrom("Ov::HTTPConnection::~HTTPConnection");
}

// Starts the connect and returns without waiting for it. False means that it could not even be
// started; a later failure shows up in the send task.
bool HTTPConnection::open(const Address& address)
{
    m_address = address;
    HTTP_LOG(LOG_INFO, "Ov::HTTPConnection::open", "HTTPConnection: Opening connection to %s.",
             address.toString().CStr());
    const bool isOpen = m_socket.IsOpen();
    if (!isOpen || !m_socket.SetBlocking(false)) {
        HTTP_LOG(LOG_ERROR, "Ov::HTTPConnection::open",
                 "HTTPConnection: Failed configuring connection (socket error: %d, valid: %s), connection not opened.",
                 int32(m_socket.GetError()), isOpen ? "true" : "false");
        return false;
    }
    // Readiness tests only poll.
    m_socket.SetWaitTime(0);
    if (m_socket.Connect(address.getAddress().toString().CStr(), address.getPort()))
        return true;
    // A non-blocking connect normally reports one of these two codes while it is under way, so
    // they count as success.
    const uint32 error = m_socket.GetError();
    if (error == Pivra::SocketErrors::WouldBlock || error == Pivra::SocketErrors::InProgress)
        return true;
    HTTP_LOG(LOG_ERROR, "Ov::HTTPConnection::open", "HTTPConnection: Connection failed (socket error: %d).",
             int32(error));
    return false;
}

// Returns the ID that onSendRequest() will carry, or 0 when there is no core or task manager. The
// task gets a plain pointer to m_socket, so the connection must outlive it.
uint32 HTTPConnection::send(const Pivra::PivraString& request)
{
    Core* core = Core::getInstance();
    if (!core || !core->getTaskManager())
        return 0;
    return core->getTaskManager()->push(
        Pivra::PivraNewWith<NetworkTaskHTTPSend>(Pivra::GetDefaultAllocator(), &m_socket, request), this, 0, 0);
}

// The function name goes into the log, to show whether close() or the destructor closed the
// socket. A socket already closed is left alone, so closing twice logs once.
void HTTPConnection::closeFrom(const char* function)
{
    if (!m_socket.IsOpen())
        return;
    HTTP_LOG(LOG_INFO, function, "HTTPConnection: Closing connection to %s.", m_address.toString().CStr());
    m_socket.Close();
}

void HTTPConnection::close()
{
    closeFrom("Ov::HTTPConnection::close");
}

void HTTPConnection::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    // send() pushes its tasks with tag 0, and the cast below relies on that to know the task's
    // type.
    if (tag != 0) {
        HTTP_LOG(LOG_FATAL, "Ov::HTTPConnection::onTaskDone", "Default case should not occur.");
        OV_ASSERT_TEXT(false, "!\"Default case should not occur.\"");
        return;
    }
    // A listener may let the last other reference go during the call.
    SharedPointer<HTTPConnection> self(this);
    NetworkTaskHTTPSend* send = static_cast<NetworkTaskHTTPSend*>(task);
    // Body and header point into the task's own buffers, so a listener that needs the text after
    // the call must copy it. A missing body is handed over as empty text, not as null.
    const char* body = send && send->getBody() ? send->getBody() : "";
    const char* header = send ? send->getHeader() : "";
    const int32 status = send ? send->getStatusCode() : 0;
    notifyListeners([&](HTTPConnectionListener* listener) {
        listener->onSendRequest(taskID, SharedPointer<HTTPConnection>(this), body, header, status, result);
    });
}

// --- Send task -----------------------------------------------------------------------

NetworkTaskHTTPSend::NetworkTaskHTTPSend(Pivra::TcpSocket* socket, const Pivra::PivraString& request)
    : m_socket(socket), m_request(request)
{
    // growBody() adds the terminating zero itself, so this makes a first buffer of exactly
    // kBodySize bytes.
    growBody(kBodySize - 1);
}

NetworkTaskHTTPSend::~NetworkTaskHTTPSend()
{
    Pivra::PivraFree(m_body);
}

// Makes the copy of the request that goes into the log, with the value of each "gid" field starred
// out: "?gid=AB12&locale=en" becomes "?gid=****&locale=en". The request that is sent stays
// unchanged.
Pivra::PivraString NetworkTaskHTTPSend::maskApplicationKey(const Pivra::PivraString& request)
{
    // A copy of its own: strings share their buffers.
    Pivra::PivraString copy;
    if (request.GetLength() == 0)
        return copy;
    copy.Append(request.Data(), request.GetLength());
    char* text = const_cast<char*>(copy.CStr());
    for (char* at = std::strstr(text, "gid="); at; at = std::strstr(at + 1, "gid=")) {
        // Accepts the name just at the start of the text or behind '?' or '&', so a longer name
        // that ends in "gid" is not touched.
        if (at != text && at[-1] != '?' && at[-1] != '&')
            continue;
        // Stops at the end of the value: the next field, the blank before the HTTP version, or the
        // end of the line.
        for (char* value = at + 4; *value && *value != '&' && *value != ' ' && *value != '\r' && *value != '\n';
             ++value)
            *value = '*';
    }
    return copy;
}

// Runs before the first reply header and again after a 100 reply, whose header must not mix with
// the final one. The zeros also serve as terminators, because the bytes read later are used as
// text.
void NetworkTaskHTTPSend::resetHeader()
{
    m_headerPos = 0;
    std::memset(m_version, 0, sizeof(m_version));
    m_statusCode = 0;
    m_contentLength = 0;
    m_chunked = 0;
    m_connectionClose = 0;
    std::memset(m_header, 0, sizeof(m_header));
    m_headerStarted = false;
}

// Keeps the buffer and its capacity and clears just the contents and the chunk state.
void NetworkTaskHTTPSend::resetBody()
{
    m_chunkLeft = 0;
    m_chunkSize = 0;
    if (m_body)
        std::memset(m_body, 0, m_bodyCapacity);
    m_bodyPos = 0;
    m_bodyComplete = 0;
    m_bodyReceived = 0;
    m_chunkTrailerDue = false;
    m_chunkLinePos = 0;
    m_chunkExtension = false;
}

// Makes room for size bytes of body plus a terminating zero. Existing bytes stay in place, and on
// false m_body and m_bodyCapacity are unchanged.
bool NetworkTaskHTTPSend::growBody(uint32 size)
{
    if (size + 1 <= m_bodyCapacity)
        return true;
    if (size > kMaxBodySize) {
        HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveData",
                 "HTTPConnection: Response data too big: %u bytes, max allowed: %u.", size, kMaxBodySize);
        return false;
    }
    // Doubling keeps a long chunked reply from growing byte by byte.
    uint32 capacity = m_bodyCapacity ? m_bodyCapacity : kBodySize;
    // For example, a buffer of 1000 bytes asked for 2500 goes to 2000 and then 4000.
    while (capacity < size + 1)
        capacity *= 2;
    // The limit can cut the doubled value but still leaves enough, since size is at most
    // kMaxBodySize at this point.
    if (capacity > kMaxBodySize + 1)
        capacity = kMaxBodySize + 1;
    char* grown = static_cast<char*>(Pivra::PivraRealloc(m_body, capacity, Pivra::GetDefaultAllocator()));
    if (!grown)
        return false;
    // Clears the new part alone, so the bytes behind the received body are zero.
    std::memset(grown + m_bodyCapacity, 0, capacity - m_bodyCapacity);
    m_body = grown;
    m_bodyCapacity = capacity;
    return true;
}

// Runs one step of the state machine per call and returns true when the task is over. State 0
// waits until the socket can be written, 1 sends, 2 waits for data, 3 reads the header and 4 the
// body. State 5 has no case of its own: the default branch ends the task at the next update.
bool NetworkTaskHTTPSend::update(uint32)
{
    bool readable = false;
    bool writable = false;
    bool failed = false;
    switch (m_state) {
    case 0:
        // A time-out is the normal answer while the socket is not ready, since open() set the wait
        // time to 0. Other errors are logged, but the failed flag alone ends the task.
        if (!m_socket->Select(nullptr, &writable, &failed) && m_socket->GetError() != Pivra::SocketErrors::TimedOut)
            HTTP_LOG(LOG_WARN, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Socket state check failed before sending request (socket error: %d).",
                     int32(m_socket->GetError()));
        if (failed) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: OOB data or error detected.");
            m_result = CoreResult::SOCKET_SEND_ERROR;
            return true;
        }
        // A writable socket also means that the connect started by open() has finished.
        if (writable) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Socket ready to send request.");
            m_state = 1;
        }
        return false;
    case 1: {
        const uint32 length = m_request.GetLength();
        // The text is logged while nothing has gone out yet, so the later parts of a split request
        // do not repeat it.
        if (m_sent == 0) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Request to send:\n%s\n",
                     maskApplicationKey(m_request).CStr());
        }
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Attempting to send %d bytes.",
                 int32(length - m_sent));
        int64 sent = m_socket->Send(m_request.CStr() + m_sent, length - m_sent);
        // A full send buffer is no failure: it counts as zero bytes sent, and the task goes back
        // to waiting.
        if (sent < 0 && m_socket->GetError() == Pivra::SocketErrors::WouldBlock)
            sent = 0;
        if (sent < 0) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Send request failed (socket error: %d).", int32(m_socket->GetError()));
            m_result = CoreResult::SOCKET_SEND_ERROR;
            return true;
        }
        m_sent += uint32(sent);
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Sent %d bytes, remaining %d bytes.",
                 int32(sent), int32(length - m_sent));
        // The rest goes out once the socket can take it again.
        if (m_sent < length) {
            // With 120 of 300 bytes sent, the next pass through state 1 starts at offset 120 and
            // sends the other 180.
            m_state = 0;
            return false;
        }
        // Clears both before the first byte of the reply is read; readHeader() and readBody()
        // continue from these positions.
        resetHeader();
        resetBody();
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Waiting for response.");
        m_state = 2;
        return false;
    }
    case 2:
        if (!m_socket->Select(&readable, nullptr, &failed) && m_socket->GetError() != Pivra::SocketErrors::TimedOut)
            HTTP_LOG(LOG_WARN, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Socket state check failed before receiving response (socket error: %d).",
                     int32(m_socket->GetError()));
        if (failed) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: OOB data or error detected.");
            m_result = CoreResult::SOCKET_RECEIVE_ERROR;
            // The result is set here, and state 5 ends the task at the next update.
            m_state = 5;
        } else if (readable) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Socket ready to receive response header.");
            m_state = 3;
        }
        return false;
    case 3: {
        // State 3 is entered again at each update until the header is whole; the flag keeps this
        // line from being logged each time.
        if (!m_headerStarted) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Receiving response header.");
            m_headerStarted = true;
        }
        const Read read = readHeader();
        if (read == Read::Failed) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Failed to receive response header.");
            m_result = CoreResult::HTTP_CONNECTION_INVALID_HEADER;
            m_state = 5;
            return false;
        }
        // The rest of a header split over several segments comes with later updates.
        if (read == Read::Pending)
            return false;
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Response header received:\n%s\n",
                 m_header);
        // Must wait for the whole header, because the fields are searched in the complete text.
        if (!parseHeader()) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Failed to parse response header.");
            m_result = CoreResult::HTTP_CONNECTION_INVALID_HEADER;
            m_state = 5;
            return false;
        }
        if (m_statusCode == 100) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Received response header (HTTP code: %d), remote host requesting remaining of "
                     "the request.",
                     m_statusCode);
            // The whole request is already out: only the final status is still to come.
            resetHeader();
            m_state = 2;
        } else if (m_statusCode == 200) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update",
                     "HTTPConnection: Received response header (HTTP code: %d), receiving response data.",
                     m_statusCode);
            m_state = 4;
        } else {
            HTTP_LOG(LOG_WARN, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Received response header (HTTP code: %d).",
                     m_statusCode);
            // Any other status ends the task with its body unread and m_result untouched; the
            // listener sees the status code and an empty body.
            m_state = 5;
        }
        return false;
    }
    case 4:
        // False is a failure. True with m_bodyComplete still 0 means that more is to come, so the
        // state stays 4.
        if (!readBody()) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Failed to receive response data.");
            m_result = CoreResult::HTTP_CONNECTION_INVALID_DATA;
            m_state = 5;
        } else if (m_bodyComplete) {
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::update", "HTTPConnection: Received response data.");
            m_state = 5;
        }
        return false;
    default:
        return true;
    }
}

// Reads until the empty line that ends the header. It takes one byte at a time so that no byte of
// the body is taken from the socket with it; readBody() then starts exactly at the first body
// byte.
NetworkTaskHTTPSend::Read NetworkTaskHTTPSend::readHeader()
{
    for (;;) {
        // Leaves the last byte of m_header zero, so the header is terminated text even at its
        // greatest length.
        if (m_headerPos + 1 >= kHeaderSize) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveHeader",
                     "HTTPConnection: The header is too big: %u, max allowed: %u.", m_headerPos, kHeaderSize);
            return Read::Failed;
        }
        const int64 received = m_socket->Receive(m_header + m_headerPos, 1);
        // Zero bytes means that the other side closed the connection, here before the header was
        // complete.
        if (received == 0) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveHeader",
                     "HTTPConnection: Remote connection shutdown (socket error: %d).", int32(m_socket->GetError()));
            return Read::Failed;
        }
        if (received < 0) {
            // Nothing more has arrived yet. m_headerPos stays, and the next update reads on from
            // there.
            if (m_socket->GetError() == Pivra::SocketErrors::WouldBlock)
                return Read::Pending;
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveHeader",
                     "HTTPConnection: Receive failed while reading header (socket error: %d , bytes receives: %d).",
                     int32(m_socket->GetError()), int32(m_headerPos));
            return Read::Failed;
        }
        ++m_headerPos;
        // The end is looked for over the whole header, also across updates.
        if (m_headerPos >= 4 && std::memcmp(m_header + m_headerPos - 4, "\r\n\r\n", 4) == 0)
            return Read::Complete;
    }
}

// Copies the value of a header field, whose name may be in any case, as text. The caller's buffer
// needs 15 bytes, for 14 characters and the terminating zero; on false it is left as it was.
bool NetworkTaskHTTPSend::findField(const char* name, char* value) const
{
    const char* at = findNoCase(m_header, name);
    if (!at)
        return false;
    const char* colon = std::strchr(at + std::strlen(name), ':');
    if (!colon)
        return false;
    const char* start = colon + 2;
    if (start > m_header + std::strlen(m_header))
        return false;
    const char* end = std::strstr(start, "\r\n");
    if (!end || end - start >= 15)
        return false;
    std::memcpy(value, start, size_t(end - start));
    value[end - start] = 0;
    return true;
}

// Takes the status line apart and, for a 200 reply, the fields that tell how the body ends.
// "HTTP/1.1 200 OK" gives version "HTTP/1.1" and status 200.
bool NetworkTaskHTTPSend::parseHeader()
{
    if (!startsWithNoCase(m_header, "http")) {
        HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::parseHeader", "HTTPConnection: Failed to read HTTP header.");
        return false;
    }
    const char* blank = std::strchr(m_header, ' ');
    if (!blank || blank - m_header > 14) {
        HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::parseHeader", "HTTPConnection: Failed to read HTTP version.");
        return false;
    }
    // Copies no terminating zero; resetHeader() has already cleared m_version.
    std::memcpy(m_version, m_header, size_t(blank - m_header));
    const char* code = blank + 1;
    // Also stops at the line end, so a status line without a reason text is accepted.
    const char* codeEnd = code + std::strcspn(code, " \r\n");
    char codeText[15] = {};
    int32 status = 0;
    // The order matters: the length tests come before the copy, and the copy before the number is
    // read. codeText starts zeroed, so the copied digits are terminated.
    if (codeEnd - code > 14 || codeEnd == code ||
        (std::memcpy(codeText, code, size_t(codeEnd - code)), !Platform::ParseInt32(codeText, status))) {
        HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::parseHeader", "HTTPConnection: Failed to read HTTP status code.");
        return false;
    }
    m_statusCode = status;
    // Without a 200 status no body is read, so such a reply may lack the length fields without
    // being rejected.
    if (m_statusCode != 200)
        return true;

    char value[15] = {};
    // The coding comes first: a chunked reply needs no length.
    if (findField("Transfer-Encoding", value)) {
        m_chunked = startsWithNoCase(value, "chunked") ? 1 : 0;
    } else {
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::parseHeader",
                 "HTTPConnection: Could not find HTTP parameter: \"Transfer-Encoding\", assuming NOT \"chunked\".");
        m_chunked = 0;
    }
    // Without chunks the length is the one sign of where the body ends, so a reply that lacks it
    // is refused.
    if (!m_chunked) {
        uint32 length = 0;
        if (!findField("Content-Length", value) || !Platform::ParseUInt32(value, length)) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::parseHeader",
                     "HTTPConnection: Failed to read HTTP parameter: \"Content-Length\".");
            return false;
        }
        m_contentLength = length;
    }
    if (findField("Connection", value)) {
        m_connectionClose = startsWithNoCase(value, "close") ? 1 : 0;
    } else {
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::parseHeader",
                 "HTTPConnection: Could not find HTTP parameter: \"Connection\", assuming \"close\".");
        m_connectionClose = 1;
    }
    return true;
}

// Reads the line in front of a chunk, which gives its size in hexadecimal: "1A;x=1" gives 26. The
// part read so far stays in m_chunkLine, so a line split over several updates is continued after
// Pending.
NetworkTaskHTTPSend::Read NetworkTaskHTTPSend::readChunkSize()
{
    for (;;) {
        char c = 0;
        const int64 received = m_socket->Receive(&c, 1);
        if (received == 0) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::readChunkSize",
                     "HTTPConnection: Remote connection shutdown (socket error: %d).", int32(m_socket->GetError()));
            return Read::Failed;
        }
        if (received < 0) {
            if (m_socket->GetError() == Pivra::SocketErrors::WouldBlock)
                return Read::Pending;
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::readChunkSize",
                     "HTTPConnection: Receive failed while reading chunk size (socket error: %d , bytes receives: %d).",
                     int32(m_socket->GetError()), int32(m_chunkLinePos));
            return Read::Failed;
        }
        if (c == '\n') {
            m_chunkLine[m_chunkLinePos] = 0;
            // Worked out before the two resets below, which would make every line look empty.
            const bool empty = m_chunkLinePos == 0 && !m_chunkExtension;
            m_chunkLinePos = 0;
            m_chunkExtension = false;
            // The CR LF that follows a chunk's data.
            if (m_chunkTrailerDue && empty) {
                // Accepts one empty line per finished chunk and then goes on to the real size
                // line.
                m_chunkTrailerDue = false;
                continue;
            }
            uint32 size = 0;
            if (!Platform::ParseUInt32(m_chunkLine, size, nullptr, 16)) {
                HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::readChunkSize",
                         "HTTPConnection: Invalid chunk size line \"%s\".", m_chunkLine);
                return Read::Failed;
            }
            // m_chunkSize keeps the full size, where 0 marks the last chunk; m_chunkLeft counts
            // down as the data comes in.
            m_chunkSize = size;
            m_chunkLeft = size;
            HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::readChunkSize", "HTTPConnection: chunk size read: %u.", size);
            return Read::Complete;
        }
        // The carriage return is dropped, as is everything behind a ';' up to the line end.
        if (c == '\r' || m_chunkExtension)
            continue;
        if (c == ';') {
            m_chunkExtension = true;
            continue;
        }
        // At most 64 characters are kept, and the terminating zero may go to index 64, so
        // m_chunkLine needs 65 bytes.
        if (m_chunkLinePos >= 64) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::readChunkSize", "HTTPConnection: chunk size too big.");
            return Read::Failed;
        }
        m_chunkLine[m_chunkLinePos++] = c;
    }
}

// Needs one free byte behind the received data, which the first limit on readSize in readBody()
// leaves.
void NetworkTaskHTTPSend::finishBody()
{
    m_body[m_bodyReceived] = 0;
    m_bodyComplete = 1;
}

// Does at most one receive of body data per call, so a long reply is spread over several updates.
// False means failure; m_bodyComplete tells when the body is whole.
bool NetworkTaskHTTPSend::readBody()
{
    if (m_chunked) {
        // No data is left in the current chunk, or none has begun, so a size line comes next in
        // the stream.
        if (m_chunkLeft == 0) {
            const Read read = readChunkSize();
            if (read == Read::Failed) {
                HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveData", "HTTPConnection: Failed to read chunk size.");
                return false;
            }
            if (read == Read::Pending)
                return true;
            if (m_chunkSize == 0) {
                finishBody();
                HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::receiveData", "HTTPConnection: Response received:\n%s\n",
                         m_body);
                return true;
            }
        }
        // Asks for room for the whole chunk at once. The sum stays the same while the chunk is
        // read: 100 received and 50 left is 150, as is 120 and 30, so later calls need not grow
        // the buffer.
        if (!growBody(m_bodyReceived + m_chunkLeft))
            return false;
    } else {
        // An empty body is complete without a receive: the server may already have closed.
        if (m_bodyReceived >= m_contentLength) {
            finishBody();
            return true;
        }
        if (!growBody(m_contentLength))
            return false;
    }
    // Free space without the byte for the terminating zero.
    uint32 readSize = m_bodyCapacity - 1 - m_bodyPos;
    // Must not read past the chunk, because the bytes behind it are the line end and the next
    // size. With 899 bytes free and 26 left in the chunk, 26 are asked for.
    if (m_chunked && readSize > m_chunkLeft)
        readSize = m_chunkLeft;
    if (!m_chunked && m_contentLength != 0 && readSize > m_contentLength - m_bodyReceived)
        readSize = m_contentLength - m_bodyReceived;
    HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::receiveData", "HTTPConnection: Attempting to receive %d bytes.",
             int32(readSize));
    int64 received = m_socket->Receive(m_body + m_bodyPos, readSize);
    if (received < 0) {
        if (m_socket->GetError() != Pivra::SocketErrors::WouldBlock) {
            HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveData",
                     "HTTPConnection: Receive response failed (socket error: %d , bytes receives: %d).",
                     int32(m_socket->GetError()), int32(m_bodyReceived));
            return false;
        }
        // Nothing has come yet.
        return true;
    }
    // The other side closed before the promised data was complete, so the part received is not
    // taken as a body.
    if (received == 0) {
        HTTP_LOG(LOG_ERROR, "Ov::NetworkTaskHTTPSend::receiveData",
                 "HTTPConnection: Remote connection shutdown (socket error: %d).", int32(m_socket->GetError()));
        return false;
    }
    HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::receiveData", "HTTPConnection: Received %d bytes, remaining %d bytes.",
             int32(received), int32(m_chunked ? m_chunkLeft : m_contentLength - m_bodyReceived));
    // Both counters start at 0 and move together, so the next receive continues right behind the
    // data.
    m_bodyReceived += uint32(received);
    m_bodyPos += uint32(received);
    if (m_chunked) {
        m_chunkLeft -= uint32(received);
        // The line end behind the chunk's data is still unread; the flag tells readChunkSize() to
        // skip it.
        if (m_chunkLeft == 0)
            m_chunkTrailerDue = true;
        return true;
    }
    // The last bytes complete the body in this same call, so no further receive is tried on a
    // connection that may already be closed.
    if (m_bodyReceived >= m_contentLength) {
        finishBody();
        HTTP_LOG(LOG_INFO, "Ov::NetworkTaskHTTPSend::receiveData", "HTTPConnection: Response received:\n%s\n", m_body);
    }
    return true;
}

} // namespace Ov
