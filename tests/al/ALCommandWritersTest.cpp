// Each command writer written once into a queue and read back against the
// command table: the opcode, the number of arguments and their sizes.

#include "al/ALCommandWriters.h"
#include "render/core/MessageQueue.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using namespace ALCommands;

// Pairs a writer call with the opcode it must produce. The call is stored rather than made at
// once, so that the test can give each one a queue of its own.
struct SWriterCase
{
    int32 m_Opcode;
    std::function<void(CMessageQueue*)> m_Write;
};

// Zeroed records whose names give their length in bytes. The contents do not matter, because the
// test that uses the whole list checks opcodes, argument counts and sizes.
const uint8 k4[4] = {};
const uint8 k8[8] = {};
const uint8 k16[16] = {};
const uint8 k28[28] = {};
const uint8 k32[32] = {};
const uint8 k44[44] = {};
const uint8 k52[52] = {};
const uint8 k76[76] = {};
const uint8 k128[128] = {};
const uint8 k220[220] = {};
const uint8 k248[248] = {};
const int32 kWords[4] = {1, 2, 3, 4};
// These 96 bytes serve every writer below that takes an array; the counts passed with them go up
// to 3.
const uint8 kPoints[3 * 32] = {};

// Lists the calls by hand, first the writers with their own signatures, then the general ones that
// serve many opcodes. A new writer is covered once it has a row here, since nothing compares this
// list with the command table.
std::vector<SWriterCase> AllWriters()
{
    // The number in front must repeat the opcode the call writes. Writers that serve two commands,
    // such as WriteCamera with 21 and 23, have a row for each.
    std::vector<SWriterCase> cases = {
        {0, [](CMessageQueue* q) { WriteSetGamma(q, 1.5f); }},
        {11, [](CMessageQueue* q) { WriteBeginFrame(q, -1, 0x7F8F); }},
        {20, [](CMessageQueue* q) { WriteSaveRenderTarget(q, -1, u"shot.png", true); }},
        {21, [](CMessageQueue* q) { WriteCamera(q, 21, 7, SCameraPlacement {}, SCameraProjection {}); }},
        {23, [](CMessageQueue* q) { WriteCamera(q, 23, 7, SCameraPlacement {}, SCameraProjection {}); }},
        {25, [](CMessageQueue* q) { WriteLight(q, 25, 3, SLightDescription {}); }},
        {27, [](CMessageQueue* q) { WriteLight(q, 27, 3, SLightDescription {}); }},
        {56, [](CMessageQueue* q) { WriteInstancingCorners(q, 5, k8); }},
        {60, [](CMessageQueue* q) { WriteCreateFont(q, 5, SFontDescription {}); }},
        {68, [](CMessageQueue* q) { WriteGuiTargetAndTexture(q, 1, 2); }},
        {69, [](CMessageQueue* q) { WriteGuiQuad(q, k128); }},
        {71, [](CMessageQueue* q) { WriteDrawTextScaled(q, 5, u"text", k8, 1, 2, 3); }},
        {72, [](CMessageQueue* q) { WriteGuiLines(q, 3, kPoints, kWords); }},
        {74, [](CMessageQueue* q) { WriteGuiClipRect(q, k16); }},
        {76, [](CMessageQueue* q) { WriteDrawMinimap(q, kWords, 1, 2, 3, 4, k16); }},
        {77, [](CMessageQueue* q) { WriteMinimapEntries(q, 2, kPoints, kPoints); }},
        {79, [](CMessageQueue* q) { WriteCreateVideo(q, 5, "intro.bik", 1, 2); }},
        {81, [](CMessageQueue* q) { WriteDrawVideo(q, 5, kWords, k8, k8, 1); }},
        {85, [](CMessageQueue* q) { WriteLoadTextureW(q, 5, u"data/a.dds"); }},
        {111, [](CMessageQueue* q) { WriteTerrainOutline(q, 5, 2, kPoints); }},
        {140, [](CMessageQueue* q) { WriteRequestStatistics(q, 0, 4); }},
        {152, [](CMessageQueue* q) { WriteLake(q, 152, 5, k32, 3, kPoints); }},
        {153, [](CMessageQueue* q) { WriteLake(q, 153, 5, k32, 3, kPoints); }},
        {154, [](CMessageQueue* q) { WriteRemoveLake(q, k4); }},
        {155, [](CMessageQueue* q) { WriteRiver(q, 155, 5, k16, 2, kPoints); }},
        {156, [](CMessageQueue* q) { WriteRiver(q, 156, 5, k16, 2, kPoints); }},
        {158, [](CMessageQueue* q) { WriteAddCoast(q, 5, 1, k44, 2, kPoints); }},
        {160, [](CMessageQueue* q) { WriteUpdateCoast(q, 5, k44, 2, kPoints); }},
        {165, [](CMessageQueue* q) { WriteAddSandbank(q, 5, 1, k8, 2, kPoints); }},
        {168, [](CMessageQueue* q) { WriteBlockSandbanks(q, k8, 1, 1); }},
        {169, [](CMessageQueue* q) { WriteAddFogbank(q, 5, 1, k16, k52); }},
        {172, [](CMessageQueue* q) { WriteInfluenceArea(q, 172, 5, k76); }},
        {174, [](CMessageQueue* q) { WriteInfluenceArea(q, 174, 5, k76); }},
        {176, [](CMessageQueue* q) { WriteLinkInfluenceAreas(q, 5, 1, 2, 3); }},
        {180, [](CMessageQueue* q) { WriteInfluenceCircle(q, 5, 1, k8, 2, k8); }},
        {184, [](CMessageQueue* q) { WriteInfluenceShapeValue(q, 5, 1, k8); }},
        {200, [](CMessageQueue* q) { WriteRenderQuality(q, RenderSettingsRecord {}); }},
        {204, [](CMessageQueue* q) { WriteLightFlag(q, 1); }},
        {205, [](CMessageQueue* q) { WriteAddAmbientArea(q, 5, k248); }},
        {207, [](CMessageQueue* q) { WriteUpdateAmbientArea(q, 5, k220); }},
        {218, [](CMessageQueue* q) { WriteUndiscovered(q, 5, 2, kPoints); }},
        {223, [](CMessageQueue* q) { WriteTerrainPath(q, 3, kPoints, k28, 1); }},
        {224, [](CMessageQueue* q) { WriteTerrainMarker(q, k32, 1); }},
    };
    // The opcode is captured by value because the call runs long after the loop variable is gone.
    for (int32 op : {1, 12, 33, 75, 233})
        cases.push_back({op, [op](CMessageQueue* q) { WriteBareCommand(q, op); }});
    for (int32 op : {5, 10, 61, 63, 64, 65, 66, 67, 80, 86, 109, 110, 157, 159, 166, 170, 173, 175, 179, 206})
        cases.push_back({op, [op](CMessageQueue* q) { WriteIntCommand(q, op, 42); }});
    for (int32 op : {22, 24, 26, 28, 29})
        cases.push_back({op, [op](CMessageQueue* q) { WriteIdCommand(q, op, 9); }});
    // The general writers are split by the arguments after the id: an int here, a byte or a text
    // in the loops below. An opcode in the wrong loop would not match its row in the command
    // table.
    for (int32 op : {49, 83, 87, 178, 183})
        cases.push_back({op, [op](CMessageQueue* q) { WriteIdIntCommand(q, op, 9, 1); }});
    for (int32 op : {50, 82})
        cases.push_back({op, [op](CMessageQueue* q) { WriteIdByteCommand(q, op, 9, 1); }});
    for (int32 op : {57, 84, 220})
        cases.push_back({op, [op](CMessageQueue* q) { WriteIdTextCommand(q, op, 9, "name"); }});
    for (int32 op : {161, 167, 171})
        cases.push_back({op, [op](CMessageQueue* q) { WriteTextCommand(q, op, "sky.dds"); }});
    return cases;
}

