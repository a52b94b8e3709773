// The trigger engine as the camera control's listener: the interface has no
// data and two operations, and a played variable key and a look-at name
// reach the engine's own tables through it.

#include "Game/Ablauf/TriggerEngine.h"
#include "al/TriggerEngineInterface.h"
#include "al/camera/CameraControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

// The compile-time checks hold the listener interface to a bare function table that can be deleted
// through a base pointer. The first test then plays a camera sequence with an engine as listener
// and reads the outcome back from the engine. The second calls the interface directly through a
// base pointer.
static_assert(std::is_abstract_v<CTriggerEngineInterface>);
static_assert(std::has_virtual_destructor_v<CTriggerEngineInterface>);
static_assert(sizeof(CTriggerEngineInterface) == sizeof(void*), "no data beside its table");
static_assert(std::is_base_of_v<CTriggerEngineInterface, CTriggerEngine>);

namespace
{

TEST(ALTriggerInterface, PlayedVariableKeysSetTheEnginesVariablesAndTimers)
{
    CTriggerEngine engine;
    // The timer exists before playback, so the Clock key meets a timer's name. Its 250 differs
    // from this 700, which shows that the key was applied.
    engine.SetTimer("Clock", 700);
    CCameraControl control(false);
    control.SetListener(&engine);
    ASSERT_EQ(control.GetListener(), &engine);
    ASSERT_TRUE(control.CreateSequence("Flight"));
    CCSEQUENCE& flight = *control.FindSequence("Flight");
    const struct
    {
        const char* Name;
        uint32 Time;
        int32 Value;
    } keys[] = {{"Seen", 0, 4}, {"Clock", 100, 250}};
    for (const auto& k : keys) {
        auto key = std::make_unique<CCVARIABLEKEY>();
        key->Time = k.Time;
        CopyCameraName(key->Variable, k.Name);
        key->Value = k.Value;
        flight.Keys[CAMERAKEY_VARIABLE].push_back(std::move(key));
    }
    control.RebuildSequence(&flight, false, false);
    ASSERT_TRUE(control.StartSequence("Flight"));
    // Five steps of 40 reach 200; the later key at 100 falls between the second step (80) and the
    // third (120).
    for (int32 frame = 0; frame < 5; ++frame)
        control.UpdateCamera(40);
    EXPECT_EQ(engine.GetValue("Seen"), 4);
    EXPECT_EQ(engine.GetValue("Flight_Reset"), 1) << "the reset variable at the start";
    EXPECT_EQ(engine.GetTimer("Clock"), 250) << "a timer's name sets the timer";
}

TEST(ALTriggerInterface, AnUnknownObjectLeavesThePositionUntouched)
{
    std::unique_ptr<CTriggerEngineInterface> listener = std::make_unique<CTriggerEngine>();
    // Three different non-zero values, so that clearing or partly writing the position would show.
    float position[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_FALSE(listener->GetObjectPosition(CZQString("Nobody"), position));
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[2], 3.0f);
}

} // namespace
