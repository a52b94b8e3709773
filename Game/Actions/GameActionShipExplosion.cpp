/*
 * Runs a countdown on a ship and then damages what stands around it. Start turns the balancing
 * delay into an absolute game time in m_TimeToExplosion and marks the ship; Update compares that
 * time with the clock and, once it is reached, clears it, calls Explode and hands the action to
 * the factory for removal. A positive m_TimeToExplosion is the sign of an armed charge that Stop,
 * OnSelectionChanged and GetTimeLeft go by. The balancing data is looked up through m_FeatureGUID
 * on each use, so that id must be set before Start.
 */
#include "Game/Actions/GameActionShipExplosion.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Island/PropertyHitpoints.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyData.h"
#include "engine/base/InOut.h"

using namespace GameActions;

namespace
{
constexpr int32 kExplosionMarker = 37;
// Must equal the constant of the same name in GameActionShroudOfSmoke.cpp, where CanBeShrouded
// uses it to refuse a ship that is about to explode.
constexpr int32 kExplosionBit = 0x10;
constexpr float kExplosionScale = 5.0f;
// The explosion plays the balancing sequence entry 6 and lives 10 s beyond it.
constexpr int32 kExplosionSequenceEntry = 6;
constexpr int32 kExplosionAfterglow = 10000;

const CFeatureDataExplosionBalancing* Balancing(int32 featureGUID)
{
    const CFeatureDataContainer* feature = Feature(featureGUID);
    return feature ? feature->GetExplosionBalancing() : nullptr;
}

// Leaves out the height, so an object far above or below the ship counts by its ground distance
// alone.
int64 PlanarDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector2::Distance(CFixedVector2(a.m_x, a.m_z), CFixedVector2(b.m_x, b.m_z));
}
} // namespace

int32 CGameActionShipExplosion::DamageAt(int32 damage, int64 innerRadius, int64 outerRadius, int64 innerPercent,
                                         int64 outerPercent, int64 distance)
{
    const int64 full = static_cast<int64>(damage) << 12;
    // Percentages are already 20.12, so dividing by 100 leaves a 20.12 damage: 100 damage at 50
    // percent (204800) gives 204800, which is 50.0.
    const int64 innerMin = static_cast<int64>(damage) * innerPercent / 100;
    const int64 outerMin = static_cast<int64>(damage) * outerPercent / 100;
    int64 value = 0;
    if (distance <= innerRadius) {
        // An inner radius of 0 leaves only the centre inside: full damage.
        value = innerRadius > 0 ? full + distance * (innerMin - full) / innerRadius : full;
    } else {
        const int64 band = outerRadius - innerRadius;
        // With 100 damage, 50 and 10 percent and radii 10 and 20, distance 5 gives 75 and distance
        // 15 gives 50 - 20 = 30. Nothing is clamped past the outer radius: the line goes on, and
        // distance 25 gives -10.
        value = band > 0 ? innerMin + (distance - innerRadius) * (outerMin - innerMin) / band : outerMin;
    }
    return static_cast<int32>(value / 4096);
}

int32 CGameActionShipExplosion::Start(int32 ship, int32 /*target*/)
{
    // 1.
    m_ShipHID = ship;
    CHandle* object = LivingHandle(ship);
    const CFeatureDataExplosionBalancing* balancing = Balancing(m_FeatureGUID);
    if (!object || !balancing)
        return GAMEACTIONRESULT_FAILED;
    // 2. to 5.
    m_TimeToExplosion = Now() + balancing->GetTimeToExplosion();
    AddMarkerForAll(object, kExplosionMarker);
    object->ApplyEffect(Effect(m_FeatureGUID, m_TimeToExplosion));
    SetShipStateBit(object, kExplosionBit, true);
    // 6.
    if (object->IsSelected())
        ShowCircle();
    return GAMEACTIONRESULT_RUNNING;
}

bool CGameActionShipExplosion::Stop()
{
    if (m_TimeToExplosion <= 0)
        return false;
    // Called off.
    m_TimeToExplosion = 0;
    m_Circle.Hide();
    return true;
}

