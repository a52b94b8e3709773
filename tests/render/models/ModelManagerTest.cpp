// The model manager on the Direct3D 9 front: container names and detail
// levels, loads at once and in the background with the per-frame limit,
// idle levels, level changes, file changes, the deformed-vertex buffers,
// highlights and the release of everything.

#include "tests/render/models/ModelTestSupport.h"

#include "render/config/Config.h"
#include "render/core/EngineSettings.h"
#include "render/models/ModelManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using QuorTest::ModelEngineFixture;
using QuorTest::SimpleModelFile;

// Tests built on this fixture write model files into the engine's folder, choose detail values
// through the settings and then ask the manager for containers or render objects. Background loads
// take two steps: wait until AllLoadsDone is true, then run a frame, because a parsed model is
// finished by the manager's frame and not by the loader.
class ModelManagerTest : public ModelEngineFixture
{
protected:
    // The two model detail values through the engine's settings.
    void SetDetail(int32 maximum, int32 forced)
    {
        // The current record is the starting point, so applying it changes the two detail words
        // and keeps the other settings.
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Word22 = maximum;
        record.m_Word23 = forced;
        m_Engine->ApplySettings(record, 1);
    }
    void WriteLevels(const std::string& stem, std::initializer_list<int32> levels)
    {
        // Each file is built from its own level number, and the list may leave gaps: {1} writes a
        // "_lod1" file with no "_lod0" beside it.
        for (int32 level : levels)
            Write(stem + "_lod" + std::to_string(level) + ".model", SimpleModelFile(float(level)));
    }
    // Every background load of the manager has been read and parsed.
    bool AllLoadsDone() const
    {
        // Done requests stay in the pending lists until a frame takes them, so this asks each
        // request and not whether the lists are empty. With nothing pending the answer is true at
        // once.
        for (const auto& entry : Manager()->GetPendingModels())
            if (!entry.second->IsDone())
                return false;
        for (const auto& entry : Manager()->GetPendingAnimations())
            if (!entry.second->IsDone())
                return false;
        return true;
    }
    void Frames(int32 count)
    {
        // One frame is the pair in this order: PreRender finishes loaded models, PostRender closes
        // the frame.
        for (int32 i = 0; i < count; ++i) {
            Manager()->PreRender();
            Manager()->PostRender();
        }
    }
};

TEST(ModelManagerNamesTest, ContainerAndLevelNames)
{
    const struct
    {
        // Names come back in lower case with backslashes, and the digit of the first "_lod" tag
        // becomes 0. "a_lod1_lod2" keeps its second tag, and "house_lod" has no digit, so it stays
        // as it is.
        const char* m_Name;
        const char* m_Container;
    } containers[] = {
        {"house_lod1", "house_lod0"},
        {"HOUSE_LOD1", "house_lod0"},
        {"Data/Graphics/Warehouse_01_LOD2.model", "data\\graphics\\warehouse_01_lod0.model"},
        {"x_lod5.model", "x_lod0.model"},
        {"a_lod1_lod2", "a_lod0_lod2"},
        {"house_lod", "house_lod"},
        {"plain.model", "plain.model"},
    };
    for (const auto& test : containers)
        EXPECT_STREQ(CModelManager::MakeContainerName(test.m_Name).GetString(), test.m_Container) << test.m_Name;
    const struct
    {
        // Only levels 1 and 2 change a name, and only at its first "_lod0". Level 3 and level -1
        // give the name back untouched, and so does "a_lod1.model", so the input has to be a
        // container name already.
        int32 m_Level;
        const char* m_Name;
        const char* m_Result;
    } levels[] = {
        {0, "a_lod0.model", "a_lod0.model"},
        {1, "a_lod0.model", "a_lod1.model"},
        {2, "a_lod0_lod0", "a_lod2_lod0"},
        {3, "a_lod0.model", "a_lod0.model"},
        {-1, "a_lod0.model", "a_lod0.model"},
        {1, "plain.model", "plain.model"},
        {1, "a_lod1.model", "a_lod1.model"},
    };
    for (const auto& test : levels)
        EXPECT_STREQ(CModelManager::MakeDetailLevelName(test.m_Level, test.m_Name).GetString(), test.m_Result)
            << test.m_Name << " " << test.m_Level;
}

