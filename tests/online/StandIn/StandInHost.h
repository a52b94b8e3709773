#pragma once
// A stand-in for the configuration host, for tests only: a server on
// 127.0.0.1 (port chosen by the system) that records every request and
// answers each connection with the next scripted reply. It has its own small
// HTTP reader and shares no code with the client.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace StandIn {

struct Request {
    std::string bytes; // everything read, exactly as it came
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // An "Expect: 100-continue" was answered with "100 Continue", and how many body bytes had come before it.
    bool continued = false;
    size_t bodyBytesBeforeContinue = 0;
};

// The parts of a multipart/related upload, as the stand-in's own reader finds them.
struct Multipart {
    bool ok = false;
    std::string rootContentType;
    std::string root;
    std::string binaryContentID; // without the angle brackets
    std::string binaryEncoding;
    std::string binary;
};

struct Reply {
    // Sent in order; the server waits delayMs before each segment after the first.
    std::vector<std::string> segments;
    int delayMs = 0;
    // Reads the request and never answers; the connection stays open until the host stops.
    bool silent = false;
    // Bytes of the client's request read per poll pass (0: as many as come); a
    // small value keeps the client's send buffer full.
    size_t readChunk = 0;
    // The segments from holdFrom on wait until the test opens the gate (or the host stops).
    size_t holdFrom = 0;
    std::shared_ptr<std::atomic<bool>> gate;
    // Leaves an "Expect: 100-continue" unanswered (the client then sends after its own wait).
    bool ignoreExpect = false;
    // When set, the answer is made from the request it answers (a stand-in that keeps a store).
    std::function<Reply(const Request&)> answer;
};

class Host {
public:
    // At most maxConnections are served; the loop ends after maxRunMs at the latest.
    explicit Host(int maxConnections = 64, int maxRunMs = 60000);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    uint16_t port() const { return m_port; }
    // The reply for the next connection; without one a connection gets the configuration document.
    void script(Reply reply);
    std::vector<Request> requests() const;
    size_t requestCount() const;
    void stop();

    // The RESPONSE document whose end points point back at this host.
    std::string configurationDocument() const;
    static Reply ok(const std::string& body, const std::string& extraHeaders = "");
    Reply configurationReply() const { return ok(configurationDocument()); }
    // The authentication service: a token ("" writes the empty element), or an answer without one.
    static Reply authenticated(const std::string& token);
    static Reply authenticationWithoutToken();
    // A SOAP fault (status 500) and a 500 without a body.
    static Reply fault(const std::string& faultCode, const std::string& faultString, const std::string& errorNumber,
                       const std::string& description);
    static Reply emptyFault();
    // A SOAP answer (status 200) whose body holds the given text.
    static Reply soap(const std::string& body);
    // The content service's answers: the game's field definitions (content type 1 with the
    // common fields, content type 7 with a custom searchable String 100 "ProfileName", an Int32
    // 101 "ProfileLevel" and a ByteBuffer 102), a new content id, a search answer of the given contents and counts.
    static Reply fieldDefinitions();
    static Reply newContentID(const std::string& id);
    static Reply search(const std::vector<std::string>& contents, const std::string& returned,
                        const std::string& total);
    // The stand-in's own scanner: the text of the first element of that name, "" for an
    // empty one, "<none>" when there is none.
    static std::string element(const std::string& body, const std::string& name);
    static std::string header(const Request& request, const std::string& name);
    // The method of a SOAP call: the last part of its quoted action.
    static std::string action(const Request& request);
    // Splits a multipart/related body at the boundary of its Content-Type.
    static Multipart multipart(const Request& request);
    // A download of stored bytes in pieces, delayMs apart (a slow body).
    static Reply download(const std::string& bytes, size_t pieces = 1, int delayMs = 0);
    // Announces all the bytes, sends the first sent of them and closes (a dropped connection).
    static Reply dropped(const std::string& bytes, size_t sent);
    // A chunked body in pieces of chunkSize.
    static Reply chunked(const std::string& body, size_t chunkSize, const std::string& extraHeaders = "");

private:
    void run();
    void serve(int socket, const Reply& reply);
    // Reads one request (chunked bodies too); false when the peer went or the host stops.
    bool readRequest(int socket, Request& request, const Reply& reply);
    bool readSome(int socket, std::string& into, size_t chunk);

    int m_listen = -1;
    uint16_t m_port = 0;
    int m_maxConnections;
    int m_maxRunMs;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace StandIn
