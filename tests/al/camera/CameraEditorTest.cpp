// The camera editor tool's channel through a loopback client of the socket
// layer (the greeting, key editing with its answers, the refused records and
// file names), and the editor display's debug objects on the render side.

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "engine/services/SocketManager.h"
#include "platform/Socket.h"
#include "render/overlays/DebugManager.h"
#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/al/camera/CameraKeyFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using QuorTest::AddKey;
using QuorTest::SDecodedCommand;

const std::string kDataCamera = std::string(QUOR_GAME_DIR) + "/data/config/engine/camera.xml";

void Place(float* position, float x, float y, float z)
{
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

// The first field of a frame as bytes.
std::string FieldOf(const CTriggerDebuggerPeer::SFrame& frame)
{
    // The first word is the length in bytes, and the bytes follow four to a word, lowest first.
    // Byte 5, for example, is in word 2 at shift 8. The loop also stops at the last word, so a
    // length larger than the frame yields only the bytes that are there, and a frame without words
    // yields an empty string.
    std::string bytes;
    if (frame.m_Words.empty())
        return bytes;
    for (uint32 i = 0; i < frame.m_Words[0] && 1 + i / 4 < frame.m_Words.size(); ++i)
        bytes.push_back(static_cast<char>((frame.m_Words[1 + i / 4] >> (8 * (i % 4))) & 0xFF));
    return bytes;
}

// One field of raw bytes as payload words.
std::vector<uint32> Field(const void* data, size_t bytes)
{
    // The string is built with an explicit length because the records contain zero bytes, at which
    // a plain C string would end.
    return CTriggerDebuggerPeer::Text(std::string(static_cast<const char*>(data), bytes));
}

class CLayerWithQueue : public CALImplementation
{
public:
    CLayerWithQueue() { m_WriterQueue = &m_Queue; }
    // The queue member dies before the base class does, so the base must not keep its address.
    ~CLayerWithQueue() override { m_WriterQueue = nullptr; }
    CMessageQueue m_Queue;
};

// SetUp prepares a port and folders but no control, so that a test can change the channel's state
// first. Most tests then call Connect, which builds the control and attaches the peer, and talk
// through Request or Post.
class ALCameraEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSocketManager* sockets = CSocketManager::Instance();
        // The socket manager is one object for the whole process, so its base port is saved here
        // and put back in TearDown for the tests that follow.
        m_OldBase = sockets->GetBasePort();
        uint16 free = 0;
        // Listening on port 0 lets the system choose a free port. The probe is closed again at
        // once because the control has to listen on that same port.
        const int probe = Platform::CreateLoopbackListener(0, &free);
        ASSERT_GE(probe, 0);
        Platform::CloseSocket(probe);
        // Leaves room for the channel number to be subtracted below without wrapping the 16-bit
        // port.
        ASSERT_GT(free, 2048);
        m_Port = free;
        // A channel listens on the base port plus its own number, so this base puts the editor
        // channel exactly on the free port. It has to be set before a control is constructed,
        // because the constructor opens the channel.
        sockets->SetBasePort(static_cast<uint16>(free - CCameraControl::kEditorChannel));
        sockets->SetChannelEnabled(CCameraControl::kEditorChannel, true);
        m_Root = std::filesystem::temp_directory_path() / ("quor_camera_editor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "maps");
        std::filesystem::create_directories(m_Root / "shots");
        m_Layer.SetCameraFile(kDataCamera.c_str());
        m_Layer.CreateCameraAndLighting();
    }
    void TearDown() override
    {
        // The order matters: the peer and the control go while the layer still exists, then one
        // poll lets the manager deal with the closed connection before its base port changes back.
        m_Peer.Close();
        m_Control.reset();
        CSocketManager* sockets = CSocketManager::Instance();
        sockets->PollClients();
        sockets->SetBasePort(m_OldBase);
        std::filesystem::remove_all(m_Root);
    }

    // The control with the given sequences, and a tool connected to it.
    void Connect(const std::vector<const char*>& sequences)
    {
        // With true the constructor opens the editor channel, which the next line checks.
        m_Control = std::make_unique<CCameraControl>(true);
        ASSERT_TRUE(m_Control->IsChannelOpen());
        ASSERT_EQ(CSocketManager::Instance()->GetListenPort(CCameraControl::kEditorChannel), m_Port);
        m_Control->SetLayer(&m_Layer);
        m_Control->SetUserMapFolder((m_Root / "maps").string());
        m_Control->SetCaptureRoot((m_Root / "shots").string());
        // The sequences are created before the peer connects, because the greeting lists those
        // that exist at that moment.
        for (const char* name : sequences)
            ASSERT_TRUE(m_Control->CreateSequence(name));
        ASSERT_TRUE(m_Peer.Connect(m_Port));
        // The greeting arrives in several messages and this wait may end at its message 7, before
        // the rest is in. A test that needs the whole greeting has to go on pumping until message
        // 15.
        ASSERT_TRUE(m_Peer.PumpUntil([&] { return m_Control->IsToolConnected() && Count(15) + Count(7) > 0; }));
        const uint32 flags = m_Control->GetFlags();
        // 0x211 is made of the bits 0x200, 0x10 and 0x1. Comparing the masked value with the whole
        // mask requires all three, where a plain test for non-zero would accept one.
        EXPECT_EQ(flags & 0x211u, 0x211u) << "display on, tool connected, the held camera freed";
    }
    int32 Count(int32 type) const
    {
        int32 n = 0;
        for (const auto& frame : m_Peer.m_Frames)
            n += frame.m_Type == type ? 1 : 0;
        return n;
    }
    // Sends a request and waits for the first frame of the type after it.
    bool Request(int32 type, const std::vector<uint32>& words, int32 answer)
    {
        // Frames kept from an earlier exchange could already contain the awaited type and end the
        // wait too early, so they are dropped before sending.
        m_Peer.m_Frames.clear();
        return m_Peer.Send(type, words) && m_Peer.ReadUntil(answer);
    }
    // Sends a request and services the channel until the control saw it.
    void Post(int32 type, const std::vector<uint32>& words = {})
    {
        // Messages are handled in the order they were sent, so the answer to the marker means that
        // the posted request is done. Whatever it caused to be sent stays in m_Frames, ahead of
        // that answer, for the test to read.
        m_Peer.m_Frames.clear();
        ASSERT_TRUE(m_Peer.Send(type, words));
        // A marker request that answers: message 7 comes after the posted one.
        ASSERT_TRUE(m_Peer.Send(7));
        ASSERT_TRUE(m_Peer.ReadUntil(7));
    }
    std::string LastText() const
    {
        // Searches from the newest frame back, since several texts may have arrived. Without any
        // text the result is empty, which matches none of the expected answers.
        for (auto it = m_Peer.m_Frames.rbegin(); it != m_Peer.m_Frames.rend(); ++it)
            if (it->m_Type == 0)
                return FieldOf(*it);
        return {};
    }
    // Camera keys at 0 and 1000 ms, built, active.
    void TwoCameraKeys()
    {
        // Needs a control that already has a sequence "a", so Connect comes first. The path is a
        // straight line of 20 units along x, which makes lengths and positions easy to predict.
        CCSEQUENCE& sequence = *m_Control->FindSequence("a");
        Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 10, 0);
        Place(AddKey<CCCAMERAKEY>(sequence, 1000)->Position, 20, 10, 0);
        m_Control->RebuildSequence(&sequence, false, false);
        ASSERT_TRUE(m_Control->ActivateSequence("a"));
    }

    uint16 m_OldBase = 0;
    int32 m_Port = 0;
    std::filesystem::path m_Root;
    CLayerWithQueue m_Layer;
    std::unique_ptr<CCameraControl> m_Control;
    CTriggerDebuggerPeer m_Peer;
};

