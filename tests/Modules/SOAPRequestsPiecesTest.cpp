/*
 * Checks three small pieces that the requests build on: the Base64 decoder, a task that ends with
 * a given result after a given time, and the user entity. The decoder is driven by a table of
 * texts, the task by a real task manager whose clock is advanced by hand through update(). Each
 * piece is tested on its own, and no state is shared between the tests.
 */
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Zabrel/Src/Generic/Base64.h"
#include "Modules/Zabrel/Src/Generic/EventTask.h"
#include "Modules/Zabrel/Src/Generic/User.h"
#include "OvTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Ov::Zabrel::decodeBase64;

class SOAPRequestsPieces : public OvTest::OvFixture {};

TEST_F(SOAPRequestsPieces, DecodeBase64Table)
{
    struct Case {
        const char* text;
        uint32 room;
        bool ok;
        std::string bytes;
    };
    // Room is counted per group: "TWFuTWFu" needs 3 + 3 = 6 bytes and fails with 5, while
    // "TWFuTWE=" needs 3 + 2 = 5 and just fits.
    const Case cases[] = {
        {"", 8, true, ""},
        {"TWFu", 8, true, "Man"},
        {"TWE=", 8, true, "Ma"},
        {"TQ==", 8, true, "M"},
        {"TWFuTWE=", 8, true, "ManMa"},
        {"T W\r\nF*u", 8, true, "Man"},     // bytes outside the alphabet are skipped
        {"+/+/", 8, true, std::string("\xfb\xff\xbf", 3)},
        {"TQ==TWFu", 8, false, ""},           // data after "="
        {"TQ=a", 8, false, ""},
        {"T===", 8, false, ""},               // a single data character
        {"TQ==\n=", 8, false, ""},            // a fifth, incomplete group
        {"TWF", 8, false, ""},                // incomplete last group
        {"TWFuTWFu", 5, false, ""},           // the second group does not fit
        {"TWFuTWE=", 5, true, "ManMa"},       // a padded group needs only its own bytes
        {"====", 8, false, ""},               // more than three "="
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8> output(16, 0xEE);
        // In and out parameter: the room on entry, the number of decoded bytes on success. After a
        // failure it must still hold the room.
        uint32 size = c.room;
        const bool ok = decodeBase64(c.text, uint32(std::strlen(c.text)), output.data(), size);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(size, c.room);
            continue;
        }
        EXPECT_EQ(std::string(output.begin(), output.begin() + size), c.bytes);
    }
}

class DoneListener : public Ov::TaskListener {
public:
    void onTaskDone(Ov::Task*, uint32, uint32 tag, Ov::Result result) override { m_done.push_back({tag, result}); }
    std::vector<std::pair<uint32, Ov::Result>> m_done;
};

TEST_F(SOAPRequestsPieces, EventTaskEndsWhenItsTimeIsReachedNeverByTheTimeOut)
{
    // Declared before the manager, so it outlives the tasks that report to it.
    DoneListener listener;
    Ov::TaskManagerImpl manager(15000);
    // The manager is built with 15000, yet this task has to last its full 40000. The tags 9 and 3
    // tell the two tasks apart in the listener.
    manager.push(Pivra::PivraNewWith<Ov::EventTask>(Pivra::GetDefaultAllocator(), 40000u, 0xB0007u), &listener, 9,
                 0);
    manager.push(Pivra::PivraNewWith<Ov::EventTask>(Pivra::GetDefaultAllocator(), 0u, 0x10000u), &listener, 3, 0);
    // A task of length 0 is finished after two updates without any time passing.
    manager.update(0);
    manager.update(0);
    ASSERT_EQ(listener.m_done.size(), 1u);
    EXPECT_EQ(listener.m_done[0], std::make_pair(3u, 0x10000u));
    // 39 * 1000 = 39000, still short of 40000. The next update reaches it, and the update(0) after
    // that gives the manager another pass to report the end.
    for (int i = 0; i < 39; ++i)
        manager.update(1000);
    EXPECT_EQ(listener.m_done.size(), 1u);
    manager.update(1000);
    manager.update(0);
    ASSERT_EQ(listener.m_done.size(), 2u);
    EXPECT_EQ(listener.m_done[1], std::make_pair(9u, 0xB0007u));
    Ov::EventTask task(5, 0x10000);
    EXPECT_STREQ(task.getName(), "EventTask");
    EXPECT_FALSE(task.isTimeoutEnabled());
}

TEST_F(SOAPRequestsPieces, UserIsAnEntityOfKindZero)
{
    Ov::SharedPointer<Ov::User> user(
        Pivra::PivraNewWith<Ov::User>(Pivra::GetDefaultAllocator(), 0x123456789ull, Pivra::PivraWideString(u"tester")));
    EXPECT_EQ(user->getKind(), 0);
    // The ID needs 33 bits, so a cut to 32 bits anywhere on the way would show here.
    EXPECT_EQ(user->getID(), 0x123456789ull);
    EXPECT_EQ(user->getName(), Pivra::PivraWideString(u"tester"));
}

} // namespace
