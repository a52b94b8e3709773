/*
 * Checks how the device manager turns path text into a device: mounts rewrite the prefix, a device
 * is picked by prefix and capabilities, and path objects keep that pick until the manager's change
 * counter moves. Probe devices register themselves and record what reached them, so the choice can
 * be seen without a real file. Later tests copy between disk and memory, run buffered streams over
 * a file and compare path parsing with tables of expected text. The fixture starts and stops the
 * library around its tests; the start-up test does both itself, because it also looks at the state
 * before and after.
 */
#include "base/Debug.h"
#include "base/DeviceManager.h"
#include "base/DeviceStream.h"
#include "base/MemoryInterface.h"
#include "base/PathName.h"
#include "base/Result.h"
#include "base/MemDevice.h"
#include "base/Socket.h"
#include "base/StandardDevices.h"
#include "base/StartUp.h"
#include "tests/base/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pivra::OpenModes::Create;
using Pivra::OpenModes::Positioning;
using Pivra::OpenModes::Read;
using Pivra::OpenModes::Write;

// A device that opens nothing but tells which device a path chose.
class ProbeDevice : public Pivra::Device {
public:
    ProbeDevice(const char* prefix, Pivra::OpenMode capabilities) : Device("Probe", nullptr, capabilities)
    {
        // The prefix has to be set before Register(), since registration is where a clash over
        // prefix and capabilities is found.
        SetPrefix(prefix);
        // A refusal does not throw; it is kept here so that a test can assert either outcome.
        m_Registered = Register();
    }
    // Unregisters while the probe is still a whole object; in the base destructor its overrides
    // would already be gone.
    ~ProbeDevice() override { Unregister(); }
    // Grants all eight mode bits for any path, so the capabilities given to the constructor are
    // what the tests vary.
    bool GetAccessMask(const char*, uint32, Pivra::OpenMode* mask) override
    {
        *mask = 255;
        return true;
    }
    Pivra::DeviceFile* Open(const char* path, uint32 prefixLength, Pivra::OpenMode) override
    {
        // The path arrives with mounts already resolved: opening "evm:x" through a mount onto
        // "ev:" records "ev:x".
        m_LastPath = path;
        m_LastPrefixLength = prefixLength;
        ++m_Opens;
        // Null without setting an error. The counter has already gone up, so a test can tell a
        // refused path from one that reached this device.
        return nullptr;
    }
    // Nothing to release, because Open() never hands out a file.
    void Close(Pivra::DeviceFile*) override {}

    bool m_Registered = false;
    std::string m_LastPath;
    uint32 m_LastPrefixLength = 0;
    int m_Opens = 0;
};

std::string Resolved(Pivra::DeviceManager* manager, const char* path)
{
    // The expected texts are far shorter than this buffer; a failed resolve gives a marker that no
    // expected path equals.
    char out[256] = {};
    if (!manager->ResolveMounts(path, out, sizeof(out)))
        return "<failed>";
    return out;
}

using PivraDeviceTest = PivraDeviceFixture;
using PivraPathNameTest = PivraDeviceFixture;

TEST_F(PivraDeviceTest, MountsResolveIgnoringCaseAndRecursively)
{
    Pivra::DeviceMount work("work:=/srv/work/");
    // The target names the other mount in capitals, so resolving "Logs:today.log" takes two steps:
    // "WORK:logs/today.log", then "/srv/work/logs/today.log".
    Pivra::DeviceMount logs("logs:=WORK:logs/");
    ASSERT_TRUE(work.IsRegistered());
    ASSERT_TRUE(logs.IsRegistered());
    EXPECT_EQ(Resolved(m_Manager, "work:x.txt"), "/srv/work/x.txt");
    EXPECT_EQ(Resolved(m_Manager, "WORK:x.txt"), "/srv/work/x.txt");
    EXPECT_EQ(Resolved(m_Manager, "Logs:today.log"), "/srv/work/logs/today.log");
    // Text without a mount prefix comes back unchanged and still counts as resolved.
    EXPECT_EQ(Resolved(m_Manager, "/plain/path"), "/plain/path");
    // A new text unregisters the old one first.
    work.SetText("work:=/other/");
    // Mounts are followed at lookup time, so changing `work` moves `logs` too, without registering
    // `logs` again.
    EXPECT_EQ(Resolved(m_Manager, "logs:a"), "/other/logs/a");
    // Text without '=' cannot be registered, but the old mount is gone all the same. "logs:a" then
    // stops after one step, at "WORK:logs/a", with the capitals as written.
    work.SetText("no equals sign");
    EXPECT_FALSE(work.IsRegistered());
    EXPECT_EQ(Resolved(m_Manager, "logs:a"), "WORK:logs/a");
}

