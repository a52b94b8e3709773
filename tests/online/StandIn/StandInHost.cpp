/*
 * Runs a small HTTP server on a loopback socket and builds the canned answers it sends. One
 * background thread accepts connections in turn, picks a reply for each, reads the request,
 * records it and writes the reply's segments. The test's thread queues replies and reads the
 * records through the same mutex, while an atomic flag ends the waiting loops. The second half
 * keeps an in-memory content service: it hooks into the server as the fallback answer and turns
 * SOAP calls and plain GETs into changes to, or views of, its list of records under a mutex of its
 * own.
 */
#include "tests/online/StandIn/StandInHost.h"

#include "tests/app/RunBound.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace StandIn {

namespace {

std::string lowerCase(std::string text)
{
    // The cast matters: std::tolower is undefined for a negative value, which a plain char above
    // 0x7F can be.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips blanks at both ends, and at the back a carriage return too. Text of nothing but blanks
// gives an empty string, since there is then no first character to start from.
std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Compares names without regard to case and returns the first match. A missing field and an empty
// one both give an empty string, which suits the parsing below; header() is the variant that tells
// the two apart.
std::string headerValue(const Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.headers)
        if (lowerCase(field) == lowerCase(name))
            return value;
    return {};
}

} // namespace

// The run bound is an idle machine's: a loaded one (or sanitized code) takes
// longer to reach its requests, and a host that stopped serving would fail
// them.
Host::Host(int maxConnections, int maxRunMs)
    : m_maxConnections(maxConnections), m_maxRunMs(maxRunMs * RunBoundFactor())
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, so hosts running side by side do not collide. The
    // port actually given is read back with getsockname below.
    address.sin_port = 0;
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // On failure no thread is started, the port stays 0 and m_listen goes back to -1, so stop()
    // finds nothing to join or close.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_listen, 8) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    socklen_t length = sizeof(address);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, once m_listen and m_port are set: the thread reads both without the lock, and
    // the port does not change afterwards.
    m_thread = std::thread([this] { run(); });
}

Host::~Host()
{
    stop();
}

// The order is flag, join, close. The thread polls and accepts on m_listen until it ends, so
// closing earlier would leave it using a dead or reused descriptor. A second call finds the thread
// no longer joinable and m_listen at -1, so the destructor may follow an explicit stop().
void Host::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
    }
}

void Host::script(Reply reply)
{
    // The server thread takes replies from the front of this queue under the same mutex, so a test
    // may add more while connections are being served.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

void Host::answerOthersBy(std::function<Reply(const Request&)> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_others = std::move(answer);
}

// Returns a copy, which stays valid while the server thread appends. A request is in the list
// before its reply goes out, and one that broke off while being read is there too, with whatever
// had arrived.
std::vector<Request> Host::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t Host::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

namespace {

// The RESPONSE document whose end points point back at the port.
std::string configurationFor(uint16_t port)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RESPONSE>";
    for (const char* name : {"ZabrelAuthServiceURI", "ZabrelUserServiceURI", "ZabrelContentServiceURI",
                             "ZabrelConfigServiceURI", "ZabrelTransferServiceURI"}) {
        // Cuts the six letters "Zabrel" from the front and "URI" from the end:
        // "ZabrelAuthServiceURI" becomes "AuthService", and its address ends in
        // "/AuthService.svc".
        std::string service = std::string(name).substr(6);
        service = service.substr(0, service.size() - 3);
        document += std::string("<") + name + "><VALUE>" + base + service + ".svc</VALUE></" + name + ">";
    }
    document += "<ZabrelAuthServiceActivity><VALUE>StandInActivity</VALUE></ZabrelAuthServiceActivity></RESPONSE>";
    return document;
}

} // namespace

std::string Host::configurationDocument() const
{
    return configurationFor(m_port);
}

