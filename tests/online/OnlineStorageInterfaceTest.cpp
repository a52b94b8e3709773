// The link to the web companion against an in-process fake companion (a
// loopback listener of its own): no connect without the probe, entry records
// adding, updating and removing entries, the file list's order and filter,
// the busy account check, and which requests go out while not connected or
// busy.

#include "online/OnlineStorageInterface.h"

#include "FakeCompanion.h"
#include "OnlineTestSupport.h"
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

std::vector<BYTE> Entry(int32 kind, int32 flags, const std::u16string& name, int32 error = 0)
{
    std::vector<BYTE> payload;
    Word(payload, kind);
    Word(payload, flags);
    Word(payload, 50);
    Word(payload, error);
    Text(payload, name);
    Text(payload, u"local-" + name);
    Text(payload, u"1.0");
    return payload;
}

// The wide text of a received field starting at word index at; the index
// moves past it.
std::u16string FieldText(const std::vector<int32>& message, size_t& at)
{
    if (at >= message.size())
        return std::u16string();
    const int32 bytes = message[at++];
    std::u16string text(static_cast<size_t>(bytes) / 2, u'\0');
    std::memcpy(text.data(), message.data() + at, static_cast<size_t>(bytes));
    at += (static_cast<size_t>(bytes) + 3) / 4;
    return text;
}

class OnlineStorageInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(m_Companion.Port(), 0);
        ASSERT_EQ(Platform::AcquireInstanceLock(COnlineStorageInterface::kProbeName, m_Probe, m_Folder.Path()),
                  Platform::EInstanceLockResult::Acquired);
    }
    void TearDown() override
    {
        Platform::ReleaseInstanceLock(m_Probe);
        Platform::CloseInstanceLock(m_Probe);
    }
    // The link up and the companion's side accepted.
    void Connect()
    {
        ASSERT_TRUE(m_Link.TryConnect(m_Folder.Path(), m_Companion.Port()));
        ASSERT_TRUE(m_Companion.Accept());
        Deliver();
        ASSERT_TRUE(m_Link.IsConnected());
    }
    void Deliver()
    {
        for (int32 i = 0; i < 10; ++i) {
            CSocketManager::Instance()->PollClients();
            ::usleep(5000);
        }
    }
    static std::vector<std::u16string> Names(const std::vector<COnlineStorageEntry>& entries)
    {
        std::vector<std::u16string> names;
        for (const COnlineStorageEntry& entry : entries)
            names.emplace_back(entry.m_Name.GetString(), static_cast<size_t>(entry.m_Name.GetLength()));
        return names;
    }

    COnlineTempFolder m_Folder;
    Platform::InstanceLockHandle m_Probe = nullptr;
    CFakeCompanion m_Companion;
    COnlineStorageInterface m_Link;
};

TEST_F(OnlineStorageInterfaceTest, WithoutTheProbeNoConnectIsTried)
{
    Platform::ReleaseInstanceLock(m_Probe);
    EXPECT_FALSE(COnlineStorageInterface::IsCompanionRunning(m_Folder.Path()));
    EXPECT_FALSE(m_Link.TryConnect(m_Folder.Path(), m_Companion.Port()));
    EXPECT_FALSE(m_Link.IsConnected());
    EXPECT_FALSE(m_Companion.Pending(200));
    // A folder without the lock file is no probe either.
    COnlineTempFolder empty;
    EXPECT_FALSE(COnlineStorageInterface::IsCompanionRunning(empty.Path()));
}

TEST_F(OnlineStorageInterfaceTest, EntryRecordsAddUpdateAndRemoveEntriesAndTheListIsByNamePerKind)
{
    Connect();
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x2, u"b-save"));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x1, u"a-save"));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(0, 0x1, u"shot"));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x3, u"c-save", 7));
    // Untrusted: an unknown kind and an empty name are dropped.
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(COnlineStorageInterface::kKindCount, 0x1, u"x"));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x1, u""));
    Deliver();
    std::vector<COnlineStorageEntry> list;
    m_Link.GetFileList(list, 1);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"a-save", u"b-save", u"c-save"}));
    m_Link.GetFileList(list, 0);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"shot"}));
    m_Link.GetFileList(list, 2);
    EXPECT_TRUE(list.empty());
    const COnlineStorageEntry* c = m_Link.FindEntry(CZQStringW(u"c-save"), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_SecondValue, 7);
    EXPECT_TRUE(c->m_SecondText == CZQStringW(u"local-c-save"));

    // An update changes the entry in place; flags 0 remove it.
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x7, u"c-save"));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0, u"a-save"));
    Deliver();
    m_Link.GetFileList(list, 1);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"b-save", u"c-save"}));
    EXPECT_EQ(m_Link.FindEntry(CZQStringW(u"c-save"), 1)->m_Flags, 0x7);
    EXPECT_EQ(m_Link.FindEntry(CZQStringW(u"c-save"), 1)->m_SecondValue, 0);
}

