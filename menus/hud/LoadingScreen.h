#pragma once
// The loading screen: covers the window while a level loads and while a
// running game is taken down, fading through black, with its background and
// overlay videos, the progress bar with its caption and tips, a campaign
// screen's spoken monologue, and the button that starts the loaded mission.
// A state machine: the main control's calls during start, load and take-down,
// its own Update once a frame (also from the threaded load's wait loop), and
// the two buttons.

#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <functional>
#include <vector>

class CGUIWndButton;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndVideoPanel;

class CLoadingScreenListener : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::kLoadingScreen << 20;
    static constexpr int32 kEventRepeatIntro = kMenuID + 1;
    static constexpr int32 kEventStartMission = kMenuID + 2;
    static constexpr int32 kProgressMaximum = 2000;
    static constexpr int32 kFirstCaption = 104500;
    static constexpr int32 kLastCaption = 104599;
    // The profile option that switches the tips on.
    static constexpr int32 kTipsOption = 8;
    // The background video's play position (ms) after which it pauses and the music starts.
    static constexpr int32 kMusicPosition = 2000;
    static constexpr int32 kUnloadFadeMs = 2000;
    static constexpr int32 kResumeDelayMs = 1000;
    static constexpr int32 kSpeechFadeMs = 3000;
    // The campaign mission number when the game start does not know it.
    static constexpr int32 kUnknownMission = -1;

    // What the loading screen asks of the main control.
    struct SHost {
        std::function<bool()> m_StartMission;
        std::function<void(int32)> m_PlayMusic;
    };

    // Registers with the GUI core when one exists, and counts the captions.
    CLoadingScreenListener();
    ~CLoadingScreenListener() override;

    void SetHost(SHost host) { m_Host = std::move(host); }

    // --- The main control's calls ---------------------------------------------------------
    void BeginLoading();
    bool IsReadyForLoading() const { return m_State == 4; }
    void SetProgress(int32 value, bool smooth);
    void LoadingFinished();
    void EndLoadingScreen();
    void BeginUnloading();
    bool IsReadyForUnloading() const { return m_State == 13; }
    void ResumeAfterUnloading();
    void AbortLoading();

    void Update() override;
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    int32 OnRepeatIntro();
    int32 OnStartMission();

    // The entry for the game: in a campaign (game mode 4) the one at the
    // mission number; else, or for a number past the list, a random one of
    // the non-campaign screens; the current one stays when there is none.
    void SelectEntry(int32 gameMode, int32 missionNumber);

    // Whether the data set has the button that starts the loaded mission.
    bool HasStartButton() const;

    int32 GetState() const { return m_State; }
    const LoadingScreen& GetCurrentEntry() const { return m_Entry; }
    int32 GetProgressTextCount() const { return m_ProgressTextCount; }
    int32 GetProgressTextShown() const { return m_ProgressTextShown; }
    int32 GetMonologuePosition() const { return m_MonologuePosition; }
    int32 GetSpeechHandle() const { return m_SpeechHandle; }
    const std::vector<int32>& GetTipPool() const { return m_TipPool; }
    const std::vector<uint32>& GetKeptVideos() const { return m_KeptVideos; }

private:
    void ShowScreen(bool on);
    void UpdateTip();
    void UpdateProgressText();
    void PlayMonologue();
    void StopSpeech();
    void StartBackgroundVideo();
    void KeepBackgroundVideos();
    void FadeToBlack();
    void FadeIn();
    bool IsFading() const;
    void HideBouncingBall();
    // The game start's mode and mission into SelectEntry.
    void SelectEntryForGame();

    SHost m_Host;
    LoadingScreen m_Entry;
    int32 m_State = 0;
    uint32 m_NextTipTime = 0;
    std::vector<int32> m_TipPool;
    int32 m_MonologuePosition = 0;
    int32 m_SpeechHandle = -1;
    std::vector<uint32> m_KeptVideos;
    uint32 m_Deadline = 0;
    int32 m_ProgressTextCount = 0;
    int32 m_ProgressTextShown = -1;
};
