/*
 * Spreads and withdraws the water of an island's norias, tile by tile and tick by tick.
 * UpdateNorias drives each record through growing, grown, receding and receded, depending on
 * whether its building works or still lives. Every step goes through SpreadNoria, which passes
 * changes to ApplyNoriaInfluence, stores the capped totals in the record's buffers and paints the
 * terrain from them. The influence map is shared by all norias of the island, so overlapping ones
 * add up there. Green objects are planted in pairs of slots while growing and taken back in pairs
 * while receding. Buffers must be built before the first spreading step.
 */
#include "Game/Island/Island.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyProduction.h"
#include "al/ALImplementation.h"
#include "al/ALTerrain.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{
constexpr int32 kLayers = SNoriaRecord::kLayers;
// Tiles of the maxima's sample window around a tile, and the height (0.6 in
// 20.12) from which a desert tile can be greened.
constexpr int32 kSampleReach = 3;
constexpr int64 kGreenableHeight = 2457;
// A green plant dies where the first layer falls below this.
constexpr int32 kPlantLimit = 150;
// The clime whose islands carry green objects.
constexpr int32 kPlantingClime = 1;

// The growth of a planted object: start 0.01, target 0.8 (first) or 0.5
// (second), random extra 0.4, in 20.12.
constexpr int64 kPlantStart = 40;
constexpr int64 kPlantTarget = 3276;
constexpr int64 kSecondPlantTarget = 2048;
constexpr int64 kPlantExtra = 1638;

// The reach of one layer in tiles, and the number of ticks over which its influence builds up in
// the current phase.
struct SLayerExtent {
    int32 m_Radius = 0;
    int32 m_Period = 0;
};

// Radius and period of layer k at tick d; false when a value the step
// divides by is 0.
bool LayerExtentAt(const SNoriaRecord& noria, int32 k, int32 d, SLayerExtent& out)
{
    // Up to the start ticks the radius stands still and only the strength rises; after that the
    // radius grows linearly.
    const int32 startTicks = noria.m_StartRadiusTicks[k];
    if (d <= startTicks) {
        out.m_Radius = noria.m_StartRadius[k];
        out.m_Period = startTicks;
    } else {
        out.m_Period = noria.m_TicksNeeded[k] - startTicks;
        if (out.m_Period == 0)
            return false;
        // With start radius 2, end radius 10, 20 start ticks and 100 needed ticks, tick 60 gives 2
        // + 8 * 40 / 80 = 6. The minimum holds the end radius for ticks past the needed ones.
        const int64 grown = noria.m_StartRadius[k] + static_cast<int64>(noria.m_EndRadius[k] - noria.m_StartRadius[k]) *
                                                         (d - startTicks) / out.m_Period;
        out.m_Radius = static_cast<int32>(std::min<int64>(noria.m_EndRadius[k], grown));
    }
    return out.m_Period != 0 && out.m_Radius != 0 && noria.m_TicksNeeded[k] != 0 && startTicks != 0;
}

CFixedVector2 NoriaCentre(const SNoriaRecord& noria)
{
    // Positions are 20.12 with 4096 per tile, so 2048 moves the centre by half a tile.
    const int64 half = noria.m_Centered ? 2048 : 0;
    return CFixedVector2((static_cast<int64>(noria.m_Pos.x) << 12) + half, (static_cast<int64>(noria.m_Pos.y) << 12) + half);
}

int32 BufferIndex(const SNoriaRecord& noria, int32 dx, int32 dy)
{
    // Row by row from the offset (-radius, -radius), which is index 0. Both offsets must lie
    // within the radius, or the index leaves its row or the buffer.
    return (dy + noria.m_Radius) * noria.GetSide() + dx + noria.m_Radius;
}
} // namespace

// The slowest layer sets the length of both the growing and the receding phase.
int32 SNoriaRecord::GetTotalTicks() const { return *std::max_element(std::begin(m_TicksNeeded), std::end(m_TicksNeeded)); }

