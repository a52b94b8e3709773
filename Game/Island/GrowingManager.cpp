/*
 * Animates objects that grow, rise or shrink by keeping one timed entry per object. StartGrowing
 * fixes start, target and duration and puts the object into its first pose; Update then
 * interpolates linearly from game time, applies the result as scale or height, and drops the entry
 * at its end. No progress is stored, so the saved entries and the game clock are enough to go on
 * after loading.
 */
#include "Game/Island/GrowingManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "Game/GameObjectProperty.h"

namespace
{

constexpr int64 kOne = 4096;
constexpr int64 kWalkerStart = 2048;
constexpr int64 kLargeWalkerStart = 3072;
constexpr int32 kLargeWalkerGUID = 16643;
constexpr int64 kDefaultDepth = 1000;

int32 GrowingTime()
{
    // Without balancing data the time is 0, and a growth then ends as soon as its start time is
    // reached.
    return g_pBalancing ? g_pBalancing->GetFertilityinfo()->m_GrowingTime : 0;
}

// The model's height: the top of its bounding box above its base.
int64 ModelHeight(const CBaseObject& object)
{
    const CGUIDVariation* variation = object.GetVariationRecord();
    return variation ? variation->GetBoundingBox().m_Max.m_y - variation->GetBoundingBox().m_Min.m_y : 0;
}

} // namespace

bool SerializeGrowType(CInOut& ar, int32& type)
{
    if (!ar.IsReading()) {
        // A type outside the range is written under the name of type 0, so that the name table is
        // not read past its ends.
        CZQString name(type >= 0 && type < kGrowTypeCount ? GrowTypeToName(type) : GrowTypeToName(0));
        ar.SerializeString("GrowType", name);
        return true;
    }
    CZQString name;
    ar.SerializeString("GrowType", name, CInOut::OPTIONAL);
    type = GrowTypeFromName(name.GetString(), 0);
    return true;
}

bool CGrowingManager::SGrowingEntry::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeInt64("GrowingStartSize", m_GrowingStartSize);
    // The call stands left of the && so that each member is still read after an earlier one has
    // failed.
    ok = ar.SerializeInt64("GrowingSize", m_GrowingSize) && ok;
    ok = ar.SerializeInt("GrowingStart", m_GrowingStart) && ok;
    ok = ar.SerializeInt("GrowingDuration", m_GrowingDuration) && ok;
    if (ar.IsReading() && !ar.HasElement("GrowingType"))
        return false;
    ar.BeginElement("GrowingType");
    SerializeGrowType(ar, m_GrowingType);
    ar.EndElement("GrowingType");
    return ok;
}

bool SerializeGrowingValue(CGrowingManager::SGrowingEntry& entry, CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("v");
        entry.Serialize(ar);
        ar.EndElement("v");
        return true;
    }
    if (!ar.HasElement("v"))
        return false;
    // Only the element's absence is a failure: a record read with missing
    // members still counts as read.
    ar.BeginElement("v");
    entry.Serialize(ar);
    ar.EndElement("v");
    return true;
}

bool SerializeGrowingMap(CInOut& ar, std::map<int32, CGrowingManager::SGrowingEntry>& map)
{
    if (!ar.IsReading()) {
        for (auto& [hid, entry] : map) {
            int32 key = hid;
            ar.SerializeInt("k", key);
            SerializeGrowingValue(entry, ar);
        }
        return true;
    }
    if (!ar.CurrentHasChildren())
        return false;
    int32 key = 0;
    bool ok = true;
    // A value is stored under the key read last, so a "k" has to precede its "v". A failed key or
    // entry returns false to the walk.
    ForEachChildElement(ar, [&](const CZQString& name) {
        const char first = name.GetString()[0];
        if (first == 'k') {
            ok = ar.SerializeIntText(ar.GetCurrentNode(), key);
        } else if (first == 'v') {
            // Read into a fresh entry, so that a broken one does not get into the map.
            CGrowingManager::SGrowingEntry entry;
            ok = entry.Serialize(ar);
            if (ok)
                map[key] = entry;
        }
        return ok;
    });
    return ok;
}

bool CGrowingManager::Serialize(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_GrowingMap");
        SerializeGrowingMap(ar, m_GrowingMap);
        ar.EndElement("m_GrowingMap");
        return true;
    }
    // Loading replaces the growths of the running world; a savegame without the element leaves
    // none.
    m_GrowingMap.clear();
    if (!ar.HasElement("m_GrowingMap"))
        return true;
    ar.BeginElement("m_GrowingMap");
    // An empty map is no fault of the world: the reader's false only says
    // that there was nothing in it.
    SerializeGrowingMap(ar, m_GrowingMap);
    ar.EndElement("m_GrowingMap");
    return true;
}