TEST(ModelManagerContainerTest, TheUsableLevelForEveryFinishedSetAndWantedLevel)
{
    // Per set of finished levels (bit n: level n), the levels used for a
    // wanted level of 0, 1 and 2.
    const int32 expected[8][3] = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 1},
                                  {2, 2, 2}, {0, 2, 2}, {1, 1, 2}, {0, 1, 2}};
    CModelObject models[3];
    // The wanted level wins if it is finished, then the next higher one, then the nearest lower
    // one. Mask 5 has levels 0 and 2, so a wanted 1 gives 2; mask 3 has levels 0 and 1, so a
    // wanted 2 gives 1. With nothing finished the answer is 0.
    for (int32 mask = 0; mask < 8; ++mask) {
        CModelObjectContainer container;
        for (int32 level = 0; level < 3; ++level) {
            // An unfinished model in the slot counts as nothing.
            models[level].m_Finished = (mask >> level) & 1;
            container.m_Levels[level] = &models[level];
        }
        for (int32 wanted = 0; wanted < 3; ++wanted)
            EXPECT_EQ(container.GetUsableLevel(wanted), expected[mask][wanted]) << mask << " " << wanted;
        // The slots hold addresses of the stack array, which the container does not own here, so
        // it is reset before its destructor runs and the models go into the next container.
        container.Reset();
    }
}

TEST_F(ModelManagerTest, ALevelOneNameMakesTheLevelZeroContainerAndLoadsBothFiles)
{
    WriteLevels("house", {0, 1, 2});
    // A maximum of 1 with a forced value of -1 brings in level 1 together with the container and
    // leaves level 2 alone.
    SetDetail(1, -1);
    CModelObjectContainer* container = Manager()->GetModelContainer("House_LOD1.model");
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(container->m_FileName.GetString(), "house_lod0.model");
    // Another level and another letter case lead to the same entry, so the pointers must be equal.
    EXPECT_EQ(Manager()->GetModelContainer("house_lod2.MODEL"), container);
    ASSERT_NE(container->m_Levels[0], nullptr);
    EXPECT_TRUE(container->m_Levels[0]->IsFinished()) << "level 0 is loaded at once";
    EXPECT_STREQ(container->m_Levels[0]->m_FileName.GetString(), "house_lod0.model");
    // Level 1 always goes to the loader and is no level-0 load.
    ASSERT_NE(container->m_Levels[1], nullptr);
    EXPECT_EQ(container->m_Levels[2], nullptr) << "the first detail value is 1";
    EXPECT_EQ(Manager()->GetPendingModelCount(), 1);
    EXPECT_EQ(Manager()->GetResourceCount(), 0) << "levels 1 and 2 do not count";
    // The resource count is already 0 here although level 1 is still on its way, so the wait has
    // to look at the pending requests themselves.
    ASSERT_TRUE(QuorTest::WaitUntil([this] { return AllLoadsDone(); }));
    Frames(1);
    EXPECT_TRUE(container->m_Levels[1]->IsFinished());
    EXPECT_STREQ(container->m_Levels[1]->m_FileName.GetString(), "house_lod1.model");
    EXPECT_EQ(Manager()->CountLoadedModels(), 2);

    // A forced level of 2 with a new first value loads the finest level too.
    SetDetail(0, 2);
    // Applying the settings was enough to start this load: the container was not requested again,
    // and the pointer to it stays valid.
    ASSERT_NE(container->m_Levels[2], nullptr);
    ASSERT_TRUE(QuorTest::WaitUntil([this] { return AllLoadsDone(); }));
    Frames(1);
    EXPECT_TRUE(container->IsLevelFinished(2));
}

