#pragma once
// A script's variable cells (module variables, or the locals of a module)
// and the references that native functions read and write them through.
// A reference is a checked handle, not an address: it packs the storage's key
// and a cell index into a script value, and only the storage holding that key
// resolves it. A handle of a storage that is gone or was bound anew, of
// another storage, or past the end resolves to nothing, so a native function
// can never reach memory outside the calling script's cells. Keys are unique
// among live storages and handed out in a circle, so a key comes back only
// after all the others were used. Game thread only.

#include "platform/PlatformTypes.h"

class CCSLVariableStorage {
public:
    // Handle layout: bit 31 clear, bit 30 set, bits 13-29 key, bits 0-12
    // cell. Every module may bind two storages, and a large world runs tens
    // of thousands of modules: the keys must outnumber them, or a module's
    // references would all be refused.
    static constexpr int32 CELL_BITS = 13;
    static constexpr int32 KEY_COUNT = 1 << (30 - CELL_BITS);
    static constexpr int32 MAX_REFERENCED_CELLS = 1 << CELL_BITS;

    CCSLVariableStorage() = default;
    ~CCSLVariableStorage();
    CCSLVariableStorage(const CCSLVariableStorage&) = delete;
    CCSLVariableStorage& operator=(const CCSLVariableStorage&) = delete;

    // Uses count cells at values (owned by the caller) and takes a new key,
    // which makes every handle made before unresolvable. Null or a count
    // below 1 binds nothing.
    void Bind(int32* values, int32 count);
    void Unbind();

    int32* GetValues() const { return m_pValues; }
    int32 GetCount() const { return m_Count; }
    // The cell, or null outside the storage.
    int32* GetCell(int32 index) const
    {
        return index >= 0 && index < m_Count ? m_pValues + index : nullptr;
    }

    // The handle of a cell, CSL_INVALID_VALUE for a cell outside the storage
    // or beyond what a handle can address, or when no key was free.
    int32 MakeReference(int32 index) const;
    // The cell a handle of this storage stands for, or null.
    int32* Resolve(int32 handle) const;

private:
    int32* m_pValues = nullptr;
    int32 m_Count = 0;
    int32 m_Key = -1;
};
