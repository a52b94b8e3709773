// The render-object command writer on the layer started headless on the
// Direct3D 9 front: what its commands make of the engine's object table,
// when a destroyed id comes back, and the preload list's files.

#include "al/ALImplementation.h"
#include "engine/files/EngineFile.h"
#include "render/core/RenderObjects.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Commands written through the layer's writer only take effect when a frame runs, so the object
// tests write, call Frame and then read the engine's record through State. One test decodes the
// queue before that frame to see the commands themselves. The preload tests need no frame: they
// load and write small files in the temporary folder and compare the list or the text. The last
// test runs a separate tool and uses no layer at all.
class ALRenderObjectWriterTest : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so without this
        // check the layer would be started on a half-made base.
        if (HasFatalFailure())
            return;
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
    }
    // The version control hooks are static state of CEngineFile and outlive the layer. Putting
    // back an empty set keeps the hook of one test from acting in the next.
    void TearDown() override
    {
        CEngineFile::SetVersionControl(SEngineFileVersionControl());
        CHeadlessLayerTest::TearDown();
    }
    // Runs one whole frame. In these tests a single call is enough for commands written before it
    // to show in the object table.
    void Frame()
    {
        m_Layer->BeginFrame(true, -1, false, false);
        m_Layer->Update(true, 0xFFFFFFFF, false);
    }
    CALRenderObjectWriter& Writer() { return *m_Layer->GetRenderObjectWriter(); }
    // Looks the id up in the engine's table and gives null when no object has it, which is how the
    // tests see a destruction. Fetch the record again after a frame instead of keeping the
    // pointer.
    const RENDERENGINE::SStateRecord* State(int32 id) const
    {
        auto* entry = static_cast<RENDERENGINE::CBaseObject*>(m_Layer->GetObjectOfKind(id, 0));
        return entry ? entry->m_pState : nullptr;
    }

    CAppTempFolder m_Folder;
};

// Three different coordinates, so that a swapped axis would show.
const float kAt[3] = {3.0f, 4.0f, 5.0f};
// The rotation that turns nothing, with w as the last element.
const float kTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};

TEST_F(ALRenderObjectWriterTest, ObjectsArePlacedColouredAndDestroyedOnTheRenderSide)
{
    Frame();
    // Whatever the first frame left in the queue is dropped, so the count of three below covers
    // just the commands written here.
    m_Layer->GetWriterQueue()->Reset();
    const int32 placed = Writer().CreateObject("data/graphics/none.cfg", kAt, kTurn, 2.0f, false);
    // The last argument chooses the command: true gives the pooled opcode, false on the line
    // before gives the plain one.
    const int32 instanced = Writer().CreateObject("data/graphics/none.cfg", kAt, kTurn, 1.0f, true);
    const int32 named = Writer().CreateNamed("data/graphics/none.cfg");
    EXPECT_NE(placed, instanced);
    EXPECT_NE(instanced, named);
    std::string failure;
    // Decoding has to come before the next frame, while the commands still wait in the writer's
    // queue. It does not use them up, because the frame after it still creates the objects.
    const std::vector<QuorTest::SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].m_Opcode, RC_CREATE_PLACED_OBJECT);
    EXPECT_EQ(written[1].m_Opcode, RC_CREATE_PLACED_POOLED_OBJECT);
    EXPECT_EQ(written[2].m_Opcode, RC_CREATE_OBJECT);
    Frame();
    const RENDERENGINE::SStateRecord* state = State(placed);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->m_Position[1], 4.0f);
    EXPECT_FLOAT_EQ(state->m_Scale, 2.0f);
    ASSERT_NE(State(named), nullptr);

    const float moved[3] = {7.0f, 0.0f, 1.0f};
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    // One command changes position, scale, colour, conditions and state byte together. The colour
    // goes in as four floats and is read back packed, whereas SetColor takes the packed value and
    // keeps it as given.
    Writer().SetPlacement(named, moved, kTurn, 3.0f, 0x1u, orange, 0x40, 9);
    Writer().SetColor(placed, 0x80102030u);
    Frame();
    ASSERT_NE(State(named), nullptr);
    EXPECT_FLOAT_EQ(State(named)->m_Position[0], 7.0f);
    EXPECT_FLOAT_EQ(State(named)->m_Scale, 3.0f);
    // 0.5 x 255 truncates to 127.
    EXPECT_EQ(State(named)->m_Colour, 0xFFFF7F00u);
    EXPECT_EQ(State(named)->m_Conditions, 0x40u);
    EXPECT_EQ(State(named)->m_StateByte, 9);
    EXPECT_EQ(State(placed)->m_Colour, 0x80102030u);

    // Each id is destroyed by the counterpart of the call that made it, and both records are gone
    // after one frame.
    Writer().DestroyObject(placed);
    Writer().DestroyNamed(named);
    Frame();
    EXPECT_EQ(State(placed), nullptr);
    EXPECT_EQ(State(named), nullptr);
}

