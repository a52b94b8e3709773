// The remote render tool on channel 3 through a loopback client: commands
// injected into the writer queue, the filter of the commands that write
// files, the frame capture and replay, and the read requests' answers.

#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/render/GUITestSupport.h"

#include "engine/services/SocketManager.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Peer = CTriggerDebuggerPeer;
namespace fs = std::filesystem;

constexpr int32 kChannel = CGameInterface::kRemoteToolChannel;

// Takes the length from the caller, so zero bytes inside a value survive; a plain C string
// conversion would cut the field at the first one.
std::vector<uint32> Field(const void* data, size_t length)
{
    return Peer::Text(std::string(static_cast<const char*>(data), length));
}

std::vector<uint32> IntField(int32 value)
{
    // Sends the value's four bytes as they lie in memory, the same form that memcpy reads back in
    // the capture test.
    return Field(&value, 4);
}

std::vector<uint32> WideField(const std::u16string& text)
{
    // Counts the terminator in: a five-letter name such as "x.png" travels as (5 + 1) x 2 = 12
    // bytes.
    return Field(text.c_str(), (text.size() + 1) * 2);
}

// The bytes of a frame's first field.
std::string FieldBytes(const Peer::SFrame& frame)
{
    std::string bytes;
    if (frame.m_Words.empty())
        return bytes;
    // Word 0 is the byte count and the following words hold four bytes each, lowest first: byte 5
    // is in word 2, shifted down by 8. The second condition stops at the words that really
    // arrived, so a count larger than the frame gives a shorter string instead of a read past the
    // end.
    for (uint32 i = 0; i < frame.m_Words[0] && 1 + i / 4 < frame.m_Words.size(); ++i)
        bytes.push_back(static_cast<char>((frame.m_Words[1 + i / 4] >> (8 * (i % 4))) & 0xFF));
    return bytes;
}

class RemoteChannelTest : public QuorTest::GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        CSocketManager* sockets = CSocketManager::Instance();
        // A free port for the channel: bind one, release it, put the base below it.
        uint16 free = 0;
        const int probe = Platform::CreateLoopbackListener(0, &free);
        ASSERT_GE(probe, 0);
        Platform::CloseSocket(probe);
        // Keeps the subtraction below from wrapping in 16 bits and leaves the base above 1024.
        ASSERT_GT(free, 1024 + kChannel);
        // The channel listens at the base plus its own number, so a free port of 50003 needs the
        // base 50000. Port, switch and folders are all set before Start(), and the listening port
        // is checked right after it.
        sockets->SetBasePort(static_cast<uint16>(free - kChannel));
        sockets->SetChannelEnabled(kChannel, true);
        CGameInterface::SetRemoteToolFolders((m_Folder / "shots").u16string(), (m_Folder / "configs").u16string());
        ASSERT_TRUE(Start());
        ASSERT_EQ(sockets->GetListenPort(kChannel), free);
        ASSERT_TRUE(m_Peer.Connect(free));
        // A connected peer does not mean that the interface has taken the connection yet; without
        // this wait the first request could race the accept.
        ASSERT_TRUE(m_Peer.PumpUntil([&] { return m_Interface->IsToolConnected(); }));
    }
    void TearDown() override
    {
        m_Peer.Close();
        Stop();
        // The socket manager is a singleton and the tool folders are static, so both outlive the
        // fixture. What is not put back here would leak into the next test of the same process.
        CSocketManager* sockets = CSocketManager::Instance();
        sockets->SetChannelEnabled(kChannel, false);
        sockets->SetBasePort(CSocketManager::kDefaultBasePort);
        CGameInterface::SetRemoteToolFolders(u"", u"");
        GUIEngineFixture::TearDown();
    }
    // Sends the request and services the channel until the interface has it.
    void Request(int32 type, const std::vector<uint32>& words = {})
    {
        ASSERT_TRUE(m_Peer.Send(type, words));
        // The socket layer hands the request over in order; a read request
        // after it comes back once the first has been handled.
        ASSERT_TRUE(m_Peer.Send(15));
        // An ASSERT leaves only this helper, not the calling test; the test goes on and its own
        // checks fail as well.
        ASSERT_TRUE(m_Peer.ReadUntil(16));
    }
    // Frames of the type read so far.
    std::vector<Peer::SFrame> Frames(int32 type) const
    {
        // Copies the matches in arrival order and leaves the peer's list as it is, so a test can
        // ask for the same type several times.
        std::vector<Peer::SFrame> frames;
        for (const Peer::SFrame& frame : m_Peer.m_Frames)
            if (frame.m_Type == type)
                frames.push_back(frame);
        return frames;
    }
    // Request 0 opens a command with its opcode, request 1 adds one argument and request 2 closes
    // it. A command with four arguments thus takes six requests.
    void Inject(int32 opcode, const std::vector<std::vector<uint32>>& arguments)
    {
        Request(0, IntField(opcode));
        for (const auto& argument : arguments)
            Request(1, argument);
        Request(2);
    }
    std::string WriterBytes() const
    {
        CMessageQueue* writer = Writer();
        // The cursor is the write position, so this is what has been queued since the last
        // Reset(). The explicit length keeps the zero bytes of opcodes and lengths.
        return std::string(reinterpret_cast<const char*>(writer->GetBytes()), writer->GetCursor());
    }
    // Writes straight into the queue, past the channel. Together with ClearRed() it shows whether
    // a frame's own commands ran: the red value arrives in the device settings or it does not.
    void SetClearColour(float red)
    {
        const float colour[4] = {red, 0.0f, 0.0f, 1.0f};
        WriteRenderCommandData(Writer(), RC_SET_CLEAR_COLOUR, sizeof(colour), colour);
    }
    float ClearRed() const { return Device()->GetSettings().ClearColour[0]; }

    Peer m_Peer;
};

