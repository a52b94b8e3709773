#pragma once
// The third party object (type 26): the settlement or station of a
// computer-controlled third party. Each tick it checks which player's trade
// reach arrives at its gate object; the scripts send its caravans, spawn
// its sub-objects and hand out its rewards through CallFunction.

#include "Game/GameObjectProperty.h"
#include "Game/QuestManager/QuestReward.h"

#include <vector>

class CPropertyDataThirdpartyObject;
class CPropertyDataThirdPartyTrade;
class CQuestInstance;

class CPropertyThirdPartyObject : public CGameObjectProperty {
public:
    enum EFunction : int32 {
        FN_SET_CARAVAN_ARRIVED = 0x1B2F0DD,
        FN_IS_ON_COOLDOWN = 0x1B4CEFE,
        FN_INVENTOR_REWARD = 0x1B53B1A,
        FN_PILGRIMAGE_HONOUR = 0x1B7E899,
        FN_NEAREST_STORAGE = 0x1BA23C9,
        FN_SPAWN_SUB_OBJECT = 0x1BB543A,
        FN_HAS_CARAVAN_ARRIVED = 0x1BBA2F5,
        FN_CARAVAN_DONE = 0x1BFC9E5,
    };
    // Info-layer entries of the harbours and the gate.
    static constexpr int32 kInfoOutOfRange = 20;
    static constexpr int32 kInfoWithoutStreet = 21;
    static constexpr int32 kInfoOccidentHarbour = 24;
    static constexpr int32 kInfoOrientHarbour = 25;
    static constexpr int32 kMessageConnectionLost = 303000;

    int32 GetTypeID() const override { return PROPERTYTYPE_THIRDPARTYOBJECT; }
    bool NeedsUpdate() const override;
    int32 GetSize() const override
    {
        return static_cast<int32>(sizeof(*this) + m_SubObjects.capacity() * sizeof(int32));
    }
    void Create(int32 mode) override;
    void Notify(int32 /*mode*/) override {}
    void Destroy(int32 reason) override;
    // The gate check.
    void Update() override;
    bool StopAction(int32 /*reason*/) override { return true; }
    bool Serialize(CInOut& ar, bool savegame) override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    void FindGate();
    // The caravan unit's HID, -1 when none was sent.
    int32 SendCaravan(int32 parameter, const std::vector<std::pair<int32, int32>>& goods);
    // The sub-object's HID, 0 when none was made.
    int32 SpawnSubObject(int32 guid, const char* dummy, int32 animation);
    int32 GetCooldownRemaining(bool percent) const;
    int32 GetGatePlayer() const;
    void GetProducedUnit(int32& unitGUID, int32& tooltipGUID) const;
    bool HasTradeData() const;
    CQuestInstance* GetGetWaresQuest() const;
    // A purchase from the object: the cooldown starts with the asset's "TradeCooldown".
    void StartCooldown();
    // The scripts' rewards: the inventor's draw into the player's storage on
    // the island, and the pilgrimage's honour (the message id).
    void InventorReward(int32 player);
    int32 PilgrimageHonour(int32 player, int32 islandID);

    bool m_isCaravanActive = false;
    int32 m_cooldownTime = 0;
    int32 m_cooldownLength = 100;
    int32 m_GateHID = 0;
    bool m_CaravanHasArrived = false;
    std::vector<int32> m_SubObjects;
    TransActionItem m_LastReward;

private:
    const CPropertyDataThirdpartyObject* ObjectData() const;
    const CPropertyDataThirdPartyTrade* TradeData() const;
    int32 NearestStorage() const;
};
