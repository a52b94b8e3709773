// quor_mapgen: builds the bundled maps from their readable descriptions with
// the same set-up and writers the game uses, so no raw block of a map (height
// maps, bit grids, binary values) is ever typed by hand.
//
// Each island is built in an editing manager of its own size as island 0 and
// written with SaveIslandFile; the world is then set up with its island
// records and written with SaveWorldFile (compressed, as the game writes
// maps). The objects of each island get their own HID range (island n from
// n * 1000 + 1), because the editing manager keeps the HIDs of the files it
// loads and must be able to load the whole world.
//
// The bundled map is made with:
//   ninja -C build quor_mapgen
//   build/tools/mkmap/quor_mapgen game tools/mkmap/FirstIsles.map game/data/maps
// (game folder, description, output folder; the asset definitions are read
// from the game folder). Run it again after changing the description or a
// stored form, and commit the written files. The random-map islands are a
// description without a world line:
//   build/tools/mkmap/quor_mapgen game tools/mkmap/RandomMapIslands.map game/data/islands/randommap
// A world may carry its own quest file ("quests"), written beside it, and be
// packed as a user map ("container"), as QuestIsle.map and QuestPack.map are.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandConfigSetup.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "al/MapPlayerInfo.h"
#include "data/AssetDefinitions.h"
#include "engine/base/AreaShape.h"
#include "data/DefinitionFramework.h"
#include "engine/base/FixedPoint.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "engine/services/MemoryLog.h"
#include "platform/WideString.h"
#include "platform/image/Image.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32 kHIDRangePerIsland = 1000;
constexpr float kSeaHeight = -4.0f;
// The height of a world tile no island covers.
constexpr float kWorldSeaHeight = static_cast<float>(CGRIDManager::kInitialHeight) / 1024.0f;

struct SObject {
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    double m_X = 0.0;
    double m_Z = 0.0;
    int32 m_Direction = 0;
    int32 m_Player = 0;
    // The name in the object manager's table of names (scripts find it by it); empty: none.
    std::string m_Name;
    // The object's integer values (a deposit's kind, amount and capacity); empty: none.
    std::map<int32, int32> m_Config;
};

// A named rectangle of the world (world tiles [x0, x1) x [z0, z1)).
struct SArea {
    std::string m_Name;
    double m_X0 = 0.0;
    double m_Z0 = 0.0;
    double m_X1 = 0.0;
    double m_Z1 = 0.0;
};

// A straight or L-shaped street run over island-local tile centres: along x
// from (x0, z0) to (x1, z0), then along z to (x1, z1).
struct SStreet {
    int32 m_GUID = 10;
    int32 m_X0 = 0;
    int32 m_Z0 = 0;
    int32 m_X1 = 0;
    int32 m_Z1 = 0;
};

struct SLand {
    bool m_Ellipse = false;
    double m_A = 0.0;
    double m_B = 0.0;
    double m_C = 0.0;
    double m_D = 0.0;
    float m_Height = 0.0f;
};

struct SIsland {
    int32 m_ID = 0;
    std::string m_Name;
    std::string m_File;
    int32 m_X = 0;
    int32 m_Z = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Direction = 0;
    int32 m_Clime = 0;
    int32 m_Difficulty = 1;
    std::vector<int32> m_Fertilities;
    std::vector<SLand> m_Land;
    std::vector<SObject> m_Objects;
    std::vector<CIslandAIPoint> m_AIPoints;
    std::vector<CAreaShape> m_Blockers;
    std::vector<CAreaShape> m_Deserts;
    std::vector<SStreet> m_Streets;
    std::vector<CSurfLine> m_SurfLines;
    std::vector<CLake> m_Lakes;
    std::vector<CRiver> m_Rivers;
    std::vector<CSandbank> m_Sandbanks;
    std::vector<CFogbank> m_Fogbanks;
    std::vector<CTerrainNormalSpline> m_NormalSplines;
    std::vector<CConstructionRecord> m_Records;
    // The ground texture of the render terrain written into the island's
    // file; -1: none, the game samples the heights for the render side.
    int32 m_TerrainTexture = -1;
    // The beach: a ground texture under the island's own one, which shows
    // alone on the land within m_BeachWidth tiles of the sea; between tile
    // corners of both the splatting fades one into the other. -1: none.
    int32 m_BeachTexture = -1;
    int32 m_BeachWidth = 0;
    std::vector<CCoastBuildingLine> m_CoastLines;
    // The object values by the HIDs the island file gives its objects.
    std::map<int32, std::map<int32, int32>> m_ObjectConfigs;
    // The island's preset for a player; -1: none.
    CAutoBuildConfig m_AutoBuild;
    // The native slots in their order (the slot index) and the slot asset
    // each one is set up with at the level start.
    std::vector<CNativeSlot> m_NativeSlots;
    std::vector<int32> m_NativeSlotGUIDs;
};