bool SNoriaRecord::Serialize(CInOut& ar)
{
    // The weight buffers are not written; RestoreNoriasAfterLoad derives them again from the
    // influence map.
    ar.SerializeInt("m_NoriaHID", m_NoriaHID);
    ar.SerializeInt("m_IslandID", m_IslandID);
    ar.SerializeMemberPoint("m_Pos", m_Pos);
    ar.SerializeInt("m_Centered", m_Centered);
    ar.SerializeInt("m_Radius", m_Radius);
    ar.SerializeFixedArrayMember("m_TicksNeeded", m_TicksNeeded, kLayers);
    ar.SerializeFixedArrayMember("m_GrowSpeed", m_GrowSpeed, kLayers);
    ar.SerializeFixedArrayMember("m_EndRadius", m_EndRadius, kLayers);
    ar.SerializeFixedArrayMember("m_TextureGUID", m_TextureGUID, kLayers);
    ar.SerializeFixedArrayMember("m_StartRadius", m_StartRadius, kLayers);
    ar.SerializeFixedArrayMember("m_StartRadiusTicks", m_StartRadiusTicks, kLayers);
    ar.SerializeInt("m_StartTime", m_StartTime);
    ar.SerializeInt("m_Status", m_Status);
    ar.SerializeArrayMember("m_GreenObjects", m_GreenObjects);
    ar.SerializeInt("m_TicksPerObject", m_TicksPerObject);
    // A record that would size its buffers past any island is refused.
    return !ar.IsReading() || (m_Radius >= 0 && m_Radius <= 1024);
}

int32 CIsland::GetNoriaInfluence(const POINT& tile, int32 layer) const
{
    const auto found = m_NoriaInfluence.find({tile.x, tile.y});
    if (found == m_NoriaInfluence.end())
        return 0;
    const SNoriaInfluence& influence = found->second;
    // Layers count from 1 here, while the records index them from 0; any other number reads as 0.
    const int32 value = layer == 1 ? influence.layer1 : layer == 2 ? influence.layer2 : layer == 3 ? influence.layer3 : 0;
    // The stored sum may pass 255 where norias overlap: two shares of 200 are kept as 400 and read
    // as 255.
    return std::min(value, 255);
}

void CIsland::AddNoria(CHandle* building, const CPropertyDataNoria* data, bool preGrown)
{
    if (!building)
        return;
    // One record per building: a second one would green the land twice.
    for (const SNoriaRecord* noria : m_Norias)
        if (noria->m_NoriaHID == building->m_ID)
            return;
    auto* noria = new SNoriaRecord;
    m_Norias.push_back(noria);
    noria->m_NoriaHID = building->m_ID;
    noria->m_IslandID = m_IslandID;
    noria->m_Pos = PositionToTile(building->m_Position);
    // The low 12 bits are the fraction within a tile. A building at 10.5 tiles has x = 43008,
    // whose fraction is 2048, so it counts as centered.
    noria->m_Centered = (building->m_Position.m_x & 4095) != 0 || (building->m_Position.m_z & 4095) != 0 ? 1 : 0;
    const auto* property = dynamic_cast<const CPropertyBuilding*>(building->GetProperty(PROPERTYTYPE_BUILDING));
    noria->m_Radius = property ? std::max(property->GetInfluenceRadius(), 0) : 0;
    noria->m_TicksPerObject = data ? data->GetNoriaTicksPerObject() : 10;
    for (int32 k = 0; data && k < kLayers; ++k) {
        const NoriaConfigRecord& layer = data->GetNoriaConfig(k);
        noria->m_GrowSpeed[k] = layer.m_NoriaGrowTimePerTile;
        noria->m_StartRadius[k] = layer.m_NoriaStartRadius;
        // Configured times are divided by 100 because one tick is 100 units of Now().
        noria->m_StartRadiusTicks[k] = layer.m_NoriaStartRadiusTime / 100;
        noria->m_EndRadius[k] = layer.m_NoriaEndRadius;
        noria->m_TextureGUID[k] = layer.m_NoriaTextureGUID;
        // Ticks to grow from the start to the end radius, plus the start phase. Radii 2 and 10, a
        // time per tile of 1000 and 20 start ticks give 8 * 1000 / 100 + 20 = 100.
        noria->m_TicksNeeded[k] = (layer.m_NoriaEndRadius - layer.m_NoriaStartRadius) * layer.m_NoriaGrowTimePerTile / 100 +
                                  noria->m_StartRadiusTicks[k];
        // The buffers are sized by this radius, so it has to cover the widest layer as well as the
        // building's own influence.
        noria->m_Radius = std::max(noria->m_Radius, layer.m_NoriaEndRadius);
    }
    // Growing starts from the receded state.
    noria->m_Status = SNoriaRecord::STATUS_RECEDED;
    // Needs the HID, position, centering and final radius set above, since it claims the influence
    // area from them.
    StartNoriaGrowing(*noria);
    // Sizes the buffers that SpreadNoria writes into, so it must come before the replay below.
    RebuildNoriaBuffers(*noria);
    if (!preGrown)
        return;
    const int32 total = noria->GetTotalTicks();
    for (int32 d = 1; d < total; ++d) {
        // Runs the steps in order instead of setting the end state, because each step's share
        // depends on the radius at that tick. Replay mode leaves out the painting.
        SpreadNoria(*noria, d, d + 1, true);
        if (noria->m_TicksPerObject > 0 && d % noria->m_TicksPerObject == 0)
            PlantGreenObject(*noria, d, true);
    }
    // Puts the end of the growing phase at time 0, so the next update that still finds the noria
    // growing turns it to grown.
    noria->m_StartTime = -100 * total;
}