TEST_F(RemoteChannelTest, InjectedCommandsJoinTheWriterQueueWhole)
{
    ASSERT_EQ(Writer()->GetCount(), 0u);
    Inject(RC_END_FRAME, {});
    EXPECT_EQ(Writer()->GetCount(), 1u);
    const int32 opcode = RC_END_FRAME;
    EXPECT_EQ(WriterBytes(), std::string(reinterpret_cast<const char*>(&opcode), 4));
    Writer()->Reset();

    Inject(RC_SET_CLEAR_COLOUR, {Field("ab", 2), Field("xyz", 3)});
    EXPECT_EQ(Writer()->GetCount(), 1u);
    std::string expected;
    const int32 words[3] = {RC_SET_CLEAR_COLOUR, 2, 0};
    // The opcode and the first length. Every argument is a 4-byte length followed by its bytes
    // without padding, so the second length starts at offset 10 and the whole command has 4 + 4 +
    // 2 + 4 + 3 = 17 bytes.
    expected.append(reinterpret_cast<const char*>(words), 8);
    expected += "ab";
    const int32 three = 3;
    expected.append(reinterpret_cast<const char*>(&three), 4);
    expected += "xyz";
    EXPECT_EQ(WriterBytes(), expected);
    Writer()->Reset();

    // An argument without a command before it goes nowhere.
    Request(1, Field("ab", 2));
    Request(2);
    EXPECT_EQ(Writer()->GetCount(), 0u);
}

TEST_F(RemoteChannelTest, AnInjectedScreenshotWritesOnlyAPlainNameIntoTheScreenshotFolder)
{
    const int32 target = -1;
    const int32 zero = 0;
    // One name for each way out of the folder or out of a plain name: parent folder, absolute
    // path, leading backslash, drive letter, subfolder and a control character.
    for (const char16_t* bad : {u"../x.png", u"/tmp/x.png", u"\\x.png", u"c:x.png", u"sub/x.png", u"a\tb.png"}) {
        Inject(RC_SAVE_SCREENSHOT, {IntField(target), WideField(bad), IntField(zero), IntField(zero)});
        // A refused command is dropped whole. A part of it left in the queue would put the decoder
        // out of step.
        EXPECT_EQ(Writer()->GetCount(), 0u) << Platform::Utf16ToUtf8(bad);
    }
    // Without all its arguments the name can not be checked.
    Inject(RC_SAVE_SCREENSHOT, {IntField(target)});
    EXPECT_EQ(Writer()->GetCount(), 0u);
    Inject(RC_SAVE_SCREENSHOT, {IntField(target), WideField(u"shot.png"), IntField(zero), IntField(zero)});
    EXPECT_EQ(Writer()->GetCount(), 1u);
    // The second round adds an empty begin and end bracket; the file is looked for only after both
    // frames have run.
    for (int32 frame = 0; frame < 2; ++frame) {
        if (frame == 1)
            BeginFrame(), EndFrame();
        Frame();
    }
    EXPECT_TRUE(fs::exists(m_Folder / "shots" / "shot.png"));
    EXPECT_FALSE(fs::exists(m_Folder / "shot.png"));
    // Joined to the screenshot folder, "../x.png" would have landed exactly here.
    EXPECT_FALSE(fs::exists(m_Folder / "x.png"));
}

