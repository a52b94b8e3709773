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
        TRACK_ELEMENT_RECORD record {type, 5, 6};
        EXPECT_EQ(element->CopyFrom(record), 1);
        EXPECT_EQ(element->m_EndTime, 6);
        manager.FreeTrackElement(element);
    }
}
