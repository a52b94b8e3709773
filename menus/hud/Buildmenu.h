#pragma once
// The build menu: the buildings the local player may build, by category on
// tabs, in a level view (tabs by residents' level and the two faction tabs)
// and a function view (tabs by building function). A click on a building's
// button hands it to the placement windows. The listener changes GUI state
// only; the one thing that reaches the world, the faction's player action,
// goes out as a game command.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <string>

class CGameEngine;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndLabel;

// The menu's events: number, name, handler. The numbers follow the names
// sorted without regard to case, '_' before letters.
#define QUOR_BUILDMENU_EVENTS(E) \
    E(1, "BUY_BUILD_ACHIEVEMENT", OnBuyBuildAchievement) \
    E(2, "ENDBUILD", OnEndBuild) \
    E(3, "SELECT_MENU_TAB", OnSelectMenuTab) \
    E(4, "STARTBUILD", OnStartBuild) \
    E(5, "STARTBUILD_FROM_SHIP", OnStartBuildFromShip) \
    E(6, "STARTPIPETTE", OnStartPipette) \
    E(7, "STARTREMOVE", OnStartRemove) \
    E(8, "TOGGLE_BUILDMODE_BUTTON", OnToggleBuildmodeButton) \
    E(9, "TOGGLE_MENU_TYPE", OnToggleMenuType) \
    E(10, "UPDATE_BUTTON_STATES", OnUpdateButtonStates) \
    E(11, "UPDATE_MENU_TABS", OnUpdateMenuTabs) \
    E(12, "UPDATE_THIRDPARTY_BUILDMENU", OnUpdateThirdpartyBuildmenu)

