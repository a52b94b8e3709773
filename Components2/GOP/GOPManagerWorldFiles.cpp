// World files, island files and savegames: what the object manager reads
// and writes of them, in their fixed order, with the loading progress and
// the memory-log lines the loading screen and the logs rely on.

#include "Components2/GOP/WorldLimits.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/PathTopologies.h"
#include "al/ALImplementation.h"
#include "al/ALTerrain.h"
#include "world/WorldFileNames.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "engine/files/ZipFile.h"
#include "engine/services/MemoryLog.h"
#include "pathplanner/FastQuadTopology.h"
#include "world/IslandData.h"
#include "world/WorldArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32 kReadFlags = 0x8003;
constexpr uint32 kWriteFlags = 0x4002;
constexpr uint32 kCompressFlag = 0x80000000u;
constexpr uint32 kVerifyAndSignFlags = 0x30000000u;
// The share of the loading bar that the islands divide among themselves. A savegame's islands end
// at 300 at most, where its grid step begins, and a map's at 1300, where the steps after loading
// begin.
constexpr int32 kIslandProgressSavegame = 200;
constexpr int32 kIslandProgressMap = 1200;
constexpr int32 kFertilitySlots = 19;
constexpr int32 kSeaFloorPosition = 3;
constexpr int32 kHarbourPosition = 5;
// ShapeSeaFloor divides by 7.0 to bring distances into the range 0 to 1, so a change here needs
// the same change there.
constexpr int32 kSeaFloorReach = 7;

void LogLine(const char* text)
{
    CMemoryLog::Instance().LogFootprint(text, false);
}

// Returns a copy, since the converted text belongs to a temporary that ends with the statement.
std::string Narrow(const WCHAR* text)
{
    return std::string(CZQString(text ? text : u"").GetString());
}

// The last 4 characters in lower case.
std::string ExtensionOf(const std::string& path)
{
    // The dot counts as one of the four, so "Map.WWW" gives ".www". A shorter path is taken whole
    // and then matches none of the extensions compared here.
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// The first of two alternative keys that stands in the current element.
const char* PickKey(CInOut& ar, const char* key, const char* other)
{
    // When neither key is there, the second is returned all the same, so the callers pass
    // CInOut::OPTIONAL with it.
    return ar.HasElement(key) ? key : other;
}

// The map of per-object integer tables: "k" the HID, "v" holding "IntValues".
void SerializeObjectConfigs(CInOut& ar, std::map<int32, CGOPManager::IntValueTable>& tables)
{
    if (!ar.IsReading()) {
        ar.BeginElement("ObjectConfigs");
        for (auto& [hid, table] : tables) {
            // The map's key is const and SerializeInt takes a variable it could also write to,
            // hence the copy.
            int32 key = hid;
            ar.SerializeInt("k", key);
            ar.BeginElement("v");
            table.Serialize(ar);
            ar.EndElement("v");
        }
        ar.EndElement("ObjectConfigs");
        return;
    }
    if (!ar.HasElement("ObjectConfigs") || !ar.BeginElement("ObjectConfigs"))
        return;
    // The tables are not cleared first: an HID that is read replaces its whole former table, while
    // HIDs the file does not name keep theirs.
    ReadKeyedChildren(ar, [&](int32 hid) {
        CGOPManager::IntValueTable table;
        ar.SerializeKeyValueMap("IntValues", table, CInOut::OPTIONAL);
        tables[hid] = std::move(table);
        return true;
    });
    ar.EndElement("ObjectConfigs");
}

// "m_NextGametickMessages": one counted block (kind, argument count, arguments) per "i".
void SerializeNextTickMessages(CInOut& ar, std::vector<std::vector<int32>>& messages)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_NextGametickMessages");
        for (const std::vector<int32>& message : messages) {
            // Scenery is never saved, nor are its removals.
            if (message.size() >= 3 && message[0] == CGOPManager::kRemoveObjectMessage &&
                CGOPManager::IsSceneryHID(message[2]))
                continue;
            // The count word always tells the arguments really there.
            std::vector<int32> block(std::max<size_t>(message.size(), 2), 0);
            // A message {7, 0, 4, 5} becomes a block of four words whose second word is set to 2.
            // A message shorter than two words is filled up with zeros and gets the count 0, so
            // reading finds both head words in it.
            std::copy(message.begin(), message.end(), block.begin());
            block[1] = static_cast<int32>(block.size() - 2);
            int32* data = block.data();
            ar.SerializeCountedBlockMember("i", data);
        }
        ar.EndElement("m_NextGametickMessages");
        return;
    }
    if (!ar.HasElement("m_NextGametickMessages") || !ar.BeginElement("m_NextGametickMessages"))
        return;
    ForEachChildElement(ar, [&](const CZQString& name) {
        // Only the first letter of the name is tested; other children are passed over without
        // ending the walk.
        if (name.GetString()[0] == 'i') {
            int32* block = nullptr;
            // The two head words are copied along with the arguments: a count of 3 takes five
            // words. A negative count would put the end before the start, so such a block is
            // dropped.
            if (ar.SerializeCountedBlock(ar.GetCurrentNode(), block) && block && block[1] >= 0)
                messages.emplace_back(block, block + 2 + block[1]);
            // The block belongs to this function once it has been read, and it is released whether
            // or not it was taken over; free accepts the null of a failed read.
            std::free(block);
        }
        return true;
    });
    ar.EndElement("m_NextGametickMessages");
}

