// The random-map generator's settings file and island cache: their element
// forms (keyed maps of "k" / "v" children with the enumeration keys written
// by name, lists of "i" children), how the generator reads and writes them
// and how it keeps the cache current against the island files.

#include "world/RandomMapGenerator.h"

#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "world/IslandData.h"

#include <cstdio>
#include <cstring>

namespace {

// Moves the generator's settings and island cache between its containers and two XML files, and
// loads the island and template files that the settings list. Small forms, each with a static
// Serialize, nest as template arguments, so one type such as a map of maps of pairs describes both
// reading and writing. SerializeMember opens a named element and hands its content to a form. The
// lists have to be read by LoadSettings before UpdateIslandCache or the template loaders run,
// because those walk the lists. Three flags let that work run once until ResetSettings clears
// them.
constexpr int32 kCacheVersion = 3;

// ---------------------------------------------------------------- names

const char* const kWorldSizeNames[] = {"small", "medium", "large", "verylarge"};
// Index 0 is a placeholder, so the real names begin at 1 and the amounts 1 to 3 index the table
// directly.
const char* const kResourceAmountNames[] = {"", "low", "medium", "high"};
// The generator's own world size and resource amount names, compared
// exactly (the game set-up knows both enumerations under other names).
template <size_t N>
int32 FindName(const char* const (&names)[N], const char* text, int32 first)
{
    // The search begins at first, so a placeholder entry before it cannot match. Among the world
    // sizes "large" gives 2. Text that matches nothing gives 0, which for world sizes is the same
    // value as "small" but for resource amounts lies below the first real one.
    for (size_t i = static_cast<size_t>(first); i < N; ++i)
        if (std::strcmp(names[i], text) == 0)
            return static_cast<int32>(i);
    return 0;
}

template <size_t N>
const char* NameOf(const char* const (&names)[N], int32 value, int32 first)
{
    // The range test comes before the table access, so a value such as 7 gives the empty name
    // instead of reading past the array.
    return value >= first && value < static_cast<int32>(N) ? names[value] : "";
}

// These one-argument wrappers fix the table and the first index, because SerializeNamed takes
// plain function pointers for both directions.
int32 WorldSizeOf(const char* text)
{
    return FindName(kWorldSizeNames, text, 0);
}

int32 ResourceAmountOf(const char* text)
{
    return FindName(kResourceAmountNames, text, 1);
}

const char* WorldSizeText(int32 value)
{
    return NameOf(kWorldSizeNames, value, 0);
}

const char* ResourceAmountText(int32 value)
{
    return NameOf(kResourceAmountNames, value, 1);
}

// ---------------------------------------------------------------- value forms
// Each form reads or writes one value inside the element the caller opened.

struct SIntForm {
    static void Serialize(CInOut& ar, int32& value) { ar.SerializeIntText(ar.GetCurrentNode(), value); }
};

struct SUIntForm {
    static void Serialize(CInOut& ar, uint32& value) { ar.SerializeUIntText(ar.GetCurrentNode(), value); }
};

struct STextForm {
    static void Serialize(CInOut& ar, CZQString& value) { ar.SerializeNodeText(ar.GetCurrentNode(), value, true); }
};

// An enumeration value as an inner element holding its name; a missing
// inner element reads as the empty name.
void SerializeNamed(CInOut& ar, const char* element, int32& value, const char* (*name)(int32),
                    int32 (*fromName)(const char*))
{
    // When writing, the name has to be in text before the element is opened. When reading, text is
    // filled inside the element and turned into a number after it is closed.
    CZQString text;
    if (!ar.IsReading())
        text = name(value);
    // The absent case is settled here and still assigns value, so a reader does not keep whatever
    // number the caller passed in.
    if (ar.IsReading() && !ar.HasElement(element)) {
        value = fromName("");
        return;
    }
    if (!ar.BeginElement(element))
        return;
    ar.SerializeNodeText(ar.GetCurrentNode(), text, true);
    ar.EndElement(element);
    if (ar.IsReading())
        value = fromName(text.GetString());
}

// Supplies 0 as the fallback and so fits the fromName pointer of SerializeNamed, which has no
// parameter for a default.
int32 FertilityOr0(const char* text)
{
    return FertilityFromName(text, 0);
}

int32 ResourceTypeOr0(const char* text)
{
    return ResourceTypeFromName(text, 0);
}

// The name sits one level deeper than a plain number would: a "k" element holds a "WorldSize"
// element, whose text is for example "large" for 2. The three forms below work the same way with
// their own element names.
struct SWorldSizeForm {
    static void Serialize(CInOut& ar, int32& value)
    {
        SerializeNamed(ar, "WorldSize", value, WorldSizeText, WorldSizeOf);
    }
};
struct SResourceAmountForm {
    static void Serialize(CInOut& ar, int32& value)
    {
        SerializeNamed(ar, "ResourceAmount", value, ResourceAmountText, ResourceAmountOf);
    }
};
struct SFertilityForm {
    static void Serialize(CInOut& ar, int32& value)
    {
        SerializeNamed(ar, "Fertility", value, FertilityToName, FertilityOr0);
    }
};
struct SResourceTypeForm {
    static void Serialize(CInOut& ar, int32& value)
    {
        SerializeNamed(ar, "ResourceType", value, ResourceTypeToName, ResourceTypeOr0);
    }
};

struct SIslandKeyForm {
    static void Serialize(CInOut& ar, CRandomMapGenerator::IslandKey& key)
    {
        // The two halves are optional when reading. SMapForm hands in a fresh key of (0, 0), so a
        // half that the file leaves out does not take over the number of the previous key.
        const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
        ar.SerializeInt("pair1", key.first, optional);
        ar.SerializeInt("pair2", key.second, optional);
    }
};

template <class TPair>
struct SPairForm {
    // The pair types bring their own Serialize, and this wrapper gives them the static shape that
    // the map form expects of a value form.
    static void Serialize(CInOut& ar, TPair& value) { value.Serialize(ar); }
};

template <class TItemForm>
struct SListForm {
    template <class T>
    static void Serialize(CInOut& ar, std::vector<T>& items)
    {
        if (!ar.IsReading()) {
            for (T& item : items) {
                ar.BeginElement("i");
                TItemForm::Serialize(ar, item);
                ar.EndElement("i");
            }
            return;
        }
        // Reading replaces the list, unlike the map form, which adds to its map. A default list is
        // therefore lost as soon as its element is present, even if that element has no items.
        items.clear();
        ar.ForEachChild([&](const CZQString& name) {
            // The first letter alone decides, so a child with another initial is passed over
            // without ending the walk.
            if (name.GetString()[0] == 'i') {
                T item {};
                TItemForm::Serialize(ar, item);
                items.push_back(item);
            }
            return true;
        });
    }
};

// A keyed map: "k" then "v" per entry in key order; reading adds to what the
// map holds, a "v" goes under the key of the "k" before it.
template <class TKeyForm, class TValueForm>
struct SMapForm {
    template <class K, class V>
    static void Serialize(CInOut& ar, std::map<K, V>& map)
    {
        if (!ar.IsReading()) {
            for (auto& [key, value] : map) {
                // Map keys are const while the forms take a reference they may write to, so a copy
                // is serialized. The value can be passed directly.
                K k = key;
                ar.BeginElement("k");
                TKeyForm::Serialize(ar, k);
                ar.EndElement("k");
                ar.BeginElement("v");
                TValueForm::Serialize(ar, value);
                ar.EndElement("v");
            }
            return;
        }
        // The key lives outside the callback because "k" and "v" arrive in separate calls. It
        // stays set after a "v", so a second "v" without a new "k" overwrites the entry just
        // stored.
        K key {};
        ar.ForEachChild([&](const CZQString& name) {
            const char first = name.GetString()[0];
            if (first == 'k') {
                // Starting from an empty key keeps parts of the previous one out, which matters
                // for keys of two numbers.
                key = K {};
                TKeyForm::Serialize(ar, key);
            } else if (first == 'v') {
                V value {};
                TValueForm::Serialize(ar, value);
                // A repeated key replaces the whole value, nested maps included, since value was
                // built afresh. With "small" given twice, the second inner map stands and the two
                // are not merged. The move is also what lets the map hold unique_ptr values, which
                // cannot be copied.
                map[key] = std::move(value);
            }
            return true;
        });
    }
};

// A member under its element name; false (and nothing read) when it is absent.
template <class TForm, class T>
bool SerializeMember(CInOut& ar, const char* name, T& value)
{
    // The test by name leaves value untouched when the element is absent, so members keep their
    // defaults or earlier content. SerializeForced relies on the returned false to tell which of
    // its forms the file has.
    if (ar.IsReading() && !ar.HasElement(name))
        return false;
    if (!ar.BeginElement(name))
        return false;
    TForm::Serialize(ar, value);
    ar.EndElement(name);
    return true;
}

using SNameLists = SMapForm<SIntForm, SListForm<STextForm>>;
using SFertilityPairs = SMapForm<SFertilityForm, SPairForm<CNorthSouthPair>>;
using SResourcePairs = SMapForm<SResourceTypeForm, SPairForm<CNorthSouthPair>>;
using SFertilityRanges = SMapForm<SFertilityForm, SPairForm<CMinMaxPair>>;
using SResourceRanges = SMapForm<SResourceTypeForm, SPairForm<CMinMaxPair>>;
using SForcedFertilities = SMapForm<SIslandKeyForm, SListForm<SFertilityForm>>;
using SForcedResources = SMapForm<SIslandKeyForm, SListForm<SResourceTypeForm>>;

// The forced lists: the north and south forms, else the combined one into the
// north and a copy of it for the south.
template <class TForm, class TMap>
void SerializeForced(CInOut& ar, const char* north, const char* south, const char* both, TMap& northMap,
                     TMap& southMap)
{
    // Both calls run before the test below, so when writing, both lists go out under their own
    // names and the combined name is not written. When reading, the combined element is added to
    // the north map key by key, and its entry wins where a key is already there.
    const bool hasNorth = SerializeMember<TForm>(ar, north, northMap);
    const bool hasSouth = SerializeMember<TForm>(ar, south, southMap);
    if (ar.IsReading() && (!hasNorth || !hasSouth)) {
        SerializeMember<TForm>(ar, both, northMap);
        southMap = northMap;
    }
}

// The archive works on the file through a pointer, so callers declare the file before the archive.
// Locals are destroyed in reverse order, and the archive is then gone before the file.
bool OpenXml(CEngineFile& file, CInOut& ar, const CZQString& path, bool reading)
{
    if (!file.OpenA(path.GetString(), reading ? ENGINEFILE_READ : ENGINEFILE_WRITE))
        return false;
    return ar.Open(&file, reading, true, false);
}

} // namespace

