// The military object's script functions (group 32), the searches for the
// nearest own base and the tile flood that fills a script array.

#include "Game/Island/PropertyMilitaryObjectInternal.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyWall.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"

#include <algorithm>
#include <deque>
#include <limits>

using namespace MilitaryObject;

namespace
{

// The building categories of a base: "Kontor", "Fort", "HarbourMaster".
constexpr int32 kBaseCategories[] = {1, 13, 18};
// pi in 20.12: a heading along the x axis either way.
constexpr int64 kHalfTurn = 12867;
// The tile kind that the flood walks on.
constexpr int32 kFloodTileKind = 1;
// Number of ladder sides that lets the flood start on the object's own tile. With fewer sides it
// starts on the two tiles next to the object, along the axis given by its direction.
constexpr int32 kLadderSides = 4;

bool HasTileKind(const CWallNetwork& topology, int32 x, int32 y, int32 kind)
{
    return topology.GetTileInfo(x, y).m_Kind == kind;
}

} // namespace

// Returns whether functionId belongs to this group; an unknown id leaves the stack and the result
// alone. Functions that yield a value write it through out, which falls back to a local when the
// caller passes no result. Fill, cooldown and ladder calls leave *result as it was.
bool CPropertyMilitaryObject::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                           int32 /*argumentCount*/, int32* result)
{
    int32 unused = -1;
    int32& out = result ? *result : unused;
    auto flag = [&](bool value) { out = value ? 1 : 0; };

    switch (functionId) {
    case kFunctionLadderSideCount:
        out = GetLadderSideCount();
        return true;
    case kFunctionIsSpecialForces:
        flag(m_CombatType == COMBAT_SPECIALFORCES);
        return true;
    case kFunctionFillReachableTiles: {
        // The stack hands back the last argument first, so the count is popped before the array
        // id. Swapping the two pops would swap their meaning.
        const int32 count = PopScriptValue(stack);
        const int32 arrayId = PopScriptValue(stack);
        FillReachableTileArray(arrayId, count);
        return true;
    }
    case kFunctionFindEnemyArmyInArea:
        out = FindEnemyArmyInArea();
        return true;
    case kFunctionIsFortressOrTower:
        flag(m_CombatType == COMBAT_FORTRESS || m_CombatType == COMBAT_TOWER);
        return true;
    case kFunctionGetTarget:
        out = m_Target;
        return true;
    case kFunctionStartAttackCooldown: {
        // The army's way to the target is added to the cooldown, and the same share is stored
        // apart in m_CooldownAdditions. With a march of 6000 ms and a cooldown value of 30000, the
        // active cooldown becomes 36000 and the addition 6000. Without a walking army or a live
        // target the march counts as 0.
        const int32 march = GetMarchTime();
        m_ActiveCooldowns[COOLDOWN_ATTACK] = march + m_CooldownValues[COOLDOWN_ATTACK];
        m_CooldownAdditions[COOLDOWN_ATTACK] = march;
        if (CWorldManager* world = World())
            world->UpdateSelectionTargets();
        return true;
    }
    case kFunctionGetLadders: {
        // The references arrive last to first; the call's own result stays.
        const int32 west = PopScriptValue(stack);
        const int32 south = PopScriptValue(stack);
        const int32 east = PopScriptValue(stack);
        const int32 north = PopScriptValue(stack);
        if (module) {
            module->WriteVariable(north, m_ShowLaddersNorth ? 1 : 0);
            module->WriteVariable(east, m_ShowLaddersEast ? 1 : 0);
            module->WriteVariable(south, m_ShowLaddersSouth ? 1 : 0);
            module->WriteVariable(west, m_ShowLaddersWest ? 1 : 0);
        }
        return true;
    }
    case kFunctionIsUnderAttack:
        flag(IsUnderAttack());
        return true;
    case kFunctionIsTargetOfLastAttacker: {
        const auto* hitpoints = PropertyOf<CPropertyHitpoints>(m_Owner, PROPERTYTYPE_HITPOINTS);
        flag(hitpoints && m_Owner && IsDirectlyTargeting(hitpoints->m_LastAttackerHID, m_Owner->m_ID));
        return true;
    }
    case kFunctionIsRelocating:
        flag(IsCooldownActive(COOLDOWN_RELOCATE) || IsCooldownActive(COOLDOWN_AGGRESSIVERELOCATE));
        return true;
    case kFunctionGetAttackerCount:
        out = GetAttackerCount();
        return true;
    case kFunctionIsAttackCooldownActive:
        flag(IsCooldownActive(COOLDOWN_ATTACK));
        return true;
    case kFunctionFindNearestOwnBase:
        out = FindNearestOwnBase();
        return true;
    case kFunctionFindNearestBaseOf: {
        const int32 islandID = PopScriptValue(stack);
        const int32 objectHID = PopScriptValue(stack);
        out = FindNearestBaseOf(objectHID, islandID);
        return true;
    }
    case kFunctionGetFirstAttacker:
        // 0 stands for "no object" in the HIDs returned here, so an empty list needs no separate
        // signal.
        out = m_Attackers.empty() ? 0 : m_Attackers.front();
        return true;
    default:
        return false;
    }
}

