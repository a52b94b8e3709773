/*
 * Keeps minimum, maximum and sum tables per difficulty and guards each with a seeded hash. An
 * update first compares all three tables with their stored checks, then changes one table and
 * stores its new hash, so a table altered by another path blocks further updates. Queries read the
 * tables without that test, and those that span several keys share one pair of folding helpers.
 * Saving writes the tables and the checks but not the seeds; seeds must therefore be set before
 * reading, because setting them recomputes the checks and would overwrite the ones just read.
 */
#include "Game/GameStats.h"

#include "Game/SaveShapes.h"

#include <algorithm>

namespace
{
// Our own choice; changing them makes every stored check value fail.
constexpr uint64 kDefaultSeeds[CGameStats::TABLE_COUNT] = {
    0x51A7E5C0FFEE1234ULL,
    0x3D94B1E277C0A5F1ULL,
    0x8B0F6A2D4C19E357ULL,
};
// Low-word and high-word mask per table for SetSeeds.
constexpr uint32 kSeedMasks[CGameStats::TABLE_COUNT][2] = {
    {0x6C8E9CF5u, 0x2A7D13B9u},
    {0x9E3779B9u, 0x4F1BBCDCu},
    {0xC2B2AE35u, 0x165667B1u},
};

constexpr uint64 kMurmurM = 0xC6A4A7935BD1E995ULL;
constexpr int kMurmurR = 47;

// Mixes one 64-bit word into the running hash. The products wrap modulo 2^64, which unsigned
// arithmetic guarantees and the hash relies on.
uint64 MixWord(uint64 h, uint64 k)
{
    k *= kMurmurM;
    k ^= k >> kMurmurR;
    k *= kMurmurM;
    h ^= k;
    return h * kMurmurM;
}

// Both name lists are indexed by table kind and are element names of the saved form. After a
// renaming, the tables in existing saves would no longer be found.
const char* const kTableNames[CGameStats::TABLE_COUNT] = {"MinValues", "MaxValues", "SumValues"};
const char* const kCheckNames[CGameStats::TABLE_COUNT] = {"MinCheck", "MaxCheck", "SumCheck"};

// Folds the values of one table by a kind's rule.
int64 Combine(int32 kind, int64 a, int64 b)
{
    if (kind == CGameStats::TABLE_MIN)
        return std::min(a, b);
    if (kind == CGameStats::TABLE_MAX)
        return std::max(a, b);
    // The sum is taken in unsigned arithmetic because signed overflow is undefined in C++; this
    // way an overflowing sum wraps identically everywhere.
    return static_cast<int64>(static_cast<uint64>(a) + static_cast<uint64>(b));
}

// Folds every value of one difficulty that the filter takes; false when none.
template <class TFilter>
bool FoldValues(int32 kind, const CGameStats::Values& values, TFilter&& filter, bool& found, int64& result)
{
    for (const auto& entry : values) {
        if (!filter(entry.first))
            continue;
        // The first match is taken as it is, so the caller's starting 0 never takes part: 40 then
        // 25 gives a minimum of 25, not 0. The caller owns found and result and passes them in
        // again for the next difficulty, which continues the same fold.
        result = found ? Combine(kind, result, entry.second) : entry.second;
        found = true;
    }
    return found;
}

// The result of a fold: a sum that found nothing gives 0, min and max leave
// the output alone.
bool Answer(int32 kind, bool found, int64 result, int64& out)
{
    if (found)
        out = result;
    else if (kind == CGameStats::TABLE_SUM)
        out = 0;
    return found;
}
} // namespace

CGameStats::CGameStats()
{
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        m_Seeds[kind] = kDefaultSeeds[kind];
    // Even an empty table has a check that depends on its seed, so the seeds must be in place
    // first; a new object then passes the integrity test.
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        m_Checks[kind] = ComputeCheck(m_Values[kind], m_Seeds[kind]);
}

void CGameStats::Destroy()
{
    // The checks still describe the old contents, so an object that held values refuses updates
    // afterwards until RecomputeChecks or SetSeeds brings the checks in line.
    for (Table& table : m_Values)
        table.clear();
}

