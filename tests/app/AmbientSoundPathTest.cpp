// The ambience of the bundled map as a started level makes it: the level's
// start sets up one emitter for the high ambience and two per object type
// with an ambient sound; the trees near the listener are counted by their
// refresh, the frame publishes the count, and the forest's far ambience
// plays around the listener at ground height while the camera stands over it.

#include "LevelStartTestSupport.h"

#include "app/MainFrame.h"
#include "sound/AmbientEmitter.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <cmath>

namespace
{
constexpr int32 kForestAmbient = 111202;
// The far forest ambience's two sounds, and the forest's close ones.
const char* const kForestFarFiles[] = {"ambient_forest_far.wav", "ambient_forest_leaves.wav"};
const char* const kForestCloseFile = "ambient_forest_birds.wav";

class AmbientSoundPathTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
    }
    void TearDown() override
    {
        if (m_Control)
            m_Control->m_MainFrame = nullptr;
        CLevelStartFixture::TearDown();
        CSoundManager::GetInstance(true);
    }
    // The level's trees (the bundled tree types).
    std::vector<CBaseObject*> Trees()
    {
        std::vector<CBaseObject*> trees;
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID >= 40 && object->m_GUID <= 42)
                trees.push_back(object);
        return trees;
    }

    ScopedRecordingBackEnd m_BackEnd;
};

TEST_F(AmbientSoundPathTest, TheForestsFarAmbiencePlaysAroundTheListenerOverTheTrees)
{
    m_Control->InitUserInterface();
    CSoundManager& sound = *CSoundManager::GetInstance();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 i = 0; i < 5; ++i)
        Frame();
    CAmbientEmitterRegistry* registry = sound.GetAmbientEmitterRegistry();
    ASSERT_NE(registry, nullptr);
    // The high ambience, and near and far for land combat, water combat and the forest.
    EXPECT_EQ(registry->GetCount(), 1 + 2 * 3);

    const std::vector<CBaseObject*> trees = Trees();
    ASSERT_GE(trees.size(), 3u) << "the bundled map has a forest";
    // The camera over the first tree at the normal zoom: the ear 94.4 high.
    const D3DXVECTOR3 treeAt = trees.front()->GetRenderPosition();
    CMainFrame frame;
    m_Control->m_MainFrame = &frame;
    m_Control->m_RenderOK = 1;
    const float ear[3] = {treeAt.x, 94.4f, treeAt.z};
    const float lookAt[3] = {treeAt.x, 0.0f, treeAt.z};
    int32 near = 0;
    for (CBaseObject* tree : trees) {
        const D3DXVECTOR3 at = tree->GetRenderPosition();
        near += std::hypot(at.x - treeAt.x, at.z - treeAt.z) <= 40.0f ? 1 : 0;
    }
    ASSERT_GE(near, 3) << "the forest ambient's on threshold of trees within its range";
    // The layer's camera gives the clipper no rectangles: the trees are
    // refreshed as the clipper would refresh those in view.
    int32 played = 0;
    for (int32 frameIndex = 0; frameIndex < 300; ++frameIndex) {
        sound.SetListener(ear, lookAt);
        sound.ThreadStep();
        for (CBaseObject* tree : trees)
            tree->RefreshVisuals();
        m_Control->m_GameEngine->UpdateFrame();
        m_Clock.Advance(20);
        sound.SetListener(ear, lookAt);
        sound.ThreadStep();
        for (int32 c = 0; c < sound.GetChannelCount(); ++c) {
            const CSoundHandle* handle = sound.GetChannelHandle(c);
            // The ambient sounds are positional samples (type 1).
            if (handle == nullptr || handle->GetSoundType() != 1)
                continue;
            const float* p = handle->GetPosition();
            const float d = std::hypot(p[0] - treeAt.x, p[2] - treeAt.z);
            EXPECT_EQ(p[1], 0.0f);
            EXPECT_GE(d, 1.999f);
            EXPECT_LE(d, 6.001f);
            ++played;
        }
    }
    EXPECT_GE(sound.GetAmbientGuidCount(kForestAmbient), near) << "the refreshed trees were counted";
    EXPECT_GT(played, 0);
    bool far = false;
    bool close = false;
    for (const std::string& call : m_BackEnd.Last()->Calls()) {
        for (const char* file : kForestFarFiles)
            far = far || call.find(file) != std::string::npos;
        close = close || call.find(kForestCloseFile) != std::string::npos;
    }
    EXPECT_TRUE(far) << "a far forest sound was loaded";
    EXPECT_FALSE(close) << "the close forest ambience is for the nearest zoom";
}
} // namespace
