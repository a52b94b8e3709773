// The players' territory: one circle per influence object, kept per island
// in the order added, with lingering records for objects that are gone.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "al/ALTerritory.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Decides which player owns a piece of ground from the circles that influence objects spread.
// AddTerritoryRecord appends to the island's list; RemoveTerritoryRecord turns a record into a
// lingering one or erases it, and an erased record keeps its place until a compaction, so
// positions stay usable as indexes. GetTerritoryIndex keeps a bucket table beside each list and
// builds it anew when the list's address or size no longer match. GetTerritoryOwner reads one
// bucket and takes the first record in list order that qualifies. Code that changes records in
// place must therefore update the index counts itself.
constexpr int32 kKindMask = 0x1F;
constexpr int32 kNearRangeKind = 0x10;
constexpr int32 kInfluenceKinds = 5;

int32 s_TerritoryNearRange = 0;

// Squared 2-D distance in raw 20.12 units; exact, so a point on the edge of
// a circle is never counted inside it.
int64 SquaredGroundDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    const int64 dx = a.m_x - b.m_x;
    const int64 dz = a.m_z - b.m_z;
    return dx * dx + dz * dz;
}

// A distance of 0 or less is refused first, since squaring would turn -2 into 4.
bool IsCloserThan(const CFixedVector3& a, const CFixedVector3& b, int64 distance)
{
    return distance > 0 && SquaredGroundDistance(a, b) < distance * distance;
}

bool IsNotFartherThan(const CFixedVector3& a, const CFixedVector3& b, int64 distance)
{
    return distance >= 0 && SquaredGroundDistance(a, b) <= distance * distance;
}

CALTerritoryLayer& Layer()
{
    return CALTerritoryLayer::GetInstance();
}

// Buckets of 16 x 16 tiles (20.12 positions).
constexpr int32 kBucketShift = 12 + 4;

// An entry goes when its count reaches 0, so the keys are just the players with lingering records.
// RemoveTerritoryRecord uses them as its list of owners to wait for.
void CountLingering(std::map<int32, int32>& lingeringOf, int32 player, int32 delta)
{
    const auto entry = lingeringOf.emplace(player, 0).first;
    entry->second += delta;
    if (entry->second <= 0)
        lingeringOf.erase(entry);
}

struct SBucketSpan {
    int64 m_X0, m_X1, m_Z0, m_Z1;
};

// The buckets met by the square of the circle; none for a circle that claims nothing.
bool BucketsOfCircle(const CFixedVector3& centre, int64 radius, SBucketSpan& span)
{
    if (radius <= 0)
        return false;
    // The bounds are inclusive. A centre at x = 40 tiles with radius 10 reaches from 30 to 50 and
    // so meets buckets 1 to 3. The shift rounds down for negative positions as well.
    span = {(centre.m_x - radius) >> kBucketShift, (centre.m_x + radius) >> kBucketShift,
            (centre.m_z - radius) >> kBucketShift, (centre.m_z + radius) >> kBucketShift};
    return true;
}

// Calls visit(bucket) for each bucket of the table the circle's square
// meets; with grow, the table is grown to hold them all first.
template <class TBuckets, class TVisit>
void ForEachBucket(TBuckets& buckets, const CFixedVector3& centre, int64 radius, bool grow, TVisit&& visit)
{
    SBucketSpan span;
    if (!BucketsOfCircle(centre, radius, span))
        return;
    if (grow)
        buckets.Cover(span.m_X0, span.m_X1, span.m_Z0, span.m_Z1);
    for (int64 bx = span.m_X0; bx <= span.m_X1; ++bx)
        for (int64 bz = span.m_Z0; bz <= span.m_Z1; ++bz)
            if (std::vector<int32>* bucket = buckets.Find(bx, bz))
                visit(*bucket);
}

} // namespace

