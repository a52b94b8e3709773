// The layer's answers to the render engine's replies, read by the frame
// from the reply queue, and the screen-to-world services through the
// committed camera.

#include "al/ALCameraHandle.h"
#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderCommandArguments.h"
#include "tests/al/HeadlessLayerTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using RenderCommandArguments::WriteReplyWords;

// Plays the render engine's part by writing replies into the layer's queue, then runs frames so
// that the layer reads them, and looks at what changed through the layer's public getters. The
// set-up leaves a running layer with one video and no refresh request waiting, so each test starts
// from a known state. The camera tests write no replies: they commit a camera and turn screen
// points into world points.
class ALRepliesTest : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        StartLayer();
        // Starting the layer can fail with a fatal assertion that returns only from its own
        // function, and the next line would then use a layer that is not there.
        if (HasFatalFailure())
            return;
        m_Video = m_Layer->GetGUI()->CreateVideo("v.bik", true, 1);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        // Taking the request clears one left by the start-up, which would otherwise show in the
        // first reading.
        m_Layer->TakeRefreshRequest();
    }
    // Passes on the result of Update so that a test can stop at a failed frame. The tests run it
    // twice after writing a reply, before they look at the result.
    bool Frame()
    {
        m_Layer->BeginFrame(true, -1, false, false);
        return m_Layer->Update(true, 0xFFFFFFFFu, false);
    }

    // Every field a reply may change.
    struct SFields
    {
        int32 m_LoadCount = 0;
        int32 m_TextureWidth = 0;
        int32 m_TextureHeight = 0;
        bool m_Refresh = false;
        int32 m_VideoFrame = 0;
        int32 m_VideoX = 0;
        bool m_VideoReady = false;
        size_t m_Texts = 0;
        int32 m_Pending = 0;
        // The comparison covers all the fields, so a reply that also changes a neighbour's field
        // fails the test.
        bool operator==(const SFields&) const = default;
    };
    // Reading has side effects: the refresh request and the reply texts are taken out of the
    // layer. A second call without a new reply shows false and 0 for them, so call it once per
    // step.
    SFields Read()
    {
        SFields fields;
        fields.m_LoadCount = m_Layer->GetConfigurationLoadCount();
        m_Layer->GetGUI()->GetTextureSize(kTexture, fields.m_TextureWidth, fields.m_TextureHeight);
        fields.m_Refresh = m_Layer->TakeRefreshRequest();
        const CALGUI::SVideoState video = m_Layer->GetGUI()->GetVideoState(m_Video);
        fields.m_VideoFrame = video.m_FrameCounter;
        fields.m_VideoX = video.m_X;
        fields.m_VideoReady = video.m_Ready;
        std::vector<CZQString> texts;
        m_Layer->TakeReplyTexts(texts, 0);
        fields.m_Texts = texts.size();
        fields.m_Pending = m_Layer->GetPendingResourceCount();
        return fields;
    }

    // The same id goes into the texture reply and into the question for its size.
    static constexpr int32 kTexture = 901;
    int32 m_Video = 0;
};

TEST_F(ALRepliesTest, EachReplyReachesItsHandlerAndChangesOnlyItsField)
{
    struct SCase
    {
        const char* m_Name;
        // The video id is passed in as an argument because it is known only once the set-up has
        // created the video.
        std::function<void(CGameInterface*, int32 video)> m_Write;
        std::function<void(SFields&)> m_Change;
    };
    const std::vector<SCase> cases = {
        // The request value comes first; the count is the second word.
        {"1", [](CGameInterface* gi, int32) { WriteReplyWords(gi, 1, {55, 7}); },
         [](SFields& f) { f.m_LoadCount = 7; }},
        {"16", [](CGameInterface* gi, int32) { WriteReplyWords(gi, 16, {3, kTexture, 32, 16}); },
         [](SFields& f) {
             // The second word of the reply is the texture id, and the third and fourth are width
             // and height.
             f.m_TextureWidth = 32;
             f.m_TextureHeight = 16;
         }},
        {"17", [](CGameInterface* gi, int32) { WriteReply(gi, 17, 0); }, [](SFields& f) { f.m_Refresh = true; }},
        {"19",
         [](CGameInterface* gi, int32 video) {
             const int32 info[3] = {40, 30, 2};
             // This reply has two parts, first the head with the video id and then the data block.
             // Of the three numbers only the 40 shows in the compared fields, as x.
             WriteReply(gi, 19, video);
             WriteReplyData(gi, info, sizeof(info));
         },
         [](SFields& f) {
             f.m_VideoX = 40;
             f.m_VideoReady = true;
         }},
        {"18", [](CGameInterface* gi, int32 video) { WriteReplyWords(gi, 18, {video}); },
         [](SFields& f) { f.m_VideoFrame = 1; }},
        {"21",
         [](CGameInterface* gi, int32) {
             WriteReply(gi, 21, 4);
             // Five bytes are the four letters and the closing zero.
             WriteReplyData(gi, "text", 5);
         },
         [](SFields& f) { f.m_Texts = 1; }},
        {"23", [](CGameInterface* gi, int32) { WriteReplyWords(gi, 23, {12}); }, [](SFields& f) { f.m_Pending = 12; }},
    };
    // The expected state starts from a real reading and gathers the change of each case. Later
    // cases thus also check that earlier results stay, and the order of the table matters.
    SFields expected = Read();
    for (const SCase& c : cases) {
        c.m_Write(m_Layer.get(), m_Video);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        c.m_Change(expected);
        SFields read = Read();
        EXPECT_TRUE(read == expected) << "reply " << c.m_Name << ": load " << read.m_LoadCount << ", texture "
                                      << read.m_TextureWidth << "x" << read.m_TextureHeight << ", refresh "
                                      << read.m_Refresh << ", video " << read.m_VideoFrame << "/" << read.m_VideoX
                                      << "/" << read.m_VideoReady << ", texts " << read.m_Texts << ", pending "
                                      << read.m_Pending;
        // One-shot fields are taken by the read.
        expected.m_Refresh = false;
        expected.m_Texts = 0;
    }
}

