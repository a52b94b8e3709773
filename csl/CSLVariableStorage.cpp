#include "csl/CSLVariableStorage.h"

#include "csl/CSLTypes.h"

#include <bit>
#include <cstdint>

namespace
{

constexpr uint32 HANDLE_MARK = 0x40000000u;
constexpr uint32 HANDLE_MARK_MASK = 0xC0000000u;
constexpr int32 KEY_SHIFT = CCSLVariableStorage::CELL_BITS;
constexpr uint32 CELL_MASK = (1u << CCSLVariableStorage::CELL_BITS) - 1;

// Which keys live storages hold: a bit per key in 64-bit words, and a bit
// per word that still has a free key, so that taking the next free key in
// the circle skips whole used words instead of testing keys one by one.
struct CKeyTable {
    static constexpr int32 WORD_COUNT = CCSLVariableStorage::KEY_COUNT / 64;
    static constexpr int32 SUMMARY_COUNT = (WORD_COUNT + 63) / 64;
    static_assert(CCSLVariableStorage::KEY_COUNT % 64 == 0);

    uint64_t m_Used[WORD_COUNT] = {};
    // Bit w: word w has a clear bit.
    uint64_t m_HasFree[SUMMARY_COUNT] = {};
    int32 m_Next = 0;

    CKeyTable()
    {
        for (int32 word = 0; word < WORD_COUNT; ++word)
            m_HasFree[word / 64] |= uint64_t(1) << (word % 64);
    }

    // The first free key at or after from (no wrap), or -1.
    int32 FreeFrom(int32 from) const
    {
        int32 word = from / 64;
        const uint64_t here = ~m_Used[word] & (~uint64_t(0) << (from % 64));
        if (here)
            return word * 64 + std::countr_zero(here);
        for (int32 summary = (word + 1) / 64; summary < SUMMARY_COUNT; ++summary) {
            uint64_t bits = m_HasFree[summary];
            const int32 first = summary * 64;
            if (word + 1 > first)
                bits &= ~uint64_t(0) << (word + 1 - first);
            if (bits) {
                const int32 found = first + std::countr_zero(bits);
                return found * 64 + std::countr_zero(~m_Used[found]);
            }
        }
        return -1;
    }

    // The next free key in the circle from m_Next, marked used; -1 when none is free.
    int32 Take()
    {
        int32 key = FreeFrom(m_Next);
        if (key < 0 && m_Next > 0)
            key = FreeFrom(0);
        if (key < 0)
            return -1;
        m_Next = (key + 1) % CCSLVariableStorage::KEY_COUNT;
        m_Used[key / 64] |= uint64_t(1) << (key % 64);
        if (~m_Used[key / 64] == 0)
            m_HasFree[key / 64 / 64] &= ~(uint64_t(1) << (key / 64 % 64));
        return key;
    }

    void Release(int32 key)
    {
        m_Used[key / 64] &= ~(uint64_t(1) << (key % 64));
        m_HasFree[key / 64 / 64] |= uint64_t(1) << (key / 64 % 64);
    }
};

CKeyTable& Keys()
{
    // Never destroyed: storages of static objects may unbind at exit.
    static CKeyTable* s_Keys = new CKeyTable();
    return *s_Keys;
}

} // namespace

CCSLVariableStorage::~CCSLVariableStorage()
{
    Unbind();
}

void CCSLVariableStorage::Bind(int32* values, int32 count)
{
    Unbind();
    if (!values || count < 1)
        return;
    m_pValues = values;
    m_Count = count;
    m_Key = Keys().Take();
}

void CCSLVariableStorage::Unbind()
{
    if (m_Key >= 0)
        Keys().Release(m_Key);
    m_Key = -1;
    m_pValues = nullptr;
    m_Count = 0;
}

int32 CCSLVariableStorage::MakeReference(int32 index) const
{
    if (m_Key < 0 || !GetCell(index) || index >= MAX_REFERENCED_CELLS)
        return CSL_INVALID_VALUE;
    return static_cast<int32>(HANDLE_MARK | (static_cast<uint32>(m_Key) << KEY_SHIFT) | static_cast<uint32>(index));
}

int32* CCSLVariableStorage::Resolve(int32 handle) const
{
    uint32 bits = static_cast<uint32>(handle);
    if (m_Key < 0 || (bits & HANDLE_MARK_MASK) != HANDLE_MARK ||
        static_cast<int32>((bits & ~HANDLE_MARK_MASK) >> KEY_SHIFT) != m_Key)
        return nullptr;
    return GetCell(static_cast<int32>(bits & CELL_MASK));
}
