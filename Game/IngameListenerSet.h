#pragma once
// The game's in-game menu listeners, one per table index (1 to 33), made at
// the level start and deleted in table order with the game. The game library
// does not link the menus: each entry is made by the creator the program
// installs for its index; an index without a creator stays null. Later
// menus add their creators; the rest of the game reaches an entry through
// the typed accessors of menus/InGameListeners.h, which answer null while it
// is missing. The last entry, the event hook, is no listener: it comes from
// its own creator and is the GUI core's event hook while the set holds it.

#include "platform/PlatformTypes.h"

#include <array>

class CEventHookInterface;
class CGameEngine;
class CGUIListener;
class IDiplomacyMenuState;
class IMenuButtonsState;

class CInGameListenerSet
{
public:
    static constexpr int32 kEntryCount = 33;
    // Table indices the code names.
    static constexpr int32 kTransferPopupListener = 1;
    static constexpr int32 kCSPWarehouseListener = 2;
    static constexpr int32 kActiveTradeListener = 3;
    static constexpr int32 kNeutralBaseListener = 4;
    static constexpr int32 kNeutralBuildingListener = 5;
    static constexpr int32 kShipMenuListener = 6;
    static constexpr int32 kWarehouseMenuListener = 7;
    static constexpr int32 kBuildmenuListener = 8;
    static constexpr int32 kInfobar = 9;
    static constexpr int32 kGlobalInfoDetailListener = 10;
    static constexpr int32 kInfobarIslandInfoListener = 11;
    static constexpr int32 kObjectMenuListener = 12;
    static constexpr int32 kHousePortraitListener = 13;
    static constexpr int32 kObjectmenuResourceListener = 14;
    static constexpr int32 kSetWindowListener = 15;
    static constexpr int32 kSaveMessageListener = 16;
    static constexpr int32 kActionBarListener = 17;
    static constexpr int32 kActionButtonBook = 18;
    static constexpr int32 kRightClickFrameListener = 19;
    static constexpr int32 kObjectListListener = 20;
    static constexpr int32 kMenuButtonsListener = 21;
    static constexpr int32 kFullscreenDialogsMenuListener = 22;
    static constexpr int32 kQuestLogListener = 23;
    static constexpr int32 kMilitaryBuildingListener = 24;
    static constexpr int32 kMarineBuildingListener = 25;
    static constexpr int32 kDiplomacyMenuListener = 26;
    static constexpr int32 kMultiselectionListener = 27;
    static constexpr int32 kMarketplaceListener = 28;
    static constexpr int32 kManufactoryListener = 29;
    static constexpr int32 kNewsMenuListener = 30;
    static constexpr int32 kCultureMenuListener = 31;
    static constexpr int32 kObjectMenuPublicListener = 32;
    static constexpr int32 kEventHook = 33;
    using Creator = CGUIListener* (*)(CGameEngine* engine);
    using HookCreator = CEventHookInterface* (*)(CGameEngine* engine);

    CInGameListenerSet() = default;
    ~CInGameListenerSet() { Destroy(); }
    CInGameListenerSet(const CInGameListenerSet&) = delete;
    CInGameListenerSet& operator=(const CInGameListenerSet&) = delete;

    // The creator of a table index (1 to 33); others are ignored.
    static void SetCreator(int32 index, Creator creator)
    {
        if (index >= 1 && index <= kEntryCount)
            s_Creators[index - 1] = creator;
    }
    // The creator of the event hook (the last entry); null makes none.
    static void SetEventHookCreator(HookCreator creator) { s_HookCreator = creator; }
    // The entries in table order; the old ones go first. The event hook
    // becomes the GUI core's.
    void Create(CGameEngine* engine);
    // Deletes the entries in table order; null entries are skipped. The GUI
    // core's event hook is cleared while it is this set's.
    void Destroy();
    // The entry of a table index, null when none.
    CGUIListener* Get(int32 index) const
    {
        return index >= 1 && index <= kEntryCount ? m_Entries[index - 1] : nullptr;
    }
    // The set's event hook, null when none was made.
    CEventHookInterface* GetEventHook() const { return m_EventHook; }

    // The menu buttons' campaign restrictions (entry 21), null without them.
    IMenuButtonsState* GetMenuButtonsState() const;
    // The diplomacy menu (entry 26), null without it.
    IDiplomacyMenuState* GetDiplomacyMenuState() const;
    // The object list's entry and exit of a local player's object; nothing
    // without the list.
    void AddToObjectList(int32 hid) const;
    void RemoveFromObjectList(int32 hid) const;
    // The diplomacy menu's stored value under a key; -1 without one.
    int32 GetDiplomacyValue(int32 key) const;
    // Once per GUI frame while a game engine exists.
    void UpdateCameraView();

private:
    std::array<CGUIListener*, kEntryCount> m_Entries{};
    CEventHookInterface* m_EventHook = nullptr;
    static inline std::array<Creator, kEntryCount> s_Creators{};
    static inline HookCreator s_HookCreator = nullptr;
};

// The name the object menus use.
using CIngameListenerSet = CInGameListenerSet;
