/*
 * Checks the data behind a root config: its default values, how its members are read and written,
 * its numbered properties, and its typed child lists. Files are usually written into an
 * SConfigWorld folder and loaded through the manager, and the tests then edit the data directly.
 * Two lookups are derived from the lists, one from sequence id to position and one naming the
 * models and effects that sequences drive. Swaps and removals keep these lookups current, but a
 * test that changes a node by hand has to call the matching rebuild itself.
 */
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{
// The start value is returned when the property is unknown, null or not four bytes long. A failed
// read therefore cannot pass for a count of 0.
uint32 Word(CZQ3DConfigData& data, int32 id)
{
    uint32 size = 0;
    const uint8* value = nullptr;
    uint32 word = 0xDEADBEEF;
    if (data.GetProperty(id, size, value) && value && size == 4)
        std::memcpy(&word, value, 4);
    return word;
}

// A track element of the sequence at the position that drives a node.
CTrackElement* Drive(SConfigWorld& world, CRootConfigData& data, uint32 sequence, int32 kind, int32 target)
{
    auto* node = static_cast<CSequenceConfigData*>(data.GetRootListChild(sequence, CONFIG_SEQUENCE));
    CTrackElement* element = world.manager->AllocateTrackElement(kind);
    element->m_TargetIndex = target;
    node->m_Tracks[0].push_back(element);
    return element;
}
} // namespace

TEST(RootConfigData, ConstructionAndResetDefaultsDiffer)
{
    SConfigWorld world;
    CRootConfigData fresh;
    // A constructed object starts with a unit box: half extents of 0.5 give a radius of sqrt(3 *
    // 0.25) = 0.8660254. Reset sets extent and radius to 0 instead, while the flags get the same
    // value both times.
    EXPECT_EQ(fresh.m_RenderPropertyFlags, 0x20780u);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(fresh.m_Center[i], 0.0f);
        EXPECT_EQ(fresh.m_Extent[i], 0.5f);
    }
    EXPECT_NEAR(fresh.m_Radius, 0.8660254f, 1e-6f);
    EXPECT_EQ(fresh.m_Index, -1);

    auto* data = static_cast<CRootConfigData*>(world.manager->CreateConfigData(CONFIG_ROOT, nullptr));
    ASSERT_TRUE(data);
    // A value unlike the default, so that the flags seen after Reset must have been written by it.
    data->m_RenderPropertyFlags = 7;
    data->Reset();
    EXPECT_EQ(data->m_RenderPropertyFlags, 0x20780u);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(data->m_Center[i], 0.0f);
        EXPECT_EQ(data->m_Extent[i], 0.0f);
    }
    EXPECT_EQ(data->m_Radius, 0.0f);
    EXPECT_FALSE(data->IsLoaded());
    world.manager->ReleaseData(data);
}

TEST(RootConfigData, FileMembersReadAndWriteAsTheirRulesSay)
{
    struct SCase
    {
        const char* m_Name;
        std::string m_Members;
        uint32 m_Flags;
        float m_Extent;
        float m_Radius;
    };
    const SCase cases[] = {
        {"all flag bits read as the file's bits", "<m_RenderPropertyFlags>4294967295</m_RenderPropertyFlags>",
         0x3E0780, 0.0f, 0.0f},
        {"no members: the reset values", "", 0x20780, 0.0f, 0.0f},
        {"the radius is taken as read",
         "<m_Extent.x>3</m_Extent.x><m_Extent.y>4</m_Extent.y><m_Extent.z>0</m_Extent.z><m_Radius>1</m_Radius>",
         0x20780, 3.0f, 1.0f},
    };
    for (bool binary : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.m_Name) + (binary ? " (binary)" : " (text)"));
            // Each case gets its own world, because the cases all use the same file name and must
            // not meet data loaded by an earlier one.
            SConfigWorld world;
            CRootConfig* root = ReadInForm(world, "flags", RootFile(c.m_Members), binary);
            ASSERT_TRUE(root);
            const CRootConfigData* data = root->GetRootData();
            EXPECT_EQ(data->m_RenderPropertyFlags, c.m_Flags);
            EXPECT_EQ(data->m_Extent[0], c.m_Extent);
            EXPECT_EQ(data->m_Radius, c.m_Radius);
            world.manager->ReleaseConfig(root);
        }
    }
}

