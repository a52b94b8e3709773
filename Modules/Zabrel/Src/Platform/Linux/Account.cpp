#include "Modules/Zabrel/Src/Generic/Account.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "base/MemoryInterface.h"

#include <algorithm>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Platform/Linux/Account";
const char* const s_logoutSourceFile = "Modules/Zabrel/Src/Generic/Account";

const char* cstr(const Pivra::PivraString& text)
{
    return text.Data() ? text.Data() : "";
}

// Overwrites the characters before the buffer is given back.
void wipe(Pivra::PivraWideString& text)
{
    if (text.GetLength() > 0 && text.GetReferenceCount() == 1)
        std::fill(text.At(0), text.At(0) + text.GetLength(), u'\0');
    text = Pivra::PivraWideString();
}

} // namespace

SharedPointer<Account> Account::create(int32 controller)
{
    if (controller >= 4 || controller < 0)
        return SharedPointer<Account>();
    return SharedPointer<Account>(Pivra::PivraNewWith<AccountInternal>(Pivra::GetDefaultAllocator(), controller));
}

SharedPointer<AccountUserInternal> Account::getUser() const
{
    if (!m_user || m_user->getName().IsEmpty())
        return SharedPointer<AccountUserInternal>();
    return m_user;
}

AccountInternal::~AccountInternal()
{
    resetSession();
}

Pivra::PivraWideString AccountInternal::getUserName()
{
    return m_user ? m_user->getName() : Pivra::PivraWideString();
}

void AccountInternal::resetSession()
{
    m_user = Pivra::PivraNewWith<AccountUserInternal>(Pivra::GetDefaultAllocator(), uint64(0),
                                                      Pivra::PivraWideString());
    wipe(m_sessionToken);
    m_ipn = 0;
    m_state = LOGGED_OUT;
}

void AccountInternal::expireSession()
{
    resetSession();
    SharedPointer<Account> self(this);
    notifyListeners([&](AccountListener* listener) { listener->onLoggedOut(ZabrelResult::EXPIRED_TOKEN, self); });
}

uint32 AccountInternal::login(const Pivra::PivraString& userName, const Pivra::PivraString& password)
{
    Core* core = Core::getInstance();
    if (core == nullptr)
        return 0;
    Pivra::PivraWideString wideUser = utf8ToWideString(userName);
    Pivra::PivraWideString widePassword = utf8ToWideString(password);
    Task* task = Pivra::PivraNewWith<LoginPlayerTask>(Pivra::GetDefaultAllocator(), m_state, m_controller, wideUser,
                                                      widePassword);
    wipe(widePassword);
    const uint32 taskID = core->getTaskManager()->push(task, this, 0, reinterpret_cast<uintptr_t>(this));
    if (m_state == LOGGED_OUT)
        m_state = LOGGING_IN;
    return taskID;
}

void AccountInternal::logout()
{
    if (m_state == LOGGING_IN || m_state == LOGGED_IN) {
        if (Core* core = Core::getInstance())
            core->getTaskManager()->cancelTasksByContext(reinterpret_cast<uintptr_t>(this),
                                                         ZabrelResult::USER_LOGGED_OUT);
        resetSession();
    }
    {
        const char* const s_sourceFile = s_logoutSourceFile;
        OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::AccountInternal::logout", "Account [%d] logged out (by user request)",
               m_controller);
    }
    SharedPointer<Account> self(this);
    notifyListeners([&](AccountListener* listener) { listener->onLogout(ZabrelResult::USER_LOGGED_OUT, self); });
}

void AccountInternal::onTaskDone(Task* task, uint32 taskID, uint32 /*tag*/, Result result)
{
    auto* login = static_cast<LoginPlayerTask*>(task);
    if (result == CoreResult::SUCCESS && login != nullptr) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::AccountInternal::onTaskDone", "Authentication succeeded (controller[%d])",
               m_controller);
        m_sessionToken = login->getSessionToken();
        m_ipn = 0;
        m_state = LOGGED_IN;
        m_user = Pivra::PivraNewWith<AccountUserInternal>(Pivra::GetDefaultAllocator(), login->getUserID(),
                                                          login->getUserName());
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::AccountInternal::onTaskDone", "Account [%d] logged in", m_controller);
    } else {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::AccountInternal::onTaskDone", "Authentication failed (controller[%d])",
               m_controller);
        // A failed log-in of this account's own attempt ends it, so that the player can retry at once;
        // a refused second log-in leaves the running or finished one alone.
        if (m_state == LOGGING_IN && result != ZabrelResult::ALREADY_LOGGING_IN &&
            result != ZabrelResult::ALREADY_LOGGED_IN)
            m_state = LOGGED_OUT;
    }
    SharedPointer<Account> self(this);
    notifyListeners([&](AccountListener* listener) { listener->onLogin(taskID, result, self); });
}

LoginPlayerTask::LoginPlayerTask(uint32 accountState, int32 controller, const Pivra::PivraWideString& userName,
                                 const Pivra::PivraWideString& password)
    : m_accountState(accountState), m_userName(userName), m_password(password), m_controller(controller)
{
    // A buffer of its own, so that wiping it touches no other string.
    m_password.MakeUnique();
}

LoginPlayerTask::~LoginPlayerTask()
{
    if (m_session)
        m_session->removeListener(this);
    dropPassword();
}

void LoginPlayerTask::dropPassword()
{
    wipe(m_password);
}