TEST_F(ALCameraEditor, WithTheChannelSwitchedOffNothingListens)
{
    // Has to happen before the control is constructed, because the constructor is what tries to
    // listen.
    CSocketManager::Instance()->SetChannelEnabled(CCameraControl::kEditorChannel, false);
    CCameraControl control(true);
    EXPECT_FALSE(control.IsChannelOpen());
    // -1 stands for a channel that does not listen, which is why the ports are compared as signed
    // numbers.
    EXPECT_EQ(CSocketManager::Instance()->GetListenPort(CCameraControl::kEditorChannel), -1);
    EXPECT_FALSE(m_Peer.Connect(m_Port));
    // Switched on later, the control's retry listens.
    CSocketManager::Instance()->SetChannelEnabled(CCameraControl::kEditorChannel, true);
    EXPECT_TRUE(control.OpenEditorChannel());
    // The base port has not changed since SetUp, so the late start ends up on the port the peer
    // was refused on.
    EXPECT_EQ(CSocketManager::Instance()->GetListenPort(CCameraControl::kEditorChannel), m_Port);
}

TEST_F(ALCameraEditor, ANewToolIsToldTheFileAndTheSequencesInNameOrder)
{
    Connect({"b", "a"});
    std::vector<std::string> seen;
    // Message 15 closes the greeting, so once it is there the list of frames is complete.
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return Count(15) == 1; }));
    for (const auto& frame : m_Peer.m_Frames)
        seen.push_back(std::to_string(frame.m_Type) + (frame.m_Type == 1 ? "" : " '" + FieldOf(frame) + "'"));
    // The file name in message 7 is empty because no file has been loaded. Each sequence gets a
    // message 8, sorted by name although "b" was created first, and message 15 then names "a".
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "7 ''", "8 'a'", "8 'b'", "15 'a'"}));
    // The last tool leaving switches the display and the notifications off.
    m_Peer.Close();
    // The control learns of the closed connection only while the sockets are serviced, so the
    // pumping continues although the peer itself is closed.
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return !m_Control->IsToolConnected(); }));
    EXPECT_EQ(m_Control->GetFlags() & 0x211u, 0u);
}

