// The cloth manager's render objects and simulations: three simulations
// shared by a description's objects and then handed out in turn, unique ones,
// releases deferred to the renderer's frame start, the initialisation once the
// mesh has loaded, the pending count, and a load that brings no data.

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothRenderer.h"
#include "render/cloth/ClothSimulation.h"
#include "render/config/ClothConfig.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace ClothTest;
using namespace QuorTest;

// Serialises a unit square into the bytes of a cloth file. The two corners at x = 0 carry blue 128
// and the two at x = 1 carry 0. The fixture writes the result to its folder before a test creates
// an object.
std::string FlagFile()
{
    SClothFile cloth;
    cloth.m_Vertices = {{{0, 0, 0}, {0, 0}, {0, 0, 128, 0}}, {{1, 0, 0}, {1, 0}, {0, 0, 0, 0}},
                        {{0, 1, 0}, {0, 1}, {0, 0, 128, 0}}, {{1, 1, 0}, {1, 1}, {0, 0, 0, 0}}};
    cloth.m_Indices = {0, 1, 2, 2, 1, 3};
    const std::vector<uint8> bytes = WriteCloth(cloth);
    // The string is built from a pair of iterators, so the zero bytes of the binary data are kept;
    // building it from a character pointer would end at the first one.
    return std::string(bytes.begin(), bytes.end());
}

// Holds an engine with a cloth manager in it, and the nodes and descriptions the tests create
// from. Members are destroyed in reverse order, so the nodes and descriptions go before the world
// that holds the engine.
class ClothManagerTest : public ::testing::Test
{
protected:
    // With background false a mesh is already settled when the create call returns, so a test can
    // check it directly. The derived fixture passes true and has to wait.
    explicit ClothManagerTest(bool background = false) : m_World(background)
    {
        m_World.folder.Write("flag.cloth", FlagFile());
        m_Cloths = new CClothManager;
        m_Cloths->engine = &m_World.engine;
        // The renderer in the release test is given nothing but the engine, so the manager has to
        // be reachable from there. The fixture does not delete the manager itself.
        m_World.engine.m_Managers[MANAGER_CLOTH] = m_Cloths;
    }
    // A cloth node of its own description.
    CClothConfig* Node(const char* file, bool unique = false)
    {
        auto data = std::make_unique<CClothConfigData>();
        data->m_FileName = CZQString(file);
        data->m_UniqueSimulation = unique ? 1 : 0;
        auto node = std::make_unique<CClothConfig>();
        node->m_pData = data.get();
        // Both vectors hold unique_ptrs, so descriptions and nodes keep their addresses when a
        // vector grows. Pointers handed out earlier stay valid for the whole test.
        m_Data.push_back(std::move(data));
        m_Nodes.push_back(std::move(node));
        return m_Nodes.back().get();
    }
    // A second node of the same description.
    CClothConfig* Twin(const CClothConfig* node)
    {
        m_Nodes.push_back(std::make_unique<CClothConfig>());
        // The description, not the node or the file name, is the key of the shared simulations.
        // Two calls of Node with one file share a mesh but no simulation; a node and its twin
        // share both.
        m_Nodes.back()->m_pData = node->m_pData;
        return m_Nodes.back().get();
    }
    // Asks the manager for an object and records the node as its owner, which is where a test
    // later reads the description from. A null result is passed on for the caller to check.
    CClothRenderObject* Create(CClothConfig* node, bool unique = false)
    {
        CClothRenderObject* object = m_Cloths->CreateRenderObject(node, unique);
        if (object)
            object->SetOwner(node);
        return object;
    }
    // Looks the description up anew at each call. The reference points into the manager's map, and
    // the entry goes with its last simulation, so tests call this again after a release instead of
    // keeping the result.
    const std::vector<CClothSimulation*>& Shared(const CClothConfig* node)
    {
        // Gives a description without an entry something to refer to, so that "no entry" reads as
        // a size of 0.
        static const std::vector<CClothSimulation*> none;
        auto found = m_Cloths->SharedSimulations().find(node->GetDescription());
        return found == m_Cloths->SharedSimulations().end() ? none : found->second.m_Simulations;
    }

    SConfigWorld m_World;
    CClothManager* m_Cloths = nullptr;
    // Owns the descriptions apart from the nodes, since several nodes may refer to one of them.
    std::vector<std::unique_ptr<CClothConfigData>> m_Data;
    std::vector<std::unique_ptr<CClothConfig>> m_Nodes;
};