void CRandomMapGenerator::SerializeSettings(CInOut& ar)
{
    if (ar.IsReading() ? ar.HasElement("WorldSizes") : true) {
        // The sizes pass through a vector because the list form clears and appends, which a fixed
        // array cannot do. Reading a list of just 900 and 1200 gives 900, 1200, 1408, 1664 when
        // the defaults were in place, and entries beyond the fourth are ignored.
        std::vector<int32> sizes(m_WorldSizes.begin(), m_WorldSizes.end());
        SerializeMember<SListForm<SIntForm>>(ar, "WorldSizes", sizes);
        for (size_t i = 0; i < m_WorldSizes.size() && i < sizes.size(); ++i)
            m_WorldSizes[i] = sizes[i];
    }
    SerializeMember<SNameLists>(ar, "IslandLists", m_IslandLists);
    SerializeMember<SNameLists>(ar, "TemplateLists", m_TemplateLists);
    SerializeMember<SNameLists>(ar, "MultiplayerTemplateList", m_MultiplayerTemplateList);
    SerializeMember<SMapForm<SResourceAmountForm, SFertilityPairs>>(ar, "FertilityRates", m_FertilityRates);
    SerializeMember<SMapForm<SWorldSizeForm, SFertilityRanges>>(ar, "FertilityLimits", m_FertilityLimits);
    SerializeMember<SMapForm<SIslandKeyForm, SMapForm<SFertilityForm, SIntForm>>>(ar, "FertilityAttractions",
                                                                                   m_FertilityAttractions);
    SerializeMember<SMapForm<SResourceAmountForm, SMapForm<SIntForm, SIntForm>>>(ar, "FertilitiesPerIslandSize",
                                                                                  m_FertilitiesPerIslandSize);
    SerializeForced<SForcedFertilities>(ar, "ForcedFertilitiesNorth", "ForcedFertilitiesSouth", "ForcedFertilities",
                                        m_ForcedFertilitiesNorth, m_ForcedFertilitiesSouth);
    SerializeMember<SMapForm<SResourceAmountForm, SResourcePairs>>(ar, "ResourceRates", m_ResourceRates);
    SerializeMember<SMapForm<SWorldSizeForm, SResourceRanges>>(ar, "ResourceLimits", m_ResourceLimits);
    SerializeMember<SMapForm<SIslandKeyForm, SMapForm<SResourceTypeForm, SIntForm>>>(ar, "ResourceAttractions",
                                                                                      m_ResourceAttractions);
    SerializeMember<SMapForm<SResourceAmountForm, SResourceRanges>>(ar, "ResourceAmountLimits",
                                                                     m_ResourceAmountLimits);
    SerializeForced<SForcedResources>(ar, "ForcedResourcesNorth", "ForcedResourcesSouth", "ForcedResources",
                                      m_ForcedResourcesNorth, m_ForcedResourcesSouth);
    SerializeMember<SMapForm<SIntForm, SPairForm<CNorthSouthPair>>>(ar, "NativeRates", m_NativeRates);
    SerializeMember<SMapForm<SWorldSizeForm, SMapForm<SIntForm, SPairForm<CMinMaxPair>>>>(ar, "NativeLimits",
                                                                                           m_NativeLimits);
    SerializeMember<SMapForm<SIslandKeyForm, SMapForm<SIntForm, SIntForm>>>(ar, "NativeAttractions",
                                                                             m_NativeAttractions);
    // RiverRates is written ahead of the three distribution orders but read after them. Keep the
    // two branches exclusive, or the member would be handled twice in one pass.
    if (!ar.IsReading())
        SerializeMember<SMapForm<SWorldSizeForm, SMapForm<SResourceAmountForm, SPairForm<CNorthSouthPair>>>>(
            ar, "RiverRates", m_RiverRates);
    SerializeMember<SListForm<SFertilityForm>>(ar, "FertilityDistributionOrder", m_FertilityDistributionOrder);
    SerializeMember<SListForm<SResourceTypeForm>>(ar, "ResourceDistributionOrder", m_ResourceDistributionOrder);
    SerializeMember<SListForm<SIntForm>>(ar, "NativeDistributionOrder", m_NativeDistributionOrder);
    if (ar.IsReading())
        SerializeMember<SMapForm<SWorldSizeForm, SMapForm<SResourceAmountForm, SPairForm<CNorthSouthPair>>>>(
            ar, "RiverRates", m_RiverRates);
    SerializeMember<SMapForm<SIntForm, SIntForm>>(ar, "DecoIslandsPerWorldSize", m_DecoIslandsPerWorldSize);
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("DecoIslandMinChunkDistance", m_DecoIslandMinChunkDistance, optional);
    ar.SerializeInt("IslandMinChunkDistance", m_IslandMinChunkDistance, optional);
    ar.SerializeInt("IslandMaxChunkMoveDistance", m_IslandMaxChunkMoveDistance, optional);
    SerializeMember<SMapForm<STextForm, SIntForm>>(ar, "AllowedIslandDirections", m_AllowedIslandDirections);
}