TEST_F(ALCameraEditor, AnInsertedKeyIsSortedInAndThePathLengthsAreReported)
{
    Connect({"a"});
    TwoCameraKeys();
    SCameraKeyRecord record{};
    // A value other than zero in the reserved field must not make the control refuse the record.
    record.Reserved = 0xDEADBEEF;
    record.Type = CAMERAKEY_CAMERA;
    record.Time = 500;
    // The new key lies on the line between its neighbours, at x 10 between 0 and 20, so inserting
    // it must leave the length of the path at about 20.
    record.Data.Position[0] = 10.0f;
    record.Data.Position[1] = 10.0f;
    record.Data.Fov = 0.36f;
    record.Data.EaseIn = record.Data.EaseOut = 1;
    Post(20, Field(&record, sizeof(record)));
    std::vector<std::vector<float>> lengths;
    // One message 26 arrives for each of the three camera keys. It holds 12 bytes: the key type,
    // the key's index and the path length up to that key.
    for (const auto& frame : m_Peer.m_Frames)
        if (frame.m_Type == 26) {
            const std::string bytes = FieldOf(frame);
            ASSERT_EQ(bytes.size(), 12u);
            int32 type = 0, index = 0;
            float length = 0.0f;
            // Copied out with memcpy because the bytes of a string carry no alignment for an int
            // or a float.
            std::memcpy(&type, bytes.data(), 4);
            std::memcpy(&index, bytes.data() + 4, 4);
            std::memcpy(&length, bytes.data() + 8, 4);
            lengths.push_back({static_cast<float>(type), static_cast<float>(index), length});
        }
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_EQ(lengths[0][0], 0.0f);
    EXPECT_EQ(lengths[0][2], 0.0f) << "the first key starts the path";
    EXPECT_LT(lengths[0][2], lengths[1][2]);
    EXPECT_LT(lengths[1][2], lengths[2][2]);
    const CCSEQUENCE& sequence = *m_Control->GetActiveSequence();
    ASSERT_EQ(sequence.Keys[CAMERAKEY_CAMERA].size(), 3u);
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA][1]->Time, 500u) << "between its neighbours";
    // The lengths add up along the path, roughly 0, 10 and 20, so the last one is the length of
    // the whole path. The tolerance allows for a path measured along its points.
    EXPECT_NEAR(lengths[2][2], 20.0f, 0.5f);
}

TEST_F(ALCameraEditor, RecordsOfTheWrongSizeOrWithoutTheirEndAreRefused)
{
    Connect({"a"});
    TwoCameraKeys();
    struct SCase
    {
        int32 Request;
        std::vector<uint8> Bytes;
        const char* Answer;
    };
    std::vector<uint8> shortCamera(80, 0);
    std::vector<uint8> longVariable(sizeof(SVariableKeyRecord) + 4, 0);
    // The type follows the four reserved bytes, so its low byte is byte 4. With a valid type in
    // place, the four surplus bytes are the only reason left to refuse this record.
    longVariable[4] = CAMERAKEY_VARIABLE;
    std::vector<uint8> typeThree(sizeof(SCameraKeyRecord), 0);
    // The size is right here and only the type is wrong: 3 is not a kind of key that can be
    // inserted.
    typeThree[4] = 3;
    // A variable key whose name fills all 20 characters.
    SVariableKeyRecord unterminated{};
    unterminated.Type = CAMERAKEY_VARIABLE;
    // Without a terminating zero, reading the name as a C string would run on into whatever
    // follows it.
    std::memset(unterminated.Data.Variable, 'x', sizeof(unterminated.Data.Variable));
    std::vector<uint8> noEnd(reinterpret_cast<uint8*>(&unterminated),
                             reinterpret_cast<uint8*>(&unterminated) + sizeof(unterminated));
    // Two addresses and no end marker.
    const int32 list[4] = {0, 0, 0, 1};
    std::vector<uint8> noMarker(reinterpret_cast<const uint8*>(list), reinterpret_cast<const uint8*>(list) + 16);
    std::vector<uint8> shortSettings(260, 0);
    // This one has the full size, four bytes more than the case above, but its path contains no
    // terminating zero.
    std::vector<uint8> pathWithoutEnd(264, 'a');
    const SCase cases[] = {
        {20, shortCamera, "ERROR: Failed to insert key!\n"},
        {20, longVariable, "ERROR: Failed to insert key!\n"},
        {20, typeThree, "ERROR: Failed to insert key!\n"},
        {20, noEnd, "ERROR: Failed to insert key!\n"},
        {22, noMarker, "ERROR: Failed to delete keys!\n"},
        {18, shortSettings, "ERROR: Failed to capture sequence!\n"},
        {18, pathWithoutEnd, "ERROR: Failed to capture sequence!\n"},
        {21, std::vector<uint8>(4, 0), "ERROR: Failed to delete key!\n"},
    };
    for (const SCase& c : cases) {
        // All cases use the same connection and sequence, so a refusal must neither drop the tool
        // nor leave anything half done for the next case.
        ASSERT_TRUE(Request(c.Request, Field(c.Bytes.data(), c.Bytes.size()), 0)) << c.Answer;
        EXPECT_EQ(LastText(), c.Answer) << "request " << c.Request << " of " << c.Bytes.size() << " bytes";
    }
    const CCSEQUENCE& sequence = *m_Control->GetActiveSequence();
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA].size(), 2u) << "nothing inserted or deleted";
    EXPECT_TRUE(sequence.Keys[CAMERAKEY_VARIABLE].empty());
    EXPECT_FALSE(m_Control->IsCapturing());
    // A field whose length runs past the message reads nothing.
    ASSERT_TRUE(Request(20, {84, 0, 0}, 0));
    EXPECT_EQ(LastText(), "ERROR: Failed to insert key!\n");
}

