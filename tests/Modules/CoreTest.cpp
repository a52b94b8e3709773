/*
 * Follows the Ov::Core singleton from creation to destruction. Nothing runs by itself: calls to
 * update() drive the tasks, the update handlers and the network lookup, and results come back
 * through listeners. The tests observe them through those listeners, through counters that outlive
 * the tasks, and through the log lines in m_lines. The network test swaps the system's adapter
 * list for a scripted one, which it fills before it creates the core. Destroying the core also
 * takes the logger down, so a test that goes on afterwards has to add its appender again.
 */
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "OvTestSupport.h"
#include "platform/NetworkInterfaces.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class OvCoreTest : public OvTest::OvFixture {
protected:
    void TearDown() override
    {
        // Runs before the base teardown and also after a failed ASSERT. One test has destroyed its
        // core by then, so destroy() is called without a core as well.
        Ov::Core::destroy();
        OvTest::OvFixture::TearDown();
    }
    bool logged(const std::string& message) const
    {
        // Compares whole messages, not parts, over the lines recorded since the last clear.
        for (const OvTest::LoggedLine& line : m_lines)
            if (line.message == message)
                return true;
        return false;
    }
};

// Finishes on its third update by returning true. The destructor counts in an int owned by the
// test, so a deletion can be seen after the object is gone.
class LongTask : public Ov::Task {
public:
    explicit LongTask(int* deleted) : m_deleted(deleted) {}
    ~LongTask() override { ++*m_deleted; }
    const char* getName() override { return "LongTask"; }
    bool update(uint32) override { return ++m_passes >= 3; }
    int* m_deleted;
    int m_passes = 0;
};

class Pusher : public Ov::TaskListener {
public:
    void onTaskDone(Ov::Task*, uint32 taskID, uint32, Ov::Result result) override
    {
        m_done.push_back({taskID, result});
    }
    std::vector<std::pair<uint32, Ov::Result>> m_done;
};

TEST_F(OvCoreTest, CreateOnceAndNoCoreReported)
{
    // Asking for the instance before creation gives null and logs the failed condition.
    EXPECT_EQ(Ov::Core::getInstance(), nullptr);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].message, "s_singleton != NULL");
    m_lines.clear();

    EXPECT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
    Ov::Core* core = Ov::Core::getInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_STREQ(core->getApplicationKey().CStr(), "key");
    EXPECT_STREQ(core->getLocale().CStr(), "en-US");
    EXPECT_FALSE(core->isNetworkInformationValid());
    EXPECT_TRUE(core->getOnlineID().isEmpty());
    Ov::SharedPointer<Ov::PropertySet> properties = core->getMarovanePropertySet();
    ASSERT_TRUE(properties);
    // Both calls must hand out the same set, not equal copies.
    EXPECT_EQ(properties.get(), core->getMarovanePropertySet().get());
    properties = nullptr;
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines[0].message, "Core created.");
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Platform/Win32/Core");

    std::vector<OvTest::LoggedLine> second;
    OvTest::RecordingAppender* extra =
        Pivra::PivraNewWith<OvTest::RecordingAppender>(Pivra::GetDefaultAllocator(), &second);
    // A second create changes nothing: instance and key stay, and the new appender is not taken
    // over. The test therefore still owns it and deletes it below.
    EXPECT_EQ(Ov::Core::create("other", "de-DE", extra), Ov::CoreResult::MODULE_ALREADY_CREATED);
    EXPECT_EQ(Ov::Core::getInstance(), core);
    EXPECT_STREQ(core->getApplicationKey().CStr(), "key");
    Ov::Logger::log("Core", Ov::LOG_INFO, "f", "g", 1, "only the first appender");
    EXPECT_TRUE(second.empty());
    Pivra::PivraDelete(extra);

    m_lines.clear();
    EXPECT_EQ(core->getLSPTunnel(nullptr, nullptr), nullptr);
    EXPECT_FALSE(core->isPs3NpCallbackRegistered());
    EXPECT_FALSE(core->pushPs3NpEvent(0, 0, nullptr));
    EXPECT_FALSE(core->pushPs3NpBasicEvent(0, 0, nullptr));
    // Four unsupported calls give eight lines. The first two show the pattern: a message, then the
    // text of a failed condition.
    ASSERT_EQ(m_lines.size(), 8u);
    EXPECT_EQ(m_lines[0].message, "Core::getLSPTunnel unsupported on Win32.");
    EXPECT_EQ(m_lines[0].level, Ov::LOG_FATAL);
    EXPECT_EQ(m_lines[1].message, "!\"Core::getLSPTunnel unsupported on Win32.\"");
    EXPECT_EQ(m_lines[2].message, "Not supported on this platform!");
    EXPECT_EQ(m_lines[2].level, Ov::LOG_DEBUG);
    EXPECT_EQ(m_lines[3].message, "false");
}

