/*
 * Turns a random map name, or a given template with a name, into a saved world file. The name is
 * parsed and checked, its seed starts m_Random, and Generate then fills the template's slots with
 * cached islands, moves them, has DistributeClimeContents deal their contents, adds decoration
 * islands and saves under a drawn file name. The steps work on one CWorldData and share the island
 * cache and the settings tables. As they also share m_Random, adding, dropping or reordering a
 * draw changes the map a seed gives. An empty path tells the caller that no map was made.
 */
#include "world/RandomMapGenerator.h"

#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "world/IslandData.h"
#include "world/WorldData.h"
#include "world/WorldIslandData.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32 kChunk = 16;
constexpr int64 kFixedOne = 4096;
// The move step's diamond reaches this many raw units beyond the world.
constexpr int64 kMoveDiamondMargin = 8;
constexpr int32 kDecorationType = 4;
// ChooseIsland does not build this key: it uses 0, 1 and 3 to 8 for the slots of a template.
constexpr int32 kDecorationList = 2;

void Log(const char* text)
{
    CLogger::GetInstance()->Printf("World", "CRandomMapGenerator", "Generate", "%s", text);
}

CFixedVector2 Fixed(int64 x, int64 z)
{
    return CFixedVector2(x * kFixedOne, z * kFixedOne);
}

// The world's playable diamond through its edge midpoints, widened by raw units.
CAreaShape WorldDiamond(int32 width, int32 height, int64 margin)
{
    // The 64-bit copies keep the scaled products from overflowing int32. A world of 960 by 960
    // with margin 0 gives the corners (0, 480), (480, 0), (960, 480) and (480, 960) in whole
    // units.
    const int64 w = width;
    const int64 h = height;
    return CAreaShape({CFixedVector2(-margin, (h / 2) * kFixedOne), CFixedVector2((w / 2) * kFixedOne, -margin),
                       CFixedVector2(w * kFixedOne + margin, (h / 2) * kFixedOne),
                       CFixedVector2((w / 2) * kFixedOne, h * kFixedOne + margin)});
}

bool RectInside(CAreaShape& diamond, const RECT& rect)
{
    // The diamond is convex, so a rectangle lies inside it as soon as its four corners do.
    return diamond.ContainsPoint(Fixed(rect.left, rect.top)) && diamond.ContainsPoint(Fixed(rect.right, rect.top)) &&
           diamond.ContainsPoint(Fixed(rect.right, rect.bottom)) &&
           diamond.ContainsPoint(Fixed(rect.left, rect.bottom));
}

// The island file's name without folder and extension.
CZQString FileTitle(const CZQString& path)
{
    std::string name = path.GetString();
    // The folder goes first, so a dot in a folder name cannot cut the title: a.b/isle.x becomes
    // isle. Only the last extension is removed.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return CZQString(name.c_str());
}

int32 CutToChunk(int32 value)
{
    // Rounds towards zero, not down: 116 becomes 112 and -20 becomes -16.
    return value - value % kChunk;
}