// Tells whether the attacker fires at self from where it stands. A military attacker is judged by
// its combat type and current target alone, so an army that fights hand to hand yields false even
// when self is its target. Anything else must be a ship whose combat target is self.
bool CPropertyMilitaryObject::IsDirectlyTargeting(int32 attackerHID, int32 self)
{
    const CHandle* attacker = Live(attackerHID);
    if (!attacker || self == 0)
        return false;
    if (const CPropertyMilitaryObject* military = MilitaryOf(attacker))
        return military->AttacksDirectly() && military->m_Target == self;
    const auto* combat = PropertyOf<CPropertyShipCombat>(attacker, PROPERTYTYPE_SHIPCOMBAT);
    return attacker->HasProperty(PROPERTYTYPE_SHIP) && combat && combat->m_TargetHID == self;
}

// --- Nearest base ------------------------------------------------------------------------------

int32 CPropertyMilitaryObject::FindNearestBase(int32 player, const CFixedVector3& position, CIsland* island,
                                               bool checkReach) const
{
    if (!island)
        return 0;
    // The reach test works with the alliance mask of the player whose base is sought, which for a
    // hired owner is the employer and not the owner's own player.
    const uint32 mask = CPlayer::GetAllianceMask(player);
    int32 best = 0;
    int64 bestDistance = std::numeric_limits<int64>::max();
    for (const int32 category : kBaseCategories)
        island->ForEachObject(category, player, [&](int32 hid) {
            CHandle* base = Live(hid);
            if (!base || !base->IsVisible())
                return;
            if (checkReach && !CPropertyWalking::CanReachObject(hid, m_Owner, mask))
                return;
            // Squared distances of 2^31 and more are all cut to 2^31 - 1. Bases that far away
            // therefore compare as equal, and because the test below is strict, the first one
            // visited is kept. Categories are visited in the order of kBaseCategories.
            int64 distance = CFixedVector3::Subtract(base->m_Position, position).LengthSquared();
            if (distance >= (int64 {1} << 31))
                distance = (int64 {1} << 31) - 1;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = hid;
            }
        });
    return best;
}

// An owner whose player works for an employer looks for the employer's bases; -1 means there is
// none. The search covers the owner's island and skips bases that the owner can't reach on foot.
int32 CPropertyMilitaryObject::FindNearestOwnBase() const
{
    if (!m_Owner)
        return 0;
    int32 player = m_Owner->m_PlayerID;
    if (const CPlayer* owner = GetPlayer(); owner && owner->m_EmployerPlayerID != -1)
        player = owner->m_EmployerPlayerID;
    return FindNearestBase(player, m_Owner->m_Position, GetIsland(), true);
}

// Here the player and position come from the given object, and the island from the caller, so the
// object may stand elsewhere. Reach is not tested, because that test is made for m_Owner and not
// for the other object.
int32 CPropertyMilitaryObject::FindNearestBaseOf(int32 objectHID, int32 islandID) const
{
    const CHandle* object = Live(objectHID);
    CWorldManager* world = World();
    CIsland* island = world && object ? world->GetIsland(islandID) : nullptr;
    if (!island)
        return 0;
    return FindNearestBase(object->m_PlayerID, object->m_Position, island, false);
}

