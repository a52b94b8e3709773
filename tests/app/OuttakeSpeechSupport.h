#pragma once
// The recording sound back end plays every sound until its channel is told
// silent: the credits' spoken outtake lines end this way, so the credits go
// on past them in the cases that run the program with that back end.

#include "app/MainControl.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"

#include "tests/sound/RecordingSoundInterface.h"

namespace QuorTest
{

// The channel that plays the handle, -1 when none does.
inline int32 ChannelOf(int32 handle)
{
    const CSoundManager* sound = CSoundManager::GetInstance();
    for (int32 channel = 0; handle > 0 && channel < sound->GetChannelCount(); ++channel)
        if (const CSoundHandle* playing = sound->GetChannelHandle(channel); playing && playing->GetHandleID() == handle)
            return channel;
    return -1;
}

// Lets the outtake line being spoken end at the sound thread's next step;
// every other channel plays on.
inline void EndTheSpokenOuttakeLine(ScopedRecordingBackEnd& backEnd)
{
    RecordingSoundInterface* device = backEnd.Last();
    CMainMenuListener* menu = g_MainControl != nullptr ? g_MainControl->m_MainMenuListener : nullptr;
    if (device == nullptr || menu == nullptr)
        return;
    const int32 channel = ChannelOf(menu->GetCreditsSpeech());
    // Manual stepping: the sound thread runs only inside the frame.
    device->m_SilentChannels.clear();
    if (channel >= 0)
        device->m_SilentChannels.insert(channel);
}

} // namespace QuorTest
