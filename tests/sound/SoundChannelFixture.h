#pragma once
// A manager on a recording back end, stepped by the test, with sounds whose
// files lie in a temporary folder.

#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"
#include "tests/sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <string>

// The fields a test varies; the rest keep the database's defaults.
struct TestSound
{
    const char* m_File = "a.wav";
    int32 m_Type = 0;
    int32 m_Prio = 0;
    int32 m_MaxCount = 1;
    int32 m_Flags = 0;
    int32 m_VolumeID = 1;
    int32 m_MinDistance = 0;
    int32 m_MaxDistance = 100;
    int32 m_RandomPitch = 0;
    int32 m_SoundGroupID = -1;
};

class SoundChannelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        Platform::CrtSrand(1);
        ASSERT_TRUE(m_Dir.IsValid());
    }
    void TearDown() override { CSoundManager::GetInstance(true); }

    // Channel groups of the given sizes; the calls of the start are forgotten.
    CSoundManager& Start(int32 first = 2, int32 second = 2)
    {
        m_BackEnd.Next()->m_FirstChannels = first;
        m_BackEnd.Next()->m_SecondChannels = second;
        CSoundManager& sound = *CSoundManager::GetInstance();
        EXPECT_TRUE(sound.InitSoundSystem(1, 0, 1));
        EXPECT_TRUE(sound.StartBackEnd(0, 1));
        BackEnd().ClearCalls();
        return sound;
    }
    // A fresh manager on a fresh back end, for the next case of a table.
    CSoundManager& Restart(int32 first = 2, int32 second = 2)
    {
        CSoundManager::GetInstance(true);
        m_BackEnd.Prepare();
        return Start(first, second);
    }
    RecordingSoundInterface& BackEnd() { return *m_BackEnd.Last(); }
    CSoundManager& Sound() { return *CSoundManager::GetInstance(); }

    // The file's path; its content starts with its name so buffers are told apart.
    std::string File(const char* name, size_t size = 64)
    {
        std::string content = name;
        content.resize(size, 'x');
        return m_Dir.Write(name, content);
    }
    // Registers the sound under the id; its file is made unless it exists.
    std::string Define(int32 id, const TestSound& sound)
    {
        const std::string path = m_Dir.Path(sound.m_File);
        if (!std::filesystem::exists(path))
            File(sound.m_File);
        auto* entry = new CSoundEntry;
        entry->m_Filename = path.c_str();
        entry->m_SoundType = sound.m_Type;
        entry->m_Prio = sound.m_Prio;
        entry->m_MaxCount = sound.m_MaxCount;
        entry->m_SoundFlags = sound.m_Flags;
        entry->m_VolumeID = sound.m_VolumeID;
        entry->m_MinDistance = sound.m_MinDistance;
        entry->m_MaxDistance = sound.m_MaxDistance;
        entry->m_RandomPitch = sound.m_RandomPitch;
        entry->m_SoundGroupID = sound.m_SoundGroupID;
        Sound().GetDataBase().SetSound(id, entry);
        return path;
    }
    // Plays the sound at (x, 0, z) and runs one step.
    int32 Play(int32 id, float x = 0.0f, float z = 0.0f)
    {
        const float at[3] = {x, 0.0f, z};
        const int32 handle = Sound().PlaySoundAt(id, at);
        Sound().ThreadStep();
        return handle;
    }
    void Step(int32 ms = 0)
    {
        m_Clock.Advance(ms);
        Sound().ThreadStep();
    }
    // The channel playing the handle, -1 for none.
    int32 ChannelOf(int32 handle)
    {
        for (int32 c = 0; c < Sound().GetChannelCount(); ++c)
            if (Sound().GetChannelHandle(c) != nullptr && Sound().GetChannelHandle(c)->GetHandleID() == handle)
                return c;
        return -1;
    }

    CManualClock m_Clock {5000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    ScopedRecordingBackEnd m_BackEnd;
    SoundTempDir m_Dir;
};
