// Effect nodes and the sequence player on the headless Direct3D 9 engine
// with the engine clock set by hand: the node's render object, its length
// for effect tracks and its data path; the player's clock, pauses, loops,
// held ends, condition bits, the effects it starts and stops and the
// animations it plays on the bundled gull.

#include "render/config/EffectConfig.h"
#include "render/config/SequenceConfig.h"
#include "render/config/SequenceObject.h"
#include "render/models/ModelRenderObject.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace QuorTest;

namespace
{
// The members are pasted in unescaped and the type tag comes after them, so the result can itself
// be a member of another node; Make nests effect and sequence nodes this way.
std::string Child(const std::string& type, const std::string& members)
{
    return "<m_Config>" + members + "<m_ConfigType>" + type + "</m_ConfigType></m_Config>";
}

// The element's own tags follow the type and the two times. Times are milliseconds from the start
// of the sequence, not engine time.
std::string TrackElementText(int32 type, int32 start, int32 end, const std::string& own)
{
    return "<TrackElement><Type>" + std::to_string(type) + "</Type><m_StartTime>" + std::to_string(start) +
           "</m_StartTime><m_EndTime>" + std::to_string(end) + "</m_EndTime>" + own + "</TrackElement>";
}

// Effect ID 0 matches the single effect node that Make puts in each root, so the element drives
// the node that Node() returns.
std::string EffectElement(int32 start, int32 end)
{
    return TrackElementText(1, start, end, "<m_EffectID>0</m_EffectID>");
}

// The mask goes out in decimal: 0x10 is written as 16 and comes back from Step as the same bit.
std::string ConditionElement(int32 start, int32 end, int32 mask)
{
    return TrackElementText(2, start, end, "<m_Condition>" + std::to_string(mask) + "</m_Condition>");
}

// All elements share track 0, and they may overlap in time, as the condition bit case does. No
// length is written here; the tests expect it to follow from the elements' end times.
std::string SequenceText(int32 id, bool looped, const std::string& elements)
{
    return Child("SEQUENCE", "<m_SequenceID>" + std::to_string(id) + "</m_SequenceID><m_Looped>" +
                                 (looped ? "1" : "0") + "</m_Looped><Track><TrackID>0</TrackID>" + elements +
                                 "</Track>");
}

// Helpers are public because the clock cases are lambdas that reach them through a
// SequencePlayerTest reference. TEST_F bodies belong to a derived class, and C++ refuses protected
// access through a reference to the base.
class SequencePlayerTest : public EffectEngineFixture
{
public:
    using EffectEngineFixture::SetTime;

protected:
    void SetUp() override
    {
        EffectEngineFixture::SetUp();
        // A puff of 800 ms and a looping glow, both one billboard.
        WriteText("data/effects/puff.efc", SubEffect(0, 3, Element("Duration", "300") + Element("LifeTime", "800") +
                                                            Element("Loop", "0")));
        // Loop 1 is what separates this effect from the puff: its node starts it without any
        // sequence.
        WriteText("data/effects/glow.efc", SubEffect(0, 3, Element("Duration", "500") + Element("LifeTime", "500") +
                                                            Element("Loop", "1")));
    }

public:
    // A root with one effect node and the sequences.
    CRootConfig* Make(const std::string& effect, const std::string& sequences)
    {
        // The counter gives each root a file of its own (s0.cfg, s1.cfg and so on), so a test that
        // builds several roots never rewrites the file of an earlier one.
        const std::string file = "data/s" + std::to_string(m_Count++) + ".cfg";
        std::string lists = "<m_Effects>" + Child("EFFECT", "<m_FileName>" + effect + "</m_FileName>") + "</m_Effects>";
        // With no sequences the whole list tag is left out, so the effect node has no track that
        // could drive it.
        if (!sequences.empty())
            lists += "<m_Sequences>" + sequences + "</m_Sequences>";
        WriteText(file, "<m_Config>" + lists + "<m_ConfigType>ROOT</m_ConfigType></m_Config>");
        CRootConfig* root = Root(file);
        // A root that failed to load is not settled but handed back as null, for the caller to
        // assert on.
        if (root)
            Settle(root);
        return root;
    }
    CEffectConfig* Node(CRootConfig* root) const
    {
        // The cast answers null when the child is missing or is of another class, which the tests
        // can check before they use the node.
        return dynamic_cast<CEffectConfig*>(root->GetChild(0, CONFIG_EFFECT));
    }
    CSequenceObject* Player(CRootConfig* root) const
    {
        // This is the first running player or null. The pointer is only good while that player
        // runs: after a stop or a takeover it has to be asked for again.
        return root->GetRunningSequences().empty() ? nullptr : root->GetRunningSequences().front();
    }
    // One frame at the engine time: the players, then the tree; the
    // condition word the players raised.
    uint32 Step(CRootConfig* root, int32 now)
    {
        // The clock is set before anything else because the players and the tree both work from
        // engine time.
        SetTime(now);
        // A new record for each frame means the returned bits were raised in this frame and are
        // not left over from the last one.
        RENDERENGINE::SStateRecord state;
        // The players go first so that the tree's update and render get a record that already
        // holds this frame's conditions, and nodes activated by a track are seen in the same
        // frame.
        root->UpdateSequences(&state.m_Conditions);
        m_Engine->BeginFrame(0, nullptr);
        root->Update(state);
        root->Render(state);
        m_Engine->RenderFrame(1);
        return state.m_Conditions;
    }
    static bool AnyRunning(const CEffectRenderObject* object)
    {
        // Null counts as not running, so a test may ask before the node has made its object.
        return object && object->IsRunning();
    }

