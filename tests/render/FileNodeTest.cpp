/*
 * Loads configuration files that include others and checks what an include creates, which flags it
 * passes on and where it stops. The files are written into the test world's folder, the outermost
 * one is created, and Settle waits for the loading before any included root is looked at. An
 * include has two sides: the data, shared by all users of a file name, and a runtime root of its
 * own for each file node. Validity, updating and drawing pass from the including tree to the
 * included one, so includes that form a circle or go too deep have to be refused.
 */
#include "render/config/FileConfig.h"
#include "render/core/RenderObjects.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace QuorTest;

namespace
{
// The cast relies on the child being asked for by its kind. Without such a child it gives null,
// which the depth count at the end uses to stop.
CFileConfig* FileNode(const CRootConfig* root, uint32 index = 0)
{
    return static_cast<CFileConfig*>(root->GetChild(index, CONFIG_FILE));
}

std::string Flags(uint32 flags)
{
    return "<m_RenderPropertyFlags>" + std::to_string(flags) + "</m_RenderPropertyFlags>";
}
} // namespace

// The same file is created twice. Each file node gets its own root, but both roots point to one
// data object, the same that the manager returns for the name. A change to that data therefore
// reaches both trees.
TEST(FileNode, TwoObjectsShareTheIncludedDataAndHaveARuntimeRootEach)
{
    SConfigWorld world;
    world.folder.Write("rock.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    world.folder.Write("house.cfg", RootFile(List("m_Files", FileChild("rock.cfg"))));
    CRootConfig* first = world.manager->CreateConfig("house.cfg");
    CRootConfig* second = world.manager->CreateConfig("house.cfg");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(world.Settle());
    CFileConfig* a = FileNode(first);
    CFileConfig* b = FileNode(second);
    ASSERT_TRUE(a && b && a->GetRoot() && b->GetRoot());
    EXPECT_NE(a->GetRoot(), b->GetRoot());
    EXPECT_EQ(a->GetRoot()->m_pData, b->GetRoot()->m_pData);
    EXPECT_EQ(a->GetRoot()->m_pData, world.manager->GetOrLoadData("rock.cfg", false));
    EXPECT_EQ(a->GetRoot()->GetChildCount(CONFIG_MODEL), 1u);
    EXPECT_TRUE(first->IsValid());
    // The included tree is updated and drawn with the including one.
    CRenderObjectState state;
    EXPECT_EQ(a->Update(state), 1);
    // Update marks the included tree as waiting to be drawn and Render clears the mark, so the two
    // are called in this order.
    EXPECT_TRUE(a->m_RenderPending);
    a->Render(state);
    EXPECT_FALSE(a->m_RenderPending);
    world.manager->ReleaseConfig(first);
    world.manager->ReleaseConfig(second);
}

// The engine mask joins the bits of each flag in the included file. For 0x680, which is 0x400,
// 0x200 and 0x80, the masks 0x3C001000, 0x3C00800 and 0x1E000 combine to 0x3FC1F800. The flag
// 0x100000 adds none and leaves the mask at 0.
TEST(FileNode, TheFlagMasksFollowTheIncludedFilesFlagsAndTheImpliedBits)
{
    struct SCase
    {
        uint32 m_Flags;
        uint32 m_EngineMask;
        uint32 m_EngineIn;
        uint32 m_EngineOut;
    };
    const SCase cases[] = {
        {0x200u, 0x3C00800u, 0xFFFFFFFFu, 0x3C00808u},
        {0x400u, 0x3C001000u, 0xFFFFFFFFu, 0x3C001008u},
        {0x80u, 0x1E000u, 0x1E00Fu, 0x1E008u},
        {0x680u, 0x3FC1F800u, 0xFFFFFFFFu, 0x3FC1F808u},
        {0x100000u, 0u, 0xFFFFFFFFu, 0x8u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Flags);
        SConfigWorld world;
        world.folder.Write("inner.cfg", RootFile(Flags(c.m_Flags) + List("m_Models", ConfigChild("MODEL"))));
        world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("inner.cfg"))));
        CRootConfig* root = world.manager->CreateConfig("outer.cfg");
        ASSERT_TRUE(root);
        ASSERT_TRUE(world.Settle());
        CFileConfig* file = FileNode(root);
        ASSERT_TRUE(file);
        const auto* data = static_cast<const CFileConfigData*>(file->m_pData);
        EXPECT_EQ(data->m_EngineFlagMask, c.m_EngineMask);
        // The render mask keeps the file's own flags within kFileFlagsMask, and the bits of
        // 0xF000187F are set whatever the file says.
        EXPECT_EQ(data->m_RenderFlagMask, (c.m_Flags & CRootConfigData::kFileFlagsMask) | 0xF000187Fu);
        // Bit 0x8 passes even when the mask lacks it: 0x1E00F through the mask 0x1E000 gives
        // 0x1E008, and a mask of 0 still lets 0x8 through.
        EXPECT_EQ(c.m_EngineIn & (data->m_EngineFlagMask | 0x8u), c.m_EngineOut);
        world.manager->ReleaseConfig(root);
    }
}

