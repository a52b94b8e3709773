/*
 * Test doubles that sit where the game engine expects its application shell. Calls made through
 * the main control link land in public lists, counters and flags that a test reads afterwards, and
 * queries are answered from public fields that it sets beforehand. Nothing is carried out or
 * passed on, and no method clears a record, so results add up over the object's lifetime.
 */
#pragma once
// Recording stand-ins for the main control and a bare root dispatcher, for
// the game engine's tests.

#include "Game/GameEngine/GameEngine.h"
#include "app/Dispatcher.h"

#include <set>
#include <string>
#include <vector>

class CTestRootDispatcher : public CDispatcher
{
public:
    CTestRootDispatcher() : CDispatcher("") {}
    CZQString Dispatch(int32) override { return CZQString(); }
};

class CRecordingMainControl : public IMainControlLink
{
public:
    void SetSaveName(const CZQStringW& name) override
    {
        // The last name wins; the counter also reveals a repeated call with an unchanged name.
        m_SaveName = name;
        ++m_SaveNameCount;
    }
    void QueueMessage(const std::vector<int32>& record) override { m_Messages.push_back(record); }
    void PostGameCommand(const std::vector<int32>& record) override { m_Commands.push_back(record); }
    void DispatchGameCommand(const std::vector<int32>& record) override { m_Dispatched.push_back(record); }
    bool IsRenderEnabled() override { return m_RenderEnabled; }
    bool IsMainFrameActive() override { return m_FrameActive; }
    bool IsExitOrMainMenuVisible() override { return m_MenuVisible; }
    void PauseSoundsExceptMusic() override { m_SoundCalls.push_back("pause"); }
    void ResumeSounds() override { m_SoundCalls.push_back("resume"); }
    // Bits are only ever added: 1 followed by 4 leaves 5.
    void SetFlags(int32 bits) override { m_Flags |= bits; }
    // Kept apart from m_GameSpeed, so storing a level does not change what GetGameSpeed returns.
    void StoreGameSpeed(int32 level) override { m_StoredSpeed = level; }
    int64 GetGameSpeed() override { return m_GameSpeed; }
    int64 m_GameSpeed = 4096;
    // One window at most counts as shown, and the name must not be null because it is compared as
    // a string.
    bool IsWindowShown(const char* name) override { return m_ShownWindow == name; }
    int32 CountHumanSlots() override { return m_HumanSlots; }
    void EndAutomaticBuildPhase() override { ++m_AutomaticBuildEnds; }
    // The Shift key's action is held while the test says so, and the
    // actions the test holds.
    bool IsActionKeyActive(const char* functionName, int32 /*mode*/) override
    {
        // KD_SHIFT_BUTTON counts as held through either the flag or the set; other names only
        // through the set.
        return (m_ShiftHeld && std::string(functionName) == "KD_SHIFT_BUTTON") ||
               m_HeldKeys.count(functionName) != 0;
    }
    bool m_ShiftHeld = false;
    std::set<std::string> m_HeldKeys;
    void SetGameSpeed(int64 speed) override { m_GameSpeed = speed; }
    void TakeScreenshot() override { m_MainControlCalls.push_back("screenshot"); }
    void QuickSave() override { m_MainControlCalls.push_back("quicksave"); }
    void QuickLoad() override { m_MainControlCalls.push_back("quickload"); }
    std::vector<std::string> m_MainControlCalls;

    CZQStringW m_SaveName;
    int32 m_SaveNameCount = 0;
    std::vector<std::vector<int32>> m_Messages;
    std::vector<std::vector<int32>> m_Commands;
    // The commands carried out at once through the router.
    std::vector<std::vector<int32>> m_Dispatched;
    // Pauses and resumes share one list so that their order can be checked.
    std::vector<std::string> m_SoundCalls;
    bool m_RenderEnabled = true;
    bool m_FrameActive = true;
    bool m_MenuVisible = false;
    int32 m_Flags = 0;
    int32 m_StoredSpeed = -1;
    std::string m_ShownWindow;
    int32 m_HumanSlots = 1;
    int32 m_AutomaticBuildEnds = 0;
    int64 GetAccumulatedPlayTime() override { return m_PlayTime; }
    int64 m_PlayTime = 0;
};