// "Streets": savegames keep world positions; island and world files keep
// island positions, which reading moves by the island's transform.
void SerializeStreetNetwork(CInOut& ar, CIslandRecord* island)
{
    // Without a manager or a street builder the section is passed over in both directions. Writing
    // takes the same path for islands and savegames; only reading for an island needs its record.
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* streets = manager ? manager->GetStreetBuilder() : nullptr;
    if (!streets)
        return;
    if (island && ar.IsReading())
        streets->LoadIslandStreets(ar, *island);
    else
        streets->Serialize(ar);
}

// A load hands the parts over at every progress step with no update
// between, which drops what the last hand-over passed on: on the frame
// thread the terrain's commands are written at once, in their order.
void WriteRenderTerrainNow(CALImplementation* layer, CALTerrain& terrain)
{
    // Off the frame thread the commands just stay queued. On it, the first call works off what was
    // handed over earlier, the swap hands over what has been queued since, and the second call
    // writes that. Leaving out the first call would lose or reorder the earlier commands.
    if (!layer->IsFrameThread())
        return;
    terrain.ApplyQueuedCommands();
    terrain.SwapQueues();
    terrain.ApplyQueuedCommands();
}
// An island whose file holds its terrain: the render side inserts it as a
// patch at the island's place.
void LoadRenderTerrain(CALImplementation* layer, const char* fileName, const RECT& rect, int32 rotation)
{
    if (CALTerrain* terrain = CALImplementation::GetTerrain(layer)) {
        terrain->InsertTerrainPatch(fileName, rect, rotation);
        WriteRenderTerrainNow(layer, *terrain);
    }
}
// Heights sampled from the game's own data, after what was queued before
// (the terrain exists on the render side before its heights arrive).
void ApplyRenderHeightPatch(CALImplementation* layer, const RECT& rect, const std::vector<float>& heights)
{
    CALTerrain* terrain = CALImplementation::GetTerrain(layer);
    // The rectangle includes its right and bottom tiles, and the callers supply one height for
    // each tile, row by row. A count that does not fit the rectangle sends nothing, as the terrain
    // gets only a bare pointer to the heights.
    if (!terrain || heights.size() != CALTerrain::SampleCount(rect))
        return;
    terrain->SetHeights(rect, heights.data());
    WriteRenderTerrainNow(layer, *terrain);
}
// The render side writes its terrain into the island file (its terrain-data
// command) and the terrain's queue is handed over at once.
void SaveRenderTerrain(CALImplementation* layer, const char* fileName)
{
    if (CALTerrain* terrain = CALImplementation::GetTerrain(layer)) {
        terrain->LoadTerrainData(fileName);
        WriteRenderTerrainNow(layer, *terrain);
    }
}
// The savegame's tick counter is the render side's game time.
void SetRenderGameTime(CALImplementation* layer, int32 milliseconds)
{
    if (layer)
        layer->SetGameTime(milliseconds);
}

void SizePathplannerIslands(CPathplannerEngine& planner, int32 islandCount)
{
    planner.ResizeStreetGraphs(islandCount);
}
// The harbour-approach marks become the ship graph's frame cells, the island
// numbers the water layer's regions, and open water the ship graph's land.
void FinishPathplannerPreGame(CGOPManager& manager, CPathplannerEngine& planner, CFastQuadTopology& harbourMarks)
{
    // These two topologies end with this function, while harbourMarks belongs to the caller:
    // PrepareHarbourApproaches passes the manager's own m_WaterTopology, which it has just filled.
    CIslandTopology islands(manager);
    CWaterTopology water(manager);
    planner.SetBlockerTopology(&harbourMarks);
    planner.BuildRegionMap(islands);
    planner.FinishPreGame(&water);
}

// Asking also resets: each registry's failure mark is cleared, so the answer covers only what was
// read since the last call. A second call in a row would therefore report no failure.
bool AnyRegistryFailed(CGOPManager& manager)
{
    bool failed = false;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        if (CBaseObjectManager* registry = manager.GetRegistry(index)) {
            // The loop goes on after the first failure, because a mark left standing would be
            // charged to the next island or world.
            failed = failed || registry->HasReadFailed();
            registry->ClearReadFailed();
        }
    return failed;
}

// An opened file's parsed content; false when it does not parse or ends
// inside an element (a cut-off file would start a part of its world), which
// cutOff names in the log.
bool ReadOpenedArchive(CZipFile& file, CInOut& ar, const std::string& cutOff)
{
    // Asked for as binary: a file without the binary header is read as text.
    // The archive keeps the parsed content.
    const bool parsed = ar.Open(&file, true, true, true);
    // Closed before the result is looked at, so that success and failure both release the file.
    file.Close();
    if (!parsed)
        return false;
    if (ar.EndsInsideElement()) {
        LogLine(cutOff.c_str());
        return false;
    }
    return true;
}

// An island file's parsed content; false when it does not open, parse or
// ends inside an element.
bool ReadIslandArchive(const char* path, CInOut& ar)
{
    // A file that does not open or parse is not logged here, only one that is cut off; LoadWorld
    // adds its own line when the island fails.
    CZipFile file;
    if (!file.OpenA(path, kReadFlags))
        return false;
    return ReadOpenedArchive(file, ar, std::string("Island file cut off: ") + path);
}

} // namespace

// The savegame section of all objects.