TEST_F(ALCameraEditor, DeletingTheSelectedKeyClearsTheSelectionAndAListDeletesEachKeyOnce)
{
    Connect({"a"});
    TwoCameraKeys();
    // An address is a key type followed by the index within that type's list, so this is the
    // camera key at 1000 ms.
    const int32 address[2] = {CAMERAKEY_CAMERA, 1};
    Post(23, Field(address, sizeof(address)));
    ASSERT_NE(m_Control->GetSelectedKey(), nullptr);
    // A target record onto the selected camera key is refused.
    STargetKeyRecord target{};
    target.Type = CAMERAKEY_TARGET;
    ASSERT_TRUE(Request(25, Field(&target, sizeof(target)), 0));
    EXPECT_EQ(LastText(), "ERROR: Failed to set key!\n");
    Post(21, Field(address, sizeof(address)));
    // The selection points to the key itself, so deleting the key has to clear it. Otherwise the
    // next set request would write into freed memory.
    EXPECT_EQ(m_Control->GetSelectedKey(), nullptr);
    SCameraKeyRecord camera{};
    camera.Type = CAMERAKEY_CAMERA;
    // The type would fit this time. The request is refused because nothing is selected any more.
    ASSERT_TRUE(Request(25, Field(&camera, sizeof(camera)), 0));
    EXPECT_EQ(LastText(), "ERROR: Failed to set key!\n");

    CCSEQUENCE& sequence = *m_Control->GetActiveSequence();
    // Only the key at 0 ms is left, so the camera keys now lie at 0, 1000, 2000 and 3000 ms with
    // the indices 0 to 3.
    for (uint32 time : {1000u, 2000u, 3000u})
        AddKey<CCCAMERAKEY>(sequence, time);
    m_Control->RebuildSequence(&sequence, false, false);
    ASSERT_EQ(sequence.Keys[CAMERAKEY_CAMERA].size(), 4u);
    // Keys 1 and 3 (1 named twice), an invalid one, then the end marker.
    const int32 list[10] = {0, 1, 0, 3, 0, 1, 2, 9, -1, -1};
    Post(22, Field(list, sizeof(list)));
    ASSERT_EQ(sequence.Keys[CAMERAKEY_CAMERA].size(), 2u);
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA][0]->Time, 0u);
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA][1]->Time, 2000u);
    // A key time change re-sorts.
    const int32 change[4] = {CAMERAKEY_CAMERA, 0, 2500, 0};
    Post(27, Field(change, sizeof(change)));
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA][0]->Time, 2000u);
    EXPECT_EQ(sequence.Keys[CAMERAKEY_CAMERA][1]->Time, 2500u);
}

