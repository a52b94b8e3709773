#include "csl/CSLVariableStorage.h"

#include "csl/CSLTypes.h"

#include <vector>

namespace
{

constexpr uint32 HANDLE_MARK = 0x40000000u;
constexpr uint32 HANDLE_MARK_MASK = 0xC0000000u;
constexpr int32 KEY_SHIFT = 16;
constexpr uint32 CELL_MASK = 0xFFFFu;

// Which keys live storages hold.
struct CKeyTable {
    std::vector<bool> m_Used = std::vector<bool>(CCSLVariableStorage::KEY_COUNT);
    int32 m_Next = 0;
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
    CKeyTable& keys = Keys();
    for (int32 tried = 0; tried < KEY_COUNT; ++tried) {
        int32 key = keys.m_Next;
        keys.m_Next = (keys.m_Next + 1) % KEY_COUNT;
        if (!keys.m_Used[static_cast<size_t>(key)]) {
            keys.m_Used[static_cast<size_t>(key)] = true;
            m_Key = key;
            return;
        }
    }
}

void CCSLVariableStorage::Unbind()
{
    if (m_Key >= 0)
        Keys().m_Used[static_cast<size_t>(m_Key)] = false;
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
