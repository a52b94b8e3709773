// Playback of a sequence on the layer's camera handle: eye at the keys,
// the hold at the end, variable keys, look-at blends, the time steps, the
// capture's folder and frame time, and the lock under two threads.

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "tests/al/camera/CameraKeyFixtures.h"
#include "tests/al/camera/RecordingTriggerListener.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{

// Built during static initialisation from QUOR_GAME_DIR, so the fixture needs the game's data
// directory on disk when it runs.
const std::string kDataCamera = std::string(QUOR_GAME_DIR) + "/data/config/engine/camera.xml";

using QuorTest::AddKey;

void Place(float* position, float x, float y, float z)
{
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

// A layer without a render engine whose writer queue the test reads.
class CLayerWithQueue : public CALImplementation
{
public:
    CLayerWithQueue() { m_WriterQueue = &m_Queue; }
    // m_Queue is a member of this class and is destroyed before the base destructor runs. Clearing
    // the pointer here keeps the base from holding the address of a dead queue.
    ~CLayerWithQueue() override { m_WriterQueue = nullptr; }
    CMessageQueue m_Queue;
};

// Turns the bytes of a 16-bit string into plain chars by keeping the first byte of each pair,
// which is the low one on a little-endian machine. Pairs that are zero, such as the terminator,
// are dropped, and an odd last byte is ignored. It suits ASCII paths only: a character above 0xFF
// loses its high byte.
std::string Narrow(const std::vector<uint8>& wide)
{
    std::string out;
    for (size_t i = 0; i + 1 < wide.size(); i += 2)
        if (wide[i] != 0 || wide[i + 1] != 0)
            out += static_cast<char>(wide[i]);
    return out;
}

class ALCameraControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The camera file has to be named before CreateCameraAndLighting, which creates the handle
        // that Eye and Target read.
        m_Layer.SetCameraFile(kDataCamera.c_str());
        m_Layer.CreateCameraAndLighting();
        m_Control = std::make_unique<CCameraControl>(false);
        m_Control->SetLayer(&m_Layer);
        m_Control->SetListener(&m_Listener);
    }
    // The control was given plain pointers to the layer and the listener, so it goes first while
    // both still exist.
    void TearDown() override { m_Control.reset(); }

    // "Intro": three camera keys, two target keys, two variable keys.
    CCSEQUENCE& MakeIntro()
    {
        EXPECT_TRUE(m_Control->CreateSequence("Intro"));
        CCSEQUENCE& sequence = *m_Control->FindSequence("Intro");
        Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 20, 0);
        Place(AddKey<CCCAMERAKEY>(sequence, 2000)->Position, 40, 20, 0);
        Place(AddKey<CCCAMERAKEY>(sequence, 4000)->Position, 40, 20, 40);
        Place(AddKey<CCTARGETKEY>(sequence, 0)->Position, 0, 0, 10);
        Place(AddKey<CCTARGETKEY>(sequence, 4000)->Position, 40, 0, 60);
        CCVARIABLEKEY* start = AddKey<CCVARIABLEKEY>(sequence, 0);
        CopyCameraName(start->Variable, "Start");
        start->Value = 1;
        CCVARIABLEKEY* middle = AddKey<CCVARIABLEKEY>(sequence, 1000);
        CopyCameraName(middle->Variable, "Middle");
        middle->Value = 7;
        // The keys are added directly to the sequence, so the rebuild has to follow the last of
        // them. The end time of 4000 that the tests expect is read after this call.
        m_Control->RebuildSequence(&sequence, false, false);
        return sequence;
    }
    void Eye(float out[3]) { m_Layer.GetCameraHandle()->GetEye(out); }
    void Target(float out[3]) { m_Layer.GetCameraHandle()->GetTarget(out); }

    CLayerWithQueue m_Layer;
    QuorTest::CRecordingTriggerListener m_Listener;
    std::unique_ptr<CCameraControl> m_Control;
};

