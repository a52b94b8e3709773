/*
 * Hides a ship and its owner's nearby objects by setting HANDLEFLAG_SHROUD on them and applying
 * the feature's effect. Start shrouds and holds the ship itself until Stop, while Update releases
 * the objects of the last tick and collects a new set in m_AffectedObjects. What Start did to the
 * ship has to be undone in Stop with the same values. The drawn smoke is separate from this: its
 * id in m_SmokeEffectID is not saved, and the effect is started anew after loading.
 */
#include "Game/Actions/GameActionShroudOfSmoke.h"

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyData.h"
#include "engine/base/InOut.h"

using namespace GameActions;

namespace
{
constexpr int32 kSmokeMarker = 57;
// Has to match the bit that CGameActionShipExplosion sets on an armed ship.
constexpr int32 kExplosionBit = 0x10;
constexpr int32 kAbortSmoke = 9;
constexpr int32 kSmokeEndMessage = 300514;
// The smoke plays the balancing sequence entry 23 and fades out over 20 s.
constexpr int32 kSmokeSequenceEntry = 23;
constexpr int32 kSmokeFadeTime = 20000;

const CFeatureDataShroudOfSmokeBalancing* Balancing(int32 featureGUID)
{
    const CFeatureDataContainer* feature = Feature(featureGUID);
    return feature ? feature->GetShroudOfSmokeBalancing() : nullptr;
}
} // namespace

CGameActionShroudOfSmoke::~CGameActionShroudOfSmoke() { GameActionVisuals::EndEffect(m_SmokeEffectID); }

int32 CGameActionShroudOfSmoke::Start(int32 ship, int32 /*target*/)
{
    // 1.
    m_ShipHID = ship;
    CHandle* object = LivingHandle(ship);
    const CFeatureDataShroudOfSmokeBalancing* balancing = Balancing(m_FeatureGUID);
    if (!object || !balancing || !object->HasProperty(PROPERTYTYPE_ITEMCONTAINER))
        return GAMEACTIONRESULT_FAILED;
    // 2. to 4.
    m_EffectEndTime = Now() + GetGameActionDuration(object, m_FeatureGUID);
    // Stop passes the same m_EffectEndTime when it removes this effect, which is why the value is
    // kept and saved.
    object->ApplyEffect(Effect(m_FeatureGUID, m_EffectEndTime));
    object->m_HandleFlags |= CHandle::HANDLEFLAG_SHROUD;
    m_ShroudRadius = balancing->GetShroudRadius();
    // 5.
    StartSmokeEffect();
    // 6. The abort event stops the ship's walking; then it is locked.
    object->StopAction(kAbortSmoke);
    object->SetHeld(true);
    // 7.
    AddMarkerForOwner(object, kSmokeMarker);
    if (object->IsSelected())
        ShowCircle();
    return GAMEACTIONRESULT_RUNNING;
}

void CGameActionShroudOfSmoke::StartSmokeEffect()
{
    const CFeatureDataShroudOfSmokeBalancing* balancing = Balancing(m_FeatureGUID);
    const CHandle* ship = LivingHandle(m_ShipHID);
    // A nonzero id means the smoke already runs. Start, Serialize and OnGameStarted can all get
    // here, and this keeps them from starting a second effect.
    if (!balancing || !ship || m_SmokeEffectID != 0)
        return;
    // The scale is 20.12: 6144 becomes 1.5.
    m_SmokeEffectID = GameActionVisuals::StartEffect(balancing->GetShroudEffect(), ship,
                                                     static_cast<float>(balancing->GetShroudEffectScale()) / 4096.0f,
                                                     kSmokeSequenceEntry, GameActionVisuals::kEndless);
}

void CGameActionShroudOfSmoke::ShowCircle()
{
    const CFeatureDataShroudOfSmokeBalancing* balancing = Balancing(m_FeatureGUID);
    if (!balancing)
        return;
    const int32 channels[4] = {balancing->GetShroudUIColor(0), balancing->GetShroudUIColor(1),
                               balancing->GetShroudUIColor(2), balancing->GetShroudUIColor(3)};
    m_Circle.Show(channels, m_ShroudRadius);
}

void CGameActionShroudOfSmoke::OnSelectionChanged(int32 /*hid*/, bool selected)
{
    if (selected)
        ShowCircle();
    else
        m_Circle.Hide();
}

