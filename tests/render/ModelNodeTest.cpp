/*
 * Tests the animation side of model config nodes: how long an animation plays, how a model counts
 * its animations, and how the settings of one are copied onto another. A node answers property
 * requests by combining the stored settings in its data object with a loaded resource, so the
 * first test builds such a resource by hand on the stack. The second test loads a whole tree from
 * a config file, lets it settle, and then works through properties of the root and the model
 * nodes.
 */
#include "platform/granny/GrannyRuntime.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/models/ModelAnimation.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace QuorTest;

TEST(ModelNode, TheAnimationsPlayingTimeCountsItsScaleAndLoops)
{
    struct SCase
    {
        float m_Duration;
        float m_Scale;
        int32 m_Loops;
        uint32 m_Milliseconds;
    };
    // The answer is duration times scale times loops, in milliseconds: 2.5 * 2 * 3 * 1000 = 15000.
    // A loop count of 0 plays once, giving 5000. A count of -1 is read as 4294967295 loops, which
    // overflows the result and is clamped to its maximum. A negative scale gives 0.
    const SCase cases[] = {
        {2.5f, 2.0f, 3, 15000},
        {2.5f, 2.0f, 0, 5000},
        {0.3333f, 1.0f, 1, 333},
        // Loop counts are unsigned: past the answer's range it is clamped.
        {1.0f, 1.0f, -1, 4294967295u},
        {1.0f, -2.0f, 1, 0u},
    };
    SConfigWorld world;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Loops);
        auto* data = static_cast<CAnimationConfigData*>(world.manager->CreateConfigData(CONFIG_ANIMATION, nullptr));
        auto* node = static_cast<CAnimationConfig*>(world.manager->CreateConfig(CONFIG_ANIMATION, data, nullptr));
        ASSERT_TRUE(data && node);
        // Scale and loop count are written to the data object, and the node reads them from there
        // when asked for the playing time.
        ASSERT_TRUE(data->SetProperty(112, reinterpret_cast<const uint8*>(&c.m_Scale), 4));
        ASSERT_TRUE(data->SetProperty(111, reinterpret_cast<const uint8*>(&c.m_Loops), 4));
        uint32 size = 0;
        const uint8* value = nullptr;
        EXPECT_FALSE(node->GetProperty(113, size, value)) << "no animation resource";

        // A resource of one animation of that duration, without a file behind it.
        granny_animation animation;
        animation.Duration = c.m_Duration;
        granny_animation* animations[] = {&animation};
        granny_file_info info;
        info.AnimationCount = 1;
        info.Animations = animations;
        CModelAnimation resource;
        resource.m_File.m_pInfo = &info;
        // The file pointer merely borrows the address of info to be non-null. There is no real
        // granny file behind it.
        resource.m_File.m_pFile = reinterpret_cast<granny_file*>(&info);
        node->m_pAnimation = &resource;
        ASSERT_TRUE(node->GetProperty(113, size, value));
        ASSERT_EQ(size, 4u);
        uint32 milliseconds = 0;
        std::memcpy(&milliseconds, value, 4);
        EXPECT_EQ(milliseconds, c.m_Milliseconds);
        info.AnimationCount = 0;
        EXPECT_FALSE(node->GetProperty(113, size, value)) << "a file without animations";
        // The pointers refer to stack objects, so they are cleared before resource is destroyed
        // and before the node is released. Neither may try to free them.
        resource.m_File.m_pInfo = nullptr;
        resource.m_File.m_pFile = nullptr;
        node->m_pAnimation = nullptr;

        // A new file name is fetched again (no model manager here: none).
        const char name[] = "walk.anim";
        // The resource is attached once more, so that the null checked below can only come from
        // setting the new name.
        node->m_pAnimation = &resource;
        ASSERT_TRUE(node->SetProperty(110, reinterpret_cast<const uint8*>(name), sizeof(name)));
        EXPECT_EQ(node->m_pAnimation, nullptr);
        ASSERT_TRUE(data->GetProperty(110, size, value));
        EXPECT_STREQ(reinterpret_cast<const char*>(value), "walk.anim");
        world.manager->ReleaseConfig(node);
        world.manager->ReleaseData(data);
    }
}

