#pragma once
// The core's own HTTP/1.1 client: one non-blocking TCP socket of the base
// library, polled once per task-manager update by a send task per request.
// The caller builds the complete request text itself.
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "base/Socket.h"
#include "base/String.h"

namespace Ov {

class HTTPConnection;

class HTTPConnectionListener {
public:
    virtual ~HTTPConnectionListener() = default;
    // The two texts are NUL-terminated and valid only during the call; a
    // status other than 200 comes with an empty body.
    virtual void onSendRequest(uint32 /*taskID*/, SharedPointer<HTTPConnection> /*connection*/, const char* /*body*/,
                               const char* /*header*/, int32 /*status*/, Result /*result*/)
    {
    }
};

class HTTPConnection : public SharedPointable, public TaskListener, public Listenable<HTTPConnectionListener> {
public:
    HTTPConnection();
    ~HTTPConnection() override;

    // Starts a non-blocking connect; true while it succeeded or is under way.
    bool open(const Address& address);
    // Pushes a send task for the request; its task id.
    uint32 send(const Pivra::PivraString& request);
    void close();

    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

    Pivra::TcpSocket& getSocket() { return m_socket; }

private:
    void closeFrom(const char* function);

    Pivra::TcpSocket m_socket;
    Address m_address;
};

class NetworkTaskHTTPSend : public Task {
public:
    static constexpr uint32 kHeaderSize = 1024;
    static constexpr uint32 kBodySize = 8192;
    // A body larger than this is refused.
    static constexpr uint32 kMaxBodySize = 1024 * 1024;

    NetworkTaskHTTPSend(Pivra::TcpSocket* socket, const Pivra::PivraString& request);
    ~NetworkTaskHTTPSend() override;
    NetworkTaskHTTPSend(const NetworkTaskHTTPSend&) = delete;
    NetworkTaskHTTPSend& operator=(const NetworkTaskHTTPSend&) = delete;

    const char* getName() override { return "NetworkTaskHTTPSend"; }
    Result start() override { return CoreResult::SUCCESS; }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    bool update(uint32 elapsedMs) override;

    const char* getHeader() const { return m_header; }
    const char* getBody() const { return m_body; }
    int32 getStatusCode() const { return m_statusCode; }
    int32 getState() const { return m_state; }

    // The request with the value of a "gid" parameter shown as asterisks.
    static Pivra::PivraString maskApplicationKey(const Pivra::PivraString& request);

private:
    enum class Read { Complete, Pending, Failed };

    void resetHeader();
    void resetBody();
    Read readHeader();
    bool parseHeader();
    // The field's value (up to 14 characters) into value; false when not found.
    bool findField(const char* name, char* value) const;
    bool readBody();
    Read readChunkSize();
    // Room for at least size bytes and the zero byte after them.
    bool growBody(uint32 size);
    void finishBody();

    uint32 m_headerPos = 0;
    char m_version[15] = {};
    int32 m_statusCode = 0;
    uint32 m_contentLength = 0;
    uint8 m_chunked = 0;
    uint8 m_connectionClose = 0;
    char m_header[kHeaderSize] = {};
    uint32 m_chunkLeft = 0;
    uint32 m_chunkSize = 0;
    char* m_body = nullptr;
    uint32 m_bodyCapacity = 0;
    uint32 m_bodyPos = 0;
    uint8 m_bodyComplete = 0;
    uint32 m_bodyReceived = 0;
    // The CR LF after a complete chunk's data is still to be read.
    bool m_chunkTrailerDue = false;
    char m_chunkLine[65] = {};
    uint32 m_chunkLinePos = 0;
    bool m_chunkExtension = false;
    bool m_headerStarted = false;
    Pivra::TcpSocket* m_socket;
    Pivra::PivraString m_request;
    uint32 m_sent = 0;
    Result m_result = CoreResult::SUCCESS;
    int32 m_state = 0;
};

} // namespace Ov
