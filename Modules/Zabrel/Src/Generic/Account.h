#pragma once
// A player's account on the user-content service: log-in with user name and
// password, the session token the later calls carry, and log-out.
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Generic/User.h"
#include "base/String.h"

namespace Ov {
namespace Zabrel {

class Account;

class AccountListener {
public:
    virtual ~AccountListener() = default;
    virtual void onLogin(uint32 /*taskID*/, Result /*result*/, SharedPointer<Account> /*account*/) {}
    virtual void onLogout(Result /*result*/, SharedPointer<Account> /*account*/) {}
    virtual void onLoggedOut(Result /*result*/, SharedPointer<Account> /*account*/) {}
};

class UserInfo {
public:
    virtual ~UserInfo() = default;
    virtual Pivra::PivraWideString getUserName() = 0;
    virtual const Pivra::PivraWideString& getUserToken() = 0;
    virtual uint32 getIPN() = 0;
};

class AccountUserInternal : public User {
public:
    using User::User;
};

class Account : public SharedPointable, public Listenable<AccountListener> {
public:
    enum State : uint32 { LOGGED_OUT = 0, LOGGING_IN = 1, LOGGED_IN = 2 };

    // Empty for a controller index of 4 or more.
    static SharedPointer<Account> create(int32 controller);

    virtual uint32 login(const Pivra::PivraString& userName, const Pivra::PivraString& password) = 0;
    virtual void logout() = 0;

    int32 getController() const { return m_controller; }
    uint32 getState() const { return m_state; }
    // Empty without a user or for the placeholder a log-out leaves.
    SharedPointer<AccountUserInternal> getUser() const;

protected:
    explicit Account(int32 controller) : m_controller(controller) {}

    int32 m_controller;
    uint32 m_state = LOGGED_OUT;
    SharedPointer<AccountUserInternal> m_user;
};

class LoginPlayerTask;

class AccountInternal : public Account, public UserInfo, public TaskListener {
public:
    explicit AccountInternal(int32 controller) : Account(controller) {}
    ~AccountInternal() override;

    uint32 login(const Pivra::PivraString& userName, const Pivra::PivraString& password) override;
    void logout() override;
    void resetSession();
    // The service refused the token: the session is reset and the listeners hear onLoggedOut(EXPIRED_TOKEN).
    void expireSession();

    Pivra::PivraWideString getUserName() override;
    const Pivra::PivraWideString& getUserToken() override { return m_sessionToken; }
    uint32 getIPN() override { return m_ipn; }

    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

private:
    Pivra::PivraWideString m_sessionToken;
    uint32 m_ipn = 0;
};

class LoginPlayerTask : public Task, public CoreListener, public SOAPSessionListener {
public:
    LoginPlayerTask(uint32 accountState, int32 controller, const Pivra::PivraWideString& userName,
                    const Pivra::PivraWideString& password);
    ~LoginPlayerTask() override;

    const char* getName() override { return "LoginPlayerTask"; }
    Result start() override;
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    bool update(uint32 elapsedMs) override;

    void onCreateSOAPSession(uint32 taskID, Result result, SharedPointer<SOAPSession> session) override;
    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

    const Pivra::PivraWideString& getSessionToken() const { return m_sessionToken; }
    const Pivra::PivraWideString& getUserName() const { return m_userName; }
    uint64 getUserID() const { return m_userID; }

private:
    Result getMarovaneSettings();
    Result sendAuthenticateAccountRequest();
    bool parseAuthenticateAccountResponse(SOAPResponse& response);
    void dropPassword();

    uint32 m_accountState;
    Pivra::PivraWideString m_userName;
    Pivra::PivraWideString m_password;
    // Nothing in the answer names the user's id.
    uint64 m_userID = 0;
    SharedPointer<SOAPSession> m_session;
    Pivra::PivraWideString m_sessionToken;
    Pivra::PivraString m_authServiceURI;
    Pivra::PivraWideString m_activity;
    uint32 m_pendingTaskID = 0;
    // Kept as the task was made for it; no step of the log-in reads it.
    [[maybe_unused]] int32 m_controller;
    uint32 m_step = 0;
    Result m_result = CoreResult::SUCCESS;
};

} // namespace Zabrel
} // namespace Ov
