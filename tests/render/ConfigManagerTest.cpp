/*
 * Checks how the manager caches, loads, reloads, saves and unloads configuration files. Data are
 * shared by path, while each CreateConfig call gives a separate runtime root over them. The
 * counting manager raises m_Reads with every finished load, which lets a test tell a cache hit
 * from a new read. Unless a world is built with true, loading is done by the time CreateConfig
 * returns.
 */
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

using namespace QuorTest;

TEST(ConfigManager, TwoSpellingsOfAPathShareOneDataNodeAndOneRead)
{
    SConfigWorld world;
    world.folder.Write("data/a.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    // The two names differ only in letter case and slash, so both must lead to the same cache
    // entry.
    CRootConfig* first = world.manager->CreateConfig("Data/A.cfg");
    CRootConfig* second = world.manager->CreateConfig("data\\a.cfg");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetRootData(), second->GetRootData());
    EXPECT_EQ(world.manager->m_Reads.load(), 1);
    EXPECT_EQ(first->GetChildCount(CONFIG_MODEL), 1u);
    // Only the data are shared: each root has its own runtime children and is released on its own.
    EXPECT_NE(first->GetChild(0, CONFIG_MODEL), second->GetChild(0, CONFIG_MODEL));
    EXPECT_TRUE(first->IsDataLoaded());
    world.manager->ReleaseConfig(first);
    world.manager->ReleaseConfig(second);
}

TEST(ConfigManager, ABackgroundLoadCreatesTheRootInTheFrameStep)
{
    SConfigWorld world(true);
    world.folder.Write("later.cfg", RootFile(List("m_Effects", ConfigChild("EFFECT"))));
    CRootConfig* root = world.manager->CreateConfig("later.cfg");
    ASSERT_TRUE(root);
    // These checks do not race with the loader: even if the file has been read by now, the root
    // stays unfinished until PreRender runs, and that first happens in Settle.
    EXPECT_FALSE(root->IsDataLoaded());
    EXPECT_GE(world.manager->GetResourceCount(), 2);
    EXPECT_EQ(world.manager->GetPendingCreations(), 1);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(world.manager->GetResourceCount(), 0);
    EXPECT_TRUE(root->IsDataLoaded());
    EXPECT_EQ(root->GetChildCount(CONFIG_EFFECT), 1u);
    world.manager->ReleaseConfig(root);
}

// A bad file never makes CreateConfig fail. The root is there and counts as loaded, so only its
// child count shows what was lost.
TEST(ConfigManager, UnreadableFilesAndChildrenLoseOnlyWhatIsBad)
{
    struct SCase
    {
        const char* m_Name;
        std::string m_Text;
        uint32 m_Models;
    };
    // In the fourth case the wrapped MODEL, the unknown NOPE and the lower-case "model" all drop
    // out, which leaves one of four.
    const SCase cases[] = {
        {"a file of another type", RootFile(List("m_Models", ConfigChild("MODEL")), "MODEL"), 0},
        {"not XML", "this is no configuration", 0},
        {"no m_Config", "<m_Other>" + List("m_Models", ConfigChild("MODEL")) + "</m_Other>", 0},
        {"a child of another name and one of no type",
         RootFile(List("m_Models", "<m_Model>" + ConfigChild("MODEL") + "</m_Model>" + ConfigChild("NOPE") +
                                       ConfigChild("MODEL") + ConfigChild("model"))),
         1},
        {"an empty file", "", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        SConfigWorld world;
        world.folder.Write("bad.cfg", c.m_Text);
        CRootConfig* root = world.manager->CreateConfig("bad.cfg");
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->GetRootData()->IsLoaded());
        EXPECT_TRUE(root->IsDataLoaded());
        EXPECT_EQ(root->GetChildCount(CONFIG_MODEL), c.m_Models);
        world.manager->ReleaseConfig(root);
    }
}

