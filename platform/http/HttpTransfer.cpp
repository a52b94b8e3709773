/*
 * Runs HTTP transfers over libcurl without blocking, and splits and checks addresses. A session
 * owns a multi handle, which drives its transfers, and a share handle for the DNS and connection
 * caches. Start configures an easy handle and adds it to the multi handle; the caller then
 * alternates Pump and Wait until the transfer is done. During Pump, libcurl calls back into the
 * transfer's state to read the body, hand over received bytes and watch for stalls. Finish turns
 * the outcome into a failure kind, status and error text, then frees the handle. A session must
 * outlive its transfers, which keep a plain pointer to its handles.
 */
#include "platform/http/HttpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <mutex>

namespace Platform::Http {

namespace {

using Clock = std::chrono::steady_clock;

std::once_flag g_GlobalInit;

// Sets up libcurl once per process, however many threads arrive together. It must run before other
// libcurl calls, so both Open and CrackUrl start with it.
void GlobalInit()
{
    std::call_once(g_GlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// OpenSSL's verification results that say the issuer is not trusted.
bool IsUnknownIssuer(long verifyResult)
{
    switch (verifyResult) {
    case 2:  // unable to get issuer certificate
    case 18: // self-signed certificate
    case 19: // self-signed certificate in the chain
    case 20: // unable to get local issuer certificate
        return true;
    default:
        return false;
    }
}

// Results that say the certificate itself is unusable (dates, signature, form).
bool IsBadCertificate(long verifyResult)
{
    switch (verifyResult) {
    case 4:  // unable to decode issuer public key
    case 6:  // unable to decode issuer public key
    case 7:  // certificate signature failure
    case 9:  // not yet valid
    case 10: // expired
    case 13: // bad notBefore
    case 14: // bad notAfter
    case 24: // invalid CA certificate
    case 26: // unsupported purpose
        return true;
    default:
        return false;
    }
}

} // namespace

// Lives on the heap at a fixed address, because the share callbacks and each started transfer hold
// pointers to it. There is one mutex for each kind of data libcurl can lock.
struct CSession::SHandles {
    CURLM* m_Multi = nullptr;
    CURLSH* m_Share = nullptr;
    // The share handle's locks: every transfer of a session may run on another thread.
    std::mutex m_Locks[CURL_LOCK_DATA_LAST];
};

// All that libcurl's callbacks need for one transfer. It is held by pointer, so the address given
// to libcurl stays the same until the easy handle is released.
struct CTransfer::SState {
    CSession::SHandles* m_Handles = nullptr;
    CURL* m_Easy = nullptr;
    curl_slist* m_HeaderList = nullptr;
    SRequest m_Request;
    bool m_Started = false;
    bool m_Done = false;
    CURLcode m_Code = CURLE_OK;
    EFailure m_Failure = EFailure::None;
    int32 m_Status = 0;
    std::string m_Error;
    // libcurl writes here for as long as the easy handle exists, so the buffer has to outlive the
    // handle.
    char m_ErrorBuffer[CURL_ERROR_SIZE] = {};
    bool m_ReadRefused = false;
    bool m_WriteRefused = false;
    bool m_BodyEnded = false;
    uint64 m_BodyBytesRead = 0;
    uint64 m_BytesSent = 0;
    uint64 m_BytesReceived = 0;
    // The no-progress timer: runs once connected.
    bool m_Connected = false;
    Clock::time_point m_LastProgress;
    bool m_SendStalled = false;
    bool m_ReceiveStalled = false;

    void Finish(CURLcode code);
};

namespace {

// Supplies the next piece of the POST body. Returning 0 tells libcurl the body is complete, so a
// reader can't use 0 to mean "nothing yet".
size_t ReadBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* state = static_cast<CTransfer::SState*>(user);
    if (!state->m_Request.m_Read) {
        state->m_BodyEnded = true;
        return 0;
    }
    const size_t got = state->m_Request.m_Read(buffer, size * count);
    // Must be tested before the count is used, since the refusal is a special value and not a
    // length. The flag lets Classify tell this abort from other errors.
    if (got == kReadRefused) {
        state->m_ReadRefused = true;
        return CURL_READFUNC_ABORT;
    }
    if (got == 0)
        state->m_BodyEnded = true;
    // Holds the count to the buffer's capacity, so libcurl is never told of more bytes than it
    // offered room for.
    state->m_BodyBytesRead += std::min(got, size * count);
    return std::min(got, size * count);
}

size_t WriteBody(char* bytes, size_t size, size_t count, void* user)
{
    auto* state = static_cast<CTransfer::SState*>(user);
    const size_t total = size * count;
    if (state->m_Request.m_Write && !state->m_Request.m_Write(bytes, total)) {
        state->m_WriteRefused = true;
        // libcurl takes any count other than the one offered as a failure. For an empty piece 0
        // would mean success, so 1 is returned instead.
        return total == 0 ? 1 : 0;
    }
    return total;
}

// Called by libcurl throughout the transfer; a non-zero result aborts it. This is where a
// connection that stays open but moves no bytes is given up.
int Progress(void* user, curl_off_t, curl_off_t receivedNow, curl_off_t, curl_off_t sentNow)
{
    auto* state = static_cast<CTransfer::SState*>(user);
    const auto now = Clock::now();
    // The stall timer waits for the connection, and for https the TLS handshake too. Until then
    // the connect timeout set in Start is the limit, and a slow handshake is not taken for a
    // stall.
    if (!state->m_Connected) {
        curl_off_t connect = 0;
        curl_off_t appConnect = 0;
        curl_easy_getinfo(state->m_Easy, CURLINFO_CONNECT_TIME_T, &connect);
        curl_easy_getinfo(state->m_Easy, CURLINFO_APPCONNECT_TIME_T, &appConnect);
        const bool tls = state->m_Request.m_Url.rfind("https:", 0) == 0;
        if (connect <= 0 || (tls && appConnect <= 0))
            return 0;
        state->m_Connected = true;
        state->m_LastProgress = now;
    }
    // Movement in either direction restarts the timer, so a slow but steady transfer can run on.
    // With a limit of 30000 ms and the last byte at 10 s, the abort comes at the first call from
    // 40 s on.
    if (uint64(sentNow) != state->m_BytesSent || uint64(receivedNow) != state->m_BytesReceived) {
        state->m_BytesSent = uint64(sentNow);
        state->m_BytesReceived = uint64(receivedNow);
        state->m_LastProgress = now;
        return 0;
    }
    if (now - state->m_LastProgress < std::chrono::milliseconds(state->m_Request.m_StallLimitMs))
        return 0;
    // Decides which side is stuck. The body counts as sent when there is none, when the reader has
    // ended, or when the known length has gone out. With a length of 1000, a stop at 400 bytes is
    // a send stall and a stop at 1000 is a receive stall, unless the reader had already ended.
    const bool bodySent = !state->m_Request.m_Post || state->m_BodyEnded ||
                          (state->m_Request.m_BodyLength >= 0 &&
                           state->m_BytesSent >= uint64(state->m_Request.m_BodyLength));
    (bodySent ? state->m_ReceiveStalled : state->m_SendStalled) = true;
    return 1;
}

// Turns the transfer's flags and libcurl's code into one failure kind. The flags go first: a stall
// reaches libcurl only as a callback abort, which would end up as Other and lose the cause.
EFailure Classify(const CTransfer::SState& state, CURL* easy)
{
    if (state.m_SendStalled)
        return EFailure::SendStalled;
    if (state.m_ReceiveStalled)
        return EFailure::ReceiveStalled;
    if (state.m_ReadRefused)
        return EFailure::ReadRefused;
    if (state.m_WriteRefused)
        return EFailure::WriteRefused;
    switch (state.m_Code) {
    case CURLE_OK:
        return EFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return EFailure::Connection;
    // The connect timeout is the only time limit given to libcurl; stalls are caught by Progress
    // and returned above.
    case CURLE_OPERATION_TIMEDOUT:
        return EFailure::ConnectTimeout;
    case CURLE_READ_ERROR:
        return EFailure::ReadRefused;
    case CURLE_WRITE_ERROR:
        return EFailure::WriteRefused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return EFailure::SendReceive;
    // The detailed reason sits in the easy handle, so classification has to happen before the
    // handle is released. A reason in neither list stays a general verification failure.
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verifyResult = 0;
        if (easy != nullptr)
            curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        if (IsUnknownIssuer(verifyResult))
            return EFailure::TlsUnknownCa;
        if (IsBadCertificate(verifyResult))
            return EFailure::TlsBadCertificate;
        return EFailure::TlsVerify;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return EFailure::Tls;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return EFailure::Internal;
    default:
        return EFailure::Other;
    }
}

// Frees what Start acquired and clears the pointers, so it can be called again or after a partial
// start. The easy handle leaves the multi handle before its cleanup, and the header list goes last
// because libcurl uses it without copying.
void ReleaseEasy(CTransfer::SState& state)
{
    if (state.m_Easy != nullptr) {
        if (state.m_Handles != nullptr && state.m_Handles->m_Multi != nullptr)
            curl_multi_remove_handle(state.m_Handles->m_Multi, state.m_Easy);
        curl_easy_cleanup(state.m_Easy);
        state.m_Easy = nullptr;
    }
    if (state.m_HeaderList != nullptr) {
        curl_slist_free_all(state.m_HeaderList);
        state.m_HeaderList = nullptr;
    }
}

// Each kind of data has its own mutex. The requested access mode is ignored, so readers exclude
// each other too.
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user)
{
    static_cast<CSession::SHandles*>(user)->m_Locks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void* user)
{
    static_cast<CSession::SHandles*>(user)->m_Locks[data].unlock();
}

} // namespace

// Records the outcome while the easy handle still exists, then releases it. After this only the
// copied values remain for the getters.
void CTransfer::SState::Finish(CURLcode code)
{
    m_Done = true;
    m_Code = code;
    if (m_Easy != nullptr) {
        long status = 0;
        curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &status);
        m_Status = int32(status);
        curl_off_t sent = 0;
        curl_off_t received = 0;
        // The last Progress call may lag behind the final totals, and the larger value wins: 900
        // seen there and 1000 here gives 1000.
        if (curl_easy_getinfo(m_Easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK)
            m_BytesSent = std::max(m_BytesSent, uint64(sent));
        if (curl_easy_getinfo(m_Easy, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK)
            m_BytesReceived = std::max(m_BytesReceived, uint64(received));
    }
    m_Failure = Classify(*this, m_Easy);
    // The error buffer usually has more detail than the fixed text for the code, so it is
    // preferred. On success the error stays empty.
    if (m_Failure != EFailure::None && m_Error.empty())
        m_Error = m_ErrorBuffer[0] != 0 ? m_ErrorBuffer : curl_easy_strerror(code);
    ReleaseEasy(*this);
}

CSession::CSession() = default;

CSession::~CSession()
{
    Close();
}

// Opening an open session succeeds and changes nothing. The handles are stored only once both
// exist, so a failed call leaves the session closed.
bool CSession::Open(std::string& error)
{
    if (IsOpen())
        return true;
    GlobalInit();
    auto handles = std::make_unique<SHandles>();
    handles->m_Multi = curl_multi_init();
    handles->m_Share = curl_share_init();
    if (handles->m_Multi == nullptr || handles->m_Share == nullptr) {
        error = curl_easy_strerror(CURLE_FAILED_INIT);
        if (handles->m_Multi != nullptr)
            curl_multi_cleanup(handles->m_Multi);
        if (handles->m_Share != nullptr)
            curl_share_cleanup(handles->m_Share);
        return false;
    }
    curl_share_setopt(handles->m_Share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(handles->m_Share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    // The structure itself does not move when the unique_ptr is moved below, so this pointer stays
    // valid for the lock callbacks.
    curl_share_setopt(handles->m_Share, CURLSHOPT_USERDATA, handles.get());
    curl_share_setopt(handles->m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    // Sharing connections lets a later transfer to the same host reuse one and skip the connect
    // and handshake.
    curl_share_setopt(handles->m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    m_Handles = std::move(handles);
    return true;
}

void CSession::Close()
{
    if (!m_Handles)
        return;
    // Transfers still added are removed by their owners; the owners go first.
    curl_multi_cleanup(m_Handles->m_Multi);
    // The share goes after the multi handle, which may still use its connection cache, and before
    // the mutexes, which its callbacks lock.
    curl_share_cleanup(m_Handles->m_Share);
    m_Handles.reset();
}

bool CSession::IsOpen() const
{
    return m_Handles != nullptr;
}

CTransfer::CTransfer() : m_State(std::make_unique<SState>()) {}

CTransfer::~CTransfer()
{
    // Takes the easy handle away from libcurl before the state is freed, so no callback can reach
    // a dead state.
    Cancel();
}

// Prepares the transfer and adds it to the session; the network work happens in Pump. An object
// runs one transfer, so a second call after a successful start is refused.
bool CTransfer::Start(CSession& session, SRequest request, std::string& error)
{
    SState& state = *m_State;
    if (state.m_Started || !session.IsOpen()) {
        error = curl_easy_strerror(CURLE_FAILED_INIT);
        return false;
    }
    state.m_Handles = session.GetHandles();
    // Moved in before the options are set, because the callbacks and the setup below read the
    // request from the state.
    state.m_Request = std::move(request);
    state.m_Easy = curl_easy_init();
    if (state.m_Easy == nullptr) {
        error = curl_easy_strerror(CURLE_FAILED_INIT);
        return false;
    }
    CURL* easy = state.m_Easy;
    const SRequest& r = state.m_Request;
    CURLcode code = CURLE_OK;
    // Keeps the first error and skips later options, so one check after the whole list is enough.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_PRIVATE, static_cast<void*>(&state));
    set(CURLOPT_ERRORBUFFER, state.m_ErrorBuffer);
    set(CURLOPT_URL, r.m_Url.c_str());
    set(CURLOPT_USERAGENT, "ZABREL");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SHARE, state.m_Handles->m_Share);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    // Verification stays on for every transfer, whatever the caller asks.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty name leaves libcurl's default certificate store in use.
    if (!r.m_CaFile.empty())
        set(CURLOPT_CAINFO, r.m_CaFile.c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, long(r.m_ConnectTimeoutMs));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, Progress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&state));
    set(CURLOPT_WRITEFUNCTION, WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&state));
    if (r.m_Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_READFUNCTION, ReadBody);
        set(CURLOPT_READDATA, static_cast<void*>(&state));
        // A negative length means it is not known in advance; the body then ends when ReadBody
        // returns 0.
        if (r.m_BodyLength >= 0)
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.m_BodyLength));
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    for (const std::string& line : r.m_Headers) {
        curl_slist* next = curl_slist_append(state.m_HeaderList, line.c_str());
        // A failed append leaves the old list intact. The state still holds it, so ReleaseEasy can
        // free it.
        if (next == nullptr) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        state.m_HeaderList = next;
    }
    if (state.m_HeaderList != nullptr)
        set(CURLOPT_HTTPHEADER, state.m_HeaderList);
    if (code != CURLE_OK) {
        error = curl_easy_strerror(code);
        ReleaseEasy(state);
        return false;
    }
    // Comes last, when all options are in place. On failure the handle never joined the multi
    // handle, so it is cleaned up without being removed first.
    const CURLMcode added = curl_multi_add_handle(state.m_Handles->m_Multi, easy);
    if (added != CURLM_OK) {
        error = curl_multi_strerror(added);
        curl_easy_cleanup(state.m_Easy);
        state.m_Easy = nullptr;
        curl_slist_free_all(state.m_HeaderList);
        state.m_HeaderList = nullptr;
        return false;
    }
    state.m_Started = true;
    return true;
}

// Advances all transfers of the session, not just this one, so callbacks of others can run inside
// this call. Returns true when there is nothing left to do, which includes a transfer that never
// started.
bool CTransfer::Pump()
{
    SState& state = *m_State;
    if (!state.m_Started || state.m_Done)
        return true;
    CURLM* multi = state.m_Handles->m_Multi;
    int running = 0;
    const CURLMcode performed = curl_multi_perform(multi, &running);
    // An error of the multi handle belongs to no single transfer. Only the one being pumped is
    // ended here; the others learn of it at their own Pump.
    if (performed != CURLM_OK) {
        state.m_Error = curl_multi_strerror(performed);
        state.m_Done = true;
        state.m_Failure = EFailure::Internal;
        ReleaseEasy(state);
        return true;
    }
    // Messages of the session's other transfers reach their own states.
    int left = 0;
    // libcurl hands out each message once, so a message for another transfer has to be delivered
    // now or that transfer would never finish.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* owner = nullptr;
        // Start stored the state's address in the easy handle, which leads from the message back
        // to its owner.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner != nullptr)
            static_cast<SState*>(owner)->Finish(message->data.result);
    }
    return state.m_Done;
}

// Can be called at any time and more than once. A transfer that already finished keeps its result;
// only a running one is marked as cancelled, with failure kind Internal.
void CTransfer::Cancel()
{
    ReleaseEasy(*m_State);
    if (m_State->m_Started && !m_State->m_Done) {
        m_State->m_Done = true;
        m_State->m_Failure = EFailure::Internal;
        m_State->m_Error = "cancelled";
    }
}