TEST_F(PivraDeviceTest, MountsThatLeadBackToThemselvesAreRefused)
{
    // The smallest loop: the target starts with the mount's own prefix, so resolving it would
    // never end.
    Pivra::DeviceMount self("loop:=loop:inner/");
    EXPECT_FALSE(self.IsRegistered());
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Conflict);
    // Accepted, because "pong:" is not a mount yet and the chain simply ends there.
    Pivra::DeviceMount first("ping:=pong:a/");
    ASSERT_TRUE(first.IsRegistered());
    // This one would close the circle ping, pong, ping. The check is made at registration, so the
    // mount that completes the loop is refused and the earlier one stays.
    Pivra::DeviceMount second("pong:=ping:b/");
    EXPECT_FALSE(second.IsRegistered());
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Conflict);
    EXPECT_EQ(Resolved(m_Manager, "ping:x"), "pong:a/x");
    // A prefix a device serves cannot be a mount.
    Pivra::DeviceMount onDevice("debug:=/tmp/");
    EXPECT_FALSE(onDevice.IsRegistered());
}

TEST_F(PivraDeviceTest, TheDeviceWithFewestCapabilitiesServesAPath)
{
    // Both probes may share a prefix because their capabilities differ; with equal ones the second
    // would be refused.
    ProbeDevice wide("probe:", 255);
    ProbeDevice narrow("probe:", Read | Write);
    ASSERT_TRUE(wide.m_Registered);
    ASSERT_TRUE(narrow.m_Registered);
    // Both probes can read, and the one with fewer capabilities wins. The prefix matches in any
    // case, and its length of 6 includes the colon.
    m_Manager->Open("PROBE:file", Read);
    EXPECT_EQ(narrow.m_Opens, 1);
    EXPECT_EQ(narrow.m_LastPrefixLength, 6u);
    // The narrow probe lacks Positioning, so the choice falls to the wide one even though the
    // narrow one is normally preferred.
    m_Manager->Open("probe:file", Read | Positioning);
    EXPECT_EQ(wide.m_Opens, 1);
    // No device at all: 6; a device that lacks a wanted bit: 4.
    EXPECT_EQ(m_Manager->Open("nowhere:x", Read), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::DeviceNotFound);
    EXPECT_EQ(m_Manager->Open("debug:x", Read), nullptr);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
}

TEST_F(PivraDeviceTest, ASecondDeviceWithTheSameCapabilitiesConflicts)
{
    ProbeDevice first("same:", 0x0F);
    ASSERT_TRUE(first.m_Registered);
    Pivra::Device* before = m_Manager->GetDeviceAt(0);
    // Counts the registered devices; GetDeviceAt() gives null for the first index past the end,
    // here `count`.
    uint32 count = 0;
    while (m_Manager->GetDeviceAt(count))
        ++count;
    // A refused registration must leave the list untouched: entry 0 is the same device and index
    // `count` is still empty.
    ProbeDevice second("same:", 0x0F);
    EXPECT_FALSE(second.m_Registered);
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Conflict);
    EXPECT_EQ(m_Manager->GetDeviceAt(0), before);
    EXPECT_EQ(m_Manager->GetDeviceAt(count), nullptr);
    // The second form takes the prefix over; a device's last prefix stays its own.
    EXPECT_FALSE(m_Manager->RegisterDeviceTakingPrefixes(&second));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Conflict);
    // The list holds strings that each end in a null character, and an empty string closes it.
    // With "keep:" as a second prefix, `first` can give up "same:" and still have one left.
    first.SetPrefixes("same:\0keep:\0");
    EXPECT_TRUE(m_Manager->RegisterDeviceTakingPrefixes(&second));
    EXPECT_EQ(first.GetPrefixCount(), 1u);
    EXPECT_STREQ(first.GetPrefix(0), "keep:");
    // Both devices have equal capabilities, so it is the prefix that moved which sends the open to
    // `second`.
    m_Manager->Open("same:x", Read);
    EXPECT_EQ(second.m_Opens, 1);
    EXPECT_EQ(first.m_Opens, 0);
}