    int32 m_Count = 0;
};
} // namespace

TEST_F(SequencePlayerTest, EffectNodeASelfStartingEffectIsMadeOnceAndMadeAgainForANewFile)
{
    CRootConfig* root = Make("data/effects/glow.efc", "");
    ASSERT_NE(root, nullptr);
    CEffectConfig* node = Node(root);
    ASSERT_NE(node, nullptr);
    Step(root, 100);
    CEffectRenderObject* first = node->m_pObject;
    ASSERT_NE(first, nullptr) << "a looping effect runs by itself";
    EXPECT_TRUE(AnyRunning(first));
    Step(root, 200);
    // The same pointer and a count of one together show that the second frame reused the object
    // instead of making another.
    EXPECT_EQ(node->m_pObject, first);
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 1u);

    WriteText("data/effects/glow2.efc", SubEffect(0, 3, Element("LifeTime", "500") + Element("Loop", "1")));
    const char name[] = "data/effects/glow2.efc";
    // sizeof counts the terminating zero as well, so the property receives a complete C string.
    ASSERT_TRUE(node->SetProperty(173, reinterpret_cast<const uint8*>(name), sizeof(name)));
    // The release happens inside SetProperty, before any further frame; the next Step then makes
    // the object for the new file.
    EXPECT_EQ(node->m_pObject, nullptr) << "the old object is given back";
    Step(root, 300);
    ASSERT_NE(node->m_pObject, nullptr);
    ASSERT_NE(node->m_pObject->GetEffect(), nullptr);
    // Only a part of the name is looked for, so the check does not depend on how the folder in
    // front of it is written.
    EXPECT_NE(std::string(node->m_pObject->GetEffect()->GetFileName().GetString()).find("glow2"), std::string::npos);
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 1u);
}

TEST_F(SequencePlayerTest, EffectNodeAPuffWaitsForASequenceAndAnswersItsLength)
{
    CRootConfig* root = Make("data/effects/puff.efc", "");
    ASSERT_NE(root, nullptr);
    CEffectConfig* node = Node(root);
    Step(root, 100);
    EXPECT_EQ(node->m_pObject, nullptr) << "an effect that does not loop waits to be started";
    uint32 size = 0;
    const uint8* value = nullptr;
    // Asking for the length makes the node create its render object, although nothing has started
    // the effect. The checks after the next Step rely on that.
    ASSERT_TRUE(node->GetProperty(178, size, value));
    ASSERT_EQ(size, 4u);
    uint32 length = 0;
    std::memcpy(&length, value, 4);
    EXPECT_EQ(length, 800u) << "Delay 0 + max(Duration 300, LifeTime 800)";
    ASSERT_TRUE(node->GetProperty(176, size, value));
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), 1);
    ASSERT_TRUE(node->GetProperty(186, size, value));
    EXPECT_EQ(*reinterpret_cast<const uint32*>(value), 3u);
    // The upper 16 bits of the property number carry an index. 186 alone asks for entry 0, and 186
    // | 0x10000 asks for entry 1, which a file with one definition does not have.
    EXPECT_FALSE(node->GetProperty(186 | (1 << 16), size, value)) << "no second definition";
    // Made for the query, the object stays with a node that is not shown.
    Step(root, 200);
    EXPECT_NE(node->m_pObject, nullptr);

    const uint8 data[16] = {1};
    // Data is taken only under the node's own type and only when there is some: a model's type or
    // an empty buffer answers 0.
    EXPECT_EQ(node->PushData(CONFIG_EFFECT, data, sizeof(data)), 1);
    EXPECT_EQ(node->PushData(CONFIG_MODEL, data, sizeof(data)), 0);
    EXPECT_EQ(node->PushData(CONFIG_EFFECT, nullptr, 0), 0);
}

