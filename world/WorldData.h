#pragma once
// The description of one map: its size in tiles, its named areas, the light
// profiles of its northern and southern half, the islands placed on it by
// key, the per-player infos and the map's info record. It is read and
// written as the XML document "WorldConfig", as a file of its own or as an
// entry of a map container (with the info record as "MapInfo.xml" beside
// it). The random-map generator fills one and saves it; the world loader,
// the island manager and the world manager read the same document with
// their own code, so its element form is a contract with them.
//
// Lists read from a document may hold empty slots (an "i" or "v" whose
// "hasValue" is "0"): they are kept as the shared list form keeps them,
// written back as such, and skipped by every operation here.

#include "al/MapPlayerInfo.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "world/IntValueMap.h"
#include "world/WorldArea.h"
#include "world/WorldInfo.h"
#include "world/WorldIslandData.h"

#include <map>
#include <memory>
#include <vector>

class CEngineFile;
class CInOut;

// What the map says about its players; only the player infos are stored.
class CWorldGameData {
public:
    // "PlayerInfos" inside the current element; reading merges.
    bool Serialize(CInOut& ar);

    std::map<int32, MAP_PLAYER_INFO> m_PlayerInfos;
};

class CWorldData {
public:
    using IslandMap = std::map<int32, std::unique_ptr<CWorldIslandData>>;
    using AreaList = std::vector<std::unique_ptr<CWorldArea>>;

    CWorldData() = default;
    CWorldData(int32 width, int32 height) : m_Width(width), m_Height(height) {}
    CWorldData(const CWorldData&) = delete;
    CWorldData& operator=(const CWorldData&) = delete;
    virtual ~CWorldData();

    // Reads or writes the "WorldConfig" element; the flag is not used. Always
    // true: missing elements keep their members.
    virtual bool Serialize(CInOut& ar, int32 flags);
    // The world from the entry, then the info record from the entry
    // "MapInfo.xml" of the same container (whose absence is no failure).
    virtual bool LoadFromContainer(const CZQStringW& container, const CZQStringW& entry, int32 flags);
    // The world from a file. Each load clears size, areas and islands first;
    // false when the source does not open or its text holds no element.
    virtual bool Load(const CZQStringW& path, int32 flags);
    virtual bool LoadA(const CZQString& path, int32 flags);
    // The "WorldConfig" element as it is saved; false when it cannot begin.
    virtual bool Write(CInOut& ar);
    // The info record as "MapInfo.xml", then the world as the given entry of
    // the container; false when either was not stored.
    virtual bool SaveToContainer(const CZQStringW& container, const CZQStringW& entry);
    // The world as a plain XML text file; false when it was not stored.
    virtual bool Save(const CZQStringW& path);
    // Size 0 x 0, no islands, no areas; the light profiles, the game data and
    // the info record stay.
    virtual void Clear();
    // Enters the island under id and gives it that id; an island held under
    // the id before is deleted. A null island is ignored.
    virtual void SetIsland(int32 id, std::unique_ptr<CWorldIslandData> island);
    // Deletes the island under id and its entry.
    virtual void RemoveIsland(int32 id);

    // The island under id, or null.
    CWorldIslandData* GetIsland(int32 id) const;
    // The smallest id from 1 on that no entry uses.
    int32 NewIslandID() const;

    // The island's per-key records; null, 0 or nothing when no island is
    // held under islandID.
    const CIslandObject* GetIslandObject(int32 islandID, int32 key) const;
    const CZQString* GetIslandObjectName(int32 islandID, int32 key) const;
    CIntValueMap* GetIslandObjectConfig(int32 islandID, int32 key) const;
    void SetIslandObjectConfig(int32 islandID, int32 key, const CIntValueMap& config);
    void RemoveIslandObjectConfig(int32 islandID, int32 key);
    int32 GetIslandNativeSlotConfig(int32 islandID, int32 slot) const;
    void SetIslandNativeSlotConfig(int32 islandID, int32 slot, int32 value);
    void RemoveIslandNativeSlotConfig(int32 islandID, int32 slot);

    // Appends and answers the area's index.
    int32 AddArea(std::unique_ptr<CWorldArea> area);
    // Before index when 0 <= index <= count; otherwise the area is dropped.
    void InsertArea(int32 index, std::unique_ptr<CWorldArea> area);
    // Deletes the area at index when there is one.
    void RemoveArea(int32 index);

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    const IslandMap& GetIslands() const { return m_Islands; }
    const AreaList& GetAreas() const { return m_Areas; }
    CWorldGameData& GetGameData() { return m_GameData; }
    CWorldInfo& GetWorldInfo() { return m_WorldInfo; }

    // Members in their stored order.
    CWorldGameData m_GameData;
    int32 m_Width = 0;
    int32 m_Height = 0;
    CZQString m_NorthLightProfile;
    CZQString m_SouthLightProfile;

private:
    void WriteMembers(CInOut& ar);
    bool LoadFrom(CEngineFile& file, bool opened, int32 flags);

    IslandMap m_Islands;
    AreaList m_Areas;
    CWorldInfo m_WorldInfo;
};
