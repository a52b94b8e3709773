#pragma once
// The filter of every object query: criteria on the object itself (GUID,
// owner, HID, asset groups, nature type, variation), a spatial criterion and
// the registries to search. Filters are short-lived values built on the stack;
// the object's own test is CBaseObject::Matches, which the game object
// overrides for its derived filter.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

class CAreaShape;

enum EMatchFlags : uint32 {
    MATCH_GUID = 0x1,
    MATCH_OWNER = 0x2,
    MATCH_NEAREST = 0x4,
    MATCH_CIRCLE = 0x8,
    MATCH_RECT = 0x10,
    MATCH_NOT_GUID = 0x20,
    MATCH_EXCLUDE_HID = 0x40,
    MATCH_NOT_OWNER = 0x80,
    MATCH_GROUPS = 0x100,
    MATCH_POINT = 0x400,
    MATCH_HAS_GROUP = 0x800,
    MATCH_LACKS_GROUP = 0x1000,
    MATCH_TREE = 0x2000,
    MATCH_GROUND_COVER = 0x8000,
    MATCH_REMOVABLE = 0x10000,
    MATCH_SHAPE = 0x20000,
    MATCH_BUSH = 0x40000,
    MATCH_VARIATION = 0x80000,
};

// Registry bits of m_RegistryMask.
enum EMatchRegistries : int32 {
    MATCHREG_SIMPLE = 1,
    MATCHREG_HANDLE = 2,
    MATCHREG_NATURE = 4,
    MATCHREG_GRASS = 8,
};

// The nature data's "NatureType" values.
enum ENatureType : int32 {
    NATURETYPE_TREE = 0,
    NATURETYPE_STONE = 1,
    NATURETYPE_GRASS = 2,
    NATURETYPE_MOUNTAIN = 3,
    NATURETYPE_OVERBUILDABLE = 4,
    NATURETYPE_MINEPATH = 5,
    NATURETYPE_BUSH = 6,
};

class CMatchInfo {
public:
    CMatchInfo() = default;
    virtual ~CMatchInfo() = default;
    // True for this class; the game's filter answers false.
    virtual bool AcceptsEngineObjects() const { return true; }

    uint32 m_MatchFlags = 0;
    int32 m_RegistryMask = MATCHREG_HANDLE;
    // Read only under MATCH_GUID or MATCH_NOT_GUID; zero rather than left
    // indeterminate.
    int32 m_MatchGUID = 0;
    int32 m_MatchIslandID = -1;
    int32 m_ExcludeHID = 0;
    int32 m_MatchGroupID = 67;
    int32 m_MatchVariation = -1;
    RECT m_SearchRect {0, 0, 0, 0};
    CFixedVector3 m_SearchCenter;
    int64 m_SearchRadius = 0;
    const CAreaShape* m_SearchShape = nullptr;
};