RECT Moved(const RECT& rect, int32 dx, int32 dy)
{
    return RECT {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

bool ShapeListsIntersect(std::vector<CAreaShape>& first, std::vector<CAreaShape>& second)
{
    for (CAreaShape& a : first)
        for (CAreaShape& b : second)
            if (a.Intersects(b))
                return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- the map name

void SRandomMapName::Parse(const CZQString& name)
{
    // The array starts with the present field values, because sscanf leaves untouched what it does
    // not reach: RandomMap(1,2) changes only the format and the world size. GenerateWithTemplate
    // uses this to set a default before the call.
    int32 values[9] = {m_Format,          m_WorldSize,      m_IslandDifficulty, m_Seed,
                       m_FertilityAmount, m_ResourceAmount, m_IslandSize,       m_CorsairStrength,
                       m_NeutralBuildingAmount};
    std::sscanf(name.GetString(), "RandomMap(%d,%d,%d,%d,%d,%d,%d,%d,%d)", &values[0], &values[1], &values[2],
                &values[3], &values[4], &values[5], &values[6], &values[7], &values[8]);
    m_Format = values[0];
    m_WorldSize = values[1];
    m_IslandDifficulty = values[2];
    m_Seed = values[3];
    m_FertilityAmount = values[4];
    m_ResourceAmount = values[5];
    m_IslandSize = values[6];
    m_CorsairStrength = values[7];
    m_NeutralBuildingAmount = values[8];
}

bool SRandomMapName::IsValid() const
{
    // Reports only the first field out of range. Format and seed are not checked, and the island
    // size has no upper bound here; GenerateFromName tests that itself.
    const char* wrong = nullptr;
    if (m_WorldSize < 0 || m_WorldSize > 3)
        wrong = "world size";
    else if (m_IslandDifficulty < 0 || m_IslandDifficulty > 2)
        wrong = "island difficulty";
    else if (m_FertilityAmount < 1 || m_FertilityAmount > 3)
        wrong = "fertility amount";
    else if (m_ResourceAmount < 1 || m_ResourceAmount > 3)
        wrong = "resource amount";
    else if (m_IslandSize < 0)
        wrong = "island size";
    else if (m_CorsairStrength < 0)
        wrong = "corsair strength";
    else if (m_NeutralBuildingAmount < 0)
        wrong = "neutral building amount";
    if (!wrong)
        return true;
    CZQString line;
    line.Format("Random map name refused: %s out of range", wrong);
    Log(line.GetString());
    return false;
}

// ---------------------------------------------------------------- life

CRandomMapGenerator::CRandomMapGenerator(const CZQStringW& outputFolder)
    : m_OutputFolder(outputFolder.GetLength() > 0 ? outputFolder : CZQStringW(u"data/levels"))
{
    // The keys are slot kinds. Keep the order within a list: DistributeResources passes it on to
    // ShareOut, whose rounding depends on it.
    m_SlotKindResources[1] = {5, 2, 3, 4, 6};
    m_SlotKindResources[3] = {0, 1, 8};
    // Herbs → Wheat, Silk ↔ Indigo, Clay → a Quartz deposit, Sugarcane and Almond never together.
    m_FertilityCouplings[8] = {{0, 7}};
    // The first number is the rule that GiveFertility and CanGiveFertility act on: 0 brings a
    // companion fertility, 1 asks for a deposit, 2 forbids. A rule works from its own key only,
    // hence the paired entries for 14 and 15 and for 16 and 17.
    m_FertilityCouplings[15] = {{0, 14}};
    m_FertilityCouplings[14] = {{0, 15}};
    m_FertilityCouplings[11] = {{1, 1}};
    m_FertilityCouplings[17] = {{2, 16}};
    m_FertilityCouplings[16] = {{2, 17}};
    m_RiverResources = {2, 8};
    LoadSettings();
    LoadIslandCache();
    UpdateIslandCache();
}

CRandomMapGenerator::~CRandomMapGenerator() = default;

void CRandomMapGenerator::Prepare()
{
    UpdateIslandCache();
    LoadSingleplayerTemplates();
    LoadMultiplayerTemplates();
}

void CRandomMapGenerator::PrepareAll()
{
    Prepare();
}

// Bounds are inclusive and must ascend, as the first one that holds wins. The class is the key of
// the limit and river tables and is compared with the world size in a map name.
int32 CRandomMapGenerator::GetWorldSizeClass(int32 width) const
{
    if (width <= m_WorldSizes[0])
        return 0;
    if (width <= m_WorldSizes[1])
        return 1;
    if (width <= m_WorldSizes[2])
        return 2;
    return 3;
}

// ---------------------------------------------------------------- generation

CZQStringW CRandomMapGenerator::GenerateFromName(const CZQStringW& mapName, bool multiplayer)
{
    Prepare();
    SRandomMapName name;
    name.Parse(CZQString(mapName));
    m_Random.Seed(static_cast<uint32>(name.m_Seed));
    // The size test stands first, so an island size over 2 is refused without the log line that
    // IsValid writes.
    if (name.m_IslandSize > 2 || !name.IsValid())
        return CZQStringW();
    const std::map<int32, TemplateList>& lists = multiplayer ? m_MultiplayerTemplates : m_SingleplayerTemplates;
    const auto list = lists.find(name.m_IslandSize);
    if (list == lists.end() || list->second.empty()) {
        Log("No random map template for the island size");
        return CZQStringW();
    }
    std::vector<CRandomMapTemplate*> fitting;
    for (const std::unique_ptr<CRandomMapTemplate>& candidate : list->second)
        if (candidate && GetWorldSizeClass(candidate->m_Width) == name.m_WorldSize)
            fitting.push_back(candidate.get());
    if (fitting.empty()) {
        Log("No random map template for the world size");
        return CZQStringW();
    }
    // This is the first draw after seeding, so the number and order of fitting templates help
    // decide what a seed leads to.
    CRandomMapTemplate& chosen = *fitting[static_cast<size_t>(m_Random.Draw()) % fitting.size()];
    return Generate(chosen, name.m_IslandDifficulty, name.m_FertilityAmount, name.m_ResourceAmount,
                    name.m_CorsairStrength, name.m_NeutralBuildingAmount);
}

CZQStringW CRandomMapGenerator::GenerateWithTemplate(CRandomMapTemplate& mapTemplate, const CZQStringW& mapName)
{
    Prepare();
    SRandomMapName name;
    // Set before Parse, so it holds only for a name that ends before the difficulty. The world
    // size and island size in the name must be valid but choose nothing here, as the template is
    // given.
    name.m_IslandDifficulty = 1;
    name.Parse(CZQString(mapName));
    m_Random.Seed(static_cast<uint32>(name.m_Seed));
    if (!name.IsValid())
        return CZQStringW();
    return Generate(mapTemplate, name.m_IslandDifficulty, name.m_FertilityAmount, name.m_ResourceAmount,
                    name.m_CorsairStrength, name.m_NeutralBuildingAmount);
}

CZQStringW CRandomMapGenerator::Generate(CRandomMapTemplate& mapTemplate, int32 islandDifficulty,
                                         int32 fertilityAmount, int32 resourceAmount, int32 corsairStrength,
                                         int32 neutralBuildingAmount)
{
    Prepare();
    CWorldData world(mapTemplate.m_Width, mapTemplate.m_Height);
    world.m_NorthLightProfile = mapTemplate.m_NorthLightProfile;
    world.m_SouthLightProfile = mapTemplate.m_SouthLightProfile;
    PlaceIslands(mapTemplate, world, islandDifficulty, resourceAmount, corsairStrength);
    if (world.GetIslands().empty()) {
        Log("No island fits the random map template");
        return CZQStringW();
    }
    // Moving comes before the decoration islands, which are tested against the final places of the
    // others and are not moved themselves.
    MoveIslands(world);
    DistributeClimeContents(mapTemplate, world, fertilityAmount, resourceAmount, neutralBuildingAmount);
    PlaceDecorationIslands(mapTemplate, world);

    CZQStringW folder = m_OutputFolder;
    folder += u"/RandomMap/";
    CZQStringW path;
    // The file name is drawn last, so extra rounds for a name already taken cannot change the map
    // itself.
    do {
        path = folder;
        for (int32 i = 0; i < 8; ++i)
            path += static_cast<WCHAR>(u'A' + m_Random.Draw() % 26);
        path += u".www";
    } while (FileExists(path.GetString(), ENGINEFILE_LOOSE_ONLY));
    CreateDirectoriesW(folder.GetString());
    // A map that was not written is no map: the level start fails visibly.
    if (!world.Save(path)) {
        Log("The random map file was not written");
        return CZQStringW();
    }
    return path;
}

// ---------------------------------------------------------------- island choice

bool CRandomMapGenerator::IslandFitsSlot(const CIslandTemplate& slot, const CIslandData& island)
{
    // Slots of 112, 160 and 208 take widths up to 112, 113 to 160 and 161 to 208, so of these an
    // island 120 wide fits only the middle one. Other slot widths accept any island width, and
    // heights are not compared.
    const int32 slotWidth = slot.m_Rect.right - slot.m_Rect.left;
    const int32 width = island.GetWidth();
    if (slotWidth == 112 && width > 112)
        return false;
    if (slotWidth == 160 && (width < 113 || width > 160))
        return false;
    if (slotWidth == 208 && (width < 161 || width > 208))
        return false;
    // The climes are a bit mask, 1 for the north and 2 for the south; 0 sets no condition.
    if (slot.m_Climes != 0) {
        if (island.GetClime() == 0 && (slot.m_Climes & 1) == 0)
            return false;
        if (island.GetClime() == 1 && (slot.m_Climes & 2) == 0)
            return false;
    }
    return true;
}

CIslandData* CRandomMapGenerator::ChooseIsland(const CIslandTemplate& slot, int32 islandDifficulty,
                                               int32 corsairStrength, const bool riverRequired[2],
                                               const std::vector<const CIslandData*>& excluded)
{
    int32 type = slot.m_Type;
    // Without corsairs a type 3 slot gets an ordinary island. PlaceIslands makes the same change
    // to the island's type, and the two must agree.
    if (type == 3 && corsairStrength == 0)
        type = 0;
    // Difficulty splits only types 0 and 1: type 1 uses lists 3 to 5 and type 0 lists 6 to 8, so
    // type 0 at difficulty 1 reads list 7.
    int32 key = -1;
    if (type == 2)
        key = 0;
    else if (type == 3)
        key = 1;
    else if ((type == 0 || type == 1) && islandDifficulty >= 0 && islandDifficulty <= 2)
        key = (type == 1 ? 3 : 6) + islandDifficulty;
    const auto list = m_IslandLists.find(key);
    if (list == m_IslandLists.end())
        return nullptr;
    std::vector<CIslandData*> candidates;
    for (const CZQString& name : list->second) {
        const auto cached = m_Islands.find(name);
        if (cached == m_Islands.end() || !cached->second)
            continue;
        CIslandData* island = cached->second.get();
        // A cached island whose file is gone would name an island no loader finds.
        if (!FileExistsA(name.GetString(), 0))
            continue;
        if (!IslandFitsSlot(slot, *island))
            continue;
        if (std::find(excluded.begin(), excluded.end(), island) != excluded.end())
            continue;
        const int32 clime = island->GetClime();
        if (clime >= 0 && clime <= 1 && riverRequired[clime] && island->GetRiverObjectCount() <= 0)
            continue;
        candidates.push_back(island);
    }
    if (candidates.empty())
        return nullptr;
    // A draw is made only once there are candidates, so the failed tries of PlaceIslands leave the
    // random sequence as it was.
    return candidates[static_cast<size_t>(m_Random.Draw()) % candidates.size()];
}

// ---------------------------------------------------------------- placement test

bool CRandomMapGenerator::CanPlaceIsland(const CWorldData& world, const CWorldIslandData& island, const RECT& rect,
                                         int32 direction, bool decoration) const
{
    CAreaShape diamond = WorldDiamond(world.GetWidth(), world.GetHeight(), 0);
    const int32 distance = decoration ? m_DecoIslandMinChunkDistance : m_IslandMinChunkDistance;
    // Half a chunk less puts the probe points on chunk centres when the rectangle starts on a
    // chunk line: distance 2 gives 24, and a left edge of 160 starts probing at 136.
    const int32 margin = distance * kChunk - kChunk / 2;
    std::vector<CAreaShape> frames;
    island.GetFramesAt(rect, direction, frames);
    for (const CAreaShape& frame : frames) {
        if (frame.GetPoints().size() < 3)
            continue;
        for (const CFixedVector2& point : frame.GetPoints())
            if (!diamond.ContainsPoint(point))
                return false;
    }
    for (const auto& [id, other] : world.GetIslands()) {
        // MoveIslands tests islands that are already in the world, and without this an island
        // would block itself.
        if (!other || other.get() == &island)
            continue;
        for (int32 y = rect.top - margin; y <= rect.bottom + margin; y += kChunk)
            for (int32 x = rect.left - margin; x <= rect.right + margin; x += kChunk) {
                // This stands before the usage test, so once there is another island the whole
                // widened rectangle has to lie within the world, not just the used chunks.
                if (x < 0 || x > world.GetWidth() || y < 0 || y > world.GetHeight())
                    return false;
                if (!island.IsChunkUsedAtPlacement(POINT {x, y}, rect, direction))
                    continue;
                // The neighbouring chunks are probed as well, so used chunks of two islands may
                // not touch, not even at a corner.
                for (int32 dy = -kChunk; dy <= kChunk; dy += kChunk)
                    for (int32 dx = -kChunk; dx <= kChunk; dx += kChunk)
                        if (other->IsChunkUsedAt(POINT {x + dx, y + dy}))
                            return false;
            }
        std::vector<CAreaShape> otherFrames;
        other->GetFrames(otherFrames);
        if (ShapeListsIntersect(frames, otherFrames))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- placing

void CRandomMapGenerator::PlaceIslands(CRandomMapTemplate& mapTemplate, CWorldData& world, int32 islandDifficulty,
                                       int32 resourceAmount, int32 corsairStrength)
{
    std::vector<std::pair<int32, CIslandTemplate*>> slots;
    for (const auto& [key, slot] : mapTemplate.m_IslandTemplates)
        slots.emplace_back(key, slot.get());
    // Earlier slots get the first choice of unused islands and meet the river quota first, so the
    // shuffle keeps the template's order from deciding which slots those are.
    m_Random.SlotShuffle(slots);

    int32 quota[2] = {0, 0};
    const auto sizeRates = m_RiverRates.find(GetWorldSizeClass(world.GetWidth()));
    if (sizeRates != m_RiverRates.end()) {
        const auto rates = sizeRates->second.find(resourceAmount);
        if (rates != sizeRates->second.end()) {
            quota[0] = rates->second.m_North;
            quota[1] = rates->second.m_South;
        }
    }
    int32 rivers[2] = {0, 0};
    std::vector<const CIslandData*> placed;
    const std::vector<const CIslandData*> none;
    const bool noRiver[2] = {false, false};

    for (const auto& [key, slot] : slots) {
        if (!slot)
            continue;
        bool river[2];
        // A river is demanded for a clime the slot names while that clime's quota is unmet; a slot
        // with mask 0 names none and so demands none.
        for (int32 clime = 0; clime < 2; ++clime)
            river[clime] = (slot->m_Climes & (1 << clime)) != 0 && rivers[clime] < quota[clime];
        // The demands are dropped step by step: river and unused, river but repeated, no river but
        // unused, then neither. A river thus counts for more than avoiding a second copy of an
        // island.
        CIslandData* data = ChooseIsland(*slot, islandDifficulty, corsairStrength, river, placed);
        if (!data)
            data = ChooseIsland(*slot, islandDifficulty, corsairStrength, river, none);
        if (!data)
            data = ChooseIsland(*slot, islandDifficulty, corsairStrength, noRiver, placed);
        if (!data)
            data = ChooseIsland(*slot, islandDifficulty, corsairStrength, noRiver, none);
        if (!data) {
            CZQString line;
            line.Format("No island fits the template slot %d", key);
            Log(line.GetString());
            continue;
        }
        auto island = std::make_unique<CWorldIslandData>(FileTitle(data->GetFilename()), *data);
        // Types 2 and 3 choose only among the directions allowed for their file: mask 5 gives 0
        // and 2. Without an entry the direction stays as constructed and nothing is drawn. The
        // slot's own type decides, even if the island becomes type 0 below.
        if (slot->m_Type == 2 || slot->m_Type == 3) {
            const auto allowed = m_AllowedIslandDirections.find(data->GetFilename());
            std::vector<int32> directions;
            if (allowed != m_AllowedIslandDirections.end())
                for (int32 d = 0; d < 4; ++d)
                    if ((allowed->second & (1 << d)) != 0)
                        directions.push_back(d);
            if (!directions.empty())
                island->Direction = directions[static_cast<size_t>(m_Random.Draw()) % directions.size()];
        } else {
            island->Direction = m_Random.Draw() % 4;
        }
        const int32 width = data->GetWidth();
        const int32 height = data->GetHeight();
        // The island is centred in its slot and then cut to the chunk grid: slot edges 100 and 212
        // and a width of 80 give 156 - 40 = 116, cut to 112.
        const int32 left = CutToChunk((slot->m_Rect.left + slot->m_Rect.right) / 2 - width / 2);
        const int32 top = CutToChunk((slot->m_Rect.top + slot->m_Rect.bottom) / 2 - height / 2);
        island->m_Rect = RECT {left, top, left + width, top + height};
        island->Type = slot->m_Type == 3 && corsairStrength == 0 ? 0 : slot->m_Type;
        // The slot key becomes the island's key in the world; the distribution finds the template
        // slot again through it.
        world.SetIsland(key, std::move(island));
        placed.push_back(data);
        // A river island counts whether or not a river was demanded, so the quota is an aim to
        // reach and not a cap.
        if (data->GetRiverObjectCount() > 0 && data->GetClime() >= 0 && data->GetClime() <= 1)
            ++rivers[data->GetClime()];
    }
}

void CRandomMapGenerator::MoveIslands(CWorldData& world)
{
    const int32 reach = m_IslandMaxChunkMoveDistance;
    if (reach <= 0)
        return;
    // The offsets are no move at all and then rings of growing distance: reach 1 gives 9 of them,
    // reach 2 gives 25. The second inner loop leaves out the ring's corners, which the first
    // already holds.
    std::vector<POINT> offsets {POINT {0, 0}};
    for (int32 r = kChunk; r <= kChunk * reach; r += kChunk) {
        for (int32 x = -r; x <= r; x += kChunk) {
            offsets.push_back(POINT {x, r});
            offsets.push_back(POINT {x, -r});
        }
        for (int32 y = -r + kChunk; y <= r - kChunk; y += kChunk) {
            offsets.push_back(POINT {r, y});
            offsets.push_back(POINT {-r, y});
        }
    }
    std::vector<int32> order(offsets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32>(i);
    CAreaShape diamond = WorldDiamond(world.GetWidth(), world.GetHeight(), kMoveDiamondMargin);

    std::vector<int32> queue;
    for (const auto& [id, island] : world.GetIslands())
        if (island)
            queue.push_back(id);
    std::map<int32, int32> requeued;
    while (!queue.empty()) {
        const int32 id = queue.front();
        queue.erase(queue.begin());
        CWorldIslandData* island = world.GetIsland(id);
        if (!island)
            continue;
        m_Random.Shuffle(order);
        // These types keep the direction PlaceIslands gave them, since not every turn may be
        // allowed for their file.
        const bool fixedTurn = island->Type == 2 || island->Type == 3;
        bool placed = false;
        for (int32 index : order) {
            const POINT& offset = offsets[static_cast<size_t>(index)];
            const RECT moved = Moved(island->m_Rect, offset.x, offset.y);
            if (!RectInside(diamond, moved))
                continue;
            if (fixedTurn) {
                if (CanPlaceIsland(world, *island, moved, island->Direction, false)) {
                    island->m_Rect = moved;
                    placed = true;
                    break;
                }
                continue;
            }
            // The present direction is tried first, then the following ones: 3, 0, 1, 2 for an
            // island facing 3.
            for (int32 j = 0; j < 4; ++j) {
                const int32 direction = (island->Direction + j) % 4;
                if (CanPlaceIsland(world, *island, moved, direction, false)) {
                    island->m_Rect = moved;
                    island->Direction = direction;
                    placed = true;
                    break;
                }
            }
        }
        // An island that finds no place goes to the back, as others may still move out of its way.
        // Its retries must stay below the number still waiting, otherwise it keeps its present
        // place; the count only grows, which ends the loop.
        if (!placed) {
            int32& count = requeued[id];
            if (count < static_cast<int32>(queue.size())) {
                ++count;
                queue.push_back(id);
            }
        }
    }
}

void CRandomMapGenerator::PlaceDecorationIslands(CRandomMapTemplate& mapTemplate, CWorldData& world)
{
    (void)mapTemplate;
    const int32 width = world.GetWidth();
    const int32 height = world.GetHeight();
    CAreaShape diamond = WorldDiamond(width, height, 0);
    // These are possible centres at chunk steps, shuffled once and then tried in the same order
    // for each decoration island.
    std::vector<POINT> points;
    for (int32 y = kChunk; y < height - kChunk; y += kChunk)
        for (int32 x = kChunk; x < width - kChunk; x += kChunk)
            if (diamond.ContainsPoint(Fixed(x, y)))
                points.push_back(POINT {x, y});
    m_Random.Shuffle(points);
    std::vector<int32> files;
    const auto list = m_IslandLists.find(kDecorationList);
    if (list != m_IslandLists.end())
        for (size_t i = 0; i < list->second.size(); ++i)
            files.push_back(static_cast<int32>(i));
    m_Random.Shuffle(files);
    std::vector<int32> directions {0, 1, 2, 3};
    m_Random.Shuffle(directions);

    const auto perSize = m_DecoIslandsPerWorldSize.find(GetWorldSizeClass(width));
    const int32 wanted = perSize != m_DecoIslandsPerWorldSize.end() ? perSize->second : 0;
    // Two thirds go north, rounded down: 10 gives 6 and 4. A wanted number below 2 leaves no
    // northern share, and then nothing is placed.
    const int32 northQuota = (2 * wanted) / 3;
    const int32 southQuota = wanted - northQuota;
    if (northQuota < 1 || list == m_IslandLists.end())
        return;
    std::vector<CIslandData*> taken;
    int32 north = 0;
    int32 south = 0;
    // Passes while the north is open, none once the south is full.
    while (north < northQuota && south < southQuota) {
        // A file can be taken again in a later pass. Taking counts towards the quota even if no
        // place is found afterwards, so fewer islands than wanted may appear.
        bool tookAny = false;
        for (int32 index : files) {
            const CZQString& name = list->second[static_cast<size_t>(index)];
            const auto cached = m_Islands.find(name);
            if (cached == m_Islands.end() || !cached->second || !FileExistsA(name.GetString(), 0))
                continue;
            const int32 clime = cached->second->GetClime();
            if (clime == 0 && north < northQuota) {
                ++north;
            } else if (clime == 1 && south < southQuota) {
                ++south;
            } else {
                continue;
            }
            taken.push_back(cached->second.get());
            tookAny = true;
        }
        // No file of an open clime: the passes would never end.
        if (!tookAny)
            break;
    }
    for (CIslandData* data : taken) {
        auto island = std::make_unique<CWorldIslandData>(FileTitle(data->GetFilename()), *data);
        island->Type = kDecorationType;
        const int32 islandWidth = data->GetWidth();
        const int32 islandHeight = data->GetHeight();
        bool placed = false;
        for (const POINT& point : points) {
            // The diagonal splits the world: clime 0 takes points with y >= x, the diagonal itself
            // included, and clime 1 those with y < x.
            if (data->GetClime() == 0 ? point.y < point.x : point.y >= point.x)
                continue;
            const int32 left = CutToChunk(point.x - islandWidth / 2);
            const int32 top = CutToChunk(point.y - islandHeight / 2);
            const RECT rect {left, top, left + islandWidth, top + islandHeight};
            if (!RectInside(diamond, rect))
                continue;
            for (int32 direction : directions)
                if (CanPlaceIsland(world, *island, rect, direction, true)) {
                    island->m_Rect = rect;
                    island->Direction = direction;
                    placed = true;
                    break;
                }
            if (placed)
                break;
        }
        if (placed) {
            // The island joins the world at once, so the next decoration island is tested against
            // it too. One that found no place is dropped without a replacement.
            const int32 id = world.NewIslandID();
            world.SetIsland(id, std::move(island));
        }
    }
}