// Runs the same set-up with background loading on. A load then finishes at some later time, so its
// tests poll with WaitUntil and call PreRender in each round.
class ClothManagerBackgroundTest : public ClothManagerTest
{
protected:
    ClothManagerBackgroundTest() : ClothManagerTest(true) {}
};

bool IsIdentity(const D3DXMATRIX& m)
{
    return D3DXMatrixIsIdentity(&m);
}

} // namespace

TEST_F(ClothManagerTest, ADescriptionGetsThreeSimulationsAndThenHandsThemOutInTurn)
{
    CClothConfig* node = Node("flag.cloth");
    std::vector<CClothSimulation*> given;
    // Requests 0, 1 and 2 each make a simulation; 3, 4 and 5 get those of 0, 1 and 2 again.
    for (int32 i = 0; i < 6; ++i) {
        CClothRenderObject* object = Create(i == 0 ? node : Twin(node));
        ASSERT_NE(object, nullptr) << i;
        given.push_back(object->GetSimulation());
    }
    ASSERT_EQ(Shared(node).size(), 3u);
    EXPECT_EQ(given[3], given[0]);
    EXPECT_EQ(given[4], given[1]);
    EXPECT_EQ(given[5], given[2]);
    EXPECT_NE(given[0], given[1]);
    EXPECT_NE(given[1], given[2]);
    for (CClothSimulation* simulation : Shared(node)) {
        // Six objects over three simulations leave two users on each.
        EXPECT_EQ(simulation->UserCount, 2u);
        EXPECT_TRUE(IsIdentity(simulation->WorldToLocal));
        EXPECT_TRUE(IsIdentity(simulation->PinTransform));
    }
    // The mesh's user count rises with every request.
    EXPECT_EQ(m_Cloths->MeshCache().at("flag.cloth")->UserCount, 6u);
    EXPECT_EQ(m_Cloths->RenderObjects().size(), 6u);
    // The figure grows by the same amount for each object: 6 * 164 = 984.
    EXPECT_EQ(m_Cloths->GetRenderObjectMemory(), 6u * 164u);
    EXPECT_TRUE(m_Cloths->UniqueSimulations().empty());
}

TEST_F(ClothManagerTest, ASharedSimulationGoesOnlyWithItsLastObjectAndOnlyInTheRenderersFrameStart)
{
    CClothConfig* node = Node("flag.cloth");
    std::vector<CClothRenderObject*> objects;
    for (int32 i = 0; i < 4; ++i)
        objects.push_back(Create(i == 0 ? node : Twin(node)));
    // With three simulations a, b and c, objects 0 and 3 share a, object 1 has b and object 2 has
    // c.
    CClothSimulation* a = objects[0]->GetSimulation();
    ASSERT_EQ(objects[3]->GetSimulation(), a);
    CClothSimulation* c = objects[2]->GetSimulation();
    // Starts the simulations first, so that the releases below deal with running ones and not with
    // ones still waiting.
    m_Cloths->PreRender();

    // The release is only queued here. User counts and simulations change when the queue is
    // processed, either by the renderer's BeginFrame or by ProcessDeferredReleases.
    EXPECT_EQ(m_Cloths->ReleaseRenderObject(objects[0]), 1);
    EXPECT_EQ(m_Cloths->GetDeferredReleaseCount(), 1u);
    EXPECT_EQ(a->UserCount, 2u) << "not before the renderer's frame start";
    // A frame without time passing leaves the releases queued.
    CClothRenderer renderer;
    renderer.SetEngine(&m_World.engine);
    m_World.engine.m_FrameTime = 0;
    renderer.BeginFrame();
    EXPECT_EQ(m_Cloths->GetDeferredReleaseCount(), 1u);
    m_World.engine.m_FrameTime = 33;
    renderer.BeginFrame();
    EXPECT_EQ(m_Cloths->GetDeferredReleaseCount(), 0u);
    EXPECT_EQ(a->UserCount, 1u);
    // The flag is set as the count falls from 2 to 1. The simulation itself stays, because object
    // 3 still uses it.
    EXPECT_TRUE(a->Flags & CClothSimulation::kSingleUser);
    ASSERT_EQ(Shared(node).size(), 3u);

    m_Cloths->ReleaseRenderObject(objects[3]);
    m_Cloths->ProcessDeferredReleases();
    // The last simulation took the released one's place.
    ASSERT_EQ(Shared(node).size(), 2u);
    // The list was a, b, c. Removing a moves c into slot 0 and leaves c, b, so the order of the
    // list is not kept across a release.
    EXPECT_EQ(Shared(node)[0], c);
    // Four requests raised the count to 4 and one destroyed simulation lowered it to 3. Releasing
    // object 0 did not lower it, since a lived on.
    EXPECT_EQ(m_Cloths->MeshCache().at("flag.cloth")->UserCount, 3u);
    // A fourth object with two simulations left gets a new one.
    CClothRenderObject* fourth = Create(Twin(node));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(Shared(node).size(), 3u);
    EXPECT_EQ(fourth->GetSimulation()->UserCount, 1u);

    // The last objects gone, the description's entry goes too; a new request starts afresh.
    for (CClothRenderObject* object : {objects[1], objects[2], fourth})
        m_Cloths->ReleaseRenderObject(object);
    m_Cloths->ProcessDeferredReleases();
    EXPECT_TRUE(m_Cloths->SharedSimulations().empty());
    // Raised by each of the five requests, lowered by each of the four
    // simulations destroyed.
    EXPECT_EQ(m_Cloths->MeshCache().at("flag.cloth")->UserCount, 1u);
    CClothRenderObject* again = Create(Twin(node));
    ASSERT_NE(again, nullptr);
    // The turn counter belongs to the entry, so a fresh entry begins again at 0, whatever the old
    // one had reached.
    EXPECT_EQ(m_Cloths->SharedSimulations().at(node->GetDescription()).m_NextIndex, 0u);
    EXPECT_EQ(again->GetSimulation()->UserCount, 1u);
}