// Makes the table hold the given buckets, both ends included, and keeps what it held. Growing
// replaces all cells, so pointers from Find are stale afterwards. An empty table asked for 1 to 3
// gets -3 to 7, eleven wide.
void CGOPManager::STerritoryIndex::SBuckets::Cover(int64 x0, int64 x1, int64 z0, int64 z1)
{
    if (m_Width > 0 && x0 >= m_X0 && z0 >= m_Z0 && x1 < m_X0 + m_Width && z1 < m_Z0 + m_Height)
        return;
    // Grown by a margin, so that the circles added one by one move the table rarely.
    constexpr int64 kMargin = 4;
    const int64 nx0 = m_Width > 0 ? std::min(m_X0, x0 - kMargin) : x0 - kMargin;
    const int64 nz0 = m_Width > 0 ? std::min(m_Z0, z0 - kMargin) : z0 - kMargin;
    const int64 nx1 = m_Width > 0 ? std::max(m_X0 + m_Width - 1, x1 + kMargin) : x1 + kMargin;
    const int64 nz1 = m_Width > 0 ? std::max(m_Z0 + m_Height - 1, z1 + kMargin) : z1 + kMargin;
    const int64 width = nx1 - nx0 + 1;
    const int64 height = nz1 - nz0 + 1;
    std::vector<std::vector<int32>> cells(static_cast<size_t>(width * height));
    for (int64 z = 0; z < m_Height; ++z)
        for (int64 x = 0; x < m_Width; ++x)
            cells[static_cast<size_t>((z + m_Z0 - nz0) * width + (x + m_X0 - nx0))] =
                std::move(m_Cells[static_cast<size_t>(z * m_Width + x)]);
    m_Cells = std::move(cells);
    m_X0 = nx0;
    m_Z0 = nz0;
    m_Width = width;
    m_Height = height;
}

void CGOPManager::STerritoryIndex::SBuckets::Clear()
{
    m_Cells.clear();
    m_X0 = m_Z0 = m_Width = m_Height = 0;
}

// Entries at 0 or below are erased, so Contains on m_LiveOf tells whether a live record names the
// object.
void CGOPManager::CountLiveRecord(STerritoryIndex& index, int32 hid, int32 delta)
{
    int32* count = index.m_LiveOf.Find(hid);
    const int32 now = (count ? *count : 0) + delta;
    if (now > 0)
        index.m_LiveOf.Set(hid, now);
    else if (count)
        index.m_LiveOf.Erase(hid);
}

// Answers no only when no island's index counts a live record of the object and each non-empty
// list has a current index. A missing or outdated one gives yes without being built, so a yes is
// no proof.
bool CGOPManager::MayHoldTerritory(int32 hid)
{
    for (const auto& [island, records] : m_OwnerData) {
        const auto found = m_TerritoryIndexes.find(island);
        if (found == m_TerritoryIndexes.end()) {
            if (!records.empty())
                return true;
            continue;
        }
        const STerritoryIndex& index = found->second;
        if (!index.m_Valid || index.m_Data != records.data() || index.m_Size != records.size() ||
            index.m_LiveOf.Contains(hid))
            return true;
    }
    return false;
}

// Expects a live record. A successful look-up is remembered in the record until m_TerritoryListing
// changes. The HID is compared too: a new record holds 0 there, which no live object ID equals, so
// it is looked up at least once. A failure is not remembered; the callers turn the record into a
// lingering one.
bool CGOPManager::IsTerritoryObjectListed(CTerritoryRecord& record)
{
    if (record.m_FoundAt == m_TerritoryListing && record.m_FoundHID == record.m_ObjectID)
        return true;
    if (!FindObject(record.m_ObjectID))
        return false;
    record.m_FoundAt = m_TerritoryListing;
    record.m_FoundHID = record.m_ObjectID;
    return true;
}

int32 GetTerritoryNearRange()
{
    return s_TerritoryNearRange;
}

void SetTerritoryNearRange(int32 tiles)
{
    s_TerritoryNearRange = tiles;
}

// An erased record would be read back as a lingering one, since its object ID is 0 and m_Erased is
// not written; the list has to be compacted before it is stored. RestoreTerritoryDisplays hands
// out new display handles.
bool CTerritoryRecord::Serialize(CInOut& ar)
{
    ar.SerializeInt("PlayerID", m_PlayerID, CInOut::OPTIONAL);
    ar.SerializeInt("ObjectID", m_ObjectID, CInOut::OPTIONAL);
    ar.SerializePosition("Position", m_Position, CInOut::OPTIONAL);
    ar.SerializeInt64("Radius", m_Radius, CInOut::OPTIONAL);
    ar.SerializeInt("Time", m_Time, CInOut::OPTIONAL);
    ar.SerializeInt("InfluenceType", m_InfluenceType, CInOut::OPTIONAL);
    if (ar.IsReading())
        m_Display = 0;
    return true;
}

