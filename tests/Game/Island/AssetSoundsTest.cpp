// The sounds an asset names, on the bundled map: selecting an object through
// the world plays its "SelectSoundGuid", deselecting it its
// "DeSelectSoundGuid", both on channel 30 at the listener; a running
// production asks each frame for its looping "ProductionSound" at the object.
// An asset without them (every bundled one) plays nothing.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/Island/PropertyProduction.h"
#include "data/AssetDefinitions.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace BuildingTest;

namespace
{

constexpr int32 kSoundyPost = 118291;
constexpr int32 kSelectSound = 7301;
constexpr int32 kDeselectSound = 7302;
constexpr int32 kProductionSound = 7303;

class AssetSoundsTest : public BuildingWorld
{
protected:
    void SetUp() override
    {
        BuildingWorld::SetUp();
        if (HasFatalFailure())
            return;
        // An asset of its own: the next test's set-up loads the bundled assets again.
        std::filesystem::create_directories("mod");
        std::ofstream("mod/SoundyPost.xml")
            << "<Assets><Asset><Template>Factory</Template><Values><Standard><Name>soundy post</Name><GUID>"
            << kSoundyPost
            << "</GUID></Standard><Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg"
               "</Filename></Item></Variations></Object><Selection><SelectSoundGuid>"
            << kSelectSound << "</SelectSoundGuid><DeSelectSoundGuid>" << kDeselectSound
            << "</DeSelectSoundGuid></Selection><WareProduction><Product>Wood</Product><ProductionTime>30000"
               "</ProductionTime><ProductionCount>1000</ProductionCount><ProductionSound>"
            << kProductionSound << "</ProductionSound></WareProduction><Factory></Factory></Values></Asset></Assets>";
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(
            Platform::Utf8ToUtf16("mod/SoundyPost.xml").c_str()));

        CSoundManager::GetInstance(true);
        m_BackEnd = std::make_unique<ScopedRecordingBackEnd>();
        CSoundManager& sound = *CSoundManager::GetInstance();
        ASSERT_TRUE(sound.InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(sound.StartBackEnd(0, 1));
    }
    void TearDown() override
    {
        CSoundManager::GetInstance(true);
        m_BackEnd.reset();
        BuildingWorld::TearDown();
    }
    // The play requests queued since the last call: event, sound id, variant.
    std::vector<std::vector<int32>> TakePlays()
    {
        std::vector<std::vector<int32>> found;
        for (const CQueuedSoundMessage& message : CSoundManager::GetInstance()->GetQueuedMessages())
            if (message.m_Type == 0)
                found.push_back({message.m_Words[0], message.m_Words[1], message.m_Words[2]});
        std::vector<std::vector<int32>> fresh(found.begin() + static_cast<std::ptrdiff_t>(m_Seen), found.end());
        m_Seen = found.size();
        return fresh;
    }
    CHandle* Post(int32 player)
    {
        const CFixedVector3& at = Warehouse()->m_Position;
        return Make(kSoundyPost, CFixedVector2(at.m_x - 3 * kTile, at.m_z - 4 * kTile), player);
    }

    std::unique_ptr<ScopedRecordingBackEnd> m_BackEnd;
    size_t m_Seen = 0;
};

using Plays = std::vector<std::vector<int32>>;

TEST_F(AssetSoundsTest, SelectingAndDeselectingThroughTheWorldPlayTheAssetsSoundsOnce)
{
    CHandle* post = Post(0);
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(post->CanBeSelected());
    TakePlays();

    m_World->SelectByHID(post->m_ID);
    ASSERT_TRUE(post->IsSelected());
    EXPECT_EQ(TakePlays(), (Plays {{30, kSelectSound, -1}}));

    m_World->ClearSelection();
    ASSERT_FALSE(post->IsSelected());
    EXPECT_EQ(TakePlays(), (Plays {{30, kDeselectSound, -1}}));
    // Clearing again deselects nothing, so nothing more is heard.
    m_World->ClearSelection();
    EXPECT_TRUE(TakePlays().empty());
}

TEST_F(AssetSoundsTest, AnAssetWithoutSelectionSoundsIsSilent)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    TakePlays();
    m_World->SelectByHID(warehouse->m_ID);
    ASSERT_TRUE(warehouse->IsSelected());
    m_World->ClearSelection();
    ASSERT_FALSE(warehouse->IsSelected());
    EXPECT_TRUE(TakePlays().empty());
}

// The production's sound for this frame: the sound requested for the object, -1 none.
TEST_F(AssetSoundsTest, ARunningProductionAsksForItsLoopingSoundEachFrame)
{
    CHandle* post = Post(0);
    ASSERT_NE(post, nullptr);
    auto* production = dynamic_cast<CPropertyProduction*>(post->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_NE(production, nullptr);
    const auto requested = [&] {
        for (const auto& [key, handle] : m_World->GetRequestedSounds())
            if (key.first == post->m_ID)
                return key.second;
        return -1;
    };
    production->RefreshVisuals();
    EXPECT_EQ(requested(), kProductionSound);
    // Started once: the next frame moves the same sound, it plays no second one.
    m_World->UpdateAmbientSounds();
    TakePlays();
    production->RefreshVisuals();
    EXPECT_EQ(requested(), kProductionSound);
    EXPECT_TRUE(TakePlays().empty());
    // A stopped production asks for nothing, so its sound fades out.
    m_World->UpdateAmbientSounds();
    production->SetProductionStopped(true);
    production->RefreshVisuals();
    EXPECT_EQ(requested(), -1);
    // The bundled production buildings name no sound.
    m_World->UpdateAmbientSounds();
    CHandle* farm = Farm();
    ASSERT_NE(farm, nullptr);
    farm->RefreshVisuals();
    for (const auto& [key, handle] : m_World->GetRequestedSounds())
        EXPECT_NE(key.first, farm->m_ID);
}

} // namespace