TEST_F(RemoteChannelTest, AnInjectedSaveAsWithAFolderIsDroppedAndAPlainNameGoesToTheConfigFolder)
{
    const int32 tag = 7;
    const int32 id = 12;
    for (const char* bad : {"/x/a.cfg", "..\\a.cfg", "d:\\a.cfg", "x/a.cfg"}) {
        // The length includes the terminator, as it does for "a.cfg" with 6 below.
        Inject(RC_SAVE_OBJECT_CONFIG_AS, {IntField(tag), IntField(id), Field(bad, std::strlen(bad) + 1)});
        EXPECT_EQ(Writer()->GetCount(), 0u) << bad;
    }
    Inject(RC_SAVE_OBJECT_CONFIG_AS, {IntField(tag), IntField(id), Field("a.cfg", 6)});
    ASSERT_EQ(Writer()->GetCount(), 1u);
    const std::string path = (m_Folder / "configs" / "a.cfg").string();
    // The name is replaced by the full path, terminator included, when the command is queued and
    // not when it runs. The queue therefore already holds the final target.
    EXPECT_NE(WriterBytes().find(path + '\0'), std::string::npos);
    // Saving under the object's own name is allowed as it is.
    Writer()->Reset();
    Inject(RC_SAVE_OBJECT_CONFIG, {IntField(tag), IntField(id)});
    EXPECT_EQ(Writer()->GetCount(), 1u);
}

TEST_F(RemoteChannelTest, ACaptureHoldsTheFirstFrameWithCommandsOnly)
{
    // Arms the capture. The three frames after it carry no commands and must not use it up.
    Request(5);
    for (int32 frame = 0; frame < 3; ++frame)
        Frame();
    Request(15);
    EXPECT_TRUE(Frames(5).empty());
    BeginFrame();
    EndFrame();
    Frame();
    BeginFrame();
    EndFrame();
    Frame();
    // The answer may already have been collected by an earlier read; only otherwise is there
    // something to wait for.
    ASSERT_TRUE(!Frames(5).empty() || m_Peer.ReadUntil(5));
    // Another round trip gives a second capture, if there were one, the time to arrive before the
    // frames are counted.
    Request(15);
    const std::vector<Peer::SFrame> captures = Frames(5);
    ASSERT_EQ(captures.size(), 1u);
    // The count 2 (begin and end of the frame), then the frame's bytes.
    const std::string bytes = FieldBytes(captures[0]);
    ASSERT_GE(bytes.size(), 8u);
    int32 count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
}