void CGameStats::SetSeeds(int32 a, int32 b)
{
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind) {
        // The casts to uint32 keep a negative number from spreading its sign into the other half.
        // With a and b both 0, table 0 gets its plain masks as seed: 0x2A7D13B96C8E9CF5.
        const uint64 low = static_cast<uint32>(a) ^ kSeedMasks[kind][0];
        const uint64 high = static_cast<uint32>(b) ^ kSeedMasks[kind][1];
        m_Seeds[kind] = (high << 32) | low;
    }
    // The old checks belong to the old seeds and would no longer match. Recomputing accepts
    // whatever the tables hold at this moment.
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        m_Checks[kind] = ComputeCheck(m_Values[kind], m_Seeds[kind]);
}

bool CGameStats::IsRecordedType(int32 type)
{
    // The four ids are not a continuous range: 92 lies between them and is not recorded, so a test
    // from 89 to 93 would be wrong.
    return type == VALUE_PLAYTIME || type == VALUE_PLAYTIME_IN_PERSPECTIVE || type == VALUE_CONTINUOUS_PLAYTIME ||
           type == VALUE_GAMETIME_ACCELERATED;
}

// MurmurHash64A with the stored values' variations: h starts as seed XOR 16n
// (no multiplication by m), each key gives the words (type << 32 | sub id
// sign-extended) and the value, and one more multiplication by m comes
// before the finish. The difficulty itself is not hashed.
uint64 CGameStats::ComputeCheck(const Table& table, uint64 seed)
{
    uint64 count = 0;
    for (const auto& difficulty : table)
        count += difficulty.second.size();
    // The count runs over the keys of all difficulties: two keys in one and one in another start
    // the hash at seed XOR 48.
    uint64 h = seed ^ (count * 16);
    for (const auto& difficulty : table) {
        for (const auto& entry : difficulty.second) {
            // Type 89 with sub id 2 gives 0x0000005900000002. A negative sub id fills the upper
            // half with ones, so -1 gives the same word for every type. Stored checks depend on
            // this form, so it must not change.
            const uint64 k1 = (static_cast<uint64>(static_cast<uint32>(entry.first.first)) << 32) |
                              static_cast<uint64>(static_cast<int64>(entry.first.second));
            h = MixWord(h, k1);
            h = MixWord(h, static_cast<uint64>(entry.second));
        }
    }
    h *= kMurmurM;
    h ^= h >> kMurmurR;
    h *= kMurmurM;
    h ^= h >> kMurmurR;
    return h;
}

bool CGameStats::IsIntact() const
{
    if (m_Suspended)
        return true;
    // Every call hashes all three tables anew, and every update starts with such a call, so the
    // cost grows with the number of keys. Suspending skips this work.
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        if (m_Checks[kind] != ComputeCheck(m_Values[kind], m_Seeds[kind]))
            return false;
    return true;
}

void CGameStats::RecomputeChecks()
{
    // This accepts the present contents as correct: a mismatch that existed before can no longer
    // be detected.
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        m_Checks[kind] = ComputeCheck(m_Values[kind], m_Seeds[kind]);
    m_Changed = true;
}

void CGameStats::Update(int32 kind, int32 difficulty, int32 type, int32 subId, int64 value)
{
    // Damage in any one table blocks updates of all three. The test also stands before the map
    // access below, so a refused call does not create an empty difficulty.
    if (!IsIntact() || !IsRecordedType(type))
        return;
    Values& values = m_Values[kind][difficulty];
    const Key key(type, subId);
    auto found = values.find(key);
    if (found == values.end()) {
        values.emplace(key, value);
    } else if (kind == TABLE_MIN) {
        // With 40 stored, a value of 40 or 50 leaves here without touching the changed flag or the
        // check; 25 replaces it.
        if (value >= found->second)
            return;
        found->second = value;
    } else if (kind == TABLE_MAX) {
        if (value <= found->second)
            return;
        found->second = value;
    } else {
        found->second = Combine(TABLE_SUM, found->second, value);
    }
    m_Changed = true;
    // Only the table just changed needs a new check. Without this line the next update would find
    // a mismatch and be refused.
    m_Checks[kind] = ComputeCheck(m_Values[kind], m_Seeds[kind]);
}