TEST(ALCommandWritersTest, EachWriterMatchesItsRow)
{
    for (const SWriterCase& c : AllWriters()) {
        // A new queue per case means that exactly one command must come out, whatever the other
        // writers did.
        CMessageQueue queue;
        c.m_Write(&queue);
        std::string failure;
        // The decoder compares the argument sizes with the command table and describes the first
        // mismatch in the failure text; an empty text means that they agreed.
        const std::vector<QuorTest::SDecodedCommand> commands = QuorTest::DecodeQueue(queue, &failure);
        EXPECT_TRUE(failure.empty()) << failure;
        // This one is an assertion, because the lines below index the first command and must not
        // run on an empty list.
        ASSERT_EQ(commands.size(), 1u) << "opcode " << c.m_Opcode;
        EXPECT_EQ(commands[0].m_Opcode, c.m_Opcode);
        EXPECT_EQ(commands[0].m_Arguments.size(),
                  static_cast<size_t>(GetRenderCommandRow(c.m_Opcode)->m_ArgumentCount))
            << "opcode " << c.m_Opcode;
    }
}

TEST(ALCommandWritersTest, AWrongSizeIsNamedWithItsOpcode)
{
    CMessageQueue queue;
    const uint8 shortRecord[100] = {};
    // The command is put together from the raw calls, since WriteLight takes a whole
    // SLightDescription and could not produce a short record. The id 3 is correct, so just the 100
    // bytes that follow are wrong.
    WriteRenderCommand(&queue, RC_CREATE_LIGHT, 3);
    WriteRenderData(&queue, sizeof(shortRecord), shortRecord);
    std::string failure;
    // The decoded list is of no interest here; the failure text is the result under test.
    QuorTest::DecodeQueue(queue, &failure);
    EXPECT_NE(failure.find("RC_CREATE_LIGHT"), std::string::npos) << failure;
    EXPECT_NE(failure.find("size 100 for 108"), std::string::npos) << failure;
}