TEST(ConfigManager, AChangedFileRemakesEveryRootThatIncludesIt)
{
    SConfigWorld world;
    world.folder.Write("inner.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("inner.cfg"))));
    CRootConfig* inner = world.manager->CreateConfig("inner.cfg");
    CRootConfig* outer = world.manager->CreateConfig("outer.cfg");
    ASSERT_TRUE(inner && outer);
    // Asks anew on each call, since a reload may replace the file child and its root, and a kept
    // pointer could then be stale.
    auto included = [&] { return static_cast<CFileConfig*>(outer->GetChild(0, CONFIG_FILE))->GetRoot(); };
    ASSERT_TRUE(included());
    EXPECT_EQ(included()->GetChildCount(CONFIG_MODEL), 1u);

    world.folder.Write("inner.cfg", RootFile(List("m_Models", ConfigChild("MODEL") + ConfigChild("MODEL"))));
    // The test reports the change itself, after the new text is in place, because the handler
    // reads the file again.
    world.manager->OnFileChanged(CZQString("inner.cfg"), 0);
    // The objects keep their roots.
    EXPECT_EQ(inner->GetChildCount(CONFIG_MODEL), 2u);
    ASSERT_TRUE(included());
    EXPECT_EQ(included()->GetChildCount(CONFIG_MODEL), 2u);
    // One read each for inner and outer, and one more for the changed inner. The include was
    // served from the cache, and outer's own file is not read again.
    EXPECT_EQ(world.manager->m_Reads.load(), 3);
    world.manager->ReleaseConfig(outer);
    world.manager->ReleaseConfig(inner);
}

TEST(ConfigManager, SavingUnderANewNameMovesTheCacheEntry)
{
    SConfigWorld world;
    world.folder.Write("old.cfg", RootFile(""));
    CRootConfig* root = world.manager->CreateConfig("old.cfg");
    ASSERT_TRUE(root);
    EXPECT_EQ(world.manager->SaveRootData(root, "New.cfg"), 1);
    // Taken after saving, so the next lookup must be answered by the moved entry without a read.
    const int32 reads = world.manager->m_Reads.load();
    EXPECT_EQ(world.manager->GetOrLoadData("new.cfg", false), root->GetRootData());
    EXPECT_EQ(world.manager->m_Reads.load(), reads);
    // The old path no longer leads to the saved root, so asking for it must give different data.
    CRootConfigData* old = world.manager->GetOrLoadData("old.cfg", false);
    EXPECT_NE(old, root->GetRootData());
    // Empty lists write no list element.
    const std::string text = ReadTextFile(world.folder.Path() / "new.cfg");
    EXPECT_NE(text.find("<m_ConfigType>ROOT</m_ConfigType>"), std::string::npos) << text;
    for (const char* list : {"m_Disasters", "m_Files", "m_Models", "m_Sequences", "m_Collisions"})
        EXPECT_EQ(text.find(list), std::string::npos) << list;
    world.manager->ReleaseConfig(root);
}

TEST(ConfigManager, ASavedTreeReadsBackTheSame)
{
    SConfigWorld world;
    world.folder.Write("tree.cfg", RootFile(List("m_Sequences", SequenceChild(4, 2.0f)) +
                                            List("m_Models", ConfigChild("MODEL") + ConfigChild("MODEL")) +
                                            "<m_RenderPropertyFlags>256</m_RenderPropertyFlags>"));
    CRootConfig* root = world.manager->CreateConfig("tree.cfg");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetDefaultFlags(), 256u);
    EXPECT_EQ(world.manager->SaveRootData(root, "copy.cfg"), 1);
    world.manager->ReleaseConfig(root);
    // A second manager has nothing cached, so the tree can only come from the saved file. The
    // first world stays alive because its folder is the source of the copy.
    SConfigWorld again;
    std::filesystem::copy_file(world.folder.Path() / "copy.cfg", again.folder.Path() / "copy.cfg");
    CRootConfig* copy = again.manager->CreateConfig("copy.cfg");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetChildCount(CONFIG_MODEL), 2u);
    ASSERT_EQ(copy->GetChildCount(CONFIG_SEQUENCE), 1u);
    // The cast relies on the root list holding nothing but sequences. 2.0 is exact in binary, so
    // plain equality works.
    EXPECT_EQ(static_cast<CSequenceConfigData*>(copy->GetChild(0, CONFIG_SEQUENCE)->m_pData)->m_Speed, 2.0f);
    EXPECT_EQ(copy->GetDefaultFlags(), 256u);
    again.manager->ReleaseConfig(copy);
}

TEST(ConfigManager, UnloadAndShutDownWithAQueuedLoad)
{
    {
        SConfigWorld world;
        world.folder.Write("gone.cfg", RootFile(""));
        CRootConfigData* data = world.manager->GetOrLoadData("gone.cfg", false);
        EXPECT_EQ(world.manager->UnloadFile("GONE.cfg"), 1);
        // Checked only for null: a new node might lie at the old address, so comparing the
        // pointers would prove nothing.
        EXPECT_NE(world.manager->GetOrLoadData("gone.cfg", false), nullptr);
        (void)data;
    }
    // The manager goes while its load may still be queued: nothing reaches it after.
    SConfigWorld world(true);
    world.folder.Write("queued.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    ASSERT_TRUE(world.manager->CreateConfig("queued.cfg"));
    // The engine deletes the managers in its slots, so the slot is cleared first to keep this one
    // from being deleted twice.
    world.engine.m_Managers[MANAGER_CONFIG] = nullptr;
    delete world.manager;
    world.manager = nullptr;
    // The loader still lives here. The pause gives its queued request time to run, so that a call
    // into the deleted manager would happen within the test.
    Platform::Sleep(20);
}
