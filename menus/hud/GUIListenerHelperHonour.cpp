// The honour items a third party offers in its "FeatureLevel" table: a cell's
// upgrade chain, what the local player owns of it and its purchase.

#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <set>
#include <string>

namespace
{
constexpr int32 kLevelMarkers = 3;

// The current player's number, or -1 without an engine or when it lies outside 0 to kPlayerCount -
// 1. Callers rely on -1 failing their player >= 0 tests.
int32 LocalPlayer()
{
    const CGameEngine* engine = g_GameEngine;
    return engine && engine->m_CurPlayerID >= 0 && engine->m_CurPlayerID < CWorldManager::kPlayerCount
               ? engine->m_CurPlayerID
               : -1;
}

// The range tests come first, so the world is not asked about player -1 or about the GUIDs 0 and
// -1 that end a chain.
bool Owns(const CWorldManager& world, int32 player, int32 guid)
{
    return player >= 0 && guid > 0 && world.GetGuidCount(player, guid) > 0;
}

// Both costs at most 0; an item without costs is not free, it cannot be bought.
bool IsFree(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
    const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr;
    return cost && cost->GetHonorCost(SFeatureList()) <= 0 && cost->GetMoneyCost(SFeatureList()) <= 0;
}

// Only posts the command; without an engine or a control link nothing happens and the caller is
// not told.
void PostPurchase(int32 player, int32 guid)
{
    if (IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr)
        link->PostGameCommand({CGUIListenerHelper::kCmdBuyHonourItem, 2, player, guid});
}

// Points at the profile's own table, not a copy. Null stands for a bad id as well as for a missing
// player, profile or honour trade data, so callers need one test.
const std::vector<ProfileFeatureLevel>* FeatureTableOf(int32 id)
{
    const CGameEngine* engine = g_GameEngine;
    if (!engine || id < 0 || id >= CWorldManager::kPlayerCount)
        return nullptr;
    const CPlayer* party = engine->GetPlayer(id);
    const CProfileDataContainer* profile = party ? party->GetProfileData() : nullptr;
    const CProfileDataHonourTradeData* trade = profile ? profile->GetHonourTradeData() : nullptr;
    return trade ? &trade->GetFeatureLevel() : nullptr;
}

// The cell's feature; -1 (and tool tip -1) outside the row.
ProfileFeatureRef CellOf(const ProfileFeatureLevel& row, int32 column)
{
    if (column < 0 || column >= static_cast<int32>(row.m_Features.size()))
        return {-1, -1};
    return row.m_Features[static_cast<size_t>(column)];
}

template <class T>
T* Element(const std::string& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name.c_str()));
}
} // namespace

// With A and B owned and C not, a chain A, B, C gives C. Without a world or a valid local player
// the GUID comes back unchanged. A cycle whose items are all owned ends at the first GUID met
// again, so the result can be an owned item and the caller still has to ask whether it can be
// bought.
int32 CGUIListenerHelper::GetFirstUnownedUpgrade(int32 guid)
{
    const CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 player = LocalPlayer();
    std::set<int32> met;
    while (world && guid > 0 && Owns(*world, player, guid) && met.insert(guid).second) {
        CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
        const CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
        const CPropertyDataUpgradable* upgradable = asset ? asset->GetUpgradable() : nullptr;
        guid = upgradable ? upgradable->GetUpgradeGUID() : -1;
    }
    return guid;
}

int32 CGUIListenerHelper::CountUpgradeSteps(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    // Asset data whose upgrades form a cycle counts each item once.
    std::set<int32> met;
    int32 steps = 0;
    while (assets && guid > 0 && met.insert(guid).second) {
        const CPropertyDataContainer* asset = assets->FindByGUID(guid);
        const CPropertyDataUpgradable* upgradable = asset ? asset->GetUpgradable() : nullptr;
        if (!upgradable)
            break;
        // Counted before the next GUID is read, so an item that has the group but names no further
        // upgrade still adds a step.
        ++steps;
        guid = upgradable->GetUpgradeGUID();
    }
    return steps;
}

// Walks the whole chain once and can post purchases on the way, so even setting up a cell for
// display may send commands. Example: in A, B, C only A is free, and the player owns A and B. A
// leaves paid at 0, B makes paid and owned 1 and moves the result on to C, and C raises paid to 2.
// The outcome is C with 1 of 2 paid levels owned.
int32 CGUIListenerHelper::ResolveHonourItemChain(int32 guid, int32& owned, int32& paid)
{
    owned = 0;
    paid = 0;
    int32 result = guid;
    const CWorldManager* world = CWorldManager::GetWorldManager();
    if (guid <= 0 || !world)
        return result;
    const int32 player = LocalPlayer();
    // Asset data whose upgrades form a cycle ends the walk at the GUID met again.
    std::set<int32> met;
    for (int32 item = guid; item > 0 && met.insert(item).second; item = CWorldManager::GetAssetUpgradeGUID(item)) {
        ++paid;
        const bool free = IsFree(item);
        if (free)
            --paid;
        if (!Owns(*world, player, item)) {
            if (free && player >= 0 && world->CanBuyAchievement(player, item))
                PostPurchase(player, item);
            // An item not owned does not end the walk: the later ones still count towards paid and
            // may still be owned.
            continue;
        }
        // Takes over the count reached so far instead of adding one, so owning just the third of
        // three paid levels gives owned 3.
        owned = paid;
        result = item;
        const int32 next = CWorldManager::GetAssetUpgradeGUID(item);
        // A free next item is not offered, as the walk posts its purchase itself when it gets
        // there and the player may take it.
        if (next > 0 && !Owns(*world, player, next) && !IsFree(next))
            result = next;
    }
    return result;
}

