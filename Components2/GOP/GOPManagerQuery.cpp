#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/AreaShape.h"

#include <algorithm>
#include <typeinfo>

void CGOPManager::QueryObjects(const CMatchInfo& filter, std::vector<CBaseObject*>& out)
{
    const uint32 flags = filter.m_MatchFlags;
    // Tile bounds are exclusive at the high end: the circle's square and the
    // shape's bounds include their last tile.
    RECT area {0, 0, m_Width, m_Height};
    // The shape's cached bounds are filled on use: one copy serves the call.
    const bool byShape = (flags & MATCH_SHAPE) && filter.m_SearchShape;
    CAreaShape shape;
    if (byShape)
        shape = *filter.m_SearchShape;
    if (flags & MATCH_CIRCLE) {
        const int32 reach = static_cast<int32>(filter.m_SearchRadius >> 12) + 1;
        const int32 cx = static_cast<int32>(filter.m_SearchCenter.m_x >> 12);
        const int32 cz = static_cast<int32>(filter.m_SearchCenter.m_z >> 12);
        area = RECT {cx - reach, cz - reach, cx + reach + 1, cz + reach + 1};
    } else if (flags & MATCH_RECT) {
        area = filter.m_SearchRect;
    } else if (byShape) {
        const RECT bounds = GetShapeTileBounds(shape);
        area = RECT {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
    }

    std::vector<CBaseObject*>& candidates = m_QueryCandidates;
    candidates.clear();
    for (int32 index = 0; index < REGISTRY_COUNT; ++index) {
        if ((filter.m_RegistryMask & (1 << index)) == 0 || !m_Registries[index])
            continue;
        if (flags & MATCH_POINT)
            m_Registries[index]->QueryPoint(filter.m_SearchCenter, candidates);
        else
            m_Registries[index]->QueryRect(area, candidates);
    }

    if (flags & MATCH_GROUPS) {
        m_QueryGroups.clear();
        for (CBaseObject* candidate : candidates) {
            const int32 group = GetObjectGroup(candidate->m_ID);
            if (group >= 0)
                m_QueryGroups.push_back(group);
        }
        std::sort(m_QueryGroups.begin(), m_QueryGroups.end());
        m_QueryGroups.erase(std::unique(m_QueryGroups.begin(), m_QueryGroups.end()), m_QueryGroups.end());
        for (int32 group : m_QueryGroups) {
            const ObjectGroup* members = GetObjectGroupMembers(group);
            if (!members)
                continue;
            for (int32 hid : *members) {
                CBaseObject* member = FindObject(hid);
                if (member && std::find(candidates.begin(), candidates.end(), member) == candidates.end())
                    candidates.push_back(member);
            }
        }
    }

    const bool nearest = (flags & MATCH_NEAREST) != 0;
    // With groups, a nearest circle query takes members beyond the radius.
    const bool nearestInRadius = nearest && (flags & MATCH_CIRCLE) && !(flags & MATCH_GROUPS);
    CBaseObject* best = nullptr;
    int64 bestDistance = static_cast<int64>(m_Width) << 12;
    // A plain circle needs only the side of the radius a candidate lies on,
    // which the squared distance tells at once away from the edge: the
    // fixed-point root of a square below 2^43 is within 128 units of the
    // exact one, so a band of 1,024 units round the radius is left to it.
    constexpr int64 kRootBand = 1024;
    constexpr int64 kExactRootLimit = int64(1) << 42;
    const int64 radius = filter.m_SearchRadius;
    const bool plainCircle = (flags & MATCH_CIRCLE) && !nearest && radius >= 0 && radius < (int64(1) << 20);
    const int64 surelyOutside = (radius + kRootBand) * (radius + kRootBand);
    const int64 surelyInside = radius > kRootBand ? (radius - kRootBand) * (radius - kRootBand) : -1;
    // A plain filter (no game flags, no chain) matches only objects whose
    // data hold the wanted group, so the others are passed over unasked.
    const bool needsGroup = (flags & MATCH_HAS_GROUP) && typeid(filter) == typeid(CMatchInfo);
    for (CBaseObject* candidate : candidates) {
        if (needsGroup) {
            const CPropertyDataContainer* data = candidate->GetPropertyData();
            if (!data || !data->HasGroup(filter.m_MatchGroupID))
                continue;
        }
        if (plainCircle) {
            const int64 dx = filter.m_SearchCenter.m_x - candidate->m_Position.m_x;
            const int64 dz = filter.m_SearchCenter.m_z - candidate->m_Position.m_z;
            const int64 square = dx * dx + dz * dz;
            if (square >= surelyOutside && square < kExactRootLimit)
                continue;
            if (square <= surelyInside) {
                if (candidate->Matches(filter))
                    out.push_back(candidate);
                continue;
            }
        }
        if (!candidate->Matches(filter))
            continue;
        if (flags & (MATCH_CIRCLE | MATCH_NEAREST)) {
            const int64 distance = candidate->GetDistanceTo(filter.m_SearchCenter);
            if (nearest) {
                if (nearestInRadius && distance >= filter.m_SearchRadius)
                    continue;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate;
                }
                continue;
            }
            if (distance > filter.m_SearchRadius)
                continue;
        } else if (byShape) {
            if (!shape.ContainsPoint(candidate->m_Position))
                continue;
        }
        out.push_back(candidate);
    }
    if (best)
        out.push_back(best);
}

CBaseObject* CGOPManager::FindObjectAt(CMatchInfo& filter)
{
    filter.m_MatchFlags |= MATCH_NEAREST;
    m_FindResults.clear();
    QueryObjects(filter, m_FindResults);
    return m_FindResults.empty() ? nullptr : m_FindResults.front();
}
