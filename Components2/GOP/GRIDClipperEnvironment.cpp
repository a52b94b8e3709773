// The clipper's hand-over of the islands' environment features to the
// render layer after a world load, and the ambient map.

#include "Components2/GOP/GRIDClipper.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <cmath>
#include <string>

namespace
{
// Flattens the environment features of the island records into float arrays, passes them to the
// render layer's environment and keeps the returned ids in m_EnvironmentIDs, one list per feature.
// Those ids are the link between calls: surf lines are updated in place through them, while the
// other features remove their old ids and create everything anew. The settings must be loaded
// first, because UpdateAmbientMap works from the m_GlobalAreas that ReadAmbientMapKeys fills. In
// edit mode the surf, lake, river, sandbank and fogbank updates reload their settings file, while
// the ambient update does nothing. Without a render environment the updates leave the kept ids as
// they are.
enum ESettingsFile : int32 { FILE_AMBIENT, FILE_SURF, FILE_LAKE, FILE_RIVER, FILE_SANDBANK, FILE_FOGBANK };
// Islands this wide or narrower get no ambient area.
constexpr int32 kSmallIslandWidth = 16;

CGOPManager* Manager() { return CGOPManager::GetInstance(); }

// False when there is no manager, so callers then take the path of a normal game.
bool EditMode()
{
    CGOPManager* manager = Manager();
    return manager && manager->IsEditMode();
}

// Islands in ascending id order.
template <class TVisit>
void ForEachIsland(TVisit&& visit)
{
    // Without a manager nothing is visited, and empty records are skipped, so visitors may use the
    // record unchecked. The fixed order matters to UpdateSurfLines, which pairs lines with kept
    // ids by running position.
    if (CGOPManager* manager = Manager())
        for (const auto& [id, record] : manager->GetIslandManager().GetIslands())
            if (record)
                visit(id, *record);
}

// Adds exactly three floats. Callers push their own values for the point straight after it, so the
// order of these calls defines the layout of a point in the array.
void Append(std::vector<float>& out, const CIslandFloat3& position)
{
    out.insert(out.end(), position.m_Values, position.m_Values + 3);
}

// The kind name of an island without a light profile, by "Type" and "Clime".
const char* KindName(int32 type, int32 clime)
{
    // Clime 0 selects the northern name and any other value the southern one; type 3 ignores the
    // clime. A null result means there is no kind to look up, so callers must test it before
    // comparing.
    switch (type) {
    case 0:
    case 1:
        return clime == 0 ? "North" : "South";
    case 2:
        return clime == 0 ? "NorthStartHarbor" : "SouthStartHarbor";
    case 3:
        return "Corsair";
    default:
        return nullptr;
    }
}
} // namespace

// The ambient file is read twice: once by the environment for its own settings and once here for
// the clipper's keys. Without an environment the method returns before either read, so the default
// settings and global areas keep their earlier values.
void CGRIDClipper::LoadEnvironmentSettings()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    environment.LoadAmbientSettings(m_SettingsFiles[FILE_AMBIENT].GetString());
    environment.LoadSurfSettings(m_SettingsFiles[FILE_SURF].GetString());
    environment.LoadLakeSettings(m_SettingsFiles[FILE_LAKE].GetString());
    environment.LoadRiverSettings(m_SettingsFiles[FILE_RIVER].GetString());
    environment.LoadSandbankSettings(m_SettingsFiles[FILE_SANDBANK].GetString());
    environment.LoadFogbankSettings(m_SettingsFiles[FILE_FOGBANK].GetString());
    CEngineFile file;
    if (!file.OpenA(m_SettingsFiles[FILE_AMBIENT].GetString(), ENGINEFILE_READ))
        return;
    // Declared after the file, so it is destroyed first, while the file it was opened on still
    // exists.
    CInOut ar;
    if (ar.Open(&file, true, false, false))
        ReadAmbientMapKeys(ar);
}