TEST_F(SequencePlayerTest, AnEffectTrackTakesTheEffectsLengthWhenTheRootReappliesItsSequences)
{
    // The element is 50 ms long on purpose, far shorter than the 800 ms puff, so a corrected end
    // time cannot be mistaken for the written one.
    CRootConfig* root = Make("data/effects/puff.efc", SequenceText(5, false, EffectElement(100, 150)));
    ASSERT_NE(root, nullptr);
    auto* sequence = static_cast<CSequenceConfig*>(root->GetChild(0, CONFIG_SEQUENCE));
    ASSERT_NE(sequence, nullptr);
    // The pointer is taken before the refresh and read after it, so the new end time has to appear
    // in this same data.
    CSequenceConfigData* data = sequence->GetData();
    root->RefreshSequences();
    EXPECT_EQ(data->m_Tracks[0][0]->m_EndTime, 900) << "start 100 + 800";
    EXPECT_EQ(data->m_Length, 900u);
    // The check answers 0 once the tracks agree with their effects, so applying it again does not
    // push the end time further out.
    EXPECT_EQ(root->CheckSequenceTracks(5), 0u) << "nothing changes the second time";
}

TEST_F(SequencePlayerTest, ThePlayersClock)
{
    // One row of the table: the name appears in failure messages, and the function gets the
    // fixture as an argument because the lambdas capture nothing.
    struct SCase
    {
        const char* m_Name;
        std::function<void(SequencePlayerTest&)> m_Run;
    };
    // Each case builds its own root and sets the clock itself, even backwards: the first ends at
    // 400 and the second begins at 100. No case relies on a player from another.
    const SCase cases[] = {
        {"a start 200 ms in the future does nothing before it",
         [](SequencePlayerTest& t) {
             CRootConfig* root = t.Make("data/effects/puff.efc", SequenceText(5, false, ConditionElement(0, 1000, 0x10)));
             // The second argument is an absolute engine time. At 100 the player waits at position
             // 0 with no entries; at 400 it stands at 400 - 300 = 100.
             root->StartSequence(5, 300, 1.0f);
             EXPECT_EQ(t.Step(root, 100), 0u);
             CSequenceObject* player = t.Player(root);
             ASSERT_NE(player, nullptr);
             EXPECT_EQ(player->m_Position, 0.0f);
             EXPECT_TRUE(player->GetEntries().empty());
             EXPECT_EQ(t.Step(root, 400), 0x10u);
             EXPECT_EQ(player->m_Position, 100.0f);
         }},
        {"a looped sequence counts its loops",
         [](SequencePlayerTest& t) {
             CRootConfig* root = t.Make("data/effects/puff.efc", SequenceText(6, true, ConditionElement(0, 500, 1)));
             root->StartSequence(6, 0, 1.0f);
             t.Step(root, 100);
             // 1250 ms at a length of 500 is two full loops and 250 ms into the third.
             t.Step(root, 1250);
             CSequenceObject* player = t.Player(root);
             ASSERT_NE(player, nullptr);
             EXPECT_EQ(player->m_LoopCount, 2u);
             EXPECT_EQ(player->m_LoopPosition, 250.0f);
             EXPECT_EQ(player->GetLoopTime(), 250);
         }},
        {"a sequence that does not loop holds just before its end",
         [](SequencePlayerTest& t) {
             CRootConfig* root = t.Make("data/effects/puff.efc", SequenceText(7, false, ConditionElement(0, 5000, 2)));
             root->StartSequence(7, 0, 1.0f);
             t.Step(root, 100);
             // At 9000 the clock is far past the 5000 ms length. The position is held a thousandth
             // under the end, so the element that ends at 5000 still counts as running and raises
             // its bit.
             EXPECT_EQ(t.Step(root, 9000), 2u) << "its element is still on";
             CSequenceObject* player = t.Player(root);
             ASSERT_NE(player, nullptr);
             EXPECT_FLOAT_EQ(player->m_Position, 4999.999f);
             EXPECT_EQ(player->m_Active, 1);
         }},
        {"condition bits only while their element runs",
         [](SequencePlayerTest& t) {
             CRootConfig* root = t.Make("data/effects/puff.efc",
                                        SequenceText(8, false, ConditionElement(100, 300, 0x10) +
                                                                   ConditionElement(0, 1000, 0x100)));
             root->StartSequence(8, 0, 1.0f);
             EXPECT_EQ(t.Step(root, 50), 0x100u);
             // At 150 both elements run and their bits are joined: 0x10 | 0x100 = 0x110. At 50 the
             // shorter one has not begun, and at 350 it is over.
             EXPECT_EQ(t.Step(root, 150), 0x110u);
             EXPECT_EQ(t.Step(root, 350), 0x100u);
         }},
        {"speed 0 holds the position while the anchor moves",
         [](SequencePlayerTest& t) {
             CRootConfig* root = t.Make("data/effects/puff.efc", SequenceText(9, false, ConditionElement(0, 1000, 1)));
             root->StartSequence(9, 0, 1.0f);
             t.Step(root, 100);
             root->SetSequenceSpeed(9, 0.0f);
             t.Step(root, 200);
             CSequenceObject* player = t.Player(root);
             ASSERT_NE(player, nullptr);
             EXPECT_EQ(player->m_Position, 100.0f);
             EXPECT_EQ(t.Step(root, 600), 0u) << "a held sequence raises no bits";
             EXPECT_EQ(player->m_Position, 100.0f);
             // The anchor is moved so that now minus start stays equal to the held position: 600 -
             // 500 = 100. At speed 1 the next frame then reads 700 - 500 = 200, without a jump
             // over the 400 ms spent waiting after the frame at 200.
             EXPECT_EQ(player->m_StartTime, 500u);
             root->SetSequenceSpeed(9, 1.0f);
             EXPECT_EQ(t.Step(root, 700), 1u);
             EXPECT_EQ(player->m_Position, 200.0f);
         }},
        {"a stop ends the player and the pool has it back",
         [](SequencePlayerTest& t) {
             // The sequence loops, so it would not end by itself; only the stop can empty the
             // list.
             CRootConfig* root = t.Make("data/effects/puff.efc", SequenceText(10, true, ConditionElement(0, 500, 1)));
             root->StartSequence(10, 0, 1.0f);
             t.Step(root, 100);
             const int32 delay = 50;
             // The delay counts from the engine time at the call, so the stop falls due at 100 +
             // 50 = 150. The frame at 120 still raises the bit, and the one at 150 removes the
             // player.
             t.SetTime(100);
             root->StopSequence(10, &delay);
             EXPECT_EQ(t.Step(root, 120), 1u);
             t.Step(root, 150);
             EXPECT_EQ(root->GetRunningSequenceCount(), 0u);
             EXPECT_EQ(t.Step(root, 200), 0u);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        c.m_Run(*this);
    }
}

TEST_F(SequencePlayerTest, AnEffectTrackStartsPausesResumesAndEndsItsEffect)
{
    CRootConfig* root = Make("data/effects/puff.efc", SequenceText(5, false, EffectElement(0, 800)));
    ASSERT_NE(root, nullptr);
    CEffectConfig* node = Node(root);
    // The flag is already set before the sequence starts: it comes from a track naming the node,
    // not from a running player.
    EXPECT_TRUE(node->m_Flags & CConfig::kSequenceDriven) << "the track's node is driven";
    root->StartSequence(5, 0, 1.0f);
    Step(root, 100);
    ASSERT_NE(node->m_pObject, nullptr);
    EXPECT_EQ(node->m_ActivationCount, 1);
    EXPECT_TRUE(AnyRunning(node->m_pObject));
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 1u);

    root->SetSequenceSpeed(5, 0.0f);
    Step(root, 200);
    CSequenceObject* player = Player(root);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetEntries().size(), 1u);
    EXPECT_TRUE(player->GetEntries()[0].m_Flags & CSequenceObject::ENTRY_PAUSED);
    // A pause takes back the node's activation but keeps the entry in the player's list, marked as
    // paused, so the same entry can be resumed.
    EXPECT_EQ(node->m_ActivationCount, 0);
    root->SetSequenceSpeed(5, 1.0f);
    Step(root, 300);
    EXPECT_FALSE(player->GetEntries()[0].m_Flags & CSequenceObject::ENTRY_PAUSED);
    // Resuming brings the count back to 1, not 2: each activation is matched by one release.
    EXPECT_EQ(node->m_ActivationCount, 1);

    // A sequence that does not loop holds just before its end: its last
    // element stays on until the sequence is stopped.
    Step(root, 1000);
    // The pause moved the anchor to 100, so at 1000 the position would be 900, past the 800 ms
    // length. The hold therefore applies and the element keeps its activation.
    EXPECT_EQ(node->m_ActivationCount, 1);
    EXPECT_EQ(player->GetEntries().size(), 1u);
}