void CGOPManager::SerializeObjects(CInOut& ar, bool savegame)
{
    // One function serves both directions, so the order of the calls is the order of the sections.
    // Reading treats most members as optional, while writing passes no flags.
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    if (savegame) {
        ar.SerializeInt("m_ObjectIDCounter", m_ObjectIDCounter, optional);
        ar.SerializeNamedMember("m_HarbourPositions", m_HarbourPositions, optional);
    }
    SerializeStreetNetwork(ar, nullptr);
    // Without the savegame flag the registries get 0, and the null island marks this as the
    // section of the whole world.
    SerializeRegistries(ar, savegame ? CBaseObjectManager::SERIALIZE_SAVEGAME : 0, nullptr);
    LogLine("CGOPManager::SerializeObjects ausgefuehrt");
    CompactTerritories();
    ar.SerializeMapMember("m_OwnerData", m_OwnerData, optional);
    // Emptied whenever the owner data has passed through, so that no index found for the former
    // data outlives it.
    m_TerritoryIndexes.clear();
    ar.SerializeInt("m_InfluenceTimer", m_InfluenceTimer, optional);
    ar.SerializeKeyValueMap("SnapPartner", SnapPartner, optional);
    ar.SerializeMapMember("ObjectNames", ObjectNames, optional);
    ar.SerializeKeyValueMap("m_NameToHIDMap", m_NameToHIDMap, optional);
    ar.SerializeMemberList("ObjectGroups", ObjectGroups, optional);
    SerializeObjectConfigs(ar, m_ObjectIntValues);
    // Reading leaves this out because LoadWorld needs the name much earlier: for a scenario it
    // looks for this same key, which stands directly in "WorldConfig", before the islands are
    // read.
    if (!reading)
        ar.SerializeStringW("m_WorldFileName", m_WorldFileName);
    // Comes after the owner data and the object tables, so the displays are restored from what the
    // savegame holds.
    if (reading && savegame)
        RestoreTerritoryDisplays();
    // Requests queued before the load stay in front of the stored ones.
    SerializeNextTickMessages(ar, m_NextGametickMessages);
    LogLine("CGOPManager::Serialize beendet");
}

// Reads or writes the object block of one island: first the grid, then streets and objects, then
// the tables that refer to objects. Reading collects those tables in the m_Loaded members and
// merges them only after the objects exist; writing takes the manager's own tables directly. When
// reading, a file without the element changes nothing.
void CGOPManager::SerializeIslandObjects(const char* name, CInOut& ar, CIslandRecord* island, int32 flags)
{
    const bool reading = ar.IsReading();
    if (reading && !ar.HasElement(name))
        return;
    ar.BeginElement(name);
    m_GRIDManager->Serialize("m_GRIDManager", ar, island, false);
    // Only the chunks in use are rebuilt, and only after the grid has been read or written;
    // streets and objects follow on top of it.
    if (island) {
        std::vector<RECT> rects;
        island->GetUsedChunkRects(rects);
        for (const RECT& rect : rects)
            RebuildBlockersInRect(rect, false);
    }
    if (reading) {
        // Each table is cleared before its optional read, so an island without it does not inherit
        // the entries of the island loaded before.
        m_LoadedSnapPartner.clear();
        ar.SerializeKeyValueMap("SnapPartner", m_LoadedSnapPartner, CInOut::OPTIONAL);
        m_LoadedObjectNames.clear();
        ar.SerializeMapMember("ObjectNames", m_LoadedObjectNames, CInOut::OPTIONAL);
        m_LoadedObjectGroups.clear();
        ar.SerializeMemberList("ObjectGroups", m_LoadedObjectGroups, CInOut::OPTIONAL);
        m_LoadedIntValues.clear();
        // The integer tables come from the island's record and not from this block. They take the
        // same way through the merge as the other tables and are then cleared from the record, so
        // another read can not merge them twice.
        if (island)
            for (const auto& [hid, config] : island->ObjectConfigs)
                m_LoadedIntValues[hid] = config;
        SerializeStreetNetwork(ar, island);
        SerializeRegistries(ar, flags, island);
        // Must follow SerializeRegistries: until then the objects these tables name have not been
        // read.
        MergeLoadedTables();
        if (island) {
            island->ObjectConfigs.clear();
            MarkHarbourPositions(island);
        }
    } else {
        SerializeStreetNetwork(ar, island);
        SerializeRegistries(ar, flags, island);
        ar.SerializeKeyValueMap("SnapPartner", SnapPartner);
        ar.SerializeMapMember("ObjectNames", ObjectNames);
        ar.SerializeMemberList("ObjectGroups", ObjectGroups);
    }
    ar.EndElement(name);
}

// Loading.

bool CGOPManager::LoadWorldFile(const WCHAR* path)
{
    if (!path)
        return false;
    CZipFile file;
    if (!file.Open(path, kReadFlags))
        return false;
    // The whole file is parsed and closed before LoadWorld starts to replace the running world, so
    // a missing or cut-off file leaves that world as it was.
    CInOut ar;
    if (!ReadOpenedArchive(file, ar, "World file cut off: " + Narrow(path)))
        return false;
    return LoadWorld(ar, path);
}