void CIsland::StartNoriaGrowing(SNoriaRecord& noria)
{
    const int32 now = Now();
    if (noria.m_Status == SNoriaRecord::STATUS_RECEDED) {
        // A receded noria starts at tick 0 and has no area in the world, so it claims one. A
        // receding one still holds its area.
        noria.m_StartTime = now;
        ClaimNoriaArea(noria);
    } else if (noria.m_Status == SNoriaRecord::STATUS_RECEDING) {
        // Mirrors the elapsed time so that growth resumes at the strength reached. With 100 ticks
        // in total, a receding start at 2000 and now at 9000, 30 ticks of strength are left; the
        // new start is 2 * (9000 - 5000) - 2000 = 6000, which is again 30 ticks ago.
        noria.m_StartTime = 2 * (now - 50 * noria.GetTotalTicks()) - noria.m_StartTime;
    }
    noria.m_Status = SNoriaRecord::STATUS_GROWING;
}

void CIsland::ClaimNoriaArea(const SNoriaRecord& noria) const
{
    // The radius goes from tiles to 20.12. The claim is released in UpdateNorias, when the noria
    // has receded or its building is gone.
    if (m_World)
        m_World->AddInfluenceArea(noria.m_NoriaHID, NoriaCentre(noria), static_cast<int64>(noria.m_Radius) << 12);
}

void CIsland::RestoreNoriasAfterLoad()
{
    for (SNoriaRecord* noria : m_Norias) {
        // Needs the influence map to be loaded already, since the buffers are read back from it.
        RebuildNoriaBuffers(*noria);
        // Growing, grown and receding norias hold an area, so these claim it again.
        if (noria->m_Status != SNoriaRecord::STATUS_RECEDED)
            ClaimNoriaArea(*noria);
    }
}

void CIsland::StartNoriaReceding(SNoriaRecord& noria)
{
    const int32 now = Now();
    if (noria.m_Status == SNoriaRecord::STATUS_GROWN)
        noria.m_StartTime = now + 100;
    else if (noria.m_Status == SNoriaRecord::STATUS_GROWING)
        noria.m_StartTime = 2 * (now - 50 * noria.GetTotalTicks()) - noria.m_StartTime;
    noria.m_Status = SNoriaRecord::STATUS_RECEDING;
}