TEST_F(SequencePlayerTest, AStoppedEffectTrackLetsItsEffectRunOutAndTheNodeGivesItBack)
{
    CRootConfig* root = Make("data/effects/puff.efc", SequenceText(5, false, EffectElement(0, 800)));
    ASSERT_NE(root, nullptr);
    CEffectConfig* node = Node(root);
    root->StartSequence(5, 0, 1.0f);
    Step(root, 100);
    ASSERT_TRUE(AnyRunning(node->m_pObject));
    const int32 delay = 0;
    // The clock is moved to 300 before the stop so that a delay of 0 ends the sequence in the very
    // next frame.
    SetTime(300);
    root->StopSequence(5, &delay);
    Step(root, 300);
    EXPECT_EQ(node->m_ActivationCount, 0);
    EXPECT_EQ(root->GetRunningSequenceCount(), 0u);
    // The player is gone, but the node keeps the object while the effect runs out; giving it back
    // at once would cut the effect off.
    ASSERT_NE(node->m_pObject, nullptr);
    EXPECT_TRUE(node->m_pObject->IsFinishing()) << "told to stop, it runs out";
    // The limit of 4000 turns an object that is never given back into a failed check instead of an
    // endless loop.
    for (int32 now = 400; now <= 4000 && node->m_pObject; now += 100)
        Step(root, now);
    EXPECT_EQ(node->m_pObject, nullptr) << "the run-out effect is given back";
    // The count shows that the object really went back to the effect manager and was not merely
    // forgotten by the node.
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 0u);
}