TEST(ALCommandWritersTest, ValuesAndTextsLandInTheirArguments)
{
    CMessageQueue queue;
    // The two saves differ in every argument, so a value that is fixed or lands in the wrong place
    // shows in one of them.
    WriteSaveRenderTarget(&queue, -1, u"ab", true);
    WriteSaveRenderTarget(&queue, 4, u"", false);
    WriteSetGamma(&queue, 2.0f);
    const std::vector<QuorTest::SDecodedCommand> commands = QuorTest::DecodeQueue(queue);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].Int(0), -1);
    // Sizes are in bytes: two UTF-16 units and the terminator make 3 x 2 = 6.
    EXPECT_EQ(commands[0].m_Arguments[1].size(), 6u) << "two units and the terminator";
    EXPECT_EQ(commands[0].Int(2), 1);
    // The fourth argument is not passed by the caller. The writer derives it from the flag:
    // 0x30000000 when true and 0 when false.
    EXPECT_EQ(commands[0].Int(3), 0x30000000);
    EXPECT_EQ(commands[1].Int(0), 4);
    // An empty text still carries its terminator, so the argument is 2 bytes long and not 0.
    EXPECT_EQ(commands[1].m_Arguments[1].size(), 2u);
    EXPECT_EQ(commands[1].Int(2), 0);
    EXPECT_EQ(commands[1].Int(3), 0);
    EXPECT_FLOAT_EQ(commands[2].Float(0), 2.0f);
}

TEST(ALCommandWritersTest, OpcodesOutsideARowAndEmptyLakesWriteNothing)
{
    CMessageQueue queue;
    // A general writer accepts just the opcodes whose row fits its arguments. Begin frame takes
    // two values, a light needs its description and gamma needs a number, so these three calls are
    // refused.
    WriteIntCommand(&queue, RC_BEGIN_FRAME, 1);
    WriteIdCommand(&queue, RC_CREATE_LIGHT, 1);
    WriteBareCommand(&queue, RC_SET_GAMMA);
    // With a count of 0 the missing point array is harmless, because the lake is dropped before
    // anything is written.
    WriteLake(&queue, RC_ADD_LAKE, 5, k32, 0, nullptr);
    // A null queue must be tolerated too; reaching the next line is the check.
    WriteIntCommand(nullptr, RC_ADVANCE_TIME, 1);
    // The count covers all the calls on this queue, and would also reveal a command that was begun
    // before its writer gave up.
    EXPECT_EQ(queue.GetCount(), 0u);
}
} // namespace