void CGOPManager::AddTerritoryRecord(CBaseObject* object)
{
    CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataInfluence* influence = asset ? asset->GetInfluence() : nullptr;
    if (!influence || influence->GetInfluenceRadiusTypes() == 0)
        return;
    CTerritoryRecord record;
    for (int32 kind = 0; kind < kInfluenceKinds; ++kind)
        if (influence->HasInfluenceRadiusType(kind))
            record.m_InfluenceType |= 1 << kind;
    record.m_PlayerID = object->m_PlayerID;
    record.m_ObjectID = object->m_ID;
    record.m_Position = object->m_Position;
    // The property's radius carries the object's upgrades.
    const auto* property = dynamic_cast<const CPropertyInfluence*>(object->GetProperty(PROPERTYTYPE_INFLUENCE));
    record.m_Radius = property ? property->GetInfluenceRadius()
                               : static_cast<int64>(influence->GetInfluenceRadius(object->GetUpgradeList())) << 12;
    record.m_Time = m_InfluenceTimer++;
    record.m_Display = Layer().AddTerritoryCircle(record.m_PlayerID, record.m_Position, record.m_Radius);
    TerritoryList& records = m_OwnerData[object->GetIslandID()];
    // Fetched before the push, while list and index can still agree. Afterwards a rebuild would
    // already take in the new record, and the lines below would enter it twice.
    STerritoryIndex& index = GetTerritoryIndex(object->GetIslandID(), records);
    records.push_back(record);
    const int32 position = static_cast<int32>(records.size() - 1);
    // The new position is the largest so far, so each bucket stays sorted. The binary search in
    // RemoveTerritoryRecord and the list order in GetTerritoryOwner rest on that.
    ForEachBucket(index.m_Buckets, record.m_Position, record.m_Radius, true,
                  [&](std::vector<int32>& bucket) { bucket.push_back(position); });
    if (!index.m_FirstOfObject.Contains(record.m_ObjectID))
        index.m_FirstOfObject.Set(record.m_ObjectID, position);
    CountLiveRecord(index, record.m_ObjectID, 1);
    // The push may have moved the list; without the new address and size the next use would
    // rebuild the whole index.
    index.m_Data = records.data();
    index.m_Size = records.size();
}

// Besides m_Valid only the list's address and size are compared, so a change inside a record goes
// unnoticed. A rebuild costs a walk over the whole list.
CGOPManager::STerritoryIndex& CGOPManager::GetTerritoryIndex(int32 islandId, const TerritoryList& records)
{
    STerritoryIndex& index = m_TerritoryIndexes[islandId];
    if (index.m_Valid && index.m_Data == records.data() && index.m_Size == records.size())
        return index;
    index.m_Buckets.Clear();
    index.m_FirstOfObject.Clear();
    index.m_LiveOf.Clear();
    index.m_MayLinger = false;
    index.m_Erased = 0;
    index.m_LingeringOf.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const CTerritoryRecord& record = records[i];
        const int32 position = static_cast<int32>(i);
        // Has to be asked before IsLive, as an erased record has object ID 0 too and would count
        // as lingering. It still uses up its number, so positions match the list.
        if (record.m_Erased) {
            ++index.m_Erased;
            continue;
        }
        index.m_MayLinger = index.m_MayLinger || !record.IsLive();
        if (!record.IsLive())
            CountLingering(index.m_LingeringOf, record.m_PlayerID, 1);
        if (record.IsLive() && !index.m_FirstOfObject.Contains(record.m_ObjectID))
            index.m_FirstOfObject.Set(record.m_ObjectID, position);
        if (record.IsLive())
            CountLiveRecord(index, record.m_ObjectID, 1);
        ForEachBucket(index.m_Buckets, record.m_Position, record.m_Radius, true,
                      [&](std::vector<int32>& bucket) { bucket.push_back(position); });
    }
    index.m_Data = records.data();
    index.m_Size = records.size();
    index.m_Valid = true;
    return index;
}