// Each line in extraHeaders must bring its own "\r\n", because the blank line that ends the head
// is appended straight after it.
Reply Host::ok(const std::string& body, const std::string& extraHeaders)
{
    Reply reply;
    reply.segments.push_back("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    return reply;
}

namespace {

std::string soapEnvelope(const std::string& body)
{
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + body +
           "</s:Body></s:Envelope>";
}

// Content-Length is counted from the body as passed, so the body must be final here. Like ok(), it
// makes one segment, so delayMs has no effect on such a reply.
Reply withStatus(const std::string& status, const std::string& body)
{
    Reply reply;
    reply.segments.push_back("HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    return reply;
}

} // namespace

// An empty token still produces the result element, in its self-closed form, whereas
// authenticationWithoutToken() leaves that element out altogether. A client may have to treat the
// two differently.
Reply Host::authenticated(const std::string& token)
{
    const std::string result = token.empty() ? "<AuthenticateTesAccountResult/>"
                                             : "<AuthenticateTesAccountResult>" + token + "</AuthenticateTesAccountResult>";
    return withStatus("200 OK", soapEnvelope("<AuthenticateTesAccountResponse>" + result +
                                             "</AuthenticateTesAccountResponse>"));
}

Reply Host::authenticationWithoutToken()
{
    return withStatus("200 OK", soapEnvelope("<AuthenticateTesAccountResponse/>"));
}

// The four texts go into the XML as they are, without escaping, so a caller that passes "<" or "&"
// must escape them itself.
Reply Host::fault(const std::string& faultCode, const std::string& faultString, const std::string& errorNumber,
                  const std::string& description)
{
    return withStatus("500 Internal Server Error",
                      soapEnvelope("<s:Fault><faultcode>" + faultCode + "</faultcode><faultstring xml:lang=\"en-US\">" +
                                   faultString + "</faultstring><detail><ZabrelFault><ErrorNumber>" + errorNumber +
                                   "</ErrorNumber><Description>" + description +
                                   "</Description></ZabrelFault></detail></s:Fault>"));
}

Reply Host::soap(const std::string& body)
{
    return withStatus("200 OK", soapEnvelope(body));
}

Reply Host::fieldDefinitions()
{
    struct Field {
        int id;
        const char* type;
        bool specific;
        bool searchable;
        bool updatable;
        // A field that leaves this empty gets no ClientDefinition element at all, rather than an
        // empty one.
        const char* definition = "";
    };
    // Writes one content type with its fields, in the order of the list. Both groups below go
    // through it, so a change to the element order here reaches all the definitions.
    auto group = [](const std::string& type, const std::vector<Field>& fields) {
        std::string text = "<a:ContentTypeFields><a:ContentType>" + type + "</a:ContentType><a:FieldsDefinitions>";
        for (const Field& f : fields)
            text += "<a:FieldDefinitionDTO><a:ID>" + std::to_string(f.id) + "</a:ID><a:ClientType>" + f.type +
                    "</a:ClientType><a:SpecificFieldDefinition>" + (f.specific ? "true" : "false") +
                    "</a:SpecificFieldDefinition>" +
                    (*f.definition ? std::string("<a:ClientDefinition>") + f.definition + "</a:ClientDefinition>" : "") +
                    "<a:SearchableField>" + (f.searchable ? "true" : "false") +
                    "</a:SearchableField><a:UpdatableField>" + (f.updatable ? "true" : "false") +
                    "</a:UpdatableField></a:FieldDefinitionDTO>";
        return text + "</a:FieldsDefinitions></a:ContentTypeFields>";
    };
    const std::string common = group("1", {{1, "String", false, true, false},
                                           {2, "String", false, true, false},
                                           {4, "Int32", false, true, false},
                                           {5, "Int32", false, false, false},
                                           {6, "String", false, true, true},
                                           {7, "String", false, false, true},
                                           {8, "Int32", false, false, false},
                                           {9, "String", false, false, false},
                                           {11, "String", false, false, false},
                                           {12, "String", false, false, false},
                                           {13, "String", false, true, false}});
    const std::string profile = group("7", {{100, "String", true, true, true, "ProfileName"},
                                            {101, "Int32", true, false, true, "ProfileLevel"},
                                            {102, "ByteBuffer", true, false, false}});
    return soap("<GetFieldsDefinitionsResponse xmlns=\"http://zabrel.invalid/2008/01\"><GetFieldsDefinitionsResult "
                "xmlns:a=\"http://zabrel.invalid/schemas/2008/01\">" +
                common + profile + "</GetFieldsDefinitionsResult></GetFieldsDefinitionsResponse>");
}

Reply Host::newContentID(const std::string& id)
{
    return soap("<NewContentIDResponse><NewContentIDResult>" + id + "</NewContentIDResult></NewContentIDResponse>");
}

// The counts are written as given and not derived from contents, so a test can announce a total
// larger than the page, or counts that disagree with it.
Reply Host::search(const std::vector<std::string>& contents, const std::string& returned, const std::string& total)
{
    std::string text = "<SearchResponse><SearchResult xmlns:a=\"http://zabrel.invalid/schemas/2008/01\">"
                       "<a:ReturnedResultCount>" + returned + "</a:ReturnedResultCount><a:SearchResults>";
    for (const std::string& content : contents)
        text += "<a:Content>" + content + "</a:Content>";
    return soap(text + "</a:SearchResults><a:TotalResultCount>" + total +
                "</a:TotalResultCount></SearchResult></SearchResponse>");
}

Reply Host::emptyFault()
{
    return withStatus("500 Internal Server Error", "");
}

// Scans the text without building a tree, so the first match wins wherever it is nested, and the
// content comes back raw, with inner tags and entities untouched. The prefix is part of the name:
// "a:Title" does not find "<Title>".
std::string Host::element(const std::string& body, const std::string& name)
{
    for (size_t at = body.find("<" + name); at != std::string::npos; at = body.find("<" + name, at + 1)) {
        // Index of the character just behind the name. It tells a real match from a longer name: a
        // search for "a:ID" also hits "<a:IDs>", sees "s" there and goes on to the next hit.
        const size_t after = at + 1 + name.size();
        if (after >= body.size())
            break;
        if (body.compare(after, 2, "/>") == 0)
            return "";
        if (body[after] != '>' && body[after] != ' ')
            continue;
        const size_t open = body.find('>', after);
        const size_t close = body.find("</" + name + ">", open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        return body.substr(open + 1, close - open - 1);
    }
    return "<none>";
}

std::string Host::header(const Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.headers)
        if (lowerCase(field) == lowerCase(name))
            return value;
    return "<none>";
}

std::string Host::action(const Request& request)
{
    const std::string quoted = header(request, "SOAPAction");
    const size_t slash = quoted.find_last_of('/');
    // Takes what lies between the last slash and the closing quote. For "urn/Search" in its quotes
    // the length is 12 and the slash is at 4, so 6 characters from 5 on give Search. The length
    // test keeps the subtraction from wrapping when the slash is the last character. A value
    // without a slash comes back unchanged.
    return slash == std::string::npos || quoted.size() < slash + 2 ? quoted
                                                                   : quoted.substr(slash + 1, quoted.size() - slash - 2);
}

// chunkSize must be above 0, or the loop would not advance. Ten bytes with chunkSize 4 give chunks
// of 4, 4 and 2, then the closing zero chunk. Sizes are written in hexadecimal, as the encoding
// demands, and the whole reply is a single segment.
Reply Host::chunked(const std::string& body, size_t chunkSize, const std::string& extraHeaders)
{
    std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    char size[32];
    for (size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string piece = body.substr(at, chunkSize);
        std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        text += size + piece + "\r\n";
    }
    text += "0\r\n\r\n";
    Reply reply;
    reply.segments.push_back(text);
    return reply;
}

// Strict on purpose of comparison: each early return hands back parts with ok still false and the
// other fields empty, so callers need to look at ok before trusting the rest.
Multipart Host::multipart(const Request& request)
{
    Multipart parts;
    const std::string type = header(request, "Content-Type");
    const size_t at = type.find("boundary=\"");
    if (lowerCase(type).rfind("multipart/related", 0) != 0 || at == std::string::npos)
        return parts;
    // The 10 is the length of the text boundary=" including its quote, so the boundary is read
    // from just behind the opening quote up to the closing one.
    const size_t close = type.find('"', at + 10);
    const std::string delimiter = "--" + type.substr(at + 10, close - at - 10);
    const std::string& body = request.body;
    // The body has to open with the delimiter line itself; text in front of the first part is not
    // accepted.
    if (body.compare(0, delimiter.size() + 2, delimiter + "\r\n") != 0)
        return parts;
    std::vector<std::pair<std::string, std::string>> found; // (headers, content)
    size_t from = delimiter.size() + 2;
    for (;;) {
        // The line break before a delimiter belongs to the delimiter, not to the part. Searching
        // for both together keeps it out of the content, so the binary part compares byte for byte
        // with what was uploaded.
        const size_t next = body.find("\r\n" + delimiter, from);
        if (next == std::string::npos)
            return parts;
        const std::string part = body.substr(from, next - from);
        const size_t split = part.find("\r\n\r\n");
        if (split == std::string::npos)
            return parts;
        // The headers keep the "\r\n" of their last line (split + 2), which lets field() below
        // find a line end for each line. The content starts after the blank line (split + 4).
        found.emplace_back(part.substr(0, split + 2), part.substr(split + 4));
        from = next + 2 + delimiter.size();
        // Two dashes after the delimiter mark the last one, and nothing may follow its line break.
        // Otherwise a plain line break must come, and the next part begins behind it.
        if (body.compare(from, 4, "--\r\n") == 0) {
            if (from + 4 != body.size())
                return parts;
            break;
        }
        if (body.compare(from, 2, "\r\n") != 0)
            return parts;
        from += 2;
    }
    // Exactly two parts are expected, told apart by position: the XML root first, the binary
    // second.
    if (found.size() != 2)
        return parts;
    auto field = [](const std::string& headers, const std::string& name) {
        for (size_t line = 0; line < headers.size();) {
            const size_t stop = headers.find("\r\n", line);
            const std::string text = headers.substr(line, stop - line);
            const size_t colon = text.find(':');
            if (colon != std::string::npos && lowerCase(text.substr(0, colon)) == lowerCase(name))
                return trim(text.substr(colon + 1));
            line = stop + 2;
        }
        return std::string();
    };
    parts.rootContentType = field(found[0].first, "Content-Type");
    parts.root = found[0].second;
    // The header writes the id in angle brackets; without them it can be compared directly with a
    // record's id and with the a:ContentID in the root.
    std::string id = field(found[1].first, "Content-ID");
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>')
        id = id.substr(1, id.size() - 2);
    parts.binaryContentID = id;
    parts.binaryEncoding = field(found[1].first, "Content-Transfer-Encoding");
    parts.binary = found[1].second;
    parts.ok = true;
    return parts;
}

Reply Host::download(const std::string& bytes, size_t pieces, int delayMs)
{
    Reply reply;
    reply.delayMs = delayMs;
    // The head is a segment of its own, so delayMs also applies between the head and the first
    // piece of the body.
    reply.segments.push_back("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n");
    // Rounds up, so pieces is an upper limit: 10 bytes in 4 pieces give 3, 3, 3 and 1, while 5
    // bytes in 4 give just 2, 2 and 1. Zero means one piece. With no bytes the step is 0, but the
    // loop below is not entered.
    const size_t piece = pieces == 0 ? bytes.size() : (bytes.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < bytes.size(); at += piece)
        reply.segments.push_back(bytes.substr(at, piece));
    return reply;
}

// The client learns of the break by the end of the stream: serve() shuts down its sending side
// after this one segment, with fewer bytes delivered than Content-Length announced. A value of
// sent beyond the size sends everything.
Reply Host::dropped(const std::string& bytes, size_t sent)
{
    Reply reply;
    reply.segments.push_back("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n" +
                             bytes.substr(0, sent));
    return reply;
}

// True means that at least one byte was appended; false means the peer closed, the read failed or
// the host is stopping. The 20 ms poll limit is what lets a waiting read notice m_stop.
bool Host::readSome(int socket, std::string& into, size_t chunk)
{
    while (!m_stop) {
        pollfd entry{socket, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        char buffer[65536];
        const size_t size = chunk ? std::min(chunk, sizeof(buffer)) : sizeof(buffer);
        const ssize_t got = ::recv(socket, buffer, size, 0);
        if (got <= 0)
            return false;
        into.append(buffer, size_t(got));
        // The pause after a small read slows the intake, so the client's data piles up on its
        // side.
        if (chunk)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    return false;
}

// Reads into request.bytes and parses from there, so body bytes that arrived together with the
// head are not lost. On false the request keeps what had been read so far.
bool Host::readRequest(int socket, Request& request, const Reply& reply)
{
    const size_t chunk = reply.readChunk;
    std::string& data = request.bytes;
    size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos)
        if (!readSome(socket, data, chunk) || data.size() > 65536)
            return false;
    // Keeps the line break of the last header, so that every search for a line end in the loop
    // below succeeds.
    const std::string head = data.substr(0, end + 2);
    size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    for (size_t at = lineEnd + 2; at < head.size();) {
        const size_t next = head.find("\r\n", at);
        const std::string line = head.substr(at, next - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        at = next + 2;
    }
    size_t bodyAt = end + 4;
    if (!reply.ignoreExpect && lowerCase(headerValue(request, "Expect")) == "100-continue") {
        // Counted before the interim answer is sent: 0 means that no body bytes had been read yet
        // when the server answered.
        request.bodyBytesBeforeContinue = data.size() - bodyAt;
        const char* answer = "HTTP/1.1 100 Continue\r\n\r\n";
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE could end the
        // whole test program.
        if (::send(socket, answer, std::strlen(answer), MSG_NOSIGNAL) <= 0)
            return false;
        request.continued = true;
    }
    if (lowerCase(headerValue(request, "Transfer-Encoding")).find("chunked") != std::string::npos) {
        for (;;) {
            size_t line;
            while ((line = data.find("\r\n", bodyAt)) == std::string::npos)
                if (!readSome(socket, data, chunk))
                    return false;
            // The size is hexadecimal, and strtoul stops at the first other character, so an
            // extension after it is ignored.
            const size_t size = std::strtoul(data.substr(bodyAt, line - bodyAt).c_str(), nullptr, 16);
            // Waits for the size line, the data and the line break behind the data. For "5", a
            // break, "hello" and a break, line is 1 relative to the chunk's start, so 1 + 2 + 5 +
            // 2 = 10 bytes are needed and the next chunk starts at 10. The zero chunk waits for
            // its closing blank line in the same way.
            while (data.size() < line + 2 + size + 2)
                if (!readSome(socket, data, chunk))
                    return false;
            request.body += data.substr(line + 2, size);
            bodyAt = line + 2 + size + 2;
            if (size == 0)
                return true;
        }
    }
    // Without a Content-Length the empty text converts to 0, so a GET is complete as soon as its
    // head is.
    const size_t length = std::strtoul(headerValue(request, "Content-Length").c_str(), nullptr, 10);
    while (data.size() < bodyAt + length)
        if (!readSome(socket, data, chunk))
            return false;
    request.body = data.substr(bodyAt, length);
    return true;
}

// Handles one connection from reading to draining, but leaves closing the socket to run(). The
// read options come from the scripted reply, as the request must be read before an answer function
// can see it.
void Host::serve(int socket, const Reply& scripted)
{
    Request request;
    const bool complete = readRequest(socket, request, scripted);
    {
        // Recorded before the completeness test, so that requests cut short are counted as well.
        // The lock is released before the answer function runs, which may therefore call
        // requests() without a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    if (!complete)
        return;
    // A reply made by the function replaces the scripted one entirely, including its segments,
    // delay, gate and silent flag.
    const Reply reply = scripted.answer ? scripted.answer(request) : scripted;
    // Holds the server's one thread until stop(), so later connections are not accepted meanwhile.
    if (reply.silent) {
        while (!m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    for (size_t i = 0; i < reply.segments.size() && !m_stop; ++i) {
        if (i > 0 && reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        while (reply.gate && i >= reply.holdFrom && !reply.gate->load() && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string& segment = reply.segments[i];
        // send() may take just part of a segment, so the loop goes on from the first unsent byte.
        for (size_t sent = 0; sent < segment.size() && !m_stop;) {
            const ssize_t done = ::send(socket, segment.data() + sent, segment.size() - sent, MSG_NOSIGNAL);
            if (done <= 0)
                return;
            sent += size_t(done);
        }
    }
    // Let the client read everything before the close.
    ::shutdown(socket, SHUT_WR);
    // Drains what the client still sends until it closes, for about two seconds at most. Closing a
    // socket with unread input can make TCP reset the connection, and the client could then lose
    // the end of the reply.
    for (int i = 0; i < 200 && !m_stop; ++i) {
        pollfd entry{socket, POLLIN, 0};
        if (::poll(&entry, 1, 10) > 0) {
            char buffer[256];
            if (::recv(socket, buffer, sizeof(buffer), 0) <= 0)
                break;
        }
    }
}

// The time and connection limits are tested between connections, so one already being served is
// not cut off by them. The short poll keeps the loop responsive to m_stop.
void Host::run()
{
    const auto begin = std::chrono::steady_clock::now();
    int served = 0;
    while (!m_stop && served < m_maxConnections &&
           std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(m_maxRunMs)) {
        pollfd entry{m_listen, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        ++served;
        Reply reply;
        {
            // The lock covers the choice alone: serve() takes the same mutex to record the request
            // and would deadlock if it were still held. Scripted replies come first, then the
            // fallback function, then the configuration.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_replies.empty()) {
                reply = std::move(m_replies.front());
                m_replies.pop_front();
            } else if (m_others) {
                reply.answer = m_others;
            } else {
                reply = configurationReply();
            }
        }
        serve(client, reply);
        ::close(client);
    }
}

// --- the content store ---

ContentStore::ContentStore(uint16_t port, std::string token, std::string gameKey)
    : m_port(port), m_token(std::move(token)), m_gameKey(std::move(gameKey))
{
}

std::shared_ptr<ContentStore> ContentStore::serve(Host& host, const std::string& token, const std::string& gameKey)
{
    auto store = std::make_shared<ContentStore>(host.port(), token, gameKey);
    // The lambda shares ownership, so the store lives as long as the host keeps the function, even
    // if the caller drops its pointer. It runs on the host's thread, hence the store's own mutex.
    host.answerOthersBy([store](const Request& request) { return store->answer(request); });
    return store;
}

std::vector<ContentStore::Record> ContentStore::records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<std::string> ContentStore::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

size_t ContentStore::refused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

std::string ContentStore::contentOf(const Record& record) const
{
    // The fixed elements in the order the service writes them.
    return "<a:ContentSize>" + std::to_string(record.bytes.size()) + "</a:ContentSize><a:ContentType>" + record.type +
           "</a:ContentType><a:DownloadURL>http://127.0.0.1:" + std::to_string(m_port) + "/d/" + record.id +
           "</a:DownloadURL><a:ID>" + record.id + "</a:ID><a:ModifiedDate>" + record.modified +
           "</a:ModifiedDate><a:Title>" + record.title + "</a:Title><a:UserName>" + record.user + "</a:UserName>";
}

// Holds the store's mutex for the whole call, so a call's log entry and its effect on the records
// appear together to a reader on another thread.
Reply ContentStore::answer(const Request& request)
{
    const std::string action = Host::action(request);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (action == "<none>" || action.empty()) {
        const std::string prefix = "GET /d/";
        if (request.requestLine.rfind(prefix, 0) != 0) {
            m_calls.push_back("configuration");
            return Host::ok(configurationFor(m_port));
        }
        // For "GET /d/rec-1 HTTP/1.1" the prefix is 7 long and the next space is at 12, which
        // leaves the five characters "rec-1".
        const size_t end = request.requestLine.find(' ', prefix.size());
        const std::string id = request.requestLine.substr(prefix.size(), end - prefix.size());
        m_calls.push_back("GET /d/" + id);
        // A record whose upload has not been completed gets the same 404 as an unknown id.
        for (const Record& record : m_records)
            if (record.id == id && record.complete)
                return Host::download(record.bytes);
        Reply missing;
        missing.segments.push_back("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return missing;
    }
    m_calls.push_back(action);
    if (action == "AuthenticateTesAccount") {
        // The records made under this token belong to the account that logged in last.
        m_user = Host::element(request.body, "Username");
        return Host::authenticated(m_token);
    }
    // Every content call names the user service host; all but the definitions carry the token;
    // those that name the game carry its key.
    const bool namesGame = action == "GetFieldsDefinitions" || action == "Search" || action == "NewContentID" ||
                           action == "SaveContent";
    // The Host value is compared as a whole, so one with a port appended is refused. The token may
    // stand anywhere in the body. A refused call has already been logged in m_calls, and it does
    // not reach the records.
    if (Host::header(request, "Host") != "127.0.0.1" ||
        (action != "GetFieldsDefinitions" && request.body.find(m_token) == std::string::npos) ||
        (namesGame && Host::element(request.body, "a:OrvikGameID") != m_gameKey)) {
        ++m_refused;
        return Host::fault("s:65546", "refused", "65546", "not authorised");
    }
    return contentCall(action, request);
}

// Runs with m_mutex held by answer(). It must not call records(), calls() or refused(), which lock
// the same non-recursive mutex.
Reply ContentStore::contentCall(const std::string& action, const Request& request)
{
    const std::string& body = request.body;
    // Returns an iterator into m_records, or end() for an unknown id. Adding or erasing a record
    // invalidates it, so it is used up within each branch.
    auto find = [this](const std::string& id) {
        return std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.id == id; });
    };
    if (action == "GetFieldsDefinitions")
        return Host::fieldDefinitions();
    if (action == "NewContentID") {
        Record record;
        // The number just counts up, so the id of a deleted record is not given out again.
        record.id = "rec-" + std::to_string(m_nextID++);
        record.type = Host::element(body, "a:ContentTypeID");
        record.user = m_user;
        m_records.push_back(record);
        return Host::newContentID(record.id);
    }
    if (action == "SaveContent") {
        const Multipart parts = Host::multipart(request);
        const auto record = find(parts.binaryContentID);
        // The id must agree in two places, the Content-ID of the binary part and the a:ContentID
        // of the root, and belong to a record made by NewContentID. A fault leaves the record
        // unchanged.
        if (!parts.ok || record == m_records.end() || Host::element(parts.root, "a:ContentID") != parts.binaryContentID)
            return Host::fault("a:Client", "bad upload", "1", "bad upload");
        record->title = Host::element(parts.root, "a:Title");
        record->bytes = parts.binary;
        return Host::soap("<SaveContentResponse/>");
    }
    if (action == "SaveContentComplete") {
        const auto record = find(Host::element(body, "b:ContentID"));
        if (record == m_records.end() ||
            Host::element(body, "b:SignatureValue") != std::to_string(record->bytes.size()))
            return Host::fault("a:Client", "signature mismatch", "2", "signature mismatch");
        record->complete = true;
        char date[32];
        // The time is derived from the id counter rather than the clock, so runs are repeatable:
        // with m_nextID at 75, minutes and seconds read 01:15. Completing does not advance the
        // counter, so two records completed without a new id in between share a time.
        std::snprintf(date, sizeof(date), "2026-01-01T00:%02d:%02d", (m_nextID / 60) % 60, m_nextID % 60);
        record->modified = date;
        return Host::soap("<SaveContentCompleteResponse/>");
    }
    if (action == "DeleteContent") {
        const auto record = find(Host::element(body, "a:ContentID"));
        if (record == m_records.end())
            return Host::fault("s:65541", "unknown content", "65541", "unknown content");
        m_records.erase(record);
        return Host::soap("<DeleteContentResponse/>");
    }
    if (action == "Search") {
        // The criteria by field id: 2 user name, 4 content type, 6 title.
        std::vector<std::pair<std::string, std::string>> criteria;
        for (size_t at = body.find("<a:SearchCriteria>"); at != std::string::npos;
             at = body.find("<a:SearchCriteria>", at + 1)) {
            const size_t end = body.find("</a:SearchCriteria>", at);
            const std::string one = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
            criteria.emplace_back(Host::element(one, "a:FieldID"), Host::element(one, "a:Value"));
        }
        std::vector<std::string> found;
        for (const Record& record : m_records) {
            // Starts from the completed flag, so unfinished uploads are not found. The criteria
            // are then joined by "and"; a field id not listed here restricts nothing, and without
            // criteria all completed records match.
            bool matches = record.complete;
            for (const auto& [field, value] : criteria)
                matches = matches && (field == "2"   ? record.user == value
                                      : field == "4" ? record.type == value
                                      : field == "6" ? record.title == value
                                                     : true);
            if (matches)
                found.push_back(contentOf(record));
        }
        const size_t start = std::strtoul(Host::element(body, "a:StartIndex").c_str(), nullptr, 10);
        const size_t most = std::strtoul(Host::element(body, "a:MaxResult").c_str(), nullptr, 10);
        std::vector<std::string> page;
        for (size_t i = start; i < found.size() && page.size() < most; ++i)
            page.push_back(found[i]);
        // The first count is the page's, the second that of all matches: with 5 matches, start 2
        // and at most 2 results, the page holds the third and fourth, and the counts are 2 and 5.
        return Host::search(page, std::to_string(page.size()), std::to_string(found.size()));
    }
    return Host::fault("a:Client", "unknown action", "3", "unknown action");
}

} // namespace StandIn
