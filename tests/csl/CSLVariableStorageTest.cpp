#include "csl/CSLVariableStorage.h"

#include "csl/CSLTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int32 kKeys = CCSLVariableStorage::KEY_COUNT;

int32 KeyOf(const CCSLVariableStorage& storage)
{
    const int32 handle = storage.MakeReference(0);
    return handle == CSL_INVALID_VALUE ? -1 : (handle >> CCSLVariableStorage::CELL_BITS) & (kKeys - 1);
}

// The key a bind takes: the first free one in the circle from next.
int32 ModelTake(std::set<int32>& free, int32& next)
{
    if (free.empty())
        return -1;
    auto it = free.lower_bound(next);
    if (it == free.end())
        it = free.begin();
    const int32 key = *it;
    free.erase(it);
    next = (key + 1) % kKeys;
    return key;
}

// Every key bound at once, then keys freed in runs that cross words of 64
// keys, groups of 64 words and the circle's end, and bound again: each new
// storage takes the next free key in the circle, none is handed out twice,
// and with none free a bind gets no key (and makes no handle).
TEST(CSLVariableStorage, KeysComeInTheCircleSkippingUsedOnesAndRunOut)
{
    int32 cell = 0;
    // Each bind moves the circle on, so the keys below run out after those above.
    // A bind anew never takes the key it gave back, so the old handles stay stale.
    CCSLVariableStorage turn;
    int32 before = CSL_INVALID_VALUE;
    for (int32 i = 0; i < kKeys / 2 + 300; ++i) {
        turn.Bind(&cell, 1);
        ASSERT_EQ(turn.Resolve(before), nullptr) << "bind " << i;
        before = turn.MakeReference(0);
    }
    turn.Unbind();
    std::vector<std::unique_ptr<CCSLVariableStorage>> held(kKeys);
    int32 last = -1;
    for (auto& storage : held) {
        storage = std::make_unique<CCSLVariableStorage>();
        storage->Bind(&cell, 1);
        if (KeyOf(*storage) >= 0)
            last = KeyOf(*storage);
    }
    ASSERT_GE(last, 0);
    CCSLVariableStorage none;
    none.Bind(&cell, 1);
    EXPECT_EQ(KeyOf(none), -1) << "every key is held";
    EXPECT_EQ(none.MakeReference(0), CSL_INVALID_VALUE);

    // The storages of this test by key (other live storages keep theirs).
    std::vector<CCSLVariableStorage*> byKey(kKeys, nullptr);
    for (auto& storage : held)
        if (KeyOf(*storage) >= 0)
            byKey[KeyOf(*storage)] = storage.get();
    std::set<int32> free;
    int32 next = (last + 1) % kKeys;
    const auto release = [&](int32 key) {
        if (byKey[key] && free.insert(key).second)
            byKey[key]->Unbind();
    };
    for (const int32 key : {0, 1, 63, 64, 65, 127, 4095, 4096, 4097, 8191, 12000, 70000, kKeys - 2, kKeys - 1})
        release(key);
    for (int32 key = 5000; key < 5300; key += 7)
        release(key);
    release(next);
    release((next + 1) % kKeys);
    release((next + kKeys - 1) % kKeys);
    ASSERT_FALSE(free.empty());

    std::vector<std::unique_ptr<CCSLVariableStorage>> again;
    std::set<int32> seen;
    for (size_t i = 0, count = free.size() + 1; i < count; ++i) {
        const int32 expected = ModelTake(free, next);
        again.push_back(std::make_unique<CCSLVariableStorage>());
        again.back()->Bind(&cell, 1);
        EXPECT_EQ(KeyOf(*again.back()), expected) << "bind " << i;
        if (expected >= 0) {
            EXPECT_TRUE(seen.insert(expected).second);
        }
    }
    // A key given back is the next one taken once the circle reaches it.
    const int32 back = KeyOf(*again.front());
    again.front()->Unbind();
    free.insert(back);
    CCSLVariableStorage late;
    late.Bind(&cell, 1);
    EXPECT_EQ(KeyOf(late), ModelTake(free, next));
}

// A world of many residents runs a module each with two storages: every one
// of forty thousand storages bound at once makes handles that resolve to its
// own cells only (with too few keys the later ones made none, and a native's
// out-arguments were dropped).
TEST(CSLVariableStorage, FortyThousandStoragesEachResolveTheirOwnHandles)
{
    constexpr int32 kCount = 40000;
    std::vector<int32> cells(static_cast<size_t>(kCount) * 3);
    std::vector<std::unique_ptr<CCSLVariableStorage>> storages;
    for (int32 i = 0; i < kCount; ++i) {
        storages.push_back(std::make_unique<CCSLVariableStorage>());
        storages.back()->Bind(&cells[static_cast<size_t>(i) * 3], 3);
    }
    for (int32 i = 0; i < kCount; ++i) {
        const CCSLVariableStorage& storage = *storages[static_cast<size_t>(i)];
        const int32 handle = storage.MakeReference(2);
        ASSERT_NE(handle, CSL_INVALID_VALUE) << "storage " << i;
        EXPECT_EQ(storage.Resolve(handle), &cells[static_cast<size_t>(i) * 3 + 2]);
        const CCSLVariableStorage& other = *storages[static_cast<size_t>((i + 1) % kCount)];
        EXPECT_EQ(other.Resolve(handle), nullptr);
    }
    // The last cell a handle can address, and the first it cannot.
    std::vector<int32> large(static_cast<size_t>(CCSLVariableStorage::MAX_REFERENCED_CELLS) + 1);
    CCSLVariableStorage wide;
    wide.Bind(large.data(), static_cast<int32>(large.size()));
    const int32 last = wide.MakeReference(CCSLVariableStorage::MAX_REFERENCED_CELLS - 1);
    EXPECT_EQ(wide.Resolve(last), &large[large.size() - 2]);
    EXPECT_EQ(wide.MakeReference(CCSLVariableStorage::MAX_REFERENCED_CELLS), CSL_INVALID_VALUE);
}

} // namespace
