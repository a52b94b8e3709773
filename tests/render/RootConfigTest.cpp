/*
 * Exercises CRootConfig, the live object built over root data. It holds an array of child objects
 * that has to stay in step with the data's lists, takes commands through numbered properties, and
 * passes sequence playback on to the roots of included files. A typical test writes files, creates
 * the root through the manager, edits or plays it, compares children with data, and ends with
 * ReleaseConfig. Playback objects come from a pool of the manager, so the pool's free count shows
 * whether stopping and releasing gave them back.
 */
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QuorTest;

namespace
{
// A null child stays null through the cast, so callers can test the result. The cast itself is
// unchecked, which is fine for children taken from the file list.
CFileConfig* IncludedFile(const CRootConfig* root, uint32 index)
{
    return static_cast<CFileConfig*>(root->GetChild(index, CONFIG_FILE));
}
} // namespace

TEST(RootConfig, ARootWithoutDataIsValidAndIgnoresChildEdits)
{
    CRootConfig root;
    EXPECT_TRUE(root.IsValid());
    EXPECT_EQ(root.GetType(), 0);
    EXPECT_EQ(root.m_MarkTime, -1);
    EXPECT_FALSE(root.AddChild(CONFIG_MODEL));
    EXPECT_FALSE(root.SwapChildren(CONFIG_MODEL, 0, 1));
    EXPECT_FALSE(root.RemoveChild(CONFIG_MODEL, 0));
    const char path[] = "copy.tmp";
    // Both path properties report success even though there is no data to save or load, and no
    // file may appear in the current directory.
    EXPECT_TRUE(root.SetProperty(47, reinterpret_cast<const uint8*>(path), sizeof(path)));
    EXPECT_TRUE(root.SetProperty(48, reinterpret_cast<const uint8*>(path), sizeof(path)));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Creating without data leaves the child arrays empty. The root then counts as loaded, since
    // there is nothing to wait for.
    root.Create();
    EXPECT_EQ(root.GetChildCount(CONFIG_MODEL), 0u);
    EXPECT_TRUE(root.IsDataLoaded());
}

TEST(RootConfig, BoundsOfARootWithoutChildrenAreTheUnitBox)
{
    SConfigWorld world;
    world.folder.Write("empty.cfg", RootFile(List("m_Sequences", SequenceChild(1))));
    CRootConfig* root = world.manager->CreateConfig("empty.cfg");
    ASSERT_TRUE(root);
    // The property needs no value. Data read from a file without an extent has 0 there, so the
    // half extents of 0.5 and the radius sqrt(0.75) come from the root's fallback box. The
    // sequence child adds nothing to the bounds.
    EXPECT_TRUE(root->SetProperty(44, nullptr, 0));
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(root->GetCenter()[i], 0.0f);
        EXPECT_EQ(root->GetExtent()[i], 0.5f);
    }
    EXPECT_NEAR(root->GetRadius(), 0.8660254f, 1e-6f);
    world.manager->ReleaseConfig(root);
}

TEST(RootConfig, ChildArraysFollowTheFileAndMovesSwapOnlyNeighbours)
{
    SConfigWorld world;
    world.folder.Write("five.cfg", RootFile(List("m_Models", Repeat(ConfigChild("MODEL"), 5)) +
                                            List("m_Effects", ConfigChild("EFFECT")) +
                                            List("m_Disasters", ConfigChild("DISASTER"))));
    CRootConfig* root = world.manager->CreateConfig("five.cfg");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildCount(CONFIG_MODEL), 5u);
    EXPECT_EQ(root->GetChildCount(CONFIG_EFFECT), 1u);
    EXPECT_EQ(root->GetChildCount(0), 0u);
    EXPECT_EQ(root->GetChild(5, CONFIG_MODEL), nullptr);
    EXPECT_EQ(world.manager->CountChildren(CONFIG_MODEL), 5u);
    EXPECT_EQ(world.manager->CountRootsWithChildren(CONFIG_EFFECT), 1u);
    EXPECT_EQ(world.manager->CountRootsWithChildren(CONFIG_CLOTH), 0u);
    struct SCase
    {
        int32 m_Index;
        int32 m_Other;
        bool m_Swaps;
    };
    // Positions 2 and 4 are two apart and stay where they are; 3 and 4 swap, and so do 1 and 0, so
    // the direction does not matter. The negative position must change nothing.
    const SCase cases[] = {{2, 4, false}, {3, 4, true}, {-1, 4, false}, {1, 0, true}};
    for (const SCase& c : cases) {
        // Read again for each case, because earlier swaps have already changed the order. The -1
        // becomes 4294967295 here, far beyond the five children.
        CConfig* before[2] = {root->GetChild(static_cast<uint32>(c.m_Index), CONFIG_MODEL),
                              root->GetChild(static_cast<uint32>(c.m_Other), CONFIG_MODEL)};
        // The first word is the child type, the second the position to move and the last the
        // position to swap with.
        const int32 move[5] = {CONFIG_MODEL, c.m_Index, -1, -1, c.m_Other};
        // The property is accepted even when nothing moves, so its result says nothing about the
        // swap and the children have to be compared.
        EXPECT_TRUE(root->SetProperty(46, reinterpret_cast<const uint8*>(move), sizeof(move)));
        if (c.m_Index < 0)
            continue;
        EXPECT_EQ(root->GetChild(static_cast<uint32>(c.m_Index), CONFIG_MODEL), c.m_Swaps ? before[1] : before[0])
            << c.m_Index << " " << c.m_Other;
        EXPECT_EQ(root->GetChild(static_cast<uint32>(c.m_Other), CONFIG_MODEL), c.m_Swaps ? before[0] : before[1]);
    }
    // The data's list follows the array.
    const std::vector<CZQ3DConfigData*>& list = root->GetRootData()->GetList(CONFIG_MODEL);
    // Each child must still point at the data node in the same position, and the nodes must have
    // been renumbered after the swaps.
    for (uint32 i = 0; i < 5; ++i) {
        EXPECT_EQ(root->GetChild(i, CONFIG_MODEL)->m_pData, list[i]);
        EXPECT_EQ(list[i]->m_Index, static_cast<int32>(i));
    }
    // Data kinds outside 1 to 10 reach no child.
    const uint8 block[4] = {1, 2, 3, 4};
    EXPECT_EQ(root->PushData(0, block, 4), 0);
    EXPECT_EQ(root->PushData(11, block, 4), 0);
    world.manager->ReleaseConfig(root);
}