struct SWorld {
    std::string m_File;
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<SIsland> m_Islands;
    std::vector<SArea> m_Areas;
    // The level's player block ("GameData"/"PlayerInfos") by player id.
    std::map<int32, MAP_PLAYER_INFO> m_Players;
    // The world's own quest file (beside the description); empty: none.
    std::string m_Quests;
    // The user-map container the world, its islands and quests go into
    // ("Map.www", the island files, "Quests.xml"); empty: loose files.
    std::string m_Container;
};

// The world writer with the level's player block in its settings slot.
class CMapWorldWriter : public CGOPManager
{
public:
    explicit CMapWorldWriter(const std::map<int32, MAP_PLAYER_INFO>& players) : CGOPManager(nullptr), m_Players(players) {}
    bool WriteWorldSettings(CInOut& ar) override
    {
        if (m_Players.empty())
            return true;
        ar.BeginElement("GameData");
        SerializePlayerInfos(ar, "PlayerInfos", m_Players);
        ar.EndElement("GameData");
        return true;
    }

private:
    std::map<int32, MAP_PLAYER_INFO> m_Players;
};

int64 ToFixed(double tiles)
{
    return static_cast<int64>(std::llround(tiles * 4096.0));
}

// Output names stay inside the output folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

bool Fail(int32 line, const std::string& text)
{
    std::fprintf(stderr, "description line %d: %s\n", line, text.c_str());
    return false;
}

