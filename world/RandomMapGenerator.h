#pragma once
// The random-map generator: turns a map name of nine numbers into a world
// file. It picks a template of the wanted world size, fills the template's
// island slots from the island lists of its settings, moves the islands a
// little apart, gives the ordinary islands of each clime their fertilities,
// deposits, pearl grounds and native settlements, adds decoration islands
// and writes the world into "RandomMap" below its output folder.
//
// One name gives one map on every participant: every decision draws from the
// generator's own random source, seeded with the name's seed, in a fixed
// order, and every walk goes over ordered containers.

#include "engine/base/AreaShape.h"
#include "engine/base/ZQString.h"
#include "platform/CrtRandom.h"
#include "platform/Rect.h"
#include "world/RandomMapTemplate.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CIslandData;
class CInOut;
class CWorldData;
class CWorldIslandData;

// The generator's own random source: the classic runtime sequence on a state
// held by the generator, seeded with the map name's seed, so the same name
// draws the same numbers on every participant whatever else draws meanwhile.
class CRandomMapRandom
{
public:
    void Seed(uint32 seed) { m_State = seed; }
    // 0 to 32767.
    int32 Draw() { return Platform::CrtRandStep(m_State); }

    // For i from 1 to n - 1: swap element i with element draw % (i + 1).
    template <class T>
    void Shuffle(std::vector<T>& items)
    {
        for (size_t i = 1; i < items.size(); ++i)
            std::swap(items[i], items[static_cast<size_t>(Draw()) % (i + 1)]);
    }
    // For i from 0 to n - 1: swap element i with element draw % n (the
    // island slots, one island's slots in a resource pass, the pearl grounds).
    template <class T>
    void SlotShuffle(std::vector<T>& items)
    {
        for (size_t i = 0; i < items.size(); ++i)
            std::swap(items[i], items[static_cast<size_t>(Draw()) % items.size()]);
    }

private:
    uint32 m_State = 0;
};

// The nine numbers of a map name, in their order.
struct SRandomMapName {
    int32 m_Format = 1;
    int32 m_WorldSize = 1;
    int32 m_IslandDifficulty = 0;
    int32 m_Seed = 0;
    int32 m_FertilityAmount = 2;
    int32 m_ResourceAmount = 2;
    int32 m_IslandSize = 1;
    int32 m_CorsairStrength = 1;
    int32 m_NeutralBuildingAmount = 1;

    // Reads "RandomMap(%d,...)"; numbers that are not there keep their values.
    void Parse(const CZQString& name);
    // Whether the numbers lie in their ranges (a name may come from a peer
    // or a savegame); the log tells which does not.
    bool IsValid() const;
};

class CRandomMapGenerator
{
public:
    // (island type, slot size class 0..2).
    using IslandKey = std::pair<int32, int32>;
    using IntMap = std::map<int32, int32>;
    using PairMap = std::map<int32, CNorthSouthPair>;
    using RangeMap = std::map<int32, CMinMaxPair>;
    using TemplateList = std::vector<std::unique_ptr<CRandomMapTemplate>>;
    // A resource deposit's or native slot's place: (island id, slot id or index).
    using SlotRef = std::pair<int32, int32>;

    // Reads the settings and the island cache and refreshes the cache.
    explicit CRandomMapGenerator(const CZQStringW& outputFolder = CZQStringW(u"data/levels"));
    ~CRandomMapGenerator();
    CRandomMapGenerator(const CRandomMapGenerator&) = delete;
    CRandomMapGenerator& operator=(const CRandomMapGenerator&) = delete;

    // The written map's path for the map name; empty when nothing was written.
    CZQStringW GenerateFromName(const CZQStringW& mapName, bool multiplayer);
    CZQStringW GenerateWithTemplate(CRandomMapTemplate& mapTemplate, const CZQStringW& mapName);
    CZQStringW Generate(CRandomMapTemplate& mapTemplate, int32 islandDifficulty, int32 fertilityAmount,
                        int32 resourceAmount, int32 corsairStrength, int32 neutralBuildingAmount);
    void PrepareAll();
    void SetOutputFolder(const CZQStringW& folder) { m_OutputFolder = folder; }
    const CZQStringW& GetOutputFolder() const { return m_OutputFolder; }

    // Settings and cache.
    void LoadSettings();
    void ResetSettings();
    bool SaveSettings() const;
    void LoadIslandCache();
    bool SaveIslandCache() const;
    void UpdateIslandCache();
    void LoadSingleplayerTemplates();
    void LoadMultiplayerTemplates();
    // The "RandomMapGenerator" and "IslandCache" elements' members inside the current element.
    void SerializeSettings(CInOut& ar);
    void SerializeIslandCache(CInOut& ar);

    // Placement.
    CIslandData* ChooseIsland(const CIslandTemplate& slot, int32 islandDifficulty, int32 corsairStrength,
                              const bool riverRequired[2], const std::vector<const CIslandData*>& excluded);
    static bool IslandFitsSlot(const CIslandTemplate& slot, const CIslandData& island);
    bool CanPlaceIsland(const CWorldData& world, const CWorldIslandData& island, const RECT& rect, int32 direction,
                        bool decoration) const;
    void PlaceIslands(CRandomMapTemplate& mapTemplate, CWorldData& world, int32 islandDifficulty,
                      int32 resourceAmount, int32 corsairStrength);
    void MoveIslands(CWorldData& world);
    void PlaceDecorationIslands(CRandomMapTemplate& mapTemplate, CWorldData& world);