const CGrowingManager::SGrowingEntry* CGrowingManager::StartGrowing(int32 hid, int64 startSize, int64 targetSize,
                                                                    int64 randomExtra, int32 type, int32 delay)
{
    CBaseObject* object = m_World ? m_World->FindObject(hid) : nullptr;
    if (!object)
        return nullptr;
    CGameEngine* engine = m_World->GetGameEngine();
    // Without an engine each draw is 0, which gives the plain growing time and no extra size.
    auto draw = [engine]() -> int64 { return engine ? static_cast<int64>(engine->NextRandom()) : 0; };
    // Walking objects do not start below their minimum and end at full scale. Clearing the extra
    // also saves the second random draw.
    if (object->HasProperty(PROPERTYTYPE_WALKING)) {
        startSize = std::max(startSize, object->m_GUID == kLargeWalkerGUID ? kLargeWalkerStart : kWalkerStart);
        targetSize = kOne;
        randomExtra = 0;
    }
    SGrowingEntry entry;
    entry.m_GrowingType = type;
    entry.m_GrowingStart = m_World->GetGameTime() + delay;
    const int32 time = GrowingTime();
    // The test guards the modulo against 0. A time of 1000 and a draw of 2345 give 1000 + 345 =
    // 1345 ms.
    entry.m_GrowingDuration = time != 0 ? time + static_cast<int32>(draw() % time) : 0;
    switch (type) {
    case SHRINK_BY_SCALE_AND_DIE:
        // Shrinking begins at the object's present scale; the sizes passed in are not used.
        entry.m_GrowingStartSize = static_cast<int64>(object->GetScale() * static_cast<float>(kOne));
        entry.m_GrowingSize = 0;
        entry.m_GrowingDuration /= 2;
        break;
    case GROW_BY_HEIGHT: {
        int64 depth = ModelHeight(*object);
        if (depth <= 0)
            depth = kDefaultDepth;
        // Here the extra is only a switch, and its amount does not count: a depth of 8000 becomes
        // 8000 to 15999 for nonnegative draws.
        if (randomExtra != 0)
            depth += draw() % depth;
        entry.m_GrowingStartSize = 0;
        entry.m_GrowingSize = depth;
        // Sunk at once, so that the object does not stand at full height until the first Update.
        CFixedVector3 sunk = object->m_Position;
        sunk.m_y -= depth;
        object->SetPosition(sunk, false, true);
        break;
    }
    case GROW_BY_SCALE:
    default:
        entry.m_GrowingStartSize = startSize;
        entry.m_GrowingSize = targetSize + (randomExtra != 0 ? draw() % randomExtra : 0);
        object->SetMeshScale(static_cast<float>(startSize) / static_cast<float>(kOne));
        break;
    }
    // The pointer leads into the map and holds until this object's entry is erased.
    return &(m_GrowingMap[hid] = entry);
}

void CGrowingManager::Update()
{
    if (!m_World)
        return;
    const int32 now = m_World->GetGameTime();
    for (auto it = m_GrowingMap.begin(); it != m_GrowingMap.end();) {
        CBaseObject* object = m_World->FindObject(it->first);
        if (!object) {
            it = m_GrowingMap.erase(it);
            continue;
        }
        const SGrowingEntry& entry = it->second;
        // Rising runs from -depth to 0 relative to the ground: depth 8000 after 250 of 1000 ms
        // gives 8000 * 250 / 1000 - 8000 = -6000.
        const int64 offset = entry.m_GrowingType == GROW_BY_HEIGHT ? -entry.m_GrowingSize : 0;
        int64 value = 0;
        bool done = false;
        // Summed in 64 bits, since start plus duration can exceed 32. A duration of 0 ends here,
        // so the division below does not meet it.
        if (static_cast<int64>(now) >= static_cast<int64>(entry.m_GrowingStart) + entry.m_GrowingDuration) {
            value = entry.m_GrowingSize + offset;
            done = true;
        } else if (now >= entry.m_GrowingStart) {
            value = entry.m_GrowingStartSize + (entry.m_GrowingSize - entry.m_GrowingStartSize) *
                                                   (now - entry.m_GrowingStart) / entry.m_GrowingDuration +
                    offset;
        } else {
            value = entry.m_GrowingStartSize + offset;
        }
        // Copied because the entry reference dies with the erase on the next line.
        const int32 type = entry.m_GrowingType;
        it = done ? m_GrowingMap.erase(it) : std::next(it);
        if (done && type == SHRINK_BY_SCALE_AND_DIE) {
            m_World->RemoveObject(object);
            continue;
        }
        if (type == GROW_BY_HEIGHT) {
            CFixedVector3 position = object->m_Position;
            // Measured from the terrain on each update, so the object follows ground that changes
            // meanwhile.
            position.m_y = m_World->GetTerrainHeight(position, false, true) + value;
            object->SetPosition(position, false, true);
        } else {
            object->SetMeshScale(static_cast<float>(value) / static_cast<float>(kOne));
        }
    }
}
