/*
 * Pins the wire form of the session frames: a four-byte length, low byte first, then a body of
 * variable-length integers that opens with the frame kind. Reading has three outcomes, and the
 * tests cover each: a whole frame moves pos to its end, a cut one asks for more bytes, and a bad
 * one is refused with a reason text; in the last two pos stays where it was. Helpers at the top
 * build the frames and bytes that the tests share. The last tests probe the size limits of a frame
 * and of a single event from both sides.
 */
#include "netcom/WireFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZQ::NetComEngine2;

namespace {

// The constructor takes only the id and the arguments, so the sender's slot is set afterwards.
// Bundles carry that slot on the wire, while the bytes of a single event frame have no place for
// it.
CEventMessage Sent(int32 slot, int32 id, std::vector<int32> args)
{
    CEventMessage event(id, std::move(args));
    event.SetSenderSlot(slot);
    return event;
}

struct SPinnedFrame {
    const char* m_What;
    CWireFrame m_Frame;
    std::vector<BYTE> m_Bytes;
};

// The order matters: CutFramesWaitForTheirBytes takes the host bundle by its index 4, so a new
// entry belongs behind it.
std::vector<SPinnedFrame> PinnedFrames()
{
    // Body integers are zigzag-coded, so small positive numbers appear doubled. The join request
    // reads as length 7, kind 1 (0x02), version 1 (0x02), two name units (0x04), then 'B' = 66 as
    // 132 (0x84, 0x01) and 'o' = 111 as 222 (0xDE, 0x01). In the host bundle, 0x0A is tick 5, 0x04
    // is two events, and each event starts with its sender slot.
    return {
        {"join request", CWireFrame::JoinRequest(u"Bo"),
         {0x07, 0x00, 0x00, 0x00, 0x02, 0x02, 0x04, 0x84, 0x01, 0xDE, 0x01}},
        {"join accepted", CWireFrame::JoinAccepted(1, 4, 7), {0x05, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x08, 0x0E}},
        {"join refused", CWireFrame::JoinRefused(JOIN_REFUSED_FULL), {0x02, 0x00, 0x00, 0x00, 0x04, 0x02}},
        {"event", CWireFrame::Event(CEventMessage(0x40000007, {3})),
         {0x08, 0x00, 0x00, 0x00, 0x06, 0x8E, 0x80, 0x80, 0x80, 0x08, 0x02, 0x06}},
        {"host bundle",
         CWireFrame::Bundle(5, {Sent(1, 0x10000020, {5, -1}), Sent(0, 0x10000016, {})}),
         {0x13, 0x00, 0x00, 0x00, 0x08, 0x0A, 0x04, 0x02, 0xC0, 0x80, 0x80, 0x80, 0x02, 0x04, 0x0A, 0x01, 0x00, 0xAC,
          0x80, 0x80, 0x80, 0x02, 0x00}},
        {"leave", CWireFrame::OfKind(FRAME_LEAVE), {0x01, 0x00, 0x00, 0x00, 0x0A}},
        {"keep-alive", CWireFrame::OfKind(FRAME_KEEP_ALIVE), {0x01, 0x00, 0x00, 0x00, 0x0C}},
        {"session state",
         CWireFrame::SessionState(1, {CSlot(CSlot::SLOT_HUMAN, CSlot::HOLDER_PRESENT), CSlot(CSlot::SLOT_HUMAN),
                                      CSlot(CSlot::SLOT_COMPUTER), CSlot()}),
         {0x0B, 0x00, 0x00, 0x00, 0x0E, 0x02, 0x08, 0x02, 0x02, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00}},
    };
}

std::vector<BYTE> Coded(const CWireFrame& frame)
{
    std::vector<BYTE> out;
    EncodeWireFrame(frame, out);
    return out;
}

// The body's bytes behind a correct length header.
std::vector<BYTE> WithLength(const std::vector<BYTE>& body)
{
    std::vector<BYTE> out;
    out.reserve(body.size() + kFrameHeaderBytes);
    // The length counts the body alone, without its own four bytes: a body of two bytes gets 0x02,
    // 0x00, 0x00, 0x00.
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        out.push_back(static_cast<BYTE>(body.size() >> (8 * i)));
    for (BYTE b : body)
        out.push_back(b);
    return out;
}

} // namespace

TEST(WireFrame, EachKindCodesToItsPinnedBytesAndReadsBackToItsEnd)
{
    for (const SPinnedFrame& pinned : PinnedFrames()) {
        std::vector<BYTE> coded;
        EncodeWireFrame(pinned.m_Frame, coded);
        EXPECT_EQ(coded, pinned.m_Bytes) << pinned.m_What;

        // With a byte of the next frame behind it: reading stops at its end.
        std::vector<BYTE> stream = pinned.m_Bytes;
        stream.push_back(0x01);
        size_t pos = 0;
        CWireFrame read;
        const char* reason = nullptr;
        ASSERT_EQ(ReadWireFrame(stream.data(), stream.size(), pos, read, reason), FRAME_READ) << pinned.m_What;
        EXPECT_EQ(pos, pinned.m_Bytes.size()) << pinned.m_What;
        // Coding the read frame again compares all the fields that reach the wire at once; a field
        // lost in reading would change the bytes.
        std::vector<BYTE> again;
        EncodeWireFrame(read, again);
        EXPECT_EQ(again, pinned.m_Bytes) << pinned.m_What;
        EXPECT_EQ(read.m_Kind, pinned.m_Frame.m_Kind);
    }
}