bool ParseDescription(const std::string& path, SWorld& world)
{
    std::ifstream in(path);
    if (!in)
        return Fail(0, "cannot open " + path);
    std::string text;
    SIsland* island = nullptr;
    int32 number = 0;
    while (std::getline(in, text)) {
        ++number;
        const size_t comment = text.find('#');
        if (comment != std::string::npos)
            text.erase(comment);
        std::istringstream line(text);
        std::string keyword;
        if (!(line >> keyword))
            continue;
        if (keyword == "world") {
            if (!(line >> world.m_File >> world.m_Width >> world.m_Height) || !IsPlainFileName(world.m_File))
                return Fail(number, "world <file> <width> <height>");
            if (world.m_Width <= 0 || world.m_Height <= 0 || world.m_Width % 16 != 0 || world.m_Height % 16 != 0)
                return Fail(number, "world sizes are positive multiples of 16");
        } else if (keyword == "quests") {
            if (!(line >> world.m_Quests) || !IsPlainFileName(world.m_Quests))
                return Fail(number, "quests <file beside the description>");
            world.m_Quests = (std::filesystem::path(path).parent_path() / world.m_Quests).string();
        } else if (keyword == "container") {
            if (!(line >> world.m_Container) || !IsPlainFileName(world.m_Container) ||
                std::filesystem::path(world.m_Container).extension() != ".zqu")
                return Fail(number, "container <file>.zqu");
        } else if (keyword == "player") {
            int32 id = 0;
            MAP_PLAYER_INFO player;
            if (!(line >> id >> player.m_Type >> player.m_Profile >> player.m_Color[0] >> player.m_Color[1] >>
                  player.m_Color[2]) ||
                id < 0 || id > 29 || world.m_Players.count(id) != 0)
                return Fail(number, "player <id 0..29, once> <type> <profile> <r> <g> <b>");
            world.m_Players[id] = player;
        } else if (keyword == "area") {
            SArea area;
            if (!(line >> area.m_Name >> area.m_X0 >> area.m_Z0 >> area.m_X1 >> area.m_Z1) ||
                area.m_X1 <= area.m_X0 || area.m_Z1 <= area.m_Z0)
                return Fail(number, "area <name> <x0> <z0> <x1> <z1>");
            world.m_Areas.push_back(area);
        } else if (keyword == "island") {
            if (island)
                return Fail(number, "island inside an island");
            world.m_Islands.emplace_back();
            island = &world.m_Islands.back();
            if (!(line >> island->m_ID >> island->m_Name >> island->m_File >> island->m_X >> island->m_Z >>
                  island->m_Width >> island->m_Height >> island->m_Direction >> island->m_Clime >>
                  island->m_Difficulty) ||
                !IsPlainFileName(island->m_File) || island->m_ID <= 0)
                return Fail(number, "island <id> <name> <file> <x> <z> <w> <h> <dir> <clime> <difficulty> ...");
            if (island->m_Width <= 0 || island->m_Height <= 0 || island->m_Width % 16 != 0 ||
                island->m_Height % 16 != 0)
                return Fail(number, "island sizes are positive multiples of 16");
            int32 fertility = 0;
            while (line >> fertility)
                island->m_Fertilities.push_back(fertility);
        } else if (!island) {
            return Fail(number, keyword + " outside an island");
        } else if (keyword == "end") {
            if (island->m_BeachTexture >= 0 && island->m_TerrainTexture < 0)
                return Fail(number, "a beach lies on the island's render terrain: terrain first");
            island = nullptr;
        } else if (keyword == "land") {
            SLand land;
            std::string form;
            if (!(line >> form >> land.m_A >> land.m_B >> land.m_C >> land.m_D >> land.m_Height) ||
                (form != "rect" && form != "ellipse"))
                return Fail(number, "land rect|ellipse <4 values> <height>");
            land.m_Ellipse = form == "ellipse";
            island->m_Land.push_back(land);
        } else if (keyword == "object") {
            SObject object;
            if (!(line >> object.m_GUID >> object.m_Variation >> object.m_X >> object.m_Z >> object.m_Direction >>
                  object.m_Player))
                return Fail(number, "object <GUID> <variation> <x> <z> <direction> <player> [<name>]");
            line >> object.m_Name;
            island->m_Objects.push_back(object);
        } else if (keyword == "config") {
            int32 key = 0;
            int32 value = 0;
            if (island->m_Objects.empty() || !(line >> key >> value))
                return Fail(number, "config <key> <value> after an object");
            island->m_Objects.back().m_Config[key] = value;
        } else if (keyword == "autobuild") {
            CAutoBuildConfig preset;
            std::pair<int32, int32> pair;
            if (island->m_AutoBuild.m_PlayerID >= 0 || !(line >> preset.m_PlayerID >> preset.m_IslandType) ||
                preset.m_PlayerID < 0 || preset.m_PlayerID > 29)
                return Fail(number, "autobuild <player 0..29, once> <island type> (<GUID> <count>)...");
            while (line >> pair.first >> pair.second)
                preset.m_BuildingList.push_back(pair);
            if (preset.m_BuildingList.empty() || !line.eof())
                return Fail(number, "autobuild <player 0..29, once> <island type> (<GUID> <count>)... (one pair or more)");
            island->m_AutoBuild = preset;
        } else if (keyword == "aipoint") {
            CIslandAIPoint point;
            if (!(line >> point.m_AIPointID >> point.m_RasterPosition.x >> point.m_RasterPosition.y))
                return Fail(number, "aipoint <id> <x> <z>");
            island->m_AIPoints.push_back(point);
        } else if (keyword == "street") {
            SStreet street;
            if (!(line >> street.m_GUID >> street.m_X0 >> street.m_Z0 >> street.m_X1 >> street.m_Z1) ||
                street.m_GUID < 10 || street.m_GUID > 25)
                return Fail(number, "street <GUID 10..25> <x0> <z0> <x1> <z1>");
            island->m_Streets.push_back(street);
        } else if (keyword == "record") {
            CConstructionRecord record;
            std::string name;
            int32 check = 1;
            if (!(line >> name >> check))
                return Fail(number, "record <name> <check 0|1>");
            record.m_Name = CZQString(name.c_str());
            record.m_CheckPosition = check != 0;
            island->m_Records.push_back(record);
        } else if (keyword == "recordobject" || keyword == "recordrow" || keyword == "recordmulti" ||
                   keyword == "recordpart") {
            if (island->m_Records.empty())
                return Fail(number, keyword + " before a record");
            CConstructionRecord& record = island->m_Records.back();
            int32 guid = 0;
            int32 variation = 0;
            int32 player = 0;
            double x = 0.0;
            double z = 0.0;
            int32 direction = 0;
            if (keyword == "recordobject") {
                std::string name;
                if (!(line >> guid >> variation >> x >> z >> direction >> player))
                    return Fail(number, "recordobject <GUID> <variation> <x> <z> <direction> <player> [<name>]");
                record.AddObject(player, CFixedVector3(ToFixed(x), 0, ToFixed(z)),
                                 static_cast<int64>(direction) << 12, guid, variation, 0);
                if (line >> name)
                    record.m_BuildList.back().m_Name = CZQString(name.c_str());
            } else if (keyword == "recordrow") {
                std::vector<CFixedVector2> points;
                if (!(line >> guid >> player))
                    return Fail(number, "recordrow <street GUID> <player> <x> <z> ...");
                while (line >> x >> z)
                    points.push_back(CFixedVector2(ToFixed(x), ToFixed(z)));
                if (points.size() < 2)
                    return Fail(number, "recordrow needs two points or more");
                record.AddObjectRow(player, points, guid, 0);
            } else if (keyword == "recordmulti") {
                if (!(line >> player))
                    return Fail(number, "recordmulti <player>");
                record.AddMultiObject(player, {});
            } else {
                if (record.m_BuildList.empty() || record.m_BuildList.back().m_Type != 2 ||
                    !(line >> guid >> variation >> x >> z >> direction))
                    return Fail(number, "recordpart <GUID> <variation> <x> <z> <direction> after a recordmulti");
                record.m_BuildList.back().m_MultiObject.push_back(
                    {CFixedVector3(ToFixed(x), 0, ToFixed(z)), static_cast<int64>(direction) << 12, guid, variation});
            }
        } else if (keyword == "blocker") {
            double x = 0.0;
            double z = 0.0;
            double radius = 0.0;
            if (!(line >> x >> z >> radius))
                return Fail(number, "blocker <cx> <cz> <radius>");
            CAreaShape shape;
            shape.SetCircle(CFixedVector2(ToFixed(x), ToFixed(z)), ToFixed(radius));
            island->m_Blockers.push_back(shape);
        } else if (keyword == "terrain") {
            if (!(line >> island->m_TerrainTexture) || island->m_TerrainTexture < 0 ||
                island->m_TerrainTexture > 0xFFFF)
                return Fail(number, "terrain <ground texture GUID>");
        } else if (keyword == "beach") {
            if (!(line >> island->m_BeachTexture >> island->m_BeachWidth) || island->m_BeachTexture < 0 ||
                island->m_BeachTexture > 0xFFFF || island->m_BeachWidth < 0 || island->m_BeachWidth > 8)
                return Fail(number, "beach <ground texture GUID> <width in tiles 0..8>");
        } else if (keyword == "desert") {
            double x0 = 0.0;
            double z0 = 0.0;
            double x1 = 0.0;
            double z1 = 0.0;
            if (!(line >> x0 >> z0 >> x1 >> z1) || x1 <= x0 || z1 <= z0)
                return Fail(number, "desert <x0> <z0> <x1> <z1>");
            CAreaShape shape;
            shape.SetPoints({CFixedVector2(ToFixed(x0), ToFixed(z0)), CFixedVector2(ToFixed(x1), ToFixed(z0)),
                             CFixedVector2(ToFixed(x1), ToFixed(z1)), CFixedVector2(ToFixed(x0), ToFixed(z1))});
            island->m_Deserts.push_back(shape);
        } else if (keyword == "surf") {
            CSurfLine surf;
            std::string setting;
            CSurfLinePoint point;
            line >> setting;
            while (line >> point.m_Position.m_Values[0] >> point.m_Position.m_Values[1] >>
                   point.m_Position.m_Values[2] >> point.m_Width)
                surf.m_SurfLinePoints.push_back(point);
            if (setting.empty() || surf.m_SurfLinePoints.size() < 2 || !line.eof())
                return Fail(number, "surf <setting> <x> <height> <z> <width> (two points or more)");
            surf.m_SurfSetting = CZQString(setting.c_str());
            island->m_SurfLines.push_back(surf);
        } else if (keyword == "lake") {
            CLake lake;
            std::string setting;
            double waterHeight = 0.0;
            double x = 0.0;
            double z = 0.0;
            line >> setting >> waterHeight;
            while (line >> x >> z)
                lake.m_Points.push_back(CFixedVector2(ToFixed(x), ToFixed(z)));
            if (setting.empty() || lake.m_Points.size() < 3 || !line.eof())
                return Fail(number, "lake <setting> <water height> <x> <z> (three points or more)");
            lake.m_Setting = CZQString(setting.c_str());
            lake.m_WaterHeight = ToFixed(waterHeight);
            island->m_Lakes.push_back(lake);
        } else if (keyword == "river") {
            CRiver river;
            std::string setting;
            CRiverPoint point;
            line >> setting;
            while (line >> point.m_Position.m_Values[0] >> point.m_Position.m_Values[1] >>
                   point.m_Position.m_Values[2] >> point.m_Width >> point.m_Border >> point.m_Depth)
                river.m_Points.push_back(point);
            if (setting.empty() || river.m_Points.size() < 2 || !line.eof())
                return Fail(number, "river <setting> <x> <height> <z> <width> <border> <depth> (two points or more)");
            river.m_Setting = CZQString(setting.c_str());
            island->m_Rivers.push_back(river);
        } else if (keyword == "sandbank") {
            CSandbank sandbank;
            std::string setting;
            CSandbankPoint point;
            line >> setting;
            while (line >> point.m_Position.m_Values[0] >> point.m_Position.m_Values[1] >>
                   point.m_Position.m_Values[2] >> point.m_Length)
                sandbank.m_Points.push_back(point);
            if (setting.empty() || sandbank.m_Points.size() < 2 || !line.eof())
                return Fail(number, "sandbank <setting> <x> <height> <z> <width> (two points or more)");
            sandbank.m_Setting = CZQString(setting.c_str());
            island->m_Sandbanks.push_back(sandbank);
        } else if (keyword == "fogbank") {
            CFogbank fogbank;
            std::string setting;
            line >> setting >> fogbank.m_Rect.left >> fogbank.m_Rect.top >> fogbank.m_Rect.right >> fogbank.m_Rect.bottom;
            if (setting.empty() || !line || fogbank.m_Rect.right <= fogbank.m_Rect.left ||
                fogbank.m_Rect.bottom <= fogbank.m_Rect.top)
                return Fail(number, "fogbank <setting> <x0> <z0> <x1> <z1> (island-local tiles, x0 < x1, z0 < z1)");
            std::string rest;
            if (line >> rest)
                return Fail(number, "fogbank <setting> <x0> <z0> <x1> <z1> (island-local tiles, x0 < x1, z0 < z1)");
            fogbank.m_Setting = CZQString(setting.c_str());
            island->m_Fogbanks.push_back(fogbank);
        } else if (keyword == "normalspline") {
            // The render side bends the terrain's shading normals beside
            // the line; the ground keeps its heights.
            std::vector<float> values;
            float value = 0.0f;
            while (line >> value)
                values.push_back(value);
            const bool widthsValid = [&] {
                for (size_t i = 0; i + 4 < values.size(); i += 5)
                    if (!(values[i + 2] >= 0.0f && values[i + 3] >= 0.0f))
                        return false;
                return true;
            }();
            if (!line.eof() || values.size() < 10 || values.size() % 5 != 0 || !widthsValid)
                return Fail(number, "normalspline <x> <z> <width 1 >= 0> <width 2 >= 0> <height> (two points or more)");
            CTerrainNormalSpline spline;
            for (size_t i = 0; i < values.size(); i += 5) {
                CTerrainNormalSplinePoint point;
                point.m_Position.m_Values[0] = values[i];
                point.m_Position.m_Values[2] = values[i + 1];
                point.m_Widths[0] = values[i + 2];
                point.m_Widths[1] = values[i + 3];
                point.m_Height = values[i + 4];
                spline.m_Points.push_back(point);
            }
            island->m_NormalSplines.push_back(spline);
        } else if (keyword == "nativeslot") {
            // The building and, when given, its gate; island-local tiles.
            CNativeSlot slot;
            int32 guid = 0;
            double x = 0.0;
            double z = 0.0;
            int32 direction = 0;
            const char* usage = "nativeslot <slot GUID> <x> <z> <direction> [<gate x> <gate z> <gate direction>]";
            if (!(line >> guid >> x >> z >> direction) || guid <= 0)
                return Fail(number, usage);
            slot.m_ID = static_cast<int32>(island->m_NativeSlots.size());
            slot.m_GUID = guid;
            slot.m_BuildingSet = true;
            slot.m_BuildingPosition = CFixedVector3(ToFixed(x), 0, ToFixed(z));
            slot.m_BuildingDirection = static_cast<int64>(direction) << 12;
            if (line >> x) {
                if (!(line >> z >> direction))
                    return Fail(number, usage);
                slot.m_GateSet = true;
                slot.m_GatePosition = CFixedVector3(ToFixed(x), 0, ToFixed(z));
                slot.m_GateDirection = static_cast<int64>(direction) << 12;
            }
            if (!line.eof())
                return Fail(number, usage);
            island->m_NativeSlots.push_back(slot);
            island->m_NativeSlotGUIDs.push_back(guid);
        } else if (keyword == "coast") {
            // The island's coast building positions are generated from these
            // lines when the island is loaded.
            CCoastBuildingLine coast;
            double x = 0.0;
            double z = 0.0;
            double direction = 0.0;
            if (!(line >> x >> z))
                return Fail(number, "coast <x> <z> (<direction> <x> <z>)...");
            coast.m_Points.push_back(CFixedVector2(ToFixed(x), ToFixed(z)));
            while (line >> direction >> x >> z) {
                coast.m_Directions.push_back(ToFixed(direction));
                coast.m_Points.push_back(CFixedVector2(ToFixed(x), ToFixed(z)));
            }
            if (coast.m_Points.size() < 2 || !line.eof())
                return Fail(number, "coast <x> <z> (<direction> <x> <z>)... (two points or more)");
            island->m_CoastLines.push_back(coast);
        } else {
            return Fail(number, "unknown keyword " + keyword);
        }
    }
    if (island)
        return Fail(number, "missing end");
    if (world.m_File.empty() && world.m_Islands.empty())
        return Fail(number, "neither a world nor an island");
    if (world.m_File.empty() && (!world.m_Quests.empty() || !world.m_Container.empty()))
        return Fail(number, "quests and containers belong to a world");
    return true;
}

