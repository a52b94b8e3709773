/*
 * Exercises a chain of way steps: how it adds up the steps' times, picks the step for a given
 * moment, and writes and reads itself as text or binary. Steps come from a factory, pass to the
 * chain through Append, and go back to the published factory when the chain is cleared or
 * destroyed. Publishing order therefore matters: a chain has to be emptied while the factory that
 * made its steps is still the published one. The helpers sample a chain over its whole time and
 * pass it through an in-memory file, so that a loaded chain can be compared with the saved one.
 */
#include "WayStepTestSupport.h"

#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using WayStepListTest = WayStepFactoryFixture;

// One step of every kind, with values that are not round.
void FillWithEveryKind(CWayStepFactory& factory, CWayStepList& list)
{
    // Other tests rely on this order and mix: the read-back test checks the kinds by index, with
    // the circle at 4, and the pool test counts on exactly one constant and one still step.
    list.Append(factory.CreateTurnCos(At(100, 200, 300), 17 * 4096 + 5, -123 * 4096 + 77, 33 * 4096));
    // 0x190000 is 400 * 4096, or 400 degrees. A still step keeps its direction unnormalised, so a
    // round trip that folded it to 40 degrees would show up.
    list.Append(factory.CreateStill(At(-5, 6, 7), 0x190000));
    list.Append(factory.CreateConstant(At(1000, 2000, 30), At(9 * kUnit + 13, -7 * kUnit, 31), 5 * kUnit + 3));
    list.Append(factory.CreateConstantTurn(At(5, 5), At(-20000, 31000, 9), 6000, 10 * 4096, 170 * 4096));
    // The tangent at this offset is about 22 degrees and a positive rotation adds 180, so the
    // stored start direction is about 202 degrees. The read-back test needs it to lie beyond 180.
    list.Append(factory.CreateConstantCircle(At(3 * kUnit, 4 * kUnit, 8), At(-2 * kUnit - 7, 5 * kUnit, 1), 6144,
                                             2048 * 40, 77 * 4096 + 3));
    list.Append(factory.CreateAccelerated(At(12, -34, 56), At(30000, 40000, 50), 1024, 7000));
    // This kind is given its length directly, here 10 ms. That is longer than the 7 ms sampling
    // step of the read-back test, so at least one sample falls inside it.
    list.Append(factory.CreateConstantDir(At(0, 0), At(kUnit, kUnit), At(7, 8), At(9000, -9000, 3), kUnit, 10));
}

// The state of a chain at one moment. Direction and velocity are raw values in which 4096 is one
// degree or one unit per second. They need start values because Evaluate leaves its outputs alone
// on an empty chain.
struct SState {
    CFixedVector3 position;
    int64 direction = 0;
    int64 velocity = 0;
};

// Starts one step before time 0 and runs beyond the end, so times outside the chain are compared
// as well. With a length of 1499 and a step of 7 the limit is 1513, and the samples run -7, 0, 7
// and so on up to 1512.
std::vector<SState> Sample(const CWayStepList& list, int32 step)
{
    std::vector<SState> states;
    for (int32 t = -step; t <= list.GetTimeLength() + 2 * step; t += step) {
        SState s;
        list.Evaluate(t, s.position, s.direction, s.velocity);
        states.push_back(s);
    }
    return states;
}

void ExpectSameStates(const std::vector<SState>& a, const std::vector<SState>& b)
{
    // Must come before the loop, which indexes b by the size of a. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(SamePosition(a[i].position, b[i].position)) << i;
        EXPECT_EQ(a[i].direction, b[i].direction) << i;
        EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
    }
}

std::string Write(bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        // The inner scope destroys the archive before the text is taken, so anything it still
        // writes at that point is included.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        body(archive);
    }
    return file.Text();
}

// A chain inside "m_wslMove", the way a walking unit stores it.
std::string WriteChain(CWayStepList& list, bool binary)
{
    return Write(binary, [&](CInOut& archive) {
        archive.BeginElement("m_wslMove");
        EXPECT_TRUE(list.Serialize(archive));
        archive.EndElement("m_wslMove");
    });
}