// Fills an island record from its file, moves it to its place in the world and then reads its
// objects. The record's position must be set beforehand. A false return may come after parts have
// already been read, so the caller has to give up the load and not just the island.
bool CGOPManager::LoadIslandFile(const char* path, CIslandRecord* island)
{
    if (!path || !island)
        return false;
    CInOut ar;
    if (!ReadIslandArchive(path, ar))
        return false;
    constexpr int32 optional = CInOut::OPTIONAL;
    int32 width = 0;
    int32 height = 0;
    ar.SerializeInt("Width", width, optional);
    ar.SerializeInt("Height", height, optional);
    // One size out of range sets both to 0, so no bounds or chunk grid are ever made from a
    // damaged number. Negative sizes and those above kMaxWorldSize count as out of range.
    if (width < 0 || height < 0 || width > kMaxWorldSize || height > kMaxWorldSize)
        width = height = 0;
    RECT& rect = island->m_IslandBounds;
    // Only a record without an extent gets the file's size. At left 100 and a width of 240, right
    // becomes 340; bounds that are already set stay.
    if (rect.right == 0 && rect.bottom == 0) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    // Every chunk counts until the file says otherwise.
    island->UsedChunks.Resize(width / 16, height / 16);
    // Only whole chunks of 16 tiles are counted: a width of 250 gives 15 chunks, and the last 10
    // tiles belong to none.
    island->UsedChunks.Fill(true);
    // The members every island file reader takes alike; a damaged size or
    // chunk grid refuses the file.
    if (!ReadIslandFileMembers(ar, SIslandFileMembers {width, height, island->Clime, island->Difficulty,
                                                       island->UsedChunks, island->BuildBlockerShapes,
                                                       island->CoastBuildingLines, island->NativeSlots,
                                                       island->ConstructionRecords, island->SendExplorationMessage})) {
        LogLine((std::string("Island file refused: ") + path).c_str());
        return false;
    }
    ar.SerializeMemberList("DesertShapes", island->DesertShapes, optional);
    ar.SerializeMemberList("SurfLines", island->SurfLines, optional);
    ar.SerializeMemberList("Lakes", island->Lakes, optional);
    ar.SerializeMemberList("Rivers", island->Rivers, optional);
    ar.SerializeMemberList("Sandbanks", island->Sandbanks, optional);
    ar.SerializeMemberList("Fogbanks", island->Fogbanks, optional);
    ar.SerializeMemberList("TerrainNormalSplines", island->TerrainNormalSplines, optional);
    ar.SerializeMemberList("AIPoints", island->AIPoints, optional);

    // These steps need the lists read above: the transform moves them to the island's place, and
    // the coast positions are built from the moved lines. Reading a list after this point would
    // leave it untransformed.
    InitIsland(island);
    island->TransformToWorld();
    island->RebuildCoastBuildingPositions();
    island->ComputeWorldPosition();

    const bool ownTerrain = ar.HasElement("Terrain");
    // The island's heights reach the world grid with its objects' block.
    SerializeIslandObjects("m_GOPManager", ar, island, 0);
    // Has to follow the object block, since an island without its own terrain is sampled from the
    // world grid, which that block has just filled.
    SendIslandRenderTerrain(path, *island, ownTerrain);
    // Asking also clears the marks, so a failure in this island is not counted again for the next
    // one.
    return !AnyRegistryFailed(*this);
}

// Gives the render side an island's heights: as a patch from the island file when that holds
// terrain, otherwise sampled tile by tile from the world grid. The file name is used only in the
// first case, so it may be empty in the second.
void CGOPManager::SendIslandRenderTerrain(const char* islandFile, const CIslandRecord& island, bool ownTerrain)
{
    if (ownTerrain) {
        LoadRenderTerrain(m_GameInterface, islandFile, island.GetRect(), island.m_IslandDirection);
        return;
    }
    // The island's tiles of the world grid, where it now lies.
    const RECT& bounds = island.GetRect();
    // The bounds exclude their right and bottom edge, the tiles include them, hence the minus 1.
    // An island from -10 to 230 in a world 1000 wide gives the tiles 0 to 229.
    const RECT tiles {std::max<LONG>(bounds.left, 0), std::max<LONG>(bounds.top, 0),
                      std::min<LONG>(bounds.right, m_Width) - 1, std::min<LONG>(bounds.bottom, m_Height) - 1};
    // An island wholly outside the world ends up with right below left, for example 1000 to 999.
    // Going on would turn a negative count into a huge reserve.
    if (tiles.right < tiles.left || tiles.bottom < tiles.top)
        return;
    std::vector<float> heights;
    heights.reserve(static_cast<size_t>(tiles.right - tiles.left + 1) * static_cast<size_t>(tiles.bottom - tiles.top + 1));
    // Row by row, as the height patch expects, with heights turned from fixed point to float: 8192
    // becomes 2.0.
    for (LONG z = tiles.top; z <= tiles.bottom; ++z)
        for (LONG x = tiles.left; x <= tiles.right; ++x)
            heights.push_back(static_cast<float>(m_GRIDManager->GetHeightAtTile(POINT {x, z}, false)) / 4096.0f);
    ApplyRenderHeightPatch(m_GameInterface, tiles, heights);
}

