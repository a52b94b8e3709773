#pragma once
// The data of one computer-controlled party (or of a human player's own
// party record): the message definitions of its AI profile per message
// type, its audio pools, what the local player last did towards it, and the
// production of ships for parties with a ship spawner.

#include "Game/ThirdParty/ThirdPartyMessage.h"
#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CPlayer;
class CQuestInstance;
class CThirdPartyDiplomacy;
class CThirdPartyProductActivation;
class CThirdPartyShipTrade;
class CThirdPartyWares;

// The AI profile a player plays (a computer player's binding, else its own GUID).
int32 GetPlayerProfileGUID(const CPlayer& player);
// The listed quest instance of that id, or null.
CQuestInstance* FindListedQuestInstance(int32 questID);

class CThirdPartyData : public CAccess
{
public:
    static constexpr int32 kTypeCount = 221;
    static constexpr int32 kAudioPoolCount = 159;
    static constexpr int32 kPlayerCount = 30;

    CThirdPartyData() = default;
    ~CThirdPartyData() override;
    CThirdPartyData(const CThirdPartyData&) = delete;
    CThirdPartyData& operator=(const CThirdPartyData&) = delete;

    // Rebuilds the data from the AI profile; true when it has a message group.
    bool Init(int32 player, int32 profileGUID);
    bool Serialize(CInOut& ar) override;
    void ClearMessages();
    // The per-tick work.
    void Update();
    void ReloadAudioPools();
    // The subtitles switch decides which of the profile's message lines are
    // taken: the party's pools are read again.
    void ReloadMessageTexts() { ReloadAudioPools(); }

    int32 HandlePlayerAction(int32 type, int32 acting, int32 other, int32 third = -1,
                             const std::vector<int32>& yes = {}, const std::vector<int32>& no = {},
                             int32 amount = 0, const std::vector<int32>& extra = {}, int32 islandID = -1,
                             int32 hid = 0);
    int32 HandleQuestAction(int32 player, int32 type, int32 questOwner, int32 questID,
                            const std::vector<int32>& yes = {}, const std::vector<int32>& no = {});
    int32 HandleTreatyAction(int32 type, int32 acting, int32 other, int32 treaty, int32 third, int32 amount,
                             const std::vector<int32>& yes, const std::vector<int32>& no, int32 profileGUID);
    // The first message id, else -1.
    int32 OnCityStatusReached(int32 acting, int32 other, int32 level, int32 islandID);
    int32 OnQuestFinishedByProfile(int32 acting, int32 profileGUID, int32 third);
    int32 OnObjectBuilt(int32 builder, int32 hid, int32 islandID);
    int32 FireScenarioMessage(int32 player, int32 value);


    int32 FireMessage(CThirdPartyMessage* definition, int32 type, int32 player, int32 acting, int32 other,
                      int32 third, const std::vector<int32>& yes, const std::vector<int32>& no, int32 amount,
                      const std::vector<int32>& extra, int32 islandID, int32 hid, int32 questID);
    void ApplyReaction(int32 reaction, int32 player, int32 value);
    // The state changes of a fired definition that a lock-step command
    // carries for the types the local GUI alone raises.
    void ApplyPostedFiring(int32 type, int32 index, int32 player, bool fired);

    // The role of the acting player towards the player concerned, and the
    // reputation level between the owner and that player (-1: none).
    int32 GetExecutorRole(int32 acting, int32 other, int32 player) const;
    int32 GetReputationLevel(int32 type, int32 player) const;

    CThirdPartyMessageList* GetList(int32 type)
    {
        return type >= 0 && type < kTypeCount ? &m_Lists[type] : nullptr;
    }
    const CAudioPool* GetAudioPool(int32 pool) const
    {
        return pool >= 0 && pool < kAudioPoolCount ? &m_AudioPools[pool] : nullptr;
    }
    // The party's parts made from its profile's groups; null when it has none.
    CThirdPartyDiplomacy* GetDiplomacy() const { return m_Diplomacy; }
    CThirdPartyWares* GetWares() const { return m_Wares; }
    CThirdPartyShipTrade* GetShipTrade() const { return m_ShipTrade; }
    // One entry of the party's trade-ware lists.
    struct STradeWare {
        int32 m_Ware = 0;
        // The party offers the ware for sale.
        bool m_Offer = false;
    };
    // Searches the ware lists of the levels 7 to 10 for the ware; false when none lists it.
    bool FindTradeWare(int32 ware, STradeWare& entry) const;
    // The wares part's activation of a resident level; null without one.
    CThirdPartyProductActivation* FindWare(int32 level) const;
    // An item the party offers, with the slot that holds it and that slot's pools.
    struct SOfferedItem {
        int32 m_ItemGUID = 0;
        int32 m_Level = 0;
        int32 m_Slot = -1;
        int32 m_ItemPool = 0;
        int32 m_EmperorItemPool = 0;
        int32 m_SultanItemPool = 0;
        int32 m_OrientItemPool = 0;
    };
    // Searches the offers of the levels 7 to 10, in that order; false when none holds the GUID.
    bool FindOfferedItem(int32 guid, SOfferedItem& entry) const;
    // Whether some level 7 to 10 offers that profile.
    bool OffersProfile(int32 profileGUID) const;
    // Appends the activations of the levels 0 to 10 that exist, in level order.
    void CollectWareEntries(std::vector<CThirdPartyProductActivation*>& out) const;

    int32 m_PlayerID = -1;
    int32 m_ProfileGUID = 0;
    int32 m_LastLocalAction = 0;
    int32 m_LastShownType = 0;
    int32 m_LastLocalActionTime = 0;
    int32 m_NextShipProductionTime = 0;

private:
    bool IsKnown(int32 player, int32 type) const;
    // Gates and effects of a definition shared by the direct and the posted path.
    void ApplyFiredState(CThirdPartyMessage& definition, int32 player, bool declareWarNow);
    void UpdateShipProduction();
    int32 FireCollected(int32 type, const std::vector<CThirdPartyMessage*>& found, int32 player, int32 acting,
                        int32 other, int32 third, const std::vector<int32>& yes, const std::vector<int32>& no,
                        int32 amount, const std::vector<int32>& extra, int32 islandID, int32 hid, int32 questID,
                        bool firstResult);

    CThirdPartyMessageList m_Lists[kTypeCount];
    // While set, what fires was raised on this machine alone (small talk).
    bool m_RaisingSmallTalk = false;
    CAudioPool m_AudioPools[kAudioPoolCount];
    CThirdPartyWares* m_Wares = nullptr;
    CThirdPartyDiplomacy* m_Diplomacy = nullptr;
    CThirdPartyShipTrade* m_ShipTrade = nullptr;
};