Result LoginPlayerTask::start()
{
    if (m_accountState == Account::LOGGING_IN)
        return ZabrelResult::ALREADY_LOGGING_IN;
    if (m_accountState == Account::LOGGED_IN)
        return ZabrelResult::ALREADY_LOGGED_IN;
    m_accountState = Account::LOGGING_IN;
    return CoreResult::SUCCESS;
}

Result LoginPlayerTask::getMarovaneSettings()
{
    Core* core = Core::getInstance();
    SharedPointer<PropertySet> properties = core ? core->getMarovanePropertySet() : SharedPointer<PropertySet>();
    Pivra::PivraWideString value;
    if (!properties || !properties->getStringProperty(u"ZabrelAuthServiceURI", value)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::LoginPlayerTask::getMarovaneSettings",
               "Failed to get authentication service hostname from Marovane");
        return CoreResult::MAROVANE_INVALID_DATA;
    }
    m_authServiceURI = wideToUtf8String(value);
    if (!properties->getStringProperty(u"ZabrelAuthServiceActivity", m_activity)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::LoginPlayerTask::getMarovaneSettings",
               "Failed to get authentication service activity from Marovane");
        return CoreResult::MAROVANE_INVALID_DATA;
    }
    // The password goes only to an end point the client trusts.
    return checkEndPoint("ZabrelAuthServiceURI", m_authServiceURI);
}

Result LoginPlayerTask::sendAuthenticateAccountRequest()
{
    SharedPointer<SOAPRequest> request(Pivra::PivraNewWith<AuthenticateTesAccount>(
        Pivra::GetDefaultAllocator(), m_userName, m_password, m_activity));
    dropPassword();
    request->setURI(m_authServiceURI);
    const Pivra::PivraString action = accountServiceNamespace() + "/IAuthenticationService/AuthenticateTesAccount";
    request->setSOAPAction(action.Data());
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::sendAuthenticateAccountRequest",
           "Sending Request to IAuthenticationService with method AuthenticateTesAccount (username = %s), URI = %s",
           cstr(wideToUtf8String(m_userName)), cstr(request->getURI()));
    m_pendingTaskID = m_session->sendRequest(request);
    if (Core* core = Core::getInstance())
        core->getTaskManager()->link(this, m_pendingTaskID);
    return CoreResult::SUCCESS;
}

bool LoginPlayerTask::update(uint32 /*elapsedMs*/)
{
    if (m_result == CoreResult::SUCCESS) {
        switch (m_step) {
        case 0:
            m_result = getMarovaneSettings();
            if (m_result == CoreResult::SUCCESS) {
                OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::update",
                       "Got MarovaneSettings, begin authentication.");
                m_step = 1;
            }
            break;
        case 1:
            OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::LoginPlayerTask::update", "Create soap session with %s",
                   cstr(m_authServiceURI));
            m_pendingTaskID = SOAPSession::createSOAPSession(Address(), this);
            if (Core* core = Core::getInstance())
                core->getTaskManager()->link(this, m_pendingTaskID);
            m_step = 2;
            break;
        default:
            break;
        }
    }
    if (m_result != CoreResult::SUCCESS) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::update",
               "Error (0x%08X) occured during task handling, consider task DONE", m_result);
        dropPassword();
        return true;
    }
    return m_step == 4;
}

void LoginPlayerTask::onCreateSOAPSession(uint32 taskID, Result result, SharedPointer<SOAPSession> session)
{
    if (taskID != m_pendingTaskID)
        return;
    if (result != CoreResult::SUCCESS) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::LoginPlayerTask::onCreateSOAPSession",
               "Failed to create SOAP Session with authentication service");
        m_result = result;
        return;
    }
    OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::LoginPlayerTask::onCreateSOAPSession",
           "SOAP session created, try to authenticate");
    m_session = session;
    m_session->addListener(this);
    m_result = sendAuthenticateAccountRequest();
    m_step = 3;
}

void LoginPlayerTask::onSendRequest(uint32 /*taskID*/, Result result, SharedPointer<SOAPResponse> response)
{
    m_result = result;
    if (m_step != 3) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::LoginPlayerTask::onSendRequest", "unhandled state %d", m_step);
        m_result = CoreResult::UNKNOWN;
        OV_ASSERT(false);
        return;
    }
    if (result == CoreResult::SUCCESS && response)
        parseAuthenticateAccountResponse(*response);
    else
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::onSendRequest", "Authentication request failed");
    m_step = 4;
}

bool LoginPlayerTask::parseAuthenticateAccountResponse(SOAPResponse& response)
{
    const Pivra::PivraString user = wideToUtf8String(m_userName);
    if (!response.readElement(u"AuthenticateTesAccountResult", m_sessionToken, false)) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::parseAuthenticateAccountResponse",
               "Received Response from IAuthenticationService, method AuthenticateTesAccount : Could not find session "
               "token in response (username = %s)",
               cstr(user));
        m_result = ZabrelResult::INVALID_ATTRIBUTE_RESPONSE;
    } else if (m_sessionToken.IsEmpty()) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::parseAuthenticateAccountResponse",
               "Received Response from IAuthenticationService, method AuthenticateTesAccount : Invalid session token "
               "returned by service (username = %s)",
               cstr(user));
        m_result = ZabrelResult::INVALID_AUTH_TOKEN;
    } else {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::LoginPlayerTask::parseAuthenticateAccountResponse",
               "Received Response from IAuthenticationService, method AuthenticateTesAccount returned successfully "
               "(username = %s)",
               cstr(user));
        m_result = CoreResult::SUCCESS;
    }
    return m_result == CoreResult::SUCCESS;
}

} // namespace Zabrel
} // namespace Ov