TEST(FileNode, AnEmptyNameIncludesNothingAndAStillLoadingFileKeepsTheRootInvalid)
{
    SConfigWorld world;
    world.folder.Write("inner.cfg", RootFile(Flags(0x200) + List("m_Models", ConfigChild("MODEL"))));
    world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("") + FileChild("inner.cfg"))));
    CRootConfig* root = world.manager->CreateConfig("outer.cfg");
    ASSERT_TRUE(root);
    ASSERT_TRUE(world.Settle());
    CFileConfig* empty = FileNode(root, 0);
    CFileConfig* inner = FileNode(root, 1);
    ASSERT_TRUE(empty && inner);
    EXPECT_EQ(empty->GetRoot(), nullptr);
    // A node without an included root counts as valid and updates with 1, so an empty name doesn't
    // hold back the tree around it. It has nothing to draw, hence no pending mark.
    EXPECT_TRUE(empty->IsValid());
    CRenderObjectState state;
    EXPECT_EQ(empty->Update(state), 1);
    EXPECT_FALSE(empty->m_RenderPending);

    // 6 and 7 answer the included root's box.
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(inner->GetProperty(7, size, value));
    EXPECT_EQ(size, 12u);

    auto* included = static_cast<const CFileConfigData*>(inner->m_pData)->m_pIncludedRoot;
    ASSERT_TRUE(included);
    // Clearing the mark by hand puts the included file back into loading. The outer root must turn
    // invalid, since its own state depends on the files below it, and become valid again as soon
    // as the mark is set.
    included->m_Loaded = 0;
    EXPECT_FALSE(root->GetRootData()->IsLoaded());
    EXPECT_FALSE(root->IsValid());
    included->m_Loaded = 1;
    EXPECT_TRUE(root->IsValid());

    // Property 81 names another file and instantiates it again.
    const char name[] = "outer.cfg";
    // The length leaves out the closing zero, and the name read back is likewise bounded by its
    // size.
    EXPECT_TRUE(empty->SetProperty(81, reinterpret_cast<const uint8*>(name), sizeof(name) - 1));
    ASSERT_TRUE(empty->GetProperty(81, size, value));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value), size), "outer.cfg");
    // It names its own root: refused, nothing included.
    EXPECT_EQ(empty->GetRoot(), nullptr);
    world.manager->ReleaseConfig(root);
}

// A file that includes itself, directly or through others, loads as loaded
// and includes nothing more; before, IsLoaded and Create recursed without end.
TEST(ConfigCycles, SelfAndMutualIncludesLoadAsLoadedAndIncludeNoFurther)
{
    // Both ways of loading are tried, because the circle can be met while a file is still being
    // loaded or after it is there.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background loads" : "loads at once");
        SConfigWorld world(background);
        world.folder.Write("self.cfg", RootFile(List("m_Models", ConfigChild("MODEL")) +
                                                List("m_Files", FileChild("self.cfg"))));
        world.folder.Write("a.cfg", RootFile(List("m_Files", FileChild("b.cfg"))));
        world.folder.Write("b.cfg", RootFile(List("m_Models", ConfigChild("MODEL")) +
                                             List("m_Files", FileChild("a.cfg"))));
        CRootConfig* self = world.manager->CreateConfig("self.cfg");
        CRootConfig* a = world.manager->CreateConfig("a.cfg");
        ASSERT_TRUE(self && a);
        ASSERT_TRUE(world.Settle());
        // Settling alone isn't enough for the checks below; both roots must also have the lowest
        // state bit set, and PreRender is called in the loop to carry them forward.
        ASSERT_TRUE(WaitUntil([&] {
            world.manager->PreRender();
            return (self->m_StateBits & 1) && (a->m_StateBits & 1);
        }));
        EXPECT_TRUE(self->GetRootData()->IsLoaded());
        EXPECT_TRUE(self->IsValid());
        // The file node exists but has no root, while the model beside it is still made. A refused
        // include costs that one branch and not the file.
        EXPECT_EQ(FileNode(self)->GetRoot(), nullptr);
        EXPECT_EQ(self->GetChildCount(CONFIG_MODEL), 1u);

        // a includes b once; b's include of a is refused.
        EXPECT_TRUE(a->GetRootData()->IsLoaded());
        CRootConfig* b = FileNode(a)->GetRoot();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->GetChildCount(CONFIG_MODEL), 1u);
        ASSERT_TRUE(FileNode(b));
        EXPECT_EQ(FileNode(b)->GetRoot(), nullptr);
        EXPECT_TRUE(a->IsValid());

        // The settings change's walk ends too.
        a->GetRootData()->OnLoaded();
        CRenderObjectState state;
        EXPECT_EQ(a->Update(state), 1);
        a->Render(state);
        world.manager->ReleaseConfig(self);
        world.manager->ReleaseConfig(a);
    }
}

// Twenty files form a chain from f0 to f19, where the last includes nothing, so 19 includes are
// possible. With a limit of 16 the chain reaches f16, and its include of f17 is refused. The root
// still counts as valid.
TEST(ConfigCycles, IncludesDeeperThanSixteenAreRefused)
{
    SConfigWorld world;
    const int32 files = 20;
    for (int32 i = 0; i < files; ++i) {
        const std::string next = i + 1 < files ? List("m_Files", FileChild("f" + std::to_string(i + 1) + ".cfg")) : "";
        world.folder.Write("f" + std::to_string(i) + ".cfg", RootFile(List("m_Models", ConfigChild("MODEL")) + next));
    }
    CRootConfig* root = world.manager->CreateConfig("f0.cfg");
    ASSERT_TRUE(root);
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(root->IsValid());
    int32 depth = 0;
    // Counts the included roots and not the first one, so the result compares directly with
    // kMaxIncludeDepth. The walk ends at the first file node whose root is null.
    for (CRootConfig* node = root; FileNode(node) && FileNode(node)->GetRoot(); node = FileNode(node)->GetRoot())
        ++depth;
    EXPECT_EQ(depth, CFileConfigData::kMaxIncludeDepth);
    world.manager->ReleaseConfig(root);
}