TEST_F(PivraDeviceTest, EventsTellDevicesMountsFilesAndErrors)
{
    // Static because the listener captures nothing, which lets it be passed as a plain function.
    // It outlives the test, hence the clear before use.
    static std::vector<uint32> events;
    events.clear();
    auto listener = [](uint32 event, void*, void*) -> uint32 {
        events.push_back(event);
        return 0;
    };
    // Listens on all the lists from 0 to 6, so an unexpected event would also show up in the
    // recorded order.
    for (uint32 e = 0; e < 7; ++e)
        ASSERT_TRUE(m_Manager->GetEvents().GetList(e).Add(listener, nullptr));
    {
        // The mount is declared after the probe and so is destroyed first, which fixes the order
        // of the two unregister events, 3 and then 1.
        ProbeDevice probe("ev:", 255);
        Pivra::DeviceMount mount("evm:=ev:");
        m_Manager->Open("evm:x", Read);
        EXPECT_EQ(probe.m_LastPath, "ev:x");
    }
    // An open that fails on the device tells the file (null) and the device's error.
    m_Manager->Open("mem:missing", Read);
    // In order: device added (0), mount added (2), open (4), mount removed (3), device removed
    // (1), then error (6) and open (4) for the missing block. The probe's null open gives a 4
    // without a 6, because the probe sets no error.
    const std::vector<uint32> expected = {0, 2, 4, 3, 1, 6, 4};
    EXPECT_EQ(events, expected);
    // Removal takes the same function and context pair that was added.
    for (uint32 e = 0; e < 7; ++e)
        m_Manager->GetEvents().GetList(e).Remove(listener, nullptr);
}

TEST_F(PivraDeviceTest, PathObjectsBindAndRebindAfterARegistration)
{
    // Creating a path object looks nothing up; the device is found by Resolve(), so an unknown
    // prefix fails only there.
    Pivra::PathName path("bind:thing");
    EXPECT_FALSE(m_Manager->Resolve(&path));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::DeviceNotFound);
    ProbeDevice probe("bind:", 255);
    ASSERT_TRUE(m_Manager->Resolve(&path));
    EXPECT_EQ(path.GetDevice(), &probe);
    // The stamp is the change counter's value at binding. A difference between the two means that
    // the binding may be out of date.
    EXPECT_EQ(path.GetStamp(), m_Manager->GetChangeCounter());
    {
        // 0xFE lacks the lowest bit. By the rule for plain opens this device would be preferred,
        // yet path objects need all eight bits and so go back to `probe`.
        ProbeDevice narrower("bind:", 0xFE);
        // Still bound until the manager changes; then bound again, to the one with every bit.
        EXPECT_NE(path.GetStamp(), m_Manager->GetChangeCounter());
        ASSERT_TRUE(m_Manager->Resolve(&path));
        EXPECT_EQ(path.GetDevice(), &probe);
    }
    // A device without every capability never binds a path object.
    Pivra::PathName debug("debug:x");
    EXPECT_FALSE(m_Manager->Resolve(&debug));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
}