TEST_F(OvCoreTest, UpdateRunsTasksAndDyingListenersTakeTheirTasks)
{
    ASSERT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
    Ov::Core* core = Ov::Core::getInstance();
    ASSERT_NE(core->getTaskManager(), nullptr);
    int deleted = 0;
    Pusher kept;
    const uint32 keptID = core->getTaskManager()->push(
        Pivra::PivraNewWith<LongTask>(Pivra::GetDefaultAllocator(), &deleted), &kept, 2);
    auto* dying = new Pusher();
    core->getTaskManager()->push(Pivra::PivraNewWith<LongTask>(Pivra::GetDefaultAllocator(), &deleted), dying, 2);
    core->update(16);
    // Taken before the delete, because the expected log text needs the address afterwards. The log
    // shows its low 32 bits as eight hexadecimal digits.
    const uintptr_t dyingAddress = uintptr_t(dying);
    delete dying;
    // The task goes together with its listener, at once and without another update. The task of
    // the other listener is untouched.
    EXPECT_EQ(deleted, 1);
    core->update(16);
    core->update(16);
    // The third update completes the remaining task. Its listener hears of it once, with the id
    // that push() returned.
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(kept.m_done.size(), 1u);
    EXPECT_EQ(kept.m_done[0].first, keptID);
    EXPECT_TRUE(core->getTaskManager()->isIdle());
    EXPECT_TRUE(logged("Cancelling task by listener (Listener=0x" +
                       [&] {
                           char text[16];
                           std::snprintf(text, sizeof text, "%08X", uint32(dyingAddress));
                           return std::string(text);
                       }() +
                       " TaskID=3)."));
}

