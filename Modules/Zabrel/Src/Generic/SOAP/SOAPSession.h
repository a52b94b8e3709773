#pragma once
// The SOAP calls of the user-content client: the request objects, the
// session that starts one send task per call and tells its listeners, the
// task that brings a session up, and the record of the service end points.
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPResponse.h"
#include "base/String.h"

#include <string>
#include <vector>

namespace Ov {
namespace Zabrel {

// How the client may reach the service's end points; set by the game before any call.
struct TransportSettings {
    // The configured service host; end points on it are trusted.
    std::string serviceHost;
    // Further hosts whose end points are trusted ("OnlineTrustedHosts").
    std::vector<std::string> trustedHosts;
    // Plain http only towards a loopback host (the tests' stand-in).
    bool allowPlainHttp = false;
    // A CA file instead of the system's store ("OnlineCAFile").
    std::string caFile;
    // The namespace URIs' host part ("OnlineServiceNamespace"); ".invalid" resolves nowhere.
    std::string serviceNamespace = "zabrel.invalid";
    uint32 connectTimeoutMs = 30000;
    uint32 stallLimitMs = 60000;
};

void setTransportSettings(const TransportSettings& settings);
const TransportSettings& getTransportSettings();

// True when the client may send to the URI (https to a trusted host, or the loopback exception).
bool isEndPointAllowed(const Pivra::PivraString& uri);
// SUCCESS, or INVALID_PARAMETER with an ERROR line naming the property.
Result checkEndPoint(const char* property, const Pivra::PivraString& uri);
// "http://<namespace host>/2008/08" for the account service, ".../2008/01" for the others.
Pivra::PivraString accountServiceNamespace();
Pivra::PivraString serviceNamespace();

class SOAPSession;

// Names the thread a transfer runs on; the listeners get the same pointer back.
struct TransferThreadConfig {
    const char* threadName = "ZabrelTransfer";
};

class SOAPSessionListener {
public:
    virtual ~SOAPSessionListener() = default;
    virtual void onCreateSOAPSession(uint32 /*taskID*/, Result /*result*/, SharedPointer<SOAPSession> /*session*/) {}
    virtual void onSendRequest(uint32 /*taskID*/, Result /*result*/, SharedPointer<SOAPResponse> /*response*/) {}
    // An upload started with a transfer thread configuration finished.
    virtual void onSendContent(uint32 /*taskID*/, Result /*result*/, TransferThreadConfig* /*config*/,
                               SharedPointer<SOAPResponse> /*response*/)
    {
    }
    virtual void onSendContent(uint32 /*taskID*/, Result /*result*/, SharedPointer<SOAPResponse> /*response*/) {}
};

class SOAPEnvelope {
public:
    Pivra::PivraWideString& getText() { return m_text; }
    const Pivra::PivraWideString& getText() const { return m_text; }

private:
    Pivra::PivraWideString m_text;
};

class SOAPRequest : public SharedPointable {
public:
    const Pivra::PivraString& getSOAPAction() const { return m_soapAction; }
    const Pivra::PivraString& getURI() const { return m_uri; }
    const Pivra::PivraString& getHost() const { return m_host; }
    const SOAPEnvelope& getEnvelope() const { return m_envelope; }
    void setURI(const Pivra::PivraString& uri) { m_uri = uri; }
    void setHost(const Pivra::PivraString& host) { m_host = host; }
    // Stored enclosed in double quotation marks.
    void setSOAPAction(const char* action);

protected:
    SOAPEnvelope m_envelope;

private:
    Pivra::PivraString m_soapAction;
    Pivra::PivraString m_uri;
    Pivra::PivraString m_host;
};

// A call that carries content: the content id names the binary part of the
// upload; the stream is borrowed and outlives the call.
class SOAPContentRequest : public SOAPRequest {
public:
    const Pivra::PivraWideString& getContentID() const { return m_contentID; }
    InputStream* getContentStream() const { return m_contentStream; }
    // 0: not given, the content is sent in chunks.
    uint32 getContentLength() const { return m_contentLength; }
    void setContentLength(uint32 length) { m_contentLength = length; }
    void setContent(const Pivra::PivraWideString& contentID, InputStream* stream, uint32 length)
    {
        m_contentID = contentID;
        m_contentStream = stream;
        m_contentLength = length;
    }

private:
    Pivra::PivraWideString m_contentID;
    InputStream* m_contentStream = nullptr;
    uint32 m_contentLength = 0;
};

// The log-in call; the fields are escaped before they enter the envelope.
class AuthenticateTesAccount : public SOAPRequest {
public:
    AuthenticateTesAccount(const Pivra::PivraWideString& userName, const Pivra::PivraWideString& password,
                           const Pivra::PivraWideString& activity);
};

class SOAPSession : public SharedPointable, public Listenable<SOAPSessionListener> {
public:
    explicit SOAPSession(const Address& address) : m_address(address) {}
    virtual uint32 sendRequest(SharedPointer<SOAPRequest> request) = 0;
    // The upload on a transfer thread of its own (tag 3) or on the core's thread (tag 2).
    virtual uint32 sendContent(TransferThreadConfig* config, SharedPointer<SOAPContentRequest> request) = 0;
    virtual uint32 sendContent(SharedPointer<SOAPContentRequest> request) = 0;
    // The content bytes a running upload has sent; 0 for an id that is not a running upload.
    virtual uint32 getSentSize(uint32 taskID) = 0;
    const Address& getAddress() const { return m_address; }

    // Pushes the creation task of a new session; its end reaches the listener's onCreateSOAPSession.
    static uint32 createSOAPSession(const Address& address, SOAPSessionListener* listener);

private:
    Address m_address;
};

class SOAPSessionInternal;

class SOAPSessionCreateTask : public Task {
public:
    SOAPSessionCreateTask(SharedPointer<SOAPSessionInternal> session, SOAPSessionListener* listener);
    ~SOAPSessionCreateTask() override;
    const char* getName() override { return "SOAPSessionCreateTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    SOAPSessionListener* getListener() const { return m_listener; }

private:
    uint32 m_step = 0;
    Result m_result = CoreResult::SUCCESS;
    SharedPointer<SOAPSessionInternal> m_session;
    SOAPSessionListener* m_listener;
};

// The four service end points of the configuration and the user service's host.
class ZabrelSoapSession : public SharedPointable {
public:
    Result initialize();
    const Pivra::PivraString& getTransferServiceURI() const { return m_transferServiceURI; }
    const Pivra::PivraString& getContentServiceURI() const { return m_contentServiceURI; }
    const Pivra::PivraString& getConfigServiceURI() const { return m_configServiceURI; }
    const Pivra::PivraString& getUserServiceURI() const { return m_userServiceURI; }
    const Pivra::PivraString& getUserServiceHost() const { return m_userServiceHost; }
    SharedPointer<SOAPSession> getSession() const { return m_session; }
    void setSession(SharedPointer<SOAPSession> session) { m_session = session; }

private:
    SharedPointer<SOAPSession> m_session;
    Pivra::PivraString m_transferServiceURI;
    Pivra::PivraString m_contentServiceURI;
    Pivra::PivraString m_configServiceURI;
    Pivra::PivraString m_userServiceURI;
    Pivra::PivraString m_userServiceHost;
};

// A narrow string set to formatted text (the senders' helper).
void setFormatted(Pivra::PivraString& target, const char* format, ...);

} // namespace Zabrel
} // namespace Ov