TEST(RootConfigData, PropertiesOfTheRoot)
{
    SConfigWorld world;
    world.folder.Write("props.cfg", RootFile(List("m_Models", ConfigChild("MODEL") + ConfigChild("MODEL")) +
                                             List("m_Collisions", ConfigChild("COLLISION")) +
                                             List("m_Sequences", SequenceChild(4))));
    CRootConfigData* data = world.manager->GetOrLoadData("props.cfg", true);
    ASSERT_TRUE(data);
    EXPECT_EQ(Word(*data, 20), 2u) << "models";
    EXPECT_EQ(Word(*data, 38), 1u) << "collisions";
    EXPECT_EQ(Word(*data, 41), 1u) << "sequences";
    EXPECT_EQ(Word(*data, 13), 0u) << "disasters";
    EXPECT_EQ(Word(*data, 49), 0u) << "no material changes";
    const uint32 two = 2;
    // Property 20 accepts a write of its present value, while 13 and 38 refuse the same four
    // bytes. The number of models afterwards is still the 2 from the file.
    EXPECT_TRUE(data->SetProperty(20, reinterpret_cast<const uint8*>(&two), 4));
    EXPECT_FALSE(data->SetProperty(13, reinterpret_cast<const uint8*>(&two), 4));
    EXPECT_FALSE(data->SetProperty(38, reinterpret_cast<const uint8*>(&two), 4));
    EXPECT_EQ(Word(*data, 20), 2u);

    const float extent[3] = {3.0f, 4.0f, 0.0f};
    // Setting the extent also updates the radius: sqrt(9 + 16 + 0) = 5. The short write that
    // follows is refused by its size and leaves the stored extent as it was.
    ASSERT_TRUE(data->SetProperty(7, reinterpret_cast<const uint8*>(extent), sizeof(extent)));
    EXPECT_FLOAT_EQ(data->m_Radius, 5.0f);
    EXPECT_FALSE(data->SetProperty(7, reinterpret_cast<const uint8*>(extent), 8)) << "two floats are too few";
    EXPECT_FLOAT_EQ(data->m_Extent[2], 0.0f);

    const uint32 all = 0xFFFFFFFF;
    ASSERT_TRUE(data->SetProperty(16, reinterpret_cast<const uint8*>(&all), 4));
    EXPECT_EQ(Word(*data, 16), 0xFFFFFFFFu) << "stored unmasked";
    // The mask is applied on the way out: 0xFFFFFFFF in memory is saved as 0x3E0780, which is
    // 4065152 in decimal.
    ASSERT_EQ(world.manager->SaveRootData(data, "saved.cfg"), 1);
    const std::string text = ReadTextFile(world.folder.Path() / "saved.cfg");
    EXPECT_NE(text.find("<m_RenderPropertyFlags>4065152</m_RenderPropertyFlags>"), std::string::npos) << text;
    // The lists come first, the type word last.
    EXPECT_LT(text.find("<m_Models>"), text.find("<m_Collisions>"));
    EXPECT_LT(text.find("<m_Collisions>"), text.find("<m_Sequences>"));
    EXPECT_LT(text.find("<m_Sequences>"), text.find("<m_RenderPropertyFlags>"));
    // The search runs from the back, so the radius is compared with the last ROOT type word in the
    // text.
    EXPECT_LT(text.find("<m_Radius>"), text.rfind("<m_ConfigType>ROOT"));
}