// A turned island's sea lies at the world's sea height: the turn leaves a
// row or column of its world rectangle to the world (see WriteRenderTerrain).
std::vector<float> BuildHeights(const SIsland& island)
{
    std::vector<float> heights(static_cast<size_t>(island.m_Width) * static_cast<size_t>(island.m_Height),
                               island.m_Direction == 0 ? kSeaHeight : kWorldSeaHeight);
    for (const SLand& land : island.m_Land) {
        for (int32 z = 0; z < island.m_Height; ++z) {
            for (int32 x = 0; x < island.m_Width; ++x) {
                bool inside = false;
                if (land.m_Ellipse) {
                    const double dx = (x + 0.5 - land.m_A) / land.m_C;
                    const double dz = (z + 0.5 - land.m_B) / land.m_D;
                    inside = dx * dx + dz * dz <= 1.0;
                } else {
                    inside = x >= land.m_A && x < land.m_C && z >= land.m_B && z < land.m_D;
                }
                if (inside)
                    heights[static_cast<size_t>(z) * island.m_Width + x] = land.m_Height;
            }
        }
    }
    return heights;
}

// Objects go before their manager: releasing one may ask the manager about others.
struct SReleaseObjects {
    CGOPManager& m_Manager;
    ~SReleaseObjects() { m_Manager.ReleaseAllObjects(); }
};