TEST_F(OvCoreTest, UpdateHandlersMayLeaveDuringTheWalk)
{
    ASSERT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
    Ov::Core* core = Ov::Core::getInstance();
    std::vector<std::string> calls;
    // Just the addresses of these variables are used, as keys for registering and leaving.
    int a = 0, b = 0, c = 0;
    core->registerUpdateHandler(&a, [&](uint32 ms) { calls.push_back("a" + std::to_string(ms)); });
    core->registerUpdateHandler(&b, [&](uint32) {
        calls.push_back("b");
        // The handler removes itself and an earlier one while the list is being walked. The walk
        // must neither skip c nor call it twice: the first update gives a5, b, c and the second
        // just c.
        core->unregisterUpdateHandler(&b);
        core->unregisterUpdateHandler(&a);
    });
    EXPECT_EQ(core->registerUpdateHandler(&c, [&](uint32) { calls.push_back("c"); }), 3u);
    core->update(5);
    core->update(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a5", "b", "c", "c"}));
}

TEST_F(OvCoreTest, DestroyWithRunningTasksNotifiesNobody)
{
    ASSERT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
    Ov::Core* core = Ov::Core::getInstance();
    int deleted = 0;
    Pusher listener;
    for (int i = 0; i < 3; ++i)
        core->getTaskManager()->push(Pivra::PivraNewWith<LongTask>(Pivra::GetDefaultAllocator(), &deleted),
                                     &listener, 2);
    // One pass out of the three each task needs, so all of them are still running when the core
    // goes.
    core->update(16);
    std::vector<OvTest::LoggedLine>* lines = &m_lines;
    Ov::Core::destroy();
    EXPECT_EQ(deleted, 3);
    // Tasks cut off by the destruction are deleted without a call to their listener.
    EXPECT_TRUE(listener.m_done.empty());
    // Starting at -1 makes a missing message fail: the first check needs an index of 0 or more,
    // the second a later one. The task manager has to go before the core reports its end.
    int destroying = -1, destroyed = -1;
    for (size_t i = 0; i < lines->size(); ++i) {
        if ((*lines)[i].message == "Destroying task manager.")
            destroying = int(i);
        if ((*lines)[i].message == "Core destroyed")
            destroyed = int(i);
    }
    EXPECT_GE(destroying, 0);
    EXPECT_GT(destroyed, destroying);
    // The logger went with the core: nothing more reaches the old appender.
    const size_t count = lines->size();
    Ov::Logger::log("Core", Ov::LOG_FATAL, "f", "g", 1, "after");
    EXPECT_EQ(lines->size(), count);
}

struct NetworkListener : Ov::CoreListener {
    void onUpdateNetworkInformation(uint32 taskID, Ov::Result result) override { m_calls.push_back({taskID, result}); }
    std::vector<std::pair<uint32, Ov::Result>> m_calls;
};

// The adapter source is a plain function and cannot capture the current case, so the case reaches
// it through these globals.
std::vector<Platform::SNetworkInterface> g_adapters;
bool g_listable = true;

bool scriptedAdapters(std::vector<Platform::SNetworkInterface>& out)
{
    out = g_adapters;
    // False plays a system that cannot list its adapters, which is a different case from an empty
    // list.
    return g_listable;
}

Platform::SNetworkInterface adapter(const char* name, bool loopback, std::vector<const char*> addresses,
                                    std::vector<uint8> hardware)
{
    Platform::SNetworkInterface item;
    std::snprintf(item.m_Name, sizeof item.m_Name, "%s", name);
    item.m_Loopback = loopback;
    for (const char* text : addresses)
        item.m_Addresses.push_back(Ov::IPv4Address(text).getNetworkOrder());
    // Copies at most six bytes, the size of a hardware address, whatever the length of the input.
    for (size_t i = 0; i < hardware.size() && i < 6; ++i)
        item.m_Hardware[i] = hardware[i];
    return item;
}

TEST_F(OvCoreTest, NetworkInformationFromTheAdapters)
{
    struct Case {
        std::vector<Platform::SNetworkInterface> adapters;
        bool listable;
        Ov::Result result;
        std::vector<std::string> local;
        std::string mac;
    };
    const Case cases[] = {
        {{adapter("eth0", false, {"192.168.1.20"}, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e})},
         true,
         Ov::CoreResult::SUCCESS,
         {"192.168.1.20", "127.0.0.1"},
         "00-1a-2b-3c-4d-5e"},
        {{adapter("lo", true, {"127.0.0.1"}, {}), adapter("eth1", false, {"10.0.0.2", "0.0.0.0", "10.0.0.3"}, {1, 2, 3, 4, 5, 6})},
         true,
         Ov::CoreResult::SUCCESS,
         {"10.0.0.2", "10.0.0.3", "127.0.0.1"},
         "01-02-03-04-05-06"},
        {{}, true, Ov::CoreResult::MAC_ADDRESS_NOT_DETECTED, {"127.0.0.1"}, "00-00-00-00-00-00"},
        {{adapter("lo", true, {"127.0.0.1"}, {})}, true, Ov::CoreResult::MAC_ADDRESS_NOT_DETECTED, {"127.0.0.1"}, "00-00-00-00-00-00"},
        {{adapter("eth0", false, {"0.0.0.0"}, {9, 9, 9, 9, 9, 9})}, true, Ov::CoreResult::MAC_ADDRESS_NOT_DETECTED, {"127.0.0.1"}, "00-00-00-00-00-00"},
        {{}, false, Ov::CoreResult::MAC_ADDRESS_NOT_DETECTED, {"127.0.0.1"}, "00-00-00-00-00-00"},
    };
    Platform::SetNetworkInterfaceSource(&scriptedAdapters);
    for (const Case& c : cases) {
        g_adapters = c.adapters;
        g_listable = c.listable;
        ASSERT_EQ(Ov::Core::create("key", "en-US", nullptr), Ov::CoreResult::SUCCESS);
        Ov::Core* core = Ov::Core::getInstance();
        NetworkListener listener;
        core->addListener(&listener);
        EXPECT_FALSE(core->isNetworkInformationValid());
        // One update is enough for the lookup to finish and to notify, in failure as in success.
        core->update(16);
        ASSERT_EQ(listener.m_calls.size(), 1u);
        EXPECT_EQ(listener.m_calls[0].first, 1u);
        EXPECT_EQ(listener.m_calls[0].second, c.result);
        const bool success = c.result == Ov::CoreResult::SUCCESS;
        EXPECT_EQ(core->isNetworkInformationValid(), success);
        if (success) {
            std::vector<std::string> local;
            for (uint32 i = 0; i < core->getLocalIPAddresses().GetSize(); ++i)
                local.push_back(core->getLocalIPAddresses()[i].toString().CStr());
            EXPECT_EQ(local, c.local);
            EXPECT_STREQ(core->getPublicIPAddress().toString().CStr(), c.local[0].c_str());
            EXPECT_STREQ(core->getMACAddress().toString().CStr(), c.mac.c_str());
            EXPECT_TRUE(logged("Network information updated."));
            EXPECT_TRUE(logged("MAC address: " + c.mac + "."));
            EXPECT_TRUE(logged("Local IP address 1: " + c.local[0] + "."));
            EXPECT_TRUE(logged("Public IP address: " + c.local[0] + "."));
        } else {
            EXPECT_EQ(core->getLocalIPAddresses().GetSize(), 0u);
        }
        // The listener lives for one pass of the loop, so it is taken out before it goes out of
        // scope.
        core->removeListener(&listener);
        Ov::Core::destroy();
        // The appender went with the core's logger, so the next pass needs a new one on the same
        // list. Clearing the list afterwards keeps logged() from finding messages of the previous
        // case.
        Ov::Logger::addAppender(Pivra::PivraNewWith<OvTest::RecordingAppender>(Pivra::GetDefaultAllocator(), &m_lines));
        m_lines.clear();
    }
    Platform::SetNetworkInterfaceSource(nullptr);
}

} // namespace