TEST_F(ModelManagerTest, MissingLevelsAreMarkedAndAMissingLevelZeroLeavesAnEmptyContainer)
{
    Write("plain.model", SimpleModelFile());
    SetDetail(1, -1);
    CModelObjectContainer* plain = Manager()->GetModelContainer("plain.model");
    EXPECT_TRUE(plain->IsLevelFinished(0));
    // An empty slot alone may mean "not loaded yet"; the 0 in m_Available is what records that
    // there is no such file to load.
    EXPECT_EQ(plain->m_Available[1], 0) << "no \"_lod0\": no level 1";
    // The maximum is 1, so level 2 is asked for by hand. A level that cannot exist returns 0,
    // unlike a deferred one, which returns 1.
    EXPECT_EQ(plain->LoadLevel(2), 0);
    EXPECT_EQ(plain->m_Available[2], 0);

    CModelObjectContainer* missing = Manager()->GetModelContainer("gone_lod0.model");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_Levels[0], nullptr);
    EXPECT_EQ(missing->m_Available[0], 0);
    EXPECT_EQ(missing->m_Available[1], 0);
    EXPECT_EQ(Manager()->GetModelContainer("GONE_lod0.model"), missing) << "entered also without models";
    // It starts as 1 so that the 0 checked below must have been written by LoadModel.
    int32 exists = 1;
    EXPECT_EQ(Manager()->LoadModel("gone_lod0.model", 0, exists), nullptr);
    EXPECT_EQ(exists, 0);
}

TEST_F(ModelManagerTest, UnderMemoryManagementAFinerLevelWaitsWhileAnyLoadIsPending)
{
    // Both words are set before the container is made. Background loading keeps level 0 pending,
    // and that pending load is what holds level 1 back.
    SetWord(CModelManager::kMemoryManagementWord, 1);
    SetWord(CModelManager::kBackgroundLoadingWord, 1);
    WriteLevels("tree", {0, 1});
    SetDetail(1, -1);
    CModelObjectContainer* container = Manager()->GetModelContainer("tree_lod0.model");
    EXPECT_EQ(Manager()->GetResourceCount(), 1);
    EXPECT_EQ(container->m_Levels[1], nullptr) << "memory management loads on demand";
    // The return value 1 does not promise a model in the slot. Callers have to check the slot and
    // ask again later.
    EXPECT_EQ(container->LoadLevel(1), 1) << "deferred, not missing";
    EXPECT_EQ(container->m_Levels[1], nullptr);
    EXPECT_EQ(container->m_Available[1], 1);
    ASSERT_TRUE(QuorTest::WaitUntil([this] { return AllLoadsDone(); }));
    Frames(1);
    EXPECT_EQ(Manager()->GetResourceCount(), 0);
    // The same call as before, now with nothing pending, fills the slot.
    EXPECT_EQ(container->LoadLevel(1), 1);
    EXPECT_NE(container->m_Levels[1], nullptr);
}

TEST_F(ModelManagerTest, AFrameFinishesATwentiethOfTheDoneLoadsOrAtLeastTheEngineMinimum)
{
    // The engine's loader keeps five loads in flight; here a stopped loader
    // takes the requests and the test delivers them all at once, as its
    // threads would.
    CResourceLoader* engineLoader = m_Engine->m_pResourceLoader;
    // This loader lives on the test's stack, so the engine may point to it only until the end of
    // this test.
    CResourceLoader stopped;
    stopped.Stop();
    m_Engine->m_pResourceLoader = &stopped;
    SetWord(CModelManager::kBackgroundLoadingWord, 1);
    const std::vector<uint8> bytes = SimpleModelFile();
    const struct
    {
        int32 m_Loads;
        int32 m_Minimum;
        // The expected number is the larger of a twentieth of the loads and the minimum: 100 / 20
        // = 5, and 60 / 20 = 3 gives way to the minimum of 4. For 10 loads the twentieth rounds
        // down to 0, and with a minimum of 0 as well there is no limit, so all 10 finish.
        int32 m_FirstFrame;
    } cases[] = {{100, 0, 5}, {10, 0, 10}, {10, 3, 3}, {60, 4, 4}};
    int32 round = 0;
    for (const auto& test : cases) {
        SetWord(CModelManager::kMinimumFinishedWord, test.m_Minimum);
        for (int32 i = 0; i < test.m_Loads; ++i) {
            // The round number gives each case fresh names. A repeated name would find the
            // container of an earlier round and start no load.
            const std::string name = "m" + std::to_string(round) + "_" + std::to_string(i) + ".model";
            Write(name, bytes);
            Manager()->GetModelContainer(name.c_str());
        }
        ++round;
        ASSERT_EQ(Manager()->GetResourceCount(), test.m_Loads);
        // The steps follow the loader's order: make room, copy the bytes, let the model parse
        // them, and mark the request done last, since a done request is one that a frame may
        // finish.
        for (const auto& [model, request] : Manager()->GetPendingModels()) {
            request->ReserveResourceData(static_cast<uint32>(bytes.size()));
            std::memcpy(request->m_pBuffer->m_pData, bytes.data(), bytes.size());
            model->OnResourceLoaded(request);
            request->SetDone();
        }
        Frames(1);
        EXPECT_EQ(Manager()->GetResourceCount(), test.m_Loads - test.m_FirstFrame) << test.m_Loads;
        // The bound of 100 frames turns a load that never finishes into a failed check instead of
        // an endless loop.
        for (int32 frame = 0; frame < 100 && Manager()->GetResourceCount() > 0; ++frame)
            Frames(1);
        EXPECT_EQ(Manager()->GetResourceCount(), 0);
    }
    // The manager is emptied while the stopped loader is still installed. Then the engine gets its
    // own loader back, before the local one is destroyed and would leave a dangling pointer.
    Manager()->Release();
    m_Engine->m_pResourceLoader = engineLoader;
}