TEST_F(RemoteChannelTest, AReplayOfNoCommandsRunsNothingEachFrameAndStopRunsTheFramesAgain)
{
    // Request 6 without a capture queue does nothing.
    const int32 none = 0;
    // The field holds a command count of 0. With nothing captured it must not start a replay, so
    // the 0.5 written next still reaches the device.
    Request(6, IntField(none));
    SetClearColour(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(ClearRed(), 0.5f);

    Request(5);
    // Now a capture exists, so the replay of zero commands starts. It replaces the frame's own
    // commands, and red stays at 0.5 although 0.25 is written three times.
    Request(6, IntField(none));
    for (int32 frame = 0; frame < 3; ++frame) {
        SetClearColour(0.25f);
        Frame();
        EXPECT_FLOAT_EQ(ClearRed(), 0.5f) << "frame " << frame;
    }
    Request(7);
    SetClearColour(0.25f);
    Frame();
    EXPECT_FLOAT_EQ(ClearRed(), 0.25f);
}

TEST_F(RemoteChannelTest, AReplayFieldShorterThanItsCountDoesNothing)
{
    Request(5);
    // Three bytes can not hold the 4-byte count.
    Request(6, Field("abc", 3));
    SetClearColour(0.75f);
    Frame();
    EXPECT_FLOAT_EQ(ClearRed(), 0.75f) << "replay stayed off";
    // Request 7 without a capture only clears the flag.
    Request(7);
    Request(7);
    SetClearColour(0.125f);
    Frame();
    EXPECT_FLOAT_EQ(ClearRed(), 0.125f);
}

TEST_F(RemoteChannelTest, TheReadRequestsAnswerTheirRecordsWhole)
{
    Request(9);
    Request(11);
    Request(13);
    const int32 opcode = RC_SET_CLEAR_COLOUR;
    Request(8, IntField(opcode));
    // Two bytes are no opcode and get no answer, which is why exactly one frame of type 8 is
    // expected below.
    Request(8, Field("ab", 2));
    struct SCase
    {
        int32 m_Message;
        size_t m_Bytes;
    };
    // Answer type and size: requests 9, 11 and 13 are answered by 10, 12 and 14, while request 8
    // answers under its own number with a 4-byte word and four floats.
    for (const SCase c : {SCase {10, 144}, SCase {12, 60}, SCase {14, 556}, SCase {8, 4 + 16}}) {
        const std::vector<Peer::SFrame> answers = Frames(c.m_Message);
        ASSERT_EQ(answers.size(), 1u) << c.m_Message;
        EXPECT_EQ(FieldBytes(answers[0]).size(), c.m_Bytes) << c.m_Message;
    }
    const std::string state = FieldBytes(Frames(8)[0]);
    float colour[4];
    std::memcpy(colour, state.data() + 4, 16);
    // No command set a colour in this test, so these are the values the engine started with.
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    const std::vector<Peer::SFrame> buffered = Frames(16);
    ASSERT_FALSE(buffered.empty());
    EXPECT_EQ(FieldBytes(buffered[0]), std::string(1, '\1'));
}

TEST_F(RemoteChannelTest, RepliesAreMirroredAndAScreenshotArrivesAsABitmap)
{
    const int32 tag = 44;
    WriteRenderCommand(Writer(), RC_QUERY_MULTISAMPLE_COUNT, tag);
    Frame();
    Frame();
    Request(4);
    ASSERT_TRUE(!Frames(4).empty() || m_Peer.ReadUntil(4));
    // Reply 20 as type and argument, and its dispatch.
    bool type = false;
    bool dispatched = false;
    for (const Peer::SFrame& frame : m_Peer.m_Frames) {
        // A mirrored reply carries its number directly in word 0, without the length that
        // FieldBytes() expects.
        type = type || (frame.m_Type == 0 && !frame.m_Words.empty() && frame.m_Words[0] == 20);
        dispatched = dispatched || frame.m_Type == 2;
    }
    EXPECT_TRUE(type);
    EXPECT_TRUE(dispatched);
    const std::string bitmap = FieldBytes(Frames(4)[0]);
    // A bitmap's two headers take 14 + 40 = 54 bytes, so anything longer holds pixels as well.
    ASSERT_GT(bitmap.size(), 54u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
}

// Uses no fixture: the channel is switched off and a bare interface tries to open it, so the
// refusal depends on nothing that Start() sets up.
TEST(RemoteChannelOffTest, WithTheChannelOffThereIsNoListener)
{
    CSocketManager::Instance()->SetChannelEnabled(kChannel, false);
    CGameInterface gameInterface;
    EXPECT_FALSE(gameInterface.OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, -1));
    EXPECT_EQ(CSocketManager::Instance()->GetListenPort(kChannel), -1);
}

} // namespace

namespace
{
// The object listing names a font by its face.
TEST_F(RemoteChannelTest, TheObjectListingNamesAFontByItsFace)
{
    SFontDescription description {};
    const std::u16string face = u"DejaVu Sans";
    // The face starts the record and is copied without its terminator; the zeroed record supplies
    // it. Its 11 characters take 22 bytes, well below the height at offset 68.
    std::memcpy(&description, face.c_str(), face.size() * sizeof(char16_t));
    const int32 height = -20;
    const int32 weight = 400;
    std::memcpy(reinterpret_cast<uint8*>(&description) + 68, &height, sizeof(height));
    std::memcpy(reinterpret_cast<uint8*>(&description) + 72, &weight, sizeof(weight));
    BeginFrame();
    WriteRenderCommand(Writer(), RC_CREATE_FONT, 7);
    WriteRenderData(Writer(), sizeof(description), &description);
    EndFrame();
    ASSERT_TRUE(m_Interface->ProcessFrame(true));
    Request(3);
    bool named = false;
    for (const Peer::SFrame& frame : Frames(3))
        named = named || FieldBytes(frame).find("7:3:DejaVu Sans") == 0;
    EXPECT_TRUE(named);
}
} // namespace
