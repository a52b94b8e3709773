#pragma once
// The stop of a trade route: a fixed object by its HID or, for a trading
// post, the player's current warehouse on an island, found again by island
// and player whenever it is asked for. A warehouse that burns down and is
// rebuilt elsewhere on the island thus stays the same stop.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <optional>

class CIsland;

class CKontorIdentifier : public CAccess
{
public:
    // The city of one player on one island: the island keeps its per-player
    // tables, so the pair addresses them.
    struct SCity {
        CIsland* m_Island = nullptr;
        int32 m_PlayerID = -1;
    };

    CKontorIdentifier() = default;

    // "islandID", "playerID", "HID", "isKontor"; a missing element keeps
    // the member as it was.
    bool Serialize(CInOut& ar) override;
    // Stores the HID; isKontor is set only for a live object whose building
    // type is "Kontor". The island and the player are the caller's.
    void SetFromHandle(int32 hid);
    void SetHID(int32 hid) { SetFromHandle(hid); }
    // The stored HID, unless it is -1 or (with resolve) a trading post: then
    // the first warehouse of the player on the island, -1 when none.
    int32 GetHID(bool resolve) const;
    // None without the island or for a player outside 0..29.
    std::optional<SCity> GetCity() const;

    bool operator==(const CKontorIdentifier& other) const
    {
        return islandID == other.islandID && playerID == other.playerID && HID == other.HID &&
               isKontor == other.isKontor;
    }

    int32 islandID = -1;
    int32 playerID = -1;
    int32 HID = -1;
    bool isKontor = false;
};
