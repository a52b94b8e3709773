// The user-content list: which scenario containers of a folder it lists,
// their ids and names, the changed flag, the accessors for unknown ids, the
// start of an entry, and its end while its thread still scans.

#include "online/UsercontentList.h"

#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "platform/WideString.h"
#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The list takes UTF-16 text while the tests build their paths as UTF-8, so Wide goes in and
// Narrow comes back for comparisons on std::string.
CZQStringW Wide(const std::string& text)
{
    return CZQStringW(Platform::Utf8ToUtf16(text.c_str()).c_str());
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

// Hands the text over as raw bytes with size() as the length, so no terminating zero ends up in
// the member. The result is returned so that the caller can assert on it.
bool WriteMember(const std::string& container, const char* member, const std::string& text)
{
    return CResFile::WriteContainerEntry(container.c_str(), member, reinterpret_cast<const BYTE*>(text.data()),
                                         static_cast<uint32>(text.size()), 0, false);
}

// A scenario container; version < 0 writes no "Version.xml" at all.
void WriteScenario(const std::string& path, int32 version)
{
    // Map.www is written for every version, so a scenario without "Version.xml" is still a real
    // container with a member. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(WriteMember(path, "Map.www", "<WorldConfig></WorldConfig>")) << path;
    if (version >= 0) {
        ASSERT_TRUE(WriteMember(path, "Version.xml", "<Version>" + std::to_string(version) + "</Version>")) << path;
    }
}

// Polls up to 1000 times with 10 ms between, so about ten seconds, and then fails instead of
// hanging. Entries may be counted only after this, since the list fills from its own thread.
void WaitForScan(const CUsercontentListUpdater& list)
{
    for (int32 i = 0; i < 1000 && !list.IsScanFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(list.IsScanFinished());
}

// Records what the list asks its owner to do. The lambdas capture this object by pointer, so it
// must stay in place and outlive the list: the tests declare it first, and locals go in reverse
// order.
struct CStarts {
    std::vector<std::string> m_Loads;
    std::vector<int32> m_Popups;
    CUsercontentListUpdater::LoadGame Load()
    {
        return [this](const CZQStringW& path) { m_Loads.push_back(Narrow(path)); };
    }
    CUsercontentListUpdater::ShowPopup Popup()
    {
        return [this](int32 text) { m_Popups.push_back(text); };
    }
};

// Sorted, so that a comparison does not depend on the order in which the scan met the files.
std::vector<std::string> Names(const CUsercontentListUpdater& list)
{
    std::vector<std::string> names;
    for (const int32 id : list.GetEntryIDs()) {
        CZQStringW name;
        EXPECT_TRUE(list.GetEntryName(id, name)) << id;
        names.push_back(Narrow(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(UsercontentListTest, ReadUsercontentVersionReadsTheMemberAndAnswersOneWhenItCanNot)
{
    COnlineTempFolder folder;
    WriteScenario(folder.Path("one.zqu"), 1);
    WriteScenario(folder.Path("two.zqu"), 2);
    WriteScenario(folder.Path("none.zqu"), -1);
    // Three ways to have no usable version: a member that is not XML, XML with another root
    // element, and (plain.zqu) a file that is no container at all. All three must read as 1.
    ASSERT_TRUE(WriteMember(folder.Path("garbage.zqu"), "Version.xml", "no xml <here"));
    ASSERT_TRUE(WriteMember(folder.Path("other.zqu"), "Version.xml", "<Name>x</Name>"));
    std::ofstream(folder.Path("plain.zqu")) << "not a container";

    const struct {
        const char* m_File;
        int32 m_Version;
    } cases[] = {
        {"one.zqu", 1},  {"two.zqu", 2},   {"none.zqu", 1},    {"garbage.zqu", 1},
        {"other.zqu", 1}, {"plain.zqu", 1}, {"missing.zqu", 1},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ReadUsercontentVersion(Wide(folder.Path(each.m_File))), each.m_Version) << each.m_File;
    // An empty path takes the same fallback as the missing file.
    EXPECT_EQ(ReadUsercontentVersion(CZQStringW()), 1);
}

TEST(UsercontentListTest, ListsTheScenariosOfVersionOneAndThoseWithoutAVersionMember)
{
    COnlineTempFolder folder;
    WriteScenario(folder.Path("Alpha.zqu"), 1);
    // Left out for its version. Gamma has no version member and reads as 1, so it stays in.
    WriteScenario(folder.Path("Beta.zqu"), 2);
    WriteScenario(folder.Path("Gamma.zqu"), -1);
    // It has the accepted version, so only its extension can keep it out.
    WriteScenario(folder.Path("Delta.sww"), 1); // a savegame, not user content

    CStarts starts;
    CUsercontentListUpdater list(Wide(folder.Path()), starts.Load(), starts.Popup());
    WaitForScan(list);

    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Gamma"}));
    const std::vector<int32> ids = list.GetEntryIDs();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    for (const int32 id : ids) {
        // Ids are positive, which is why 0 and -1 can serve as unknown ids in the next test.
        EXPECT_GT(id, 0);
        CZQStringW path;
        CZQStringW name;
        ASSERT_TRUE(list.GetEntryPath(id, path));
        ASSERT_TRUE(list.GetEntryName(id, name));
        // The engine's own form: folder, "\", file name.
        const std::string text = Narrow(path);
        // The name is the last part of the path without ".zqu". Either separator is accepted,
        // because the folder part comes from the file system and the last join from the engine.
        EXPECT_EQ(text.substr(text.find_last_of("/\\") + 1), Narrow(name) + ".zqu");
        EXPECT_TRUE(FileExists(path.GetString(), ENGINEFILE_LOOSE_ONLY)) << text;
    }

    // The flag must be up once the scan has ended, and ClearChanged is what takes it down.
    EXPECT_TRUE(list.IsChanged());
    list.ClearChanged();
    EXPECT_FALSE(list.IsChanged());
}

TEST(UsercontentListTest, AnIdThatIsNotListedAnswersFalseAndLeavesTheOutputs)
{
    COnlineTempFolder folder;
    WriteScenario(folder.Path("Only.zqu"), 1);
    CStarts starts;
    CUsercontentListUpdater list(Wide(folder.Path()), starts.Load(), starts.Popup());
    WaitForScan(list);
    ASSERT_EQ(list.GetEntryIDs().size(), 1u);
    const int32 listed = list.GetEntryIDs()[0];

    // With one entry in the list, the id after it is unknown as well.
    for (const int32 id : {listed + 1, -1, 0}) {
        // Markers shared by all the calls below: a getter that wrote to its output before it
        // returned false would show up here.
        CZQStringW text(u"kept");
        int32 number = 77;
        EXPECT_FALSE(list.GetEntryPath(id, text)) << id;
        EXPECT_FALSE(list.GetEntryName(id, text)) << id;
        EXPECT_FALSE(list.GetEntryDescription(id, text)) << id;
        EXPECT_FALSE(list.GetEntryPreviewName(id, text)) << id;
        EXPECT_FALSE(list.GetEntryDifficulty(id, number)) << id;
        EXPECT_EQ(Narrow(text), "kept");
        EXPECT_EQ(number, 77);
        // An unknown id calls neither callback; the two empty() checks at the end of the test
        // cover these calls too.
        EXPECT_FALSE(list.StartEntry(id)) << id;
    }
    // No container member gives these: unknown for a listed entry too.
    CZQStringW text(u"kept");
    int32 number = 77;
    EXPECT_FALSE(list.GetEntryDescription(listed, text));
    EXPECT_FALSE(list.GetEntryPreviewName(listed, text));
    EXPECT_FALSE(list.GetEntryDifficulty(listed, number));
    EXPECT_EQ(Narrow(text), "kept");
    EXPECT_EQ(number, 77);
    EXPECT_TRUE(starts.m_Loads.empty());
    EXPECT_TRUE(starts.m_Popups.empty());
}

TEST(UsercontentListTest, StartEntryLoadsAFileThatIsThereAndShowsThePopupForOneThatWent)
{
    COnlineTempFolder folder;
    WriteScenario(folder.Path("Start.zqu"), 1);
    CStarts starts;
    CUsercontentListUpdater list(Wide(folder.Path()), starts.Load(), starts.Popup());
    WaitForScan(list);
    ASSERT_EQ(list.GetEntryIDs().size(), 1u);
    const int32 id = list.GetEntryIDs()[0];
    CZQStringW path;
    ASSERT_TRUE(list.GetEntryPath(id, path));

    EXPECT_TRUE(list.StartEntry(id));
    EXPECT_EQ(starts.m_Loads, std::vector<std::string>{Narrow(path)});
    EXPECT_TRUE(starts.m_Popups.empty());

    // The file goes after the scan, so the list still has its entry and StartEntry has to notice
    // the loss itself.
    std::filesystem::remove(folder.Path("Start.zqu"));
    // Still true: the result says that the id is known, not that a game was loaded. The load count
    // stays at 1 and the popup gets the text id.
    EXPECT_TRUE(list.StartEntry(id));
    EXPECT_EQ(starts.m_Loads.size(), 1u);
    EXPECT_EQ(starts.m_Popups, std::vector<int32>{CUsercontentListUpdater::kTextFileMissing});
}

TEST(UsercontentListTest, AnEmptyOrMissingFolderListsNothingAndEndsItsScan)
{
    COnlineTempFolder folder;
    // The empty path and a folder that does not exist must both end the scan; otherwise
    // WaitForScan would run into its limit.
    for (const std::string& path : {std::string(), folder.Path("absent")}) {
        CStarts starts;
        CUsercontentListUpdater list(Wide(path), starts.Load(), starts.Popup());
        WaitForScan(list);
        EXPECT_TRUE(list.GetEntryIDs().empty()) << path;
        // Raised even with nothing listed, so a caller that waits for the flag also learns of an
        // empty result.
        EXPECT_TRUE(list.IsChanged()) << path;
    }
}

// The list goes while its thread still reads the folder: the destructor
// stops and joins the thread first (the sanitizer builds see any access
// after the list is gone).
TEST(UsercontentListTest, DestructionDuringAScanStopsAndJoinsTheThread)
{
    COnlineTempFolder folder;
    // Every third file, from s0 to s117, gets version 2 and is filtered out: 40 of 120.
    for (int32 i = 0; i < 120; ++i)
        WriteScenario(folder.Path("s" + std::to_string(i) + ".zqu"), i % 3 == 0 ? 2 : 1);
    // Several rounds, because the point the thread has reached when the list goes differs from run
    // to run.
    for (int32 round = 0; round < 5; ++round) {
        CStarts starts;
        auto list = std::make_unique<CUsercontentListUpdater>(Wide(folder.Path()), starts.Load(), starts.Popup());
        // Read while the thread adds, then drop the list mid-scan.
        for (int32 reads = 0; reads < 20; ++reads) {
            // An id handed out during the scan must still resolve a moment later, so entries may
            // be added meanwhile but not withdrawn or renumbered.
            for (const int32 id : list->GetEntryIDs()) {
                CZQStringW name;
                EXPECT_TRUE(list->GetEntryName(id, name));
            }
            // The value depends on timing and is ignored; the call is there to read the flag while
            // the thread may write it.
            list->IsChanged();
        }
        list.reset();
    }
    CStarts starts;
    CUsercontentListUpdater whole(Wide(folder.Path()), starts.Load(), starts.Popup());
    WaitForScan(whole);
    // A full scan for comparison: 120 files less the 40 of version 2.
    EXPECT_EQ(whole.GetEntryIDs().size(), 80u);
}
