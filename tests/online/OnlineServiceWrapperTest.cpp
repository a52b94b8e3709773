#include "online/AccountCredentialStore.h"
#include "online/OnlineServiceWrapper.h"
#include "tests/online/OnlineTaskKinds.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{

// Answers each begun request from a script: a number of pending polls, then
// the result.
class CFakeClient : public IOnlineClient
{
public:
    struct SAnswer {
        int32 m_PendingPolls = 0;
        EOnlineResult m_Result = EOnlineResult::Succeeded;
    };
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        m_Begun.push_back(request.m_Kind);
        m_Passwords.push_back(request.m_Password);
        m_Current = m_Script.empty() ? SAnswer {} : m_Script.front();
        if (!m_Script.empty())
            m_Script.pop_front();
        return Poll(request);
    }
    EOnlineResult Poll(SOnlineRequest& request) override
    {
        if (m_Current.m_PendingPolls > 0) {
            --m_Current.m_PendingPolls;
            return EOnlineResult::Pending;
        }
        if (request.m_Kind == EOnlineTaskKind::Download && m_Current.m_Result == EOnlineResult::Succeeded)
            request.m_Data = {1, 2, 3};
        return m_Current.m_Result;
    }
    std::deque<SAnswer> m_Script;
    std::vector<EOnlineTaskKind> m_Begun;
    std::vector<CZQStringW> m_Passwords;

private:
    SAnswer m_Current;
};

class CRecorder : public CTransactionListener
{
public:
    CRecorder(std::vector<std::string>* log, const char* name) : m_Log(log), m_Name(name) {}
    void OnTransactionEvent(int32 type) override { m_Log->push_back(m_Name + std::to_string(type)); }

private:
    std::vector<std::string>* m_Log;
    std::string m_Name;
};

void RunQueue(COnlineServiceWrapper& wrapper, int32 frames = 100)
{
    for (int32 i = 0; i < frames && !wrapper.IsEmpty(); ++i)
        wrapper.Step();
}

using SKindCase = SOnlineKindCase;
constexpr const auto& kKinds = kOnlineKinds;

} // namespace

TEST(OnlineServiceWrapperTest, EachTaskKindReportsStartedThenItsResult)
{
    const struct {
        EOnlineResult m_Result;
        int32 m_Offset;
    } results[] = {{EOnlineResult::Succeeded, 3}, {EOnlineResult::Failed, 2}, {EOnlineResult::NoConnection, 1}};
    for (const SKindCase& kind : kKinds) {
        for (const auto& result : results) {
            COnlineServiceWrapper wrapper;
            CFakeClient client;
            client.m_Script.push_back({2, result.m_Result});
            wrapper.SetClient(&client);
            std::vector<std::string> log;
            CRecorder listener(&log, "");
            wrapper.AddListener(&listener);
            kind.m_Queue(wrapper);
            RunQueue(wrapper, 20);
            const std::vector<std::string> expected = {std::to_string(kind.m_Base),
                                                       std::to_string(kind.m_Base + result.m_Offset)};
            EXPECT_EQ(log, expected) << kind.m_Name << " " << result.m_Offset;
        }
    }
}

TEST(OnlineServiceWrapperTest, ConnectReportsConnectingThenConnectedOrFailed)
{
    for (const EOnlineResult result : {EOnlineResult::Succeeded, EOnlineResult::Failed, EOnlineResult::NoConnection}) {
        COnlineServiceWrapper wrapper;
        CFakeClient client;
        client.m_Script.push_back({0, result});
        wrapper.SetClient(&client);
        std::vector<std::string> log;
        CRecorder listener(&log, "");
        wrapper.AddListener(&listener);
        wrapper.QueueConnect();
        RunQueue(wrapper);
        EXPECT_EQ(log, (std::vector<std::string> {"0", result == EOnlineResult::Succeeded ? "3" : "2"}));
    }
}

// Without the online services client every task ends with its "no
// connection" event, so status windows and waiting starts always clear.
TEST(OnlineServiceWrapperTest, TheLeastClientEndsEveryTaskWithNoConnection)
{
    COnlineServiceWrapper wrapper;
    std::vector<std::string> log;
    CRecorder listener(&log, "");
    wrapper.AddListener(&listener);
    for (const SKindCase& kind : kKinds)
        kind.m_Queue(wrapper);
    RunQueue(wrapper);
    EXPECT_TRUE(wrapper.IsEmpty());
    EXPECT_EQ(log, (std::vector<std::string> {"4", "5", "8", "9", "12", "13", "16", "17", "20", "21", "28", "29",
                                              "32", "33"}));
}

TEST(OnlineServiceWrapperTest, ListenersHearInTheOrderAddedUntilTheirRemovalRuns)
{
    COnlineServiceWrapper wrapper;
    CFakeClient client;
    wrapper.SetClient(&client);
    std::vector<std::string> log;
    CRecorder first(&log, "a");
    CRecorder second(&log, "b");
    wrapper.AddListener(&first);
    wrapper.AddListener(&second);
    wrapper.QueueLogout();
    wrapper.RemoveListener(&first);
    wrapper.QueueLogout();
    wrapper.RemoveListener(&second);
    wrapper.QueueLogout();
    RunQueue(wrapper);
    EXPECT_EQ(log, (std::vector<std::string> {"a8", "b8", "a11", "b11", "b8", "b11"}));
}

