/*
 * Drives CPlayerProfiles with scripted online clients and checks when a local profile may be
 * deleted, sent, replaced or marked as stored. Calls on the profiles put requests into a
 * COnlineServiceWrapper, and RunQueue steps that wrapper so the client set on it can answer. The
 * clients return fixed results and keep or supply profile images, which the tests decode with
 * ReadProfileImage or make with BuildProfileImage. A client has to be set on the wrapper before
 * the queue runs, and each test works in a temporary folder of its own.
 */
#include "online/PlayerProfiles.h"
#include "online/ProfileFile.h"
#include "engine/files/LooseData.h"

#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

// Every request ends with the given result at once; replacements keep their
// bytes for the test.
class CAnsweringClient : public IOnlineClient
{
public:
    explicit CAnsweringClient(EOnlineResult result) : m_Result(result) {}
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        // The kind is noted before the result is returned, so requests that end in failure are
        // listed too, in the order in which the wrapper began them.
        m_Kinds.push_back(request.m_Kind);
        // Other kinds leave m_Stored alone, so a log-out after the upload does not wipe the image.
        // A second replacement would overwrite the first.
        if (request.m_Kind == EOnlineTaskKind::Replacement)
            m_Stored = request.m_Data;
        return m_Result;
    }
    // Gives the same answer as Begin, so the outcome does not depend on which of the two the
    // wrapper asks.
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return m_Result; }

    EOnlineResult m_Result;
    std::vector<EOnlineTaskKind> m_Kinds;
    std::vector<BYTE> m_Stored;
};

// Steps until the queue is empty, but at most 100 times. The bound matters when a request holds
// the queue, as a failed log-in does: the loop then ends with entries left instead of hanging the
// test.
void RunQueue(COnlineServiceWrapper& wrapper)
{
    for (int32 i = 0; i < 100 && !wrapper.IsEmpty(); ++i)
        wrapper.Step();
}

// Counts the direct entries of the folder without descending into subfolders. With the error_code
// form of the iterator, a folder that cannot be opened gives an empty range and so 0, not an
// exception.
size_t FileCount(const std::string& folder)
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        (void)entry;
        ++count;
    }
    return count;
}

} // namespace

// A profile with an online copy goes only when the copy's removal finished;
// without a connection it stays.
TEST(ProfileOnlineCopyTest, AProfileWithAnAccountGoesOnlyWhenItsOnlineRemovalFinished)
{
    for (const EOnlineResult result : {EOnlineResult::Succeeded, EOnlineResult::Failed, EOnlineResult::NoConnection}) {
        COnlineTempFolder folder;
        COnlineServiceWrapper wrapper;
        CAnsweringClient client(result);
        wrapper.SetClient(&client);
        // Declared after the wrapper it points to, so it is destroyed before it.
        CPlayerProfiles profiles(&wrapper);
        profiles.SetProfilesFolder(folder.Path());
        const int32 kept = profiles.CreateProfile();
        const int32 online = profiles.CreateProfile();
        // The profile to be deleted must not be the current one here, so that the last check can
        // show that the selection stays on the other profile whatever the result.
        profiles.SelectProfile(kept);
        SetProfileOnlineAccountName(profiles.FindProfile(online), CZQStringW(u"acc"));
        // Puts the profile on disk. Without this the file check below would have nothing to find
        // in the two cases where the profile has to stay.
        ASSERT_TRUE(profiles.SaveProfile(online));

        profiles.DeleteProfileWithOnlineCopy(online, CZQStringW(u"pw"), nullptr);
        // The call itself removes nothing: the profile is still listed until the queue has run and
        // the client's answer is known.
        EXPECT_NE(profiles.FindProfile(online), nullptr);
        RunQueue(wrapper);
        const bool removed = result == EOnlineResult::Succeeded;
        // For Succeeded, removed is true and FindProfile must give null. For Failed and
        // NoConnection it is false and the profile must still be found. The number printed on
        // failure tells which result was running.
        EXPECT_EQ(profiles.FindProfile(online) == nullptr, removed) << static_cast<int>(result);
        // List and disk have to agree: the file goes together with the entry or stays with it. The
        // path is asked for by id, which also works once the entry is gone.
        EXPECT_EQ(std::filesystem::exists(profiles.GetProfilePath(online)), !removed);
        EXPECT_EQ(profiles.GetCurrentProfileID(), kept);
    }
}