// Works in three steps: lingering records that are no longer needed are erased, the object's first
// record becomes a lingering one, and that one is erased too unless its ground is still contested.
// One record of the object goes per call.
void CGOPManager::RemoveTerritoryRecord(CBaseObject* object)
{
    if (!object)
        return;
    auto found = m_OwnerData.find(object->GetIslandID());
    if (found == m_OwnerData.end() || found->second.empty())
        return;
    TerritoryList& records = found->second;
    STerritoryIndex* index = &GetTerritoryIndex(found->first, records);
    // Erases a record from its buckets and marks it erased in the list,
    // where it keeps its place: the records behind it keep theirs.
    const auto erase = [&](size_t position) {
        CTerritoryRecord& record = records[position];
        const int32 gone = static_cast<int32>(position);
        ForEachBucket(index->m_Buckets, record.m_Position, record.m_Radius, false, [&](std::vector<int32>& bucket) {
            auto at = std::lower_bound(bucket.begin(), bucket.end(), gone);
            if (at != bucket.end() && *at == gone)
                bucket.erase(at);
        });
        if (const int32* first = index->m_FirstOfObject.Find(record.m_ObjectID); first && *first == gone)
            index->m_FirstOfObject.Erase(record.m_ObjectID);
        if (!record.IsLive())
            CountLingering(index->m_LingeringOf, record.m_PlayerID, -1);
        record.m_ObjectID = 0;
        record.m_Erased = true;
        ++index->m_Erased;
    };
    // Half the list erased: it is compacted and its index built anew on the
    // next use, a cost the erasures since the last compaction pay for.
    const auto compact = [&] {
        // With 10 records, 5 erased leave the list alone and 6 compact it. Records move then, so
        // this is called last, when no reference into the list is used any more.
        if (index->m_Erased * 2 <= records.size())
            return;
        std::erase_if(records, [](const CTerritoryRecord& record) { return record.m_Erased; });
        // Address and size would not be enough here: later additions can bring the list back to
        // its old size in the same buffer.
        index->m_Valid = false;
    };

    // Lingering records with no live record of their owner behind them have
    // served their purpose. The walk from the back ends once every owner of
    // lingering records has shown a live one: the rest of them stay.
    if (index->m_MayLinger) {
        std::vector<int32> ownersWithLiveRecord;
        std::vector<int32> waiting;
        for (const auto& [player, count] : index->m_LingeringOf)
            waiting.push_back(player);
        // For the list A lingering, B live, A live, B lingering, the walk erases B's lingering
        // record, as no live one of B has come up yet, then meets A and B live and stops. A's
        // lingering record stays.
        for (size_t i = records.size(); i-- > 0 && !waiting.empty();) {
            CTerritoryRecord& record = records[i];
            if (record.m_Erased)
                continue;
            const bool ownerLive = std::find(ownersWithLiveRecord.begin(), ownersWithLiveRecord.end(),
                                             record.m_PlayerID) != ownersWithLiveRecord.end();
            if (record.IsLive()) {
                if (!ownerLive) {
                    ownersWithLiveRecord.push_back(record.m_PlayerID);
                    std::erase(waiting, record.m_PlayerID);
                }
            } else if (!ownerLive) {
                Layer().RemoveTerritoryCircle(record.m_PlayerID, record.m_Display);
                erase(i);
            }
        }
        index = &GetTerritoryIndex(found->first, records);
        index->m_MayLinger = !index->m_LingeringOf.empty();
    }

    // The object's first record: from the index when it still names the
    // object, else by the walk (the first record was given back meanwhile).
    size_t position = records.size();
    const auto isObjects = [&](size_t at) { return !records[at].m_Erased && records[at].m_ObjectID == object->m_ID; };
    if (const int32* first = index->m_FirstOfObject.Find(object->m_ID);
        first && static_cast<size_t>(*first) < records.size() && isObjects(static_cast<size_t>(*first)))
        position = static_cast<size_t>(*first);
    else
        for (position = 0; position < records.size() && !isObjects(position);)
            ++position;
    if (position == records.size()) {
        compact();
        return;
    }
    CTerritoryRecord& gone = records[position];
    CountLiveRecord(*index, gone.m_ObjectID, -1);
    gone.m_ObjectID = 0;
    CountLingering(index->m_LingeringOf, gone.m_PlayerID, 1);
    // The new number makes the record younger than the live ones there now. GetTerritoryOwner lets
    // it hold only with an older live circle of its owner behind it: renumbered 57, it holds with
    // one of 12 but not with one added later as 58.
    gone.m_Time = m_InfluenceTimer++;
    index->m_FirstOfObject.Erase(object->m_ID);
    const bool mayLingerBefore = index->m_MayLinger;
    index->m_MayLinger = true;

    // The ground stays claimed where another owner's circle meets it and a
    // live circle of the same owner still overlaps. Only the records whose
    // squares meet the gone one's square can overlap it.
    std::vector<int32>& near = m_TerritoryNeighbours;
    near.clear();
    if (gone.m_Radius > 0) {
        ForEachBucket(index->m_Buckets, gone.m_Position, gone.m_Radius, false,
                      [&](const std::vector<int32>& bucket) { near.insert(near.end(), bucket.begin(), bucket.end()); });
        // A circle can stand in several buckets, so doubles are removed. The order matters as
        // well: the loop below has to see the records in list order.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
    } else {
        // A circle without radius meets only circles around its centre; the walk decides.
        for (size_t i = 0; i < records.size(); ++i)
            if (!records[i].m_Erased)
                near.push_back(static_cast<int32>(i));
    }
    // An own live circle counts only when another owner's came before it in the list. With B, then
    // A live, the gone circle of A lingers; with A live, then B, it is erased, as A already comes
    // first.
    bool metOtherOwner = false;
    for (const int32 i : near) {
        const CTerritoryRecord& other = records[static_cast<size_t>(i)];
        if (!IsCloserThan(other.m_Position, gone.m_Position, other.m_Radius + gone.m_Radius))
            continue;
        if (other.m_PlayerID != gone.m_PlayerID) {
            metOtherOwner = true;
        } else if (metOtherOwner && other.IsLive()) {
            Layer().SetTerritoryCircleLingering(gone.m_PlayerID, gone.m_Display);
            compact();
            return;
        }
    }
    Layer().RemoveTerritoryCircle(gone.m_PlayerID, gone.m_Display);
    erase(position);
    index->m_MayLinger = mayLingerBefore;
    compact();
}

