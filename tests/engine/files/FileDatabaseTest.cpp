/*
 * Checks that one index answers name and wildcard queries over both the loose files on disk and
 * the members of mounted archives. The test lays out both kinds of source in a temporary working
 * directory, mounts one archive, builds the index and queries it. It then changes each source to
 * see which change needs a rebuild.
 */
#include "ArchiveTestHelpers.h"

#include "engine/files/FileDatabase.h"
#include "engine/files/ResFile.h"

#include <gtest/gtest.h>

TEST(FileDatabaseTest, IndexMergesLooseFilesAndArchiveMembers)
{
    CArchiveTempCwd cwd;
    WriteFileBytes("data/ai/Alpha.csl", Bytes("loose"));
    WriteFileBytes("data/ai/Sub/Deep.csl", Bytes("loose"));
    WriteFileBytes("data/ai/notes.txt", Bytes("loose"));
    WriteArchive("maindata/data0.zqa", {{u"data/ai/alpha.csl", "archived", false}, {u"data/ai/beta.csl", "", true}},
                 false);
    WriteArchive("maindata/patch0.zqa", {{u"data/ai/gamma.csl", "", false}}, false);

    CResFile set;
    ASSERT_TRUE(set.Mount("maindata/data0.zqa"));
    CFileDatabase db;
    db.SetArchiveSet(&set);
    EXPECT_FALSE(db.IsBuilt());
    db.Rebuild();
    EXPECT_TRUE(db.IsBuilt());

    std::vector<std::string> names;
    // Alpha.csl exists loose and, in other case, as a member, so it must be listed once, in the
    // loose file's spelling.
    db.FindFiles("data\\AI\\*.csl", false, names);
    EXPECT_EQ(names, (std::vector<std::string>{"data/ai/Alpha.csl", "data/ai/beta.csl"}));
    db.FindFiles("data/ai/*.csl", true, names);
    EXPECT_EQ(names, (std::vector<std::string>{"data/ai/Alpha.csl", "data/ai/beta.csl", "data/ai/Sub/Deep.csl"}));
    db.FindFiles("data/nothing/*.csl", true, names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(db.Contains("DATA/AI/SUB/DEEP.CSL"));
    // The four are Alpha.csl, Deep.csl, notes.txt and beta.csl.
    EXPECT_EQ(db.GetFileCount(), 4u);

    // A late mount shows up without a rebuild; a new loose file needs one.
    ASSERT_TRUE(set.Mount("maindata/patch0.zqa"));
    WriteFileBytes("data/ai/delta.csl", Bytes("new"));
    db.FindFiles("data/ai/*.csl", false, names);
    EXPECT_EQ(names, (std::vector<std::string>{"data/ai/Alpha.csl", "data/ai/beta.csl", "data/ai/gamma.csl"}));
    db.Rebuild();
    db.FindFiles("data/ai/*.csl", false, names);
    // Three names from before plus delta.csl.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(db.Contains("data/ai/delta.csl"));
}
