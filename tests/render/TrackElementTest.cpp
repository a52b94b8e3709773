// Track elements: their span, the condition element's serialisation in
// both archive forms and the transfer record guarded by its type code.

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"
#include "render/config/TrackElement.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

static_assert(!std::is_destructible_v<CTrackElement>, "no element is destroyed through the base");
static_assert(std::is_destructible_v<CConditionTrackElement>);

namespace
{

std::string Write(bool binary, CTrackElement& element)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Element");
        EXPECT_EQ(element.Serialize(archive), 1);
        archive.EndElement("Element");
    }
    return file.Text();
}

void Read(const std::string& bytes, bool binary, CTrackElement& element)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("Element"));
    EXPECT_EQ(element.Serialize(archive), 1);
    archive.EndElement("Element");
}

} // namespace

TEST(TrackElementTest, AFreshElementSerialisesAZeroSpan)
{
    CConditionTrackElement element;
    EXPECT_EQ(element.GetType(), 2);
    EXPECT_FALSE(element.Execute(nullptr)) << "nothing to refresh";
    const std::string text = Write(false, element);
    EXPECT_NE(text.find("<m_StartTime>0</m_StartTime>"), std::string::npos) << text;
    EXPECT_NE(text.find("<m_EndTime>0</m_EndTime>"), std::string::npos) << text;
    EXPECT_LT(text.find("m_EndTime"), text.find("m_Condition")) << text;
}

TEST(TrackElementTest, AConditionElementReadsBackEqualInBothArchiveForms)
{
    for (const bool binary : {false, true}) {
        CConditionTrackElement element;
        element.m_StartTime = -250;
        element.m_EndTime = 0x7FFFFFFE;
        element.m_Condition = 77;
        CConditionTrackElement back;
        Read(Write(binary, element), binary, back);
        EXPECT_EQ(back.m_StartTime, -250) << binary;
        EXPECT_EQ(back.m_EndTime, 0x7FFFFFFE) << binary;
        EXPECT_EQ(back.m_Condition, 77) << binary;
    }
}

TEST(TrackElementTest, TheTransferRecordOfAnotherTypeIsRefusedAndLeftAlone)
{
    CConditionTrackElement element;
    element.m_StartTime = 10;
    element.m_EndTime = 20;
    element.m_Condition = 3;
    CONDITION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = 0;
    record.m_StartTime = 1;
    record.m_EndTime = 2;
    record.m_Condition = 9;
    const CONDITION_TRACK_ELEMENT_RECORD before = record;
    EXPECT_EQ(element.CopyTo(record), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
    EXPECT_EQ(element.CopyFrom(record), 0);
    EXPECT_EQ(element.m_StartTime, 10);
    EXPECT_EQ(element.m_EndTime, 20);
    EXPECT_EQ(element.m_Condition, 3);

    record.m_Type = 2;
    EXPECT_EQ(element.CopyTo(record), 1);
    EXPECT_EQ(record.m_StartTime, 10);
    EXPECT_EQ(record.m_EndTime, 20);
    EXPECT_EQ(record.m_Condition, 3);
    record.m_Condition = 41;
    record.m_EndTime = 99;
    CConditionTrackElement other;
    EXPECT_EQ(other.CopyFrom(record), 1);
    EXPECT_EQ(other.m_EndTime, 99);
    EXPECT_EQ(other.m_Condition, 41);
}

TEST(TrackElementTest, TheConfigurationPoolsHandOutElementsOfEachType)
{
    CConfigManager manager;
    for (int32 type = 0; type < 3; ++type) {
        CTrackElement* element = manager.AllocateTrackElement(type);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetType(), type);
        // The largest record, as a caller that does not know the type passes it.
        ANIMATION_TRACK_ELEMENT_RECORD record {};
        record.m_Type = type;
        record.m_StartTime = 5;
        record.m_EndTime = 6;
        EXPECT_EQ(element->CopyFrom(record), 1);
        EXPECT_EQ(element->m_EndTime, 6);
        manager.FreeTrackElement(element);
    }
}

namespace
{

CSequenceConfigData* NewSequence(CConfigManager& manager)
{
    return static_cast<CSequenceConfigData*>(manager.CreateConfigData(CONFIG_SEQUENCE, nullptr));
}

CTrackElement* Condition(CConfigManager& manager, int32 start, int32 end, int32 condition)
{
    CTrackElement* element = manager.AllocateTrackElement(CTrackElement::TRACK_ELEMENT_CONDITION);
    CONDITION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
    record.m_StartTime = start;
    record.m_EndTime = end;
    record.m_Condition = condition;
    EXPECT_EQ(element->CopyFrom(record), 1);
    return element;
}

} // namespace