TEST_F(SequencePlayerTest, TheBundledGullsWingBeatPlaysOnItsModelFromItsFirstFrame)
{
    const std::filesystem::path game(QUOR_GAME_DIR);
    for (const char* file : {"data/graphics/units/bird_01.cfg", "data/graphics/units/bird_01.model",
                             "data/graphics/units/bird_01_fly.anim", "data/graphics/units/bird_01_glide.anim"}) {
        // copy_file does not create folders, so the parents must exist first. The files keep their
        // relative paths, under which the root is then loaded.
        std::filesystem::create_directories((m_Folder / file).parent_path());
        std::filesystem::copy_file(game / file, m_Folder / file, std::filesystem::copy_options::overwrite_existing);
    }
    CRootConfig* root = Root("data/graphics/units/bird_01.cfg");
    ASSERT_NE(root, nullptr);
    // This root does not come from Make, so it has to be settled here before its model and
    // animations can be looked at.
    ASSERT_TRUE(Settle(root));
    auto* model = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->m_pObject, nullptr);
    EXPECT_TRUE(model->m_Flags & CConfig::kSequenceDriven);
    EXPECT_EQ(model->m_ActivationCount, 0) << "not shown before a sequence plays";
    ASSERT_EQ(model->m_Animations.size(), 2u);
    ASSERT_NE(dynamic_cast<CAnimationConfig*>(model->m_Animations[0])->m_pAnimation, nullptr);

    root->StartSequence(2010, 0, 1.0f);
    // Start time and frame time are both 0, so the animation has to be on the model at position 0,
    // not one frame later.
    Step(root, 0);
    EXPECT_EQ(model->m_ActivationCount, 1);
    EXPECT_EQ(model->m_pObject->GetAnimations().size(), 1u);
    ASSERT_NE(Player(root), nullptr);
    ASSERT_EQ(Player(root)->GetEntries().size(), 1u);
    EXPECT_TRUE(Player(root)->GetEntries()[0].m_Flags & CSequenceObject::ENTRY_HELD);
    // Loops later the wing beat is the same control, not a new one each loop.
    Step(root, 1700);
    EXPECT_EQ(model->m_pObject->GetAnimations().size(), 1u);
    // Three finished loops at 1700 ms mean that the beat is longer than 425 ms and at most about
    // 566 ms.
    EXPECT_EQ(Player(root)->m_LoopCount, 3u);
    // The glide takes over: the beat fades, the glide plays, the model stays on.
    root->StartSequence(2011, 1800, 1.0f);
    Step(root, 1800);
    // Starting the glide ends the beat's player, so one player remains. The model's activation
    // passes over without dropping to 0 or rising to 2.
    EXPECT_EQ(root->GetRunningSequenceCount(), 1u);
    EXPECT_EQ(model->m_ActivationCount, 1);
    // The old animation needs frames to fade, so the clock advances in steps of 100 ms instead of
    // one jump to 2500.
    for (int32 now = 1900; now <= 2500; now += 100)
        Step(root, now);
    EXPECT_EQ(model->m_pObject->GetAnimations().size(), 1u) << "the beat faded out, the glide plays on";
    EXPECT_EQ(model->m_ActivationCount, 1);
}