TEST_F(ALCameraEditor, FileNamesStayInTheMapFoldersAndCapturesUnderTheScreenshots)
{
    Connect({"a"});
    TwoCameraKeys();
    // Each name breaks the rules in its own way: a climb out of the folder, the same hidden behind
    // an allowed prefix, an absolute path, a leading backslash, a drive letter, a control
    // character, and a folder without a file name. Saving and loading must refuse all of them, and
    // the answer repeats the name unchanged.
    for (const char* name : {"../x.seq", "data/maps/../../x.seq", "/tmp/x.seq", "\\x.seq", "c:x.seq", "a\x01.seq",
                             "data/maps/"}) {
        ASSERT_TRUE(Request(6, CTriggerDebuggerPeer::Text(name), 0)) << name;
        EXPECT_EQ(LastText(), std::string("ERROR: Failed to save camera sequence file '") + name + "'!\n");
        ASSERT_TRUE(Request(2, CTriggerDebuggerPeer::Text(name), 0)) << name;
        EXPECT_EQ(LastText(), std::string("ERROR: Failed to load camera sequence file '") + name + "'!\n");
    }
    EXPECT_NE(m_Control->FindSequence("a"), nullptr) << "a refused load clears nothing";
    // This is where "../x.seq" would have landed, seen from the maps folder.
    EXPECT_FALSE(std::filesystem::exists(m_Root / "x.seq"));
    // A plain name goes into the user's maps folder, and loads back from there.
    ASSERT_TRUE(Request(6, CTriggerDebuggerPeer::Text("mine.seq"), 0));
    EXPECT_EQ(LastText(), "INFO: Camera sequence file 'mine.seq' saved!\n");
    EXPECT_TRUE(std::filesystem::exists(m_Root / "maps" / "mine.seq"));
    ASSERT_TRUE(Request(2, CTriggerDebuggerPeer::Text("mine.seq"), 0));
    EXPECT_EQ(LastText(), "INFO: Camera sequence file 'mine.seq' loaded!\n");
    // A successful load replaces the sequences, so "a" now comes from the file that was just
    // saved.
    EXPECT_NE(m_Control->FindSequence("a"), nullptr);

    // Activated again because the load replaced the objects, and a capture needs an active
    // sequence.
    ASSERT_TRUE(m_Control->ActivateSequence("a"));
    CCameraControl::SCaptureSettings settings{};
    std::strcpy(settings.Path, "/x/x.bmp");
    settings.FramesPerSecond = 25;
    // The settings travel as the raw bytes of the struct, so its layout is part of the protocol
    // and a change of its size would make the tool's requests fail.
    Post(18, Field(&settings, sizeof(settings)));
    EXPECT_TRUE(m_Control->IsCapturing());
    // As in a capture started directly, only the file's name without its extension is used, and
    // the folder is created under the capture root.
    EXPECT_EQ(m_Control->GetCaptureFolder(), (m_Root / "shots" / "x").string());
    EXPECT_TRUE(std::filesystem::is_directory(m_Root / "shots" / "x"));
    EXPECT_FALSE(std::filesystem::exists("/x/x"));
}

TEST_F(ALCameraEditor, TheViewLineFlagRebuildsTheDisplayAndOtherFlagsDoNot)
{
    Connect({"a"});
    TwoCameraKeys();
    // Connecting and building may already have written display commands. Emptying the queue leaves
    // only what the flag messages cause.
    m_Layer.m_Queue.Reset();
    const uint32 resetVariable = CCameraControl::FLAG_RESET_VARIABLE;
    // Message 34 clears the given bits and message 33 sets them. Clearing first makes sure that
    // the later set really changes something.
    Post(34, {resetVariable});
    EXPECT_EQ(m_Control->GetFlags() & resetVariable, 0u);
    Post(33, {resetVariable});
    EXPECT_NE(m_Control->GetFlags() & resetVariable, 0u);
    EXPECT_TRUE(QuorTest::DecodeQueue(m_Layer.m_Queue).empty()) << "no rebuild for bit 0x40";
    Post(33, {CCameraControl::FLAG_VIEW_LINES});
    int32 lists = 0;
    for (const SDecodedCommand& command : QuorTest::DecodeQueue(m_Layer.m_Queue))
        lists += command.m_Opcode == RC_SET_DEBUG_VOLUME_LINES ? 1 : 0;
    // The path lines and the arrows are two separate objects fed by the same command, so one
    // rebuild writes it twice.
    EXPECT_EQ(lists, 2) << "the path lines and the arrows";
}

