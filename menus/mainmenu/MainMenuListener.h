#pragma once
// The one object behind the main menu: the card history that decides which
// page shows and what BACK returns to, the entry modes with which the main
// control and the in-game menus open the menu, the first set-up of the pages
// (INIT), the start page, the show and hide animations, and what several
// pages share (tab strips, slot lists, the last game's settings file, the
// savegame previews on their way to the render side).

#include "Game/GameCreateParameters.h"
#include "engine/base/ZQString.h"
#include "gui/input/KeyDef.h"
#include "menus/mainmenu/GUISlotList.h"
#include "menus/mainmenu/MainMenuBase.h"
#include "menus/mainmenu/MainMenuHost.h"
#include "menus/mainmenu/MainMenuSlots.h"
#include "menus/mainmenu/MainMenuTransactionAdapter.h"
#include "menus/mainmenu/SavegameListUpdater.h"
#include "menus/mainmenu/SavegameSlot.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CPlayerProfiles;

// A colour of an unchosen colour slot: each channel 0.8 x + 51 (truncated),
// the alpha kept.
uint32 FadePlayerColor(uint32 color);

// base, or base followed by the lowest number from 1 on that makes a name
// that none of names equals (ASCII letters of either case being equal).
CZQStringW MakeUniqueSavegameName(const CZQStringW& base, const std::vector<CZQStringW>& names);

class CMainMenuListener : public MainMenuBase, public CMainMenuTransactionAdapter
{
public:
    static constexpr const char* kStartCard = "MAIN_MENU_CARD_START";
    static constexpr int32 kSettingsReadFlags = 0x8003;
    static constexpr int32 kSettingsWriteFlags = 0x4002;
    // The quality combo's entries, in order.
    static constexpr int32 kQualityTexts[4] = {100027, 100022, 100028, 123345};
    static constexpr int32 kContinueText = 122308;
    static constexpr int32 kNewGameText = 122305;

    CMainMenuListener();
    ~CMainMenuListener() override;

    void SetProfileList(CPlayerProfiles* profiles) { m_Profiles = profiles; }
    CPlayerProfiles* GetProfileList() const { return m_Profiles; }
    void SetHost(CMainMenuHost* host) { m_Host = host; }

    // The GUI core rebuilds its windows: no slot row may keep one.
    void Reset() override { OnGUIReset(); }
    void OnGUIReset();

    // --- Cards -------------------------------------------------------------------------
    void PushCard(const CZQString& name);
    void PopCard();
    void ReturnToStartCard();
    // Entry modes 0 to 9 (any other opens the start card).
    void ShowMainMenu(int32 mode);
    void StartVisibilitySequence(int32 show, int32 kind);
    void ShowAchievement(int32 id);
    // A strip of B buttons drawn by 2B + 1 labels.
    static void UpdateTabBackgrounds(const GUIPointerArray<CGUIWndButton>& buttons,
                                     const GUIPointerArray<CGUIWndLabel>& labels);
    // The background suffix of label i of a strip of B tabs with tab s toggled (-1 none).
    static const char* TabBackgroundSuffix(int32 label, int32 tabs, int32 toggled);
    void EnsureCurrentProfileSynchronized(bool waitForStart);
    // --- Profiles (MainMenuProfiles.cpp, MainMenuTransactions.cpp) ---------------------------
    void UpdateProfileList();
    void SelectProfileFromList();
    // The character page (MainMenuCharacter.cpp).
    void UpdateCharacterPage();
    void UpdateCharacterProgressBars();
    void UpdateCharacterPortraits();
    void UpdateCharacterEmblems();
    void UpdateCharacterColors();
    void UpdateCharacterTitles();
    // The medals and titles pages (MainMenuAwards.cpp).
    void ResizeTitleSlots(size_t count);
    void ResizeProfileTitleSlots(size_t count);
    // Hidden titles not yet gained show their names (a developer's console switch).
    void SetRevealHiddenTitles(bool reveal) { m_RevealHiddenTitles = reveal; }
    bool IsRevealHiddenTitles() const { return m_RevealHiddenTitles; }
    // What the tabs offer since the last rebuild, in slot order.
    const std::vector<int32>& GetOfferedPortraits() const { return m_OfferedPortraits; }
    const std::vector<int32>& GetOfferedEmblems() const { return m_OfferedEmblems; }
    const std::vector<int32>& GetOfferedColors() const { return m_OfferedColors; }
    // The password the credential store holds for the account; empty when none.
    CZQStringW GetStoredPassword(const CZQStringW& account) const;
    void OnTransactionEventType(int32 type) override;
    CMainMenuDeleteProfileListener& GetDeleteProfileListener() { return m_DeleteProfileListener; }
    bool FindContinueSavegame();