TEST_F(ALCameraControl, TheEyeMeetsEachCameraKeyAndHoldsAtTheEnd)
{
    // The update step of 40 ms divides every key time, so the clock lands exactly on each key: 50
    // updates reach 2000 ms and 50 more reach 4000 ms. Another step could pass a key without the
    // eye being on it when it is compared.
    CCSEQUENCE& intro = MakeIntro();
    ASSERT_EQ(intro.EndTime, 4000u);
    ASSERT_TRUE(m_Control->StartSequence("Intro"));
    EXPECT_TRUE(m_Control->IsRunning());
    EXPECT_TRUE(m_Control->IsSequenceRunning("Intro"));
    EXPECT_FALSE(m_Control->IsSequenceRunning("Other"));
    // The first update with time 0 applies the start.
    m_Control->UpdateCamera(0);
    uint32 time = 0;
    for (const auto& key : intro.Keys[CAMERAKEY_CAMERA]) {
        while (time < key->Time) {
            m_Control->UpdateCamera(40);
            time += 40;
        }
        float eye[3];
        Eye(eye);
        const auto& camera = static_cast<const CCCAMERAKEY&>(*key);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], camera.Position[i], 1e-3) << "key at " << key->Time << " axis " << i;
    }
    // Reaching the end time exactly does not hold the sequence yet. At 4000 ms it still plays, and
    // the next update is the one that holds it.
    EXPECT_FALSE(m_Control->IsHeld());
    EXPECT_TRUE(m_Control->UpdateCamera(40)) << "held: the game camera keeps the sequence's camera";
    EXPECT_TRUE(m_Control->IsHeld());
    // Held is a state within running: IsRunning stays true until the sequence is stopped.
    EXPECT_TRUE(m_Control->IsRunning());
    EXPECT_TRUE(m_Control->IsSequenceHeld("Intro"));
    const uint32 heldAt = m_Control->GetPlayTime();
    m_Control->UpdateCamera(40);
    EXPECT_EQ(m_Control->GetPlayTime(), heldAt) << "a held sequence's time stands";
    float eye[3];
    Eye(eye);
    EXPECT_NEAR(eye[2], 40.0f, 1e-3);
}

TEST_F(ALCameraControl, VariableKeysFireOnceAfterTheResetVariable)
{
    MakeIntro();
    ASSERT_TRUE(m_Control->StartSequence("Intro"));
    // 130 updates of 40 ms make 5200 ms, well past the end at 4000 ms. A key that fired again
    // during playback or while held would therefore show up in the count below.
    for (int frame = 0; frame < 130; ++frame)
        m_Control->UpdateCamera(40);
    const auto variables = m_Listener.Variables();
    ASSERT_EQ(variables.size(), 3u);
    // The reset variable is the sequence's name with "_Reset" added. It has to come before the key
    // at 0 ms, or a reset would wipe out what that key has just set.
    EXPECT_EQ(variables[0], std::make_pair(std::string("Intro_Reset"), 1));
    EXPECT_EQ(variables[1], std::make_pair(std::string("Start"), 1));
    EXPECT_EQ(variables[2], std::make_pair(std::string("Middle"), 7));
}

TEST_F(ALCameraControl, ALookAtNameBlendsInOverItsFadeInAndAnUnknownNameStaysOnThePath)
{
    for (const bool known : {true, false}) {
        // The second pass creates "Look" again, and CreateSequence refuses a name that exists, so
        // the first pass's sequence has to go.
        m_Control->ClearAllSequences();
        ASSERT_TRUE(m_Control->CreateSequence("Look"));
        CCSEQUENCE& sequence = *m_Control->FindSequence("Look");
        Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 20, 0);
        // The camera moves by a thousandth of a unit, so it practically stands still while its
        // path still has a length.
        Place(AddKey<CCCAMERAKEY>(sequence, 2000)->Position, 0, 20, 0.001f);
        Place(AddKey<CCTARGETKEY>(sequence, 0)->Position, 0, 0, 10);
        CCTARGETKEY* named = AddKey<CCTARGETKEY>(sequence, 2000);
        Place(named->Position, 0, 0, 10);
        CopyCameraName(named->LookAt, known ? "Tower" : "Nobody");
        // The fade ends at the key, so with the key at 2000 ms and 500 ms of fade it begins at
        // 1500 ms. The weight is (time - 1500) / 500, for example (1600 - 1500) / 500 = 0.2.
        named->LookAtFadeInTime = 500;
        // The object is registered in both passes. In the second one the key asks for "Nobody",
        // which the listener does not have.
        m_Listener.m_Objects["Tower"] = {100, 5, 10};
        m_Control->RebuildSequence(&sequence, false, false);
        ASSERT_TRUE(m_Control->StartSequence("Look"));
        // The path's target is (0, 0, 10) all along; the object is at x 100.
        struct SCase
        {
            uint32 time;
            float w;
        };
        // The times rise and are multiples of 40, because the clock runs on from one case to the
        // next and has to stop exactly on each. 1480 is the last step before the fade begins.
        const SCase cases[] = {{1000, 0.0f}, {1480, 0.0f}, {1600, 0.2f}, {1800, 0.6f}, {1960, 0.92f}};
        uint32 time = 0;
        for (const SCase& c : cases) {
            while (time < c.time) {
                m_Control->UpdateCamera(40);
                time += 40;
            }
            // Bezier(0, 10, 90, 100; w) by hand on x.
            const float p0 = 0, p1 = 10, p2 = 90, p3 = 100;
            // The polynomial form of the curve: cc = 30, b = 210 and a = -140. At w = 0.2 this
            // gives 6 + 8.4 - 1.12 = 13.28, where a linear blend would give 20.
            const float cc = 3 * (p1 - p0), b = 3 * (p2 - p1) - cc, a = p3 - p0 - cc - b;
            const float expected = known ? p0 + cc * c.w + b * c.w * c.w + a * c.w * c.w * c.w : 0.0f;
            float target[3];
            Target(target);
            EXPECT_NEAR(target[0], expected, 1e-2) << "time " << c.time << (known ? " known" : " unknown");
            // Path and object share z 10, so the blend must leave this axis alone in both passes.
            EXPECT_NEAR(target[2], 10.0f, 1e-3);
        }
    }
}