TEST_F(ClothManagerTest, AUniqueSimulationIsMadeForEveryObjectAndGoesWithIt)
{
    // The description's flag and the argument of Create are set alike here, as they are separate
    // inputs.
    CClothConfig* node = Node("flag.cloth", true);
    CClothRenderObject* first = Create(node, true);
    CClothRenderObject* second = Create(Twin(node), true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetSimulation(), second->GetSimulation());
    EXPECT_EQ(m_Cloths->UniqueSimulations().size(), 2u);
    EXPECT_TRUE(m_Cloths->SharedSimulations().empty());
    // Whatever its user count, it goes with its object.
    first->GetSimulation()->UserCount = 5;
    m_Cloths->ReleaseRenderObject(first);
    m_Cloths->ProcessDeferredReleases();
    EXPECT_EQ(m_Cloths->UniqueSimulations().size(), 1u);
    // Releasing the first object must leave the other object's simulation in the set, although
    // both nodes share one description.
    EXPECT_EQ(m_Cloths->UniqueSimulations().count(second->GetSimulation()), 1u);
}

TEST_F(ClothManagerTest, TwoSpellingsOfOneFileShareTheMeshAndNullsChangeNothing)
{
    m_World.folder.Write("sub/Flag.cloth", FlagFile());
    // The cache key is in lower case with backslashes, so "SUB/Flag.cloth" and "sub\flag.CLOTH"
    // both become "sub\flag.cloth".
    CClothRenderObject* upper = Create(Node("SUB/Flag.cloth"));
    CClothRenderObject* lower = Create(Node("sub\\flag.CLOTH"));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->GetSimulation()->Mesh, lower->GetSimulation()->Mesh);
    EXPECT_EQ(m_Cloths->MeshCache().count("sub\\flag.cloth"), 1u);

    // A null object counts as released and gives 1, while ReleaseSimulation gives 0 if either of
    // its arguments is null.
    EXPECT_EQ(m_Cloths->ReleaseRenderObject(nullptr), 1);
    EXPECT_EQ(m_Cloths->ReleaseSimulation(nullptr, upper->GetSimulation()), 0);
    EXPECT_EQ(m_Cloths->ReleaseSimulation(upper->GetOwner()->GetDescription(), nullptr), 0);
    EXPECT_EQ(m_Cloths->CreateRenderObject(nullptr, false), nullptr);
    EXPECT_EQ(m_Cloths->RenderObjects().size(), 2u);
    // Starts the two simulations above, so that the pending count checked after the missing file
    // belongs to that file alone.
    m_Cloths->PreRender();
    EXPECT_EQ(m_Cloths->GetPendingCount(), 0u);

    // A file the loader finds nothing in is settled as a failed load: its
    // simulation never starts and nothing waits for it.
    CClothRenderObject* missing = Create(Node("missing.cloth"));
    ASSERT_NE(missing, nullptr);
    // Loaded says that the load is settled, not that there is geometry. Whether a simulation can
    // run shows in kInitialised.
    EXPECT_EQ(missing->GetSimulation()->Mesh->Loaded, 1);
    m_Cloths->PreRender();
    EXPECT_EQ(m_Cloths->GetPendingCount(), 0u);
    EXPECT_FALSE(missing->GetSimulation()->Flags & CClothSimulation::kInitialised);
}