TEST(RootConfigData, SequenceIndexesFollowTheListAndItsEdits)
{
    SConfigWorld world;
    world.folder.Write("seq.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL") + ConfigChild("MODEL") + ConfigChild("MODEL")) +
                                List("m_Effects", ConfigChild("EFFECT") + ConfigChild("EFFECT")) +
                                List("m_Sequences", SequenceChild(1) + SequenceChild(7) + SequenceChild(2) +
                                                        SequenceChild(7))));
    CRootConfig* root = world.manager->CreateConfig("seq.cfg");
    ASSERT_TRUE(root);
    CRootConfigData& data = *root->GetRootData();
    EXPECT_EQ(data.FindSequenceIndex(7), 1) << "the first position of an id wins";
    EXPECT_EQ(data.FindSequenceIndex(2), 2);
    // An unknown id gives -1, which is 0xFFFFFFFF for callers that treat the result as unsigned.
    EXPECT_EQ(static_cast<uint32>(data.FindSequenceIndex(99)), 0xFFFFFFFFu);

    // The sequences at positions 0 and 1 drive models 0 and 2, and the one at position 2 drives
    // effect 1.
    CTrackElement* model = Drive(world, data, 0, 0, 0);
    CTrackElement* otherModel = Drive(world, data, 1, 0, 2);
    CTrackElement* effect = Drive(world, data, 2, 1, 1);
    Drive(world, data, 2, 2, 1);
    data.RebuildSequenceTargets();
    using TTargets = std::vector<std::pair<int32, uint32>>;
    // Each pair is a config type and a child position, in ascending order. Track kind 0 appears as
    // type 3 and kind 1 as type 5; the element of kind 2 adds no pair of its own.
    EXPECT_EQ(data.m_SequenceTargets, (TTargets {{3, 0}, {3, 2}, {5, 1}}));

    // Swapping models 0 and 2 moves the tracks with them; effects likewise.
    ASSERT_TRUE(data.SwapRootListChildren(CONFIG_MODEL, 0, 2));
    EXPECT_EQ(model->m_TargetIndex, 2);
    EXPECT_EQ(otherModel->m_TargetIndex, 0);
    ASSERT_TRUE(data.SwapRootListChildren(CONFIG_EFFECT, 0, 1));
    EXPECT_EQ(effect->m_TargetIndex, 0);
    EXPECT_EQ(data.m_SequenceTargets, (TTargets {{3, 0}, {3, 2}, {5, 0}}));
    // Three models have positions 0 to 2, so 3 is refused, and type 11 has no list at all.
    EXPECT_FALSE(data.SwapRootListChildren(CONFIG_MODEL, 0, 3));
    EXPECT_FALSE(data.SwapRootListChildren(11, 0, 1));

    // Swapping sequences rebuilds the id index.
    ASSERT_TRUE(data.SwapRootListChildren(CONFIG_SEQUENCE, 0, 1));
    EXPECT_EQ(data.FindSequenceIndex(7), 0);
    EXPECT_EQ(data.FindSequenceIndex(1), 1);
    EXPECT_EQ(data.GetRootListChild(1, CONFIG_SEQUENCE)->m_Index, 1);

    // Removing a sequence takes its targets away too.
    root->RebuildChildList();
    root->ClearSequenceMarks();
    root->ApplySequenceMarks();
    // The lowest flag bit marks a model that a sequence drives.
    EXPECT_EQ(root->GetChild(0, CONFIG_MODEL)->m_Flags & 1u, 1u);
    ASSERT_TRUE(root->RemoveChild(CONFIG_SEQUENCE, 0)) << "the sequence of id 7 driving model 0";
    // The ids left are 1, 2, 7. The sequence of id 1 still drives model 2 and that of id 2 drives
    // effect 0, so only the pair for model 0 disappears.
    EXPECT_EQ(data.m_SequenceTargets, (TTargets {{3, 2}, {5, 0}}));
    EXPECT_EQ(root->GetChild(0, CONFIG_MODEL)->m_Flags & 1u, 0u) << "model 0 is drawn again";
    EXPECT_EQ(root->GetChild(2, CONFIG_MODEL)->m_Flags & 1u, 1u);
    EXPECT_EQ(data.FindSequenceIndex(7), 2) << "the second sequence of id 7";
    // Three sequences remain, so position 3 is just past the end.
    EXPECT_FALSE(data.RemoveRootListChild(CONFIG_SEQUENCE, 3));
    EXPECT_FALSE(data.RemoveRootListChild(0, 0));
    world.manager->ReleaseConfig(root);
}

