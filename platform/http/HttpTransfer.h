#pragma once
// The HTTP sender of the online client, on libcurl: a session (one multi
// handle sharing names and connections) and transfers driven without
// blocking from the caller's thread. TLS peer and host verification is
// always on; nothing here can turn it off. No curl type leaves this folder.
#include "platform/PlatformTypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Http {

// Why a transfer did not end with an answer; the caller maps these to its own codes.
enum class EFailure {
    None,
    Internal,       // multi or internal failure
    Connection,     // name resolution or connect refused
    Other,          // anything else (a refused protocol, a malformed address...)
    ConnectTimeout,
    SendStalled,    // no progress while sending for the stall limit
    ReceiveStalled, // no progress while receiving for the stall limit
    ReadRefused,    // the body source refused
    WriteRefused,   // the body sink refused
    SendReceive,    // the connection failed while sending or receiving
    TlsVerify,      // the peer's certificate does not verify (host name among it)
    TlsBadCertificate,
    TlsUnknownCa,
    Tls,
};

// Returned by a body source to refuse (the transfer ends with ReadRefused).
constexpr size_t kReadRefused = static_cast<size_t>(-1);

struct SRequest {
    std::string m_Url;
    bool m_Post = false;
    // Complete header lines ("Name: value"); "Name:" removes a default header.
    std::vector<std::string> m_Headers;
    // The body of a POST: filled into the buffer, 0 at the end, or kReadRefused.
    std::function<size_t(char* buffer, size_t size)> m_Read;
    // Total size of the body; -1 sends it chunked.
    int64 m_BodyLength = 0;
    // The answer's body; false refuses (the transfer ends with WriteRefused).
    std::function<bool(const char* bytes, size_t size)> m_Write;
    // A CA file of its own instead of the system's store; empty: the system's.
    std::string m_CaFile;
    uint32 m_ConnectTimeoutMs = 30000;
    // No byte moved for this long while sending or receiving ends the transfer.
    uint32 m_StallLimitMs = 60000;
};

class CSession;

class CTransfer {
public:
    CTransfer();
    ~CTransfer();
    CTransfer(const CTransfer&) = delete;
    CTransfer& operator=(const CTransfer&) = delete;

    // False with an error text when libcurl refused the set-up.
    bool Start(CSession& session, SRequest request, std::string& error);
    // One non-blocking step; true once the transfer ended (or never started).
    bool Pump();
    // Removes the transfer at once; never blocks.
    void Cancel();
    // For a transfer thread: sleeps until the session's sockets have work, at most ms.
    void Wait(uint32 ms);

    bool IsDone() const;
    EFailure GetFailure() const;
    // The answer's status; 0 without an answer.
    int32 GetStatus() const;
    // libcurl's text of the failure.
    const std::string& GetError() const;
    // Body bytes handed over by the source so far, and upload progress on the wire.
    uint64 GetBodyBytesRead() const;
    uint64 GetBytesSent() const;
    uint64 GetBytesReceived() const;

    struct SState;

private:
    std::unique_ptr<SState> m_State;
};

class CSession {
public:
    CSession();
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // False with libcurl's text when the handles could not be made.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const;

    struct SHandles;
    SHandles* GetHandles() { return m_Handles.get(); }

private:
    std::unique_ptr<SHandles> m_Handles;
};

struct SUrlParts {
    std::string m_Scheme;
    std::string m_Host;
    uint16 m_Port = 0;
    std::string m_Path;
    std::string m_Extra; // the query with its "?"
};

// Splits an absolute URL; an address without a scheme is refused.
bool CrackUrl(const std::string& url, SUrlParts& parts);
// 127.0.0.0/8, "::1" and "localhost".
bool IsLoopbackHost(const std::string& host);

} // namespace Platform::Http