// Counterpart of WriteChain: the second argument of Open is true here for reading and false there
// for writing, and the binary flag has to match the one used to write. False means that the file
// did not open, the element was missing or the chain refused to read.
bool ReadChain(const std::string& bytes, bool binary, CWayStepList& list)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("m_wslMove"))
        return false;
    const bool result = list.Serialize(archive);
    archive.EndElement("m_wslMove");
    return result;
}

// The text form of a position member: 24 raw bytes x, z, height.
std::string RawPosition(const char* name, int64 x, int64 z, int64 height)
{
    const int64 xzy[3] = {x, z, height};
    // The values are mostly zero bytes, so the length is given explicitly and the parts are joined
    // as std::string, which does not stop at a zero byte.
    std::string bytes(24, '\0');
    std::memcpy(bytes.data(), xzy, 24);
    return std::string("<") + name + ">CDATA[" + LE32(24) + bytes + "]</" + name + ">";
}

} // namespace

TEST_F(WayStepListTest, TheBoundaryBelongsToTheNextStep)
{
    CWayStepList list;
    // 1000 ms along x, then 500 ms along z.
    list.Append(m_Factory.CreateConstant(At(0, 0), At(4 * kUnit, 0), 4 * kUnit));
    // The odd speed does two jobs. It tells the two steps apart by velocity, and it makes the time
    // truncate: 8192 * 4096 / 16385 gives 2047, and 2047 * 1000 >> 12 gives 499 instead of 500.
    list.Append(m_Factory.CreateConstant(At(4 * kUnit, 0), At(4 * kUnit, 2 * kUnit), 4 * kUnit + 1));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetTimeLength(), 1000 + 499);
    const struct {
        int32 time;
        CFixedVector3 position;
        int64 direction;
        int64 velocity;
    } cases[] = {
        {0, At(0, 0), 0, 4 * kUnit},
        {999, At(4 * kUnit - 17, 0), 0, 4 * kUnit},
        {1000, At(4 * kUnit, 0), 0x5A000, 4 * kUnit + 1},  // the second step at its time 0
        {1498, At(4 * kUnit, 2 * kUnit - 17), 0x5A000, 4 * kUnit + 1},
        {1499, At(4 * kUnit, 2 * kUnit), 0x5A000, 4 * kUnit + 1},  // past the end: the last step's end
        {100000, At(4 * kUnit, 2 * kUnit), 0x5A000, 4 * kUnit + 1},
    };
    // Positions truncate too: at 999 the first step has covered 16384 * 999 / 1000 = 16367, which
    // is 17 short of its end. GetPositionAt has to agree with Evaluate at each of these times.
    for (const auto& c : cases) {
        SState s;
        list.Evaluate(c.time, s.position, s.direction, s.velocity);
        EXPECT_TRUE(SamePosition(s.position, c.position)) << c.time;
        EXPECT_EQ(s.direction, c.direction) << c.time;
        EXPECT_EQ(s.velocity, c.velocity) << c.time;
        CFixedVector3 p;
        list.GetPositionAt(c.time, p);
        EXPECT_TRUE(SamePosition(p, c.position)) << c.time;
    }
}

TEST_F(WayStepListTest, AnEmptyChainLeavesTheOutputs)
{
    CWayStepList list;
    SState s;
    s.position = At(1, 2, 3);
    s.direction = 4;
    s.velocity = 5;
    // With no step to ask, both calls must leave the values set above as they are, so a caller
    // keeps its previous state.
    list.Evaluate(10, s.position, s.direction, s.velocity);
    list.GetPositionAt(10, s.position);
    EXPECT_TRUE(SamePosition(s.position, At(1, 2, 3)));
    EXPECT_EQ(s.direction, 4);
    EXPECT_EQ(s.velocity, 5);
}

