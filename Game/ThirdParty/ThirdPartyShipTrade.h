#pragma once
// The ships a computer-controlled party offers for sale: spawned near its
// warehouse up to a count per level, sold to players and computer parties,
// and ships bought from players.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CProfileDataShipTrade;

class CThirdPartyShipTrade : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;
    void Init(int32 player);
    void Update();
    void SellShip(int32 buyer, int32 shipHID);
    void BuyShip(int32 seller, int32 shipHID);
    bool CanBuyShip(int32 buyer, int32 shipHID) const;
    bool CanBuyShipGUID(int32 buyer, int32 guid) const;
    bool IsOffered(int32 shipHID) const;
    // Ships that are gone or dead leave the offer at each update, so a
    // running game and the same game after a load offer alike.
    void DropLostShips();

    int32 m_PlayerID = -1;
    int32 m_NextSellShipTime = 0;
    std::vector<int32> m_Ships;
    bool m_Enabled = true;

private:
    const CProfileDataShipTrade* Group() const;
    bool MayOffer() const;
    // The GUID the drawn ship is made with: the flagship variant of its one
    // possible buyer when that is the local player.
    int32 OfferedVariant(int32 guid) const;
    void OfferShip();
};

// The ship exists as a game object and has not been destroyed.
bool IsShipAlive(int32 hid);
