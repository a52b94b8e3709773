/*
 * Turns the ground under a farm into a productivity percent. ValueAt rates one tile as a zone part
 * and a water part, GetFieldProductivity and GetTileProductivity sum these over standing fields or
 * planned tiles, and Combine divides both sums by the needed count and caps the result. The
 * percentages come from the balancing block, the fertilities and desert tiles from the island
 * record, and the water from layer 2 of the island's noria influence.
 */
#include "Game/Island/IslandFertility.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"

#include <algorithm>

namespace
{
constexpr int32 kFirstListedFertility = 3;

// The FarmlandZone rows of "Fertilityinfo".
constexpr int32 kZoneFarmland = 0;
constexpr int32 kZoneDesert = 1;
constexpr int32 kZoneWrong = 2;
static_assert(kFarmlandZoneCount == 3);

// NoFertility, Bees and Clay: no desert penalty and no water bonus.
bool IgnoresNorias(int32 fertility) { return fertility == 0 || fertility == 10 || fertility == 11; }

const SBalancingFertilityinfo& Info()
{
    // Static, so that the returned reference stays valid when there is no balancing.
    static const SBalancingFertilityinfo s_None;
    return g_pBalancing ? *g_pBalancing->GetFertilityinfo() : s_None;
}

// The zone part is capped at 100, the water part is not; the sum is capped
// by "MaxNoriaProductivity".
int32 Combine(int64 sumBase, int64 sumNoria, int32 divisor)
{
    const int32 n = divisor == 0 ? 100 : divisor;
    // Each part is truncated on its own before adding: sums of 199 and 199 over 100 give 1 + 1 =
    // 2, not 3.
    const int64 value = std::min<int64>(100, sumBase / n) + sumNoria / n;
    return static_cast<int32>(std::min<int64>(value, Info().m_MaxNoriaProductivity));
}
} // namespace

CIslandGameFertility::SZoneValue CIslandGameFertility::ValueAt(const POINT& tile, bool fertile, bool desertCounts,
                                                               int32 noriaWeight) const
{
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    CIslandRecord* record = world ? world->GetIsland(m_Island->GetIslandID(), false) : nullptr;
    int32 zone = kZoneFarmland;
    // A missing fertility outranks the desert: such a tile gets the wrong-zone row even on desert
    // ground.
    if (!fertile)
        zone = kZoneWrong;
    else if (desertCounts && record && record->IsDesertTile(tile))
        zone = kZoneDesert;
    const SBalancingFertilityinfo& info = Info();
    SZoneValue value;
    value.m_Base = info.m_FertilityProductivity[zone];
    // Influence runs from 0 to 255, so a bonus of 50 at weight 1 gives 50 at influence 255 and 25
    // at 128. The product is widened to 64 bits before the division.
    if (noriaWeight != 0 && m_Island)
        value.m_Noria = static_cast<int32>(static_cast<int64>(m_Island->GetNoriaInfluence(tile, 2)) *
                                           info.m_NoriaProductivityBonus[zone] * noriaWeight / 255);
    return value;
}

int32 CIslandGameFertility::GetFieldProductivity(int32 fertility, const std::vector<int32>& fieldHIDs, int32 divisor,
                                                 int32 noriaWeight, int32& extra) const
{
    extra = 0;
    if (fertility < 0 || fertility >= kFertilityCount)
        return 0;
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    const CIslandRecord* record = world ? world->GetIsland(m_Island->GetIslandID(), false) : nullptr;
    const bool fertile = fertility < kFirstListedFertility || (record && record->HasFertility(fertility));
    const bool ignoresNorias = IgnoresNorias(fertility);
    const int32 weight = ignoresNorias ? 0 : noriaWeight;
    int64 base = 0;
    int64 noria = 0;
    int64 extraBase = 0;
    int64 extraNoria = 0;
    for (const int32 hid : fieldHIDs) {
        // A field that no longer resolves adds nothing while the divisor stays, so the percent
        // drops.
        CHandle* field = GetHandleByHID(hid, world);
        if (!field)
            continue;
        const SZoneValue value = ValueAt(PositionToTile(field->m_Position), fertile, !ignoresNorias, weight);
        auto* farmfield = static_cast<CPropertyFarmfield*>(field->GetProperty(PROPERTYTYPE_FARMFIELD));
        if (farmfield && farmfield->IsCultivating()) {
            extraBase += value.m_Base;
            extraNoria += value.m_Noria;
        } else {
            base += value.m_Base;
            noria += value.m_Noria;
        }
        // The look rates the single field, without the divisor, and counts water twice: base 60
        // and noria 25 give 110, capped to 100.
        if (farmfield)
            farmfield->SetHarvestLook(std::min(100, value.m_Base + 2 * value.m_Noria));
    }
    const int32 result = Combine(base, noria, divisor);
    // Taken as a difference of capped results, so result plus extra keeps the cap. With sums 800
    // and 400 over 10 and no water, the result is 80 and extra is 20, not 40.
    extra = Combine(base + extraBase, noria + extraNoria, divisor) - result;
    return result;
}

int32 CIslandGameFertility::GetTileProductivity(const std::vector<POINT>& tiles, int32 divisor, int32 noriaWeight) const
{
    int64 base = 0;
    int64 noria = 0;
    for (const POINT& tile : tiles) {
        const SZoneValue value = ValueAt(tile, true, true, noriaWeight);
        base += value.m_Base;
        noria += value.m_Noria;
    }
    return Combine(base, noria, divisor);
}