void CGameActionShroudOfSmoke::ReleaseAffected()
{
    // The list holds ids rather than pointers, since an object may vanish between two ticks; such
    // an id is skipped.
    for (const int32 hid : m_AffectedObjects)
        if (CHandle* object = GetHandleByHID(hid)) {
            object->m_HandleFlags &= ~CHandle::HANDLEFLAG_SHROUD;
            // End time 0 matches the effect Update applies, unlike the ship's own, which carries
            // m_EffectEndTime.
            object->RemoveEffect(Effect(m_FeatureGUID, 0));
        }
    m_AffectedObjects.clear();
}

bool CGameActionShroudOfSmoke::CanBeShrouded(const CHandle* object)
{
    if (!object)
        return false;
    // An object without the military property passes this test; one without hitpoints is refused
    // by the next.
    if (const auto* military =
            dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        military && (military->HasTargets() || military->HasAttackers()))
        return false;
    const CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
    if (!hitpoints || hitpoints->WasRecentlyAttacked() || object->IsInCombat())
        return false;
    if (HasShipStateBit(object, kExplosionBit))
        return false;
    // While a boarding action found for the object is in state 2, 3 or 4, the object stays
    // visible; in state 1 or 5 it may be hidden.
    const auto* boarding = dynamic_cast<const CGameActionBoardingShip*>(
        GetGameActionFactory().FindActionOfType(object->m_ID, GAMEACTION_BOARDINGSHIP));
    return !(boarding && boarding->m_BoardingState >= 2 && boarding->m_BoardingState <= 4);
}

// Releases before the early returns, so no object stays hidden once the ship is gone or the radius
// is 0. An object still in the cloud loses the flag and gets it back within the same call.
void CGameActionShroudOfSmoke::Update()
{
    // 1.
    ReleaseAffected();
    // 2.
    if (m_ShroudRadius <= 0)
        return;
    // 3.
    CHandle* ship = LivingHandle(m_ShipHID);
    if (!ship)
        return;
    m_Circle.Refresh(m_ShipHID);
    std::vector<CBaseObject*> found;
    QueryGroupInCircle(PROPERTYGROUP_HITPOINTS, ship->m_Position, m_ShroudRadius, found);
    for (CBaseObject* base : found) {
        auto* object = dynamic_cast<CHandle*>(base);
        // The ship is skipped because its flag belongs to Start and Stop; in the list it would
        // lose the flag whenever CanBeShrouded refused it.
        if (!object || object == ship || object->m_PlayerID != ship->m_PlayerID || !CanBeShrouded(object))
            continue;
        object->m_HandleFlags |= CHandle::HANDLEFLAG_SHROUD;
        object->ApplyEffect(Effect(m_FeatureGUID, 0));
        m_AffectedObjects.push_back(object->m_ID);
    }
}

bool CGameActionShroudOfSmoke::Stop()
{
    // 1.
    GameActionVisuals::EndEffect(m_SmokeEffectID, kSmokeFadeTime);
    // Zeroed so that the destructor does not end the effect by its id again while it is fading
    // out.
    m_SmokeEffectID = 0;
    // 2.
    m_Circle.Hide();
    ReleaseAffected();
    // 3.
    CHandle* ship = LivingHandle(m_ShipHID);
    // With the ship gone there is nothing to undo on it and no message is sent; the circle and the
    // other objects have been dealt with by then.
    if (ship && ship->HasProperty(PROPERTYTYPE_ITEMCONTAINER)) {
        ship->RemoveEffect(Effect(m_FeatureGUID, m_EffectEndTime));
        ship->SetHeld(false);
        ship->m_HandleFlags &= ~CHandle::HANDLEFLAG_SHROUD;
        ship->RemoveInfo(kSmokeMarker);
        if (IsLocalOwner(ship))
            QueueMessage(kSmokeEndMessage,
                         {.m_Player = ship->m_PlayerID, .m_Island = ship->GetIslandID(), .m_HID = ship->m_ID});
    }
    return true;
}

void CGameActionShroudOfSmoke::OnGameStarted(bool loaded)
{
    // The saved game is read before its objects: the smoke starts again here.
    if (loaded)
        StartSmokeEffect();
}

bool CGameActionShroudOfSmoke::Serialize(CInOut& ar)
{
    const bool ok = CGameActionBase::Serialize(ar);
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ShipHID", m_ShipHID, optional);
    ar.SerializeInt64("m_ShroudRadius", m_ShroudRadius, optional);
    ar.SerializeInt("m_EffectEndTime", m_EffectEndTime, optional);
    ar.SerializeArrayMember("m_AffectedObjects", m_AffectedObjects, optional);
    if (ar.IsReading())
        StartSmokeEffect();
    return ok;
}