void CGOPManager::SendSavegameRenderTerrain(const char* savegamePath)
{
    // The islands' files lie beside the world the game was started from.
    const std::string world = m_WorldFileName.IsEmpty() ? std::string(savegamePath) : Narrow(m_WorldFileName.GetString());
    for (const auto& [id, island] : m_IslandManager.GetIslands()) {
        // Record 0 is the sea, whose heights come with the savegame's own grid and not from an
        // island file.
        if (id == 0 || !island)
            continue;
        CZQString file;
        CInOut ar;
        // Without its file the island still has the savegame's heights.
        const bool found = !island->Filename.IsEmpty() &&
                           ResolveIslandFileName(world.c_str(), island->Filename.GetString(), file);
        // The file is opened only if its name was resolved, and it is parsed just to learn whether
        // it holds terrain. Here an unreadable file only means falling back to the grid, whereas
        // LoadWorld refuses a map for it.
        const bool ownTerrain = found && ReadIslandArchive(file.GetString(), ar) && ar.HasElement("Terrain");
        SendIslandRenderTerrain(file.GetString(), *island, ownTerrain);
    }
}

// Replaces the running world with the archive's content, either a single island (".isd") or a
// world, scenario or savegame. The order is binding: settings and sizes, islands, then for a
// savegame grid, blockers, clock and objects, and last the steps that need the complete world. The
// former world is reset at the start, so a false return does not bring it back.
bool CGOPManager::LoadWorld(CInOut& ar, const WCHAR* path)
{
    SetLoadingProgress(100);
    ResetWorld();
    LogLine("Loadworld: ReleaseAll");
    // The answer is thrown away on purpose: the call clears failure marks left over from earlier
    // reads.
    AnyRegistryFailed(*this);
    bool savegame = false;
    bool ok = true;
    const std::string narrowPath = Narrow(path);
    const std::string extension = ExtensionOf(narrowPath);

    if (extension == ".isd") {
        m_SingleIslandLoad = true;
        // The editor works on record 0, the one SaveIslandFile writes. In the game 0 stands for
        // the sea, so the island becomes number 1.
        CIslandRecord* island = GetIsland(IsEditorManager() ? 0 : 1, true);
        island->InitArea("Lummerland", narrowPath.c_str(), 0, 0);
        island->m_FertilityV2.clear();
        // Each slot gets an entry with the value 0, so the single island has a complete list
        // without a world file to supply it.
        for (int32 i = 0; i < kFertilitySlots; ++i)
            island->m_FertilityV2.push_back(CIslandFertility {i, 0});
        ClearHIDMaps();
        // The island is the whole world: without it the load has failed.
        ok = LoadIslandFile(narrowPath.c_str(), island);
    } else {
        if (extension != ".www" && !IsScenarioExtension(extension.c_str()) &&
            !IsUserContentExtension(extension.c_str()))
            return false;
        m_SingleIslandLoad = false;
        if (!ar.HasElement("WorldConfig") || !ar.BeginElement("WorldConfig"))
            return false;
        // A scenario names the world it was started from, and that name must survive, because
        // island files are looked up beside that world. Other files are that world themselves and
        // give their own path, unless a name is already set.
        if (IsScenarioExtension(extension.c_str())) {
            SerializeWorldFileName(ar);
            if (m_WorldFileName.IsEmpty()) {
                CZQString name;
                ar.SerializeString("m_WorldFileName", name, CInOut::OPTIONAL);
                if (!name.IsEmpty())
                    m_WorldFileName = CZQStringW(name);
            }
        } else if (m_WorldFileName.IsEmpty()) {
            m_WorldFileName = CZQStringW(path);
        }
        if (!m_DefinitionsFromWorld)
            ReloadWorldDefinitions(m_WorldFileName.GetString());

        // Both spellings of a key are accepted; WriteWorldConfig writes the one beginning with
        // "m_". A file without the key counts as no savegame.
        ar.SerializeBool(PickKey(ar, "IsSaveGame", "m_IsSaveGame"), savegame, CInOut::OPTIONAL);
        int32 width = 0;
        int32 height = 0;
        ar.SerializeInt(PickKey(ar, "Width", "m_Width"), width, CInOut::OPTIONAL);
        ar.SerializeInt(PickKey(ar, "Height", "m_Height"), height, CInOut::OPTIONAL);
        // Unlike an island's size, a world's size must be there and be positive, as the grid is
        // laid out from it. Exactly kMaxWorldSize is still allowed.
        if (width <= 0 || height <= 0 || width > kMaxWorldSize || height > kMaxWorldSize) {
            ar.EndElement("WorldConfig");
            return false;
        }
        InitWorld(width, height, 0xffff, 320, 0);
        // The areas of the world being replaced never stay.
        m_Areas.clear();
        SerializeAreaList(ar, PickKey(ar, "Areas", "m_Areas"), m_Areas, CInOut::OPTIONAL);
        if (ar.HasElement("WorldLightProfiles") && ar.BeginElement("WorldLightProfiles")) {
            ar.SerializeString("North", m_LightProfileNorth, CInOut::OPTIONAL);
            ar.SerializeString("South", m_LightProfileSouth, CInOut::OPTIONAL);
            ar.EndElement("WorldLightProfiles");
        }
        // The flag is how ReadWorldSettings learns that it reads a savegame. It is taken back
        // before the result is tested, so the failing way out does not leave it set.
        m_SavegameSettings = savegame;
        const bool settingsRead = ReadWorldSettings(ar);
        m_SavegameSettings = false;
        // A savegame whose game state does not read would go on from a state
        // nobody saved.
        if (!settingsRead) {
            LogLine(("World settings refused: " + narrowPath).c_str());
            ar.EndElement("WorldConfig");
            return false;
        }

        if (ar.HasElement("Islands")) {
            m_IslandManager.Serialize(ar, savegame);
            const std::map<int32, CIslandRecord*>& islands = m_IslandManager.GetIslands();
            // The map is sorted by ID, so its last key is the highest. The street graphs are
            // indexed by island ID, hence the plus 1: the IDs 0, 1 and 5 need six graphs, while an
            // empty map gives -1 and none.
            m_MaxIslandID = islands.empty() ? -1 : islands.rbegin()->first;
            SizePathplannerIslands(m_Pathplanner, m_MaxIslandID + 1);
            // Stays on only while islands are read. Every way out of this part has to switch it
            // off again, including the early return for an island that fails.
            m_RemapLoadedHIDs = true;
            const int32 count = static_cast<int32>(islands.size());
            // No records, no steps: the step would divide by zero.
            const int32 step = count > 0 ? (savegame ? kIslandProgressSavegame : kIslandProgressMap) / count : 0;
            // With five records, one of them the sea, a savegame's step is 200 / 5 = 40. The sea
            // is skipped, so the bar shows 140, 180, 220 and 260, and the next stage sets 300. The
            // division drops its remainder, so the bar can fall short but never overshoots.
            int32 value = step + 100;
            // The islands read from their files, whose native slots are set
            // up once every island is there (their objects keep the numbers
            // of a map without slots).
            std::vector<CIslandRecord*> fromFile;
            for (const auto& [id, island] : islands) {
                if (id == 0)
                    continue;
                // Emptied before each island, since two island files may use the same numbers for
                // different objects.
                ClearHIDMaps();
                if (savegame) {
                    // A savegame's island only needs its record set up; its objects come later
                    // with SerializeObjects, so its file is not loaded here.
                    InitIsland(island);
                } else if (!island->Filename.IsEmpty()) {
                    // The progress made inside the file is spread over this island's step, from
                    // value - step to value.
                    SetLoadProgressRange(value - step, value);
                    CZQString file;
                    // An island file that is not found is logged and the load goes on; one that is
                    // found but can not be read ends the load below.
                    if (!ResolveIslandFileName(narrowPath.c_str(), island->Filename.GetString(), file)) {
                        CZQString line;
                        line.Format("Island file missing or refused: %s", island->Filename.GetString());
                        LogLine(line.GetString());
                    } else if (!LoadIslandFile(file.GetString(), island)) {
                        // A level with an island that is there but does not
                        // read does not start with a part of its world.
                        CZQString line;
                        line.Format("Island file not loaded: %s", file.GetString());
                        LogLine(line.GetString());
                        m_RemapLoadedHIDs = false;
                        ClearHIDMaps();
                        ar.EndElement("WorldConfig");
                        return false;
                    }
                    fromFile.push_back(island);
                }
                SetLoadingProgress(value);
                value += step;
                LogLine("Island loaded");
            }
            m_RemapLoadedHIDs = false;
            ClearHIDMaps();
            // Runs with remapping switched off and the maps emptied, so the new objects are not
            // taken for objects of a file.
            for (CIslandRecord* island : fromFile)
                island->CreateNativeSlotObjects();
        }
        // A world without islands still closes the island step.
        m_RemapLoadedHIDs = false;
        ClearHIDMaps();
        LogLine("Islands loaded");

        if (savegame) {
            SetLoadingProgress(300);
            if (ar.HasElement("m_GOPManager") && ar.BeginElement("m_GOPManager")) {
                // In a savegame the grid is stored once, with the sea's record, and not per
                // island.
                if (CIslandRecord* sea = GetIsland(0, false))
                    m_GRIDManager->Serialize("m_GRIDManager", ar, sea, true);
                SetLoadingProgress(400);
                // The blockers depend on the grid just read and must stand before SerializeObjects
                // brings in the streets and objects.
                RebuildAllBlockers(false);
                SetLoadingProgress(500);
                // Starts from the present counter, which therefore stays if the file has none.
                // Game and render side get the same value, so their clocks agree.
                int32 tick = GetGameTickCounter();
                ar.SerializeInt("m_GameTickCounter", tick, CInOut::OPTIONAL);
                SetGameTickCounter(tick);
                SetRenderGameTime(m_GameInterface, tick);
                LogLine("m_GRIDManager serialized");
                ar.EndElement("m_GOPManager");
            }
            // The render side's terrain once the savegame's heights are in the grid.
            SendSavegameRenderTerrain(narrowPath.c_str());
            SetLoadProgressRange(600, 1200);
            SerializeObjects(ar, true);
            // A failure here does not return at once: the steps below still run and the result is
            // reported at the end.
            ok = !AnyRegistryFailed(*this);
        }

        if (!IsEditorManager())
            ShapeSeaFloor();
        LogLine("GOP initialized");
        ar.EndElement("WorldConfig");
    }

    SetLoadingProgress(1300);
    LogLine("erster Frame gerendert");
    LogLine("InitRendering beendet");
    // These steps use the islands' lists in world coordinates, so they come after the last island
    // has been loaded and transformed. They run for a single island just as for a world.
    UpdateSurfLines();
    LogLine("UpdateSurfLines beendet");
    UpdateAmbientMap();
    LogLine("UpdateAmbientMap beendet");
    UpdateLakes();
    LogLine("UpdateLakes beendet");
    PrepareIslandsAfterLoad();
    LogLine("UpdateRivers beendet");
    UpdateSandbanks();
    LogLine("UpdateSandbanks beendet");
    UpdateFogbanks();
    LogLine("UpdateFogbanks beendet");
    UpdateTerrainNormalSplines();
    LogLine("UpdateTerrainNormalSplines beendet");
    ActivateIslandsAfterLoad();
    LogLine("ComputeDiscoverAreass beendet");

    if (ar.IsReading())
        PrepareHarbourApproaches();

    // Every object hears once that the world is complete (links between
    // objects need all of them loaded).
    for (int32 index : {REGISTRY_SIMPLE, REGISTRY_HANDLE})
        if (CBaseObjectManager* registry = GetRegistry(index))
            registry->NotifyWorldStart(savegame);

    SetLoadingProgress(1400);
    return ok;
}