TEST(WireFrame, ReadFramesKeepTheirMeaning)
{
    std::vector<BYTE> coded;
    EncodeWireFrame(CWireFrame::Bundle(5, {Sent(1, 0x10000020, {5, -1}), Sent(0, 0x10000016, {})}), coded);
    size_t pos = 0;
    CWireFrame read;
    const char* reason = nullptr;
    ASSERT_EQ(ReadWireFrame(coded.data(), coded.size(), pos, read, reason), FRAME_READ);
    EXPECT_EQ(read.m_Tick, 5);
    ASSERT_EQ(read.m_Events.size(), 2u);
    EXPECT_EQ(read.m_Events[0], Sent(1, 0x10000020, {5, -1}));
    EXPECT_EQ(read.m_Events[1], Sent(0, 0x10000016, {}));

    // The buffer and the position start over together, because pos still stands at the end of the
    // bundle.
    coded.clear();
    pos = 0;
    // 0xFFFF is the largest name unit that may pass. One more, 65536, zigzags to 131072 and is the
    // refused 0x80, 0x80, 0x08 of the bad frames below.
    EncodeWireFrame(CWireFrame::JoinRequest(u"\u00e9\uffff"), coded);
    ASSERT_EQ(ReadWireFrame(coded.data(), coded.size(), pos, read, reason), FRAME_READ);
    EXPECT_EQ(read.m_Version, kProtocolVersion);
    EXPECT_EQ(read.m_Name, std::u16string(u"\u00e9\uffff"));
}

TEST(WireFrame, CutFramesWaitForTheirBytes)
{
    // Copied by value, as the list from PinnedFrames() is gone after this statement and a
    // reference into it would dangle. Of the 23 bytes, cuts 0 to 3 end inside the length and cuts
    // 4 to 22 inside the body.
    const std::vector<BYTE> whole = PinnedFrames()[4].m_Bytes;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        size_t pos = 0;
        CWireFrame read;
        const char* reason = nullptr;
        EXPECT_EQ(ReadWireFrame(whole.data(), cut, pos, read, reason), FRAME_INCOMPLETE) << cut;
        EXPECT_EQ(pos, 0u);
    }
}

