#pragma once
// The engine island records: one tile rectangle per island with a bit grid
// of the 16 x 16-tile chunks it really covers, kept by id in an ordered map
// so islands are always visited in ascending id order.

#include "Components2/GOP/BitGrid.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <vector>

// TODO: the island's direction (tiles are not yet turned into its own frame),
// its exploration tile lists, object positions, AI points, fertility, shapes
// and its file sections are not built yet.
class CIslandRecord {
public:
    explicit CIslandRecord(int32 id) : m_ID(id) {}
    virtual ~CIslandRecord() = default;

    // Names, rectangle (0, 0, width, height) and every chunk set.
    void Setup(const CZQString& name, const CZQString& fileName, int32 width, int32 height);
    // Sets the rectangle and sizes the chunk grid with every chunk clear.
    void SetRect(int32 x, int32 z, int32 width, int32 height);
    // Inside the rectangle and in a used chunk.
    bool ContainsTile(const POINT& tile) const;

    int32 GetID() const { return m_ID; }
    RECT GetRect() const { return RECT {m_PositionX, m_PositionZ, m_PositionX + m_Width, m_PositionZ + m_Height}; }
    CBitGrid& GetUsedChunks() { return m_UsedChunks; }
    int32 GetType() const { return m_Type; }
    void SetType(int32 type) { m_Type = type; }
    const CZQString& GetName() const { return m_Name; }
    // Exploration status of a player (0 when never set).
    int32 GetExplorationStatus(int32 player) const;
    void SetExplorationStatus(int32 player, int32 status);

private:
    int32 m_ID;
    int32 m_Type = 0;
    int32 m_PositionX = 0;
    int32 m_PositionZ = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    CBitGrid m_UsedChunks;
    CZQString m_Name;
    CZQString m_FileName;
    std::vector<int32> m_ExplorationStatus;
};

// TODO: the "Islands" section of the world files is not built yet.
class CIslandManager {
public:
    CIslandManager() = default;
    ~CIslandManager() { Clear(); }
    CIslandManager(const CIslandManager&) = delete;
    CIslandManager& operator=(const CIslandManager&) = delete;

    CIslandRecord* FindIsland(int32 id) const;
    // A new record under the id; -1 takes the next value of the island counter.
    // An id already present answers its record.
    CIslandRecord* CreateIsland(int32 id);
    // Releases every record.
    void Clear();
    const std::map<int32, CIslandRecord*>& GetIslands() const { return m_Islands; }
    int32 GetMemorySize() const;

private:
    std::map<int32, CIslandRecord*> m_Islands;
    int32 m_IslandCounter = 0;
};