// Clearing the maps destroys the islands and templates they own, so plain pointers to them
// obtained earlier must not be used afterwards. The flags are reset together with the data,
// because a flag left set would make the next update or template load return at once with empty
// maps.
void CRandomMapGenerator::ResetSettings()
{
    m_IslandLists.clear();
    m_TemplateLists.clear();
    m_MultiplayerTemplateList.clear();
    m_Islands.clear();
    m_SingleplayerTemplates.clear();
    m_MultiplayerTemplates.clear();
    m_IslandCacheUpdated = false;
    m_SingleplayerTemplatesLoaded = false;
    m_MultiplayerTemplatesLoaded = false;
}

void CRandomMapGenerator::LoadSettings()
{
    // The reset comes first, so if the file cannot be opened the island and template lists stay
    // empty. Rates and limits are not cleared, and as the map form adds, an earlier entry remains
    // unless the file gives the same key.
    ResetSettings();
    CEngineFile file;
    CInOut ar;
    if (!OpenXml(file, ar, m_SettingsPath, true))
        return;
    if (ar.BeginElement("RandomMapGenerator")) {
        SerializeSettings(ar);
        ar.EndElement("RandomMapGenerator");
    }
}

bool CRandomMapGenerator::SaveSettings() const
{
    CEngineFile file;
    bool written = false;
    {
        // The inner block ends the archive's life before the file is closed below, so the archive
        // does not outlast the open file it points to.
        CInOut ar;
        if (!OpenXml(file, ar, m_SettingsPath, false))
            return false;
        if (ar.BeginElement("RandomMapGenerator")) {
            // Writing leaves the settings as they are.
            const_cast<CRandomMapGenerator*>(this)->SerializeSettings(ar);
            ar.EndElement("RandomMapGenerator");
            written = true;
        }
    }
    // Close stands first so that it runs even when the root element could not be begun. Success
    // needs both a written root and a successful close.
    return file.Close() && written;
}

