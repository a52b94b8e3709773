#pragma once
// A core configured from the stand-in, an account logged in there and the
// content service created over it: the content calls' tests start here.
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Generic/ZabrelService.h"
#include "tests/online/LoopbackCoreFixture.h"
#include "tests/online/StandIn/StandInHost.h"

#include <string>
#include <vector>

namespace OvTest {

// Listens to the core and to the service creation at once. The counters tell that a callback has
// run; the results can't, since they start at 0 without one.
struct Created : Ov::Zabrel::ZabrelServiceListener, Ov::CoreListener {
    void onCreate(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::ZabrelService> service) override
    {
        m_taskID = taskID;
        m_result = result;
        m_service = service;
        ++m_calls;
    }
    void onGetMarovaneSettings(uint32, Ov::Result result) override
    {
        m_settingsResult = result;
        ++m_settings;
    }
    uint32 m_taskID = 0;
    Ov::Result m_result = 0;
    Ov::SharedPointer<Ov::Zabrel::ZabrelService> m_service;
    int m_calls = 0;
    Ov::Result m_settingsResult = 0;
    int m_settings = 0;
};

struct AccountEvents : Ov::Zabrel::AccountListener {
    void onLogin(uint32, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account>) override
    {
        m_login = result;
        ++m_logins;
    }
    void onLoggedOut(Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account>) override
    {
        m_loggedOut.push_back(result);
    }
    Ov::Result m_login = 0;
    int m_logins = 0;
    // Keeps each logout in order, where a login only overwrites the last result.
    std::vector<Ov::Result> m_loggedOut;
};

// Fits plain ASCII texts: each unit is cut to one char, so U+0141 would come out as 'A'.
inline std::string narrow(const Pivra::PivraWideString& text)
{
    std::string out;
    for (uint32 i = 0; i < text.GetLength(); ++i)
        out += char(text.Data()[i]);
    return out;
}

class ContentServiceFixture : public LoopbackCoreFixture {
protected:
    void TearDown() override
    {
        // m_created.m_service refers to the same service, so both pointers are cleared; either one
        // left set would hold on to it.
        m_service = Ov::SharedPointer<Ov::Zabrel::ZabrelServiceInternal>();
        m_created.m_service = Ov::SharedPointer<Ov::Zabrel::ZabrelService>();
        // The account is null when a test never logged in. Where there is one, it was given the
        // plain address of a fixture member, which has to be withdrawn before the fixture goes
        // away.
        if (m_account)
            m_account->removeListener(&m_accountEvents);
        m_account = Ov::SharedPointer<Ov::Zabrel::Account>();
        if (Ov::Core::getInstance())
            Ov::Core::getInstance()->removeListener(&m_created);
        m_host.stop();
        LoopbackCoreFixture::TearDown();
    }

    // The configuration document and the log-in: the host has served two requests then.
    void logIn()
    {
        Ov::Core* core = Ov::Core::getInstance();
        // Registered before the settings are asked for, so that their callback is heard and the
        // wait below can end.
        core->addListener(&m_created);
        core->setMarovaneHost("127.0.0.1", m_host.port());
        core->getMarovaneSettings();
        pumpUntil([&] { return m_created.m_settings > 0; });
        ASSERT_EQ(m_created.m_settingsResult, Ov::CoreResult::SUCCESS);
        m_account = Ov::Zabrel::Account::create(0);
        m_account->addListener(&m_accountEvents);
        // The reply is scripted ahead of the call, so it is ready when the login request arrives.
        m_host.script(StandIn::Host::authenticated("tok-42"));
        m_account->login("tester", "secret");
        pumpUntil([&] { return m_accountEvents.m_logins > 0; });
        ASSERT_EQ(m_accountEvents.m_login, Ov::CoreResult::SUCCESS);
    }

    // Creation with the given answer of the configuration service; the result onCreate heard.
    Ov::Result create(StandIn::Reply fieldDefinitions)
    {
        m_host.script(std::move(fieldDefinitions));
        Ov::Zabrel::ZabrelService::create(m_account, &m_created);
        // The count is not set back, so this wait fits the first creation in a fixture; a later
        // one would find the condition already met.
        pumpUntil([&] { return m_created.m_calls > 0; });
        m_service = static_cast<Ov::Zabrel::ZabrelServiceInternal*>(m_created.m_service.get());
        return m_created.m_result;
    }

    // Returns nothing because the ASSERT_ macros only work in void functions.
    void createService()
    {
        logIn();
        ASSERT_EQ(create(StandIn::Host::fieldDefinitions()), Ov::CoreResult::SUCCESS);
        ASSERT_TRUE(m_service);
    }

    bool logged(const std::string& text) const
    {
        for (const LoggedLine& line : m_lines)
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    StandIn::Request request(size_t index) const
    {
        const std::vector<StandIn::Request> all = m_host.requests();
        // An index past the end gives an empty request, so a missing request shows up as a failed
        // comparison and not as a read outside the vector. Index 2 is the first request after
        // logIn().
        return index < all.size() ? all[index] : StandIn::Request();
    }

    StandIn::Host m_host{64, 60000};
    Created m_created;
    AccountEvents m_accountEvents;
    Ov::SharedPointer<Ov::Zabrel::Account> m_account;
    Ov::SharedPointer<Ov::Zabrel::ZabrelServiceInternal> m_service;
};

} // namespace OvTest