TEST(RootConfig, AddingAndRemovingChildrenKeepsDataAndArrayTogether)
{
    SConfigWorld world;
    world.folder.Write("edit.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    CRootConfig* root = world.manager->CreateConfig("edit.cfg");
    ASSERT_TRUE(root);
    // Adding makes the data node and the child object together, so both counts go from 1 to 2. A
    // material is not a child of a root and leaves both as they were.
    EXPECT_TRUE(root->AddChild(CONFIG_MODEL));
    EXPECT_FALSE(root->AddChild(CONFIG_MATERIAL));
    ASSERT_EQ(root->GetChildCount(CONFIG_MODEL), 2u);
    EXPECT_EQ(root->GetRootData()->GetList(CONFIG_MODEL).size(), 2u);
    CConfig* second = root->GetChild(1, CONFIG_MODEL);
    EXPECT_TRUE(second->IsValid());
    EXPECT_FALSE(root->RemoveChild(CONFIG_MODEL, 2));
    EXPECT_TRUE(root->RemoveChild(CONFIG_MODEL, 0));
    ASSERT_EQ(root->GetChildCount(CONFIG_MODEL), 1u);
    // The remaining child moves down to position 0 as the same object, so pointers to it stay
    // valid when a sibling is removed.
    EXPECT_EQ(root->GetChild(0, CONFIG_MODEL), second);
    EXPECT_EQ(root->GetRootData()->GetList(CONFIG_MODEL).size(), 1u);
    world.manager->ReleaseConfig(root);
}

TEST(RootConfig, RemovingASequenceChildStopsTheSequencesOfTheIncludedRootsToo)
{
    SConfigWorld world;
    world.folder.Write("inner.cfg", RootFile(List("m_Sequences", SequenceChild(7))));
    world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("inner.cfg")) +
                                             List("m_Sequences", SequenceChild(7) + SequenceChild(8))));
    CRootConfig* root = world.manager->CreateConfig("outer.cfg");
    ASSERT_TRUE(root && IncludedFile(root, 0) && IncludedFile(root, 0)->GetRoot());
    CRootConfig* inner = IncludedFile(root, 0)->GetRoot();
    // The pool gets its first block here. If that happened during the playback below, the free
    // count would end higher than it began and the comparison would fail.
    world.manager->FreeSequenceObject(world.manager->GetPool<CSequenceObject>().Allocate());
    const uint32 free = world.manager->GetPool<CSequenceObject>().GetFreeCount();
    // The id exists in both files, so one call starts one playback in the outer root and one in
    // the included root.
    root->StartSequence(7, 100, 1.0f);
    EXPECT_EQ(root->GetRunningSequenceCount(), 1u);
    EXPECT_EQ(inner->GetRunningSequenceCount(), 1u);
    // Position 1 holds the sequence of id 8, which is not running. The playback of id 7 ends all
    // the same, in this root and in the included one: a removal stops everything and not just the
    // removed sequence.
    EXPECT_TRUE(root->RemoveChild(CONFIG_SEQUENCE, 1));
    EXPECT_EQ(root->GetRunningSequenceCount(), 0u);
    EXPECT_EQ(inner->GetRunningSequenceCount(), 0u);
    EXPECT_EQ(world.manager->GetPool<CSequenceObject>().GetFreeCount(), free);
    world.manager->ReleaseConfig(root);
}