namespace {

// An optional island data record: "hasValue" and, when set, its members.
struct SOptionalIslandForm {
    static void Serialize(CInOut& ar, std::unique_ptr<CIslandData>& island)
    {
        // When reading through the map form the pointer starts out null, so hasValue begins as
        // false and a record is created just for entries that the file marks as present.
        bool hasValue = island != nullptr;
        ar.SerializeBool("hasValue", hasValue, ar.IsReading() ? CInOut::OPTIONAL : 0);
        if (!hasValue) {
            island.reset();
            return;
        }
        if (!island)
            island = std::make_unique<CIslandData>();
        island->Serialize(ar);
    }
};

} // namespace

void CRandomMapGenerator::SerializeIslandCache(CInOut& ar)
{
    // Both maps are keyed by the island's file name, and UpdateIslandCache compares the times to
    // decide which records still hold, so the two have to be stored and loaded together.
    SerializeMember<SMapForm<STextForm, SOptionalIslandForm>>(ar, "Islands", m_Islands);
    SerializeMember<SMapForm<STextForm, SUIntForm>>(ar, "IslandModificationTimes", m_IslandModificationTimes);
}

void CRandomMapGenerator::LoadIslandCache()
{
    CEngineFile file;
    CInOut ar;
    if (!OpenXml(file, ar, m_IslandCachePath, true) || !ar.BeginElement("IslandCache"))
        return;
    int32 version = 1;
    ar.SerializeInt("Version", version, CInOut::OPTIONAL);
    // Another version's records have other forms: the cache starts empty.
    if (version == kCacheVersion)
        SerializeIslandCache(ar);
    ar.EndElement("IslandCache");
}

