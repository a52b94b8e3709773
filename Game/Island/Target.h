#pragma once
// The prepared form of an asset's target group: three chains of object
// filters (on the acting object, on the target, for disabling), the action
// the target triggers and the mouse icons to show.

#include "Game/Handle.h"
#include "platform/PlatformTypes.h"

class CPropertyDataContainer;
struct CTargetMatch;

class CTarget {
public:
    static constexpr int32 kChainCount = 3;
    static constexpr int32 kChainLength = 3;

    explicit CTarget(const CPropertyDataContainer* asset);
    CTarget(const CTarget&) = delete;
    CTarget& operator=(const CTarget&) = delete;
    virtual ~CTarget();

    // Fills the filter from a "Matches" record; true when the record asks
    // for the next filter of the chain.
    static bool ConvertMatch(const CTargetMatch& match, CHandleMatchInfo& filter);

    // Converts up to three records into the head and the filters chained
    // behind it; the third filter's combination bits are cleared.
    static void BuildChain(CHandleMatchInfo& head, const CTargetMatch* records);
    // Deletes the filters chained behind the head.
    static void DeleteChain(CHandleMatchInfo& head);

    // The chains: 0 the acting object, 1 the target, 2 disabling.
    const CHandleMatchInfo& GetChain(int32 index) const { return m_Chains[index]; }

    int32 m_MouseIconTarget = 0;
    int32 m_MouseIconDisable = 0;
    int32 m_PositionCheck = 0;
    int32 m_PositionMouseIcon = 0;
    int32 m_PositionCheckDisable = 0;
    int32 m_PositionMouseIconDisable = 0;
    int32 m_MouseIconMode = 0;
    int32 m_ActionID = 0;
    int32 m_AssetGUID = 0;
    bool m_ModeExclusive = false;

private:
    CHandleMatchInfo m_Chains[kChainCount];
};