TEST(RootConfig, ReleasingARootWithRunningSequencesReturnsEveryPlayback)
{
    SConfigWorld world;
    world.folder.Write("inner.cfg", RootFile(List("m_Sequences", SequenceChild(1))));
    world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("inner.cfg") + FileChild("inner.cfg")) +
                                             List("m_Sequences", SequenceChild(1) + SequenceChild(2))));
    CRootConfig* root = world.manager->CreateConfig("outer.cfg");
    ASSERT_TRUE(root);
    // A pool block exists before the count is taken.
    world.manager->FreeSequenceObject(world.manager->GetPool<CSequenceObject>().Allocate());
    const uint32 free = world.manager->GetPool<CSequenceObject>().GetFreeCount();
    root->StartSequence(1, 0, 1.0f);
    root->StartSequence(2, 0, 1.0f);
    // Id 1 runs in the outer root and in both copies of the inner one, which makes 3, and id 2
    // runs only in the outer root, so 4 objects are in use.
    EXPECT_EQ(world.manager->GetPool<CSequenceObject>().GetFreeCount(), free - 4);
    // The sequences are still running here, so the release itself has to stop them in the included
    // roots too.
    world.manager->ReleaseConfig(root);
    EXPECT_EQ(world.manager->GetPool<CSequenceObject>().GetFreeCount(), free);
}

TEST(RootConfig, ThreeHundredIncludedFilesAndSequencesAreAllWalked)
{
    SConfigWorld world;
    // The ids run from 0 to 299, so both the list of sequences and the list of files are longer
    // than a one-byte count could express.
    std::string sequences;
    for (int32 id = 0; id < 300; ++id)
        sequences += SequenceChild(id);
    world.folder.Write("inner.cfg", RootFile(List("m_Sequences", SequenceChild(5))));
    world.folder.Write("many.cfg", RootFile(List("m_Files", Repeat(FileChild("inner.cfg"), 300)) +
                                            List("m_Sequences", sequences)));
    CRootConfig* root = world.manager->CreateConfig("many.cfg");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildCount(CONFIG_FILE), 300u);
    // One read for the file included 300 times.
    EXPECT_EQ(world.manager->m_Reads.load(), 2);
    // The outer root plays all 300 ids. The included roots know only id 5, so each of them plays
    // one, which makes 600 playbacks at the same time.
    for (int32 id = 0; id < 300; ++id)
        root->StartSequence(id, 0, 1.0f);
    EXPECT_EQ(root->GetRunningSequenceCount(), 300u);
    EXPECT_EQ(IncludedFile(root, 299)->GetRoot()->GetRunningSequenceCount(), 1u);
    root->StopAllSequences();
    EXPECT_EQ(root->GetRunningSequenceCount(), 0u);
    for (uint32 i = 0; i < 300; ++i)
        EXPECT_EQ(IncludedFile(root, i)->GetRoot()->GetRunningSequenceCount(), 0u) << i;
    // Every object of the blocks the playbacks needed is free again.
    const CFreeingObjectPool<CSequenceObject>& pool = world.manager->GetPool<CSequenceObject>();
    EXPECT_GE(pool.GetBlockCount(), 6u);
    // A single playback that was not given back would leave the free count below blocks times
    // items per block.
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount() * pool.GetItemsPerBlock());
    world.manager->ReleaseConfig(root);
}

TEST(RootConfig, ChildSettingsAreCopiedThroughATemporaryFileThatIsDeleted)
{
    SConfigWorld world;
    const std::filesystem::path temporary = world.folder.Path() / "tmp";
    std::filesystem::create_directories(temporary);
    const char* previous = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    const std::string kept = previous ? previous : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    world.folder.Write("copy.cfg", RootFile(List("m_Sequences", SequenceChild(3, 2.0f) + SequenceChild(4))));
    CRootConfig* root = world.manager->CreateConfig("copy.cfg");
    ASSERT_TRUE(root);
    // The words name the source type and position, then the target type and position: sequence 0
    // is copied onto sequence 1.
    const int32 copy[7] = {CONFIG_SEQUENCE, 0, CONFIG_SEQUENCE, 1, 0, 0, 0};
    EXPECT_TRUE(root->SetProperty(45, reinterpret_cast<const uint8*>(copy), sizeof(copy)));
    const auto* second = static_cast<CSequenceConfigData*>(root->GetRootData()->GetList(CONFIG_SEQUENCE)[1]);
    // The id is copied along with the speed, so both sequences now have id 3 and the 4 from the
    // file is gone.
    EXPECT_EQ(second->m_SequenceID, 3);
    EXPECT_EQ(second->m_Speed, 2.0f);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    // An unset variable is removed again and not set to an empty string, because programs can tell
    // the two apart.
    if (previous)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    world.manager->ReleaseConfig(root);
}
