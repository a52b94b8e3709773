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
    // At most maxConnections are served; the loop ends after maxRunMs of an
    // idle machine at the latest (scaled as the tests' run bounds are).
    explicit Host(int maxConnections = 64, int maxRunMs = 60000);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    uint16_t port() const { return m_port; }
    // The reply for the next connection; without one a connection gets the configuration document.
    void script(Reply reply);
    // Answers the connections no scripted reply is left for (instead of the configuration document).
    void answerOthersBy(std::function<Reply(const Request&)> answer);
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
    std::function<Reply(const Request&)> m_others;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

// A content service that keeps what is uploaded to it, for the cases that run
// several operations (or several programs) against one service: it answers the
// configuration, the log-in (its one token), the field definitions, searches
// from its records (by content type, user name and title), new ids, uploads,
// their completion (a fault unless the signature is the stored byte count) and
// deletes, and serves each completed record's bytes at its "a:DownloadURL".
// A content call without the user service host, the token or the game key is
// refused with a fault and counted.
class ContentStore {
public:
    struct Record {
        std::string id;
        std::string type;
        std::string user;
        std::string title;
        std::string modified;
        std::string bytes;
        bool complete = false;
    };

    ContentStore(uint16_t port, std::string token, std::string gameKey);
    // Serves every connection of the host no scripted reply is left for.
    static std::shared_ptr<ContentStore> serve(Host& host, const std::string& token, const std::string& gameKey);
    Reply answer(const Request& request);

    std::vector<Record> records() const;
    // Each call in order: its SOAP action, or "GET <path>" for a download, "configuration" else.
    std::vector<std::string> calls() const;
    size_t refused() const;

private:
    Reply contentCall(const std::string& action, const Request& request);
    std::string contentOf(const Record& record) const;

    uint16_t m_port;
    std::string m_token;
    std::string m_gameKey;
    std::string m_user;
    mutable std::mutex m_mutex;
    std::vector<Record> m_records;
    std::vector<std::string> m_calls;
    size_t m_refused = 0;
    int m_nextID = 1;
};

} // namespace StandIn