// The packed order is alpha, red, green, blue from the highest byte down. A channel above 1 wraps
// and is not limited: 382 - 256 = 126, which is 0x7E in the red byte.
TEST_F(ALRenderObjectWriterTest, TheColourPacksEachChannelsLowByte)
{
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    EXPECT_EQ(CALRenderObjectWriter::PackColor(orange), 0xFFFF7F00u);
    // 1.5 x 255 = 382, of which the low byte is 126.
    const float over[4] = {1.5f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(CALRenderObjectWriter::PackColor(over), 0xFF7E0000u);
}

// Holding an id back keeps a new object from taking the number of one destroyed a moment ago. The
// loop runs frames one to four after the destruction and creates an object after each, and none
// may get the old id.
TEST_F(ALRenderObjectWriterTest, ADestroyedIdComesBackOnlyAfterFiveFrames)
{
    Frame();
    const int32 id = Writer().CreateNamed("data/graphics/none.cfg");
    Frame();
    Writer().DestroyNamed(id);
    std::vector<int32> meanwhile;
    for (int32 frame = 0; frame < 4; ++frame) {
        Frame();
        meanwhile.push_back(Writer().CreateNamed("data/graphics/none.cfg"));
    }
    for (int32 other : meanwhile)
        EXPECT_NE(other, id);
    // This is the fifth frame. From here the old id is handed out again, ahead of a number not
    // used before.
    Frame();
    EXPECT_EQ(Writer().CreateNamed("data/graphics/none.cfg"), id);
}

// Binary mode keeps line ends as they are, so lengths and contents can be compared byte for byte.
// A file that does not exist reads as an empty string, which the wait for the log below relies on.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ALRenderObjectWriterTest, APreloadFileGivesItsKChildrenAndTheOlderIChildren)
{
    const std::string file = m_Folder.Path("level.cfgcache");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load opens it. The kx element counts like a k element, while m is passed over.
    std::ofstream(file) << "<preloadconfigs><k>b.cfg</k>\n<kx>c.cfg</kx>\n<i>a.cfg</i>\n<m>skipped.cfg</m>\n"
                           "</preloadconfigs>\n";
    EXPECT_TRUE(Writer().LoadPreloadConfigs(file.c_str(), false));
    EXPECT_EQ(Writer().GetPreloadConfigs(), (std::set<std::string> {"a.cfg", "b.cfg", "c.cfg"}));

    // A second file adds to the list and is the one remembered.
    const std::string second = m_Folder.Path("second.cfgcache");
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile(second.c_str(), {"d.cfg"}));
    EXPECT_TRUE(Writer().LoadPreloadConfigs(second.c_str(), false));
    // Three names from the first file and one from the second make four, so a load does not empty
    // the list first.
    EXPECT_EQ(Writer().GetPreloadConfigs().size(), 4u);
    EXPECT_EQ(Writer().GetPreloadFile(), second);
}