void CGameActionShipExplosion::ShowCircle()
{
    const CFeatureDataExplosionBalancing* balancing = Balancing(m_FeatureGUID);
    if (!balancing)
        return;
    const int32 channels[4] = {balancing->GetExplosionRadiusColor(0), balancing->GetExplosionRadiusColor(1),
                               balancing->GetExplosionRadiusColor(2), balancing->GetExplosionRadiusColor(3)};
    m_Circle.Show(channels, balancing->GetOuterExplosionRadius());
}

void CGameActionShipExplosion::OnSelectionChanged(int32 /*hid*/, bool selected)
{
    if (m_TimeToExplosion <= 0)
        return;
    if (selected)
        ShowCircle();
    else
        m_Circle.Hide();
}

int32 CGameActionShipExplosion::GetTimeLeft() const
{
    // With the deadline at 65000 and the clock at 60000 this gives 5000.
    return m_TimeToExplosion > 0 ? m_TimeToExplosion - Now() : -1;
}

void CGameActionShipExplosion::Update()
{
    // 1.
    if (m_Circle.IsShown())
        m_Circle.Refresh(m_ShipHID);
    // 2.
    if (m_TimeToExplosion > 0 && Now() >= m_TimeToExplosion) {
        // Cleared before Explode, so the charge goes off once and a selection change during the
        // explosion cannot bring the circle back.
        m_TimeToExplosion = 0;
        m_Circle.Hide();
        Explode();
        GetGameActionFactory().MarkForRemoval(GetActionID());
    }
}

void CGameActionShipExplosion::Explode()
{
    // 1.
    CHandle* ship = LivingHandle(m_ShipHID);
    const CFeatureDataExplosionBalancing* balancing = Balancing(m_FeatureGUID);
    // The ship may have been lost during the countdown; then nothing explodes, yet Update still
    // marks the action for removal.
    if (!ship || !Player(ship->m_PlayerID) || !balancing)
        return;
    // 2.
    ship->RemoveInfo(kExplosionMarker);
    SetShipStateBit(ship, kExplosionBit, false);
    // 3. and 4.
    const int64 inner = balancing->GetInnerExplosionRadius();
    const int64 outer = balancing->GetOuterExplosionRadius();
    // TODO: the explosion's sound is "entry 0 of the balancing data's sound
    // records"; searched "sound records", "GlobalSounds", "UISounds" and the
    // balancing blocks: none is a list of sound records, so no sound plays.
    GameActionVisuals::StartEffect(balancing->GetExplosionEffect(), ship, kExplosionScale, kExplosionSequenceEntry,
                                   kExplosionAfterglow);
    // 5. and 6.
    std::vector<CBaseObject*> found;
    QueryGroupInCircle(PROPERTYGROUP_HITPOINTS, ship->m_Position, outer, found);
    for (CBaseObject* base : found) {
        auto* object = dynamic_cast<CHandle*>(base);
        // The ship is left out because PlayDestroyEffects deals with it after the loop, which
        // still needs its position and id.
        if (!object || object == ship)
            continue;
        // Objects of the ship's own player are hit without a test, those of others only where
        // CanAttack allows it.
        if (object->m_PlayerID != ship->m_PlayerID && !CHandle::CanAttack(ship->m_ID, object))
            continue;
        CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
        if (!hitpoints)
            continue;
        const int32 damage =
            DamageAt(balancing->GetExplosionDamage(), inner, outer, balancing->GetMinInnerDamagePercentage(),
                     balancing->GetMinOuterDamagePercentage(), PlanarDistance(object->m_Position, ship->m_Position));
        // A negative result of DamageAt would turn into added hitpoints once negated.
        if (damage > 0)
            hitpoints->ChangeHitpoints(-damage, 1, ship->m_ID, true);
    }
    // 7.
    ship->PlayDestroyEffects(true);
}

bool CGameActionShipExplosion::Serialize(CInOut& ar)
{
    const bool ok = CGameActionBase::Serialize(ar);
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ShipHID", m_ShipHID, optional);
    ar.SerializeInt("m_TimeToExplosion", m_TimeToExplosion, optional);
    return ok;
}