// Each run is laid and committed as the game lays a street.
bool LayStreets(CGOPManager& manager, const SIsland& island)
{
    CStreetBuilder* streets = manager.GetStreetBuilder();
    for (const SStreet& street : island.m_Streets) {
        std::vector<CStreetPoint> points;
        auto add = [&](int32 x, int32 z) {
            CStreetPoint point;
            point.m_Position = CFixedVector2(static_cast<int64>(x) * 4096 + 2048, static_cast<int64>(z) * 4096 + 2048);
            points.push_back(point);
        };
        const int32 dx = street.m_X1 >= street.m_X0 ? 1 : -1;
        const int32 dz = street.m_Z1 >= street.m_Z0 ? 1 : -1;
        for (int32 x = street.m_X0;; x += dx) {
            add(x, street.m_Z0);
            if (x == street.m_X1)
                break;
        }
        for (int32 z = street.m_Z0; z != street.m_Z1;) {
            z += dz;
            add(street.m_X1, z);
        }
        for (const CStreetPoint& point : points)
            if (point.m_Position.m_x >= static_cast<int64>(island.m_Width) * 4096 ||
                point.m_Position.m_z >= static_cast<int64>(island.m_Height) * 4096 || point.m_Position.m_x < 0 ||
                point.m_Position.m_z < 0) {
                std::fprintf(stderr, "island %s: a street leaves the island\n", island.m_Name.c_str());
                return false;
            }
        streets->SnapPointsToNodes(points);
        streets->SetTempStreet(points, true, true, street.m_GUID - 10, 0, IsAreaStreet(street.m_GUID), 0);
    }
    return true;
}

