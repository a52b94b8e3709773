/*
 * Checks how the way step factory hands out steps from one pool per step type and takes them back.
 * Steps are created through a helper that picks the call for a type, and the pool figures are read
 * before and after to follow blocks and free entries. Freed steps are reused last in, first out,
 * so the cases can predict which address comes next, and placeholders must clear what the previous
 * use left behind. The last case covers the pointer to the current factory, which is shared by the
 * whole program.
 */
#include "WayStepTestSupport.h"

#include <functional>
#include <vector>

namespace {

using WayStepFactoryTest = WayStepFactoryFixture;

// One create per kind, with arguments that make a valid step.
CWayStep* CreateOf(CWayStepFactory& factory, int32 type)
{
    const CFixedVector3 a = At(0, 0);
    const CFixedVector3 b = At(4 * kUnit, 0);
    switch (type) {
    case WAYSTEP_TURNCOS:
        return factory.CreateTurnCos(a, 0, 0x5A000, 0x5A000);
    case WAYSTEP_STILL:
        return factory.CreateStill(a, 0);
    case WAYSTEP_CONSTANT:
        return factory.CreateConstant(a, b, kUnit);
    case WAYSTEP_CONSTANTTURN:
        return factory.CreateConstantTurn(a, b, kUnit, 0, 0x5A000);
    case WAYSTEP_CONSTANTCIRCLE:
        return factory.CreateConstantCircle(a, b, kUnit, 0x5A000, 0x5A000);
    case WAYSTEP_ACCELERATED:
        return factory.CreateAccelerated(a, b, 0, kUnit);
    case WAYSTEP_CONSTANTDIR:
        return factory.CreateConstantDir(a, b, b, b, kUnit, 100);
    default:
        return nullptr;
    }
}

} // namespace

TEST_F(WayStepFactoryTest, PoolsStartWithTheirFirstBlocksAndBlockSizes)
{
    // A pool that starts filled has a first block four times its normal size, such as 8192 against
    // 2048. The others allocate nothing until their first step is created. Types outside the valid
    // range give zero for all three figures.
    const struct {
        int32 type;
        uint32 blocks, free, itemsPerBlock;
    } cases[] = {
        {WAYSTEP_TURNCOS, 1, 8192, 2048},
        {WAYSTEP_CONSTANTTURN, 1, 2048, 512},
        {WAYSTEP_CONSTANT, 1, 8192, 2048},
        {WAYSTEP_CONSTANTDIR, 0, 0, 128},
        {WAYSTEP_ACCELERATED, 0, 0, 128},
        {WAYSTEP_CONSTANTCIRCLE, 0, 0, 128},
        {WAYSTEP_STILL, 0, 0, 128},
        {7, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CWayStepFactory::SPoolFigures figures = m_Factory.GetPoolFigures(c.type);
        EXPECT_EQ(figures.m_BlockCount, c.blocks) << c.type;
        EXPECT_EQ(figures.m_FreeCount, c.free) << c.type;
        EXPECT_EQ(figures.m_ItemsPerBlock, c.itemsPerBlock) << c.type;
    }
}

TEST_F(WayStepFactoryTest, EveryKindComesFromItsPoolAndGoesBackByItsType)
{
    for (int32 type = 0; type < WAYSTEP_TYPECOUNT; ++type) {
        SCOPED_TRACE(type);
        CWayStep* first = CreateOf(m_Factory, type);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetType(), type);
        EXPECT_TRUE(first->IsValid());
        // Read after the first create, because that call may have to allocate the pool's first
        // block. The second create takes one more entry and the two frees return both, which
        // leaves one more free than here.
        const uint32 freeAfterCreate = m_Factory.GetPoolFigures(type).m_FreeCount;
        CWayStep* second = CreateOf(m_Factory, type);
        EXPECT_NE(second, first);
        // The most recently freed step comes out first.
        m_Factory.FreeWayStep(first);
        m_Factory.FreeWayStep(second);
        EXPECT_EQ(m_Factory.GetPoolFigures(type).m_FreeCount, freeAfterCreate + 1);
        EXPECT_EQ(CreateOf(m_Factory, type), second);
        EXPECT_EQ(CreateOf(m_Factory, type), first);
        // Both steps go back so that the counts taken after the loop start from pools with nothing
        // in use.
        m_Factory.FreeWayStep(first);
        m_Factory.FreeWayStep(second);
    }
    // Freeing touches only the step's own pool.
    const uint32 stills = m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount;
    const uint32 constants = m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount;
    // One create and one free in the same pool cancel out, so the still count must match as well.
    m_Factory.FreeWayStep(m_Factory.CreateStill(At(0, 0), 0));
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount, stills);
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount, constants);
    m_Factory.FreeWayStep(nullptr);
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount, stills);
}