TEST_F(WayStepListTest, AppendKeepsValidStepsAndReturnsInvalidOnes)
{
    CWayStepList list;
    list.Append(nullptr);
    EXPECT_TRUE(list.IsEmpty());

    const uint32 before = m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount;
    // Speed 0 gives a length of 0 and so an invalid step. Append takes it over all the same and
    // hands it back to the pool, so the caller must not free it as well.
    CWayStepConstant* stopped = m_Factory.CreateConstant(At(0, 0), At(kUnit, 0), 0);
    EXPECT_EQ(stopped->m_iTimelength, 0);
    list.Append(stopped);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTimeLength(), 0);
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount, before);
    // Back in its pool: the next create of its kind hands it out again.
    EXPECT_EQ(m_Factory.CreateConstant(At(0, 0), At(kUnit, 0), kUnit), stopped);
    // The pointer is live again, because the create above handed out the same step, now with a
    // length of 1000 ms. The still step adds 1 ms, which makes 1001.
    list.Append(stopped);
    list.Append(m_Factory.CreateStill(At(0, 0), 0));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetTimeLength(), 1001);
}

TEST_F(WayStepListTest, ClearAndDestructionReturnEveryStep)
{
    const uint32 constants = m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount;
    const uint32 stills = m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount;
    {
        CWayStepList list;
        FillWithEveryKind(m_Factory, list);
        EXPECT_EQ(list.GetCount(), 7);
        EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount, constants - 1);
        list.Clear();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.GetTimeLength(), 0);
        EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount, constants);
        // Filled again so that the destructor, and not Clear, has steps to return when the scope
        // ends.
        FillWithEveryKind(m_Factory, list);
    }
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_CONSTANT).m_FreeCount, constants);
    // The still pool begins with nothing free, as the next line checks, and has 128 free steps
    // once its step is back. It therefore cannot be compared with its start count the way the
    // constant pool is.
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount, 128u);
    EXPECT_EQ(stills, 0u);
}

TEST_F(WayStepListTest, EveryKindReadsBackIntoAFreshFactoryExactly)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string bytes;
        std::vector<SState> saved;
        int32 savedLength = 0;
        {
            // This chain ends with its scope, so its steps return to m_Factory before another
            // factory is published.
            CWayStepList list;
            FillWithEveryKind(m_Factory, list);
            ASSERT_EQ(list.GetCount(), 7);
            savedLength = list.GetTimeLength();
            saved = Sample(list, 7);
            bytes = WriteChain(list, binary);
        }

        CWayStepFactory fresh;
        CWayStepFactory::Publish(&fresh);
        {
            // The loaded chain needs a scope of its own: its steps belong to the fresh factory and
            // must go back before m_Factory is published again below.
            CWayStepList loaded;
            // Reading replaces what the chain held.
            loaded.Append(fresh.CreateStill(At(1, 1), 1));
            ASSERT_TRUE(ReadChain(bytes, binary, loaded));
            ASSERT_EQ(loaded.GetCount(), 7);
            EXPECT_EQ(loaded.GetTimeLength(), savedLength);
            for (int32 i = 0; i < loaded.GetCount(); ++i)
                EXPECT_EQ(loaded.GetStep(i)->GetType(), i == 0   ? WAYSTEP_TURNCOS
                                                        : i == 1 ? WAYSTEP_STILL
                                                        : i == 2 ? WAYSTEP_CONSTANT
                                                        : i == 3 ? WAYSTEP_CONSTANTTURN
                                                        : i == 4 ? WAYSTEP_CONSTANTCIRCLE
                                                        : i == 5 ? WAYSTEP_ACCELERATED
                                                                 : WAYSTEP_CONSTANTDIR);
            ExpectSameStates(Sample(loaded, 7), saved);
            // The stored start direction of the arc is kept as it was, unnormalised.
            const auto* circle = static_cast<const CWayStepConstantCircle*>(loaded.GetStep(4));
            EXPECT_GT(circle->m_StartDir, 0xB4000);
            // Written again, the bytes are the same.
            EXPECT_EQ(WriteChain(loaded, binary), bytes);
        }
        CWayStepFactory::Publish(&m_Factory);
    }
}

