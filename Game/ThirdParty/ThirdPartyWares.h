#pragma once
// The small economy of a computer-controlled party: per resident level 7 to
// 10 an activation keeps the party's warehouse stocked with the wares it
// sells or buys (produced or consumed on random timers) and fills a row of
// item slots from reward pools; a player may pay to shuffle the items.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CInOut;
class CPlayer;
class CWarehouse;
class CProfileDataHonourTradeData;
struct ProfileLevelTradeData;

class CThirdPartyProductActivation : public CAccess
{
public:
    static constexpr int32 kNoLevel = 11;

    bool Serialize(CInOut& ar) override;
    void Update();
    bool CanBuyProducts(int32 player) const;
    bool CanBuyItems(int32 player) const;
    // The level's trade data of the party's profile; null without one.
    const ProfileLevelTradeData* GetLevelTradeData() const { return LevelData(); }
    // The offered items, empty slots left out.
    void GetCurrentItems(std::vector<int32>& items) const;
    void ShuffleItems(int32 player);
    bool CanShuffle(int32 player) const;
    int32 GetShuffleCooldownPercent() const;
    int32 GetShuffleRemainingTime() const;
    int32 GetShuffleHonourCost() const;
    int32 GetShuffleGoldCost() const;
    bool IsShuffleAvailable() const;
    // The Emperor (16) and Sultan (17) slots of a nation.
    void OnObjectCountChanged(int32 nation);
    void OnPlayerMet(int32 nation);

    std::vector<int32> m_CurrentItems;
    int32 m_PlayerID = -1;
    int32 m_Level = kNoLevel;
    std::map<int32, int32> m_NextProducingTime;
    int32 m_NextItemProduceTime = -1;
    int32 m_NextShuffleItemsTime = 0;

private:
    const CProfileDataHonourTradeData* Group() const;
    const ProfileLevelTradeData* LevelData() const;
    CWarehouse* Warehouse() const;
    void FillSlots(bool fromScratch);
    // The drawn item (0 none) for the slot, from the pool its conditions choose.
    int32 DrawForSlot(int32 slot, const std::vector<int32>& excluded) const;
    int32 DrawFromPool(int32 pool, const std::vector<int32>& excluded) const;
    void PutItem(int32 slot, int32 item);
};

class CThirdPartyWares : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;
    void Init(int32 player);
    void Update();
    CThirdPartyProductActivation* Find(int32 level);
    const CThirdPartyProductActivation* Find(int32 level) const;
    void OnObjectCountChanged(int32 player);
    void OnPlayerMet(int32 player);

    int32 m_PlayerID = -1;
    std::map<int32, CThirdPartyProductActivation> m_ActivationLevels;
};

// Whether some active human player in 0..7 has met a party of the nation.
bool IsNationMetByHuman(int32 nation);
// Some active human player in 0..7 holds all titles of "OrientTitles" but one.
bool IsOrientConditionMet();