bool CRandomMapGenerator::SaveIslandCache() const
{
    CEngineFile file;
    bool written = false;
    {
        CInOut ar;
        if (!OpenXml(file, ar, m_IslandCachePath, false))
            return false;
        if (ar.BeginElement("IslandCache")) {
            // The version goes out before the records, and LoadIslandCache takes them in only if
            // it equals kCacheVersion. A change to the form of the records therefore needs a new
            // number there, or old records would be read in the new form.
            int32 version = kCacheVersion;
            ar.SerializeInt("Version", version);
            const_cast<CRandomMapGenerator*>(this)->SerializeIslandCache(ar);
            ar.EndElement("IslandCache");
            written = true;
        }
    }
    return file.Close() && written;
}

void CRandomMapGenerator::UpdateIslandCache()
{
    if (m_IslandCacheUpdated)
        return;
    // Set before the walk, so the files are checked once per settings load, even if some of them
    // fail to load.
    m_IslandCacheUpdated = true;
    for (const auto& [key, names] : m_IslandLists)
        for (const CZQString& name : names) {
            // A listed file that is not there is passed over, and a record already cached under
            // its name stays.
            if (!FileExistsA(name.GetString(), 0))
                continue;
            const uint32 time = static_cast<uint32>(GetFileTimeA(name.GetString(), 0));
            const auto stored = m_IslandModificationTimes.find(name);
            // The test is for equality, so a file replaced by an older one is loaded again too. An
            // island named in several lists is loaded for the first and skipped for the others, as
            // its time is stored by then.
            if (stored != m_IslandModificationTimes.end() && stored->second == time)
                continue;
            // The outdated record goes before the load is tried, so a file that fails to load
            // leaves no stale data behind. The new time is stored only along with a new record.
            m_Islands.erase(name);
            auto island = std::make_unique<CIslandData>();
            if (island->Load(name)) {
                m_Islands[name] = std::move(island);
                m_IslandModificationTimes[name] = time;
            }
        }
}

namespace {

void LoadTemplates(const std::map<int32, std::vector<CZQString>>& lists,
                   std::map<int32, CRandomMapGenerator::TemplateList>& templates)
{
    templates.clear();
    for (const auto& [key, names] : lists)
        for (const CZQString& name : names) {
            auto loaded = std::make_unique<CRandomMapTemplate>();
            // A template that fails to load is left out and the later ones move up: if the second
            // of three fails, the third gets index 1. A key gets an entry only with its first
            // loaded template, so users of the map must expect a key to be absent.
            if (loaded->Load(name))
                templates[key].push_back(std::move(loaded));
        }
}

} // namespace

void CRandomMapGenerator::LoadSingleplayerTemplates()
{
    if (m_SingleplayerTemplatesLoaded)
        return;
    // Set before loading, so a list whose templates all fail is not tried again until
    // ResetSettings clears the flag.
    m_SingleplayerTemplatesLoaded = true;
    LoadTemplates(m_TemplateLists, m_SingleplayerTemplates);
}

void CRandomMapGenerator::LoadMultiplayerTemplates()
{
    if (m_MultiplayerTemplatesLoaded)
        return;
    m_MultiplayerTemplatesLoaded = true;
    LoadTemplates(m_MultiplayerTemplateList, m_MultiplayerTemplates);
}
