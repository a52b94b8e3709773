/*
 * Draws the selection circle of a ship action and runs the pooled render effects. A started effect
 * goes into one of two lists: Timed when its end is known, Running when it lasts until EndEffect.
 * RemoveDueEffects has to run each tick, because it drops what is due and hands the rest to the
 * pool again. Outside the pool an effect is known by the pool's id + 1, so calls to the pool
 * subtract 1 and 0 can mean "no effect".
 */
#include "Game/Actions/GameActionVisuals.h"

#include "Game/Actions/GameActionHelpers.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "al/ALObjectPoolManager.h"
#include "al/RenderParameters.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <vector>

namespace
{
CALImplementation* RenderLayer() { return CGOPManager::GetInstanceGameInterface(); }
CALInfluence* Influence() { return CALImplementation::GetInfluence(RenderLayer()); }
CALObjectPoolManager* Pool() { return CALImplementation::GetObjectPoolManager(RenderLayer()); }
} // namespace

void CGameActionRadiusCircle::Show(const int32 channels[4], int64 radius)
{
    if (CALInfluence* influence = Influence()) {
        const float colour[4] = {static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
                                 static_cast<float>(channels[2]) / 255.0f, static_cast<float>(channels[3]) / 255.0f};
        const int32 flags[4] = {1, 1, 1, 0};
        influence->SetCircleType(kCircleType, colour, flags);
    }
    m_Radius = radius;
    m_Shown = true;
}

// A second call finds m_CircleID at 0 and removes nothing, so Refresh and the destructor may call
// it at any time.
void CGameActionRadiusCircle::Hide()
{
    if (m_CircleID != 0)
        if (CALInfluence* influence = Influence())
            influence->RemoveBorderCircle(m_CircleID);
    m_CircleID = 0;
    m_Shown = false;
}

void CGameActionRadiusCircle::Refresh(int32 shipHID)
{
    CWorldManager* world = GameActions::World();
    const CHandle* ship = GameActions::LivingHandle(shipHID);
    // The count check also guards the front() below, which needs a selection that is not empty.
    if (!world || !ship || !ship->IsSelected() || world->GetSelectionCount() != 1) {
        Hide();
        return;
    }
    const CHandle* first = GetHandleByHID(world->GetSelection().front());
    CALInfluence* influence = Influence();
    if (!first || !influence) {
        Hide();
        return;
    }
    // The old circle goes first: m_CircleID holds a single id, and overwriting it would leave a
    // circle that Hide can no longer remove.
    if (m_CircleID != 0)
        influence->RemoveBorderCircle(m_CircleID);
    m_CircleID = influence->AddBorderCircle(kCircleType, first->m_Position, m_Radius);
}

