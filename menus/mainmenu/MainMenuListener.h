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
#include "online/OnlineServiceWrapper.h"
#include "online/UsercontentList.h"
#include "online/PlayerProfiles.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CGUIWndCreditsLabel;
class COnlineStorageInterface;
struct CPlayerProfile;

// A colour of an unchosen colour slot: each channel 0.8 x + 51 (truncated),
// the alpha kept.
uint32 FadePlayerColor(uint32 color);

// base, or base followed by the lowest number from 1 on that makes a name
// that none of names equals (ASCII letters of either case being equal).
CZQStringW MakeUniqueSavegameName(const CZQStringW& base, const std::vector<CZQStringW>& names);

class CGUIWndListbox;
// The profile id of the profile list's selected row; -1 without a selection.
int32 SelectedProfileID(const CGUIWndListbox* list);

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
    // The profile page's list and the current profile's name, after a rename.
    void RefreshProfileInfo();
    void SelectProfileFromList();
    // The character page (MainMenuCharacter.cpp).
    void UpdateCharacterPage();
    void UpdateCharacterProgressBars();
    void UpdateCharacterPortraits();
    void UpdateCharacterEmblems();
    void UpdateCharacterColors();
    void UpdateCharacterTitles();
    // The activations page (MainMenuActivations.cpp).
    void UpdateActivationsPage();
    void UpdateOrnamentOffers();
    void UpdatePortraitOffers();
    void UpdateColorOffers();
    void UpdateEmblemOffers();
    // Entry i of the GUI balancing's web links in the system's browser
    // (MainMenuWebLinks.cpp); whether a page was opened.
    bool OpenWebLink(int32 link);
    // The current profile's points not yet spent.
    int32 GetAvailableActivationPoints() const;
    // What the buy buttons sell since the last page update, in slot order.
    const std::vector<int32>& GetOrnamentBuyList() const { return m_OrnamentBuyList; }
    const std::vector<int32>& GetPortraitBuyList() const { return m_PortraitBuyList; }
    const std::vector<int32>& GetColorBuyList() const { return m_ColorBuyList; }
    const std::vector<int32>& GetEmblemBuyList() const { return m_EmblemBuyList; }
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

    // --- Game set-up pages (campaign, wizard, computer players, presets, portraits) -----
    CGameCreateParameters& GetCustomGameParameters() { return m_CustomGameParameters; }
    // The wizard's windows rebuilt from m_CustomGameParameters, with the difficulty.
    void UpdateEndlessGameWizard();
    void UpdateWizardDiplomacyPage();
    void UpdateWizardWorldOptionsPage();
    void UpdateWizardGeneralOptionsPage();
    void UpdateWizardStartConditionsPage();
    void UpdateWizardVictoryConditionsPage();
    // The "SequenceIDs" index of a slot's portrait: 72, 73 or 74.
    int32 GetComputerPlayerSequence(int32 slot) const;
    static constexpr int32 kCampaignMissionCount = 8;
    bool IsCampaignMissionCompleted(int32 mission) const;
    // 0 none, 1 bronze, 2 silver, 3 gold.
    int32 GetCampaignMissionMedal(int32 mission) const;
    void UpdateCampaignMissionButtons();
    bool GetCampaignProgress(int32 mission) const { return m_CampaignProgress[mission]; }
    bool IsComputerPlayerInOtherSlot(int32 profileGUID) const;
    void UpdateComputerPlayerRow(const std::vector<int32>& profiles, const GUIPointerArray<CGUIWndButton>& buttons,
                                 const GUIPointerArray<CGUIWndLabel>& frames,
                                 const GUIPointerArray<CGUIWndLabel>& portraits,
                                 const GUIPointerArray<CGUIWndLabel>& names);
    int32 GetSelectedComputerPlayerSlot() const { return m_SelectedComputerPlayerSlot; }
    void UpdateEndlessGamePresetsPage();
    int32 GetLastNarratorSound() const { return m_LastNarratorSound; }
    // Portrait speech: 1 idle wait, 2 speaking, 3 waiting after a selection, 4 held.
    void SetCharacterAudioState(int32 slot, int32 state);
    void UpdateCharacterAudio();
    int32 GetCharacterAudioState() const { return m_CharacterAudioState; }
    int32 GetCharacterAudioSlot() const { return m_CharacterAudioSlot; }
    // Each GUI frame: while an endless-game card shows, its portraits' speech goes on.
    void Update() override;
    // --- Credits card ---------------------------------------------------------------------
    // Credits states: 0 text and outtakes, 1 the closing video rises and
    // grows, 2 it plays, 3 it has ended.
    int32 StartCredits();
    int32 StopCredits();
    // One step of the credits (the card's UPDATE_CREDITS).
    void UpdateCredits();
    bool IsCreditsVideoPlaying();
    // The first child "CREDITS_LABEL" of "CREDITS_PARENT", when it is a credits label.
    CGUIWndCreditsLabel* FindCreditsLabel();
    int32 GetCreditsState() const { return m_CreditsState; }
    int32 GetCreditsOuttake() const { return m_CreditsOuttake; }
    int32 GetCreditsOuttakePhase() const { return m_CreditsPhase; }
    // The handle of the outtake line being spoken, -1 when none.
    int32 GetCreditsSpeech() const { return m_CreditsSpeech; }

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
    CUsercontentListUpdater* GetUsercontentList() const { return m_UsercontentList.get(); }
    bool IsUsercontentDisclaimerAccepted() const { return m_UsercontentDisclaimerAccepted; }
    int32 GetSelectedUsercontent() const { return m_SelectedUsercontent; }
    void SelectUsercontent(int32 id);
    // The row that holds the entry; -1 when none does.
    int32 FindUsercontentSlot(int32 id);
    void ResizeUsercontentSlots(size_t count);
    size_t GetUsercontentSlotCount() const { return m_UsercontentSlots.GetCount(); }
    CUsercontentSlot& GetUsercontentSlot(size_t row) { return m_UsercontentSlots[row]; }
    // The popup of a typed savegame name that is refused.
    static constexpr int32 kTextRefusedSaveName = 124316;
    // The longest name a savegame may be given.
    static constexpr int32 kMaxSaveNameLength = 100;
    // Whether a typed name may become a savegame's file name in the folder.
    static bool IsAcceptableSaveName(const CZQStringW& name);
    // --- Options card (MainMenuOptions*.cpp) ---------------------------------------------
    using SDisplayMode = SMainMenuDisplayMode;
    static constexpr int32 kRenderValueCount = 20;
    void UpdateOptionsPages();
    void BuildCommonOptionsPage();
    void BuildGraphicsOptionsPage();
    void BuildSoundOptionsPage();
    void BuildInterfaceOptionsPage();
    // The screen change of the settings' mode, carried out at once.
    void RequestCommonScreenChange();
    void SetGraphicsOption(const CZQString& name, int32 value);
    // The popup's confirmation: the working copy becomes the settings.
    void ApplyGraphicsSettings();
    CZQStringW GetSoundDriverDisplayName(const CZQString& name) const;
    // Whether the current profile holds the achievement that unlocks it.
    bool IsSilverShipUnlocked() const;
    bool IsGoldenShipUnlocked() const;
    // The key capture: while a row is captured (0 or more) every key goes to it.
    void FillKeyOptions();
    void CancelKeyCapture();
    void OnKeyCaptured(const CKeyDef& key);
    bool IsKeyCaptureActive() const { return m_DialogIndex >= 0; }
    void HandleKey(const CKeyDef& key) { OnKeyCaptured(key); }
    // The captured row, -1 none.
    int32 m_DialogIndex = -1;
    static constexpr int32 kSoundDriverTextCount = 12;
    // The sound back end's driver names and their texts, in its list's order.
    static const std::pair<const char*, int32> kSoundDriverTextTable[kSoundDriverTextCount];
    const std::vector<SDisplayMode>& GetOfferedDisplayModes() const { return m_DisplayModes; }
    const std::vector<int32>& GetGraphicsWorkingCopy() const { return m_GraphicsWorkingCopy; }
    int32 GetGraphicsWorkingVSync() const { return m_GraphicsWorkingVSync; }
    bool IsGraphicsPageOpen() const { return m_GraphicsPageOpen; }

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

    // --- Web dialog (MainMenuWebDialog.cpp) ----------------------------------------------
    void SetOnlineStorage(COnlineStorageInterface* storage) { m_OnlineStorage = storage; }
    void ResizeWebScreenshotSlots(size_t count);
    void ResizeWebSavegameSlots(size_t count);
    void ResizeWebUsercontentSlots(size_t count);
    // 0, 1, 2 for "SCREENSHOT", "SAVEGAME", "SCENARIO" (exact); -1 otherwise.
    static int32 ParseWebFileKind(const CZQString& kind);
    CZQStringW GetScreenshotsFolder() const;
    // The screenshot view's texture, 0 none.
    uint32 GetScreenshotTexture() const { return m_ScreenshotTexture; }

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
    template <class Slot>
    void UpdateWebFileList(int32 kind, GUISlotList<Slot>& slots);
    // Whether the companion link can take a request; the info popup says so when not.
    bool IsWebRequestPossible() const;
    // "POPUP_INFO" with the text, through the main control when there is one.
    void ShowInfoPopup(int32 text) const;
    bool ReadSavegameUploadAttributes(const CZQStringW& path, COnlineAttributes& attributes) const;
    COnlineStorageInterface* m_OnlineStorage = nullptr;
    uint32 m_ScreenshotTexture = 0;
    void FillSoundDriverTexts();
    // -1 the master volume's slider, 0 to 5 a group's; null otherwise.
    CGUIWndSlider* GetVolumeSlider(int32 group);
    CPlayerProfile* GetCurrentOptionsProfile() const;
    // An interface choice into the current profile, then the page rebuilt.
    int32 SetInterfaceOption(int32 key, int32 value);
    void ShowWindow(CGUIWnd* window, bool show);
    void ShowTopCard();

    CPlayerProfiles* m_Profiles = nullptr;
    CMainMenuDeleteProfileListener m_DeleteProfileListener{this};
    std::vector<int32> m_OfferedPortraits;
    std::vector<int32> m_OfferedEmblems;
    std::vector<int32> m_OfferedColors;
    std::vector<int32> m_OrnamentBuyList;
    std::vector<int32> m_PortraitBuyList;
    std::vector<int32> m_ColorBuyList;
    std::vector<int32> m_EmblemBuyList;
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
    // The user-content card: its list (made anew on each opening), the
    // disclaimer accepted this run, the selected entry (-1 none).
    std::unique_ptr<CUsercontentListUpdater> m_UsercontentList;
    bool m_UsercontentDisclaimerAccepted = false;
    int32 m_SelectedUsercontent = -1;
    // Driver name to text GUID, filled by the sound options.
    std::map<std::string, int32> m_SoundDriverTexts;
    std::vector<SDisplayMode> m_DisplayModes;
    // The graphics page edits this copy of the render values; only the
    // popup's confirmation moves it into the settings.
    std::vector<int32> m_GraphicsWorkingCopy = std::vector<int32>(kRenderValueCount, 0);
    int32 m_GraphicsWorkingVSync = 0;
    bool m_GraphicsPageOpen = false;
    int32 m_InitCount = 0;
    // Game set-up pages: -1 until a slot is chosen; the campaign's open
    // missions; the narrator's last line; the portrait speech's state and
    // speaker (its deadline is m_IdleAudioDeadline, 0 unset).
    int32 m_SelectedComputerPlayerSlot = -1;
    bool m_CampaignProgress[kCampaignMissionCount] = {};
    int32 m_LastNarratorSound = 0;
    int32 m_CharacterAudioState = 0;
    int32 m_CharacterAudioSlot = -1;
    void PlayNarrator(int32 speech);
    void UpdateCreditsOuttake();
    int32 m_CreditsState = 0;
    int32 m_CreditsOuttake = 0;
    int32 m_CreditsPhase = 0;
    int32 m_CreditsLine = 0;
    int32 m_CreditsSpeech = -1;
    uint32 m_CreditsPhaseStart = 0;
    uint32 m_CreditsReferenceTime = 0;
    uint32 m_CreditsLastRise = 0;
    float m_CreditsRise = 0.0f;
    SGUIRectF m_CreditsVideoRect;
    SGUIRectF m_CreditsGrowthStart;
    // Fixed when the credits label is made.
    RECT m_CreditsVideoStart{0, 0, 0, 0};
};