void CIsland::UpdateNorias()
{
    // Each call applies a single step for the tick it falls in and does not catch up on skipped
    // ones. The steps add up only if it runs once per 100 units of Now().
    const int32 now = Now();
    for (auto it = m_Norias.begin(); it != m_Norias.end();) {
        SNoriaRecord& noria = **it;
        bool keep = true;
        // Set when the working state flips, so that spreading in the new direction begins with the
        // next update.
        bool stepped = false;
        CHandle* building = GetHandleByHID(noria.m_NoriaHID, m_World);
        auto* production = building ? dynamic_cast<CPropertyProduction*>(building->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        if (building && !production)
            production = dynamic_cast<CPropertyProduction*>(building->GetProperty(PROPERTYTYPE_FACTORY));
        // A living building without farm or factory production takes neither branch below, and its
        // noria just goes on with its current phase.
        const bool alive = building && IsLivingObject(building);
        // 1.
        if (alive && production) {
            // Called before the other tests, so the icons are refreshed on each update even when
            // production is stopped.
            const bool free = production->RefreshBlockingIcons();
            const bool working = free && !production->IsProductionStopped() && production->GetGoods(false) != 0;
            // Both comparisons rely on the order of the status values: receded and receding lie
            // below growing and grown.
            if (!working && noria.m_Status >= SNoriaRecord::STATUS_GROWING) {
                StartNoriaReceding(noria);
                stepped = true;
            } else if (working && noria.m_Status <= SNoriaRecord::STATUS_RECEDING) {
                StartNoriaGrowing(noria);
                stepped = true;
            }
        } else if (!alive) {
            // 2.
            // The area goes with its object.
            if (noria.m_Status != SNoriaRecord::STATUS_RECEDING && noria.m_NoriaHID != 0) {
                // Released by HID, so this must happen before the HID is cleared.
                if (m_World)
                    m_World->RemoveInfluenceArea(noria.m_NoriaHID);
                noria.m_NoriaHID = 0;
            }
            // The record outlives its building until the water has receded, as its layers and
            // green objects still have to be taken back. Only then is it deleted.
            if (noria.m_Status == SNoriaRecord::STATUS_RECEDED)
                keep = false;
            else if (noria.m_Status >= SNoriaRecord::STATUS_GROWING)
                StartNoriaReceding(noria);
        }
        // 3.-5.
        const int32 total = noria.GetTotalTicks();
        if (keep && !stepped && noria.m_Status == SNoriaRecord::STATUS_RECEDING) {
            if (now < noria.m_StartTime + 100 * total) {
                // The ticks of strength left: with 100 in total and 3000 time units elapsed, c is
                // 70 and the step below goes from 71 to 70.
                const int32 c = total - (now - noria.m_StartTime) / 100;
                if (noria.m_TicksPerObject > 0 && c % noria.m_TicksPerObject == 0) {
                    // Two slots per step, because PlantGreenObject adds two per planting tick.
                    // Empty slots are popped too, which keeps the list in step with the ticks.
                    for (int32 n = 0; n < 2 && !noria.m_GreenObjects.empty(); ++n) {
                        const int32 hid = noria.m_GreenObjects.back();
                        noria.m_GreenObjects.pop_back();
                        if (hid != 0 && m_World && m_World->GetGrowingManager())
                            m_World->GetGrowingManager()->StartGrowing(hid, 0, 0, 0,
                                                                       CGrowingManager::SHRINK_BY_SCALE_AND_DIE, 0);
                    }
                }
                SpreadNoria(noria, c + 1, c);
            } else {
                noria.m_Status = SNoriaRecord::STATUS_RECEDED;
                if (m_World)
                    m_World->RemoveInfluenceArea(noria.m_NoriaHID);
            }
        } else if (keep && !stepped && noria.m_Status == SNoriaRecord::STATUS_GROWING) {
            const int32 d = (now - noria.m_StartTime) / 100;
            // Runs before the end test, so the update that finishes the growth still adds its
            // step; receding from grown begins by undoing it.
            SpreadNoria(noria, d, d + 1);
            if (now < noria.m_StartTime + 100 * total) {
                if (noria.m_TicksPerObject > 0 && d % noria.m_TicksPerObject == 0)
                    PlantGreenObject(noria, d, false);
            } else {
                noria.m_Status = SNoriaRecord::STATUS_GROWN;
            }
        }
        if (keep) {
            ++it;
        } else {
            // The list owns its records, so the record is freed before its pointer is erased.
            delete *it;
            it = m_Norias.erase(it);
        }
    }
}

void CIsland::SpreadNoria(SNoriaRecord& noria, int32 from, int32 to, bool replay)
{
    // The larger tick picks the extents, so growing from 3 to 4 and receding from 4 to 3 use the
    // same radius and period and cancel out.
    const int32 d = std::max(from, to);
    SLayerExtent extent[kLayers];
    // If one layer has no usable extent, no layer is spread, and the buffers and the terrain stay
    // as they are.
    for (int32 k = 0; k < kLayers; ++k)
        if (!LayerExtentAt(noria, k, d, extent[k]))
            return;
    const int32 r = noria.m_Radius;
    const int64 square = static_cast<int64>(r) * r;
    for (int32 dy = -r; dy <= r; ++dy) {
        for (int32 dx = -r; dx <= r; ++dx) {
            // For a centered noria, positive offsets count one tile shorter: offsets 0 and 1 both
            // have distance 0, and 3 counts as 2.
            const int64 ex = dx - (dx > 0 ? noria.m_Centered : 0);
            const int64 ey = dy - (dy > 0 ? noria.m_Centered : 0);
            const int64 e = ex * ex + ey * ey;
            if (e > square)
                continue;
            int32 values[kLayers];
            for (int32 k = 0; k < kLayers; ++k) {
                const int64 reach = static_cast<int64>(extent[k].m_Radius) * extent[k].m_Radius;
                // Strength falls with the squared distance from 255 at the centre to 80 at the
                // edge. At radius 10, e = 50 gives 255 - 87 = 168. The reach is not 0, since
                // LayerExtentAt refuses a radius of 0.
                const int64 g = e <= reach ? 255 - e * 175 / reach : 0;
                // The difference of two truncated totals, so rounding does not pile up over the
                // ticks. With g = 255 and period 20, the step from 3 to 4 gives 51 - 38 = 13.
                values[k] = static_cast<int32>(to * g / extent[k].m_Period - from * g / extent[k].m_Period);
            }
            // The values go in as changes and come back as the tile's capped totals. A tile
            // without change is passed as well, because the buffer needs its total, which other
            // norias may have moved.
            ApplyNoriaInfluence(POINT {noria.m_Pos.x + dx, noria.m_Pos.y + dy}, values);
            for (int32 k = 0; k < kLayers; ++k)
                noria.m_Buffers[k][BufferIndex(noria, dx, dy)] = static_cast<uint8>(values[k] & 0xFF);
        }
    }
    if (!replay)
        PaintNoria(noria);
}

void CIsland::RebuildNoriaBuffers(SNoriaRecord& noria) const
{
    const int32 r = noria.m_Radius;
    const int64 square = static_cast<int64>(r) * r;
    // Tiles outside the circle or without an entry in the influence map keep this 0.
    for (auto& buffer : noria.m_Buffers)
        buffer.assign(static_cast<size_t>(noria.GetSide()) * noria.GetSide(), 0);
    for (int32 dy = -r; dy <= r; ++dy) {
        for (int32 dx = -r; dx <= r; ++dx) {
            const int64 ex = dx - (dx > 0 ? noria.m_Centered : 0);
            const int64 ey = dy - (dy > 0 ? noria.m_Centered : 0);
            if (ex * ex + ey * ey > square)
                continue;
            const auto found = m_NoriaInfluence.find({noria.m_Pos.x + dx, noria.m_Pos.y + dy});
            if (found == m_NoriaInfluence.end())
                continue;
            const SNoriaInfluence& tile = found->second;
            // The same cap that ApplyNoriaInfluence returns, so rebuilt buffers match those
            // written while spreading. The totals include the water of overlapping norias.
            const int32 applied[kLayers] = {std::min(tile.layer1, tile.max1), std::min(tile.layer2, tile.max2),
                                            std::min(tile.layer3, tile.max3)};
            for (int32 k = 0; k < kLayers; ++k)
                noria.m_Buffers[k][BufferIndex(noria, dx, dy)] = static_cast<uint8>(applied[k] & 0xFF);
        }
    }
}

void CIsland::PaintNoria(const SNoriaRecord& noria) const
{
    CALTerrain* terrain = CALImplementation::GetTerrain(m_World ? m_World->GetGameInterface() : nullptr);
    if (!terrain)
        return;
    // One call per layer over the square of the noria's radius.
    const RECT square {noria.m_Pos.x - noria.m_Radius, noria.m_Pos.y - noria.m_Radius, noria.m_Pos.x + noria.m_Radius,
                       noria.m_Pos.y + noria.m_Radius};
    for (int32 k = 0; k < kLayers; ++k)
        if (noria.m_Buffers[k].size() == CALTerrain::SampleCount(square))
            terrain->SetTextureWeights(square, static_cast<uint16>(noria.m_TextureGUID[k] & 0xFFFF),
                                       noria.m_Buffers[k].data());
}

void CIsland::ApplyNoriaInfluence(const POINT& tile, int32 values[SNoriaRecord::kLayers])
{
    const auto found = m_NoriaInfluence.find({tile.x, tile.y});
    if (found != m_NoriaInfluence.end()) {
        SNoriaInfluence& influence = found->second;
        // Kept from before the change, to notice below when the first layer falls through the
        // plant limit.
        const int32 before = influence.layer1;
        int32* layers[kLayers] = {&influence.layer1, &influence.layer2, &influence.layer3};
        const int32 maxima[kLayers] = {influence.max1, influence.max2, influence.max3};
        for (int32 k = 0; k < kLayers; ++k) {
            *layers[k] = std::max(*layers[k] + values[k], 0);
            // The stored sum is floored at 0 but not held to the maximum; only the returned value
            // is. With a maximum of 200, 180 + 90 is stored as 270 and returned as 200, and taking
            // back 90 leads to 180 again. Storing 200 would lose part of the other noria's share.
            values[k] = std::min(*layers[k], maxima[k]);
        }
        CIslandRecord* record = m_World ? m_World->GetIsland(m_IslandID, false) : nullptr;
        // Fires only on the step that crosses the limit, such as 155 to 142, so plants are not
        // searched for on each later step.
        if (before >= kPlantLimit && influence.layer1 < kPlantLimit && record && record->IsDesertTile(tile))
            RemoveGreenObjectsNear(CFixedVector2((static_cast<int64>(tile.x) << 12) + 2048,
                                                 (static_cast<int64>(tile.y) << 12) + 2048));
        return;
    }
    // The maxima: greenable desert in a 7 x 7 sample, smoothed by a 3 x 3
    // mean over the inner 5 x 5, then the minima of growing windows.
    CIslandRecord* record = m_World ? m_World->GetIsland(m_IslandID, false) : nullptr;
    // Reached only the first time a tile is touched; the maxima are then kept in its entry and not
    // computed again.
    constexpr int32 kSide = 2 * kSampleReach + 1;
    int32 sample[kSide][kSide] = {};
    for (int32 j = 0; j < kSide; ++j)
        for (int32 i = 0; i < kSide; ++i) {
            const POINT at {tile.x + i - kSampleReach, tile.y + j - kSampleReach};
            // Without a record or a world nothing counts as greenable, so all maxima become 0.
            sample[j][i] = record && m_World && record->IsDesertTile(at) &&
                                   m_World->GetTerrainHeightAtTile(at) >= kGreenableHeight
                               ? 255
                               : 0;
        }
    int32 mean[kSide - 2][kSide - 2] = {};
    for (int32 j = 1; j < kSide - 1; ++j)
        for (int32 i = 1; i < kSide - 1; ++i) {
            int32 sum = 0;
            for (int32 v = -1; v <= 1; ++v)
                for (int32 u = -1; u <= 1; ++u)
                    sum += sample[j + v][i + u];
            // Eight greenable tiles out of nine give 8 * 255 / 9 = 226, so edges fade instead of
            // breaking off.
            mean[j - 1][i - 1] = sum / 9;
        }
    // mean[2][2] is the tile itself.
    auto windowMinimum = [&](int32 ci, int32 cj) {
        int32 low = 255;
        for (int32 v = -1; v <= 1; ++v)
            for (int32 u = -1; u <= 1; ++u)
                low = std::min(low, mean[cj + v][ci + u]);
        return low;
    };
    SNoriaInfluence influence;
    // The first layer takes the tile's own mean, the second the minimum of 3 x 3 means, the third
    // that of all 5 x 5, so higher layers end farther from the border. If the desert ends in a
    // straight line right after this tile, the means across it are 255, 255, 170, 85, 0 and the
    // maxima become 170, 85 and 0.
    influence.max1 = mean[2][2];
    influence.max2 = windowMinimum(2, 2);
    influence.max3 = 255;
    for (int32 v = -1; v <= 1; ++v)
        for (int32 u = -1; u <= 1; ++u)
            influence.max3 = std::min(influence.max3, windowMinimum(2 + u, 2 + v));
    // A negative change on a new tile becomes 0, as there is nothing to take away yet.
    influence.layer1 = std::clamp(values[0], 0, influence.max1);
    influence.layer2 = std::clamp(values[1], 0, influence.max2);
    influence.layer3 = std::clamp(values[2], 0, influence.max3);
    values[0] = influence.layer1;
    values[1] = influence.layer2;
    values[2] = influence.layer3;
    m_NoriaInfluence[{tile.x, tile.y}] = influence;
}

void CIsland::RemoveGreenObjectsNear(const CFixedVector2& point)
{
    if (!m_World)
        return;
    // Searches the plants of all norias, since the dried tile may carry one planted by an
    // overlapping neighbour.
    for (SNoriaRecord* noria : m_Norias)
        for (int32& hid : noria->m_GreenObjects) {
            CHandle* object = hid != 0 ? GetHandleByHID(hid, m_World) : nullptr;
            if (!object)
                continue;
            const int64 dx = object->m_Position.m_x - point.m_x;
            const int64 dz = object->m_Position.m_z - point.m_z;
            // Compares squares: 4096 is one tile, so objects up to one tile from the point are
            // removed.
            if (dx * dx + dz * dz > int64(4096) * 4096)
                continue;
            m_World->RemoveObjectByHID(hid);
            // The slot is cleared, not erased. Erasing would shift the pairs that receding pops.
            hid = 0;
        }
}

void CIsland::PlantGreenObject(SNoriaRecord& noria, int32 tick, bool replay)
{
    // Both slots are added before any early return, so a planting tick that places nothing still
    // leaves a pair. Otherwise receding would pop the plants of an earlier tick.
    noria.m_GreenObjects.push_back(0);
    noria.m_GreenObjects.push_back(0);
    CHandle* building = GetHandleByHID(noria.m_NoriaHID, m_World);
    if (!building || !IsLivingObject(building))
        return;
    const CPropertyDataContainer* asset = building->GetPropertyData();
    const CPropertyDataNoria* data = asset ? asset->GetNoria() : nullptr;
    CIslandRecord* record = m_World->GetIsland(m_IslandID, false);
    CGameEngine* engine = m_World->GetGameEngine();
    if (!data || data->GetGreenObjects().empty() || !record || record->Clime != kPlantingClime || !engine)
        return;
    const std::vector<int32>& guids = data->GetGreenObjects();
    // One draw decides the variation, the direction and the second object. For m = 123 the
    // direction is 123 degrees, and with 5 variations the variation is 24 % 5 = 4.
    const int32 m = static_cast<int32>(engine->NextRandom());
    const int32 variations = GetVariationCount(guids.front());
    const int32 variation = variations > 0 ? (m / 5) % variations : 0;
    const int64 direction = static_cast<int64>(m % 360) << 12;
    constexpr int32 kOuter = kLayers - 1;
    int64 distance = 0;
    if (tick > noria.m_StartRadiusTicks[kOuter]) {
        const int32 needed = noria.m_TicksNeeded[kOuter];
        // Divides by all needed ticks, so the ring lags a little behind the layer's edge: radii 2
        // and 10, 20 start ticks, 100 needed and tick 60 give 5, where LayerExtentAt gives 6.
        const int64 grown = needed == 0 ? noria.m_EndRadius[kOuter]
                                        : noria.m_StartRadius[kOuter] +
                                              static_cast<int64>(noria.m_EndRadius[kOuter] - noria.m_StartRadius[kOuter]) *
                                                  (tick - noria.m_StartRadiusTicks[kOuter]) / needed;
        // Moves the plant 2 to 6 tiles inward from that ring. A small ring can give a negative
        // distance, which lands on the opposite side of the centre.
        distance = std::min<int64>(grown, noria.m_EndRadius[kOuter]) - static_cast<int64>(engine->NextRandom() % 5) - 2;
    } else {
        distance = noria.m_StartRadius[kOuter] - static_cast<int64>(engine->NextRandom() % 2);
    }
    const int64 angle = static_cast<int64>(engine->NextRandom() % 360) << 12;
    const CFixedVector2 centre = NoriaCentre(noria);
    // The distance is in whole tiles, so its product with a 20.12 cosine or sine is already a
    // 20.12 offset.
    const CFixedVector3 at(centre.m_x + distance * FixedCos(angle), 0, centre.m_z + distance * FixedSin(angle));
    const POINT tile = PositionToTile(at);
    const int32 dx = tile.x - noria.m_Pos.x;
    const int32 dy = tile.y - noria.m_Pos.y;
    // The offset tests come first, because they keep the index inside the buffer. Within the
    // square, a tile that the last layer has not reached gets no plant.
    if (std::abs(dx) <= noria.m_Radius && std::abs(dy) <= noria.m_Radius &&
        noria.m_Buffers[kOuter][BufferIndex(noria, dx, dy)] == 0)
        return;
    // The pair added at the top of this call.
    const size_t first = noria.m_GreenObjects.size() - 2;
    auto place = [&](int32 guid, int32 slot, int32 ownVariation, int64 target) {
        CObjectPlacement request(building->m_PlayerID, at, direction, guid, ownVariation, false, false);
        // A refused or failed placement leaves its slot at 0, which the other methods skip.
        if (!m_World->CanPlaceObject(request))
            return;
        const int32 hid = m_World->CreateObjectHID("Game/Island/IslandNorias", 0, "CIsland::PlantGreenObject",
                                                   building->m_PlayerID, &at, direction, guid, ownVariation, 0);
        if (hid <= 0)
            return;
        noria.m_GreenObjects[first + slot] = hid;
        // In a replay the object is not handed to the growing manager, as the noria counts as long
        // grown.
        if (!replay && m_World->GetGrowingManager())
            m_World->GetGrowingManager()->StartGrowing(hid, kPlantStart, target, kPlantExtra,
                                                       CGrowingManager::GROW_BY_SCALE, 0);
    };
    place(guids.front(), 0, variation, kPlantTarget);
    // A list of one GUID has no second object.
    if (m % 100 > 70 && guids.size() > 1) {
        // The index runs from 1 to the last entry and never repeats the first GUID. With four
        // GUIDs and m = 175 it is 175 % 3 + 1 = 2.
        const int32 second = guids[static_cast<size_t>(m % static_cast<int32>(guids.size() - 1) + 1)];
        const int32 count = GetVariationCount(second);
        place(second, 1, count > 0 ? (m / 5) % count : 0, kSecondPlantTarget);
    }
}
