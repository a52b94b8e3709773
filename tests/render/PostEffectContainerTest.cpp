// The post-effect library as a container: what it owns and frees, in
// which order, and what outlives a reload of the file.

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectSequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// An effect that counts its own destructions.
class CCountedEffect : public CPostEffect
{
public:
    // The counter is held by reference, so it must outlive the effect. The tests therefore declare
    // it before the library that frees the effects.
    CCountedEffect(const std::string& name, int32& deaths) : CPostEffect(name, nullptr, nullptr), m_Deaths(deaths) {}
    ~CCountedEffect() override { ++m_Deaths; }
    int32& m_Deaths;
};

// The library with its members in reach.
class CLibrary : public CPostEffectSequencer
{
public:
    std::vector<CPostEffect*>& Chain() { return m_Chain; }
    std::vector<CPostEffect*>& Effects() { return m_Effects; }
    std::vector<CPostEffectSequence*>& Sequences() { return m_Sequences; }
    std::vector<std::string>& Started() { return m_StartedSequences; }
    const std::map<std::string, CPostEffect*>& EffectIndex() const { return m_EffectIndex; }
};

} // namespace

TEST(PostEffectContainer, AFreshLibraryHoldsNothingAndGoesWithoutAParser)
{
    // Allocated so that destroying an empty library is a step of the test itself.
    auto* library = new CLibrary;
    EXPECT_TRUE(library->Chain().empty());
    EXPECT_TRUE(library->Effects().empty());
    EXPECT_EQ(library->GetSequenceCount(), 0u);
    EXPECT_EQ(library->GetParser(), nullptr);
    EXPECT_EQ(library->GetCurrentEffect(), 0);
    delete library;
}

TEST(PostEffectContainer, EveryOwnedEffectIsFreedOnceWhateverTheChainAndTheIndexHold)
{
    int32 deaths = 0;
    {
        // The inner block ends the library's life before the last check, so that the destructor's
        // work is counted too.
        CLibrary library;
        auto* first = new CCountedEffect("BLUR", deaths);
        auto* second = new CCountedEffect("BLUR", deaths);
        auto* other = new CCountedEffect("TONE", deaths);
        library.AddEffect(first);
        library.AddEffect(second);
        library.AddEffect(other);
        // The second BLUR is in the owned list but not in the index, so freeing by the index alone
        // would miss it.
        EXPECT_EQ(library.FindEffect("BLUR"), first) << "the first of a name keeps the entry";
        EXPECT_EQ(library.Effects().size(), 3u);
        // One effect twice in the chain, and a null entry in the list.
        library.Chain() = {other, other, first};
        library.Effects().push_back(nullptr);
        library.Started() = {"SEQ_A", "SEQ_A", "SEQ_MISSING"};
        // Freeing follows the owned list, where each effect stands once. TONE is twice in the
        // chain and the second BLUR not at all, yet the count is exactly three.
        library.Clear();
        EXPECT_EQ(deaths, 3) << "the derived destructor runs through the base, once each";
        EXPECT_TRUE(library.Chain().empty());
        EXPECT_TRUE(library.EffectIndex().empty());
        EXPECT_EQ(library.Started(), (std::vector<std::string> {"SEQ_A", "SEQ_A", "SEQ_MISSING"}))
            << "the started sequences outlive a reload";
        // The library can be filled again after Clear. This effect is left to the destructor,
        // which raises the count from 3 to 4.
        library.AddEffect(new CCountedEffect("AGAIN", deaths));
        library.Sequences().push_back(nullptr);
    }
    EXPECT_EQ(deaths, 4) << "the destructor frees what is left and skips null entries";
}

TEST(PostEffectContainer, ANamesOrderIsByteWise)
{
    int32 deaths = 0;
    CLibrary library;
    // Strings compare as unsigned bytes: B (0x42) comes before a (0x61), a prefix before the
    // longer name, and the two-byte character starting with 0xC3 after all ASCII letters. A
    // locale-aware or case-blind order would arrange them differently.
    for (const char* name : {"b", "B", "ba", "\xC3\xA9", "a"})
        library.AddEffect(new CCountedEffect(name, deaths));
    std::vector<std::string> order;
    for (const auto& entry : library.EffectIndex())
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string> {"B", "a", "b", "ba", "\xC3\xA9"}));
}