TEST_F(ALCameraEditor, TheToolHearsThePlaybackAndTheKeyMakingCommands)
{
    Connect({"a"});
    TwoCameraKeys();
    EXPECT_FALSE(m_Control->SendDefaultKey(3));
    m_Peer.m_Frames.clear();
    // The new key travels to the tool as message 20, with the same record that the tool sends back
    // to insert one.
    ASSERT_TRUE(m_Control->SendDefaultKey(CAMERAKEY_CAMERA));
    ASSERT_TRUE(m_Peer.ReadUntil(20));
    const std::string record = FieldOf(m_Peer.m_Frames.back());
    ASSERT_EQ(record.size(), sizeof(SCameraKeyRecord));
    SCameraKeyRecord key{};
    std::memcpy(&key, record.data(), sizeof(key));
    float eye[3];
    m_Layer.GetCameraHandle()->GetEye(eye);
    EXPECT_EQ(key.Type, CAMERAKEY_CAMERA);
    // The record is filled from the live camera, so the values are compared exactly: nothing is
    // computed between the handle and the record.
    EXPECT_EQ(key.Data.Position[0], eye[0]);
    EXPECT_EQ(key.Data.Fov, m_Layer.GetCameraHandle()->GetFieldOfViewPreset(0));

    m_Peer.m_Frames.clear();
    ASSERT_TRUE(m_Control->StartSequence("a"));
    m_Control->UpdateCamera(40);
    // The update has moved the time to 40, so the step ends at 1040. That lies beyond the end at
    // 1000 ms: stepping forward is not limited to the sequence's length, while stepping back stops
    // at 0.
    EXPECT_EQ(m_Control->StepTime(1000), 1040u);
    EXPECT_EQ(m_Control->StepTimeBack(2000), 0u);
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return Count(31) == 1 && Count(32) == 3; }));
    std::vector<int32> order;
    for (const auto& frame : m_Peer.m_Frames)
        order.push_back(frame.m_Type);
    // The order is part of what the tool relies on: 9 comes first, then a 32, the block from 28 to
    // 31, and the two remaining 32s. The wait above counts 31 and 32 so that the list is complete
    // before it is compared.
    EXPECT_EQ(order, (std::vector<int32>{9, 32, 28, 29, 30, 31, 32, 32}));
    // Frame 2 is message 28, whose 12 bytes have room for three floats.
    const std::string eyeBytes = FieldOf(m_Peer.m_Frames[2]);
    ASSERT_EQ(eyeBytes.size(), 12u);
}

// The display on the render side: a headless layer's debug objects.
class ALCameraEditorDisplay : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function. Without this check the
        // code below would go on with an environment that was not set up.
        if (HasFatalFailure())
            return;
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
        m_Control = std::make_unique<CCameraControl>(false);
        m_Control->SetLayer(m_Layer.get());
    }
    void TearDown() override
    {
        // The control releases its debug objects through the layer when it is destroyed, so it has
        // to go before the base class takes the layer down.
        m_Control.reset();
        CHeadlessLayerTest::TearDown();
    }
    std::vector<SDecodedCommand> Frame()
    {
        // Runs one whole frame in the order update, draw, process. The commands are decoded before
        // ProcessFrame consumes them, and after it the render side's objects match them, so Object
        // may be read. Commands written since the previous frame, such as those of a rebuild, are
        // part of the result.
        m_Control->UpdateCamera(40);
        m_Layer->BeginFrame(true, -1, false, false);
        m_Control->DrawEditorOverlay();
        m_Layer->Update(false, 0xFFFFFFFF, false);
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue());
        // An EXPECT rather than an ASSERT, because a function that returns a value cannot contain
        // an ASSERT.
        EXPECT_TRUE(m_Layer->ProcessFrame(true));
        return written;
    }
    static int32 Count(const std::vector<SDecodedCommand>& written, int32 opcode)
    {
        int32 n = 0;
        for (const SDecodedCommand& command : written)
            n += command.m_Opcode == opcode ? 1 : 0;
        return n;
    }
    // A tool's connect without a socket: the control messages only.
    void ToolConnects()
    {
        // A message starts with its type and the number of payload words. The connect message has
        // no payload, hence the 0.
        const int32 connected[2] = {SOCKETMSG_CLIENT_CONNECTED, 0};
        m_Control->OnMessage(-1, connected);
    }
    const CDebugRenderObject* Object(int32 index) const
    {
        // Finds the object only after a frame has been processed, since the render side creates it
        // from the command. A null survives the cast, so callers can test for it.
        return static_cast<const CDebugRenderObject*>(m_Layer->GetObjectOfKind(m_Control->GetEditorObject(index), 2));
    }

    std::unique_ptr<CCameraControl> m_Control;
};