    // --- Game start ----------------------------------------------------------------------
    // Fills the global create parameters from the current card.
    void StartGame();
    void LoadSelectedSavegame();
    // 1 medium, 2 hard, else 0 (easy).
    int32 GetSelectedCampaignDifficulty();
    void ApplyRenderSettings();
    // Whether the current profile may start a game now: it has no online
    // account, or its online copy is synchronised.
    bool IsCurrentProfileReady() const;
    CZQStringW GetSavegamesFolder() const;
    bool IsCurrentCard(const char* name) const;

    // --- Load/save card ------------------------------------------------------------------
    void RefreshSavegameList();
    void SelectSavegameSlot(int32 selection);
    int32 FindSavegameSlot(int32 id);
    void ResizeSavegameSlots(size_t count);
    void QueueSavePreview();
    int32 SaveUnderTypedName(const CGUIEventContext& context);
    int32 OverwriteSelectedSavegame();
    int32 DeleteSelectedSavegame();
    int32 LoadSavegameAction();
    int32 GetSelectedSavegame() const { return m_SelectedSavegame; }
    CSavegameListUpdater* GetSavegameList() const { return m_SavegameList.get(); }
    // The popup of a typed savegame name that is refused.
    static constexpr int32 kTextRefusedSaveName = 124316;
    // The longest name a savegame may be given.
    static constexpr int32 kMaxSaveNameLength = 100;
    // Whether a typed name may become a savegame's file name in the folder.
    static bool IsAcceptableSaveName(const CZQStringW& name);
    // The key capture of the options card: while a capture runs (its index,
    // -1 none) every key goes to it.
    // TODO: least form (issue "The options card"): nothing starts a capture;
    // the keys it is given are kept.
    void CancelKeyCapture() { m_DialogIndex = -1; }
    void HandleKey(const CKeyDef& key) { m_DialogKeys.push_back(key); }
    int32 m_DialogIndex = -1;
    std::vector<CKeyDef> m_DialogKeys;

    // --- The last game's settings file ----------------------------------------------------
    // The per-user configuration folder, set by the main control; without
    // one there is no settings file.
    void SetConfigFolder(const CZQStringW& folder) { m_ConfigFolder = folder; }
    // The configuration folder's "game_settings.xml"; empty without a folder.
    CZQStringW GetSettingsFilePath() const;
    void LoadCustomGameSettings();
    void SaveCustomGameSettings();

    // --- Savegame previews --------------------------------------------------------------
    // The layer's render-side id of a GUI render target, -1 when it knows none.
    using RenderTargetLookup = std::function<int32(int32 guiTarget)>;
    // The load/save card asks for a snapshot of the game view.
    void QueueSavePreview(int32 guiTarget) { m_PendingPreviews.push_back(guiTarget); }
    size_t GetPendingPreviewCount() const { return m_PendingPreviews.size(); }
    // GUI job, once per GUI frame.
    void HandOverSavePreviews(const RenderTargetLookup& lookup);
    // Main thread, at the queue swap.
    void PublishSavePreviews();
    // Main thread, once per rendered game frame; -1 when none waits.
    int32 TakeSavePreviewTarget();