TEST_F(PivraDeviceTest, CopyStreamAndCopyCrossDevices)
{
    const std::string disk = At("source.bin");
    std::string payload;
    // The text repeats every 26 bytes, so lost, doubled or misplaced pieces are likely to change
    // the comparison, not only the length.
    for (int i = 0; i < 10000; ++i)
        payload.push_back(char('a' + i % 26));
    WriteAll(disk, payload);
    // A block lives while a file is open on it.
    Pivra::DeviceFile* holder = m_Manager->Open("mem:copy", Read | Write | Create | Positioning);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(m_Manager->CopyStream(disk.c_str(), "mem:copy"));
    // The size is read through the file opened before the copy: both opens work on the same block.
    EXPECT_EQ(holder->GetSize(), payload.size());
    // Path objects on two devices: a file onto a folder lands inside it under its own name.
    std::filesystem::create_directories(At("into"));
    Pivra::PathName source("mem:copy");
    Pivra::PathName target(At("into").c_str());
    EXPECT_TRUE(m_Manager->Copy(&source, &target));
    EXPECT_TRUE(ReadAll(At("into/copy")) == payload);
    // The holder must stay open until the copy out of "mem:copy" is done, or the block would be
    // gone before it was read.
    m_Manager->Close(holder);
    // Opened ahead of the move for the same reason: it keeps the target block alive so that its
    // size can be checked afterwards.
    Pivra::DeviceFile* back = m_Manager->Open("mem:back", Read | Write | Create | Positioning);
    ASSERT_NE(back, nullptr);
    Pivra::PathName moved(At("into/copy").c_str());
    Pivra::PathName memory("mem:back");
    // A move between devices cannot be a rename. The bytes must arrive in memory and the disk file
    // must be gone.
    EXPECT_TRUE(m_Manager->Move(&moved, &memory));
    EXPECT_FALSE(std::filesystem::exists(At("into/copy")));
    EXPECT_EQ(back->GetSize(), payload.size());
    m_Manager->Close(back);
    // Copy into: a missing source is 5.
    Pivra::PathName missing(At("nothing").c_str());
    EXPECT_FALSE(m_Manager->CopyInto(&missing, &target));
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::NotFound);
}

TEST_F(PivraDeviceTest, OpenModeLettersAndOptions)
{
    // Eight letters and the terminator, the longest text that FormatOpenMode() produces.
    char letters[9];
    EXPECT_STREQ(Pivra::FormatOpenMode(0xFF, letters), "RWCBAOSD");
    EXPECT_STREQ(Pivra::FormatOpenMode(Read | Create | Positioning, letters), "RCO");
    EXPECT_STREQ(Pivra::FormatOpenMode(0, letters), "");
    // Starts at a value that none of the cases expects, so a call that reports success without
    // storing anything would fail the test.
    uint32 value = 7;
    EXPECT_TRUE(Pivra::OptionReader::ReadUnsigned("<mode=static, maxsize=12>n", "maxsize", &value));
    EXPECT_EQ(value, 12u);
    // Only decimal digits are read: the number ends at 'x', leaving 0, and the call still
    // succeeds.
    EXPECT_TRUE(Pivra::OptionReader::ReadUnsigned("<maxsize=0x100>n", "maxsize", &value));
    EXPECT_EQ(value, 0u);
    // Option names are matched by exact case, and a list without its closing '>' holds no options
    // at all.
    EXPECT_FALSE(Pivra::OptionReader::ReadUnsigned("<MaxSize=5>n", "maxsize", &value));
    EXPECT_FALSE(Pivra::OptionReader::ReadUnsigned("<maxsize=5 n", "maxsize", &value));
    // Room for three characters and the terminator: "static" is cut to "sta", and the cut is not
    // reported as a failure.
    char text[4];
    EXPECT_TRUE(Pivra::OptionReader::ReadText("<mode=static>", "mode", text, sizeof(text)));
    EXPECT_STREQ(text, "sta");
    // Spaces after the closing '>' are skipped too; text without options comes back from its
    // start.
    EXPECT_STREQ(Pivra::OptionReader::SkipOptions("<a=1>  name"), "name");
    EXPECT_STREQ(Pivra::OptionReader::SkipOptions("name"), "name");
    EXPECT_EQ(std::u16string(Pivra::OptionReader::SkipOptions(u"<a=1> wide")), u"wide");
}

TEST_F(PivraDeviceTest, BufferedStreamsWriteAndReadThroughAFile)
{
    const std::string path = At("stream.bin");
    {
        // Smaller than the data on purpose, so that writes have to cross the buffer's end.
        uint8 buffer[8];
        Pivra::DeviceWriteStream out(buffer, sizeof(buffer));
        ASSERT_TRUE(out.Open(path.c_str(), Write | Create));
        EXPECT_EQ(out.WriteValue(uint32(0x11223344)), 4u);
        EXPECT_EQ(out.WriteText("abcdef"), 6u); // crosses the buffer's end
        EXPECT_EQ(out.WriteText(""), 0u);
        // Wide text is counted in bytes: one 16-bit unit gives 2, and no terminator is written.
        EXPECT_EQ(out.WriteText(u"\x4E2D"), 2u);
        EXPECT_EQ(out.WriteRepeated(0x7A, 11), 11u);
        // Nothing past the last full buffer has reached the file yet.
        EXPECT_EQ(ReadAll(path).size(), 16u);
        EXPECT_EQ(out.WriteValue(uint8(9)), 1u);
        EXPECT_EQ(out.WriteValue(uint16(0x0102)), 2u);
    }
    // Leaving the scope has flushed the rest. 23 + 1 + 2 makes 26: value at 0, text at 4, wide
    // unit at 10, repeated bytes at 12, the 9 at 23 and the pair at 24.
    const std::string written = ReadAll(path);
    ASSERT_EQ(written.size(), 26u);
    EXPECT_EQ(written.substr(4, 6), "abcdef");
    EXPECT_EQ(written.substr(12, 11), std::string(11, 'z'));
    // Five bytes do not line up with the 4-byte value or the 6-byte text, so reads must also join
    // data across refills.
    uint8 buffer[5];
    Pivra::DeviceReadStream in(buffer, sizeof(buffer));
    ASSERT_TRUE(in.Open(path.c_str(), Read | Positioning));
    uint32 value = 0;
    EXPECT_EQ(in.ReadValue(value), 4u);
    EXPECT_EQ(value, 0x11223344u);
    // Tell() counts what the caller has consumed, not what the buffer may have fetched ahead.
    EXPECT_EQ(in.Tell(), 4u);
    char text[7] = {};
    EXPECT_EQ(in.ReadBlock(text, 6), 6u);
    EXPECT_STREQ(text, "abcdef");
    // From 10 to 23, over the wide unit (2) and the repeated bytes (11), which is more than two
    // buffers.
    EXPECT_EQ(in.Skip(13), 13u);
    uint8 last = 0;
    EXPECT_EQ(in.ReadValue(last), 1u);
    EXPECT_EQ(last, 9u);
    uint16 pair = 0;
    EXPECT_EQ(in.ReadValue(pair), 2u);
    EXPECT_EQ(pair, 0x0102u);
    EXPECT_TRUE(in.IsAtEnd());
    EXPECT_EQ(in.ReadBlock(text, 4), 0u);
    // A holder takes only a file opened with the wanted mode.
    Pivra::DeviceFileHolder holder(Read);
    Pivra::DeviceFile* writer = m_Manager->Open(path.c_str(), Write);
    ASSERT_NE(writer, nullptr);
    // The holder wants Read and the file has only Write, so it is refused and stays open; the next
    // call names Write as the wanted mode instead.
    EXPECT_FALSE(holder.Attach(writer, true));
    EXPECT_TRUE(holder.Attach(writer, true, Write));
    // Release() closes the attached file, which the open count below confirms.
    holder.Release();
    EXPECT_EQ(Pivra::GetStandardDevices()->m_Disk.GetOpenFileCount(), 1u); // the reading stream's
}

// --- path names ----------------------------------------------------------------

struct PathParts {
    // The input; the fields after it are the expected results, with "" for a part that is absent.
    const char* text;
    const char* device;
    const char* pathPart;
    const char* name;
    const char* directory;
    const char* parent;
    const char* extension;
    bool relative;
};

std::string S(const Pivra::PivraString& s)
{
    // An absent part may have no data pointer, and building a std::string from null is undefined.
    return s.Data() ? std::string(s.Data(), s.GetLength()) : std::string();
}

TEST_F(PivraPathNameTest, PathNamePartsAndRelativeFlags)
{
    // Some rows look odd but are fixed behaviour. Without a separator or device, as in "c.tar.gz",
    // name and extension are empty and the parent is the whole text. For "game:a" the directory is
    // "game:" but the parent is "game:a". A dot in a folder, as in "a.b/c", gives no extension.
    const PathParts cases[] = {
        {"game:logs/a.txt", "game", "logs/a.txt", "a.txt", "game:logs", "game:logs", "txt", false},
        {"game:a", "game", "a", "a", "game:", "game:a", "", false},
        {"a.b/c", "", "a.b/c", "c", "a.b", "a.b", "", true},
        {".\\a", "", ".\\a", "a", ".", ".", "", true},
        {"a\\b", "", "a\\b", "b", "a", "a", "", true},
        {"../x", "", "../x", "x", "..", "..", "", true},
        {"\\a", "", "\\a", "a", "", "", "", false},
        {"C:\\a", "C", "\\a", "a", "C:", "C:", "", false},
        {"c.tar.gz", "", "c.tar.gz", "", "", "c.tar.gz", "", true},
    };
    for (const PathParts& c : cases) {
        Pivra::PathName path(c.text);
        EXPECT_EQ(S(path.GetDevicePart()), c.device) << c.text;
        EXPECT_EQ(S(path.GetPathPart()), c.pathPart) << c.text;
        EXPECT_EQ(S(path.GetName()), c.name) << c.text;
        EXPECT_EQ(S(path.GetDirectory()), c.directory) << c.text;
        EXPECT_EQ(S(path.GetParent()), c.parent) << c.text;
        EXPECT_EQ(S(path.GetExtension()), c.extension) << c.text;
        EXPECT_EQ(path.IsRelative(), c.relative) << c.text;
    }
    // The variants that work on the whole text do give an answer for a bare file name; the
    // extension starts after the last dot.
    EXPECT_EQ(S(Pivra::PathName("c.tar.gz").GetExtensionOfText()), "gz");
    EXPECT_EQ(S(Pivra::PathName("c.tar.gz").GetNameOrText()), "c.tar.gz");
}

TEST_F(PivraPathNameTest, PathNamesStripTrailingSeparatorsExceptADeviceRoot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"game:logs\\", "game:logs"}, {"game:logs/", "game:logs"}, {"/", "/"}, {"/tmp/", "/tmp"}, {"mem:", "mem:"},
    };
    for (const auto& [text, stored] : cases)
        EXPECT_STREQ(Pivra::PathName(text).GetText(), stored) << text;
    // Joins use '\' unless a separator or ':' is there already.
    const std::pair<const char*, const char*> joins[][2] = {
        {{"game:a", "b"}, {"game:a\\b", ""}},
        {{"game:", "b"}, {"game:b", ""}},
        {{"game:a", "/b"}, {"game:a/b", ""}},
        {{"", "b"}, {"b", ""}},
        {{"game:a", ""}, {"game:a", ""}},
    };
    // Each row holds the base and the appended text, then the result in the first half of the
    // second pair.
    for (const auto& join : joins) {
        Pivra::PathName path(join[0].first);
        path.Append(Pivra::PathName(join[0].second));
        EXPECT_STREQ(path.GetText(), join[1].first) << join[0].first << " + " << join[0].second;
    }
}

TEST_F(PivraPathNameTest, RelativeAndAbsolutePaths)
{
    const std::pair<const char*, const char*> relative[][2] = {
        {{"game:a/b/c", "game:a/d"}, {"../../d", ""}},
        {{"game:a/b/c", "game:a/b/c/e"}, {"e", ""}},
        {{"game:a/b", "game:A/B"}, {".", ""}},
        {{"game:a/b", "game:a"}, {"..", ""}},
        {{"game:a", "dvd:a"}, {"", ""}},
    };
    for (const auto& c : relative) {
        // The base counts as a folder, not a file: from a/b/c to a/d the shared part is "a", two
        // levels go up, and the result is "../../d".
        Pivra::PathName base(c[0].first);
        Pivra::PathName target(c[0].second);
        Pivra::PathName* result = Pivra::MakeRelative(base, target);
        ASSERT_NE(result, nullptr);
        // Equal paths give ".", compared without case. Paths on different devices give an object
        // with empty text, not null.
        EXPECT_STREQ(result->GetText(), c[1].first) << c[0].first << " -> " << c[0].second;
        EXPECT_TRUE(result->IsRelative());
        result->Release();
    }
    const std::pair<const char*, const char*> absolute[][2] = {
        {{"../x/./y", "game:a/b"}, {"game:a/x/y", ""}},
        {{"../../../x", "game:a/b"}, {"game:x", ""}},
        {{"c", "/tmp/a"}, {"tmp/a/c", ""}},
    };
    for (const auto& c : absolute) {
        Pivra::PathName rel(c[0].first);
        Pivra::PathName base(c[0].second);
        // Parts are applied one by one: "../x/./y" on "game:a/b" drops b, adds x, passes over "."
        // and adds y. Surplus ".." parts stop at the device root, so three of them still give
        // "game:x".
        Pivra::PathName* result = Pivra::MakeAbsolute(rel, base);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result->GetText(), c[1].first) << c[0].first << " against " << c[0].second;
        // The caller owns the returned object and has to release it.
        result->Release();
    }
}

TEST(PivraStartUpTest, TheStartBuildsDevicesSocketsAndBlocksAndTheStopRemovesThem)
{
    // Needs a process in which the library is stopped, so this test cannot use the fixture, whose
    // SetUp() would already have started it.
    EXPECT_EQ(Pivra::GetDeviceManager(), nullptr);
    Pivra::PivraStartUp();
    ASSERT_NE(Pivra::GetDeviceManager(), nullptr);
    ASSERT_NE(Pivra::GetMemoryBlockRegistry(), nullptr);
    ASSERT_NE(Pivra::GetStandardDevices(), nullptr);
    ASSERT_NE(Pivra::GetSocketSystem(), nullptr);
    EXPECT_TRUE(Pivra::GetSocketSystem()->IsStarted());
    // A block nobody opened is still there at the stop; the stop frees it.
    {
        // The inner scope destroys the path object before the stop, so only the block itself is
        // left for the stop to clean up.
        Pivra::PathName block("mem:left");
        ASSERT_TRUE(Pivra::GetDeviceManager()->CreateFile(&block));
    }
    Pivra::PivraShutdown();
    EXPECT_EQ(Pivra::GetLastShutdownLeaks(), 0u);
    EXPECT_EQ(Pivra::GetDeviceManager(), nullptr);
    EXPECT_EQ(Pivra::GetMemoryBlockRegistry(), nullptr);
    EXPECT_EQ(Pivra::GetStandardDevices(), nullptr);
    EXPECT_EQ(Pivra::GetSocketSystem(), nullptr);
    // A stop without a start is reported and ignored: the next start still builds.
    Pivra::AssertHandler previous =
        Pivra::SetAssertHandler([](const char*, const char*, const char*, uint32) -> int32 { return 0; }, false);
    Pivra::PivraShutdown();
    Pivra::SetAssertHandler(previous, false);
    // The count stays at 0 instead of dropping to -1, so the next start is again a first start.
    EXPECT_EQ(Pivra::GetStartCount(), 0);
    Pivra::PivraStartUp();
    EXPECT_NE(Pivra::GetDeviceManager(), nullptr);
    {
        // The second start has a fresh registry: a block from the first run must not show up
        // again.
        Pivra::PathName again("mem:left");
        EXPECT_FALSE(Pivra::GetDeviceManager()->Exists(&again));
    }
    Pivra::PivraShutdown();
}

} // namespace