TEST(TrackElementTest, ASequenceWritesAndReadsItsTracksInBothArchiveForms)
{
    for (const bool binary : {false, true}) {
        CConfigManager manager;
        CSequenceConfigData* sequence = NewSequence(manager);
        ASSERT_NE(sequence, nullptr);
        sequence->m_SequenceID = 4;
        sequence->m_Tracks[7].push_back(Condition(manager, 100, 300, 5));
        sequence->m_Tracks[2].push_back(Condition(manager, 0, 50, 1));
        sequence->m_Tracks[2].push_back(Condition(manager, 60, 900, 2));

        CTestMemoryFile file;
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            archive.BeginElement("Sequence");
            EXPECT_TRUE(sequence->Serialize(archive));
            archive.EndElement("Sequence");
        }
        if (!binary) {
            const std::string text = file.Text();
            EXPECT_NE(text.find("<TrackID>2</TrackID>"), std::string::npos) << text;
            EXPECT_LT(text.find("<TrackID>2</TrackID>"), text.find("<TrackID>7</TrackID>")) << "ascending ids";
            EXPECT_NE(text.find("<Type>2</Type>"), std::string::npos) << text;
        }

        CSequenceConfigData* back = NewSequence(manager);
        CTestMemoryFile input(file.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&input, true, true, binary));
        ASSERT_TRUE(archive.BeginElement("Sequence"));
        EXPECT_TRUE(back->Serialize(archive)) << binary;
        archive.EndElement("Sequence");

        EXPECT_EQ(back->m_SequenceID, 4);
        ASSERT_EQ(back->m_Tracks.size(), 2u) << binary;
        ASSERT_EQ(back->m_Tracks[2].size(), 2u);
        ASSERT_EQ(back->m_Tracks[7].size(), 1u);
        const struct
        {
            uint32 track;
            uint32 position;
            int32 start, end, condition;
        } expected[] = {{2, 0, 0, 50, 1}, {2, 1, 60, 900, 2}, {7, 0, 100, 300, 5}};
        for (const auto& e : expected) {
            CONDITION_TRACK_ELEMENT_RECORD record {};
            record.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
            ASSERT_EQ(back->GetElementRecord(e.track, e.position, record), 1);
            EXPECT_EQ(record.m_StartTime, e.start);
            EXPECT_EQ(record.m_EndTime, e.end);
            EXPECT_EQ(record.m_Condition, e.condition);
        }
        EXPECT_EQ(back->m_Length, 900u) << "the largest end time";
        back->Reset();
        EXPECT_TRUE(back->m_Tracks.empty());
        EXPECT_EQ(back->m_Length, 0u);
        sequence->Reset();
    }
}

TEST(TrackElementTest, ASequenceInsertsOnlyRecordsItsElementsAccept)
{
    CConfigManager manager;
    CSequenceConfigData* sequence = NewSequence(manager);
    CONDITION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
    record.m_StartTime = 10;
    record.m_EndTime = 400;
    record.m_Condition = 8;
    EXPECT_FALSE(sequence->InsertElement(1, 0, record)) << "no such track";
    sequence->m_Tracks[1];
    EXPECT_FALSE(sequence->InsertElement(1, 1, record)) << "past the count";
    ASSERT_TRUE(sequence->InsertElement(1, 0, record));
    record.m_StartTime = 5;
    record.m_EndTime = 20;
    ASSERT_TRUE(sequence->InsertElement(1, 0, record)) << "in front";
    CONDITION_TRACK_ELEMENT_RECORD unknown = record;
    unknown.m_Type = 7;
    EXPECT_FALSE(sequence->InsertElement(1, 0, unknown));
    ASSERT_EQ(sequence->m_Tracks[1].size(), 2u);
    EXPECT_EQ(sequence->m_Length, 400u);
    EXPECT_EQ(sequence->ExecuteTracks(nullptr), 0) << "conditions have no end to refresh";

    CONDITION_TRACK_ELEMENT_RECORD out {};
    out.m_Type = CTrackElement::TRACK_ELEMENT_ANIMATION;
    out.m_StartTime = -1;
    EXPECT_EQ(sequence->GetElementRecord(1, 0, out), 0);
    EXPECT_EQ(out.m_StartTime, -1) << "a record of another type stays untouched";
    out.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
    EXPECT_EQ(sequence->GetElementRecord(1, 2, out), 0);
    ASSERT_EQ(sequence->GetElementRecord(1, 0, out), 1);
    EXPECT_EQ(out.m_StartTime, 5);
    ASSERT_EQ(sequence->GetElementRecord(1, 1, out), 1);
    EXPECT_EQ(out.m_StartTime, 10);
    EXPECT_EQ(out.m_Condition, 8);
    sequence->Reset();
}