TEST(WireFrame, BadFramesAreRefusedWithTheirReason)
{
    struct SCase {
        const char* m_What;
        std::vector<BYTE> m_Bytes;
        const char* m_Reason;
    };
    // WithLength gives a correct header, so these frames are complete and reading can't answer
    // that bytes are missing. The first case is a bare header: 0x00100001 is 1 MiB plus one,
    // refused without waiting for a body. Other values sit just past a limit: slot 4 of 4 slots is
    // 0x08 after the count 0x08. The overlong name announces 257 units (0x82, 0x04) and sends
    // none, so its length has to be judged before its units are looked for.
    const SCase cases[] = {
        {"longer than 1 MiB", {0x01, 0x00, 0x10, 0x00}, "a frame longer than 1 MiB"},
        {"empty", {0x00, 0x00, 0x00, 0x00}, "an empty frame"},
        {"unknown kind", WithLength({0x10}), "an unknown frame kind"},
        {"negative kind", WithLength({0x01}), "an unknown frame kind"},
        {"six-byte integer", WithLength({0x06, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "an integer beyond 32 bits"},
        {"bits beyond 32", WithLength({0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x00}), "an integer beyond 32 bits"},
        {"integer cut by the frame", WithLength({0x06, 0x80}), "an integer cut by the frame's end"},
        {"event arguments past the frame", WithLength({0x06, 0x02, 0x08, 0x02}), "a count runs past the frame"},
        {"negative argument count", WithLength({0x06, 0x02, 0x01}), "a count runs past the frame"},
        {"bundle events past the frame", WithLength({0x08, 0x00, 0x0A, 0x00}), "a count runs past the frame"},
        {"bundle sender out of range", WithLength({0x08, 0x00, 0x02, 0x40, 0x02, 0x00}), "a sender slot out of range"},
        {"negative bundle tick", WithLength({0x08, 0x01, 0x00}), "a negative tick"},
        {"bytes after the end", WithLength({0x0C, 0x00}), "bytes after the frame's end"},
        {"slot beyond the count", WithLength({0x04, 0x00, 0x08, 0x08, 0x00}), "a slot out of range"},
        {"refusal of no known reason", WithLength({0x04, 0x10}), "an unknown refusal reason"},
        {"name unit beyond 16 bits", WithLength({0x02, 0x02, 0x02, 0x80, 0x80, 0x08}), "a name unit beyond 16 bits"},
        {"name too long", WithLength({0x02, 0x02, 0x82, 0x04}), "a player name too long"},
        {"unknown slot type", WithLength({0x0E, 0x02, 0x02, 0x06, 0x00}), "an unknown slot type"},
        {"no slots", WithLength({0x0E, 0x02, 0x00}), "a slot count out of range"},
        {"unknown status", WithLength({0x0E, 0x06, 0x02, 0x02, 0x02}), "an unknown session status"},
        // One argument more than an event may have, in a frame well under 1 MiB.
        {"too many arguments",
         Coded(CWireFrame::Event(CEventMessage(1, std::vector<int32>(size_t(kMaxEventArguments) + 1, 0)))),
         "an event with too many arguments"},
        {"an event too long", Coded(CWireFrame::Event(CEventMessage(1, std::vector<int32>(120000, INT32_MAX)))),
         "an event too long"},
        {"a bundle's event with too many arguments",
         Coded(CWireFrame::Bundle(0, {Sent(1, 2, std::vector<int32>(size_t(kMaxEventArguments) + 1, 0))})),
         "an event with too many arguments"},
    };
    for (const SCase& c : cases) {
        size_t pos = 0;
        CWireFrame read;
        const char* reason = nullptr;
        EXPECT_EQ(ReadWireFrame(c.m_Bytes.data(), c.m_Bytes.size(), pos, read, reason), FRAME_REFUSED) << c.m_What;
        // Has to stop the test here, since building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(reason, nullptr) << c.m_What;
        EXPECT_EQ(std::string(reason), c.m_Reason) << c.m_What;
        EXPECT_EQ(pos, 0u) << c.m_What;
    }
}

TEST(WireFrame, AFrameOfExactly1MiBIsRead)
{
    // A host bundle of eight events each inside the bounds of one event, the
    // last one's zero arguments filling the frame to the byte.
    std::vector<CEventMessage> events(8, Sent(1, 0, std::vector<int32>(kMaxFrameBytes / 8 - 64, 0)));
    CWireFrame frame = CWireFrame::Bundle(0, events);
    std::vector<BYTE> coded = Coded(frame);
    // The filling below only adds arguments, so the first coding must fall short of the limit;
    // otherwise the unsigned difference would shrink the last event.
    ASSERT_LT(coded.size(), kFrameHeaderBytes + kMaxFrameBytes);
    // A zero argument costs exactly one byte, so the missing bytes equal the missing arguments.
    // With 131008 arguments each, the eight events code to 1048111 bytes with the header; 469 more
    // reach 1048580. The sum holds because the last event's argument count still takes three bytes
    // after it has grown.
    frame.m_Events.back().GetData().resize(frame.m_Events.back().GetData().size() + kFrameHeaderBytes +
                                           kMaxFrameBytes - coded.size());
    coded = Coded(frame);
    ASSERT_EQ(coded.size(), kFrameHeaderBytes + kMaxFrameBytes);
    size_t pos = 0;
    CWireFrame read;
    const char* reason = nullptr;
    ASSERT_EQ(ReadWireFrame(coded.data(), coded.size(), pos, read, reason), FRAME_READ) << (reason ? reason : "");
    EXPECT_EQ(read.m_Events, frame.m_Events);
}

TEST(WireFrame, TheBoundsOfOneEventHoldForWhatIsPut)
{
    struct SCase {
        const char* m_What;
        CEventMessage m_Event;
        bool m_Within;
    };
    // The third case breaks the byte limit through its values: the smallest int32 takes five
    // bytes, and n / 5 + 1 such arguments exceed any n. For n = 12 that is three arguments and 15
    // bytes.
    const SCase cases[] = {
        {"the most arguments", CEventMessage(1, std::vector<int32>(size_t(kMaxEventArguments), 0)), true},
        {"one argument more", CEventMessage(1, std::vector<int32>(size_t(kMaxEventArguments) + 1, 0)), false},
        {"few arguments, each five bytes", CEventMessage(1, std::vector<int32>(kMaxEventBytes / 5 + 1, -1 - INT32_MAX)),
         false},
        {"none", CEventMessage(1, {}), true},
    };
    for (const SCase& c : cases) {
        const char* reason = nullptr;
        EXPECT_EQ(IsEventWithinBounds(c.m_Event, reason), c.m_Within) << c.m_What;
        EXPECT_EQ(reason == nullptr, c.m_Within) << c.m_What;
        // What may be put is read back from the wire.
        if (c.m_Within) {
            // Ties the sender's check to the reader's: an event that IsEventWithinBounds lets
            // through must not be refused on arrival.
            const std::vector<BYTE> coded = Coded(CWireFrame::Event(c.m_Event));
            size_t pos = 0;
            CWireFrame read;
            EXPECT_EQ(ReadWireFrame(coded.data(), coded.size(), pos, read, reason), FRAME_READ) << c.m_What;
        }
    }
}