// One task a frame; nothing while paused; a pending task is polled until done.
TEST(OnlineServiceWrapperTest, ThePauseFlagHoldsTheQueueAndTasksRunInOrder)
{
    COnlineServiceWrapper wrapper;
    CFakeClient client;
    client.m_Script = {{3, EOnlineResult::Succeeded}, {0, EOnlineResult::Succeeded}};
    wrapper.SetClient(&client);
    wrapper.QueueDownload(CZQStringW(u"*.profile"));
    wrapper.QueueRemoval(CZQStringW(u"2.profile"));
    wrapper.m_Paused = 1;
    RunQueue(wrapper, 10);
    EXPECT_TRUE(client.m_Begun.empty());
    EXPECT_EQ(wrapper.GetQueuedTaskCount(), 2u);
    wrapper.m_Paused = 0;
    wrapper.Step();
    EXPECT_EQ(client.m_Begun, (std::vector<EOnlineTaskKind> {EOnlineTaskKind::Download}));
    // Paused while the download waits: it is not polled on.
    wrapper.m_Paused = 1;
    RunQueue(wrapper, 10);
    EXPECT_EQ(wrapper.GetQueuedTaskCount(), 2u);
    wrapper.m_Paused = 0;
    for (int32 i = 0; i < 3; ++i)
        wrapper.Step();
    EXPECT_EQ(wrapper.GetQueuedTaskCount(), 1u);
    wrapper.Step();
    EXPECT_TRUE(wrapper.IsEmpty());
    EXPECT_EQ(client.m_Begun, (std::vector<EOnlineTaskKind> {EOnlineTaskKind::Download, EOnlineTaskKind::Removal}));
    const auto downloads = wrapper.TakeDownloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].second, (std::vector<BYTE> {1, 2, 3}));
    EXPECT_TRUE(wrapper.TakeDownloads().empty());
}

// A failed log-in waits at the head; a new password sets it back, behind a
// log-out, and the log-ins of that account take the password.
TEST(OnlineServiceWrapperTest, UpdateLoginPasswordRetriesAFailedFirstLogin)
{
    COnlineServiceWrapper wrapper;
    CFakeClient client;
    client.m_Script = {{0, EOnlineResult::Failed}};
    wrapper.SetClient(&client);
    std::vector<std::string> log;
    CRecorder listener(&log, "");
    wrapper.AddListener(&listener);
    wrapper.QueueLogin(CZQStringW(u"acc"), CZQStringW(u"wrong"));
    wrapper.QueueUpload(CZQStringW(u"a.sav"), {1}, {});
    wrapper.QueueLogin(CZQStringW(u"other"), CZQStringW(u"keep"));
    RunQueue(wrapper, 10);
    EXPECT_EQ(log, (std::vector<std::string> {"4", "6"}));
    EXPECT_EQ(wrapper.GetQueuedTaskCount(), 3u);

    wrapper.UpdateLoginPassword(CZQStringW(u"acc"), CZQStringW(u"right"));
    EXPECT_EQ(wrapper.GetQueuedTaskCount(), 4u);
    RunQueue(wrapper);
    EXPECT_EQ(log, (std::vector<std::string> {"4", "6", "8", "11", "4", "7", "12", "15", "4", "7"}));
    ASSERT_EQ(client.m_Passwords.size(), 5u);
    EXPECT_TRUE(client.m_Passwords[0] == CZQStringW(u"wrong"));
    EXPECT_TRUE(client.m_Passwords[2] == CZQStringW(u"right"));
    EXPECT_TRUE(client.m_Passwords[4] == CZQStringW(u"keep"));
}

TEST(OnlineServiceWrapperTest, ThePasswordCollectorStoresASuccessfulLogin)
{
    CAccountCredentialStore store;
    COnlineServiceWrapper wrapper;
    CFakeClient client;
    client.m_Script = {{0, EOnlineResult::Failed}, {0, EOnlineResult::Succeeded}};
    wrapper.SetClient(&client);
    std::unique_ptr<CTesPasswordCollector> collector(wrapper.CreatePasswordCollector(&store));
    wrapper.AddListener(collector.get());
    wrapper.QueueLogin(CZQStringW(u"acc"), CZQStringW(u"wrong"));
    RunQueue(wrapper, 5);
    EXPECT_EQ(store.Find(CZQStringW(u"acc")), store.End());
    wrapper.UpdateLoginPassword(CZQStringW(u"acc"), CZQStringW(u"right"));
    RunQueue(wrapper);
    ASSERT_NE(store.Find(CZQStringW(u"acc")), store.End());
    EXPECT_TRUE(store.GetPassword(CZQStringW(u"acc")) == CZQStringW(u"right"));
    EXPECT_TRUE(wrapper.GetReportedPassword().IsEmpty());
}