void CGameStats::SetMin(int32 difficulty, int32 type, int32 subId, int64 value)
{
    Update(TABLE_MIN, difficulty, type, subId, value);
}

void CGameStats::SetMax(int32 difficulty, int32 type, int32 subId, int64 value)
{
    Update(TABLE_MAX, difficulty, type, subId, value);
}

void CGameStats::AddSum(int32 difficulty, int32 type, int32 subId, int64 value)
{
    Update(TABLE_SUM, difficulty, type, subId, value);
}

// --- Queries -------------------------------------------------------------------

bool CGameStats::Get(int32 kind, int32 type, int32 subId, int32 difficulty, int64& out) const
{
    if (kind < 0 || kind >= TABLE_COUNT)
        return false;
    const auto values = m_Values[kind].find(difficulty);
    // Unlike the folding queries, this one leaves the output alone for an absent sum too, so
    // callers must test the result before using it.
    if (values == m_Values[kind].end())
        return false;
    const auto entry = values->second.find(Key(type, subId));
    if (entry == values->second.end())
        return false;
    out = entry->second;
    return true;
}

bool CGameStats::GetAllDifficulties(int32 kind, int32 type, int32 subId, int64& out) const
{
    if (kind < 0 || kind >= TABLE_COUNT)
        return false;
    bool found = false;
    int64 result = 0;
    // Found and result live across the loop: 10 in one difficulty and 5 in another give a sum of
    // 15, a minimum of 5 and a maximum of 10.
    for (const auto& difficulty : m_Values[kind])
        FoldValues(kind, difficulty.second, [&](const Key& key) { return key == Key(type, subId); }, found, result);
    return Answer(kind, found, result, out);
}

bool CGameStats::GetOfType(int32 kind, int32 difficulty, int32 type, int64& out) const
{
    if (kind < 0 || kind >= TABLE_COUNT)
        return false;
    const auto values = m_Values[kind].find(difficulty);
    if (values == m_Values[kind].end())
        return false;
    bool found = false;
    int64 result = 0;
    FoldValues(kind, values->second, [type](const Key& key) { return key.first == type; }, found, result);
    return Answer(kind, found, result, out);
}

bool CGameStats::GetOfTypeAll(int32 kind, int32 type, int64& out) const
{
    if (kind < 0 || kind >= TABLE_COUNT)
        return false;
    bool found = false;
    int64 result = 0;
    for (const auto& difficulty : m_Values[kind])
        FoldValues(kind, difficulty.second, [type](const Key& key) { return key.first == type; }, found, result);
    return Answer(kind, found, result, out);
}

// The keyed queries take the difficulty last, whereas the updates and the per-type queries take it
// first. All are int32, so the compiler does not notice swapped arguments.
bool CGameStats::GetMin(int32 type, int32 subId, int32 difficulty, int64& out) const
{
    return Get(TABLE_MIN, type, subId, difficulty, out);
}
bool CGameStats::GetMax(int32 type, int32 subId, int32 difficulty, int64& out) const
{
    return Get(TABLE_MAX, type, subId, difficulty, out);
}
bool CGameStats::GetSum(int32 type, int32 subId, int32 difficulty, int64& out) const
{
    return Get(TABLE_SUM, type, subId, difficulty, out);
}
bool CGameStats::GetMinAllDifficulties(int32 type, int32 subId, int64& out) const
{
    return GetAllDifficulties(TABLE_MIN, type, subId, out);
}
bool CGameStats::GetMaxAllDifficulties(int32 type, int32 subId, int64& out) const
{
    return GetAllDifficulties(TABLE_MAX, type, subId, out);
}
bool CGameStats::GetSumAllDifficulties(int32 type, int32 subId, int64& out) const
{
    return GetAllDifficulties(TABLE_SUM, type, subId, out);
}
bool CGameStats::GetMinOfType(int32 difficulty, int32 type, int64& out) const
{
    return GetOfType(TABLE_MIN, difficulty, type, out);
}
bool CGameStats::GetMaxOfType(int32 difficulty, int32 type, int64& out) const
{
    return GetOfType(TABLE_MAX, difficulty, type, out);
}
bool CGameStats::GetSumOfType(int32 difficulty, int32 type, int64& out) const
{
    return GetOfType(TABLE_SUM, difficulty, type, out);
}
bool CGameStats::GetMinOfTypeAll(int32 type, int64& out) const { return GetOfTypeAll(TABLE_MIN, type, out); }
bool CGameStats::GetMaxOfTypeAll(int32 type, int64& out) const { return GetOfTypeAll(TABLE_MAX, type, out); }
bool CGameStats::GetSumOfTypeAll(int32 type, int64& out) const { return GetOfTypeAll(TABLE_SUM, type, out); }