TEST_F(ALCameraEditorDisplay, AFiveSecondSequenceShowsItsMarkersLinesAndArrows)
{
    ASSERT_TRUE(m_Control->CreateSequence("a"));
    CCSEQUENCE& sequence = *m_Control->FindSequence("a");
    Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 10, 0);
    Place(AddKey<CCCAMERAKEY>(sequence, 5000)->Position, 50, 10, 0);
    // The target starts below the water line, which the marker check further down needs.
    Place(AddKey<CCTARGETKEY>(sequence, 0)->Position, 0, -5, 10);
    Place(AddKey<CCTARGETKEY>(sequence, 5000)->Position, 50, 0, 10);
    AddKey<CCVARIABLEKEY>(sequence, 2500);
    m_Control->RebuildSequence(&sequence, false, false);
    ASSERT_EQ(sequence.EndTime, 5000u);
    ToolConnects();
    const int32 activate[2] = {15, 0};
    std::vector<int32> message(activate, activate + 2);
    const std::vector<uint32> name = CTriggerDebuggerPeer::Text("a");
    // The word count covers the whole text field, including its length word, and is known only
    // once the name has been packed.
    message[1] = static_cast<int32>(name.size());
    for (const uint32 word : name)
        message.push_back(static_cast<int32>(word));
    m_Control->OnMessage(-1, message.data());
    ASSERT_EQ(m_Control->GetActiveSequence(), &sequence);

    const std::vector<SDecodedCommand> written = Frame();
    EXPECT_EQ(Count(written, RC_CREATE_DEBUG_OBJECT), 3);
    EXPECT_EQ(Count(written, RC_DRAW_DEBUG_OBJECT), 3) << "nothing runs: the display is drawn";
    const char* const textures[3] = {"data/graphics/ui/camctrl/circle.png", "data/graphics/ui/camctrl/line.png",
                                     "data/graphics/ui/camctrl/arrow.png"};
    for (int32 i = 0; i < 3; ++i) {
        const CDebugRenderObject* object = Object(i);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->m_Texture, textures[i]);
    }
    EXPECT_EQ(Object(0)->m_Geometry, "sprites");
    EXPECT_EQ(Object(0)->m_VertexCount, 5) << "one marker per key";
    // A path of n points has n - 1 lines, and each of its two keys adds a pole. The number of
    // points is read from the sequence because it depends on how finely the path was sampled.
    const size_t pathLines = sequence.CameraPoints.size() - 1 + 2 + sequence.TargetPoints.size() - 1 + 2;
    EXPECT_EQ(Object(1)->m_Geometry, "volume lines");
    // View lines are drawn every 500 ms with both ends included: 5000 / 500 + 1 = 11.
    EXPECT_EQ(Object(1)->m_VertexCount, static_cast<int32>(pathLines + 11)) << "paths, poles and 11 view lines";
    // The arrows leave out both ends and stand at 500, 1000 and so on up to 4500 ms, which makes
    // 9. Each takes two entries, hence 18.
    EXPECT_EQ(Object(2)->m_VertexCount, 18) << "9 arrow pairs";

    // The records: a target marker lifted above the ground, the variable key
    // on the camera path at its time, the arrows at 500 ms steps.
    for (const SDecodedCommand& command : written) {
        if (command.m_Opcode == RC_SET_DEBUG_SPRITES) {
            // A marker is a record of 8 floats, 32 bytes. The records follow the key types: camera
            // keys at 0 and 1, target keys at 2 and 3, the variable key at 4.
            ASSERT_EQ(command.m_Arguments[1].size(), 5u * 32u);
            float marker[8];
            std::memcpy(marker, command.m_Arguments[1].data() + 2 * 32, sizeof(marker));
            EXPECT_EQ(marker[1], 2.0f) << "a target below the water line sits 2 above it";
            EXPECT_EQ(marker[3], 1.5f);
            std::memcpy(marker, command.m_Arguments[1].data() + 4 * 32, sizeof(marker));
            EXPECT_NEAR(marker[0], 25.0f, 0.02f) << "the variable key half way along the camera path";
            EXPECT_EQ(marker[3], 1.0f);
        }
        // The path lines use the same command, so the object's index has to tell the arrows apart.
        if (command.m_Opcode == RC_SET_DEBUG_VOLUME_LINES && command.Int(0) == m_Control->GetEditorObject(2)) {
            EXPECT_EQ(command.Float(2), 0.001f);
            float arrow[11];
            std::memcpy(arrow, command.m_Arguments[1].data(), sizeof(arrow));
            // The values 0 and 3 are the x of the arrow's two ends, and their middle is its place
            // on the path: 50 units in 5000 ms make 5 units at 500 ms.
            EXPECT_NEAR((arrow[0] + arrow[3]) / 2.0f, 5.0f, 0.02f) << "the first arrow at 500 ms";
            EXPECT_LE(arrow[3] - arrow[0], 0.5f + 1e-3f) << "a quarter unit each way along the path";
            EXPECT_GE(arrow[3] - arrow[0], 0.0f);
            EXPECT_EQ(arrow[6], 0.1f);
        }
    }

    // While the sequence runs the display is not drawn; held at its end, it is again.
    ASSERT_TRUE(m_Control->StartSequence("a"));
    EXPECT_EQ(Count(Frame(), RC_DRAW_DEBUG_OBJECT), 0);
    int32 drawnWhileRunning = 0;
    // At 40 ms a frame the end is reached after about 125 frames, so 200 is ample and still ends
    // the loop if the sequence is never held.
    for (int32 frame = 0; frame < 200 && !m_Control->IsHeld(); ++frame) {
        // The frame's update comes before its drawing: the frame that holds draws.
        const int32 drawn = Count(Frame(), RC_DRAW_DEBUG_OBJECT);
        drawnWhileRunning += m_Control->IsHeld() ? 0 : drawn;
    }
    EXPECT_EQ(drawnWhileRunning, 0);
    ASSERT_TRUE(m_Control->IsHeld());
    EXPECT_EQ(Count(Frame(), RC_DRAW_DEBUG_OBJECT), 3);
    // The objects go with the control.
    const int32 first = m_Control->GetEditorObject(0);
    m_Control.reset();
    int32 released = 0;
    for (const SDecodedCommand& command : QuorTest::DecodeQueue(*m_Layer->GetWriterQueue()))
        released += command.m_Opcode == RC_RELEASE_DEBUG_OBJECT && command.Int(0) >= first ? 1 : 0;
    EXPECT_EQ(released, 3);
}

