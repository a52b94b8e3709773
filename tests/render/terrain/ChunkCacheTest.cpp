#include "render/terrain/ChunkCache.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct SData
{
    std::string made;
};

// The caller's side of a fetch: an empty slot gets a new object named after
// the chunk; the result and the object handed out are recorded.
class CFetcher
{
public:
    explicit CFetcher(int32 capacity) : m_Cache(capacity) {}

    using Cache = CCache<SData*>;
    Cache::identifier*& Id(char chunk) { return m_Ids[static_cast<size_t>(chunk - 'A')]; }
    SData* Fetch(char chunk, int32* result = nullptr)
    {
        Cache::identifier*& id = Id(chunk);
        if (id == nullptr)
            id = m_Cache.NewIdentifier();
        SData** slot = nullptr;
        const int32 r = m_Cache.Acquire(id, &slot);
        if (result)
            *result = r;
        if (r == Cache::ACQUIRE_EMPTY) {
            m_Objects.push_back(std::make_unique<SData>(SData {std::string(1, chunk)}));
            *slot = m_Objects.back().get();
        }
        return *slot;
    }
    SData* Object(char chunk) const
    {
        for (const auto& object : m_Objects)
            if (object->made == std::string(1, chunk))
                return object.get();
        return nullptr;
    }

    Cache m_Cache;
    Cache::identifier* m_Ids[8] = {};
    // The cache never frees an object: the test owns them.
    std::vector<std::unique_ptr<SData>> m_Objects;
};

TEST(ChunkCache, FetchesWithCapacityTwoEvictTheLeastRecentlyUsedAndHandItsObjectOn)
{
    struct Step
    {
        char chunk;
        int32 result;
        char object;
    };
    // A and B are new, A is its own again; C takes B's object (A was used
    // last), B then takes A's, and A takes B's back from C.
    const Step steps[] = {{'A', 2, 'A'}, {'B', 2, 'B'}, {'A', 0, 'A'}, {'C', 1, 'B'}, {'B', 1, 'A'}, {'A', 1, 'B'}};
    CFetcher fetcher(2);
    for (const Step& step : steps) {
        int32 result = -1;
        SData* data = fetcher.Fetch(step.chunk, &result);
        EXPECT_EQ(result, step.result) << step.chunk;
        ASSERT_NE(data, nullptr) << step.chunk;
        EXPECT_EQ(data->made, std::string(1, step.object)) << step.chunk;
        EXPECT_LE(fetcher.m_Cache.GetValidCount(), 2);
    }
    EXPECT_EQ(fetcher.m_Objects.size(), 2u) << "evictions make no objects";
    EXPECT_FALSE(fetcher.m_Cache.IsValid(fetcher.Id('C'))) << "evicted by B";
    EXPECT_TRUE(fetcher.m_Cache.IsValid(fetcher.Id('A')));
    EXPECT_TRUE(fetcher.m_Cache.IsValid(fetcher.Id('B')));
    EXPECT_EQ(fetcher.m_Cache.GetRecency().front(), fetcher.Id('A'));
}

TEST(ChunkCache, AReleasedObjectServesTheNextNewChunkBeforeAnyIsMade)
{
    CFetcher fetcher(4);
    SData* a = fetcher.Fetch('A');
    fetcher.Fetch('B');
    fetcher.m_Cache.Release(fetcher.Id('A'));
    fetcher.Id('A') = nullptr;
    EXPECT_EQ(fetcher.m_Cache.GetValidCount(), 1);
    ASSERT_EQ(fetcher.m_Cache.GetFreeValues().size(), 1u);
    int32 result = -1;
    EXPECT_EQ(fetcher.Fetch('C', &result), a);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(fetcher.m_Cache.GetFreeValues().empty());
    // The pool hands the released identifier out again, fresh.
    CCache<SData*>::identifier* again = fetcher.m_Cache.NewIdentifier();
    EXPECT_FALSE(fetcher.m_Cache.IsValid(again));
    fetcher.m_Cache.Release(again);
    // Releasing null does nothing.
    fetcher.m_Cache.Release(nullptr);
    EXPECT_EQ(fetcher.m_Cache.GetValidCount(), 2);
}

TEST(ChunkCache, ANullIdentifierGivesANullSlotAndOne)
{
    CCache<SData*> cache(2);
    SData* unused = nullptr;
    SData** slot = &unused;
    EXPECT_EQ(cache.Acquire(nullptr, &slot), 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(cache.GetValidCount(), 0);
}

TEST(ChunkCache, RaisingTheCapacityKeepsEveryEntryAndLoweringItFreesTheOldestObjects)
{
    CFetcher fetcher(3);
    SData* a = fetcher.Fetch('A');
    SData* b = fetcher.Fetch('B');
    fetcher.Fetch('C');
    fetcher.m_Cache.SetCapacity(6);
    int32 result = -1;
    fetcher.Fetch('D', &result);
    EXPECT_EQ(result, 2) << "room for a new entry";
    EXPECT_EQ(fetcher.m_Cache.GetValidCount(), 4);
    // Lowered to 2: A and B, the oldest, lose their entries; their objects
    // stay with the cache and serve the next new chunks.
    fetcher.m_Cache.SetCapacity(2);
    EXPECT_EQ(fetcher.m_Cache.GetCapacity(), 2);
    EXPECT_EQ(fetcher.m_Cache.GetValidCount(), 2);
    EXPECT_FALSE(fetcher.m_Cache.IsValid(fetcher.Id('A')));
    EXPECT_FALSE(fetcher.m_Cache.IsValid(fetcher.Id('B')));
    EXPECT_EQ(fetcher.m_Cache.GetFreeValues(), (std::list<SData*> {a, b}));
    // Everything held, in slots or free, is handed over once.
    std::vector<std::string> taken;
    fetcher.m_Cache.TakeAllValues([&](SData* data) { taken.push_back(data->made); });
    EXPECT_EQ(taken, (std::vector<std::string> {"C", "D", "A", "B"}));
    EXPECT_TRUE(fetcher.m_Cache.GetFreeValues().empty());
    for (SData* value : fetcher.m_Cache.GetUsedValues())
        EXPECT_EQ(value, nullptr);
}

} // namespace
