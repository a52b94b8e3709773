#include "Game/Actions/GameActionVisuals.h"

#include "Game/Actions/GameActionHelpers.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "al/ALObjectPoolManager.h"
#include "al/RenderParameters.h"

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
    if (m_CircleID != 0)
        influence->RemoveBorderCircle(m_CircleID);
    m_CircleID = influence->AddBorderCircle(kCircleType, first->m_Position, m_Radius);
}

namespace GameActionVisuals
{
int32 StartEffect(const CZQString& configuration, const CHandle* at, float scale)
{
    CALObjectPoolManager* pool = Pool();
    if (!pool || !at || configuration.IsEmpty())
        return 0;
    const int32 id = pool->AddPooledObject(configuration);
    CRenderParameters parameters;
    for (int32 record = 0; record < 2; ++record) {
        parameters.m_MovementInfos[record].m_Position[0] = static_cast<float>(at->m_Position.m_x) / 4096.0f;
        parameters.m_MovementInfos[record].m_Position[1] = static_cast<float>(at->m_Position.m_y) / 4096.0f;
        parameters.m_MovementInfos[record].m_Position[2] = static_cast<float>(at->m_Position.m_z) / 4096.0f;
        parameters.SetScale(record, scale);
    }
    parameters.m_CurrentTime = GameActions::Now();
    parameters.m_CurSequenceStartTime = parameters.m_CurrentTime;
    pool->SetObjectParameters(id, parameters);
    return id + 1;
}

void EndEffect(int32 id)
{
    if (CALObjectPoolManager* pool = Pool(); pool && id != 0)
        pool->RemovePooledObject(id - 1);
}

bool HasEffect(int32 id)
{
    const CALObjectPoolManager* pool = Pool();
    return pool && id != 0 && pool->IsPooledObject(id - 1);
}
} // namespace GameActionVisuals