    // --- Handlers -------------------------------------------------------------------------
#define QUOR_MM_OVERRIDE(number, name, kinds, handler, owner) \
    int32 handler(QUOR_MM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MAIN_MENU_EVENTS(QUOR_MM_OVERRIDE)
#undef QUOR_MM_OVERRIDE

    // --- State ------------------------------------------------------------------------------
    const std::vector<CZQString>& GetCardHistory() const { return m_CardHistory; }
    bool IsSkipNextInit() const { return m_SkipNextInit; }
    int32 GetSaveMode() const { return m_SaveMode; }
    bool IsStartWaitingForProfile() const { return m_StartWaitsForProfile; }
    uint32 GetIdleAudioDeadline() const { return m_IdleAudioDeadline; }
    bool HasLastGameParameters() const { return m_LastGameParametersPresent; }
    const CGameCreateParameters& GetLastGameParameters() const { return m_LastGameParameters; }
    void SetLastGameParameters(const CGameCreateParameters& parameters, bool present)
    {
        m_LastGameParameters = parameters;
        m_LastGameParametersPresent = present;
    }
    const CZQStringW& GetContinueSavegame() const { return m_ContinueSavegame; }
    int32 GetInitCount() const { return m_InitCount; }

    GUISlotList<CSavegameSlot> m_SavegameSlots{"SAVEGAME_LAYOUT"};
    GUISlotList<CWebScreenshotSlot> m_WebScreenshotSlots{"MAIN_MENU_WEB_SCREENSHOTS_BOXLAYOUT"};
    GUISlotList<CWebSavegameSlot> m_WebSavegameSlots{"MAIN_MENU_WEB_SAVEGAMES_BOXLAYOUT"};
    GUISlotList<CWebUsercontentSlot> m_WebUsercontentSlots{"MAIN_MENU_WEB_USERCONTENT_BOXLAYOUT"};
    GUISlotList<CTitleSlot> m_TitleSlots{"MAIN_MENU_TITLES_BOXLAYOUT"};
    GUISlotList<CTitleSelectionSlot> m_ProfileTitleSlots{"MAIN_MENU_PROFILE_TITLES_BOXLAYOUT"};
    GUISlotList<CUsercontentSlot> m_UsercontentSlots{"USERCONTENT_LAYOUT"};

private:
    void ShowWindow(CGUIWnd* window, bool show);
    void ShowTopCard();

    CPlayerProfiles* m_Profiles = nullptr;
    CMainMenuDeleteProfileListener m_DeleteProfileListener{this};
    std::vector<int32> m_OfferedPortraits;
    std::vector<int32> m_OfferedEmblems;
    std::vector<int32> m_OfferedColors;
    bool m_RevealHiddenTitles = false;
    CMainMenuHost* m_Host = nullptr;
    std::vector<CZQString> m_CardHistory;
    bool m_StartWaitsForProfile = false;
    bool m_SkipNextInit = false;
    int32 m_SaveMode = 0;
    uint32 m_IdleAudioDeadline = 0;
    CGameCreateParameters m_CustomGameParameters;
    CGameCreateParameters m_LastGameParameters;
    bool m_LastGameParametersPresent = false;
    // The preview lists have no lock: the frame order keeps each one to one
    // step at a time (pending: the handlers and the GUI job, which never run
    // together; handed over: the GUI job and the queue swap; ready: the queue
    // swap and the game frame's rendering, both on the main thread).
    std::deque<int32> m_PendingPreviews;
    std::deque<int32> m_HandedOverPreviews;
    std::deque<int32> m_ReadyPreviews;
    CZQStringW m_ContinueSavegame;
    CZQStringW m_ConfigFolder;
    std::unique_ptr<CSavegameListUpdater> m_SavegameList;
    // -1 none, -2 the new-savegame slot, else a savegame id.
    int32 m_SelectedSavegame = -1;
    // Driver name to text GUID, filled by the sound options.
    std::map<std::string, int32> m_SoundDriverTexts;
    int32 m_InitCount = 0;
};