TEST_F(ALRepliesTest, TheTerrainsRepliesFillTheTerrainPartsResultFields)
{
    const int32 words[3] = {4, -5, 6};
    // Without a terrain part the replies change nothing and do not fail.
    WriteReply(m_Layer.get(), 15, 9);
    WriteReplyData(m_Layer.get(), words, sizeof(words));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // A value set while there is no terrain part must likewise pass without failing.
    m_Layer->SetTerrainValue(1, 5);

    m_Layer->CreateTerrain();
    CALTerrain& terrain = *m_Layer->GetTerrain();
    // A record reply without a record set is dropped.
    WriteReply(m_Layer.get(), 15, 9);
    WriteReplyData(m_Layer.get(), words, sizeof(words));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    int32 record[3] = {0, 0, 0};
    // The layer writes the reply's words straight into this array, so it must outlive the frames
    // that handle the reply.
    terrain.SetResultRecord(record);
    WriteReply(m_Layer.get(), 15, 9);
    WriteReplyData(m_Layer.get(), words, sizeof(words));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(record[0], 4);
    EXPECT_EQ(record[1], -5);
    EXPECT_EQ(record[2], 6);

    // The data of a rectangle request reaches the first field while the
    // reply is handled.
    EXPECT_EQ(terrain.GetResultData(), nullptr);
    const uint8 data[4] = {1, 2, 3, 4};
    WriteReply(m_Layer.get(), 11, 3);
    WriteReplyData(m_Layer.get(), data, sizeof(data));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // Only the presence of the data is checked, not its bytes.
    EXPECT_NE(terrain.GetResultData(), nullptr);

    // The value slot after the replies' ones: the second field.
    CALImplementation& layer = *m_Layer;
    layer.SetTerrainValue(1, 77);
    EXPECT_EQ(terrain.GetResultValue(), 77);
    EXPECT_EQ(m_Layer->GetConfigurationLoadCount(), 0) << "the other fields stay";
    // The terrain part must not keep a pointer to the local array, so it is taken away before the
    // array goes out of scope.
    terrain.SetResultRecord(nullptr);
    m_Layer->DestroyTerrain();
}

TEST_F(ALRepliesTest, TheScreenCentreFindsTheTargetWithTheHeightInTheThirdCoordinate)
{
    // The line of sight through the middle of the screen runs from the eye to the target and meets
    // the plane y = 2 exactly at the target, so the answer is known: x = 5 and z = 12.
    const float eye[3] = {30.0f, 60.0f, -40.0f};
    const float target[3] = {5.0f, 2.0f, 12.0f};
    m_Layer->GetCameraHandle()->SetEyeAndTarget(eye, target, 0);
    m_Layer->GetCameraHandle()->CommitCamera();
    // Ground x and z of the old position do not matter; its height is the plane's.
    CFixedVector3 position(100 * 4096, 2 * 4096, -7 * 4096);
    const int32 centre[2] = {32, 32};
    ASSERT_TRUE(m_Layer->ScreenToWorldFixed(centre, position));
    // The tolerance of 0.02 is about 80 fixed-point steps, which leaves room for rounding in the
    // projection.
    EXPECT_NEAR(static_cast<double>(position.m_x) / 4096.0, 5.0, 0.02);
    EXPECT_NEAR(static_cast<double>(position.m_z) / 4096.0, 12.0, 0.02);
    EXPECT_NEAR(static_cast<double>(position.m_y) / 4096.0, 2.0, 0.02) << "the height stays the height";
}

TEST_F(ALRepliesTest, APointAboveTheHorizonMeetsOnlyAPlaneAboveTheEye)
{
    // Looking level: the upper screen rows look upwards.
    const float eye[3] = {0.0f, 10.0f, 0.0f};
    const float target[3] = {0.0f, 10.0f, 100.0f};
    m_Layer->GetCameraHandle()->SetEyeAndTarget(eye, target, 0);
    m_Layer->GetCameraHandle()->CommitCamera();
    struct SCase
    {
        int32 m_Row;
        float m_Height;
        bool m_Hit;
    };
    // The eye is at height 10. Row 2 looks up, so it misses the plane at 0 and meets the one at
    // 30; row 62 looks down and does the opposite.
    const SCase cases[] = {
        {2, 0.0f, false}, {2, 30.0f, true}, {62, 0.0f, true}, {62, 30.0f, false},
    };
    for (const SCase& c : cases) {
        const int32 screen[2] = {32, c.m_Row};
        // The height is input and picks the plane, while x and z are filled in by a hit.
        float world[3] = {0.0f, c.m_Height, 0.0f};
        EXPECT_EQ(m_Layer->ScreenToWorldOnPlane(screen, world), c.m_Hit) << c.m_Row << " " << c.m_Height;
        if (c.m_Hit) {
            EXPECT_NEAR(world[1], c.m_Height, 1e-3);
            // The camera looks along positive z, so a crossing behind the eye would give a
            // negative z.
            EXPECT_GT(world[2], 0.0f) << "in front of the eye";
        } else {
            EXPECT_EQ(world[1], c.m_Height) << "a miss leaves the point";
        }
    }
}

} // namespace