TEST_F(ALCameraEditorDisplay, ArrowCountsFollowTheEndTime)
{
    const struct
    {
        uint32 EndTime;
        // The count is the end time divided by 500, rounded down, minus one. 501 gives 1 - 1 = 0
        // and 1499 gives 2 - 1 = 1, so an arrow needs a full step of 500 ms behind it as well as
        // before it.
        int32 Arrows;
    } cases[] = {{500, 0}, {501, 0}, {1000, 1}, {1499, 1}, {5000, 9}};
    for (const auto& c : cases) {
        m_Control->ClearAllSequences();
        ASSERT_TRUE(m_Control->CreateSequence("a"));
        CCSEQUENCE& sequence = *m_Control->FindSequence("a");
        Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 10, 0);
        Place(AddKey<CCCAMERAKEY>(sequence, c.EndTime)->Position, 10, 10, 0);
        m_Control->RebuildSequence(&sequence, false, false);
        ASSERT_TRUE(m_Control->ActivateSequence("a"));
        // No tool is connected in this test, so the display is built by a direct call. The frame
        // after it carries the new vertex count to the render side.
        m_Control->BuildEditorDisplay();
        Frame();
        EXPECT_EQ(Object(2)->m_VertexCount, 2 * c.Arrows) << c.EndTime;
    }
}

TEST_F(ALCameraEditorDisplay, PathQueriesInterpolateByTime)
{
    EXPECT_EQ(m_Control->CameraPathPositionAt(100).x, 0.0f) << "no sequence";
    ASSERT_TRUE(m_Control->CreateSequence("a"));
    CCSEQUENCE& sequence = *m_Control->FindSequence("a");
    Place(AddKey<CCCAMERAKEY>(sequence, 0)->Position, 0, 10, 0);
    Place(AddKey<CCCAMERAKEY>(sequence, 1000)->Position, 10, 10, 0);
    Place(AddKey<CCTARGETKEY>(sequence, 0)->Position, 0, -3, 0);
    Place(AddKey<CCTARGETKEY>(sequence, 1000)->Position, 4, -3, 0);
    m_Control->RebuildSequence(&sequence, false, false);
    ASSERT_TRUE(m_Control->ActivateSequence("a"));
    const struct
    {
        // The camera covers 10 units in 1000 ms, so 250 ms gives 2.5. A time beyond the end, such
        // as 4000 ms, stays at the last point instead of running on.
        uint32 Ms;
        float X;
    } cases[] = {{0, 0.0f}, {250, 2.5f}, {1000, 10.0f}, {4000, 10.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(m_Control->CameraPathPositionAt(c.Ms).x, c.X, 0.02f) << c.Ms;
    const SCameraVector target = m_Control->TargetPathPositionAt(500);
    // The query returns the path as it is, even below the ground. Raising it is a separate step
    // that the caller takes with LiftAboveGround.
    EXPECT_EQ(target.y, -3.0f);
    EXPECT_NEAR(target.x, 2.0f, 0.02f);
    // A point below the ground is set to height 2, the same value the target marker has in the
    // display, while a point at 7 is left as it is.
    EXPECT_EQ(m_Control->LiftAboveGround(target).y, 2.0f);
    EXPECT_EQ(m_Control->LiftAboveGround({0.0f, 7.0f, 0.0f}).y, 7.0f);
}

} // namespace