void CGOPManager::CompactTerritories()
{
    for (auto& [island, records] : m_OwnerData) {
        const size_t before = records.size();
        std::erase_if(records, [](const CTerritoryRecord& record) { return record.m_Erased; });
        if (records.size() != before)
            m_TerritoryIndexes.erase(island);
    }
}

CGOPManager::TerritoryList CGOPManager::GetTerritoryRecords(int32 islandId) const
{
    TerritoryList live;
    if (const auto found = m_OwnerData.find(islandId); found != m_OwnerData.end())
        std::copy_if(found->second.begin(), found->second.end(), std::back_inserter(live),
                     [](const CTerritoryRecord& record) { return !record.m_Erased; });
    return live;
}

// The answer is the player of the first covering record in list order that qualifies, or -1 for
// nobody. A kindMask other than 0 also asks for a live record of that owner with such a kind.
// ignoredHID only keeps a live record from winning, and islandId 0 means the island at the
// position.
int32 CGOPManager::GetTerritoryOwner(const CFixedVector3& position, int32 kindMask, int32 islandId, int32 ignoredHID)
{
    if (islandId == 0)
        islandId = GetIslandIDAtPosition(position);
    // A query adds no island to the stored records: the placement preview
    // asks for the local player alone, and the savegame is every participant's.
    const auto found = m_OwnerData.find(islandId);
    if (found == m_OwnerData.end())
        return -1;
    TerritoryList& records = found->second;
    STerritoryIndex& index = GetTerritoryIndex(islandId, records);
    // One bucket is enough, since a circle is entered in every bucket its square meets.
    const std::vector<int32>* bucket = index.m_Buckets.Find(position.m_x >> kBucketShift, position.m_z >> kBucketShift);
    if (!bucket)
        return -1;

    std::vector<CTerritoryRecord*>& candidates = m_TerritoryCandidates;
    candidates.clear();
    for (const int32 i : *bucket) {
        CTerritoryRecord& record = records[static_cast<size_t>(i)];
        const int64 dx = record.m_Position.m_x - position.m_x;
        const int64 dz = record.m_Position.m_z - position.m_z;
        if (dx > record.m_Radius || -dx > record.m_Radius || dz > record.m_Radius || -dz > record.m_Radius)
            continue;
        if (!IsCloserThan(record.m_Position, position, record.m_Radius))
            continue;
        if (record.IsLive() && !IsTerritoryObjectListed(record)) {
            // The object has left, so the record becomes a lingering one in place. The list keeps
            // its address and size, so the index counts are adjusted by hand.
            CountLiveRecord(index, record.m_ObjectID, -1);
            record.m_ObjectID = 0;
            index.m_MayLinger = true;
            CountLingering(index.m_LingeringOf, record.m_PlayerID, 1);
        }
        candidates.push_back(&record);
    }
    if (candidates.empty())
        return -1;

    const CTerritoryRecord* winner = nullptr;
    for (size_t i = 0; i < candidates.size() && !winner; ++i) {
        const CTerritoryRecord* candidate = candidates[i];
        if (candidate->IsLive()) {
            if (candidate->m_ObjectID != ignoredHID)
                winner = candidate;
            continue;
        }
        // A lingering circle holds while an older live circle of its owner lies behind it.
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            const CTerritoryRecord* later = candidates[j];
            if (later->IsLive() && later->m_PlayerID == candidate->m_PlayerID && later->m_Time < candidate->m_Time) {
                winner = candidate;
                break;
            }
        }
    }
    if (!winner)
        return -1;
    const int32 owner = winner->m_PlayerID;
    if (kindMask == 0)
        return owner;

    const int64 nearRange = static_cast<int64>(GetTerritoryNearRange()) << 12;
    for (const CTerritoryRecord* candidate : candidates) {
        if (!candidate->IsLive() || candidate->m_PlayerID != owner)
            continue;
        if ((candidate->m_InfluenceType & kindMask & kKindMask) == 0)
            continue;
        // The near range is asked for only when the mask is exactly bit 4; a mask of 0x12 passes
        // on the kind alone.
        if (kindMask == kNearRangeKind && !IsCloserThan(candidate->m_Position, position, nearRange))
            continue;
        return owner;
    }
    return -1;
}

