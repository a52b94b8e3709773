/*
 * Runs the core's host name resolver against replaceable look-up functions and checks the reported
 * result, address and log lines. The fixture creates the core and registers a listener; resolve()
 * starts a look-up and then calls update() until the listener has recorded a call. The look-up
 * functions run outside the test's thread, so the two globals they share with the tests are
 * atomic. A test that installs a hook leaves it to TearDown() to take it out again.
 */
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Platform/Linux/CoreTasks.h"
#include "OvTestSupport.h"
#include "base/Locks.h"
#include "platform/SocketCalls.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ResolveListener : Ov::CoreListener {
    void onResolveHostName(uint32 taskID, Ov::Result result, const Ov::IPv4Address* address) override
    {
        m_calls.push_back({taskID, result, address ? std::string(address->toString().CStr()) : std::string()});
    }
    struct Call {
        uint32 id;
        Ov::Result result;
        std::string address;
    };
    std::vector<Call> m_calls;
};

std::atomic<bool> g_release{false};
std::atomic<int> g_lookups{0};

bool unknownName(const char*, uint32&, Platform::ELookupError& error)
{
    // Counted so that a test can tell whether a name reached the look-up at all.
    ++g_lookups;
    error = Platform::LOOKUP_NOT_FOUND;
    return false;
}

bool noData(const char*, uint32&, Platform::ELookupError& error)
{
    error = Platform::LOOKUP_NO_DATA;
    return false;
}

bool blockingName(const char*, uint32& address, Platform::ELookupError& error)
{
    ++g_lookups;
    // Holds the look-up thread until the test sets g_release, which stands for a name server that
    // does not answer.
    while (!g_release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    address = 0x0A000002u;
    error = Platform::LOOKUP_OK;
    return true;
}

class OvResolverTest : public OvTest::OvFixture {
protected:
    void SetUp() override
    {
        OvTest::OvFixture::SetUp();
        ASSERT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
        Ov::Core::getInstance()->addListener(&m_listener);
        // The counter is global and would otherwise carry over from the test before.
        g_lookups = 0;
    }
    void TearDown() override
    {
        // The hook is process-wide, so it goes first and cannot leak into the next test. The core
        // is destroyed before the base fixture is torn down.
        Platform::SetLookupHostNameHook(nullptr);
        Ov::Core::destroy();
        OvTest::OvFixture::TearDown();
    }
    // Frames until the core reports the look-up (the look-up thread's own time is not the game's).
    const ResolveListener::Call* resolve(const char* name)
    {
        Ov::Core* core = Ov::Core::getInstance();
        const uint32 id = core->resolveHostName(name);
        // The frame limit turns a look-up that never reports into a null result instead of an
        // endless loop.
        for (int frame = 0; frame < 100000 && m_listener.m_calls.empty(); ++frame) {
            core->update(16);
            if (m_listener.m_calls.empty())
                std::this_thread::yield();
        }
        if (m_listener.m_calls.empty())
            return nullptr;
        EXPECT_EQ(m_listener.m_calls.back().id, id);
        return &m_listener.m_calls.back();
    }
    bool logged(const std::string& message) const
    {
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.message == message)
                return true;
        return false;
    }
    ResolveListener m_listener;
};

TEST_F(OvResolverTest, AddressAndNameBranches)
{
    const ResolveListener::Call* call = resolve("127.0.0.1");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(call->address, "127.0.0.1");
    // An address literal is reported as resolved without the "Resolving" line that a real name
    // such as localhost gets below.
    EXPECT_FALSE(logged("Resolving host name 127.0.0.1."));
    EXPECT_TRUE(logged("Host name 127.0.0.1 resolved as: 127.0.0.1"));

    m_listener.m_calls.clear();
    call = resolve("localhost");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->result, Ov::CoreResult::SUCCESS);
    EXPECT_EQ(call->address, "127.0.0.1");
    EXPECT_TRUE(logged("Resolving host name localhost."));
}

TEST_F(OvResolverTest, EmptyAndUnknownNames)
{
    Platform::SetLookupHostNameHook(&unknownName);
    const ResolveListener::Call* call = resolve("");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->result, Ov::CoreResult::DNS_HOST_NAME_INVALID);
    EXPECT_EQ(call->address, "0.0.0.0");
    // An empty name is refused before the look-up: the hook was never entered, yet the listener
    // still gets an address, 0.0.0.0.
    EXPECT_EQ(g_lookups.load(), 0);
    EXPECT_TRUE(logged("Invalid host name."));

    // Both look-up errors, an unknown name and a name without data, end in the same result for the
    // listener.
    for (auto hook : {&unknownName, &noData}) {
        Platform::SetLookupHostNameHook(hook);
        m_listener.m_calls.clear();
        call = resolve("nowhere.example");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->result, Ov::CoreResult::DNS_HOST_NOT_FOUND);
        EXPECT_EQ(call->address, "0.0.0.0");
        EXPECT_TRUE(logged("Failed resolving host name nowhere.example."));
    }
}

TEST_F(OvResolverTest, ASlowLookUpIsNotCutOffAndDoesNotHoldTheEnd)
{
    Platform::SetLookupHostNameHook(&blockingName);
    g_release = false;
    Ov::Core* core = Ov::Core::getInstance();
    core->resolveHostName("slow.example");
    // 20 s of game time: the resolver has no time-out.
    for (int frame = 0; frame < 1250; ++frame)
        core->update(16);
    EXPECT_TRUE(m_listener.m_calls.empty());
    // Waits until the thread is really inside the hook; otherwise the core could go before the
    // look-up had begun to block.
    while (g_lookups.load() == 0)
        std::this_thread::yield();
    // The core goes while the look-up blocks: the bounded wait, then the look-up is left behind.
    const auto before = std::chrono::steady_clock::now();
    Ov::Core::destroy();
    const auto waited = std::chrono::steady_clock::now() - before;
    // destroy() has to return while g_release is still false, so it cannot be waiting for the
    // look-up to finish.
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(m_listener.m_calls.empty());
    // False as long as the abandoned look-up is still blocked. After the release the loop waits
    // for true, so that the thread does not run on into later tests.
    EXPECT_FALSE(Ov::CoreTaskResolveHostName::reapDetached());
    g_release = true;
    while (!Ov::CoreTaskResolveHostName::reapDetached())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace
