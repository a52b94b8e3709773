// Writes the fuzzers' seeds into the folder given as the first argument:
// the serialiser's and the archives' seeds at its top, shared by their four
// targets, and one sub-folder per further target, each seed made by the
// writer of its format. The bundled files that also serve as seeds are
// copied by tools/fuzz.sh.

#include "FuzzScriptCommon.h"
#include "FuzzWorldCommon.h"

#include "Game/GameCreateParameters.h"
#include "al/camera/CameraKeys.h"
#include "app/InitFile.h"
#include "engine/base/Access.h"
#include "engine/files/ResourceArchive.h"
#include "engine/files/ZipFile.h"
#include "engine/services/SocketManager.h"
#include "engine/services/SocketMsgHandler.h"
#include "netcom/EventMessage.h"
#include "netcom/NetPayloads.h"
#include "netcom/VarIntCoding.h"
#include "netcom/WireFrame.h"
#include "online/ProfileFile.h"
#include "platform/fx/EffectCompiler.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/PNG.h"
#include "world/WorldInfo.h"
#include "platform/image/Image.h"

#include "../engine/base/InOutTestStream.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{

// Element type for the object vector and the owned map in WriteSeed. WriteSeed never assigns its
// members, so each object in the seeds carries the defaults below: a number and a string
// containing angle brackets, characters that double as markup in the text form.
class CSeedItem : public CAccess {
public:
    bool Serialize(CInOut& archive) override
    {
        archive.SerializeInt("m_id", m_Id);
        archive.SerializeString("m_Name", m_Name);
        return true;
    }
    int32 m_Id = 3;
    CZQString m_Name = CZQString("a<b>");
};

// Writes one document that passes through many of the archive's member kinds: scalars, strings,
// vectors, maps, a counted block and owned objects. The content is the same on each call; only the
// form (binary or text) and the style of the end tags differ, so the resulting seeds can be
// compared with each other.
void WriteSeed(const std::string& folder, const char* name, bool binary, bool fullEndTags)
{
    // Declared outside the inner block because the archive only borrows it: the archive is
    // destroyed at the end of that block, and the bytes are read from the file afterwards.
    CTestMemoryFile file;
    {
        CInOut archive;
        archive.Open(&file, false, fullEndTags, binary);
        archive.BeginElement("Doc");
        int32 count = -42;
        archive.SerializeInt("m_Count", count);
        // One ASCII letter, one accented letter and one Chinese character; in UTF-8 these take
        // one, two and three bytes, so the wide string covers three encoded lengths.
        CZQStringW wide(u"w\u00e4\u4e2d");
        archive.SerializeStringW("m_Wide", wide);
        CFixedVector3 position(1, 2, 3);
        archive.SerializePosition("m_Pos", position);
        std::vector<int32> array = {1, 2, 3};
        archive.SerializeArrayMember("m_List", array);
        std::map<CZQString, int32> map = {{CZQString("k"), 1}};
        archive.SerializeKeyValueMap("m_Map", map);
        int32 block[3] = {5, 1, 9};
        int32* blockPointer = block;
        archive.SerializeCountedBlockMember("m_Block", blockPointer);
        std::vector<CSeedItem> items(2);
        archive.SerializeObjectVector("m_Items", items);
        std::map<int32, std::unique_ptr<CSeedItem>> owned;
        owned[1] = std::make_unique<CSeedItem>();
        // A key with a null pointer, so the seed also holds a map entry that owns no object, next
        // to key 1 which does.
        owned[2] = nullptr;
        archive.SerializeMapMember("m_Owned", owned);
        std::vector<CFixedVector3> positions = {CFixedVector3(1, 2, 3)};
        archive.SerializeVector3ArrayMember("m_Positions", positions);
        archive.EndElement("Doc");
    }
    const std::string path = folder + "/" + name;
    // "wb" replaces an earlier seed of the same name and keeps the bytes as they are. If the file
    // cannot be opened, this seed is left out and the run goes on.
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.Bytes().data(), 1, file.Bytes().size(), out);
        std::fclose(out);
    }
}

// Common way out for seeds that are already complete in memory. The folder must exist, since fopen
// creates no directories; TargetFolder takes care of that for the sub-folders. An empty vector
// gives an empty file.
void WriteBytes(const std::string& folder, const char* name, const std::vector<BYTE>& bytes)
{
    const std::string path = folder + "/" + name;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

// An archive with a stored and a compressed member, and a compressed single
// file, both made by their own writers.
void WriteFileSeeds(const std::string& folder)
{
    const std::string text = "<Doc><m_Count>7</m_Count></Doc>";
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
    const uint32 size = static_cast<uint32>(text.size());

    CResourceArchiveWriter writer;
    writer.AddMember(u"data/config/a.xml", bytes, size, 1, false);
    writer.AddMember(u"data/config/b.xml", bytes, size, 2, true);
    std::vector<BYTE> image;
    if (writer.BuildImage(image, true)) {
        WriteBytes(folder, "seed_archive", image);
    }

    // Pack works in place: the vector goes in holding the text and comes out holding the
    // compressed file. It therefore gets its own copy of the text.
    std::vector<BYTE> packed(bytes, bytes + size);
    if (CZipFile::Pack(packed, 6)) {
        WriteBytes(folder, "seed_zzzz", packed);
    }
}

// Profile files as the game writes them: without the two named members an
// image never reaches the record's reader.
void WriteProfileSeeds(const std::string& folder)
{
    CPlayerProfile profile;
    profile.m_ProfileID = 3;
    profile.m_Name = CZQStringW(u"Seed");
    // Computed from the profile as it stands, so it has to follow the last member set and come
    // before the image is built. The same call is repeated below once more members have been
    // filled in.
    UpdateProfileAuthenticationCode(&profile);
    std::vector<BYTE> image;
    if (BuildProfileImage(profile, image))
        WriteBytes(folder, "seed_plain", image);
    // From here on the profile gets an entry in each of several lists and maps that the first seed
    // left alone, so that the second image contains their element records too.
    profile.m_OnlineAccountUsername = CZQStringW(u"seed");
    profile.m_ColorActivations = {0, 4};
    profile.m_GainedAchievements = {11, 12};
    profile.m_AchievementDates = {{11, 1700000000}};
    profile.m_MessageCategories = {{301, 2}};
    profile.m_Options = {{7, 1}};
    profile.m_HelperQuests = {601};
    profile.m_KeyboardLayout = {{CZQString("ZoomIn"), CZQString("PageUp")}};
    UpdateProfileAuthenticationCode(&profile);
    // A failure ends the function here, because the stored seed below is derived from this image
    // and would have nothing to start from.
    if (!BuildProfileImage(profile, image))
        return;
    WriteBytes(folder, "seed_full", image);
    // The same members stored without compression, so that mutations reach
    // the documents' reader.
    CMemorySource source(image.data(), image.size());
    // The image just built is parsed again to get at its members. The source reads from the image
    // vector, so that vector must stay unchanged until the loop below has finished.
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return;
    CResourceArchiveWriter writer;
    // Each member is unpacked and added again under its own name, in the same order. If a single
    // one cannot be read or added, the whole stored seed is dropped rather than written with a
    // member missing.
    for (const SResArchiveEntry& entry : archive.GetEntries()) {
        std::vector<BYTE> data;
        if (!CResourceArchive::ReadEntryData(source, entry, data) ||
            !writer.AddMember(entry.m_Name, data.data(), static_cast<uint32>(data.size()), 0, false))
            return;
    }
    std::vector<BYTE> stored;
    if (writer.BuildImage(stored, false))
        WriteBytes(folder, "seed_stored", stored);
}

// Copies by the string's length, so the file gets no terminating zero.
void WriteText(const std::string& folder, const char* name, const std::string& text)
{
    WriteBytes(folder, name, std::vector<BYTE>(text.begin(), text.end()));
}

// Makes the sub-folder of one target and returns its path, ready to be passed to a writer. A
// folder that already exists is fine, so it may be called repeatedly for the same target, as
// WriteImageSeeds does.
std::string TargetFolder(const std::string& folder, const char* target)
{
    const std::string path = folder + "/" + target;
    std::filesystem::create_directories(path);
    return path;
}

void WriteSettingsSeeds(const std::string& folder)
{
    CInitFile settings;
    settings.SetDefaults();
    // Save takes no path and writes to this member, so it must be set first. Setting it after
    // SetDefaults means the defaults cannot replace it.
    settings.m_FilePath = CZQStringW(CZQString((folder + "/seed_defaults").c_str()));
    settings.Save();
    // Only five settings are present, in contrast to the seed with all defaults, so a reader meets
    // a file in which most keys are absent.
    WriteText(folder, "seed_few_keys",
              "<InitFile><ScreenXSize>1024</ScreenXSize><Gamma>1.500000</Gamma><LanguageTAG>ger</LanguageTAG>"
              "<RE_Water>1;2;3;4;0</RE_Water><QualityLevel>4</QualityLevel></InitFile>");
}

void WriteCommandLineSeeds(const std::string& folder)
{
    WriteText(folder, "seed_level", "/level data/maps/FirstIsles.www /novideo");
    // The path is quoted because it contains a space; without the quotes it would fall apart into
    // two arguments.
    WriteText(folder, "seed_benchmark", "/benchmark /benchmarkinitpath \"C:\\bench folder\" /benchmarkquality 2");
    // Mixes several switches with one written in capitals and ends in a bare word without a slash.
    WriteText(folder, "seed_mixed", "/zqa maindata/extra0.zqa /script start.txt /BENCHMARKDXVERSION 10 x");
}

// Builds a small world of three objects, gives it links, a name, a group, values and a waiting
// message, and saves that same world once as text and once as binary.
void WriteSavegameSeeds(const std::string& folder)
{
    // Comes before the manager is made. It also changes the working folder, so the target folder
    // passed in has to be an absolute path.
    FuzzWorld::Prepare();
    FuzzWorld::CEditorManager manager;
    manager.SetWorldSize(64, 64);
    manager.NewObjectID();
    // Two of the coordinates lie slightly off a multiple of 4096, here 5 * 4096 + 3 = 20483 and
    // below 22 * 4096 + 9 = 90121, so the seed does not consist of round values alone.
    const CFixedVector3 a(5 * 4096 + 3, 0, 7 * 4096);
    const CFixedVector3 b(20 * 4096, 0, 22 * 4096 + 9);
    const CFixedVector3 c(30 * 4096, 0, 31 * 4096);
    // The returned IDs are kept because the links, name, group, values and message below refer to
    // the objects by them.
    const int32 rock = manager.CreateObjectHID("f", 1, "g", 0, &a, 45 * 4096, 100001, 1, 0);
    const int32 warehouse = manager.CreateObjectHID("f", 1, "g", 3, &b, 90 * 4096, 101001, 0, 0);
    const int32 house = manager.CreateObjectHID("f", 1, "g", 3, &c, 0, 102001, 0, 0);
    manager.SetSnapPartners(warehouse, house);
    manager.SetObjectName(warehouse, CZQString("Kontor"));
    manager.AddObjectGroup({rock, house});
    manager.GetOrCreateIntValues(rock) = {{0, 4}, {1, 250}};
    // Queued for the next game tick. No tick runs before the world is saved, so the message is
    // still waiting in both seeds and the rock still exists.
    manager.AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 1, rock});
    for (bool binary : {false, true}) {
        CTestMemoryFile file;
        {
            CInOut archive;
            archive.Open(&file, false, true, binary);
            archive.BeginElement("World");
            manager.SerializeObjects(archive, true);
            archive.EndElement("World");
        }
        // The target's first byte chooses the form.
        std::vector<BYTE> bytes(1, binary ? 1 : 0);
        // The archive's bytes follow the leading form byte, so the seed is one byte longer than
        // the archive. That byte must match the form the archive was opened with, or the target
        // would read the rest in the wrong form.
        bytes.insert(bytes.end(), file.Bytes().begin(), file.Bytes().end());
        WriteBytes(folder, binary ? "seed_binary" : "seed_text", bytes);
    }
}

void WriteNetworkSeeds(const std::string& events, const std::string& varints)
{
    using namespace ZQ::NetComEngine2;
    std::vector<BYTE> frames;
    const CLobbySlotRecord lobby(CZQStringW(u"Spieler \u00e4"), 1, 3, 700001, 800002);
    // The record is encoded into an event's payload, the event is serialised to numbers, and the
    // frame is appended to what the vector already holds. After three such calls the seed has
    // three frames back to back.
    EncodeFrame(CEventMessage(0x1000001A, lobby.Encode()).Serialize(), frames);
    const CSyncTraceRecord trace(42, 2, {CZQStringW(u"a b"), CZQStringW()});
    EncodeFrame(CEventMessage(0x10000021, trace.Encode()).Serialize(), frames);
    EncodeFrame(CEventMessage(0x40000005, {-1, -1, 's', 'a', 'v'}).Serialize(), frames);
    WriteBytes(events, "seed_frames", frames);

    std::vector<BYTE> numbers;
    // Values chosen at edges: -64 and 63 are the ends of a signed seven-bit range, 64 is the first
    // value beyond it, and INT_MIN and INT_MAX are the ends of the type.
    EncodeFrame({0, -1, 1, 63, -64, 64, INT_MAX, INT_MIN}, numbers);
    // These values follow the frame as bare numbers without a frame of their own; the last one is
    // 1048576.
    for (int32 value : {300, -300, 1 << 20})
        EncodeVarInt(value, numbers);
    WriteBytes(varints, "seed_values", numbers);
}

// One frame of each kind, back to back, as a session's stream carries them.
void WriteWireFrameSeeds(const std::string& folder)
{
    using namespace ZQ::NetComEngine2;
    CEventMessage checksum(0x10000020, {12, -5});
    // The slot is set before the message is put into the bundle below, because the braces there
    // copy it; a later change to this variable would not reach the frame.
    checksum.SetSenderSlot(1);
    const CWireFrame frames[] = {
        CWireFrame::JoinRequest(u"Spieler \u00e4"),
        CWireFrame::JoinAccepted(1, 4, 9),
        CWireFrame::JoinRefused(JOIN_REFUSED_STARTED),
        CWireFrame::Event(CEventMessage(0x40000007, {3})),
        CWireFrame::Bundle(9, {checksum}),
        CWireFrame::OfKind(FRAME_LEAVE),
        CWireFrame::OfKind(FRAME_KEEP_ALIVE),
        CWireFrame::SessionState(1, {CSlot(CSlot::SLOT_HUMAN, CSlot::HOLDER_PRESENT), CSlot(CSlot::SLOT_COMPUTER)}),
    };
    std::vector<BYTE> stream;
    for (const CWireFrame& frame : frames)
        EncodeWireFrame(frame, stream);
    WriteBytes(folder, "seed_stream", stream);
}

// Steps of a session (FuzzNetSession.cpp): both clients send events, the
// host ticks, starts the game and ticks on; a stranger tries to join; one
// client floods large events, the other leaves; a cut frame ends it.
void WriteNetSessionSeeds(const std::string& folder)
{
    using namespace ZQ::NetComEngine2;
    // Packs a step into one byte: the actor in the low two bits, the action above them. step(2, 3)
    // gives 2 + 12 = 14. The actor must stay within 0 to 3, or it would spill into the action's
    // bits, and the action within 0 to 63, or the cast would cut it.
    auto step = [](uint32 who, uint32 what) { return static_cast<BYTE>(who | (what << 2)); };
    // A step that needs operands has them directly behind it in the list. Adding or removing an
    // operand byte therefore shifts the meaning of all that follows.
    std::vector<BYTE> lobby = {
        step(0, 1), 2, 0x1A, 0x00, 0x00, 0x10, 0x01, 0x00, 0x07, 0x00,
        step(1, 1), 1, 0x1A, 0x00, 0x00, 0x10, 0x02, 0x00,
        step(2, 1), 0, 0x16, 0x00, 0x00, 0x10,
        step(2, 2), step(0, 6), step(3, 3), step(2, 3), step(2, 2),
    };
    WriteBytes(folder, "seed_lobby", lobby);
    // The second seed starts with the whole first one, so its further steps act on a session that
    // has already gone through the lobby.
    std::vector<BYTE> game = lobby;
    std::vector<BYTE> frame;
    EncodeWireFrame(CWireFrame::Event(CEventMessage(0x50000002, {7, 8})), frame);
    game.push_back(step(1, 0));
    // The length has a single byte, so the encoded frame must not be longer than 255 bytes.
    game.push_back(static_cast<BYTE>(frame.size()));
    game.insert(game.end(), frame.begin(), frame.end());
    for (int32 i = 0; i < 4; ++i) {
        // Nine bytes for each flooding step, followed by one step(2, 2), so the four rounds add 40
        // bytes. The constants are cast to BYTE because a braced list in a range loop needs one
        // element type.
        for (BYTE b : {step(0, 5), BYTE(0x00), BYTE(0x80), BYTE(0x02), BYTE(0x00), BYTE(0x00), BYTE(0x50),
                       BYTE(0x39), BYTE(0x30)})
            game.push_back(b);
        game.push_back(step(2, 2));
    }
    game.push_back(step(1, 4));
    game.push_back(step(2, 2));
    game.push_back(step(0, 7));
    game.push_back(step(3, 0));
    // The length agrees with the three bytes that follow. What is cut short is the frame itself,
    // not the step that carries it.
    game.push_back(3);
    game.insert(game.end(), frame.begin(), frame.begin() + 3);
    WriteBytes(folder, "seed_game", game);
}

void WriteDebugChannelSeeds(const std::string& folder)
{
    std::vector<BYTE> payload;
    // The length is that of the text alone, 14 characters, without the terminating zero.
    CSocketMsgHandler::AppendField(payload, "run script.txt", 14);
    CSocketMsgHandler::AppendField(payload, "", 0);
    const BYTE number[4] = {7, 0, 0, 0};
    // The number is appended as four plain bytes, lowest first, and not through AppendField, so
    // the payload mixes both kinds of content.
    payload.insert(payload.end(), number, number + 4);
    std::vector<BYTE> wire;
    CSocketManager::BuildMessage(3, payload.data(), static_cast<uint32>(payload.size()), wire);
    std::vector<BYTE> second;
    // A message without any payload, placed directly behind the first one so that the stream has a
    // message boundary in its middle.
    CSocketManager::BuildMessage(9, nullptr, 0, second);
    wire.insert(wire.end(), second.begin(), second.end());
    WriteBytes(folder, "seed_messages", wire);
}

// The bundled level's sequence file whole and cut inside its raw data, and
// an editor session: connect, activate, insert a key, delete a list, a flag.
void WriteCameraSeeds(const std::string& files, const std::string& channel)
{
    std::ifstream in(std::string(QUOR_GAME_DIR) + "/data/maps/FirstIsles.seq", std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened the vector is empty: seed_bundled is then an empty
    // file and no cut seed is written.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBytes(files, "seed_bundled", bytes);
    // Gives the position of the marker, which is six characters long. The cut keeps raw + 9 bytes:
    // with the marker at 100, bytes 0 to 108 remain, that is the marker and three bytes of data
    // after it.
    const size_t raw = std::string(bytes.begin(), bytes.end()).find("CDATA[");
    if (raw != std::string::npos)
        WriteBytes(files, "seed_cut", std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(raw + 9)));

    std::vector<BYTE> wire;
    // Wraps a payload into a message of the given type and appends it to the stream. It captures
    // by reference, so the order of the calls is the order of the messages in the session.
    auto add = [&](int32 type, const std::vector<BYTE>& payload) {
        std::vector<BYTE> message;
        CSocketManager::BuildMessage(type, payload.data(), static_cast<uint32>(payload.size()), message);
        wire.insert(wire.end(), message.begin(), message.end());
    };
    std::vector<BYTE> payload;
    CSocketMsgHandler::AppendField(payload, "a", 1);
    add(15, payload);
    // The empty braces initialise the members not set here. That matters because the record goes
    // into the message as its raw memory, with the size and byte order of the machine that writes
    // the seed.
    SCameraKeyRecord key{};
    key.Type = CAMERAKEY_CAMERA;
    key.Time = 500;
    payload.clear();
    CSocketMsgHandler::AppendField(payload, &key, sizeof(key));
    add(20, payload);
    const int32 list[4] = {0, 1, -1, -1};
    // The payload vector is reused, and AppendField adds to the end, so it must be emptied before
    // each new message.
    payload.clear();
    CSocketMsgHandler::AppendField(payload, list, sizeof(list));
    add(22, payload);
    const BYTE mask[4] = {0x80, 0, 0, 0};
    // This payload is the four bytes themselves, with no field around them, unlike the messages
    // before it.
    add(33, std::vector<BYTE>(mask, mask + 4));
    WriteBytes(channel, "seed_session", wire);
}

// One key with a string, a number and a value whose name contains escaped quotes and whose text
// contains escape sequences. The lines end in a plain line feed except for the last, which ends in
// carriage return and line feed.
void WriteRegistrySeeds(const std::string& folder)
{
    WriteText(folder, "seed_key",
              "[HKEY_LOCAL_MACHINE\\Software\\Tessaly\\Quorvessa]\n\"LANGUAGE\"=\"eng\"\n"
              "\"selectedProfile\"=dword:00000003\n\"Path \\\"quoted\\\"\"=\"a\\\\b\\nc\"\r\n");
}

// Compiled effects for the blob reader: a pool and an effect with every table.
void WriteEffectSeeds(const std::string& folder)
{
    const char* source =
        "struct S { float4 a; };\nS cS;\ncbuffer B { float4 cB; }\ntexture cT < string n = \"x\"; >;\n"
        "sampler2D sT = sampler_state { Texture = <cT>; MinFilter = LINEAR; };\n"
        "vertex_shader VS {\nin float3 p : POSITION;\nvoid main() { gl_Position = vec4(p, 1.0) + cS.a; }\n}\n"
        "pixel_shader PS {\nout float4 c : COLOR0;\nvoid main() { c = tex2D(sT, vec2(0.0)) * cB; }\n}\n"
        "technique T < string VertexDecl = \"p4\"; > { pass P { VertexShader = VS; PixelShader = PS; CullMode = CCW; } }\n";
    // The flag beside each source says whether it is compiled as a pool; it has to match the text,
    // since the second one consists of shared parameters only.
    const std::pair<const char*, bool> seeds[] = {{source, false}, {"shared float4 a; shared texture t;\n", true}};
    int number = 0;
    for (const auto& [text, pool] : seeds) {
        fx::CompileOptions options;
        options.pool = pool;
        fx::Effect effect;
        std::vector<std::string> errors;
        // A source that does not compile gives no seed, and its error texts are not printed.
        if (fx::CompileEffectSource(text, options, effect, errors)) {
            std::vector<uint8_t> blob = fx::WriteEffectBlob(effect);
            WriteBytes(folder, ("seed_effect" + std::to_string(number)).c_str(), std::vector<BYTE>(blob.begin(), blob.end()));
        }
        // Counts also when compilation fails, so a file name always belongs to the same source:
        // seed_effect1 is the pool even if seed_effect0 is absent.
        ++number;
    }
}

// The game set-up's network form: two players, one named, and the settings
// away from their defaults, as little-endian 32-bit words.
void WriteGameSetupSeeds(const std::string& folder)
{
    CGameCreateParameters params;
    params.m_LevelName = CZQStringW(u"Isle");
    params.StorePlayerInfo(0, CPlayerInfo(0, 1, 30001, CZQStringW(u"Al"), 0, 0xff00ff00u, 44001, 0));
    params.StorePlayerInfo(1, CPlayerInfo(1, 2, 30002, CZQStringW(), 1, 0xffff0000u, 2, 3));
    params.m_UnlockedGUIDs = {7, 8};
    params.m_RandomMap = true;
    params.m_Disasters = 0x12;
    std::vector<int32> words;
    params.ToIntVector(words);
    std::vector<BYTE> bytes;
    for (int32 word : words) {
        // Lowest byte first: 0x12 becomes 12 00 00 00. The cast to unsigned makes the shift well
        // defined for negative words, and -1 becomes four bytes of FF.
        for (int32 shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<uint32>(word) >> shift));
    }
    WriteBytes(folder, "seed_two_players", bytes);
}

// Each image reader's seeds: small pictures from the codec's writers, and a
// hand-made TGA (the codec writes none), plain and run-length coded.
void WriteImageSeeds(const std::string& folder)
{
    using namespace Platform::Image;
    CImage picture;
    // Five by three pixels at four bytes each make the 60 bytes allocated below. Neither side is a
    // multiple of four, so the DXT5 version, which works in blocks of 4 by 4, has partly filled
    // blocks.
    picture.m_Width = 5;
    picture.m_Height = 3;
    picture.m_Levels = 1;
    picture.m_Format = Format::A8R8G8B8;
    picture.m_Data.assign(1, std::vector<uint8>(5 * 3 * 4));
    // The cast keeps the low eight bits, which spreads the values: index 6 gives 222, index 7
    // gives 259 and so 3.
    for (size_t i = 0; i < picture.m_Data[0].size(); ++i)
        picture.m_Data[0][i] = uint8(i * 37);
    const std::pair<const char*, EFileFormat> writers[] = {{"FuzzImageDDS", EFileFormat::DDS},
                                                           {"FuzzImagePNG", EFileFormat::PNG},
                                                           {"FuzzImageJPEG", EFileFormat::JPG},
                                                           {"FuzzImageBMP", EFileFormat::BMP}};
    for (const auto& [target, format] : writers) {
        std::vector<uint8> bytes;
        if (WriteImage(picture, format, bytes) == EResult::Ok)
            WriteBytes(TargetFolder(folder, target), "seed_picture", std::vector<BYTE>(bytes.begin(), bytes.end()));
        // Made for DDS only. The chain stops at the first step that fails, and its order matters:
        // the mips are generated from the converted picture, and the writer needs both. The byte
        // buffer can be reused because the first seed is already on disk.
        CImage dxt;
        if (format == EFileFormat::DDS && ConvertImage(picture, Format::DXT5, dxt) == EResult::Ok &&
            GenerateMips(dxt, 0) == EResult::Ok && WriteImage(dxt, format, bytes) == EResult::Ok)
            WriteBytes(TargetFolder(folder, target), "seed_dxt5", std::vector<BYTE>(bytes.begin(), bytes.end()));
    }
    std::vector<BYTE> plain = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x20};
    std::vector<BYTE> rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0, 0x81, 1, 2, 3, 4};
    plain.insert(plain.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    WriteBytes(TargetFolder(folder, "FuzzImageTGA"), "seed_plain", plain);
    WriteBytes(TargetFolder(folder, "FuzzImageTGA"), "seed_rle", rle);
}

} // namespace

// Pictures of each channel count; a map's info record; a trigger file's text.
void WritePictureAndInfoSeeds(const std::string& png, const std::string& mapInfo, const std::string& trigger)
{
    // 24 bytes, enough for 3 by 2 pixels at four bytes each. The smaller formats use the front of
    // the same data: 6, 12 and 18 bytes for one, two and three bytes per pixel.
    const std::vector<BYTE> pixels = {0, 40, 80, 120, 160, 200, 240, 255, 7, 9, 11, 13, 17, 19, 23, 29,
                                      31, 37, 41, 43, 47, 53, 59, 61};
    for (int32 bytesPerPixel = 1; bytesPerPixel <= 4; ++bytesPerPixel) {
        std::vector<BYTE> encoded;
        if (EncodePNG(3, 2, bytesPerPixel, pixels.data(), 0, encoded))
            WriteBytes(png, ("seed_" + std::to_string(bytesPerPixel) + ".png").c_str(), encoded);
    }
    CWorldInfo info;
    info.Name = CZQStringW("First Isles");
    // The ampersand and angle brackets are XML markup, so the writer has to escape them for the
    // record to be read back.
    info.Description = CZQStringW("Three islands & a <strait>");
    info.UserImage = CZQStringW("data/maps/preview.png");
    info.Difficulty = 2;
    const std::string path = mapInfo + "/MapInfo.xml";
    CEngineFile file;
    if (file.OpenA(path.c_str(), ENGINEFILE_WRITE)) {
        {
            // The inner block ends the archive's life before the file it writes to is closed.
            CInOut ar;
            if (ar.Open(&file, false, true, false))
                info.Serialize(ar);
        }
        file.Close();
    }
    WriteText(trigger, "seed.abl", "[Trigger]\n{\n  Condition = Always\n}\n");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    // Made absolute at the start because writing the savegame seeds changes the working folder,
    // after which a relative path would lead elsewhere. The folder should already exist: the first
    // seeds go directly into it, before any call to TargetFolder.
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    WriteSeed(folder, "seed_text_full", false, true);
    WriteSeed(folder, "seed_text_short", false, false);
    WriteSeed(folder, "seed_binary", true, true);
    WriteFileSeeds(folder);
    WriteSettingsSeeds(TargetFolder(folder, "FuzzSettings"));
    WriteCommandLineSeeds(TargetFolder(folder, "FuzzCommandLine"));
    WriteNetworkSeeds(TargetFolder(folder, "FuzzEventMessage"), TargetFolder(folder, "FuzzVarInt"));
    WriteWireFrameSeeds(TargetFolder(folder, "FuzzWireFrame"));
    WriteNetSessionSeeds(TargetFolder(folder, "FuzzNetSession"));
    WriteDebugChannelSeeds(TargetFolder(folder, "FuzzDebugChannel"));
    WriteRegistrySeeds(TargetFolder(folder, "FuzzRegistry"));
    WriteProfileSeeds(TargetFolder(folder, "FuzzProfileFile"));
    WriteCameraSeeds(TargetFolder(folder, "FuzzCameraSequences"), TargetFolder(folder, "FuzzCameraEditor"));
    WriteEffectSeeds(TargetFolder(folder, "FuzzEffectBlob"));
    WriteGameSetupSeeds(TargetFolder(folder, "FuzzGameCreateParameters"));
    WritePictureAndInfoSeeds(TargetFolder(folder, "FuzzPNG"), TargetFolder(folder, "FuzzMapInfo"),
                             TargetFolder(folder, "FuzzTrigger"));
    // Gets the top folder, unlike its neighbours, because it makes one sub-folder for each image
    // format itself.
    WriteImageSeeds(folder);
    // Last: it enters the copy of the game folder.
    WriteSavegameSeeds(TargetFolder(folder, "FuzzSavegame"));
    FuzzScript::WriteSaveSeeds(TargetFolder(folder, "FuzzScriptSave"));
    return 0;
}