TEST_F(ALCameraControl, TimeStepsAndReevaluationWhileHeld)
{
    MakeIntro();
    ASSERT_TRUE(m_Control->StartSequence("Intro"));
    for (int frame = 0; frame < 10; ++frame)
        m_Control->UpdateCamera(40);
    EXPECT_EQ(m_Control->GetPlayTime(), 400u);
    // Going back 1000 ms from 400 stops at 0. The time is unsigned, so a plain subtraction would
    // wrap to a huge value.
    EXPECT_EQ(m_Control->StepTimeBack(1000), 0u);
    EXPECT_EQ(m_Control->StepTime(1000), 1000u);
    float before[3];
    Eye(before);
    m_Control->HoldSequence();
    // 2000 ms is the time of the second camera key, whose x is 40. The update that follows has to
    // apply this position without adding its own 40 ms.
    m_Control->SetPlayTime(2000);
    m_Control->UpdateCamera(40);
    float eye[3];
    Eye(eye);
    EXPECT_NEAR(eye[0], 40.0f, 1e-3) << "a held sequence applies a changed time once";
    EXPECT_EQ(m_Control->GetPlayTime(), 2000u);
    m_Control->ResumeSequence();
    EXPECT_FALSE(m_Control->IsHeld());
    m_Control->StopSequence();
    EXPECT_FALSE(m_Control->IsRunning());
    EXPECT_EQ(m_Control->GetActiveSequence(), m_Control->FindSequence("Intro")) << "stopping keeps it active";
    EXPECT_EQ(m_Control->GetPlayTime(), 2000u);
}

TEST_F(ALCameraControl, SequenceManagement)
{
    EXPECT_TRUE(m_Control->CreateSequence("b"));
    EXPECT_TRUE(m_Control->CreateSequence("a"));
    EXPECT_FALSE(m_Control->CreateSequence("a"));
    EXPECT_TRUE(m_Control->CreateSequence("abcdefghijklmnopqrstuvwxy"));
    // The 25 letters are cut after "s", the 19th, and the sequence is found under the cut name.
    EXPECT_NE(m_Control->FindSequence("abcdefghijklmnopqrs"), nullptr) << "names are cut to 19";
    // The names come back sorted, although "b" was created before "a".
    EXPECT_EQ(m_Control->GetSequenceNames(), (std::vector<std::string>{"a", "abcdefghijklmnopqrs", "b"}));
    EXPECT_FALSE(m_Control->StartSequence("missing"));
    ASSERT_TRUE(m_Control->ActivateSequence("a"));
    // Renaming onto a name in use is refused and leaves "a" active, which the next rename relies
    // on.
    EXPECT_FALSE(m_Control->RenameActiveSequence("b"));
    EXPECT_TRUE(m_Control->RenameActiveSequence("c"));
    EXPECT_EQ(m_Control->FindSequence("a"), nullptr);
    EXPECT_STREQ(m_Control->GetActiveSequence()->Name, "c");
    EXPECT_TRUE(m_Control->DeleteSequence("c"));
    // Deleting the active sequence also clears the active pointer, which would otherwise point to
    // a deleted object.
    EXPECT_EQ(m_Control->GetActiveSequence(), nullptr);
    EXPECT_FALSE(m_Control->DeleteSequence("c"));
}

TEST_F(ALCameraControl, StartAndStopSwitchTheFreeCamera)
{
    MakeIntro();
    CALCameraHandle& handle = *m_Layer.GetCameraHandle();
    const float target[3] = {0, 0, 0};
    ASSERT_TRUE(m_Control->StartSequence("Intro"));
    // SetTarget takes the distance by reference and writes the limited value back, so the variable
    // itself tells whether the limit was applied.
    float pitch = 5.0f, distance = 100000.0f;
    handle.SetTarget(target, 0.0f, pitch, distance, true, 0);
    EXPECT_EQ(distance, 100000.0f) << "free: not clamped";
    m_Control->StopSequence();
    handle.SetTarget(target, 0.0f, pitch, distance, true, 0);
    EXPECT_LT(distance, 100000.0f);
}

TEST_F(ALCameraControl, CaptureIsConfinedToItsRootAndRunsAtItsFrameRate)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    // Anything left under the same name is removed first.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quor_camera_capture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    m_Control->SetCaptureRoot(root.string());
    CCameraControl::SCaptureSettings settings{};
    // The requested path is absolute, but only its file name without the extension counts: the
    // frames must end up in root/intro and nothing may appear under /x.
    std::strcpy(settings.Path, "/x/intro.bmp");
    settings.FramesPerSecond = 25;
    EXPECT_FALSE(m_Control->StartCapture(settings)) << "no active sequence";
    MakeIntro();
    ASSERT_TRUE(m_Control->ActivateSequence("Intro"));
    settings.FramesPerSecond = 0;
    EXPECT_FALSE(m_Control->StartCapture(settings)) << "0 frames per second";
    std::strcpy(settings.Path, "../../..");
    settings.FramesPerSecond = 25;
    EXPECT_FALSE(m_Control->StartCapture(settings)) << "no file name";
    std::strcpy(settings.Path, "/x/intro.bmp");
    ASSERT_TRUE(m_Control->StartCapture(settings));
    EXPECT_FALSE(m_Control->StartCapture(settings)) << "already capturing";
    EXPECT_TRUE(std::filesystem::is_directory(root / "intro"));
    EXPECT_FALSE(std::filesystem::exists("/x/intro"));
    EXPECT_EQ(m_Control->GetCaptureFolder(), (root / "intro").string());
    EXPECT_TRUE(m_Control->IsRunning());
    // At 25 frames per second a frame lasts 1000 / 25 = 40 ms, which replaces the measured 17 ms
    // while the capture runs.
    int32 frameTime = 17;
    m_Control->OverrideFrameTime(frameTime);
    EXPECT_EQ(frameTime, 40);
    // Emptied here so that the queue decoded below holds only what the capture loop wrote.
    m_Layer.m_Queue.Reset();
    int32 frames = 0;
    // The limit of 200 frames, 8000 ms of play time, ends the loop even if the capture never does.
    for (; frames < 200 && m_Control->IsCapturing(); ++frames) {
        m_Control->UpdateCamera(40);
        m_Control->CaptureFrame();
    }
    EXPECT_FALSE(m_Control->IsCapturing()) << "capturing ends after the end time";
    std::vector<std::string> names;
    for (const QuorTest::SDecodedCommand& command : QuorTest::DecodeQueue(m_Layer.m_Queue))
        if (command.m_Opcode == RC_SAVE_SCREENSHOT) {
            EXPECT_EQ(command.Int(0), -1) << "the back buffer";
            EXPECT_EQ(command.Int(2), 0);
            EXPECT_EQ(command.Int(3), 0);
            names.push_back(Narrow(command.m_Arguments[1]));
        }
    // The update comes first in a frame: frames at 40 to 4000 ms; the one
    // past the end is held and not written.
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), (root / "intro").string() + "/intro00000.bmp");
    EXPECT_EQ(names.back(), (root / "intro").string() + "/intro00099.bmp");
    frameTime = 17;
    m_Control->OverrideFrameTime(frameTime);
    EXPECT_EQ(frameTime, 17);
    std::filesystem::remove_all(root);
}

// Trigger-side starts and stops while the main thread updates and renders.
TEST_F(ALCameraControl, TriggerSideStartsAndStopsWhileTheMainThreadRenders)
{
    MakeIntro();
    std::atomic<bool> done{false};
    // The lambda captures the locals by reference, so the thread has to be joined before they go
    // out of scope. Nothing between here and the join may return early, as an ASSERT would:
    // destroying a joinable std::thread ends the process.
    std::thread trigger([&] {
        for (int i = 0; i < 2000; ++i) {
            if (i % 2 == 0)
                m_Control->StartSequence("Intro");
            else
                m_Control->StopSequence();
            (void)m_Control->IsSequenceHeld("Intro");
        }
        done = true;
    });
    int frames = 0;
    // The loop compares nothing, since the interleaving differs from run to run. What is tested is
    // that both sides get through without a crash or a deadlock.
    while (!done.load() && frames < 100000) {
        m_Control->UpdateCamera(40);
        m_Control->CaptureFrame();
        int32 frameTime = 40;
        m_Control->OverrideFrameTime(frameTime);
        (void)m_Control->IsRunning();
        ++frames;
    }
    trigger.join();
    // Stopping once more after the join makes the final state independent of which side acted
    // last.
    m_Control->StopSequence();
    EXPECT_FALSE(m_Control->IsRunning());
}

} // namespace