// Sleeps until the session has socket activity or the time is up. It moves no data, so Pump has to
// follow.
void CTransfer::Wait(uint32 ms)
{
    SState& state = *m_State;
    if (state.m_Started && !state.m_Done)
        curl_multi_poll(state.m_Handles->m_Multi, nullptr, 0, int(ms), nullptr);
}

bool CTransfer::IsDone() const
{
    return m_State->m_Done;
}

// None also while the transfer is still running, so it means success only once IsDone is true.
EFailure CTransfer::GetFailure() const
{
    return m_State->m_Failure;
}

// Stays 0 until the end, and also when no response came. An HTTP error such as 404 is a completed
// transfer: it shows up here and not as a failure.
int32 CTransfer::GetStatus() const
{
    return m_State->m_Status;
}

const std::string& CTransfer::GetError() const
{
    return m_State->m_Error;
}

// Counts what the reader supplied, which can run ahead of the bytes sent while libcurl holds some
// in its buffer.
uint64 CTransfer::GetBodyBytesRead() const
{
    return m_State->m_BodyBytesRead;
}

uint64 CTransfer::GetBytesSent() const
{
    return m_State->m_BytesSent;
}

uint64 CTransfer::GetBytesReceived() const
{
    return m_State->m_BytesReceived;
}