// Raises the sea floor around certain island positions to a rounded mound, in the render side's
// terrain only; the game's own grid keeps its heights.
void CGOPManager::ShapeSeaFloor()
{
    for (const auto& [id, island] : m_IslandManager.GetIslands()) {
        (void)id;
        std::vector<CIslandObjectPosition> positions;
        island->GetObjectPositions(kSeaFloorPosition, positions);
        for (const CIslandObjectPosition& position : positions) {
            const int32 cx = static_cast<int32>(position.m_Position.m_x >> 12);
            const int32 cz = static_cast<int32>(position.m_Position.m_z >> 12);
            // Clipped to the world's tiles, both ends included. A centre at x = 3 gives 0 to 10
            // instead of -4 to 10.
            const int32 x0 = std::max(cx - kSeaFloorReach, 0);
            const int32 z0 = std::max(cz - kSeaFloorReach, 0);
            const int32 x1 = std::min(cx + kSeaFloorReach, m_Width - 1);
            const int32 z1 = std::min(cz + kSeaFloorReach, m_Height - 1);
            // A position more than seven tiles outside the world leaves no tile at all, and the
            // sizes below would turn negative.
            if (x1 < x0 || z1 < z0)
                continue;
            std::vector<float> heights;
            heights.reserve(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1));
            for (int32 z = z0; z <= z1; ++z) {
                for (int32 x = x0; x <= x1; ++x) {
                    const float dx = static_cast<float>(x - cx);
                    const float dz = static_cast<float>(z - cz);
                    // Distance 0 gives 0 and distance 7 gives 1. The corners of the square lie
                    // about 9.9 tiles away and are held at 1, so the mound is round.
                    const float h = std::min(std::sqrt(dx * dx + dz * dz) / 7.0f, 1.0f);
                    // A smooth step whose slope is level at both ends, so the mound has neither a
                    // tip nor a visible rim: h = 0.5 gives (3 - 1) * 0.25 = 0.5.
                    const float f = (3.0f - 2.0f * h) * h * h;
                    const float terrain = static_cast<float>(GetTerrainHeightAtTile(POINT {x, z})) / 4096.0f;
                    // The mound's surface is -1 at the centre, -2.5 halfway and -4 at the rim. The
                    // higher value wins, so ground is only ever raised: -6 at the centre becomes
                    // -1, while -0.5 stays.
                    heights.push_back(std::max(terrain, -1.0f - 3.0f * f));
                }
            }
            ApplyRenderHeightPatch(m_GameInterface, RECT {x0, z0, x1, z1}, heights);
        }
    }
}

