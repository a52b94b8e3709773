#pragma once
// The game statistics of a player or of a player profile: the smallest, the
// largest and the summed value reported per key (difficulty, value type, sub
// id). Each table carries a check value over its contents with a seed of the
// owner's; a table whose stored check value no longer matches (an edited
// savegame or profile) makes the whole object refuse further updates.
//
// Why it is built this way:
// - Ordered maps throughout: the check values hash the tables in key order,
//   so every machine computes the same words.
// - The seeds and masks are plain constants of the program: the check guards
//   against casual editing, it is not a secret.
// - Only the four play-time value types are recorded; the others are named
//   so that conditions can ask for them and find nothing.

#include "platform/PlatformTypes.h"

#include <map>
#include <utility>

class CInOut;

class CGameStats
{
public:
    // (value type, sub id), ordered by type, then sub id.
    using Key = std::pair<int32, int32>;
    using Values = std::map<Key, int64>;
    // Difficulty -> values.
    using Table = std::map<int32, Values>;

    enum ETableKind : int32 { TABLE_MIN = 0, TABLE_MAX = 1, TABLE_SUM = 2, TABLE_COUNT = 3 };
    // The value types the updates record.
    enum ERecordedType : int32 {
        VALUE_PLAYTIME = 89,
        VALUE_PLAYTIME_IN_PERSPECTIVE = 90,
        VALUE_CONTINUOUS_PLAYTIME = 91,
        VALUE_GAMETIME_ACCELERATED = 93,
    };

    // Default seeds, empty tables with their check values, both flags clear.
    CGameStats();

    // Empties the tables (the check values stay as stored).
    void Destroy();
    // Seeds from two numbers of the owner (low words from a, high words from
    // b, each through its own mask); all check values are recomputed.
    void SetSeeds(int32 a, int32 b);

    // False at once while suspended; reading merges per difficulty and clears
    // the changed flag.
    bool Serialize(CInOut& ar);
    // The member element "GameStats" around Serialize; reading fails without it.
    bool SerializeMember(CInOut& ar);

    // True while suspended, else whether every check value matches its table.
    bool IsIntact() const;
    void RecomputeChecks();

    // Updates: nothing when not intact or for a type that is not recorded.
    void SetMin(int32 difficulty, int32 type, int32 subId, int64 value);
    void SetMax(int32 difficulty, int32 type, int32 subId, int64 value);
    void AddSum(int32 difficulty, int32 type, int32 subId, int64 value);

    // Keyed queries of one difficulty: false (output untouched) when the
    // difficulty or the key is absent.
    bool GetMin(int32 type, int32 subId, int32 difficulty, int64& out) const;
    bool GetMax(int32 type, int32 subId, int32 difficulty, int64& out) const;
    bool GetSum(int32 type, int32 subId, int32 difficulty, int64& out) const;
    // Over every difficulty holding the key; false when none (a sum gives 0).
    bool GetMinAllDifficulties(int32 type, int32 subId, int64& out) const;
    bool GetMaxAllDifficulties(int32 type, int32 subId, int64& out) const;
    bool GetSumAllDifficulties(int32 type, int32 subId, int64& out) const;
    // The same under the name the menus use: the sum over every context key.
    bool GetSumOverContexts(int32 type, int32 subId, int64& out) const { return GetSumAllDifficulties(type, subId, out); }
    // Over every key of the type in one difficulty: false when the difficulty
    // is absent (output untouched) or holds no such key (a sum gives 0).
    bool GetMinOfType(int32 difficulty, int32 type, int64& out) const;
    bool GetMaxOfType(int32 difficulty, int32 type, int64& out) const;
    bool GetSumOfType(int32 difficulty, int32 type, int64& out) const;
    // The same over all difficulties.
    bool GetMinOfTypeAll(int32 type, int64& out) const;
    bool GetMaxOfTypeAll(int32 type, int64& out) const;
    bool GetSumOfTypeAll(int32 type, int64& out) const;
    // The queries above by table kind; another kind answers false.
    bool Get(int32 kind, int32 type, int32 subId, int32 difficulty, int64& out) const;
    bool GetAllDifficulties(int32 kind, int32 type, int32 subId, int64& out) const;
    bool GetOfType(int32 kind, int32 difficulty, int32 type, int64& out) const;
    bool GetOfTypeAll(int32 kind, int32 type, int64& out) const;

    // The batch mode of the statistics pass: the integrity test passes and
    // saving is refused while suspended.
    void SetSuspended(bool suspended) { m_Suspended = suspended; }
    bool IsSuspended() const { return m_Suspended; }
    bool IsChanged() const { return m_Changed; }

    const Table& GetTable(int32 kind) const { return m_Values[kind]; }
    uint64 GetCheck(int32 kind) const { return m_Checks[kind]; }
    uint64 GetSeed(int32 kind) const { return m_Seeds[kind]; }

    static bool IsRecordedType(int32 type);
    // The table's check value: MurmurHash64A over two words per key with the
    // variations the stored values depend on (see the .cpp).
    static uint64 ComputeCheck(const Table& table, uint64 seed);

private:
    // SetMin, SetMax and AddSum.
    void Update(int32 kind, int32 difficulty, int32 type, int32 subId, int64 value);
    bool SerializeTable(CInOut& ar, const char* name, Table& table);

    uint64 m_Seeds[TABLE_COUNT];
    Table m_Values[TABLE_COUNT];
    uint64 m_Checks[TABLE_COUNT] = {};
    bool m_Changed = false;
    bool m_Suspended = false;
};
