/*
 * Holds the values of four quest task groups and offers getters but no setters for them. Each
 * class names its slot in CQuestDataContainer through GROUP_ID and is filled by Serialize, which
 * begins with CopyFromDefaults. Members start at zero, false or empty, and a group keeps these
 * values where neither the defaults nor the file supply anything.
 */
#pragma once
// Tasks about ships, goods and sea charts: ships of given kinds to bring
// (GetShips), goods and items to deliver (GetWares), islands to chart
// (MapQuest) and goods to hold (NeededWaresQuest).

#include "data/QuestDataContainer.h"

#include <vector>

class CQuestDataGetShips : public CQuestData {
public:
    // Ties the class to its entry in the container's group enum; two group classes must not share
    // an id.
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETSHIPS;
    explicit CQuestDataGetShips(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Refers to the group's own list, so the reference ends with the group, and its content
    // changes when Serialize runs again.
    const std::vector<SQuestShipCount>& GetShips() const { return m_Ships; }

private:
    std::vector<SQuestShipCount> m_Ships;
};

class CQuestDataGetWares : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETWARES;
    explicit CQuestDataGetWares(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Goods index 0..67; no range check.
    int32 GetWaresToGet(int32 product) const { return m_WaresToGet[product]; }
    const std::vector<SQuestItemCount>& GetItemsToGet() const { return m_ItemsToGet; }
    int32 GetSpawnedShip() const { return m_SpawnedShip; }
    bool GetUserChoosesAmount() const { return m_UserChoosesAmount; }
    int32 GetShipDelay() const { return m_ShipDelay; }
    bool GetShipMovesAway() const { return m_ShipMovesAway; }
    int32 GetShipDamage() const { return m_ShipDamage; }

private:
    // One slot for each product, addressed directly by the goods index. The {} sets all slots to
    // zero, so goods that neither the defaults nor the file mention read as 0.
    int32 m_WaresToGet[kProductCount] = {};
    std::vector<SQuestItemCount> m_ItemsToGet;
    int32 m_SpawnedShip = 0;
    bool m_UserChoosesAmount = false;
    int32 m_ShipDelay = 0;
    bool m_ShipMovesAway = false;
    int32 m_ShipDamage = 0;
};

class CQuestDataMapQuest : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_MAPQUEST;
    explicit CQuestDataMapQuest(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetMapCount() const { return m_MapCount; }
    // Goods index 0..67; no range check.
    int32 GetMapProducts(int32 product) const { return m_MapProducts[product]; }
    int32 GetMapDuration() const { return m_MapDuration; }
    int32 GetMapMessage() const { return m_MapMessage; }
    int32 GetIslandsWithoutMapCount() const { return m_IslandsWithoutMapCount; }
    int32 GetMappingFailedMessage() const { return m_MappingFailedMessage; }
    const std::vector<int32>& GetMapItems() const { return m_MapItems; }
    int32 GetMapUnit() const { return m_MapUnit; }
    // A StatusIcon index.
    int32 GetMapInfoLayer() const { return m_MapInfoLayer; }

private:
    int32 m_MapCount = 0;
    // Indexed like m_WaresToGet: slot 67 is the last valid one.
    int32 m_MapProducts[kProductCount] = {};
    int32 m_MapDuration = 0;
    int32 m_MapMessage = 0;
    int32 m_IslandsWithoutMapCount = 0;
    int32 m_MappingFailedMessage = 0;
    std::vector<int32> m_MapItems;
    int32 m_MapUnit = 0;
    // Stored as the number that Enum gets from StatusIconTable; 0 until a defaults copy or the
    // file sets it.
    int32 m_MapInfoLayer = 0;
};

class CQuestDataNeededWaresQuest : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_NEEDEDWARESQUEST;
    explicit CQuestDataNeededWaresQuest(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<SQuestProductCount>& GetNeededWares() const { return m_NeededWares; }

private:
    std::vector<SQuestProductCount> m_NeededWares;
};