void CGRIDClipper::ReadAmbientMapKeys(CInOut& ar)
{
    if (!ar.BeginElement("AmbientMap"))
        return;
    ar.SerializeString("DefaultNorthIslandSetting", m_DefaultNorthSetting, CInOut::OPTIONAL);
    ar.SerializeString("DefaultSouthIslandSetting", m_DefaultSouthSetting, CInOut::OPTIONAL);
    // The list is only touched when the element is present; otherwise the global areas read
    // earlier stay in force.
    if (ar.HasElement("GlobalAreas"))
        ar.SerializeMemberList("GlobalAreas", m_GlobalAreas);
    // Closes the element opened above, and is reached only when BeginElement succeeded.
    ar.EndElement("AmbientMap");
}

// Without an environment the list is kept rather than cleared, so the ids are still known to a
// later call.
void CGRIDClipper::RemoveEnvironmentIDs(int32 list)
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    for (const int32 id : m_EnvironmentIDs[list]) {
        switch (list) {
        case ENV_AMBIENT_AREAS: environment.RemoveAmbientArea(id); break;
        case ENV_SURF_LINES: environment.RemoveSurfLine(id); break;
        case ENV_LAKES: environment.RemoveLake(id); break;
        case ENV_RIVERS: environment.RemoveRiver(id); break;
        case ENV_SANDBANKS: environment.RemoveSandbank(id); break;
        case ENV_FOGBANKS: environment.RemoveFogbank(id); break;
        // Only ENV_TERRAIN_NORMAL_SPLINES gets here. A new list needs its own case, or its ids
        // would be removed as terrain areas.
        default: environment.RemoveTerrainArea(id); break;
        }
    }
    // Emptied once all ids are given back, so a second call removes nothing twice.
    m_EnvironmentIDs[list].clear();
}

// Reuses ids by position instead of rebuilding. With 5 kept ids and 3 lines now, ids 0 to 2 are
// updated and the last two removed; with 7 lines, 5 are updated and 2 created.
void CGRIDClipper::UpdateSurfLines()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    if (EditMode())
        environment.LoadSurfSettings(m_SettingsFiles[FILE_SURF].GetString());
    std::vector<int32>& ids = m_EnvironmentIDs[ENV_SURF_LINES];
    // Counts lines across all islands, not per island, and so indexes the shared id list.
    size_t k = 0;
    ForEachIsland([&](int32 islandId, const CIslandRecord& island) {
        for (const CSurfLine& line : island.SurfLines) {
            // Four floats per point: the position's three values, then the width.
            std::vector<float> points;
            for (const CSurfLinePoint& point : line.m_SurfLinePoints) {
                Append(points, point.m_Position);
                points.push_back(point.m_Width);
            }
            // The number of points, not of floats: 10 points give a count of 10 and 40 floats.
            const int32 count = static_cast<int32>(line.m_SurfLinePoints.size());
            if (k < ids.size())
                environment.UpdateSurfLine(ids[k], line.m_SurfSetting, count, std::move(points));
            else
                ids.push_back(environment.CreateSurfLine(islandId, line.m_SurfSetting, count, std::move(points)));
            ++k;
        }
    });
    for (size_t i = k; i < ids.size(); ++i)
        environment.RemoveSurfLine(ids[i]);
    // The list holds at least k ids here, since every line beyond the old size appended one. The
    // resize therefore only cuts off removed ids and never adds zero entries.
    ids.resize(k);
}