TEST_F(WayStepFactoryTest, EmptyPoolsGrowByOneBlockOfTheirSize)
{
    const struct {
        int32 type;
        uint32 firstBlock, blockSize;
    } cases[] = {
        {WAYSTEP_TURNCOS, 8192, 2048},
        {WAYSTEP_CONSTANTTURN, 2048, 512},
        {WAYSTEP_STILL, 0, 128},
        {WAYSTEP_ACCELERATED, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<CWayStep*> held;
        // Drains the first block exactly. For pools that start empty the loop does not run, and
        // the next create allocates their first block.
        for (uint32 i = 0; i < c.firstBlock; ++i)
            held.push_back(CreateOf(m_Factory, c.type));
        EXPECT_EQ(m_Factory.GetPoolFigures(c.type).m_FreeCount, 0u);
        held.push_back(CreateOf(m_Factory, c.type));
        const CWayStepFactory::SPoolFigures grown = m_Factory.GetPoolFigures(c.type);
        EXPECT_EQ(grown.m_BlockCount, c.firstBlock > 0 ? 2u : 1u);
        // The create that triggers the growth takes one entry of the new block: 2047 of 2048 are
        // left for the turn step, 127 of 128 for the still step.
        EXPECT_EQ(grown.m_FreeCount, c.blockSize - 1);
        for (CWayStep* step : held)
            m_Factory.FreeWayStep(step);
        // Blocks stay with the pool when their steps are freed, so the turn pool ends with 8192 +
        // 2048 = 10240 free entries.
        EXPECT_EQ(m_Factory.GetPoolFigures(c.type).m_FreeCount, c.firstBlock + c.blockSize);
    }
}

TEST_F(WayStepFactoryTest, PlaceholdersAreDefaultStepsOfTheirType)
{
    // A reused step must not carry the members of its last use into a load.
    CWayStepConstant* used = m_Factory.CreateConstant(At(1, 2, 3), At(9 * kUnit, 0), kUnit);
    m_Factory.FreeWayStep(used);
    CWayStep* placeholder = m_Factory.CreatePlaceholder(WAYSTEP_CONSTANT);
    // The checks below read through the old pointer, which is valid again only if the placeholder
    // took over the same entry. That is why this assertion ends the test on failure.
    ASSERT_EQ(placeholder, used);
    EXPECT_TRUE(SamePosition(used->m_ptStart, At(0, 0)));
    EXPECT_TRUE(SamePosition(used->m_ptWay, At(0, 0)));
    EXPECT_EQ(used->m_Velocity, 0);
    EXPECT_EQ(used->m_iTimelength, 0);

    for (int32 type = 0; type < WAYSTEP_TYPECOUNT; ++type) {
        CWayStep* step = m_Factory.CreatePlaceholder(type);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->GetType(), type);
        // Only the still step is valid without a length.
        EXPECT_EQ(step->IsValid(), type == WAYSTEP_STILL) << type;
        m_Factory.FreeWayStep(step);
    }
    EXPECT_EQ(m_Factory.CreatePlaceholder(7), nullptr);
    EXPECT_EQ(m_Factory.CreatePlaceholder(-1), nullptr);
}

TEST_F(WayStepFactoryTest, TheCurrentFactoryIsPublishedAndWithdrawn)
{
    EXPECT_EQ(CWayStepFactory::GetCurrent(), &m_Factory);
    {
        CWayStepFactory other;
        CWayStepFactory::Publish(&other);
        EXPECT_EQ(CWayStepFactory::GetCurrent(), &other);
        // Withdrawing a factory that is not current changes nothing.
        CWayStepFactory::Withdraw(&m_Factory);
        EXPECT_EQ(CWayStepFactory::GetCurrent(), &other);
        // Must happen before the inner scope ends, or the shared pointer would still refer to a
        // destroyed factory.
        CWayStepFactory::Withdraw(&other);
        EXPECT_EQ(CWayStepFactory::GetCurrent(), nullptr);
    }
    // Withdrawing does not bring back the factory published earlier, so the fixture's own one is
    // published again.
    CWayStepFactory::Publish(&m_Factory);
}