// Marks the tiles around each island's harbour positions and hands them to the path planner, which
// then finishes its preparation. Needs the final world size and the islands at their places, so it
// runs near the end of LoadWorld.
void CGOPManager::PrepareHarbourApproaches()
{
    // One byte per tile, row after row. Negative sizes are held at 0 before the cast, which would
    // otherwise make them enormous.
    std::vector<BYTE> marks(static_cast<size_t>(std::max(m_Width, 0)) * static_cast<size_t>(std::max(m_Height, 0)),
                            0);
    const CPropertyDataBalancing* balancing = g_pBalancing;
    // Without balancing data the circles are drawn with radius 0.
    const int32 radius = balancing ? balancing->GetHarbourSize() : 0;
    for (const auto& [id, island] : m_IslandManager.GetIslands()) {
        (void)id;
        std::vector<CIslandObjectPosition> positions;
        island->GetObjectPositions(kHarbourPosition, positions);
        for (const CIslandObjectPosition& position : positions) {
            const POINT tile {static_cast<LONG>(position.m_Position.m_x >> 12),
                              static_cast<LONG>(position.m_Position.m_z >> 12)};
            MarkDiscoveryCircle(tile, radius, marks);
        }
    }
    // Created anew at the world's size, so no marks of a former world remain. Each tile is then
    // set to 1 if a circle covers it and to 0 if not.
    m_WaterTopology->Create(m_Width, m_Height);
    for (int32 z = 0; z < m_Height; ++z)
        for (int32 x = 0; x < m_Width; ++x)
            m_WaterTopology->SetCost(x, z, marks[static_cast<size_t>(z) * m_Width + x] != 0 ? 1 : 0);
    FinishPathplannerPreGame(*this, m_Pathplanner, *m_WaterTopology);
    LogLine("Pathplanner: FinishPreGame");
}

// Saving.