void CGRIDClipper::UpdateAmbientMap()
{
    // Returns before the removal, so ambient areas created earlier stay in place in edit mode.
    if (EditMode())
        return;
    RemoveEnvironmentIDs(ENV_AMBIENT_AREAS);
    CGOPManager* manager = Manager();
    if (!manager)
        return;
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    std::vector<int32>& ids = m_EnvironmentIDs[ENV_AMBIENT_AREAS];
    const float width = static_cast<float>(manager->GetWidth());
    const float height = static_cast<float>(manager->GetHeight());
    for (const GlobalArea& area : m_GlobalAreas) {
        // Only the entries named North and South become world-wide areas here; the others serve as
        // fallbacks for the islands below.
        const bool north = area.m_Name == "North";
        if (!north && area.m_Name != "South")
            continue;
        const CZQString& profile = north ? manager->GetLightProfileNorth() : manager->GetLightProfileSouth();
        // The world's light profile wins over the setting of the global area when it is not empty.
        const CZQString& setting = !profile.IsEmpty() ? profile : area.m_Setting;
        // The stored position is relative to the world size and is truncated to whole units: 0.25
        // in a world 960 wide gives 240.
        const int32 position[3] = {static_cast<int32>(area.m_Position[0] * width), 0,
                                   static_cast<int32>(area.m_Position[1] * height)};
        const float shape[3] = {0.0f, 0.0f, 1.0f};
        const int32 id = environment.AddAmbientAreaByName(0, setting, position, shape);
        // An id of -1 is not kept, so RemoveEnvironmentIDs never hands it back to the environment.
        if (id != -1)
            ids.push_back(id);
    }
    ForEachIsland([&](int32 islandId, const CIslandRecord& island) {
        const RECT& rect = island.GetRect();
        const int32 w = rect.right - rect.left;
        const int32 h = rect.bottom - rect.top;
        // Only the width counts, not the height: an island 16 wide is skipped, one 17 wide goes
        // on. The island with id 0 never gets an area.
        if (islandId == 0 || w <= kSmallIslandWidth)
            return;
        // The island's own light profile comes first. Failing that, the first global area bearing
        // its kind name supplies the setting; if none does, the island gets no area.
        CZQString setting = island.LightProfile;
        if (setting.IsEmpty()) {
            const char* kind = KindName(island.Type, island.Clime);
            for (const GlobalArea& area : m_GlobalAreas)
                if (kind && area.m_Name == kind) {
                    setting = area.m_Setting;
                    break;
                }
        }
        if (setting.IsEmpty())
            return;
        // Integer halves, so the centre is cut to a whole tile: edges 100 and 141 give 120.
        const int32 centre[3] = {(rect.left + rect.right) / 2, 0, (rect.top + rect.bottom) / 2};
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        // Half the width, then half the diagonal, which reaches the corners of the rectangle: an
        // island of 30 x 40 gives 15 and 25.
        const float shape[3] = {fw * 0.5f, std::sqrt(fw * fw * 0.25f + fh * fh * 0.25f), 1.0f};
        const int32 id = environment.AddAmbientAreaByName(1, setting, centre, shape);
        if (id != -1)
            ids.push_back(id);
    });
}

void CGRIDClipper::UpdateLakes()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    // Reloaded ahead of the rebuild, so the new lakes are created after the settings are in.
    if (EditMode())
        environment.LoadLakeSettings(m_SettingsFiles[FILE_LAKE].GetString());
    RemoveEnvironmentIDs(ENV_LAKES);
    ForEachIsland([&](int32, const CIslandRecord& island) {
        for (const CLake& lake : island.Lakes) {
            std::vector<float> points;
            for (const CFixedVector2& point : lake.m_Points) {
                // Fixed-point values with 4096 as one unit: 6144 becomes 1.5. The cast comes
                // before the division, which keeps the fraction. Lake points carry only x and z,
                // as one water height serves the whole lake.
                points.push_back(static_cast<float>(point.m_x) / 4096.0f);
                points.push_back(static_cast<float>(point.m_z) / 4096.0f);
            }
            m_EnvironmentIDs[ENV_LAKES].push_back(environment.CreateLake(
                lake.m_Setting, static_cast<float>(lake.m_WaterHeight) / 4096.0f,
                static_cast<int32>(lake.m_Points.size()), std::move(points)));
        }
    });
}

