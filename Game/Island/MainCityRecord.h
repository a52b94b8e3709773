#pragma once
// The main city record of an island: the city's capacity, its use and its
// keyed entries, read by the ambient population's scripts.
// TODO: searched "main city record", GetCityFreeCapacity and HasCityEntry: only the AI functions
// that read it are given; its members are not, and no island keeps one, so every island answers
// that it has none and the readers fail.

#include "platform/PlatformTypes.h"

class CIsland;

class CMainCityRecord {
public:
    // The island's record; null while islands keep none.
    static const CMainCityRecord* Of(const CIsland* /*island*/) { return nullptr; }

    int32 m_Capacity = 0;
    int32 m_UsedCapacity = 0;
    bool HasEntry(int32 /*key*/) const { return false; }
};