// The island's render terrain as its file's "Terrain" element: one chunk per
// 16 x 16 tiles at resolution 4 with the game's tile heights (the far edges
// repeat the last row and column) and the ground texture at full weight.
// A turned island's render patch and game tiles both turn about the tile
// corners, so the local far edge of an axis the turn mirrors lands on the
// near edge of its world rectangle, where the game has no island tile: its
// vertices take the height of an untouched world tile.
// The beach layer's weight at a tile corner: 0 (the beach alone) on land up
// to the beach's width from the sea, 255 (the island's texture) further
// inland and on the sea floor, whose darker ground keeps the water's ripples
// soft. Distances are counted in tiles in any direction (diagonals one).
uint8 BeachWeight(const CGOPManager& manager, const SIsland& island, int32 x, int32 z)
{
    auto sea = [&](int32 tx, int32 tz) {
        const POINT tile {std::clamp(tx, 0, island.m_Width - 1), std::clamp(tz, 0, island.m_Height - 1)};
        return manager.GetTerrainHeightAtTile(tile) <= 0;
    };
    if (sea(x, z))
        return 255;
    for (int32 dz = -island.m_BeachWidth; dz <= island.m_BeachWidth; ++dz)
        for (int32 dx = -island.m_BeachWidth; dx <= island.m_BeachWidth; ++dx)
            if (sea(x + dx, z + dz))
                return 0;
    return 255;
}

void WriteRenderTerrain(CInOut& ar, const CGOPManager& manager, const SIsland& island)
{
    const bool mirroredX = island.m_Direction == 2 || island.m_Direction == 3;
    const bool mirroredZ = island.m_Direction == 1 || island.m_Direction == 2;
    TerrainChunkGrid chunks;
    ResizeChunkGrid(chunks, island.m_Width / 16, island.m_Height / 16);
    AlphaMap weights;
    weights.Reset(255);
    for (int32 chunkZ = 0; chunkZ < chunks.height; ++chunkZ) {
        for (int32 chunkX = 0; chunkX < chunks.width; ++chunkX) {
            TerrainChunk& chunk = *chunks.At(chunkX, chunkZ);
            SetChunkResolution(chunk, TerrainChunk::kMaxResolution);
            // The reader marks its chunks' roughness stale itself.
            chunk.flags = 0;
            for (int32 row = 0; row < chunk.vertexCount; ++row) {
                for (int32 column = 0; column < chunk.vertexCount; ++column) {
                    const int32 x = 16 * chunkX + column;
                    const int32 z = 16 * chunkZ + row;
                    const POINT tile {std::min(x, island.m_Width - 1), std::min(z, island.m_Height - 1)};
                    const bool outside = (mirroredX && x >= island.m_Width) || (mirroredZ && z >= island.m_Height);
                    chunk.Vertex(column, row).height =
                        outside ? kWorldSeaHeight : static_cast<float>(manager.GetTerrainHeightAtTile(tile)) / 4096.0f;
                }
            }
            if (island.m_BeachTexture < 0) {
                chunk.layers[static_cast<uint16>(island.m_TerrainTexture)].CopyFrom(weights);
                continue;
            }
            // The beach covers the chunk; the island's texture lies over it.
            chunk.layers[static_cast<uint16>(island.m_BeachTexture)].CopyFrom(weights);
            AlphaMap& ground = chunk.layers[static_cast<uint16>(island.m_TerrainTexture)];
            ground.Reset(0);
            for (int32 row = 0; row < AlphaMap::kTileWidth; ++row)
                for (int32 column = 0; column < AlphaMap::kTileWidth; ++column)
                    ground.SetValue(BeachWeight(manager, island, 16 * chunkX + column, 16 * chunkZ + row), column, row);
        }
    }
    TerrainFileBlock block;
    block.tileCountX = island.m_Width;
    block.tileCountZ = island.m_Height;
    block.chunks = &chunks;
    SerializeTerrainBlock(ar, block);
}

