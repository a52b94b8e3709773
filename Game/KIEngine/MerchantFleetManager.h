#pragma once
// The merchant fleets of the third parties: which fleet settings apply to a
// player, which players a fleet may visit, the order of a player's
// warehouses on a fleet's route, and the trade between a fleet and a
// warehouse. A third party's scripts drive the fleets; this keeps no state
// of its own (the started flags live in the calling engine's CKIAPI).

#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CInOut;
struct SBalancingFleetLevel;
struct SBalancingMerchantFleet;

class CMerchantFleetManager {
public:
    static constexpr int32 kNationCount = 18;
    static constexpr int32 kFlagPlayerCount = 8;
    using StartedFlags = uint8[kNationCount][kFlagPlayerCount];

    // The player action a finished fleet trade sends to the warehouse owner.
    static constexpr int32 kTradeAction = 60;
    // The game message a player gets when a nation's fleet starts visiting it.
    static constexpr int32 kStartedMessage = 90;

    explicit CMerchantFleetManager(CGameEngine* engine = nullptr) : m_GameEngine(engine) {}
    // The game the calls act on (the calling module's).
    void SetGameEngine(CGameEngine* engine) { m_GameEngine = engine; }

    // The nation's name ("Player" … "Sultan"); empty outside 0..17.
    static const char* GetNationName(int32 nation);
    // "m_MerchantFleetStarted<Nation>" with the 8 flag bytes, nation by nation.
    static bool SerializeStartedFlags(StartedFlags& flags, CInOut& archive);

    // The fleet settings of the nation; null for nation 0, outside 0..17 or
    // without balancing data.
    static const SBalancingMerchantFleet* GetSettings(int32 nation);
    // The last row whose achievement is 0 or owned by the player; null when
    // none qualifies.
    const SBalancingFleetLevel* SelectRow(int32 nation, int32 player) const;

    // The values of the row selected for the third party's nation and the
    // player; 0 when there is none.
    int32 GetFirstRouteDelay(int32 thirdParty, int32 player) const;
    int32 GetNextRouteDelay(int32 thirdParty, int32 player) const;
    int32 GetFleetSize(int32 thirdParty, int32 player) const;
    int32 GetShipType(int32 thirdParty, int32 player) const;

    // Appends the players 0..7 that the third party's fleet may visit now;
    // each is told once per nation (its flag is set).
    void CollectFleetTargets(StartedFlags& flags, int32 thirdParty, std::vector<int32>& list) const;
    // Appends the player's warehouses (the first of each island) nearest
    // first from the start object, each measured from the one before, then
    // the start object.
    void PlanRoute(int32 player, std::vector<int32>& list, int32 startHID) const;
    // The trade between the third party's fleet and the warehouse of the
    // object's owner on the object's island.
    void MerchantFleetTradeWithKontor(int32 thirdParty, int32 hid) const;

private:
    // The nation of the player 0..29; 0 without one.
    int32 NationOf(int32 player) const;
    const SBalancingFleetLevel* RowFor(int32 thirdParty, int32 player) const;

    CGameEngine* m_GameEngine;
};
