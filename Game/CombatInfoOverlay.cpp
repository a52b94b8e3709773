/*
 * Decides, frame by frame, what the map shows about combat: the military state and health bar of
 * the registered objects, the tint of objects related to the focused one, and arrows from
 * attackers and supporters to their targets. Update clears the flags of the last frame, lets the
 * selected or hovered object mark its related objects, and then ChooseState fills in the objects
 * left unmarked. Tints and arrows that no step renewed are dropped at the end. The registry is a
 * sorted array that must not be compacted during a walk, and the arrow containers are shared under
 * m_ArrowLock. The forecast compares how long both sides of a battle would last.
 */
#include "Game/CombatInfoOverlay.h"

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyMilitaryObjectInternal.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "Game/UpgradeList.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <utility>

using namespace MilitaryObject;

namespace
{

// Player numbers run from 0 to 29; an owner outside that range gets the neutral relation, and no
// player is looked up for it.
constexpr int32 kPlayerCount = 30;
// The margin of the forecast's comparison: 5.0 in 20.12.
constexpr int64 kForecastMargin = 5LL << 12;
// The time of a side that deals no damage: the largest 32-bit value minus the margin.
constexpr int64 kNeverBeaten = 0x7FFFFFFFLL - kForecastMargin;

// A row is picked by the tint number in TintColour, which sends a number outside 0 .. 2 to the
// TINT_WHITE row.
const float kTints[3][4] = {
    {0.5f, 1.0f, 0.5f, 1.0f},
    {1.0f, 0.5f, 0.5f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
};

// Added to the current time as the start of a state, so that the state begins only after the
// delay; without the balancing data the delay is 0.
int32 TooltipDelay() { return g_pGUIBalancing ? g_pGUIBalancing->GetTooltipShowDelay() : 0; }

CPropertyInfoLayer* InfoLayerOf(const CBaseObject* object)
{
    return PropertyOf<CPropertyInfoLayer>(object, PROPERTYTYPE_INFOLAYER);
}

// Exists and is not being destroyed.
CHandle* Alive(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Accepts null. An object without hitpoints counts as undamaged, so no health bar is asked for it.
bool BelowFullHitpoints(const CHandle* object)
{
    const CPropertyHitpoints* hitpoints = object ? object->GetHitpointsProperty() : nullptr;
    return hitpoints && hitpoints->GetHitpoints() < hitpoints->GetMaxHitpoints();
}

// The object must not be null. Values below zero count as 0, so that one object cannot lower the
// sum of its side in the forecast.
int64 CurrentHitpoints(const CHandle* object)
{
    const CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
    return hitpoints ? std::max(0, hitpoints->GetHitpoints()) : 0;
}

int32 CurrentState(const CHandle* object)
{
    const CPropertyInfoLayer* layer = InfoLayerOf(object);
    return layer ? layer->GetMilitaryInfoType() : CCombatInfoOverlay::STATE_NONE;
}

// Writes the info layer's military state. The same state with the same value
// is left as it stands: the overlay sets the states of the shown objects every
// frame, and a start time pushed forward by each frame would never be reached.
void SetState(CHandle* object, int32 state, int32 time, int32 value)
{
    CPropertyInfoLayer* layer = InfoLayerOf(object);
    if (!layer)
        return;
    const MilitaryInfoLayerData& current = layer->GetMilitaryInfoData();
    // For a state other than 0 the start time is not compared. With a delay of 300, a state set at
    // 1000 starts at 1300; the next frame at 1016 asks for 1316 and is ignored, so 1300 stands.
    // State 0 is written again only when its time differs.
    if (current.m_Type == state && current.m_SequenceID == value && (state != 0 || current.m_GameTickStart == time))
        return;
    MilitaryInfoLayerData data;
    data.m_Type = state;
    data.m_GameTickStart = time;
    data.m_GameTickEnd = -1;
    data.m_SequenceID = value;
    layer->SetMilitaryInfoData(data);
}

void SetHealthbar(CHandle* object, bool shown)
{
    if (CPropertyInfoLayer* layer = InfoLayerOf(object))
        layer->SetShowHealthbar(shown);
}

// The close-combat damage of a military asset for a player's upgrades.
int64 SpawnedArmyDamage(const CPropertyMilitaryObject& military, int32 player, bool* exists)
{
    const CPropertyDataContainer* asset = AssetOf(military.m_SpawnedArmyGUID);
    // The caller needs exists to tell a missing asset from one whose damage is 0:
    // CloseCombatDamage gives no damage at all in the first case.
    const CPropertyDataMilitaryObject* data = asset ? asset->GetMilitaryObject() : nullptr;
    *exists = data != nullptr;
    if (!data)
        return 0;
    CWorldManager* world = World();
    const CUpgradeList* upgrades = world ? world->GetPlayerGUIDUpgrades(player, military.m_SpawnedArmyGUID) : nullptr;
    // Without an upgrade list for this player and asset, the damage is worked out from an empty
    // feature list.
    return data->GetDamageCloseCombatMax(upgrades ? upgrades->GetFeatures() : SFeatureList());
}

bool BelongsTo(const CHandle* object, int32 player) { return object && object->m_PlayerID == player; }

} // namespace

// --- relation --------------------------------------------------------------------

CCombatInfoOverlay::SRelation CCombatInfoOverlay::Relate(int32 owner, int32 current, const CPlayer* ownerPlayer)
{
    const SRelation green {TINT_GREEN, ConnectionArrow::KIND_GREEN};
    const SRelation red {TINT_RED, ConnectionArrow::KIND_RED};
    const SRelation none {TINT_WHITE, ConnectionArrow::KIND_WHITE};
    // Checked before the comparison with the current player, so that an object without a valid
    // owner is neutral even if both numbers are equal.
    if (owner < 0 || owner >= kPlayerCount || !ownerPlayer)
        return none;
    if (owner == current)
        return green;
    // Without a valid current player there is no treaty to ask for, and objects of other players
    // count as hostile.
    if (current < 0 || current >= kPlayerCount)
        return red;
    // Tint and arrow kind are chosen separately and can differ: a peace or trade pact gives a
    // white tint with a green arrow, an alliance treaty a green tint with a white arrow.
    switch (ownerPlayer->GetTreatyStatus(current)) {
    case TREATY_NONE:
    case TREATY_WAR:
        return red;
    case TREATY_PEACETREATY:
    case TREATY_TRADETREATY:
        return {TINT_WHITE, ConnectionArrow::KIND_WHITE};
    case TREATY_PEACEPACT:
    case TREATY_TRADEPACT:
        return {TINT_WHITE, ConnectionArrow::KIND_GREEN};
    case TREATY_ALLIANCETREATY:
        return {TINT_GREEN, ConnectionArrow::KIND_WHITE};
    case TREATY_ALLIANCEPACT:
        return green;
    default:
        return none;
    }
}

CCombatInfoOverlay::SRelation CCombatInfoOverlay::RelationOf(const CHandle* object)
{
    // SetArrow relies on this: for a source that is gone it passes null and gets the white
    // category.
    if (!object || object->m_Status == CHandle::STATUS_REMOVAL_PENDING)
        return {TINT_WHITE, ConnectionArrow::KIND_WHITE};
    CGameEngine* engine = Engine();
    const int32 owner = object->m_PlayerID;
    const CPlayer* player = engine && owner >= 0 && owner < kPlayerCount ? engine->GetPlayer(owner) : nullptr;
    return Relate(owner, LocalPlayer(), player);
}

const float* CCombatInfoOverlay::TintColour(int32 tint)
{
    return kTints[tint >= 0 && tint < 3 ? tint : TINT_WHITE];
}

// --- registry, hover and the console -----------------------------------------------------

CCombatInfoOverlay::~CCombatInfoOverlay()
{
    // The arrows are released on the layer last given to RenderArrows. The maps and free lists
    // hold plain pointers into m_AllArrows, so they are emptied before the owning list.
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    for (const std::unique_ptr<ConnectionArrow>& arrow : m_AllArrows)
        arrow->Release(m_Layer);
    for (int32 category = 0; category < kArrowCategories; ++category) {
        m_Arrows[category].clear();
        m_FreeArrows[category].clear();
    }
    m_AllArrows.clear();
}

void CCombatInfoOverlay::Register(int32 hid)
{
    // Search also finds entries marked as gone. Reviving such an entry in place keeps a HID from
    // standing in the array twice; its flags start afresh.
    if (SEntry* entry = Search(hid)) {
        if (entry->m_Gone) {
            entry->m_Gone = false;
            --m_GoneCount;
        }
        entry->m_Flags = SFlags();
        return;
    }
    // Appending is allowed only while it keeps the array sorted and no arrival waits. With 3 and 7
    // in the array, 9 is appended but 5 becomes an arrival; after that 12 waits too, until Settle.
    // Otherwise a HID could stand in both lists.
    if (m_Arrivals.empty() && (m_Registered.empty() || m_Registered.back().m_HID < hid))
        m_Registered.push_back(SEntry {hid, SFlags(), false});
    else
        m_Arrivals.push_back(hid);
}

// The entry is only marked as gone, so the indices of a running walk stay valid. Settle would
// shift them and is therefore held back while m_Walking is set. With 8 entries the fifth removal
// triggers it, as 10 > 8.
void CCombatInfoOverlay::Unregister(int32 hid)
{
    std::erase(m_Arrivals, hid);
    if (SEntry* entry = Search(hid); entry && !entry->m_Gone) {
        entry->m_Gone = true;
        ++m_GoneCount;
        // Gaps are dropped once they are half the array, so that a world that
        // is not updated keeps its array in proportion to its objects.
        if (!m_Walking && m_GoneCount * 2 > m_Registered.size())
            Settle();
    }
    RemoveArrow(hid);
}

bool CCombatInfoOverlay::IsRegistered(int32 hid) const
{
    const SEntry* entry = Search(hid);
    return (entry && !entry->m_Gone) || std::find(m_Arrivals.begin(), m_Arrivals.end(), hid) != m_Arrivals.end();
}

// An arrival has no entry yet and reports the shared clear flags. A pointer into the array holds
// only until the array grows or is settled.
const CCombatInfoOverlay::SFlags* CCombatInfoOverlay::GetFlags(int32 hid) const
{
    static const SFlags kClear;
    const SEntry* entry = Search(hid);
    if (entry && !entry->m_Gone)
        return &entry->m_Flags;
    return std::find(m_Arrivals.begin(), m_Arrivals.end(), hid) != m_Arrivals.end() ? &kClear : nullptr;
}

std::vector<int32> CCombatInfoOverlay::GetRegisteredHIDs() const
{
    std::vector<int32> hids;
    for (const SEntry& entry : m_Registered)
        if (!entry.m_Gone)
            hids.push_back(entry.m_HID);
    // The arrivals are unsorted and may name a HID twice, as Register does not look through them;
    // sorting and dropping duplicates evens this out.
    hids.insert(hids.end(), m_Arrivals.begin(), m_Arrivals.end());
    std::sort(hids.begin(), hids.end());
    hids.erase(std::unique(hids.begin(), hids.end()), hids.end());
    return hids;
}

// A binary search that depends on the ascending order of m_Registered. It returns entries marked
// as gone as well, so callers have to check m_Gone themselves.
const CCombatInfoOverlay::SEntry* CCombatInfoOverlay::Search(int32 hid) const
{
    const auto found = std::lower_bound(m_Registered.begin(), m_Registered.end(), hid,
                                        [](const SEntry& entry, int32 key) { return entry.m_HID < key; });
    return found != m_Registered.end() && found->m_HID == hid ? &*found : nullptr;
}

CCombatInfoOverlay::SEntry* CCombatInfoOverlay::Search(int32 hid)
{
    // The cast to const selects the other overload; without it the method would call itself
    // without end.
    return const_cast<SEntry*>(std::as_const(*this).Search(hid));
}

// Null for an entry marked as gone and also for an arrival, which gets flags only once Settle has
// merged it.
CCombatInfoOverlay::SFlags* CCombatInfoOverlay::FindFlags(int32 hid)
{
    SEntry* entry = Search(hid);
    return entry && !entry->m_Gone ? &entry->m_Flags : nullptr;
}

// Drops the entries marked as gone and merges the arrivals in order. With 3, 7 (gone) and 9 in the
// array and arrivals 8 and 5, the result is 3, 5, 8, 9. It moves entries, so it must not run
// during a walk and ends the life of pointers from Search.
void CCombatInfoOverlay::Settle()
{
    if (m_Arrivals.empty() && m_GoneCount == 0)
        return;
    if (m_Arrivals.empty()) {
        std::erase_if(m_Registered, [](const SEntry& entry) { return entry.m_Gone; });
        m_GoneCount = 0;
        return;
    }
    std::sort(m_Arrivals.begin(), m_Arrivals.end());
    m_Arrivals.erase(std::unique(m_Arrivals.begin(), m_Arrivals.end()), m_Arrivals.end());
    std::vector<SEntry> merged;
    // The final size: 10 entries with 3 gone and 2 arrivals make 9.
    merged.reserve(m_Registered.size() - m_GoneCount + m_Arrivals.size());
    auto arrival = m_Arrivals.begin();
    for (const SEntry& entry : m_Registered) {
        for (; arrival != m_Arrivals.end() && *arrival < entry.m_HID; ++arrival)
            merged.push_back(SEntry {*arrival, SFlags(), false});
        // An arrival never names a HID the array holds: Register revives those.
        if (!entry.m_Gone)
            merged.push_back(entry);
    }
    for (; arrival != m_Arrivals.end(); ++arrival)
        merged.push_back(SEntry {*arrival, SFlags(), false});
    m_Registered = std::move(merged);
    m_Arrivals.clear();
    m_GoneCount = 0;
}

void CCombatInfoOverlay::SetHoveredObject(int32 hid)
{
    // A military object counts as a unit unless it is an army with a home base; a non-military one
    // counts only if it is a ship. Anything else clears the hover.
    const CHandle* object = Alive(hid);
    bool unit = false;
    if (object) {
        if (MilitaryOf(object)) {
            const auto* army = PropertyOf<CPropertyArmy>(object, PROPERTYTYPE_ARMY);
            unit = !army || army->m_HomeBase == 0;
        } else {
            unit = object->HasProperty(PROPERTYTYPE_SHIP);
        }
    }
    m_HoveredHID = unit ? hid : 0;
}

// Switching on sets the arrows at once instead of at the next full refresh. Switching off removes
// nothing here: the next Update finds the arrows stale and drops those that the selection does not
// renew.
void CCombatInfoOverlay::ToggleShowAll()
{
    m_ShowAll = !m_ShowAll;
    // The first selected object's HID is not handed on: no operation of the
    // world manager takes it.
    if (m_ShowAll)
        ShowAllRelated();
}

// --- the per-frame update ----------------------------------------------------------

void CCombatInfoOverlay::Update()
{
    const int32 now = Now();
    // 1.
    const bool fullRefresh = now - m_LastRefreshTime >= kRefreshInterval || m_RefreshRequested;
    if (fullRefresh) {
        m_LastRefreshTime = now;
        m_RefreshRequested = false;
    }
    // 2.
    Settle();
    // Flags hold for one frame only; the steps below set them again for the objects they touch.
    for (SEntry& entry : m_Registered)
        entry.m_Flags = SFlags();
    // HighlightObject sets the mark back to true; what is still false in step 7 loses its tint.
    for (auto& [hid, kept] : m_Tinted)
        kept = false;
    {
        // Every arrow is taken as stale until SetArrow renews it. The lock is confined to this
        // block because SetArrow takes the same mutex, which must not be locked twice by one
        // thread.
        std::lock_guard<std::mutex> hold(m_ArrowLock);
        for (const auto& arrows : m_Arrows)
            for (const auto& [source, arrow] : arrows)
                m_StaleArrows.insert(source);
    }
    // 3.
    if (fullRefresh && m_ShowAll)
        ShowAllRelated();
    // 4.
    const int32 focus = m_SelectedHID != 0 ? m_SelectedHID : m_HoveredHID;
    // With a selection the focus below belongs to the selected object, so the hovered one gets no
    // more than its health bar.
    if (GetHandleByHID(m_SelectedHID)) {
        SFlags* hovered = FindFlags(m_HoveredHID);
        CHandle* object = Alive(m_HoveredHID);
        if (hovered && object && BelowFullHitpoints(object))
            ShowBar(object, hovered);
    }
    // 5.
    if (CHandle* object = Alive(focus)) {
        SFlags* flags = FindFlags(focus);
        // The mark keeps ChooseState in step 6 from replacing the state just set. The flags are
        // null when the focused object is not registered; then nothing is set here.
        if (flags && !flags->m_Related && ShowCombatState(object))
            flags->m_Related = true;
        if (BelowFullHitpoints(object))
            ShowBar(object, flags);
        // Only a selected object gets arrows; hovering gives states and tints alone.
        ShowRelatedObjects(object, focus == m_SelectedHID, true);
    }
    // 6. By index: an object registered meanwhile may grow the array.
    m_Walking = true;
    for (size_t i = 0; i < m_Registered.size(); ++i) {
        if (m_Registered[i].m_Gone)
            continue;
        CHandle* object = Alive(m_Registered[i].m_HID);
        if (!object)
            continue;
        // A related object got its state in step 5, and choosing again would overwrite it.
        if (!m_Registered[i].m_Flags.m_Related)
            ChooseState(object, fullRefresh);
        if (m_ShowAll && BelowFullHitpoints(object))
            ShowBar(object, &m_Registered[i].m_Flags);
        // No step asked for this bar in the current frame, so a bar left from an earlier one is
        // switched off.
        if (!m_Registered[i].m_Flags.m_Bar)
            SetHealthbar(object, false);
    }
    m_Walking = false;
    // 7.
    for (auto it = m_Tinted.begin(); it != m_Tinted.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        // The object was not highlighted in this frame and gets its normal colour back; if it no
        // longer exists, only the record is dropped.
        if (CHandle* object = GetHandleByHID(it->first))
            object->UpdateMeshColour();
        it = m_Tinted.erase(it);
    }
    // 8.
    const std::set<int32> stale = std::move(m_StaleArrows);
    // A moved-from set has no guaranteed content, so it is emptied explicitly before the next
    // frame fills it.
    m_StaleArrows.clear();
    for (const int32 hid : stale) {
        const CPropertyMilitaryObject* military = MilitaryOf(GetHandleByHID(hid));
        // With everything shown, the arrows are renewed only at a full refresh. In the frames
        // between, an arrow stays as long as its source still has some target; otherwise it would
        // vanish until the next refresh.
        const bool keep = m_ShowAll && military &&
                          (military->m_Target != 0 || military->m_ScheduledTarget != 0 ||
                           military->m_SupportTarget != 0 || military->m_ScheduledSupportTarget != 0);
        if (!keep)
            RemoveArrow(hid);
    }
}

// The flags may be null for an object that is not registered; the bar is shown all the same.
void CCombatInfoOverlay::ShowBar(CHandle* object, SFlags* flags)
{
    SetHealthbar(object, true);
    if (flags)
        flags->m_Bar = true;
}

// The first matching case wins: takeover, attackers in battle, marching attackers, relocation
// mark, last attacker still aiming at the object, boarding, the unit's own combat state, and
// finally no state. Changing the order changes which state hides the others.
void CCombatInfoOverlay::ChooseState(CHandle* object, bool fullRefresh)
{
    const int32 now = Now();
    CWorldManager* world = World();
    // A takeover of the object by any player.
    if (world && world->GetTakeoverProgress(object->m_ID, -1) != 0) {
        SetState(object, STATE_TAKEOVER, now, 0);
        return;
    }
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    if (military && !military->m_Attackers.empty()) {
        // The forecast walks over both sides of the battle, so it is renewed only at a full
        // refresh or when the object does not show one yet.
        if (fullRefresh || CurrentState(object) != STATE_FORECAST) {
            const int32 forecast = ComputeBattleForecast(object);
            // A forecast of 0, as for a battle without the local player, leaves the previous state
            // as it stands.
            if (forecast != 0)
                SetState(object, STATE_FORECAST, now, forecast);
        }
        return;
    }
    if (military && !military->m_MarchingAttackers.empty()) {
        SetState(object, STATE_MARCHING_ATTACKERS, now, 0);
        return;
    }
    // The mark is left alone here and gives way only to the cases above.
    if (CurrentState(object) == STATE_RELOCATION_MARK)
        return;
    // Still being attacked by its last attacker.
    if (!object->HasProperty(PROPERTYTYPE_SHIP)) {
        // The last attacker alone proves nothing, since it may have turned away: it must still
        // exist and still have this object as its target.
        const CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
        const CHandle* attacker = hitpoints ? Alive(hitpoints->m_LastAttackerHID) : nullptr;
        bool attacked = false;
        if (attacker) {
            if (const CPropertyMilitaryObject* other = MilitaryOf(attacker)) {
                attacked = other->m_CombatType != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY &&
                           other->m_CombatType != CPropertyMilitaryObject::COMBAT_SPECIALFORCES &&
                           other->m_Target == object->m_ID;
            } else if (const auto* combat = PropertyOf<CPropertyShipCombat>(attacker, PROPERTYTYPE_SHIPCOMBAT)) {
                attacked = combat->m_TargetHID == object->m_ID;
            }
        }
        if (attacked) {
            SetState(object, STATE_UNDER_ATTACK, now, 0);
            return;
        }
    }
    if (object->HasProperty(PROPERTYTYPE_SHIP)) {
        const auto* boarding = dynamic_cast<const CGameActionBoardingShip*>(
            GetGameActionFactory().FindActionOfType(object->m_ID, GAMEACTION_BOARDINGSHIP));
        // Outcome 6 means there is nothing to show; the same number is used when no boarding
        // action exists.
        const int32 outcome = boarding ? CGameActionBoardingShip::GetBoardingOutcome(*boarding, LocalPlayer()) : 6;
        if (boarding && outcome != 6) {
            SetState(object, STATE_BOARDING, now, g_pBalancing ? g_pBalancing->GetSequenceID(outcome) : 0);
            return;
        }
    }
    // Without show-all, a unit's own combat state appears only through the focus in step 5 of
    // Update.
    if (m_ShowAll && ShowCombatState(object))
        return;
    // The fixed time of -1 makes a repeated reset equal to the stored state, so SetState skips it.
    SetState(object, STATE_NONE, -1, 0);
}

bool CCombatInfoOverlay::ShowCombatState(CHandle* object)
{
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    // Units under attack are refused, because ChooseState has states of its own for them.
    if (!military || !military->m_Attackers.empty() || !military->m_MarchingAttackers.empty())
        return false;
    int32 state = STATE_NONE;
    // A target outranks a support target, and both outrank a running cooldown. True is returned
    // only if one of these applied, so that the caller can go on to other states.
    if (military->m_Target != 0 || military->m_ScheduledTarget != 0) {
        state = military->m_CombatType == CPropertyMilitaryObject::COMBAT_SPECIALFORCES &&
                        military->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK] > 0
                    ? STATE_SPECIAL_ATTACK
                    : STATE_ATTACKING;
    } else if (military->m_SupportTarget != 0 || military->m_ScheduledSupportTarget != 0) {
        state = STATE_SUPPORTING;
    } else if (std::any_of(std::begin(military->m_ActiveCooldowns), std::end(military->m_ActiveCooldowns),
                           [](int32 remaining) { return remaining > 0; })) {
        state = STATE_COOLDOWN;
    } else {
        return false;
    }
    SetState(object, state, Now() + TooltipDelay(), 0);
    return true;
}

// --- related objects ---------------------------------------------------------------

void CCombatInfoOverlay::ShowRelatedObjects(CHandle* unit, bool arrows, bool tint)
{
    // Two callers use opposite halves: ShowAllRelated wants arrows without tint, hovering wants
    // tint without arrows. The tint switch also covers the states and the related marks.
    const CPropertyMilitaryObject* military = MilitaryOf(unit);
    if (!military)
        return;
    const int32 shown = Now() + TooltipDelay();
    // The arrow runs from the attacker to the unit. MarkRelated is needed after SetState, or step
    // 6 of Update would choose another state for the attacker.
    const auto attacker = [&](int32 hid, bool withArrow) {
        CHandle* object = Alive(hid);
        if (!object)
            return;
        if (tint) {
            SetState(object, STATE_ATTACKING, shown, 0);
            HighlightObject(object);
            MarkRelated(hid);
        }
        if (arrows && withArrow)
            SetArrow(hid, unit->m_ID);
    };
    for (const int32 hid : military->m_Attackers)
        attacker(hid, true);
    for (const int32 hid : military->m_MarchingAttackers)
        attacker(hid, true);
    // Direct attackers are tinted but get no arrow.
    for (const int32 hid : military->m_DirectAttackers)
        attacker(hid, false);
    // Supporters get a state and the related mark but, unlike attackers, no tint.
    const auto supporter = [&](int32 hid) {
        CHandle* object = Alive(hid);
        if (!object)
            return;
        if (tint) {
            SetState(object, STATE_SUPPORTING, shown, 0);
            MarkRelated(hid);
        }
        if (arrows)
            SetArrow(hid, unit->m_ID);
    };
    for (const CPropertyMilitaryObject::SupporterRecord& record : military->m_Supporters)
        supporter(record.HID);
    for (const int32 hid : military->m_MarchingSupporters)
        supporter(hid);
    // A target is only coloured: it is not marked as related, so ChooseState still picks its
    // state.
    const auto target = [&](int32 hid, bool withArrow) {
        CHandle* object = Alive(hid);
        if (!object)
            return;
        if (tint)
            HighlightObject(object);
        if (arrows && withArrow)
            SetArrow(unit->m_ID, hid);
    };
    // The arrow to an attack target is drawn for close-combat armies only, the arrow to a support
    // target for any unit. A source has one arrow per category, so of several valid targets the
    // last call decides.
    const bool closeCombat = military->m_CombatType == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    target(military->m_Target, closeCombat);
    target(military->m_ScheduledTarget, closeCombat);
    target(military->m_SupportTarget, true);
    target(military->m_ScheduledSupportTarget, true);
}

void CCombatInfoOverlay::MarkRelated(int32 hid)
{
    // Without flags the object is not in the array, and step 6 will not touch it, so there is
    // nothing to mark.
    SFlags* flags = FindFlags(hid);
    if (!flags)
        return;
    flags->m_Related = true;
    CHandle* object = GetHandleByHID(hid);
    if (object && BelowFullHitpoints(object))
        ShowBar(object, flags);
}

void CCombatInfoOverlay::HighlightObject(CHandle* object)
{
    object->SetColour(TintColour(RelationOf(object).m_Tint));
    // Keeps the tint through step 7 of the current Update; a later frame without this call
    // restores the normal colour.
    m_Tinted[object->m_ID] = true;
}

void CCombatInfoOverlay::ShowAllRelated()
{
    // Arrivals are not walked until they are merged, so this must come before the walk begins.
    Settle();
    m_Walking = true;
    for (size_t i = 0; i < m_Registered.size(); ++i)
        if (CHandle* object = m_Registered[i].m_Gone ? nullptr : Alive(m_Registered[i].m_HID))
            ShowRelatedObjects(object, true, false);
    m_Walking = false;
}

// --- arrows ------------------------------------------------------------------------

void CCombatInfoOverlay::SetArrow(int32 sourceHID, int32 targetHID)
{
    // The category comes from the relation of the source, not of the target, and is worked out
    // before the lock is taken.
    const int32 category = RelationOf(Alive(sourceHID)).m_Category;
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    std::map<int32, ConnectionArrow*>& arrows = m_Arrows[category];
    const auto found = arrows.find(sourceHID);
    if (found != arrows.end()) {
        // The endpoints are set again only when the target has changed, so repeated calls with the
        // same pair cost no more than the lookup.
        if (found->second->m_TargetHID != targetHID)
            found->second->SetEndpoints(sourceHID, targetHID);
    } else {
        // A removed arrow is reused before a new one is made. m_AllArrows owns the arrows; the map
        // and the free list only point to them.
        std::vector<ConnectionArrow*>& free = m_FreeArrows[category];
        ConnectionArrow* arrow = nullptr;
        if (free.empty()) {
            m_AllArrows.push_back(std::make_unique<ConnectionArrow>(category));
            arrow = m_AllArrows.back().get();
        } else {
            arrow = free.back();
            free.pop_back();
        }
        arrows[sourceHID] = arrow;
        arrow->SetEndpoints(sourceHID, targetHID);
    }
    // Takes the source off the list of stale arrows, so that step 8 of Update keeps it.
    m_StaleArrows.erase(sourceHID);
}

void CCombatInfoOverlay::RemoveArrow(int32 hid)
{
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    for (int32 category = 0; category < kArrowCategories; ++category) {
        const auto found = m_Arrows[category].find(hid);
        if (found == m_Arrows[category].end())
            continue;
        // The arrow goes back to the pool of its own category, since it was built for that
        // category and SetArrow reuses it only there.
        m_FreeArrows[category].push_back(found->second);
        m_Arrows[category].erase(found);
        return;
    }
}

void CCombatInfoOverlay::RenderArrows(CALImplementation* layer)
{
    if (!layer)
        return;
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    // Kept for the destructor, which releases the arrows on this layer.
    m_Layer = layer;
    for (const auto& arrows : m_Arrows)
        for (const auto& [source, arrow] : arrows)
            arrow->UpdateRenderObject(layer);
}

// Takes no lock itself: the callers hold m_ArrowLock already, and locking it again in the same
// thread is not allowed.
const ConnectionArrow* CCombatInfoOverlay::FindArrow(int32 category, int32 sourceHID) const
{
    if (category < 0 || category >= kArrowCategories)
        return nullptr;
    const auto found = m_Arrows[category].find(sourceHID);
    return found != m_Arrows[category].end() ? found->second : nullptr;
}

int32 CCombatInfoOverlay::GetArrowTarget(int32 category, int32 sourceHID) const
{
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    const ConnectionArrow* arrow = FindArrow(category, sourceHID);
    return arrow ? arrow->m_TargetHID : -1;
}

int32 CCombatInfoOverlay::GetArrowRenderId(int32 category, int32 sourceHID) const
{
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    const ConnectionArrow* arrow = FindArrow(category, sourceHID);
    return arrow ? arrow->m_RenderId : -1;
}

int32 CCombatInfoOverlay::GetArrowCount(int32 category) const
{
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    return category >= 0 && category < kArrowCategories ? static_cast<int32>(m_Arrows[category].size()) : 0;
}

int32 CCombatInfoOverlay::GetFreeArrowCount(int32 category) const
{
    std::lock_guard<std::mutex> hold(m_ArrowLock);
    return category >= 0 && category < kArrowCategories ? static_cast<int32>(m_FreeArrows[category].size()) : 0;
}

// --- the battle forecast -----------------------------------------------------------

int64 CCombatInfoOverlay::CloseCombatDamage(const CHandle* attacker, bool committedVariant)
{
    const CPropertyMilitaryObject* military = MilitaryOf(attacker);
    if (!military || !military->GetData())
        return 0;
    bool spawnedExists = false;
    const int64 spawned = SpawnedArmyDamage(*military, attacker->m_PlayerID, &spawnedExists);
    // With a committed army the variant chooses between the unit's own close-combat damage and
    // that of its spawned army. Without one, only the committed variant counts, as the sum of
    // both, and only if the spawned army's asset exists.
    if (military->m_CommittedArmy != 0)
        return committedVariant ? military->GetDamageCloseCombatMax() : spawned;
    if (!committedVariant || !spawnedExists)
        return 0;
    return spawned + military->GetDamageCloseCombatMax();
}

// The efficiency against the defender's combat type is a percentage, and the damage is shared
// among the defenders. An efficiency of 150, damage 40 and 2 defenders give 150 x 40 / 200 = 30.
// Dividing last keeps the rounding loss small.
int64 CCombatInfoOverlay::DamageRate(const CHandle* attacker, const CHandle* defender, int64 damage, int64 defenders)
{
    const CPropertyMilitaryObject* own = MilitaryOf(attacker);
    const CPropertyMilitaryObject* other = MilitaryOf(defender);
    if (!own || !other || !own->GetData() || defenders <= 0)
        return 0;
    const int64 factor = own->GetDamageEfficiency(other->m_CombatType);
    return factor * damage / (defenders * 100);
}

int32 CCombatInfoOverlay::ForecastIndex(int64 ownHitpoints, int64 enemyHitpoints, int64 ownRate, int64 enemyRate,
                                        bool playerUnit)
{
    // Each time is the hitpoints of a side divided by the rate at which it loses them. If neither
    // side deals damage, both times are kNeverBeaten and the result is even.
    const int64 timeToLose = enemyRate > 0 ? FixedDiv(ownHitpoints << 12, enemyRate) : kNeverBeaten;
    const int64 timeToWin = ownRate > 0 ? FixedDiv(enemyHitpoints << 12, ownRate) : kNeverBeaten;
    // Lasting 10.0 against 4.0 is beyond the margin, as 10 > 4 + 5, and the unit wins; 8.0 against
    // 4.0 is even. A win of a unit that is not the local player's is unfavourable to that player,
    // hence the swap.
    if (timeToLose > timeToWin + kForecastMargin)
        return playerUnit ? FORECAST_FAVOURABLE : FORECAST_UNFAVOURABLE;
    if (timeToLose < timeToWin - kForecastMargin)
        return playerUnit ? FORECAST_UNFAVOURABLE : FORECAST_FAVOURABLE;
    return FORECAST_EVEN;
}

int32 CCombatInfoOverlay::ComputeBattleForecast(const CHandle* unit)
{
    const auto sequence = [](int32 index) { return g_pBalancing ? g_pBalancing->GetSequenceID(index) : 0; };
    const CPropertyMilitaryObject* military = MilitaryOf(unit);
    // 1.
    if (!military || military->m_Attackers.empty())
        return sequence(FORECAST_EVEN);
    // The first attacker stands for the whole enemy side when the damage of the own side is worked
    // out.
    const CHandle* first = GetHandleByHID(military->m_Attackers.front());
    const CPropertyMilitaryObject* firstMilitary = MilitaryOf(first);
    if (!firstMilitary)
        return sequence(FORECAST_EVEN);
    // 2.
    std::vector<const CHandle*> own {unit};
    for (const CPropertyMilitaryObject::SupporterRecord& record : military->m_Supporters)
        if (const CHandle* supporter = Alive(record.HID))
            own.push_back(supporter);
    std::vector<const CHandle*> enemies;
    for (const int32 hid : military->m_Attackers)
        if (const CHandle* enemy = Alive(hid))
            enemies.push_back(enemy);
    int64 ownHitpoints = 0;
    for (const CHandle* object : own)
        ownHitpoints += CurrentHitpoints(object);
    int64 enemyHitpoints = 0;
    for (const CHandle* object : enemies)
        enemyHitpoints += CurrentHitpoints(object);
    // 3.
    const int64 ownCount = static_cast<int64>(own.size());
    // The own side deals its full damage to the first attacker alone, hence a defender count of 1.
    int64 ownRate = DamageRate(unit, first, CloseCombatDamage(unit, true), 1);
    for (size_t i = 1; i < own.size(); ++i)
        ownRate += DamageRate(own[i], first, CloseCombatDamage(own[i], false), 1);
    int64 enemyRate = 0;
    for (const CHandle* enemy : enemies) {
        const int64 damage = CloseCombatDamage(enemy, false);
        // Sharing by ownCount and summing over the own objects averages the efficiency. Damage 40
        // against two objects at 100 and 50 percent gives 20 + 10 = 30.
        for (const CHandle* object : own)
            enemyRate += DamageRate(enemy, object, damage, ownCount);
    }
    // 4.
    if (military->m_CombatType != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY &&
        military->m_CombatType != CPropertyMilitaryObject::COMBAT_SPECIALFORCES && unit->GetGameIsland()) {
        // Ranged damage counts only for a unit on an island that is neither a close-combat army
        // nor special forces.
        const int32 target = military->m_Target;
        for (const int32 hid : military->m_Attackers) {
            const CHandle* enemy = GetHandleByHID(hid);
            const CPropertyMilitaryObject* enemyMilitary = MilitaryOf(enemy);
            if (!enemy || target == 0)
                continue;
            // The unit's ranged damage is added at most once, for the first attacker that either
            // is its target in range or has that target as its committed army.
            const bool direct = hid == target && IsTargetInAttackRange(unit->m_ID, hid);
            const bool army = enemyMilitary && enemyMilitary->m_CommittedArmy == target &&
                              IsTargetInAttackRange(unit->m_ID, target);
            if (direct || army) {
                ownRate += DamageRate(unit, enemy, military->GetDamageRangeCombatMax(), 1);
                break;
            }
        }
        // Direct attackers raise the enemy rate only; their hitpoints are not part of the enemy
        // sum.
        for (const int32 hid : military->m_DirectAttackers) {
            const CHandle* shooter = Alive(hid);
            const CPropertyMilitaryObject* shooterMilitary = MilitaryOf(shooter);
            if (!shooterMilitary)
                continue;
            const int64 damage = shooterMilitary->GetDamageRangeCombatMax();
            for (const CHandle* object : own)
                enemyRate += DamageRate(shooter, object, damage, ownCount);
        }
    }
    // 5.
    const int32 player = LocalPlayer();
    // The forecast is meant for the local player, who must own at least one object on either side.
    // The 0 tells ChooseState to leave the state unchanged.
    const bool involved = std::any_of(own.begin(), own.end(), [&](const CHandle* o) { return BelongsTo(o, player); }) ||
                          std::any_of(enemies.begin(), enemies.end(),
                                      [&](const CHandle* o) { return BelongsTo(o, player); });
    if (!involved)
        return 0;
    // 6.
    return sequence(ForecastIndex(ownHitpoints, enemyHitpoints, ownRate, enemyRate, BelongsTo(unit, player)));
}
