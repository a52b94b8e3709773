#pragma once
// What a map says about one player slot: its kind, its profile and its
// colour. The world description keeps them by player id ("PlayerInfos" of
// "GameData"); the render side takes the colour from here.

#include "platform/PlatformTypes.h"

#include <map>

class CInOut;

struct CMapPlayerInfo {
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
bool SerializePlayerInfos(CInOut& ar, const char* name, std::map<int32, CMapPlayerInfo>& infos, int32 optional = 0);