TEST(ModelNode, AnimationsAreCountedAndOnesSettingsAreCopiedOntoAnother)
{
    SConfigWorld world;
    const std::string walk = ConfigChild("ANIMATION", "<m_FileName>walk.anim</m_FileName><m_LoopCount>3</m_LoopCount>"
                                                      "<m_Scale>2.5</m_Scale>");
    const std::string idle = ConfigChild("ANIMATION", "<m_FileName>idle.anim</m_FileName>");
    world.folder.Write("walker.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL", "<m_FileName>walker.model</m_FileName>" +
                                                                          List("m_Animations", walk + idle)) +
                                                     ConfigChild("MODEL", List("m_Animations", idle)))));
    CRootConfig* root = world.manager->CreateConfig("walker.cfg");
    // The file's contents have to settle before the children are looked up.
    ASSERT_TRUE(root && world.Settle());
    auto* first = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    auto* second = dynamic_cast<CModelConfig*>(root->GetChild(1, CONFIG_MODEL));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->m_Animations.size(), 2u);
    ASSERT_EQ(second->m_Animations.size(), 1u);
    // Property 83 counts the data's animations; a write is taken and changes nothing.
    uint32 size = 0;
    const uint8* value = nullptr;
    const int32 seven = 7;
    for (const auto& [model, count] : {std::pair {first, 2}, std::pair {second, 1}}) {
        // The write goes to the data object and reports success, yet the node still answers with
        // the real number, 2 or 1, and not 7.
        ASSERT_TRUE(model->m_pData->SetProperty(83, reinterpret_cast<const uint8*>(&seven), 4));
        ASSERT_TRUE(model->GetProperty(83, size, value));
        ASSERT_EQ(size, 4u);
        int32 answered = 0;
        std::memcpy(&answered, value, 4);
        EXPECT_EQ(answered, count);
    }
    // Reads the settings through the node's data pointer without checking the index, so callers
    // have to make sure that the animation exists.
    const auto data = [](CModelConfig* model, size_t i) {
        return static_cast<CAnimationConfigData*>(model->m_Animations[i]->m_pData);
    };
    // Animation 0 of the first model onto animation 0 of the second, then a
    // position past the second's list, which copies nothing.
    const int32 copy[7] = {CONFIG_MODEL, 0, CONFIG_MODEL, 1, CONFIG_ANIMATION, 0, 0};
    // The seven numbers are the kind and index of the source model, the same for the target model,
    // and then the child kind with its position in both lists.
    ASSERT_TRUE(root->SetProperty(45, reinterpret_cast<const uint8*>(copy), sizeof(copy)));
    EXPECT_STREQ(data(second, 0)->m_FileName.GetString(), "walk.anim");
    // The loop count and scale came from the first model's file entry. The second model's own
    // entry gave only a file name.
    EXPECT_EQ(data(second, 0)->m_LoopCount, 3);
    EXPECT_EQ(data(second, 0)->m_Scale, 2.5f);
    const int32 past[7] = {CONFIG_MODEL, 0, CONFIG_MODEL, 1, CONFIG_ANIMATION, 1, 1};
    // The second model has one animation, so position 1 does not exist there. The call still
    // succeeds.
    ASSERT_TRUE(root->SetProperty(45, reinterpret_cast<const uint8*>(past), sizeof(past)));
    // The models are looked up again after the write instead of relying on the earlier pointers.
    first = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_TRUE(first && first->m_Animations.size() == 2u && first->m_Animations[1]->m_pData);
    EXPECT_STREQ(data(first, 1)->m_FileName.GetString(), "idle.anim");
    second = dynamic_cast<CModelConfig*>(root->GetChild(1, CONFIG_MODEL));
    ASSERT_TRUE(second && second->m_Animations.size() == 1u);
    EXPECT_STREQ(data(second, 0)->m_FileName.GetString(), "walk.anim") << "nothing copied onto a missing animation";
    world.manager->ReleaseConfig(root);
}