namespace GameActionVisuals
{
namespace
{
// The effects with an end: handle and game time of their end, in start order.
struct STimedEffect {
    // The pool's id + 1, as handed to callers.
    int32 m_ID = 0;
    // Unused for entries of Running, which store 0 here.
    int32 m_End = 0;
    CRenderParameters m_Parameters;
};
std::vector<STimedEffect>& Timed()
{
    static std::vector<STimedEffect> s_Timed;
    return s_Timed;
}
// The parameters every effect starts with, kept for the fade of endless ones.
std::vector<STimedEffect>& Running()
{
    static std::vector<STimedEffect> s_Running;
    return s_Running;
}
void Forget(std::vector<STimedEffect>& list, int32 id)
{
    list.erase(std::remove_if(list.begin(), list.end(), [id](const STimedEffect& e) { return e.m_ID == id; }),
               list.end());
}
} // namespace

namespace
{
int32 StartPooled(const CZQString& configuration, const CFixedVector3& position, const D3DXQUATERNION& turn,
                  float scale, int32 sequenceEntry, int32 lifetime)
{
    CALObjectPoolManager* pool = Pool();
    if (!pool || configuration.IsEmpty())
        return 0;
    const int32 id = pool->AddPooledObject(configuration);
    CRenderParameters parameters;
    const float rotation[4] = {turn.x, turn.y, turn.z, turn.w};
    // Both movement records get the same placement, so there is no movement between them.
    // Positions are 20.12 fixed point: 8192 becomes 2.0.
    for (int32 record = 0; record < 2; ++record) {
        parameters.m_MovementInfos[record].m_Position[0] = static_cast<float>(position.m_x) / 4096.0f;
        parameters.m_MovementInfos[record].m_Position[1] = static_cast<float>(position.m_y) / 4096.0f;
        parameters.m_MovementInfos[record].m_Position[2] = static_cast<float>(position.m_z) / 4096.0f;
        parameters.SetRotation(record, rotation);
        parameters.SetScale(record, scale);
    }
    const int32 now = GameActions::Now();
    parameters.m_CurrentTime = now;
    parameters.m_CurSequenceStartTime = now;
    // Stays -1 without a sequence entry or balancing; the sequence then adds no length to the
    // lifetime below.
    int32 sequence = -1;
    if (sequenceEntry != kNoSequence && g_pBalancing) {
        sequence = g_pBalancing->GetSequenceID(sequenceEntry);
        parameters.m_CurSequenceID = sequence;
    }
    pool->SetObjectParameters(id, parameters);
    if (lifetime != kEndless) {
        // The configuration's length of its sequence, then the extra time.
        CGOPManager* manager = CGOPManager::GetInstance();
        const CGUIDVariation* look = manager ? manager->GetVariation(configuration) : nullptr;
        const int32 length = look && sequence >= 0 ? std::max(0, look->GetSequenceValue(sequence)) : 0;
        // Started at 10000 with a sequence of 1500 and a lifetime of 500, the effect ends at
        // 12000. A negative length counts as 0.
        Timed().push_back({id + 1, now + length + lifetime, parameters});
    } else {
        Running().push_back({id + 1, 0, parameters});
    }
    return id + 1;
}
} // namespace

int32 StartEffect(const CZQString& configuration, const CHandle* at, float scale, int32 sequenceEntry, int32 lifetime)
{
    if (!at)
        return 0;
    return StartPooled(configuration, at->m_Position, at->GetOrientation(), scale, sequenceEntry, lifetime);
}

int32 StartEffectAt(const CZQString& configuration, const CFixedVector3& position, int64 heading, float scale,
                    int32 sequenceEntry, int32 lifetime)
{
    return StartPooled(configuration, position, CBaseObject::YawRotation(-heading), scale, sequenceEntry, lifetime);
}

void EndEffect(int32 id, int32 fadeTime)
{
    CALObjectPoolManager* pool = Pool();
    if (!pool || id == 0)
        return;
    auto running = std::find_if(Running().begin(), Running().end(), [id](const STimedEffect& e) { return e.m_ID == id; });
    // A fade needs the parameters kept in Running. A timed effect, or one the pool has already
    // dropped, falls through to the removal at once.
    if (fadeTime > 0 && running != Running().end() && pool->IsPooledObject(id - 1)) {
        // From full to no alpha over the fade time, the sequence stopped.
        CRenderParameters parameters = running->m_Parameters;
        const int32 now = GameActions::Now();
        // Record 1 becomes the start of the fade and record 0 its end: at time 5000 with a fade of
        // 2000, alpha is 1 at 5000 and 0 at 7000.
        parameters.CopyMovementInfo(0, 1);
        parameters.SetTime(1, now);
        parameters.SetAlpha(1, 1.0f);
        parameters.SetTime(0, now + fadeTime);
        parameters.SetAlpha(0, 0.0f);
        parameters.SetMovementInfosCount(CRenderParameters::kInterpolated);
        parameters.m_CurSequenceID = -1;
        parameters.m_CurrentTime = now;
        pool->SetObjectParameters(id - 1, parameters);
        // Moving the entry to Timed leaves the removal to RemoveDueEffects. Forget invalidates the
        // iterator "running", which is why its parameters were copied before.
        Forget(Running(), id);
        Timed().push_back({id, now + fadeTime, parameters});
        return;
    }
    // The id leaves both lists, or the next tick would still look after an effect that has ended.
    Forget(Running(), id);
    Forget(Timed(), id);
    pool->RemovePooledObject(id - 1);
}

bool HasEffect(int32 id)
{
    const CALObjectPoolManager* pool = Pool();
    return pool && id != 0 && pool->IsPooledObject(id - 1);
}

void RemoveDueEffects()
{
    CALObjectPoolManager* pool = Pool();
    const int32 now = GameActions::Now();
    std::vector<STimedEffect>& timed = Timed();
    for (auto it = timed.begin(); it != timed.end();) {
        // An effect is due in the tick that reaches its end time, not one later.
        if (now < it->m_End) {
            ++it;
            continue;
        }
        // Without a pool the entry is dropped all the same.
        if (pool)
            pool->RemovePooledObject(it->m_ID - 1);
        it = timed.erase(it);
    }
    // A pool draws only the objects handed in during the tick: every kept
    // effect is handed in again (the same sequence start goes on playing).
    if (!pool)
        return;
    for (std::vector<STimedEffect>* list : {&Timed(), &Running()})
        for (STimedEffect& effect : *list)
            if (pool->IsPooledObject(effect.m_ID - 1)) {
                // Updated in the stored copy, so a later fade starts from the parameters last
                // handed in.
                effect.m_Parameters.m_CurrentTime = now;
                pool->SetObjectParameters(effect.m_ID - 1, effect.m_Parameters);
            }
}

// Empties the two lists without asking the pool to remove anything.
void ForgetTimedEffects()
{
    Timed().clear();
    Running().clear();
}
} // namespace GameActionVisuals