TEST_F(ModelManagerTest, AnIdleFinerLevelGoesAfterTwoHundredFramesButNeverTheOnlyOne)
{
    SetWord(CModelManager::kMemoryManagementWord, 1);
    WriteLevels("both", {0, 1});
    // This set has no level 0 file, so level 1 will be the only finished level of its container.
    WriteLevels("only", {1});
    CModelObjectContainer* both = Manager()->GetModelContainer("both_lod0.model");
    CModelObjectContainer* only = Manager()->GetModelContainer("only_lod0.model");
    // The containers take turns because under memory management a finer level is deferred while
    // another load is pending. "both" comes last, so its last use is the current frame, as checked
    // below.
    for (CModelObjectContainer* container : {only, both}) {
        ASSERT_EQ(container->LoadLevel(1), 1);
        ASSERT_TRUE(QuorTest::WaitUntil([this] { return AllLoadsDone(); }));
        Manager()->PreRender();
        ASSERT_TRUE(container->IsLevelFinished(1));
    }
    ASSERT_FALSE(only->IsLevelFinished(0));
    // The value is copied now because the model that holds it is gone by the end of the test.
    const uint32 finishedAt = both->m_Levels[1]->m_LastUse;
    EXPECT_EQ(finishedAt, Manager()->GetFrameCounter());
    // Closes the frame that the PreRender calls in the loop opened.
    Manager()->PostRender();
    // Counter - last use reaches 200 after 200 more frames: still kept.
    while (Manager()->GetFrameCounter() < finishedAt + 200)
        Frames(1);
    EXPECT_TRUE(both->IsLevelFinished(1));
    Frames(1);
    EXPECT_EQ(both->m_Levels[1], nullptr) << "unused for 201 frames";
    EXPECT_TRUE(both->IsLevelFinished(0));
    Frames(300);
    EXPECT_TRUE(only->IsLevelFinished(1)) << "a container's only finished level stays";
    // Unloading an idle level does not mark its file as absent, so the level can be loaded again.
    EXPECT_EQ(both->m_Available[1], 1);
}