// The island's minimap picture beside its file ("<name>_Minimap.png"): a
// texel per tile, the far z edge in the top row, land green and sea blue;
// the game fades the sea out by the terrain's height itself.
bool WriteMinimapPicture(const CGOPManager& manager, const SIsland& island, const std::filesystem::path& folder)
{
    using namespace Platform::Image;
    CImage image;
    image.m_Width = island.m_Width;
    image.m_Height = island.m_Height;
    image.m_Levels = 1;
    image.m_Format = Format::A8R8G8B8;
    std::vector<uint8> texels(static_cast<size_t>(island.m_Width) * static_cast<size_t>(island.m_Height) * 4);
    for (int32 row = 0; row < island.m_Height; ++row) {
        for (int32 column = 0; column < island.m_Width; ++column) {
            const bool land = manager.GetTerrainHeightAtTile(POINT {column, island.m_Height - 1 - row}) > 0;
            // B, G, R, A in memory.
            const uint8 landColour[3] = {0x3A, 0x8A, 0x4E};
            const uint8 seaColour[3] = {0x9A, 0x5A, 0x2A};
            uint8* texel = &texels[(static_cast<size_t>(row) * island.m_Width + column) * 4];
            const uint8* colour = land ? landColour : seaColour;
            texel[0] = colour[0];
            texel[1] = colour[1];
            texel[2] = colour[2];
            texel[3] = 0xFF;
        }
    }
    image.m_Data.push_back(std::move(texels));
    std::vector<uint8> bytes;
    if (WriteImage(image, EFileFormat::PNG, bytes) != EResult::Ok)
        return false;
    std::filesystem::path name = folder / island.m_File;
    name.replace_extension();
    name += "_Minimap.png";
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(file);
}

