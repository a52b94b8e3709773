/*
 * Creates a flock around its object and keeps plain pointers to the boids, which belong to the
 * object manager. Create makes the boids and starts them one after another, or places an existing
 * flock afresh. While they fly, the boids call back: UpdateVisibility tells each whether it may
 * show, and RemoveBoid drops one that is being destroyed. The island's boid total follows the
 * count in the spawner's data, not the length of the list, so what Create adds matches what
 * Destroy takes away.
 */
#include "Components2/GOP/PropertyBoidSpawner.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBoid.h"
#include "Components2/GOP/Steering.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace {

// Spawners act only in the game's world; the engine's own (the editor) keeps none.
CGOPManager* GameManager()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager && !manager->IsEditMode() ? manager : nullptr;
}

CPropertyBoid* BoidOf(const CBaseObject* object)
{
    // Null for a missing object as well as for one without a boid property; Create tells the two
    // apart before it removes the object.
    return object ? static_cast<CPropertyBoid*>(object->GetProperty(PROPERTYTYPE_BOID)) : nullptr;
}

} // namespace

int32 CPropertyBoidSpawner::GetCount() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataBoidSpawner* spawner = data ? data->GetBoidSpawner() : nullptr;
    return spawner ? spawner->GetBoidCount() : 0;
}

bool CPropertyBoidSpawner::GetSpawnArea(RECT& area) const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataBoidSpawner* spawner = data ? data->GetBoidSpawner() : nullptr;
    if (!spawner || !m_Owner)
        return false;
    // The rectangle uses top and bottom for z. A size of 5 around tile (20, 30) gives 15 to 25 in
    // x and 25 to 35 in z. On false the area is left unset.
    const int32 r = spawner->GetBoidAreaSize();
    const int32 x = m_Owner->GetTileX();
    const int32 z = m_Owner->GetTileY();
    area = RECT {x - r, z - r, x + r, z + r};
    return true;
}

void CPropertyBoidSpawner::ReplaceFlock(const RECT& area)
{
    // Needs an owner; both callers have made sure of one through GetSpawnArea, which fails without
    // it. Each boid gets a new position and a new mind but stays the same object.
    for (size_t i = 0; i < m_Neighborhood.size(); ++i)
        m_Neighborhood[i]->InitAtSpawner(area, m_Owner->m_ID, static_cast<int32>(i));
}

void CPropertyBoidSpawner::Create(int32 mode)
{
    CGOPManager* manager = GameManager();
    RECT area;
    if (!manager || !GetSpawnArea(area))
        return;
    const CPropertyDataBoidSpawner* data = GetOwnerPropertyData()->GetBoidSpawner();
    const int32 count = data->GetBoidCount();
    // These modes keep the boids that exist and only place them again, so nothing is added to the
    // island's total.
    if (mode > PROPERTYCREATE_SAVEGAME) {
        m_VisibleCount = 0;
        ReplaceFlock(area);
        return;
    }
    m_Neighborhood.clear();
    // A negative count would turn into a huge size_t here, hence the lower limit of 0; the loop
    // below then makes nothing.
    m_Neighborhood.reserve(static_cast<size_t>(std::max(count, 0)));
    const int32 now = manager->GetGameTickCounter();
    for (int32 i = 0; i < count; ++i) {
        CBaseObject* object =
            manager->CreateObject(m_Owner->m_PlayerID, data->GetBoidGUID(), 0, &m_Owner->m_Position, 0, 0);
        CPropertyBoid* boid = BoidOf(object);
        if (!boid) {
            // An asset without a boid group makes no flock member.
            if (object)
                manager->RemoveObject(object);
            continue;
        }
        // Must come before SetBeginTick, because it sets the begin time to now. The fourth boid,
        // with i = 3, starts 6000 ms later. A boid that could not be made leaves a gap in the
        // sequence.
        boid->InitAtSpawner(area, m_Owner->m_ID, i);
        // One after another, 2 s apart.
        boid->SetBeginTick(now + kBeginSpacing * i);
        m_Neighborhood.push_back(boid);
    }
    // New boids start out as shown, so the whole count is taken as visible; UpdateVisibility then
    // brings it down to the island's limit.
    m_VisibleCount = count;
    // A savegame's island already counts this flock in its stored boid count.
    if (mode != PROPERTYCREATE_SAVEGAME)
        if (CIslandRecord* island = m_Owner->GetIsland())
            island->AddBoids(count);
}

void CPropertyBoidSpawner::Destroy(int32 reason)
{
    // The boids find their home gone and leave by themselves.
    if (reason == PROPERTYDESTROY_OWNERCHANGED || !GameManager() || !m_Owner)
        return;
    if (CIslandRecord* island = m_Owner->GetIsland())
        island->AddBoids(-GetCount());
}