TEST_F(ModelManagerTest, MaximumLevelZeroUnloadsTheFinerLevelsAndUnderMemoryManagementLoadsNothing)
{
    WriteLevels("ship", {0, 1, 2});
    // Level 1 comes in through the maximum and level 2 through the forced value.
    SetDetail(1, 2);
    CModelObjectContainer* container = Manager()->GetModelContainer("ship_lod0.model");
    Manager()->SetMaxDetailLevel(2);
    ASSERT_TRUE(QuorTest::WaitUntil([this] { return AllLoadsDone(); }));
    Frames(1);
    ASSERT_TRUE(container->IsLevelFinished(1));
    ASSERT_TRUE(container->IsLevelFinished(2));
    CModelRenderObject* object = Manager()->CreateRenderObject("ship_lod2.model");
    // The level is set by hand, as if the object had drawn level 2, so that the unload has an
    // object to move off a vanishing model.
    object->m_CurrentLevel = 2;
    // Each of these models has one vertex buffer, so unloading levels 1 and 2 must lower this
    // count by exactly 2.
    const size_t buffers = Buffers()->GetVertexBufferCount();

    SetWord(CModelManager::kMemoryManagementWord, 1);
    Manager()->TrimResources();
    EXPECT_TRUE(container->IsLevelFinished(0));
    EXPECT_EQ(container->m_Levels[1], nullptr);
    EXPECT_EQ(container->m_Levels[2], nullptr);
    EXPECT_EQ(object->m_CurrentLevel, 0) << "the object drawing level 2 switched";
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), buffers - 2);
    Manager()->SetMaxDetailLevel(2);
    EXPECT_EQ(Manager()->GetPendingModelCount(), 0) << "memory management loads on demand only";

    // With memory management off, the same call that queued nothing now queues both finer levels.
    SetWord(CModelManager::kMemoryManagementWord, 0);
    Manager()->SetMaxDetailLevel(2);
    EXPECT_EQ(Manager()->GetPendingModelCount(), 2);
    Manager()->ReleaseRenderObject(object);
}

TEST_F(ModelManagerTest, AChangedLevelFileSwapsTheModelAndRebindsItsRenderObjects)
{
    WriteLevels("mill", {0});
    CModelRenderObject* object = Manager()->CreateRenderObject("mill_lod0.model");
    CModelObjectContainer* container = object->m_pContainer;
    // This pointer is good only up to the file change, which frees the old model. The checks below
    // therefore compare mesh and buffer counts and leave this pointer alone.
    CModelObject* before = container->m_Levels[0];
    ASSERT_TRUE(before->IsFinished());
    object->m_CurrentLevel = 0;
    // A wanted level other than 0 makes the rebinding visible, since it must come back as 0.
    object->m_WantedLevel = 2;
    SGrannyFileDesc bigger;
    bigger.Materials = {"wood"};
    bigger.Skeletons.push_back(QuorTest::RootSkeleton());
    // Two meshes tell the new model from the old one and bring two vertex buffers. With the old
    // model's single buffer released, the total rises by 2 - 1 = 1.
    bigger.Meshes.push_back(QuorTest::QuadMesh("a", 0.0f, {0}, {{0, 0, 2}}));
    bigger.Meshes.push_back(QuorTest::QuadMesh("b", 1.0f, {0}, {{0, 0, 2}}));
    Write("mill_lod0.model", GrannyWriteFile(bigger));
    const size_t buffers = Buffers()->GetVertexBufferCount();
    Manager()->OnFileChanged("Mill_LOD0.model", 0);
    CModelObject* after = container->m_Levels[0];
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->IsFinished());
    EXPECT_EQ(after->GetMeshCount(), 2);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), buffers + 1) << "the old model's buffer went";
    EXPECT_EQ(object->m_pContainer, container);
    EXPECT_EQ(object->m_CurrentLevel, 0);
    EXPECT_EQ(object->m_WantedLevel, 0) << "rebound to the usable level";
    // A change of a level the container does not hold loads nothing.
    Manager()->OnFileChanged("mill_lod1.model", 0);
    EXPECT_EQ(container->m_Levels[1], nullptr);
    Manager()->ReleaseRenderObject(object);
}

TEST_F(ModelManagerTest, AChangedAnimationFileIsReloadedInPlaceAndClosesEveryWindow)
{
    SGrannyFileDesc file;
    file.Animations.push_back({"walk", 1.0f, {}});
    Write("walk.anim", GrannyWriteFile(file));
    Write("a.model", SimpleModelFile());
    CModelAnimation* animation = Manager()->GetAnimation("walk.anim");
    CModelRenderObject* first = Manager()->CreateRenderObject("a.model");
    // No "b.model" is written, so this object has no model to draw. Its window must be reset all
    // the same.
    CModelRenderObject* second = Manager()->CreateRenderObject("b.model");
    for (CModelRenderObject* object : {first, second}) {
        // Any values other than kOpenTime would do; they show that the reload wrote to both
        // objects.
        object->m_WindowStart = 100;
        object->m_WindowEnd = 200;
    }
    file.Animations[0].Duration = 4.0f;
    Write("walk.anim", GrannyWriteFile(file));
    Manager()->OnFileChanged("WALK.anim", 0);
    // The animation object keeps its address over the reload, so pointers held elsewhere stay
    // valid and read the new length of 4 seconds.
    EXPECT_EQ(Manager()->GetAnimation("walk.anim"), animation);
    float seconds = 0.0f;
    ASSERT_TRUE(animation->GetLength(seconds));
    EXPECT_EQ(seconds, 4.0f);
    for (CModelRenderObject* object : {first, second}) {
        EXPECT_EQ(object->m_WindowStart, CModelRenderObject::kOpenTime);
        EXPECT_EQ(object->m_WindowEnd, CModelRenderObject::kOpenTime);
    }
    Manager()->ReleaseRenderObject(first);
    Manager()->ReleaseRenderObject(second);
}