TEST_F(OnlineStorageInterfaceTest, RequestsGoOnlyWhileConnectedAndAllButTheErrorResetWaitWhileBusy)
{
    // Not connected: nothing goes and the log-in keeps no account.
    m_Link.RequestDownload(CZQStringW(u"a"), 1);
    m_Link.SendLogin(CZQStringW(u"acc"), CZQStringW(u"token"));
    EXPECT_TRUE(m_Link.GetAccountName().IsEmpty());
    Connect();
    EXPECT_TRUE(m_Companion.Receive().empty());

    m_Link.RequestDownload(CZQStringW(u"a"), 1);
    m_Link.RequestDeleteLocal(CZQStringW(u"b"), 2);
    m_Link.RequestCancelTransfer(CZQStringW(u"c"), 0);
    m_Link.RequestUpload(1, CZQStringW(u"d"), {{CZQStringW(u"Level"), int32(3)}});
    std::vector<std::vector<int32>> got = m_Companion.Receive();
    ASSERT_EQ(got.size(), 4u);
    const int32 types[] = {5, 6, 8, 4};
    const int32 kinds[] = {1, 2, 0, 1};
    const char16_t* names[] = {u"a", u"b", u"c", u"d"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i][0], types[i]);
        size_t at = 3;
        EXPECT_EQ(got[i][2], kinds[i]);
        EXPECT_EQ(FieldText(got[i], at), std::u16string(names[i]));
    }

    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x1, u"a", 9));
    m_Companion.Send(COnlineStorageInterface::kMessageBusyOn, {});
    Deliver();
    ASSERT_TRUE(m_Link.IsBusy());
    m_Link.RequestDownload(CZQStringW(u"a"), 1);
    m_Link.RequestDeleteLocal(CZQStringW(u"a"), 1);
    m_Link.RequestCancelTransfer(CZQStringW(u"a"), 1);
    m_Link.RequestUpload(1, CZQStringW(u"a"), {});
    m_Link.RequestResetError(CZQStringW(u"a"), 1);
    got = m_Companion.Receive();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], 13);
    EXPECT_EQ(m_Link.FindEntry(CZQStringW(u"a"), 1)->m_SecondValue, 0);
    m_Companion.Send(COnlineStorageInterface::kMessageBusyOff, {});
    Deliver();
    EXPECT_FALSE(m_Link.IsBusy());
}

// The log-in carries the account and a token, never a password; without a
// token nothing goes.
TEST_F(OnlineStorageInterfaceTest, TheLogInSendsTheAccountAndATokenOnly)
{
    Connect();
    m_Link.SendLogin(CZQStringW(u"acc"), CZQStringW());
    EXPECT_TRUE(m_Companion.Receive().empty());
    EXPECT_TRUE(m_Link.GetAccountName().IsEmpty());
    m_Link.SendLogin(CZQStringW(u"acc"), CZQStringW(u"tok"));
    const std::vector<std::vector<int32>> got = m_Companion.Receive();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], 2);
    size_t at = 2;
    EXPECT_EQ(FieldText(got[0], at), u"acc");
    EXPECT_EQ(FieldText(got[0], at), u"tok");
    EXPECT_TRUE(m_Link.GetAccountName() == CZQStringW(u"acc"));
    // A refused log-in forgets the account.
    std::vector<BYTE> refused;
    Word(refused, 0);
    m_Companion.Send(COnlineStorageInterface::kMessageLoginResult, refused);
    Deliver();
    EXPECT_TRUE(m_Link.GetAccountName().IsEmpty());
}

TEST_F(OnlineStorageInterfaceTest, AnotherAccountIsBusyOnlyWhileATransferRuns)
{
    Connect();
    // No account: never busy.
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x1 | 0x4, u"a"));
    Deliver();
    EXPECT_FALSE(m_Link.IsOtherAccountBusy(CZQStringW(u"other")));
    m_Link.SendLogin(CZQStringW(u"acc"), CZQStringW(u"tok"));
    EXPECT_FALSE(m_Link.IsOtherAccountBusy(CZQStringW(u"acc")));
    EXPECT_TRUE(m_Link.IsOtherAccountBusy(CZQStringW(u"other")));
    m_Companion.Send(COnlineStorageInterface::kMessageEntry, Entry(1, 0x1, u"a"));
    Deliver();
    EXPECT_FALSE(m_Link.IsOtherAccountBusy(CZQStringW(u"other")));
}

TEST(OnlineStorageInterfaceFolderTest, TheCacheFolderFollowsTheKindsFolder)
{
    COnlineStorageInterface link;
    EXPECT_TRUE(link.GetWebFileCacheFolder(1).IsEmpty());
    link.SetWebFolders(CZQStringW(u"D\\Screens"), CZQStringW(u"D\\Saves"), CZQStringW(u"D\\Scenarios"));
    EXPECT_TRUE(link.GetWebFileCacheFolder(0) == CZQStringW(u"D\\Screens\\Cache\\"));
    EXPECT_TRUE(link.GetWebFileCacheFolder(1) == CZQStringW(u"D\\Saves\\Cache\\"));
    EXPECT_TRUE(link.GetWebFileCacheFolder(2) == CZQStringW(u"D\\Scenarios\\Cache\\"));
    EXPECT_TRUE(link.GetWebFileCacheFolder(3).IsEmpty());
    EXPECT_TRUE(link.GetWebFileCacheFolder(-1).IsEmpty());
}

} // namespace