TEST_F(ALRenderObjectWriterTest, RecordingKeepsEachNameOnceAndWritesKChildrenInByteOrder)
{
    const std::string file = m_Folder.Path("level.cfgcache");
    // An empty set of names still gives a file, just without any k element.
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile(file.c_str(), {}));
    EXPECT_EQ(ReadText(file).find("<k>"), std::string::npos);
    // Loading makes this the remembered file, which WritePreloadConfigs needs because it takes no
    // path.
    Writer().LoadPreloadConfigs(file.c_str(), false);
    // Recording is still off, so this name is dropped, and the last check finds no trace of it in
    // the file.
    Writer().RecordConfig("not recording.cfg");
    Writer().SetRecording(true);
    // The second b.cfg is folded into the first, but B.cfg is a name of its own, so four calls
    // leave three names.
    for (const char* name : {"b.cfg", "B.cfg", "a.cfg", "b.cfg"})
        Writer().RecordConfig(name);
    EXPECT_EQ(Writer().GetPreloadConfigs().size(), 3u);
    // Writing also ends the recording and empties the list, so the names can be checked only in
    // the file afterwards.
    EXPECT_TRUE(Writer().WritePreloadConfigs());
    EXPECT_FALSE(Writer().IsRecording());
    EXPECT_TRUE(Writer().GetPreloadConfigs().empty());
    const std::string text = ReadText(file);
    // In byte order capitals come before small letters: B is 0x42, a is 0x61 and b is 0x62.
    const size_t upper = text.find("<k>B.cfg</k>");
    const size_t a = text.find("<k>a.cfg</k>");
    const size_t b = text.find("<k>b.cfg</k>");
    ASSERT_NE(upper, std::string::npos) << text;
    EXPECT_LT(upper, a);
    EXPECT_LT(a, b);
    EXPECT_EQ(text.find("not recording"), std::string::npos);
}

// Reports success without doing anything; the test needs only that a hook is set.
bool CheckOutNothing(const std::string&)
{
    return true;
}

TEST_F(ALRenderObjectWriterTest, TheRevertStartsOnlyWithAHookAndKeepsANameWithABlankWhole)
{
    const std::string log = m_Folder.Path("p4.log");
    const std::string client = m_Folder.Path("p4");
    // The script stands in for the client and appends each argument on a line of its own. A file
    // name split at its blank would therefore show as two lines.
    std::ofstream(client) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n";
    fs::permissions(client, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // The temporary folder comes first, so the script is found before an installed client. The
    // fallback covers an unset PATH, since a null pointer must not be turned into a string.
    CScopedEnv path("PATH", m_Folder.Path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    const std::string file = m_Folder.Path("a b.cfgcache");

    Writer().LoadPreloadConfigs(file.c_str(), false);
    Writer().WritePreloadConfigs();
    SEngineFileVersionControl hooks;
    hooks.m_CheckOut = &CheckOutNothing;
    CEngineFile::SetVersionControl(hooks);
    Writer().LoadPreloadConfigs(file.c_str(), true);
    Writer().WritePreloadConfigs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The revert runs beside the test, so the log is polled. The full text is the path length plus
    // 11 bytes and the loop waits for the path length plus 9, which is reached only with the third
    // line. The deadline turns a run that never comes into a failed comparison, not a hang.
    while (ReadText(log).size() < 3 + 3 + file.size() + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The extra wait gives an unwanted second run time to reach the log, where the exact
    // comparison would catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One run (the unhooked write started none), three arguments.
    EXPECT_EQ(ReadText(log), "revert\n-a\n" + file + "\n");
}

TEST(BundledPreloadIsCurrent, TheToolWritesTheBundledFileByteForByte)
{
    CAppTempFolder folder;
    const std::string out = folder.Path("defaultpreload.cfgcache");
    // The single quotes keep paths with blanks whole in the shell.
    const std::string command = std::string("'") + QUOR_PRELOADGEN + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bundled = ReadText(fs::path(QUOR_GAME_DIR) / "data/config/game/defaultpreload.cfgcache");
    // Two unreadable files would both read as empty and compare equal, so the bundled one must
    // have content first.
    EXPECT_FALSE(bundled.empty());
    EXPECT_EQ(ReadText(out), bundled);
    EXPECT_NE(bundled.find("<k>"), std::string::npos);
}

} // namespace