TEST(ProfileOnlineCopyTest, WithoutAnAccountTheProfileGoesAtOnce)
{
    COnlineTempFolder folder;
    COnlineServiceWrapper wrapper;
    // No client is set on this wrapper, so the deletion below cannot depend on an online answer.
    CPlayerProfiles profiles(&wrapper);
    profiles.SetProfilesFolder(folder.Path());
    const int32 id = profiles.CreateProfile();
    const int32 other = profiles.CreateProfile();
    profiles.SelectProfile(other);
    profiles.DeleteProfileWithOnlineCopy(id, CZQStringW(), nullptr);
    EXPECT_EQ(profiles.FindProfile(id), nullptr);
    // The removal went past the queue altogether, which is why no RunQueue is needed before these
    // checks.
    EXPECT_TRUE(wrapper.IsEmpty());
}

// Storing online writes the record through a unique temporary file that is
// gone afterwards, and queues log-in, replacement and log-out.
TEST(ProfileOnlineCopyTest, StoringOnlineSendsTheProfileImageAndLeavesNoTemporaryFile)
{
    COnlineTempFolder folder;
    COnlineServiceWrapper wrapper;
    CAnsweringClient client(EOnlineResult::Succeeded);
    wrapper.SetClient(&client);
    CPlayerProfiles profiles(&wrapper);
    profiles.SetProfilesFolder(folder.Path());
    const int32 id = profiles.CreateProfile();
    profiles.SelectProfile(id);
    // Without an account nothing is queued.
    EXPECT_FALSE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
    SetProfileOnlineAccountName(profiles.GetCurrentProfile(), CZQStringW(u"acc"));
    // Refreshed after the account name was changed, because the image that arrives at the client
    // has to pass IsProfileAuthentic below.
    UpdateProfileAuthenticationCode(profiles.GetCurrentProfile());
    ASSERT_TRUE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
    // Checked before the queue runs: the temporary file is already gone while the upload is still
    // waiting, so the request has to carry the bytes itself and cannot read them from disk later.
    EXPECT_EQ(FileCount(folder.Path()), 0u);
    RunQueue(wrapper);
    // Compares the whole list, so an extra, missing or reordered request fails as well.
    EXPECT_EQ(client.m_Kinds, (std::vector<EOnlineTaskKind> {EOnlineTaskKind::Login, EOnlineTaskKind::Replacement,
                                                             EOnlineTaskKind::Logout}));
    CPlayerProfile sent;
    // Decodes the bytes the client received, not the profile in memory, so the checks that follow
    // cover what was really sent.
    ASSERT_TRUE(ReadProfileImage(client.m_Stored.data(), client.m_Stored.size(), sent));
    EXPECT_EQ(sent.m_ProfileID, id);
    EXPECT_TRUE(IsProfileAuthentic(&sent));
}

// A profile played on modified data (an expected archive did not mount) is
// never stored online: nothing is queued and nothing is sent.
TEST(ProfileOnlineCopyTest, WhileTheDataIsModifiedNothingIsStoredOnline)
{
    COnlineTempFolder folder;
    COnlineServiceWrapper wrapper;
    CAnsweringClient client(EOnlineResult::Succeeded);
    wrapper.SetClient(&client);
    CPlayerProfiles profiles(&wrapper);
    profiles.SetProfilesFolder(folder.Path());
    const int32 id = profiles.CreateProfile();
    profiles.SelectProfile(id);
    SetProfileOnlineAccountName(profiles.GetCurrentProfile(), CZQStringW(u"acc"));
    UpdateProfileAuthenticationCode(profiles.GetCurrentProfile());
    profiles.GetCurrentProfile()->m_Synchronized = true;
    profiles.GetCurrentProfile()->m_OnlineChange = true;
    // This global is what differs between the store refused here and the one accepted at the end
    // of the test; the account, the code and the password stay the same.
    g_bLooseDataFlag = true;
    // EXPECT and not ASSERT: a failed check must not leave the function before the global flag is
    // cleared, or later tests in the same process would run with it set.
    EXPECT_FALSE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
    EXPECT_FALSE(profiles.TryAutoLogin(CZQStringW(u"pw")));
    // Cleared before the queue runs, so a request queued by mistake would now go out and show up
    // in m_Kinds.
    g_bLooseDataFlag = false;
    RunQueue(wrapper);
    EXPECT_TRUE(client.m_Kinds.empty());
    EXPECT_TRUE(client.m_Stored.empty());
    // The same profile on the shipped data goes.
    EXPECT_TRUE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
}