TEST(RootConfigData, ANotLoadedSequenceHasNoIndex)
{
    SConfigWorld world;
    world.folder.Write("late.cfg", RootFile(List("m_Sequences", SequenceChild(3) + SequenceChild(5))));
    CRootConfigData* data = world.manager->GetOrLoadData("late.cfg", true);
    ASSERT_TRUE(data);
    data->GetRootListChild(0, CONFIG_SEQUENCE)->m_Loaded = 0;
    // The lookup is made from the nodes as they are at the time of the rebuild. A node that is not
    // loaded is skipped but still takes up its place, so id 5 stays at position 1 and does not
    // move down to 0.
    data->RebuildSequenceIdIndex();
    EXPECT_EQ(data->FindSequenceIndex(3), -1);
    EXPECT_EQ(data->FindSequenceIndex(5), 1);
}

TEST(RootConfigData, AnIncludedFileThatIsNotLoadedKeepsTheRootNotLoaded)
{
    SConfigWorld world(true);
    world.folder.Write("inner.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    world.folder.Write("outer.cfg", RootFile(List("m_Files", FileChild("inner.cfg"))));
    CRootConfigData* outer = world.manager->GetOrLoadData("outer.cfg", true);
    ASSERT_TRUE(outer);
    ASSERT_TRUE(outer->m_Loaded);
    auto* file = static_cast<CFileConfigData*>(outer->GetRootListChild(0, CONFIG_FILE));
    ASSERT_TRUE(file && file->m_pIncludedRoot);
    const bool innerLoaded = file->m_pIncludedRoot->IsLoaded();
    // The answer combines the root's own flag with the state of its included root, which may or
    // may not be loaded yet at this point. Setting the inner flag by hand below then covers both
    // outcomes for certain.
    EXPECT_EQ(outer->IsLoaded(), innerLoaded);
    file->m_pIncludedRoot->m_Loaded = 0;
    EXPECT_FALSE(outer->IsLoaded()) << "its own flag is set";
    file->m_pIncludedRoot->m_Loaded = 1;
    EXPECT_TRUE(outer->IsLoaded());
    // Lets the loading work that is still open finish before the world is destroyed.
    ASSERT_TRUE(world.Settle());
}

TEST(RootConfigData, ListOperationsRefuseOtherTypesAndPositions)
{
    SConfigWorld world;
    world.folder.Write("lists.cfg", RootFile(List("m_Clothes", ConfigChild("CLOTH"))));
    CRootConfigData* data = world.manager->GetOrLoadData("lists.cfg", true);
    ASSERT_TRUE(data);
    // Types without a list behave like empty ones: a count of 0, a null child and a refused
    // removal.
    for (int32 kind : {0, 11, -1}) {
        EXPECT_EQ(data->GetRootListCount(kind), 0u);
        EXPECT_EQ(data->GetRootListChild(0, kind), nullptr);
        EXPECT_FALSE(data->RemoveRootListChild(kind, 0));
    }
    EXPECT_EQ(data->GetRootListChild(1, CONFIG_CLOTH), nullptr);
    CZQ3DConfigData* material = world.manager->CreateConfigData(CONFIG_MATERIAL, data);
    // A material is not a child that a root can list. After the refusal it still belongs to the
    // test, which therefore releases it.
    EXPECT_FALSE(data->AddRootListChild(material));
    world.manager->ReleaseData(material);
    CZQ3DConfigData* cloth = world.manager->CreateConfigData(CONFIG_CLOTH, nullptr);
    // Adding sets the parent and the next free position, which is 1 after the cloth from the file.
    // The root takes the node over, so the test does not release it.
    ASSERT_TRUE(data->AddRootListChild(cloth));
    EXPECT_EQ(cloth->m_Index, 1);
    EXPECT_EQ(cloth->m_pParent, data);
    EXPECT_EQ(data->GetRootListCount(CONFIG_CLOTH), 2u);
}