TEST_F(WayStepListTest, WritingGivesTypeThenValuesPerStep)
{
    CWayStepList list;
    list.Append(m_Factory.CreateStill(At(1, 2, 3), -7));
    list.Append(m_Factory.CreateConstant(At(0, 0), At(kUnit, 0), kUnit));
    const std::string text = WriteChain(list, false);
    // Compared exactly only up to the opening tag of the second step's values. Of those values
    // just the length is checked: 4096 raw units at 4096 per second take 1000 ms.
    const std::string expected = std::string("<m_wslMove><T>1</T>\r\n<V>") + RawPosition("m_ptPos", 1, 2, 3) +
                                 "\r\n<m_Dir>-7</m_Dir>\r\n</V>\r\n<T>2</T>\r\n<V>";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find("<m_iTimelength>1000</m_iTimelength>"), std::string::npos);
}

TEST_F(WayStepListTest, ReadingFollowsTheChildrenInOrder)
{
    const std::string text =
        std::string("<m_wslMove>") +
        // A "V" before any "T" is a turn on the spot.
        "<V>" + RawPosition("m_ptPos", 1, 2, 3) +
        "<m_StartDir>0</m_StartDir><m_TurnWay>368640</m_TurnWay><m_iTimelength>1000</m_iTimelength></V>"
        // Children of other names are skipped.
        "<Foo><T>2</T></Foo><arraysize>9</arraysize>"
        // Unknown type ids skip their values.
        "<T>7</T><V><m_iTimelength>5</m_iTimelength></V><T>-1</T><V></V>"
        // A still step without elements is a valid default one.
        "<T>1</T><V></V>"
        // A constant step without a length reads back invalid and is dropped.
        "<T>2</T><V>" + RawPosition("m_ptStart", 0, 0, 0) + RawPosition("m_ptWay", 4096, 0, 0) +
        "<m_Velocity>4096</m_Velocity></V>"
        // Missing elements keep the placeholder's defaults.
        "<T>2</T><V><m_Velocity>4096</m_Velocity><m_iTimelength>250</m_iTimelength></V>"
        "</m_wslMove>";
    CWayStepList list;
    ASSERT_TRUE(ReadChain(text, false, list));
    // The turn, the default still step and the last constant remain. Had the values under type 7
    // been taken as a step, their 5 ms would show in the total.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetTimeLength(), 1000 + 1 + 250);

    ASSERT_EQ(list.GetStep(0)->GetType(), WAYSTEP_TURNCOS);
    const auto* turn = static_cast<const CWayStepTurnCos*>(list.GetStep(0));
    EXPECT_TRUE(SamePosition(turn->m_ptPos, At(1, 2, 3)));
    EXPECT_EQ(turn->GetDirection(1000), 368640);

    ASSERT_EQ(list.GetStep(1)->GetType(), WAYSTEP_STILL);
    const auto* still = static_cast<const CWayStepStill*>(list.GetStep(1));
    EXPECT_TRUE(SamePosition(still->m_ptPos, At(0, 0)));
    EXPECT_EQ(still->m_Dir, 0);

    ASSERT_EQ(list.GetStep(2)->GetType(), WAYSTEP_CONSTANT);
    const auto* constant = static_cast<const CWayStepConstant*>(list.GetStep(2));
    // The dropped constant before this one had a way of 4096 along x. Zero here shows that none of
    // it carries over into the next step read.
    EXPECT_TRUE(SamePosition(constant->m_ptWay, At(0, 0)));
    EXPECT_EQ(constant->m_Velocity, 4096);
}

TEST_F(WayStepListTest, WithoutAFactoryNothingIsReadAndClearingDropsThePointers)
{
    CWayStepList list;
    list.Append(m_Factory.CreateStill(At(0, 0), 0));
    const std::string bytes = WriteChain(list, false);
    const uint32 stills = m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount;
    // From here on no factory is published, so reading has nothing to create steps with, and Clear
    // has nowhere to return them. The chain still empties, but the free count stays as it was
    // while the step was in use.
    CWayStepFactory::Withdraw(&m_Factory);
    CWayStepList loaded;
    EXPECT_FALSE(ReadChain(bytes, false, loaded));
    EXPECT_TRUE(loaded.IsEmpty());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(m_Factory.GetPoolFigures(WAYSTEP_STILL).m_FreeCount, stills);
    // Published again so that the fixture's destructor finds the factory it withdraws in place.
    CWayStepFactory::Publish(&m_Factory);
}