// A node whose readiness the test sets.
class CTestNode : public CConfig
{
public:
    int32 GetType() const override { return 1; }
    bool IsValid() const override { return m_Valid; }
    // Starts as false, so an object bound to this node has to wait.
    bool m_Valid = false;
};

TEST_F(ModelManagerTest, WaitingRenderObjectsStartOnceTheirNodeIsReady)
{
    Write("a.model", SimpleModelFile());
    CTestNode node;
    CModelRenderObject* free = Manager()->CreateRenderObject("a.model");
    CModelRenderObject* bound = Manager()->CreateModelObject(&node, "a.model");
    EXPECT_EQ(bound->m_pConfig, &node);
    // The model itself was loaded at once. The 2 counts the render objects that still wait to be
    // started, and each start lowers it by one.
    EXPECT_EQ(Manager()->GetResourceCount(), 2);
    Frames(1);
    EXPECT_EQ(free->m_State, CModelRenderObject::kStateInitialised);
    EXPECT_EQ(bound->m_State, 0u);
    EXPECT_TRUE(Manager()->IsWaiting(bound));
    EXPECT_EQ(Manager()->GetResourceCount(), 1);
    node.m_Valid = true;
    Frames(1);
    EXPECT_EQ(bound->m_State, CModelRenderObject::kStateInitialised);
    EXPECT_EQ(Manager()->GetResourceCount(), 0);
    EXPECT_EQ(Manager()->GetRenderObjectCount(), 2);
    // The object keeps a pointer to the local node, so it is released before the node goes out of
    // scope.
    Manager()->ReleaseModelObject(bound);
    Manager()->ReleaseRenderObject(free);
    EXPECT_EQ(Manager()->GetRenderObjectCount(), 0);
    // Releasing the last render object does not unload the model; the container still holds level
    // 0.
    EXPECT_NE(Manager()->GetModel("a.model", 0), nullptr);
    EXPECT_EQ(Manager()->GetModel("a.model", 1), nullptr);
}

