#pragma once
// What a map says about one player slot (its kind, its profile and its
// colour), and the element that holds an island placement that may be
// absent. The world description keeps the player infos by player id
// ("PlayerInfos" of "GameData"); the render side takes the colour from here.

#include "engine/base/InOut.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>

struct MAP_PLAYER_INFO {
    int32 m_Type = 0;
    int32 m_Profile = 0;
    // Red, green, blue, alpha.
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // "m_Type", "m_Profile" and "m_Color" ("r", "g", "b", "a") inside the
    // current element; missing elements keep their values. Always true.
    bool Serialize(CInOut& ar);
};

// The named element of player infos: per entry in ascending id order a "k"
// (the id) and a "v" (the info). Reading merges into the map: the key is 0
// again before each "k", the colour opaque white before each "v", and each
// value replaces the one under its key; a "k" or "v" that fails to read ends
// the read with false. A missing element keeps the map and answers true only
// for optional -1.
bool SerializePlayerInfos(CInOut& ar, const char* name, std::map<int32, MAP_PLAYER_INFO>& infos, int32 optional = 0);

// An island placement that may be absent (the world data's island type,
// which reads and writes its own element), inside the current element: the
// flag "hasValue" and, when set, the placement. Reading a missing flag keeps
// whether there was a placement before; reading a set flag makes a
// placement when there is none and reads it again. Without a current
// element to read from the placement goes and the answer is false.
template <class TIsland>
bool SerializeOptionalIslandData(CInOut& ar, std::unique_ptr<TIsland>& island)
{
    bool hasValue = island != nullptr;
    ar.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
    if (!ar.IsReading()) {
        if (hasValue)
            island->Serialize(ar);
        return true;
    }
    if (!hasValue) {
        island.reset();
        return true;
    }
    if (ar.GetCurrentNode() == nullptr) {
        island.reset();
        return false;
    }
    if (!island)
        island = std::make_unique<TIsland>();
    // The placement's own answer does not decide.
    island->Serialize(ar);
    return true;
}
