#pragma once
// The grid A* search of the path planner: one reusable object that searches
// a topology in slices of a node budget.
//
// Moves go to the eight neighbours without cutting corners, at the integer
// costs 7 and 10; the estimate is deliberately a little high, so routes are
// quick to find rather than the cheapest. The node pool (blocks of 128) and
// the cell table only grow, and a new search clears only the slots the last
// one used, so steady searching allocates nothing.

#include "engine/base/IndexedHeap.h"
#include "platform/Rect.h"

#include <memory>
#include <vector>

class CTopologyContainer;

class IAStarInterface
{
public:
    // Results of Step.
    enum EStepResult : int32 { kSearching = 0, kFound = 1, kNoRoute = 2 };

    virtual ~IAStarInterface() = default;
    // Searches preferred at the normal costs and main at double costs.
    virtual bool SetTopologies(CTopologyContainer* main, CTopologyContainer* preferred)
    {
        (void)preferred;
        return SetTopology(main);
    }
    virtual bool SetTopology(CTopologyContainer* topology) = 0;
    // Ends a search at the first cell whose goal-map value is not zero.
    virtual bool SetTopologyAndGoalMap(CTopologyContainer* topology, CTopologyContainer* goalMap)
    {
        (void)goalMap;
        return SetTopology(topology);
    }
    // Ends at the first cell closer than radius to the goal.
    virtual bool StartSearchNear(int32 x0, int32 y0, int32 x1, int32 y1, int32 radius, uint32 passMask)
    {
        (void)radius;
        return StartSearch(x0, y0, x1, y1, passMask);
    }
    virtual bool StartSearch(int32 x0, int32 y0, int32 x1, int32 y1, uint32 passMask) = 0;
    // Expands up to budget nodes; answers an EStepResult.
    virtual int32 Step(int32& budget) = 0;
    // The route from the start to the reached cell, both included.
    virtual bool GetPath(std::vector<POINT>& points) = 0;
    virtual int32 GetMemoryUsage() const = 0;
};

class CAStarExt : public IAStarInterface
{
public:
    static constexpr int32 kPoolBlock = 128;
    // Cells are keyed in 16 bits per axis.
    static constexpr int32 kMaxSide = 65536;

    CAStarExt() = default;

    // Each refuses a topology wider or higher than kMaxSide cells.
    bool SetTopology(CTopologyContainer* topology) override;
    bool SetTopologies(CTopologyContainer* main, CTopologyContainer* preferred) override;
    bool SetTopologyAndGoalMap(CTopologyContainer* topology, CTopologyContainer* goalMap) override;
    bool StartSearchNear(int32 x0, int32 y0, int32 x1, int32 y1, int32 radius, uint32 passMask) override;
    bool StartSearch(int32 x0, int32 y0, int32 x1, int32 y1, uint32 passMask) override;
    int32 Step(int32& budget) override;
    bool GetPath(std::vector<POINT>& points) override;
    int32 GetMemoryUsage() const override;

    // The goal, replaced by the reached cell once a search succeeded.
    int32 GetGoalX() const { return m_GoalX; }
    int32 GetGoalY() const { return m_GoalY; }
    // Nodes allocated in the pool so far.
    int32 GetAllocatedNodeCount() const { return static_cast<int32>(m_Blocks.size()) * kPoolBlock; }

private:
    struct SNode
    {
        int32 m_G = -1;
        int32 m_CellIndex = 0;
        uint16 m_ParentX = 0;
        uint16 m_ParentY = 0;
        int32 m_Handle = 0;
    };
    struct SOpen
    {
        uint32 m_Key = 0;
        SNode* m_pNode = nullptr;
    };

    bool Fits(const CTopologyContainer* topology) const;
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t CellIndex(int32 x, int32 y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x);
    }
    bool IsPassable(const CTopologyContainer& topology, int32 x, int32 y) const;
    int32 Estimate(int32 x, int32 y) const;
    SNode* GetNode(int32 x, int32 y);
    void Expand(const CTopologyContainer& topology, int32 x, int32 y, int32 g, int32 straight, int32 diagonal);
    void Relax(int32 fromX, int32 fromY, int32 x, int32 y, int32 g);

    std::vector<SNode*> m_Cells;
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<std::unique_ptr<SNode[]>> m_Blocks;
    int32 m_LastNode = -1;
    int32 m_StartX = 0;
    int32 m_StartY = 0;
    int32 m_GoalX = 0;
    int32 m_GoalY = 0;
    uint32 m_PassMask = 0;
    CIndexedHeap<SOpen, int32> m_Open;
    CTopologyContainer* m_pMain = nullptr;
    CTopologyContainer* m_pTopology = nullptr;
    CTopologyContainer* m_pGoalMap = nullptr;
    int32 m_RadiusSquared = 1;
};