// Splits an address with libcurl's own parser. Scheme and host are required, and parts is left
// unchanged on failure.
bool CrackUrl(const std::string& url, SUrlParts& parts)
{
    GlobalInit();
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    // No default scheme: an address without one is refused.
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    auto take = [&](CURLUPart part, std::string& into, bool required) {
        char* text = nullptr;
        // Asks for the scheme's default port when the address names none, so https without a port
        // gives 443.
        const CURLUcode got = curl_url_get(handle, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0);
        if (got == CURLUE_OK && text != nullptr)
            into = text;
        else if (required)
            ok = false;
        // The text belongs to libcurl and is copied above. Freeing null does nothing, so a missing
        // part needs no special case.
        curl_free(text);
    };
    SUrlParts cracked;
    std::string port;
    if (ok) {
        take(CURLUPART_SCHEME, cracked.m_Scheme, true);
        take(CURLUPART_HOST, cracked.m_Host, true);
        take(CURLUPART_PORT, port, false);
        take(CURLUPART_PATH, cracked.m_Path, false);
        take(CURLUPART_QUERY, cracked.m_Extra, false);
    }
    curl_url_cleanup(handle);
    if (!ok)
        return false;
    // libcurl returns the query without its question mark. It is put back so that path and extra
    // can simply be joined: a=1 becomes ?a=1.
    if (!cracked.m_Extra.empty())
        cracked.m_Extra = "?" + cracked.m_Extra;
    cracked.m_Port = uint16(std::strtoul(port.c_str(), nullptr, 10));
    parts = std::move(cracked);
    return true;
}

// Judges the text alone and looks up no names, so another name that resolves to this machine gives
// false.
bool IsLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]" || host == "::1")
        return true;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    // The whole 127 block is loopback, not one address. The value is in network order, so it is
    // converted first: 0x7F000001 shifted right by 24 gives 127.
    return (ntohl(address.s_addr) >> 24) == 127;
}

} // namespace Platform::Http