bool WriteIsland(SIsland& island, int32 index, const std::filesystem::path& folder)
{
    CGOPManager manager(nullptr);
    SReleaseObjects release {manager};
    for (int32 i = 0; i < index * kHIDRangePerIsland; ++i)
        manager.NewObjectID();
    manager.InitWorld(island.m_Width, island.m_Height, 0, 0, 4);
    CIslandRecord* record = manager.GetIsland(0, false);
    if (!record)
        return false;
    record->Clime = island.m_Clime;
    record->Difficulty = island.m_Difficulty;
    record->AIPoints = island.m_AIPoints;
    record->BuildBlockerShapes = island.m_Blockers;
    record->DesertShapes = island.m_Deserts;
    record->SurfLines = island.m_SurfLines;
    record->Lakes = island.m_Lakes;
    record->CoastBuildingLines = island.m_CoastLines;
    // The island writer computes the rivers' blocking shapes.
    record->Rivers = island.m_Rivers;
    record->Sandbanks = island.m_Sandbanks;
    record->Fogbanks = island.m_Fogbanks;
    record->TerrainNormalSplines = island.m_NormalSplines;
    record->ConstructionRecords = island.m_Records;
    record->NativeSlots = island.m_NativeSlots;
    const std::vector<float> heights = BuildHeights(island);
    manager.SetTerrainHeights(RECT {0, 0, island.m_Width, island.m_Height}, heights.data());
    for (const SObject& object : island.m_Objects) {
        CFixedVector3 position(ToFixed(object.m_X), 0, ToFixed(object.m_Z));
        // An object that follows the terrain stands on it, as the game sets a
        // moved one (creation keeps the height it is given).
        const CPropertyDataContainer* asset = GetAssetByGUID(object.m_GUID);
        if (asset && asset->GetObject() && asset->GetObject()->GetObjectPlacement() == 0)
            position.m_y = manager.GetTerrainHeight(position, false, true);
        const int64 direction = static_cast<int64>(object.m_Direction) << 12;
        CBaseObject* made =
            manager.CreateObject(object.m_Player, object.m_GUID, object.m_Variation, &position, direction, 0);
        if (!made) {
            std::fprintf(stderr, "island %s: object %d could not be created\n", island.m_Name.c_str(),
                         object.m_GUID);
            return false;
        }
        if (!object.m_Name.empty())
            manager.SetObjectName(made->m_ID, CZQString(object.m_Name.c_str()));
        if (!object.m_Config.empty())
            island.m_ObjectConfigs[made->m_ID] = object.m_Config;
    }
    if (!LayStreets(manager, island))
        return false;
    const std::string path = (folder / island.m_File).string();
    std::function<void(CInOut&)> terrain;
    if (island.m_TerrainTexture >= 0)
        terrain = [&](CInOut& ar) { WriteRenderTerrain(ar, manager, island); };
    if (!manager.SaveIslandFile(path.c_str(), terrain)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    if (island.m_TerrainTexture >= 0 && !WriteMinimapPicture(manager, island, folder)) {
        std::fprintf(stderr, "cannot write the minimap picture of %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteWorld(const SWorld& world, const std::filesystem::path& folder)
{
    SetIslandRecordsWriteObjectConfigs(true);
    CMapWorldWriter manager(world.m_Players);
    manager.InitWorld(world.m_Width, world.m_Height, 0xffff, 320, 0);
    for (const SIsland& island : world.m_Islands) {
        CIslandRecord* record = manager.GetIsland(island.m_ID, true);
        record->Name = CZQString(island.m_Name.c_str());
        record->Filename = CZQString(island.m_File.c_str());
        record->SetRect(island.m_X, island.m_Z, island.m_Width, island.m_Height);
        record->m_IslandDirection = island.m_Direction;
        record->Clime = island.m_Clime;
        record->Difficulty = island.m_Difficulty;
        record->m_FertilityV2.clear();
        for (int32 fertility : island.m_Fertilities)
            record->m_FertilityV2.push_back(CIslandFertility {fertility, 0});
        for (const auto& [hid, values] : island.m_ObjectConfigs)
            for (const auto& [key, value] : values)
                record->ObjectConfigs[hid][key] = value;
        record->AutoBuildConfig = island.m_AutoBuild;
        for (size_t slot = 0; slot < island.m_NativeSlotGUIDs.size(); ++slot)
            record->NativeSlotConfigs[static_cast<int32>(slot)] = island.m_NativeSlotGUIDs[slot];
    }
    for (const SArea& area : world.m_Areas) {
        CAreaShape shape;
        shape.SetPoints({CFixedVector2(ToFixed(area.m_X0), ToFixed(area.m_Z0)),
                         CFixedVector2(ToFixed(area.m_X1), ToFixed(area.m_Z0)),
                         CFixedVector2(ToFixed(area.m_X1), ToFixed(area.m_Z1)),
                         CFixedVector2(ToFixed(area.m_X0), ToFixed(area.m_Z1))});
        manager.GetAreas().push_back(std::make_unique<CWorldArea>(CZQString(area.m_Name.c_str()), shape));
    }
    const std::string path = (folder / world.m_File).string();
    const CZQStringW widePath(path.c_str());
    if (!manager.SaveWorldFile(widePath.GetString(), false, true, false, 9, false)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool ReadBytes(const std::filesystem::path& path, std::vector<BYTE>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The world's quests as "<world>_Quests.xml" beside it, the name the level
// start looks for.
bool WriteQuestsBeside(const SWorld& world, const std::filesystem::path& folder)
{
    std::vector<BYTE> data;
    if (!ReadBytes(world.m_Quests, data))
        return false;
    const CZQStringW widePath((folder / world.m_File).string().c_str());
    const std::string path = Platform::Utf16ToUtf8(MakeWorldOverridePath(widePath.GetString(), "_Quests.xml").c_str());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Packs the written world, its islands and quests into the user-map
// container and removes the loose files. Members carry no time stamp, so the
// same description always gives the same container.
bool WriteContainer(const SWorld& world, const std::filesystem::path& folder)
{
    struct SMember {
        std::filesystem::path m_Source;
        std::string m_Name;
        bool m_Written;
    };
    std::vector<SMember> members {{folder / world.m_File, "Map.www", true}};
    for (const SIsland& island : world.m_Islands)
        members.push_back({folder / island.m_File, island.m_File, true});
    if (!world.m_Quests.empty())
        members.push_back({world.m_Quests, "Quests.xml", false});
    CResourceArchiveWriter writer;
    for (const SMember& member : members) {
        std::vector<BYTE> data;
        if (!ReadBytes(member.m_Source, data) ||
            !writer.AddMember(CResFile::NormalizeName(member.m_Name.c_str()), data.data(),
                              static_cast<uint32>(data.size()), 0, false))
            return false;
    }
    const std::string path = (folder / world.m_Container).string();
    if (!writer.Save(path, false)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::error_code ignored;
    for (const SMember& member : members)
        if (member.m_Written)
            std::filesystem::remove(member.m_Source, ignored);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quor_mapgen <game folder> <description> <output folder>\n");
        return 2;
    }
    std::error_code error;
    const std::filesystem::path description = std::filesystem::absolute(argv[2], error);
    const std::filesystem::path output = std::filesystem::absolute(argv[3], error);
    SWorld world;
    if (!ParseDescription(description.string(), world))
        return 1;
    // The loading steps log their footprints; the game folder stays clean.
    CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
    std::filesystem::current_path(argv[1], error);
    if (error || !CAssetDefinitions::GetInstance() || !CAssetDefinitions::GetInstance()->Load()) {
        std::fprintf(stderr, "cannot read the asset definitions of %s\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(output, error);
    for (size_t i = 0; i < world.m_Islands.size(); ++i)
        if (!WriteIsland(world.m_Islands[i], static_cast<int32>(i) + 1, output))
            return 1;
    // A description without a world line gives island files only.
    if (!world.m_File.empty() && !WriteWorld(world, output))
        return 1;
    if (!world.m_Container.empty()) {
        if (!WriteContainer(world, output))
            return 1;
    } else if (!world.m_Quests.empty() && !WriteQuestsBeside(world, output)) {
        return 1;
    }
    std::printf("%s: %zu islands written to %s\n", world.m_File.empty() ? "islands" : world.m_File.c_str(),
                world.m_Islands.size(), output.string().c_str());
    return 0;
}