bool CGOPManager::SaveWorldFile(const WCHAR* path, bool savegame, bool compress, bool binary, int32 level, bool sign)
{
    if (!path)
        return false;
    const std::string narrowPath = Narrow(path);
    const std::string extension = ExtensionOf(narrowPath);
    // An island file goes its own way: compression, level, binary form and signing do not apply to
    // it.
    if (extension == ".isd")
        return SaveIslandFile(narrowPath.c_str());
    // Narrower than loading: files with a user content extension can be loaded but are not written
    // here.
    if (extension != ".www" && !IsScenarioExtension(extension.c_str()))
        return false;
    CZipFile file;
    // The level is set before the file is opened for writing.
    file.SetCompressionLevel(level);
    uint32 flags = kWriteFlags;
    if (compress)
        flags |= kCompressFlag;
    // Signing is asked for savegames only; for a plain world the request is ignored.
    if (savegame && sign)
        flags |= kVerifyAndSignFlags;
    if (!file.Open(path, flags))
        return false;
    {
        CInOut ar;
        if (!ar.Open(&file, false, true, binary))
            return false;
        // The archive ends before the file is closed.
        ar.GatherTextWrites();
        WriteWorldConfig(ar, savegame);
    }
    // A file that could not be stored is no saved world.
    return file.Close();
}

void CGOPManager::WriteWorldConfig(CInOut& ar, bool savegame)
{
    // Stands before "WorldConfig" and not inside it, so the version can be read without entering
    // the world's data.
    if (!ar.IsReading()) {
        int32 addonVersion = GetAddonVersion();
        ar.SerializeInt("AddonVersion", addonVersion);
    }
    ar.BeginElement("WorldConfig");
    // Written for savegames only. LoadWorld starts from false, so a missing key already says that
    // this is a plain world.
    if (savegame) {
        bool isSaveGame = true;
        ar.SerializeBool("m_IsSaveGame", isSaveGame);
    }
    ar.SerializeInt("m_Width", m_Width);
    ar.SerializeInt("m_Height", m_Height);
    SerializeAreaList(ar, "m_Areas", m_Areas);
    ar.BeginElement("WorldLightProfiles");
    ar.SerializeString("North", m_LightProfileNorth);
    ar.SerializeString("South", m_LightProfileSouth);
    ar.EndElement("WorldLightProfiles");
    m_SavegameSettings = savegame;
    WriteWorldSettings(ar);
    m_SavegameSettings = false;
    m_IslandManager.Serialize(ar, false);
    if (savegame) {
        ar.BeginElement("m_GOPManager");
        // Sea grid, tick counter, then the objects outside this element: LoadWorld reads them in
        // the same order and rebuilds the blockers in between.
        if (CIslandRecord* sea = GetIsland(0, false))
            m_GRIDManager->Serialize("m_GRIDManager", ar, sea, true);
        int32 tick = GetGameTickCounter();
        ar.SerializeInt("m_GameTickCounter", tick);
        SetGameTickCounter(tick);
        ar.EndElement("m_GOPManager");
        SetLoadProgressRange(600, 1700);
        SerializeObjects(ar, true);
    }
    ar.EndElement("WorldConfig");
}

// Writes record 0, the island the editor works on, and refuses when there is none. The caller may
// pass a function that adds its own members, which go directly into the file's top level before
// the object block. The terrain is added after the file has been closed.
bool CGOPManager::SaveIslandFile(const char* path, const std::function<void(CInOut&)>& extra)
{
    CIslandRecord* island = GetIsland(0, false);
    if (!island || !path)
        return false;
    CEngineFile file;
    if (!file.OpenA(path, kWriteFlags))
        return false;
    {
        CInOut ar;
        if (!ar.Open(&file, false, true, false))
            return false;
        // Local copies, because the archive takes variables it could also write to.
        int32 width = island->GetWidth();
        int32 height = island->GetHeight();
        ar.SerializeInt("Width", width);
        ar.SerializeInt("Height", height);
        ar.SerializeInt("Clime", island->Clime);
        ar.SerializeInt("Difficulty", island->Difficulty);
        ar.SerializeNamedMember("UsedChunks", island->UsedChunks);
        ar.SerializeMemberList("BuildBlockerShapes", island->BuildBlockerShapes);
        ar.SerializeMemberList("DesertShapes", island->DesertShapes);
        ar.SerializeMemberList("SurfLines", island->SurfLines);
        ar.SerializeMemberList("CoastBuildingLines", island->CoastBuildingLines);
        ar.SerializeMemberList("Lakes", island->Lakes);
        ar.SerializeMemberList("Sandbanks", island->Sandbanks);
        ar.SerializeMemberList("Fogbanks", island->Fogbanks);
        ar.SerializeMemberList("TerrainNormalSplines", island->TerrainNormalSplines);
        ar.SerializeMemberList("NativeSlots", island->NativeSlots);
        // The rivers' geometry is computed right before they are written, so the file does not get
        // an outdated one.
        island->ComputeAllRiverGeometry();
        ar.SerializeMemberList("Rivers", island->Rivers);
        ar.SerializeMemberList("AIPoints", island->AIPoints);
        island->ComputeWorldPosition();
        ar.SerializeMemberList("ConstructionRecords", island->ConstructionRecords);
        ar.SerializeInt("SendExplorationMessage", island->SendExplorationMessage);
        // An empty function object counts as false and is left out.
        if (extra)
            extra(ar);
        // Has to come before the object block, which writes ObjectGroups as they stand.
        PurgeObjectGroups();
        SerializeIslandObjects("m_GOPManager", ar, island, 0);
    }
    // Closing is part of storing: if it fails, no terrain is added and the save counts as failed.
    if (!file.Close())
        return false;
    // The render side writes into the same file by its path, so our own handle must be closed
    // first.
    SaveRenderTerrain(m_GameInterface, path);
    return true;
}