// Returns player when one of the player's live circles, widened by margin, reaches the position
// and the ground halfway to its centre is the player's or nobody's; otherwise -1. Radius 10 and
// margin 2 still reach a distance of 12, as the edge counts.
int32 CGOPManager::IsNearOwnTerritory(const CFixedVector3& position, int64 margin, int32 player)
{
    auto found = m_OwnerData.find(GetIslandIDAtPosition(position));
    if (found == m_OwnerData.end())
        return -1;
    // The owner query below may add another island's list; map insertions leave this one in place.
    TerritoryList& records = found->second;
    for (size_t i = 0; i < records.size(); ++i) {
        CTerritoryRecord& record = records[i];
        if (record.m_PlayerID != player || !record.IsLive())
            continue;
        if (!IsNotFartherThan(position, record.m_Position, record.m_Radius) &&
            !IsNotFartherThan(position, record.m_Position, record.m_Radius + margin))
            continue;
        if (!IsTerritoryObjectListed(record)) {
            // An index out of step with the list counts anew when it is built.
            STerritoryIndex& index = m_TerritoryIndexes[found->first];
            CountLiveRecord(index, record.m_ObjectID, -1);
            record.m_ObjectID = 0;
            index.m_MayLinger = true;
            CountLingering(index.m_LingeringOf, record.m_PlayerID, 1);
            continue;
        }
        // A circle at 20 tiles and a position at 32 ask about 26. Another owner there rules this
        // circle out, and the next one is tried.
        CFixedVector3 middle;
        middle.m_x = (position.m_x + record.m_Position.m_x) / 2;
        middle.m_z = (position.m_z + record.m_Position.m_z) / 2;
        middle.m_y = 0;
        const int32 owner = GetTerritoryOwnerAt(middle, 0);
        if (owner == player || owner == -1)
            return player;
    }
    return -1;
}

// Erased records go first, so that they get no circle again. The circle is added before the object
// is looked up, because marking it as lingering needs the new handle.
void CGOPManager::RestoreTerritoryDisplays()
{
    CompactTerritories();
    for (auto& entry : m_OwnerData) {
        for (CTerritoryRecord& record : entry.second) {
            record.m_Display = Layer().AddTerritoryCircle(record.m_PlayerID, record.m_Position, record.m_Radius);
            if (record.IsLive() && !FindObject(record.m_ObjectID)) {
                Layer().SetTerritoryCircleLingering(record.m_PlayerID, record.m_Display);
                record.m_ObjectID = 0;
            }
        }
    }
    // Object IDs were cleared in place, which address and size do not show, so the indexes are
    // built anew on their next use.
    m_TerritoryIndexes.clear();
}