void CGUIListenerHelper::SetupHonourItemCell(int32 id, int32 row, int32 column, const CZQString& button,
                                             const CZQString& iconLabel, const CZQString& bgPrefix,
                                             const CZQString& ownedPrefix)
{
    const CWorldManager* world = CWorldManager::GetWorldManager();
    const std::vector<ProfileFeatureLevel>* table = FeatureTableOf(id);
    if (!world || !table || row < 0 || row >= static_cast<int32>(table->size()))
        return;
    const int32 player = LocalPlayer();
    const ProfileFeatureRef cell = CellOf((*table)[static_cast<size_t>(row)], column);
    const int32 item = cell.m_Achievement;
    // A column outside the row yields item -1, which counts as locked. The chain then has 0 owned
    // and 0 paid levels, so the disabled icon shows and the button hides.
    const bool unlocked = item >= 0 && world->IsFeatureLevelUnlocked(row, player, *table);
    int32 owned = 0;
    int32 paid = 0;
    const int32 offer = ResolveHonourItemChain(item, owned, paid);
    const bool buyable = player >= 0 && world->CanBuyAchievement(player, offer) &&
                         world->IsUnlockedForPlayer(offer, player) && unlocked;

    // Icon and button share the place: the label shows once all paid levels are owned, the button
    // while one is lacking. Both carry the icon of the cell's first item; the offer only decides
    // whether the button is enabled.
    auto* icon = Element<CGUIWndLabel>(iconLabel.GetString());
    icon->SetIconGUID(item);
    icon->SetEnabled(unlocked);
    icon->SetVisible(owned >= paid, true, false);
    auto* buy = Element<CGUIWndButton>(button.GetString());
    buy->SetVisible(owned < paid, true, false);
    buy->SetEnabled(buyable);
    for (int32 state = 1; state <= 3; ++state)
        buy->StoreStateToolTip(cell.m_Tooltip, state, 0);
    buy->SetIconGUID(item, false);

    bool running = true;
    int32 level = item;
    std::set<int32> met;
    for (int32 k = 1; k <= kLevelMarkers; ++k) {
        // Never turns true again after one level fails, so the highlighted backgrounds form an
        // unbroken run from marker 1.
        running = running && world->IsUnlockedForPlayer(level, player) && unlocked;
        CGUIWnd* background = Element<CGUIWndLabel>(std::string(bgPrefix.GetString()) + "_" + std::to_string(k));
        // Backgrounds come in pairs, the even index for a level not reached and the odd one after
        // it for a reached one. Index 4 becomes 5 and later 4 again; an index that already fits
        // stays, so repeated calls do not drift.
        const int32 index = background->GetBackgroundIndex();
        if (running && index % 2 == 0)
            background->SetBackgroundIndex(index + 1);
        else if (!running && index % 2 != 0)
            background->SetBackgroundIndex(index - 1);
        background->SetVisible(unlocked, true, false);
        // Ownership is asked for this very level, free ones included, so the markers can differ
        // from the owned count above.
        Element<CGUIWndLabel>(std::string(ownedPrefix.GetString()) + "_" + std::to_string(k))
            ->SetVisible(unlocked && Owns(*world, player, level), true, false);
        // At the chain's end or on a GUID met again the level is no longer positive, and the
        // remaining owned markers hide.
        level = level > 0 && met.insert(level).second ? CWorldManager::GetAssetUpgradeGUID(level) : 0;
    }
}

void CGUIListenerHelper::BuyHonourItem(int32 id, int32 row, int32 column)
{
    const CWorldManager* world = CWorldManager::GetWorldManager();
    const std::vector<ProfileFeatureLevel>* table = FeatureTableOf(id);
    int32 item = -1;
    if (table && row >= 0 && row < static_cast<int32>(table->size()))
        item = CellOf((*table)[static_cast<size_t>(row)], column).m_Achievement;
    // The level is looked up afresh from what the player owns now, not taken from the offer found
    // when the cell was set up. An item of -1 passes through unchanged and fails the test below.
    item = GetFirstUnownedUpgrade(item);
    const int32 player = LocalPlayer();
    // GUID 0 passes the test but names nothing to buy.
    if (world && player >= 0 && item > 0 && world->CanBuyAchievement(player, item))
        PostPurchase(player, item);
}
