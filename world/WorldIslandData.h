#pragma once
// One island placed on a world: the island file it names, where its tile
// (0, 0) lies, its quarter turns and type, and what the designer or the
// random-map generator decided for it (fertilities, light profile, object
// and native slot configurations, the automatic building set-up). The world
// description keeps these by key and stores each as its "IslandConfig"
// element; the keys shared with the engine island record
// (Components2/GOP/IslandRecord.h) are written exactly as it reads them, so
// the world loader reads what the world description writes.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"
#include "world/AutoBuildConfig.h"
#include "world/BitGrid.h"
#include "world/IslandObject.h"
#include "world/IslandRecords.h"
#include "world/IntValueMap.h"

#include <map>
#include <string>
#include <memory>
#include <vector>

class CInOut;
class CIslandData;

// The world file whose placements are being read, for the time of a load:
// the island file names of its placements are resolved as the world loader
// resolves them (its container, beside it, below the game folder). Without
// one they are taken below the game folder.
class CIslandFileBase {
public:
    explicit CIslandFileBase(const CZQString& worldPath);
    ~CIslandFileBase();
    CIslandFileBase(const CIslandFileBase&) = delete;
    CIslandFileBase& operator=(const CIslandFileBase&) = delete;

private:
    std::string m_Previous;
};

class CWorldIslandData {
public:
    // An empty placement: no file, rectangle 0, direction 0, no preset player.
    CWorldIslandData() = default;
    // The island at (0, 0), direction 0, type 0, with the island's file name,
    // size, clime, chunks, objects, slots, records and frames (built first
    // when they are not current).
    CWorldIslandData(const CZQString& name, CIslandData& island);
    CWorldIslandData(const CWorldIslandData&) = default;
    // Copies every member, the key too.
    CWorldIslandData& operator=(const CWorldIslandData&) = default;
    virtual ~CWorldIslandData() = default;

    // The "IslandConfig" element. Reading resets the placement first, takes
    // the older element names where the current ones are missing, keeps the
    // defaults for what is absent, takes in the island file and drops the
    // configurations the file does not back; always true.
    virtual bool Serialize(CInOut& ar);

    // Name and file name empty, direction 0, rectangle 0, clime 0, the
    // exploration message on, no fertilities.
    void Reset();

    // The island file's object under id, or null.
    const CIslandObject* FindObject(int32 id) const;
    // The name given to an object id, or null.
    const CZQString* FindObjectName(int32 id) const;
    // The configuration of an object id, or null.
    const CIntValueMap* FindObjectConfig(int32 id) const;
    CIntValueMap* FindObjectConfig(int32 id);
    // Stores a copy, replacing one present.
    void SetObjectConfig(int32 id, const CIntValueMap& config) { ObjectConfigs[id] = config; }
    void RemoveObjectConfig(int32 id) { ObjectConfigs.erase(id); }
    // The value of a native slot, 0 when none is set.
    int32 GetNativeSlotConfig(int32 slot) const;
    void SetNativeSlotConfig(int32 slot, int32 value) { NativeSlotConfigs[slot] = value; }
    void RemoveNativeSlotConfig(int32 slot) { NativeSlotConfigs.erase(slot); }

    // How many configurations name the resource type under key 0, and the
    // sum of their amounts (key 1, 0 where absent).
    int32 CountObjectConfigs(int32 resourceType) const;
    int32 SumObjectConfigAmounts(int32 resourceType) const;
    // How often the fertility id occurs, and whether it does.
    int32 CountFertility(int32 fertility) const;
    bool HasFertility(int32 fertility) const { return CountFertility(fertility) > 0; }

    // An island-local fixed-point point in world fixed point for a placement
    // at the rectangle turned by the direction (other than 1 to 3 act as 0).
    static CFixedVector2 IslandToWorldPosition(const CFixedVector2& local, const RECT& rect, int32 direction);
    // A world tile in island-local tiles for such a placement. Both mappings
    // are exact inverses for square rectangles; a non-square one turned by 1
    // or 3 follows each rule as it stands, as the placement test expects.
    static POINT WorldToIslandTile(const POINT& world, const RECT& rect, int32 direction);

    // Whether the world tile lies in a used chunk of the island placed at
    // its own rectangle and direction, or at the given ones.
    bool IsChunkUsedAt(const POINT& tile) const { return IsChunkUsedAtPlacement(tile, m_Rect, Direction); }
    bool IsChunkUsedAtPlacement(const POINT& tile, const RECT& rect, int32 direction) const;
    // The frames in world fixed point for a placement at the rectangle and
    // direction, or at the placement's own.
    void GetFramesAt(const RECT& rect, int32 direction, std::vector<CAreaShape>& out) const;
    void GetFrames(std::vector<CAreaShape>& out) const { GetFramesAt(m_Rect, Direction, out); }

    int32 GetWidth() const { return m_Rect.right - m_Rect.left; }
    int32 GetHeight() const { return m_Rect.bottom - m_Rect.top; }

    // The owning world's key; not stored in the element.
    int32 m_IslandID = 0;
    CZQString Name;
    CZQString Filename;
    // Quarter turns 0 to 3.
    int32 Direction = 0;
    // The footprint in world tiles: (left, top) is where the island's tile
    // (0, 0) lies for direction 0; its size is the island file's.
    RECT m_Rect {0, 0, 0, 0};
    int32 Type = 0;
    // Taken from the island file when the placement is read; a file that
    // does not load leaves them and an empty rectangle.
    int32 Clime = 0;
    bool SendExplorationMessage = true;
    CBitGrid UsedChunks;
    std::map<int32, CIslandObject> Objects;
    std::map<int32, CZQString> ObjectNames;
    std::vector<CNativeSlot> NativeSlots;
    std::vector<CConstructionRecord> ConstructionRecords;
    int32 RiverObjectCount = 0;
    // Island-local fixed point.
    std::vector<CAreaShape> Frames;
    // Fertility GUIDs.
    std::vector<int32> Fertilities;
    CZQString LightProfile;
    // Object id to its configuration (key 0 resource type, 1 amount, 2 capacity).
    std::map<int32, CIntValueMap> ObjectConfigs;
    // Native slot index to its value.
    std::map<int32, int32> NativeSlotConfigs;
    CAutoBuildConfig AutoBuildConfig {-1, 0, {}};

private:
    void TakeIsland(CIslandData& island);
    void DropUnbackedConfigs();
};

// One optional island inside the current element: "hasValue" and, when set,
// the island's "IslandConfig". Reading makes the record when none is held,
// empties the pointer for "hasValue" "0" (a missing "hasValue" counts as
// set, as in every owned list of the world files) and deletes the record
// when its read fails, which answers false.
bool SerializeOptionalIsland(CInOut& ar, std::unique_ptr<CWorldIslandData>& island);