TEST_F(ClothManagerTest, ASimulationCountsAsPendingUntilThePreRenderInitialisesIt)
{
    CClothRenderObject* object = Create(Node("flag.cloth"));
    ASSERT_NE(object, nullptr);
    CClothSimulation* simulation = object->GetSimulation();
    EXPECT_EQ(m_Cloths->GetPendingCount(), 1u) << "the mesh loaded at once; the simulation waits";
    EXPECT_EQ(m_Cloths->GetResourceCount(), 1);
    EXPECT_FALSE(simulation->Flags & CClothSimulation::kInitialised);
    m_Cloths->PreRender();
    EXPECT_EQ(m_Cloths->GetPendingCount(), 0u);
    EXPECT_TRUE(simulation->Flags & CClothSimulation::kInitialised);
    EXPECT_GT(m_Cloths->GetSharedSimulationMemory(), 332u);
    EXPECT_EQ(m_Cloths->GetUniqueSimulationMemory(), 0u);

    // An object released before its simulation started takes it out of the waiting set.
    CClothRenderObject* early = Create(Node("flag.cloth"));
    ASSERT_NE(early, nullptr);
    // This node has its own description, so the object is the only user of a new simulation.
    EXPECT_EQ(m_Cloths->GetPendingCount(), 1u);
    m_Cloths->ReleaseRenderObject(early);
    // No deferred release has been processed yet: the waiting set is updated by the release call
    // itself, unlike the user count.
    EXPECT_EQ(m_Cloths->GetPendingCount(), 0u);
}

TEST_F(ClothManagerBackgroundTest, ALoadWithoutDataIsSettledSoThatNothingWaitsForIt)
{
    // The background loader finds no such file: its request finishes without data.
    CClothRenderObject* object = Create(Node("nowhere.cloth"));
    ASSERT_NE(object, nullptr);
    CClothSimulation* simulation = object->GetSimulation();
    // Only a lower bound is checked, since how far the loader has got at this moment is not fixed.
    ASSERT_GE(m_Cloths->GetPendingCount(), 1u);
    ASSERT_TRUE(WaitUntil([&] {
        // PreRender belongs inside the wait, because it is the call that takes waiting simulations
        // off the count.
        m_Cloths->PreRender();
        return m_Cloths->GetPendingCount() == 0;
    }));
    EXPECT_EQ(simulation->Mesh->Loaded, 1);
    EXPECT_EQ(simulation->Mesh->GetLevel(0), nullptr);
    EXPECT_FALSE(simulation->Flags & CClothSimulation::kInitialised) << "nothing to simulate";

    // A file that is there loads in the background and its simulation starts.
    CClothRenderObject* flag = Create(Node("flag.cloth"));
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        m_Cloths->PreRender();
        return m_Cloths->GetPendingCount() == 0;
    }));
    EXPECT_TRUE(flag->GetSimulation()->Flags & CClothSimulation::kInitialised);
}

TEST_F(ClothManagerTest, ASharedSimulationReleasedByOneObjectBeforeItStartsStillStartsForTheOthers)
{
    CClothConfig* node = Node("flag.cloth");
    std::vector<CClothRenderObject*> objects;
    for (int32 i = 0; i < 5; ++i)
        objects.push_back(Create(i == 0 ? node : Twin(node)));
    // Five objects over three simulations: a has objects 0 and 3, b has 1 and 4, c has only 2.
    CClothSimulation* a = objects[0]->GetSimulation();
    CClothSimulation* b = objects[1]->GetSimulation();
    ASSERT_EQ(objects[3]->GetSimulation(), a);
    ASSERT_EQ(objects[4]->GetSimulation(), b);
    // Before the first PreRender: a keeps a user, b loses both of its own.
    m_Cloths->ReleaseRenderObject(objects[3]);
    m_Cloths->ReleaseRenderObject(objects[1]);
    m_Cloths->ReleaseRenderObject(objects[4]);
    // The queued releases have not been processed, so the waiting set has to go by the objects
    // already let go. a still has object 0, whereas both users of b are gone.
    EXPECT_EQ(m_Cloths->PendingInitialisations().count(a), 1u);
    EXPECT_EQ(m_Cloths->PendingInitialisations().count(b), 0u) << "nobody waits for a simulation without users";
    m_Cloths->PreRender();
    EXPECT_NE(a->Flags & CClothSimulation::kInitialised, 0u);
    EXPECT_EQ(m_Cloths->GetPendingCount(), 0u);
}