TEST_F(ModelManagerTest, TwoRangesOfFortyEightByteVerticesShareOneBufferWithHeadroom)
{
    CModelManager* manager = Manager();
    // A vertex size or a count of 0 reserves nothing and gives a null entry, so callers must test
    // the second member before using it.
    EXPECT_EQ(manager->ReserveSkinnedVertices(0, 10).second, nullptr);
    EXPECT_EQ(manager->ReserveSkinnedVertices(48, 0).second, nullptr);
    // The pair is the first vertex of the range and the buffer entry. Offsets count vertices, not
    // bytes: after a range of 100 the next one starts at 100.
    const auto first = manager->ReserveSkinnedVertices(48, 100);
    const auto second = manager->ReserveSkinnedVertices(48, 60);
    EXPECT_EQ(first.first, 0u);
    EXPECT_EQ(second.first, 100u);
    ASSERT_EQ(first.second, second.second);
    // Reserving only adds up counts. The Direct3D buffer is made by the lock, which is why the
    // total rises by one after it.
    const size_t buffers = Buffers()->GetVertexBufferCount();
    manager->LockSkinnedVertexBuffers();
    SKINNED_VERTEX_BUFFER* entry = first.second;
    // 100 + 60 = 160 vertices are reserved and 40 more are spare, so the buffer takes 200 * 48 =
    // 9600 bytes.
    EXPECT_EQ(entry->m_Capacity, 200u);
    ASSERT_NE(entry->m_pBuffer, nullptr);
    EXPECT_EQ(entry->m_pBuffer->GetSize(), 9600);
    EXPECT_TRUE(entry->m_pBuffer->IsDynamic());
    ASSERT_NE(entry->m_pLocked, nullptr);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), buffers + 1);
    std::memset(entry->m_pLocked, 0x11, 160 * 48);
    manager->UnlockSkinnedVertexBuffers();
    EXPECT_EQ(entry->m_pLocked, nullptr);

    // Within the capacity the buffer stays; nothing reserved locks nothing.
    manager->ResetSkinnedVertexCounts();
    // 190 is more than the 160 of the first frame but still fits the capacity of 200, so the
    // buffer must not be made anew.
    manager->ReserveSkinnedVertices(48, 190);
    CVertexBuffer* kept = entry->m_pBuffer;
    manager->LockSkinnedVertexBuffers();
    EXPECT_EQ(entry->m_pBuffer, kept);
    manager->UnlockSkinnedVertexBuffers();
    manager->ResetSkinnedVertexCounts();
    manager->LockSkinnedVertexBuffers();
    EXPECT_EQ(entry->m_pLocked, nullptr);
    // The entry pointer is invalid from here on, because the list that held it is emptied.
    manager->ReleaseSkinnedVertexBuffers();
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), buffers);
    EXPECT_TRUE(manager->GetSkinnedBuffers().empty());
}