void CGRIDClipper::UpdateRivers()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    if (EditMode())
        environment.LoadRiverSettings(m_SettingsFiles[FILE_RIVER].GetString());
    RemoveEnvironmentIDs(ENV_RIVERS);
    ForEachIsland([&](int32, const CIslandRecord& island) {
        for (const CRiver& river : island.Rivers) {
            std::vector<float> points;
            for (const CRiverPoint& point : river.m_Points) {
                // Six floats per point: the position's three values, then width, border and depth.
                // The order must stay as it is, because the array carries no labels.
                Append(points, point.m_Position);
                points.push_back(point.m_Width);
                points.push_back(point.m_Border);
                points.push_back(point.m_Depth);
            }
            m_EnvironmentIDs[ENV_RIVERS].push_back(
                environment.CreateRiver(river.m_Setting, static_cast<int32>(river.m_Points.size()), std::move(points)));
        }
    });
}

void CGRIDClipper::UpdateSandbanks()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    if (EditMode())
        environment.LoadSandbankSettings(m_SettingsFiles[FILE_SANDBANK].GetString());
    RemoveEnvironmentIDs(ENV_SANDBANKS);
    ForEachIsland([&](int32 islandId, const CIslandRecord& island) {
        for (const CSandbank& sandbank : island.Sandbanks) {
            std::vector<float> points;
            for (const CSandbankPoint& point : sandbank.m_Points) {
                // Four floats per point, with the length after the position.
                Append(points, point.m_Position);
                points.push_back(point.m_Length);
            }
            m_EnvironmentIDs[ENV_SANDBANKS].push_back(environment.CreateSandbank(
                islandId, sandbank.m_Setting, static_cast<int32>(sandbank.m_Points.size()), std::move(points)));
        }
    });
}

void CGRIDClipper::UpdateFogbanks()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    if (EditMode())
        environment.LoadFogbankSettings(m_SettingsFiles[FILE_FOGBANK].GetString());
    RemoveEnvironmentIDs(ENV_FOGBANKS);
    ForEachIsland([&](int32 islandId, const CIslandRecord& island) {
        // A fogbank has no points; its rectangle is passed on as stored.
        for (const CFogbank& fogbank : island.Fogbanks)
            m_EnvironmentIDs[ENV_FOGBANKS].push_back(environment.CreateFogbank(islandId, fogbank.m_Setting, fogbank.m_Rect));
    });
}

// Has no settings file, so unlike the other rebuilt features it reloads nothing in edit mode.
void CGRIDClipper::UpdateTerrainNormalSplines()
{
    CALEnvironment* environmentPart = CALImplementation::GetEnvironment(m_RenderLayer);
    if (!environmentPart)
        return;
    CALEnvironment& environment = *environmentPart;
    RemoveEnvironmentIDs(ENV_TERRAIN_NORMAL_SPLINES);
    ForEachIsland([&](int32, const CIslandRecord& island) {
        for (const CTerrainNormalSpline& spline : island.TerrainNormalSplines) {
            std::vector<float> points;
            for (const CTerrainNormalSplinePoint& point : spline.m_Points) {
                const float p4 = point.m_Widths[0];
                const float p5 = point.m_Widths[1];
                // Takes the first and third position values and leaves out the second; six floats
                // are pushed per point in all.
                points.push_back(point.m_Position.m_Values[0]);
                points.push_back(point.m_Position.m_Values[2]);
                points.push_back(p4);
                points.push_back(p5);
                // Height divided by width, once for each of the two widths: height 2 over width 8
                // gives 0.25. A width of zero or less yields 0, which avoids a division by zero.
                points.push_back(p4 > 0.0f ? point.m_Height / p4 : 0.0f);
                points.push_back(p5 > 0.0f ? point.m_Height / p5 : 0.0f);
            }
            m_EnvironmentIDs[ENV_TERRAIN_NORMAL_SPLINES].push_back(
                environment.CreateTerrainArea(static_cast<int32>(spline.m_Points.size()), std::move(points)));
        }
    });
}