// A downloaded copy replaces the local profile unless that is synchronised;
// one that is not authentic is dropped.
TEST(ProfileOnlineCopyTest, DownloadedCopiesNeverReplaceASynchronisedProfile)
{
    COnlineTempFolder folder;
    CPlayerProfile copy;
    copy.m_ProfileID = 77;
    copy.m_Name = CZQStringW(u"Online");
    // Comes after the id and name are filled in and before the image is built, so that the image
    // holds a code made for its final content.
    UpdateProfileAuthenticationCode(&copy);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(copy, image));

    struct SCase {
        bool m_LocalSynchronised;
        bool m_Taken;
    };
    // In the first case the local profile is not synchronised and "Local" becomes "Online". In the
    // second it is, so the name stays "Local" and nothing is counted as taken.
    for (const SCase c : {SCase {false, true}, SCase {true, false}}) {
        COnlineServiceWrapper wrapper;
        CPlayerProfiles profiles(&wrapper);
        profiles.SetProfilesFolder(folder.Path());
        // Enters the local profile directly under 77, the id of the downloaded copy, so that the
        // two collide.
        profiles.m_Profiles[77].m_ProfileID = 77;
        profiles.m_Profiles[77].m_Name = CZQStringW(u"Local");
        profiles.m_Profiles[77].m_Synchronized = c.m_LocalSynchronised;
        // The fake client answers the download with the image.
        struct CDownloadClient : IOnlineClient {
            std::vector<BYTE> m_Image;
            EOnlineResult Begin(SOnlineRequest& request) override
            {
                request.m_Data = m_Image;
                return EOnlineResult::Succeeded;
            }
            EOnlineResult Poll(SOnlineRequest&) override { return EOnlineResult::Succeeded; }
        } download;
        download.m_Image = image;
        wrapper.SetClient(&download);
        wrapper.QueueDownload(CZQStringW(u"77.profile"));
        RunQueue(wrapper);
        // The download was queued on the wrapper itself and not through the profiles, so its
        // result has to be fetched by hand once the queue has run.
        profiles.TakeDownloadedProfiles();
        EXPECT_EQ(profiles.FindProfile(77)->m_Name == CZQStringW(u"Online"), c.m_Taken);
        // Holds in both cases for different reasons: taking the copy sets the flag in the first,
        // and in the second it was set from the start.
        EXPECT_TRUE(profiles.FindProfile(77)->m_Synchronized);
        EXPECT_EQ(profiles.GetDownloadedProfileCount(), c.m_Taken ? 1 : 0);
    }
}

// The downloaded profiles are in the list before a caller's listener hears
// the download's end (19): its count and the synchronised flag hold them.
TEST(ProfileOnlineCopyTest, ADownloadsListenerFindsTheProfilesTakenAtItsEnd)
{
    COnlineTempFolder folder;
    CPlayerProfile copy;
    copy.m_ProfileID = 77;
    copy.m_Name = CZQStringW(u"Online");
    copy.m_OnlineAccountUsername = CZQStringW(u"tester");
    UpdateProfileAuthenticationCode(&copy);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(copy, image));
    struct CDownloadClient : IOnlineClient {
        std::vector<BYTE> m_Image;
        EOnlineResult Begin(SOnlineRequest& request) override
        {
            // Answers with pairs of file name and image in m_Downloads, unlike the single image in
            // m_Data above. Other kinds, such as a log-in, just succeed.
            if (request.m_Kind == EOnlineTaskKind::Download)
                request.m_Downloads.emplace_back(CZQStringW(u"77.profile"), m_Image);
            return EOnlineResult::Succeeded;
        }
        EOnlineResult Poll(SOnlineRequest&) override { return EOnlineResult::Succeeded; }
    } client;
    client.m_Image = image;
    struct CCounter : CTransactionListener {
        CPlayerProfiles* m_Profiles = nullptr;
        std::vector<int32> m_CountsAtEnd;
        bool m_SynchronisedAtEnd = false;
        void OnTransactionEvent(int32 type) override
        {
            if (type != 19)
                return;
            // Reads the list during the event itself, since a look after RunQueue could not tell
            // whether the profiles came before or after the notice. Collecting the counts also
            // shows how often the event came.
            m_CountsAtEnd.push_back(m_Profiles->GetProfileCount());
            const CPlayerProfile* current = m_Profiles->GetCurrentProfile();
            m_SynchronisedAtEnd = current != nullptr && current->m_Synchronized;
        }
    };
    // The download dialog's list of an account, then the synchronisation of the current profile.
    COnlineServiceWrapper wrapper;
    wrapper.SetClient(&client);
    CPlayerProfiles profiles(&wrapper);
    profiles.SetProfilesFolder(folder.Path());
    CCounter counter;
    counter.m_Profiles = &profiles;
    profiles.DownloadOnlineProfiles(CZQStringW(u"tester"), CZQStringW(u"pw"), &counter);
    RunQueue(wrapper);
    // The list started empty, so the one entry with value 1 means a single end event with the
    // downloaded profile already in place.
    EXPECT_EQ(counter.m_CountsAtEnd, std::vector<int32> {1});

    COnlineServiceWrapper second;
    second.SetClient(&client);
    // A second set of wrapper and profiles, so that the profile taken in the first half is not in
    // this list.
    CPlayerProfiles local(&second);
    local.SetProfilesFolder(folder.Path());
    local.m_Profiles[77].m_ProfileID = 77;
    local.m_Profiles[77].m_OnlineAccountUsername = CZQStringW(u"tester");
    ASSERT_TRUE(local.SelectProfile(77));
    // The listener has to look at the new list before the synchronisation is queued, or it would
    // read the profiles of the first half.
    counter.m_Profiles = &local;
    local.SynchronizeCurrentProfile(CZQStringW(u"pw"), &counter);
    RunQueue(second);
    EXPECT_TRUE(counter.m_SynchronisedAtEnd);
    EXPECT_TRUE(local.FindProfile(77)->m_Name == CZQStringW(u"Online"));
}