// The generated binding of the menu's dialog.
class BuildmenuBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kBuildmenu);
    static constexpr int32 kEventCount = 12;
    static constexpr int32 kTabCount = 6;
    static constexpr int32 kButtonCount = 35;
    static constexpr int32 kFactionRowCount = 3;
    static constexpr int32 kFactionButtonCount = 10;

    // Registers with the GUI core when one exists.
    BuildmenuBase();
    ~BuildmenuBase() override;

    // Events 3 and 8 take a number from parameter 0.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }

    virtual int32 OnBuyBuildAchievement(const CGUIEventContext& context) = 0;
    virtual int32 OnEndBuild(const CGUIEventContext& context) = 0;
    virtual int32 OnSelectMenuTab(int32 tab, const CGUIEventContext& context) = 0;
    virtual int32 OnStartBuild(const CGUIEventContext& context) = 0;
    virtual int32 OnStartBuildFromShip(const CGUIEventContext& context) = 0;
    virtual int32 OnStartPipette(const CGUIEventContext& context) = 0;
    virtual int32 OnStartRemove(const CGUIEventContext& context) = 0;
    virtual int32 OnToggleBuildmodeButton(int32 value, const CGUIEventContext& context) = 0;
    virtual int32 OnToggleMenuType(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateButtonStates(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateMenuTabs(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateThirdpartyBuildmenu(const CGUIEventContext& context) = 0;

protected:
    CZQString m_Buildmenu{"BUILDMENU"};
    CZQString m_CardLayout{"BUILDMENUTYPE_CARDLAYOUT"};
    CZQString m_CardOwn{"BUILDCARD_BUILDING_OWN"};
    CZQString m_CardFaction{"BUILDCARD_FACTION"};
    CZQString m_ToggleBuildtypeButton{"TOGGLE_BUILDTYPE_BTN"};
    CZQString m_ButtonBox{"BUILDMENU_BOXLAYOUT_BUTTONS"};
    CZQString m_GlobalBox{"BUILDMENU_GLOBAL_BOX"};
    CZQString m_AchievementRowLayout{"BUILDMENU_ACHIEVEMENT_ROW_LAYOUT"};
    CZQString m_MainLabel{"BUILDMENU_MAINLABEL"};
    CZQString m_LevelTextLabel{"BUILDMENU_LEVELTEXT_LABEL"};
    CZQString m_TabLabel{"BUILDMENU_TAB_LABEL"};
    CZQString m_ButtonPanel{"BUILDMENU_BUTTON_PANEL"};
    CZQString m_AchievementButtonBackground{"BUILDMENU_ACHIEVEMENT_BUTTON_BACKGROUND"};
    GUIPointerArray<CGUIWndButton> m_Tabs;
    GUIPointerArray<CGUIWndLabel> m_TabLabels;
    GUIPointerArray<CGUIWndButton> m_Buttons;
    // Row r's buttons at r * 10 + j, and their locks alike.
    GUIPointerArray<CGUIWndButton> m_FactionButtons;
    GUIPointerArray<CGUIWndLabel> m_Locks;
    GUIPointerArray<CGUIWndBoxLayout> m_FactionRowBoxes;
    GUIPointerArray<CGUIWndLabel> m_AchievementLabels;
    // Above rows 1 and 2; row 0 has none.
    GUIPointerArray<CGUIWndLabel> m_Separators;
};

class CBuildmenuListener : public BuildmenuBase
{
public:
    static constexpr const char* kFirstBlinkSequence = "data/config/gui/sequences/firstblink.xml";
    static constexpr const char* kBlinkSequence = "data/config/gui/sequences/ButtonHighlight.xml";
    // The categories of the faction tabs 4 and 5.
    static constexpr int32 kFirstFactionCategory = 9;
    static constexpr int32 kCategoryCount = 11;

    explicit CBuildmenuListener(CGameEngine* engine);
    ~CBuildmenuListener() override;

    // Each frame: a residents' level the game engine announced since the
    // last frame (its menu hint) makes that level's tab blink.
    void Update() override;

    int32 OnBuyBuildAchievement(const CGUIEventContext& context) override;
    int32 OnEndBuild(const CGUIEventContext& context) override;
    int32 OnSelectMenuTab(int32 tab, const CGUIEventContext& context) override;
    int32 OnStartBuild(const CGUIEventContext& context) override;
    int32 OnStartBuildFromShip(const CGUIEventContext& context) override;
    int32 OnStartPipette(const CGUIEventContext& context) override;
    int32 OnStartRemove(const CGUIEventContext& context) override;
    int32 OnToggleBuildmodeButton(int32 value, const CGUIEventContext& context) override;
    int32 OnToggleMenuType(const CGUIEventContext& context) override;
    int32 OnUpdateButtonStates(const CGUIEventContext& context) override;
    int32 OnUpdateMenuTabs(const CGUIEventContext& context) override;
    int32 OnUpdateThirdpartyBuildmenu(const CGUIEventContext& context) override;

    // The category a tab shows in a view (0 level, 1 function); -1 for the
    // function view's hidden tab 5 and for tabs outside 0..5.
    static int32 TabCategory(int32 view, int32 tab);
    // Whether the local player may build the GUID here: the build menu's
    // buttons, the action bar's build slots and the game set-up ask it.
    static bool CanBuildHere(CGameEngine* engine, int32 guid);
    bool CanBuildHere(int32 guid) const { return CanBuildHere(m_Engine, guid); }

    void SelectTab(int32 tab);
    void ApplyView();
    void UpdateTabs();
    void UpdateButtons();
    void UpdateThirdPartyPanel();
    void ResizePanel();
    // The game engine's page of a message: the level view on the page's tab.
    void OpenBuildMenuPage(int32 page);
    // A newly reached residents level: its tab blinks.
    void OnNewLevel(int32 level);
    // The trigger engine's blink set.
    void SetBlink(int32 guid, bool on);
    void ClearBlinks();
    void SetBlinkSequence(const std::string& file) { m_BlinkSequence = file; }

    // 0 the level view, 1 the function view (the activation manager's byte).
    static int32 GetView();
    static void SetView(int32 view);
    // The GUID the placement input places, -1 when none.
    static int32 GetPlacingGUID();

    int32 GetSelectedLevelTab() const { return m_LevelTab; }
    int32 GetSelectedFunctionTab() const { return m_FunctionTab; }
    int32 GetSelectedFactionTab() const { return m_FactionTab; }
    int32 GetTabToBlink() const { return m_TabToBlink; }
    int32 GetHighestTab() const { return m_HighestTab; }
    int32 GetPreparedButtonCount() const { return m_PreparedButtonCount; }
    const std::set<int32>& GetBlinkSet() const { return m_BlinkSet; }
    const std::string& GetBlinkSequence() const { return m_BlinkSequence; }

protected:
    // What the world says of the local player's progress: the highest
    // residents' and orient levels ever reached, and the developer switch
    // that lifts the building rules.
    struct SWorldProgress {
        int32 m_ResidentsLevelEver = 0;
        int32 m_OrientLevelEver = 0;
        bool m_RulesLifted = false;
    };
    virtual SWorldProgress ReadWorldProgress() const;

private:
    void SetTabCategory(int32 tab, int32 category);
    void UpdateOrdinaryButtons();
    void UpdateFactionButtons();
    void ShowBuildingButton(CGUIWndButton* button, int32 guid, int32 tooltip);
    void HideBuildingButton(CGUIWndButton* button);
    void UpdateBlink(CGUIWndButton* button, int32 guid);
    bool IsVisibleForPlayer(int32 intermediateLevel) const;
    bool IsBuildingUnlocked(int32 guid) const;
    bool IsRulesSwitchSet() const;
    // The first active player of nation 1, -1 when none.
    int32 FactionPlayer() const;
    void PostFactionAction(int32 factionPlayer);

    CGameEngine* m_Engine = nullptr;
    int32 m_LevelTab = 0;
    int32 m_FunctionTab = 0;
    int32 m_FactionTab = 0;
    int32 m_TabToBlink = -1;
    int32 m_HighestTab = -1;
    std::set<int32> m_BlinkSet;
    std::string m_BlinkSequence;
    bool m_ThirdPartyPanel = false;
    int32 m_PreparedButtonCount = 0;
    int32 m_SeenMenuHint = -1;
    // The revision of the trigger engine's marks last copied.
    uint32 m_SeenMarkRevision = 0;
};