void CPropertyBoidSpawner::RemoveBoid(CPropertyBoid* boid)
{
    // Called by a boid during its own destruction. A boid that is not listed is ignored, which
    // also covers one dropped when the list was cleared.
    const auto found = std::find(m_Neighborhood.begin(), m_Neighborhood.end(), boid);
    if (found != m_Neighborhood.end())
        m_Neighborhood.erase(found);
}

bool CPropertyBoidSpawner::UpdateVisibility(bool visible)
{
    const CIslandRecord* island = m_Owner ? m_Owner->GetIsland() : nullptr;
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    if (!island || !data || !data->GetBoidSpawner())
        return visible;
    // Multiplying before dividing keeps the fraction: 50% of 5 is 250 / 100 = 2, while 50 / 100
    // alone would be 0.
    const int32 limit = island->m_BoidPercentage * GetCount() / 100;
    // Each call moves the count by at most one, for the boid that asks. With a limit of 2 and 5
    // visible, the next three shown boids to ask are hidden and the others stay. The caller must
    // keep the answer and pass it in next time, or the count drifts from what is shown.
    if (visible && limit < m_VisibleCount) {
        --m_VisibleCount;
        return false;
    }
    if (!visible && m_VisibleCount < limit) {
        ++m_VisibleCount;
        return true;
    }
    return visible;
}

int32 CPropertyBoidSpawner::GetSize() const
{
    return static_cast<int32>(sizeof(CPropertyBoidSpawner)) + 4 * static_cast<int32>(m_Neighborhood.capacity());
}

void CPropertyBoidSpawner::RefreshVisuals()
{
    const CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !manager->IsBoidDebugDrawing())
        return;
    static const float kVolume[4] = {0.2f, 0.6f, 1.0f, 0.5f};
    static const float kTarget[4] = {1.0f, 0.8f, 0.0f, 1.0f};
    CALOverlays* overlayPart = CALImplementation::GetOverlays(manager->GetGameInterface());
    if (!overlayPart)
        return;
    CALOverlays& overlays = *overlayPart;
    bool volumeDrawn = false;
    for (const CPropertyBoid* boid : m_Neighborhood) {
        const CMindOfBoids* mind = boid->GetMind();
        if (!mind)
            continue;
        // The flock shares one spawn area, so the box is taken from the first boid that has a mind
        // and drawn once.
        if (!volumeDrawn) {
            int32 centre[2];
            int32 size[2];
            int64 middle = 0;
            int64 range = 0;
            mind->GetArea(centre, middle, size, range);
            const float at[3] = {static_cast<float>(centre[0]), static_cast<float>(middle) / 4096.0f,
                                 static_cast<float>(centre[1])};
            const float extents[3] = {static_cast<float>(size[0]), static_cast<float>(range) / 4096.0f,
                                      static_cast<float>(size[1])};
            overlays.AddBox(at, extents, kVolume);
            volumeDrawn = true;
        }
        const CFixedVector3 target = mind->GetTarget();
        float at[3];
        target.ToFloat(at);
        static const float kMarker[3] = {0.2f, 0.2f, 0.2f};
        overlays.AddBox(at, kMarker, kTarget);
        CZQStringW text;
        // The label at the boid shows the distance to its target in whole units, the shift
        // dropping the fraction: 2.9 reads as 2.
        text.Format(u"%d", static_cast<int32>(CFixedVector3::Subtract(target, boid->GetPosition()).Length() >> 12));
        float position[3];
        boid->GetPosition().ToFloat(position);
        overlays.AddFloatingText(position, text);
    }
}

bool CPropertyBoidSpawner::Serialize(CInOut& ar, bool savegame)
{
    std::vector<int32> hids;
    if (!ar.IsReading()) {
        // Pointers mean nothing in a stream, so the boids are written as the IDs of their owners
        // and looked up again when reading. An ID that no longer leads to a boid is skipped.
        for (const CPropertyBoid* boid : m_Neighborhood)
            hids.push_back(boid->GetOwnerHID());
        ar.SerializeArrayMember("m_Neighborhood", hids);
        return false;
    }
    ar.SerializeArrayMember("m_Neighborhood", hids, CInOut::OPTIONAL);
    CGOPManager* manager = CGOPManager::GetInstance();
    for (int32 hid : hids) {
        CPropertyBoid* boid = manager ? BoidOf(manager->FindObject(hid)) : nullptr;
        // The flock made at creation may already hold it.
        if (boid && std::find(m_Neighborhood.begin(), m_Neighborhood.end(), boid) == m_Neighborhood.end())
            m_Neighborhood.push_back(boid);
    }
    RECT area;
    // Runs after the lists are merged so that boids found by ID are placed too. It also gives them
    // minds, which are not serialized.
    if (savegame && GameManager() && GetSpawnArea(area))
        ReplaceFlock(area);
    return false;
}