// --- Saved form ----------------------------------------------------------------

namespace
{
bool SerializeKey(CInOut& ar, CGameStats::Key& key)
{
    bool ok = true;
    if (ar.BeginElement("pair1")) {
        SaveShapes::SerializeEnumName(ar, "AchievementConditionValueType", QuestConditionTable(), key.first);
        ar.EndElement("pair1");
    } else {
        ok = false;
    }
    // The call stands left of the && so that the second part is processed even when the first one
    // failed.
    return ar.SerializeInt("pair2", key.second) && ok;
}

void SerializeValues(CInOut& ar, CGameStats::Values& values)
{
    if (!ar.IsReading()) {
        for (auto& entry : values) {
            // Map keys are const, while the serializer needs a writable reference, hence the copy.
            CGameStats::Key key = entry.first;
            ar.BeginElement("k");
            SerializeKey(ar, key);
            ar.EndElement("k");
            ar.SerializeInt64("v", entry.second);
        }
        return;
    }
    // Keys and values are siblings in the saved form, so the last key read is held here until its
    // value arrives. Only the first letter of an element's name is looked at.
    CGameStats::Key key(0, 0);
    SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            // Starting from zero keeps parts of the previous key from carrying over when this one
            // is incomplete.
            key = CGameStats::Key(0, 0);
            SerializeKey(ar, key);
        } else if (first == 'v') {
            int64 value = 0;
            if (ar.SerializeInt64Text(ar.GetCurrentNode(), value))
                values[key] = value;
        }
        return true;
    });
}
} // namespace

bool CGameStats::SerializeTable(CInOut& ar, const char* name, Table& table)
{
    if (!ar.IsReading()) {
        ar.BeginElement(name);
        for (auto& difficulty : table) {
            int32 id = difficulty.first;
            ar.SerializeInt("k", id);
            ar.BeginElement("v");
            SerializeValues(ar, difficulty.second);
            ar.EndElement("v");
        }
        ar.EndElement(name);
        return true;
    }
    if (!ar.HasElement(name))
        return false;
    ar.BeginElement(name);
    int32 difficulty = 0;
    SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            difficulty = 0;
            ar.SerializeIntText(ar.GetCurrentNode(), difficulty);
        } else if (first == 'v') {
            Values values;
            SerializeValues(ar, values);
            // Replaces all values of this difficulty at once. If the table holds difficulties 1
            // and 2 and the save only 2, then 1 stays as it was and 2 is exchanged.
            table[difficulty] = std::move(values);
        }
        return true;
    });
    ar.EndElement(name);
    return true;
}

bool CGameStats::Serialize(CInOut& ar)
{
    if (m_Suspended)
        return false;
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind)
        SerializeTable(ar, kTableNames[kind], m_Values[kind]);
    for (int32 kind = 0; kind < TABLE_COUNT; ++kind) {
        int64 check = static_cast<int64>(m_Checks[kind]);
        ar.SerializeInt64(kCheckNames[kind], check);
        // The check is taken as stored and not computed from the tables just read; that is what
        // lets IsIntact detect a table that does not fit it. The casts to int64 and back keep all
        // 64 bits.
        m_Checks[kind] = static_cast<uint64>(check);
    }
    if (ar.IsReading())
        m_Changed = false;
    return true;
}

bool CGameStats::SerializeMember(CInOut& ar)
{
    if (!ar.BeginElement("GameStats"))
        return false;
    const bool result = Serialize(ar);
    // The element is closed even when Serialize refuses, so writing while suspended leaves an
    // empty "GameStats" element.
    ar.EndElement("GameStats");
    return result;
}