    // Content distribution.
    void DistributeClimeContents(CRandomMapTemplate& mapTemplate, CWorldData& world, int32 fertilityAmount,
                                 int32 resourceAmount, int32 neutralBuildingAmount);
    bool CanGiveFertility(const CWorldIslandData& island, int32 fertility, int32 fertilityAmount) const;
    bool CanPlaceResource(const CWorldIslandData& island, int32 resourceType) const;

    // The size class 0..3 of a width by "WorldSizes".
    int32 GetWorldSizeClass(int32 width) const;
    // The slot size class 0..2 of a slot rectangle width.
    static int32 GetSlotSizeClass(int32 width) { return width < 128 ? 0 : (width <= 160 ? 1 : 2); }

    CRandomMapRandom& GetRandom() { return m_Random; }
    const std::map<CZQString, std::unique_ptr<CIslandData>>& GetIslandCache() const { return m_Islands; }
    const std::map<int32, TemplateList>& GetSingleplayerTemplates() const { return m_SingleplayerTemplates; }
    const std::map<int32, TemplateList>& GetMultiplayerTemplates() const { return m_MultiplayerTemplates; }

    // The settings, by their element names.
    CZQString m_SettingsPath = CZQString("data/Config/game/RandomMapGenerator.xml");
    CZQString m_ResourceProfilesPath = CZQString("data/Config/game/RandomMapResourceProfiles.xml");
    CZQString m_IslandCachePath = CZQString("data/Config/game/RandomMapGenerator_IslandCache.xml");
    std::array<int32, 4> m_WorldSizes {896, 1152, 1408, 1664};
    std::map<int32, std::vector<CZQString>> m_IslandLists;
    std::map<int32, std::vector<CZQString>> m_TemplateLists;
    std::map<int32, std::vector<CZQString>> m_MultiplayerTemplateList;
    std::map<int32, PairMap> m_FertilityRates;
    std::map<int32, RangeMap> m_FertilityLimits;
    std::map<IslandKey, IntMap> m_FertilityAttractions;
    std::map<int32, IntMap> m_FertilitiesPerIslandSize;
    std::map<IslandKey, std::vector<int32>> m_ForcedFertilitiesNorth;
    std::map<IslandKey, std::vector<int32>> m_ForcedFertilitiesSouth;
    std::map<int32, PairMap> m_ResourceRates;
    std::map<int32, RangeMap> m_ResourceLimits;
    std::map<IslandKey, IntMap> m_ResourceAttractions;
    std::map<int32, RangeMap> m_ResourceAmountLimits;
    std::map<IslandKey, std::vector<int32>> m_ForcedResourcesNorth;
    std::map<IslandKey, std::vector<int32>> m_ForcedResourcesSouth;
    PairMap m_NativeRates;
    std::map<int32, RangeMap> m_NativeLimits;
    std::map<IslandKey, IntMap> m_NativeAttractions;
    std::vector<int32> m_FertilityDistributionOrder;
    std::vector<int32> m_ResourceDistributionOrder;
    std::vector<int32> m_NativeDistributionOrder;
    std::map<int32, PairMap> m_RiverRates;
    IntMap m_DecoIslandsPerWorldSize;
    int32 m_DecoIslandMinChunkDistance = 0;
    int32 m_IslandMinChunkDistance = 0;
    int32 m_IslandMaxChunkMoveDistance = 0;
    std::map<CZQString, int32> m_AllowedIslandDirections;
    // The island cache and the low 32 bits of each file's modification time.
    std::map<CZQString, std::unique_ptr<CIslandData>> m_Islands;
    std::map<CZQString, uint32> m_IslandModificationTimes;

private:
    struct SClimeIsland;
    void Prepare();
    const CIslandTemplate* SlotOf(const CRandomMapTemplate& mapTemplate, const CWorldIslandData& island) const;
    void DistributeFertilities(CRandomMapTemplate& mapTemplate, CWorldData& world, const std::vector<int32>& islands,
                               int32 clime, int32 fertilityAmount);
    void DistributeResources(CRandomMapTemplate& mapTemplate, CWorldData& world, const std::vector<int32>& islands,
                             int32 clime, int32 resourceAmount, int32 kind);
    void DistributePearls(CWorldData& world, const std::vector<int32>& islands, int32 clime, int32 resourceAmount);
    void PlaceNatives(CRandomMapTemplate& mapTemplate, CWorldData& world, const std::vector<int32>& islands,
                      int32 clime, int32 neutralBuildingAmount);
    void GiveDeposit(CWorldData& world, const SlotRef& slot, int32 type, int32 resourceAmount);
    void GiveFertility(CWorldIslandData& island, int32 fertility, int32 fertilityAmount,
                       std::map<int32, int32>& quotas);
    // Uniform when the weights add up to 0 or less, else by weight; -1 for none.
    int32 Choose(const std::vector<int32>& weights);

    CZQStringW m_OutputFolder;
    bool m_IslandCacheUpdated = false;
    bool m_SingleplayerTemplatesLoaded = false;
    bool m_MultiplayerTemplatesLoaded = false;
    // Resource types per slot kind (1 and 3).
    std::map<int32, std::vector<int32>> m_SlotKindResources;
    // Fertility → (rule, value): 0 also give, 1 pending deposit, 2 never together.
    std::map<int32, std::vector<std::pair<int32, int32>>> m_FertilityCouplings;
    // Resource types that need a river object on the island.
    std::vector<int32> m_RiverResources;
    std::vector<std::pair<int32, int32>> m_PendingResources;
    std::map<int32, TemplateList> m_SingleplayerTemplates;
    std::map<int32, TemplateList> m_MultiplayerTemplates;
    CRandomMapRandom m_Random;
};