TEST_F(ModelManagerTest, AHighlightFadesInAndOutOverAFifthOfASecond)
{
    Write("a.model", SimpleModelFile());
    CModelRenderObject* object = Manager()->CreateRenderObject("a.model");
    float a[4];
    float b[4];
    EXPECT_FALSE(Manager()->GetHighlightColours(object, a, b));
    // 25 ms frames: a step of exactly 0.125.
    m_Engine->m_FrameTime = 25;
    // A highlight has to be set again before each update. An update without it moves the strength
    // one step down.
    const auto frame = [&](bool highlighted) {
        m_Engine->m_TotalTime += 25;
        if (highlighted)
            Manager()->SetHighlight(object, 0x12FF8000u);
        Manager()->Update();
    };
    // Seven steps give 7 * 0.125 = 0.875, one step short of full.
    for (int32 i = 0; i < 7; ++i)
        frame(true);
    ASSERT_TRUE(Manager()->GetHighlightColours(object, a, b));
    EXPECT_EQ(a[3], 0.875f);
    frame(true);
    ASSERT_TRUE(Manager()->GetHighlightColours(object, a, b));
    // The colour 0x12FF8000 gives red 0xFF = 1, green 0x80 = 128 / 255 and blue 0. Its top byte
    // 0x12 is not used; the fourth value is the strength of the fade.
    EXPECT_NEAR(a[0], 1.0f, 1e-6f);
    EXPECT_NEAR(a[1], 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(a[2], 0.0f, 1e-6f);
    EXPECT_EQ(a[3], 1.0f) << "full after 0.2 s";
    EXPECT_NEAR(b[0], 0.8f, 1e-6f);
    EXPECT_NEAR(b[3], 0.3f, 1e-6f);
    frame(true);
    ASSERT_TRUE(Manager()->GetHighlightColours(object, a, b));
    EXPECT_EQ(a[3], 1.0f) << "capped";
    // Seven steps down from the cap of 1 leave 0.125. Had the ninth frame counted on to 1.125, the
    // result would be 0.25.
    for (int32 i = 0; i < 7; ++i)
        frame(false);
    ASSERT_TRUE(Manager()->GetHighlightColours(object, a, b));
    EXPECT_EQ(a[3], 0.125f);
    frame(false);
    EXPECT_FALSE(Manager()->GetHighlightColours(object, a, b)) << "gone after 0.2 s";

    // The default colours pulse with the engine time.
    m_Engine->m_TotalTime = 0;
    Manager()->MarkObject(object, 0);
    // Ten updates are more than the eight that a full fade-in takes, so the values are read at
    // full strength.
    for (int32 i = 0; i < 10; ++i)
        Manager()->Update();
    ASSERT_TRUE(Manager()->GetHighlightColours(object, a, b));
    EXPECT_NEAR(a[0], 1.1f, 1e-6f);
    EXPECT_NEAR(a[3], 0.6f, 1e-5f);
    EXPECT_NEAR(b[3], 0.3f, 1e-5f);
    Manager()->ReleaseRenderObject(object);
    EXPECT_FALSE(Manager()->GetHighlightColours(object, a, b));
}

TEST_F(ModelManagerTest, ReleaseCancelsPendingLoadsAndNoQueuedLoadReachesTheGoneManager)
{
    SetWord(CModelManager::kBackgroundLoadingWord, 1);
    SGrannyFileDesc file;
    file.Animations.push_back({"walk", 1.0f, {}});
    Write("walk.anim", GrannyWriteFile(file));
    for (int32 i = 0; i < 40; ++i) {
        const std::string name = "r" + std::to_string(i) + ".model";
        Write(name, SimpleModelFile());
        Manager()->CreateRenderObject(name.c_str());
    }
    Manager()->GetAnimation("walk.anim");
    // A second object on "r0.model" shares the container and carries a highlight, so Release also
    // has one of these to drop.
    Manager()->SetHighlight(Manager()->CreateRenderObject("r0.model"), 0);
    // The render objects count besides the 40 models and the animation, so the total is well above
    // 40.
    ASSERT_GT(Manager()->GetResourceCount(), 40);
    EXPECT_EQ(Manager()->Release(), 1);
    EXPECT_EQ(Manager()->GetResourceCount(), 0);
    EXPECT_EQ(Manager()->GetPendingModelCount(), 0);
    EXPECT_EQ(Manager()->GetRenderObjectCount(), 0);
    EXPECT_TRUE(Manager()->GetContainers().empty());
    EXPECT_EQ(Loader()->GetPendingCount(), 0u);

    // Again with the manager deleted while the loads are under way.
    for (int32 i = 0; i < 40; ++i)
        Manager()->GetModelContainer(("r" + std::to_string(i) + ".model").c_str());
    delete m_Engine->m_Managers[MANAGER_MODEL];
    // The engine's slot is cleared so that the fixture's teardown does not reach the deleted
    // manager.
    m_Engine->m_Managers[MANAGER_MODEL] = nullptr;
    EXPECT_EQ(Loader()->GetPendingCount(), 0u);
    // This gives the loader's threads time to deliver a late load. No check follows: a call into
    // the deleted manager would show as a crash.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(ModelManagerTest, FiftyBackgroundLoadsOfTheBundledModelsFinishWhileTheProcessorRuns)
{
    SetWord(CModelManager::kBackgroundLoadingWord, 1);
    std::vector<std::filesystem::path> bundled;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(QUOR_GAME_DIR) / "data" / "graphics"))
        if (entry.path().extension() == ".model")
            bundled.push_back(entry.path());
    // An empty list would also make the index below divide by zero.
    ASSERT_FALSE(bundled.empty());
    std::vector<CModelRenderObject*> objects;
    for (int32 i = 0; i < 50; ++i) {
        const std::string name = "load" + std::to_string(i) + ".model";
        // Each copy has its own name, so each is a separate container and load even when the
        // bundled files repeat.
        std::filesystem::copy_file(bundled[size_t(i) % bundled.size()], m_Folder / name);
        objects.push_back(Manager()->CreateRenderObject(name.c_str()));
        // Frames run while the loads are under way.
        if (i % 5 == 0)
            Frames(1);
    }
    // The frames run inside the condition because the resource count falls only when a frame takes
    // finished loads; waiting alone would not lower it.
    ASSERT_TRUE(QuorTest::WaitUntil([this] {
        Frames(1);
        return Manager()->GetResourceCount() == 0;
    }));
    for (CModelRenderObject* object : objects) {
        ASSERT_TRUE(object->m_pContainer->IsLevelFinished(0));
        // A finished level must also have its vertex buffer, and at() fails the test with an
        // exception if the model has no mesh.
        EXPECT_NE(object->m_pContainer->m_Levels[0]->m_Meshes.at(0).m_pVertexBuffer, nullptr);
        Manager()->ReleaseRenderObject(object);
    }
}

} // namespace