// The profile list's upload listener marks the copy current only when the
// replacement finished; each queued upload clears the profile it stored,
// even when the current profile changed in between.
TEST(ProfileOnlineCopyTest, OnlyAFinishedUploadMarksTheOnlineCopyCurrent)
{
    for (const EOnlineResult result : {EOnlineResult::Succeeded, EOnlineResult::Failed, EOnlineResult::NoConnection}) {
        COnlineTempFolder folder;
        COnlineServiceWrapper wrapper;
        CAnsweringClient client(result);
        wrapper.SetClient(&client);
        CPlayerProfiles profiles(&wrapper);
        profiles.SetProfilesFolder(folder.Path());
        const int32 first = profiles.CreateProfile();
        const int32 second = profiles.CreateProfile();
        // Both uploads are queued before either runs, so the second profile is already current
        // when the first upload ends. A listener that cleared the current profile's flag would
        // miss the first one.
        for (const int32 id : {first, second}) {
            profiles.SelectProfile(id);
            CPlayerProfile* profile = profiles.GetCurrentProfile();
            SetProfileOnlineAccountName(profile, CZQStringW(u"acc"));
            UpdateProfileAuthenticationCode(profile);
            profile->m_OnlineChange = true;
            ASSERT_TRUE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
        }
        // A failed log-in holds the queue for a new password; the rest ends.
        RunQueue(wrapper);
        const bool finished = result == EOnlineResult::Succeeded;
        EXPECT_EQ(profiles.FindProfile(first)->m_OnlineChange, !finished) << static_cast<int>(result);
        EXPECT_EQ(profiles.FindProfile(second)->m_OnlineChange, !finished) << static_cast<int>(result);
    }
}

// A failed replacement of the first upload leaves its flag; the second,
// finished, clears only its own.
TEST(ProfileOnlineCopyTest, AFailedUploadKeepsItsFlagWhileTheNextClearsItsOwn)
{
    COnlineTempFolder folder;
    COnlineServiceWrapper wrapper;
    // Log-ins succeed; the first replacement fails, the second finishes.
    class CSecondReplacementClient : public IOnlineClient
    {
    public:
        EOnlineResult Begin(SOnlineRequest& request) override
        {
            if (request.m_Kind != EOnlineTaskKind::Replacement)
                return EOnlineResult::Succeeded;
            // The counter is raised before the comparison: the first replacement makes it 1 and
            // fails, the second makes it 2 and succeeds.
            return ++m_Replacements == 1 ? EOnlineResult::Failed : EOnlineResult::Succeeded;
        }
        EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::Succeeded; }
        int32 m_Replacements = 0;
    } client;
    wrapper.SetClient(&client);
    CPlayerProfiles profiles(&wrapper);
    profiles.SetProfilesFolder(folder.Path());
    const int32 first = profiles.CreateProfile();
    const int32 second = profiles.CreateProfile();
    for (const int32 id : {first, second}) {
        profiles.SelectProfile(id);
        CPlayerProfile* profile = profiles.GetCurrentProfile();
        SetProfileOnlineAccountName(profile, CZQStringW(u"acc"));
        UpdateProfileAuthenticationCode(profile);
        profile->m_OnlineChange = true;
        ASSERT_TRUE(profiles.StoreCurrentProfileOnline(CZQStringW(u"pw"), nullptr));
    }
    RunQueue(wrapper);
    // The failed replacement did not stop the queue, and the second upload still reached the
    // client.
    EXPECT_EQ(client.m_Replacements, 2);
    EXPECT_TRUE(profiles.FindProfile(first)->m_OnlineChange);
    EXPECT_FALSE(profiles.FindProfile(second)->m_OnlineChange);
}