// --- Reachable tiles ------------------------------------------------------------------------------

void CPropertyMilitaryObject::FillReachableTileArray(int32 arrayId, int32 count)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CWallNetwork* topology = manager ? manager->GetWallNetwork() : nullptr;
    if (!m_Owner || !topology)
        return;
    // The radius is 20.12 fixed point and is cut to whole tiles. A radius of 14336 (3.5) gives r =
    // 3, so an offset of (2, 2) passes with 8 <= 9, while (3, 1) fails with 10.
    const int64 r = m_MaxRangeCombatRadius >> 12;
    const POINT origin = PositionToTile(m_Owner->m_Position);
    const bool fewSides = GetLadderSideCount() < kLadderSides;

    std::deque<POINT> open;
    if (!fewSides) {
        open.push_back(origin);
    } else if (m_Owner->m_Direction == 0 || m_Owner->m_Direction == kHalfTurn) {
        open.push_back(POINT {origin.x - 1, origin.y});
        open.push_back(POINT {origin.x + 1, origin.y});
    } else {
        open.push_back(POINT {origin.x, origin.y - 1});
        open.push_back(POINT {origin.x, origin.y + 1});
    }
    auto same = [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; };
    std::vector<POINT> visited;
    std::vector<POINT> accepted;
    // One tile more than count is accepted, since the start tile is dropped after the loop. With
    // four sides and a count of 8, the loop ends at nine accepted tiles and eight remain. The
    // queue is first in, first out, so near tiles are taken before far ones.
    while (!open.empty() && static_cast<int64>(accepted.size()) <= count) {
        const POINT tile = open.front();
        open.pop_front();
        visited.push_back(tile);
        const int32 x = tile.x;
        const int32 y = tile.y;
        const int64 dx = x - origin.x;
        const int64 dy = y - origin.y;
        // The position is treated as the corner shared by four tiles, and all four must be of the
        // flood kind. A blocked tile on any side of the corner thus rejects it.
        const bool inside = HasTileKind(*topology, x, y, kFloodTileKind) &&
                            HasTileKind(*topology, x - 1, y, kFloodTileKind) &&
                            HasTileKind(*topology, x, y - 1, kFloodTileKind) &&
                            HasTileKind(*topology, x - 1, y - 1, kFloodTileKind) && dx * dx + dy * dy <= r * r;
        const CHandle* standing = Live(topology->QueryTopologyTile(x, y));
        const auto* wall = PropertyOf<CPropertyWall>(standing, PROPERTYTYPE_WALL);
        // A wall on the tile adds a condition and never lifts one: the tile must still lie inside,
        // and the wall must be mostly intact. Other standing objects don't matter here.
        const bool accept = wall ? inside && wall->IsMostlyIntact() : inside;
        // A rejected tile stays in visited but its neighbours are not queued, so the flood can't
        // pass through it and has to go round.
        if (!accept)
            continue;
        accepted.push_back(tile);
        // A tile already queued but not yet taken may be queued again; it is
        // then taken, and accepted, twice.
        const POINT neighbours[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const POINT& next : neighbours)
            if (std::none_of(visited.begin(), visited.end(), [&](const POINT& seen) { return same(seen, next); }))
                open.push_back(next);
    }
    // The start tiles are at the front of the queue and so come first in accepted. They belong to
    // the object's own place or its ladder sides and are left out of the result. The min covers a
    // flood that accepted fewer tiles than would be dropped.
    const size_t dropped = std::min(accepted.size(), static_cast<size_t>(fewSides ? 2 : 1));
    accepted.erase(accepted.begin(), accepted.begin() + static_cast<std::ptrdiff_t>(dropped));

    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    std::vector<int32>* array = ai ? ai->GetScriptArray(m_Owner->m_PlayerID, arrayId) : nullptr;
    if (!array)
        return;
    // Each tile takes two consecutive entries, x then y, appended behind whatever the script array
    // already holds.
    for (const POINT& tile : accepted) {
        array->push_back(tile.x);
        array->push_back(tile.y);
    }
}
