// Sequence data: the file form's refusals, the time index and its blend
// starts, the property table with real and sequence milliseconds, the
// element records checked against their size, and the upkeep when model
// and effect nodes are removed or exchanged.

#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{
// Writes the part shared by the element types: type, start and end in sequence milliseconds. The
// caller passes the fields of its own type as ready text.
std::string Element(int32 type, int32 start, int32 end, const std::string& own)
{
    return "<TrackElement><Type>" + std::to_string(type) + "</Type><m_StartTime>" + std::to_string(start) +
           "</m_StartTime><m_EndTime>" + std::to_string(end) + "</m_EndTime>" + own + "</TrackElement>";
}

std::string Animation(int32 start, int32 end, int32 model, int32 animation)
{
    return Element(0, start, end,
                   "<m_ModelID>" + std::to_string(model) + "</m_ModelID><m_AnimationID>" + std::to_string(animation) +
                       "</m_AnimationID>");
}

std::string Effect(int32 start, int32 end, int32 effect)
{
    return Element(1, start, end, "<m_EffectID>" + std::to_string(effect) + "</m_EffectID>");
}

std::string Condition(int32 start, int32 end, int32 mask)
{
    return Element(2, start, end, "<m_Condition>" + std::to_string(mask) + "</m_Condition>");
}

std::string Track(int32 id, const std::string& elements)
{
    return "<Track><TrackID>" + std::to_string(id) + "</TrackID>" + elements + "</Track>";
}

// Wraps the tracks in a sequence with id 7 that does not loop. The speed is written with six
// decimals, 2 as 2.000000.
std::string Sequence(const std::string& tracks, float speed = 1.0f)
{
    return ConfigChild("SEQUENCE", "<m_SequenceID>7</m_SequenceID><m_Looped>0</m_Looped><m_Speed>" +
                                       std::to_string(speed) + "</m_Speed>" + tracks);
}

struct SSequenceFile : SConfigWorld
{
    // Goes through a real file, so the tests see what the reader made of the text. The data stays
    // with the root it was loaded into, and a failed load gives null.
    CSequenceConfigData* Load(const std::string& tracks, float speed = 1.0f)
    {
        folder.Write("s.cfg", RootFile(List("m_Sequences", Sequence(tracks, speed))));
        root = manager->GetOrLoadData("s.cfg", true);
        return root ? static_cast<CSequenceConfigData*>(root->GetRootListChild(0, CONFIG_SEQUENCE)) : nullptr;
    }
    CRootConfigData* root = nullptr;
};

// The index's elements as (start, end) in index order.
std::vector<std::pair<int32, int32>> IndexOrder(const CSequenceConfigData& data)
{
    // The key of the index is not used. The times come from the elements, so the result shows
    // which element stands where, even when two have the same start.
    std::vector<std::pair<int32, int32>> order;
    for (const auto& [start, element] : data.m_Index)
        order.emplace_back(element->m_StartTime, element->m_EndTime);
    return order;
}

// Reads a property as a plain value. A refused property or too short a value yields zero after the
// failed check, since a function that returns a value cannot use ASSERT. The bytes are copied
// because the pointer need not be aligned for T.
template <class T> T Get(CZQ3DConfigData& data, int32 id)
{
    uint32 size = 0;
    const uint8* value = nullptr;
    T out {};
    EXPECT_TRUE(data.GetProperty(id, size, value)) << id;
    if (value && size >= sizeof(T))
        std::memcpy(&out, value, sizeof(T));
    return out;
}

// Packs the property into the low 16 bits, the track into the next 8 and the position into the top
// 8: property 163, track 3, position 0 gives 163 + 3 * 65536 = 196771. A track of 256 or more
// would spill into the position. The shifts are done unsigned because a position from 128 on
// reaches the sign bit.
int32 ElementId(int32 property, uint32 track, uint32 position)
{
    return static_cast<int32>(static_cast<uint32>(property) | (track << 16) | (position << 24));
}
} // namespace

TEST(SequenceDataFile, RepeatedTracksAndUnknownTypesAreSkippedAndEqualStartsKeepTrackOrder)
{
    SSequenceFile world;
    CSequenceConfigData* data =
        world.Load(Track(2, Condition(100, 400, 1) + Element(3, 0, 9000, "")) + Track(1, Condition(100, 300, 2)) +
                   Track(2, Condition(0, 8000, 4)) + Track(5, Animation(0, 600, 0, 0)));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_Tracks.size(), 3u) << "the second track 2 is skipped";
    EXPECT_EQ(data->m_Tracks[2].size(), 1u) << "the element of type 3 is skipped";
    // The length is the latest end among the elements kept: 400, 300 and 600. The skipped ones end
    // at 9000 and 8000 and must not count.
    EXPECT_EQ(data->m_Length, 600u);
    // Track 1's element first among the two at 100: tracks in ascending id.
    const std::vector<std::pair<int32, int32>> expected = {{0, 600}, {100, 300}, {100, 400}};
    EXPECT_EQ(IndexOrder(*data), expected);
    // The cast relies on track 5 holding an animation, which is type 0 in the file.
    auto* animation = static_cast<CAnimationTrackElement*>(data->m_Tracks[5][0]);
    EXPECT_EQ(animation->m_TargetIndex, 0);
    EXPECT_EQ(animation->m_AnimationID, 0);
}

TEST(SequenceDataFile, AnEmptySequenceHasLengthZero)
{
    SSequenceFile world;
    CSequenceConfigData* data = world.Load("");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Length, 0u);
    EXPECT_TRUE(data->m_Index.empty());
}

TEST(SequenceDataIndex, BlendStartsFollowThePreviousAnimationOfTheSameModel)
{
    SSequenceFile world;
    CSequenceConfigData* data = world.Load(Track(0, Animation(1000, 3000, 0, 0) + Animation(2500, 4000, 0, 1) +
                                                        Animation(2600, 2700, 1, 0) + Animation(5000, 6000, 0, 0)));
    ASSERT_NE(data, nullptr);
    // The blend start is the later of the element's own start and the end of the previous
    // animation of the same model. For position 1 that is max(2500, 3000) = 3000, for position 3
    // max(5000, 4000) = 5000. Position 2 belongs to another model, so the overlap with the others
    // does not matter.
    const struct
    {
        size_t position;
        int32 blendStart;
    } cases[] = {
        {0, 1000}, // the first of model 0
        {1, 3000}, // overlaps the first by 500 ms
        {2, 2600}, // the first of model 1
        {3, 5000}, // after the previous one ended
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<CAnimationTrackElement*>(data->m_Tracks[0][c.position])->m_BlendStart, c.blendStart)
            << c.position;
}

TEST(SequenceDataProperties, TimesAreRealMillisecondsAtTheSequencesSpeed)
{
    SSequenceFile world;
    CSequenceConfigData* data = world.Load(Track(3, Condition(0, 6000, 1)), 2.0f);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Get<int32>(*data, 152), 7);
    EXPECT_EQ(Get<uint32>(*data, 153), 3000u) << "length 6000 at speed 2";
    EXPECT_EQ(Get<uint8>(*data, 154), 0);
    EXPECT_EQ(Get<float>(*data, 155), 2.0f);
    EXPECT_EQ(Get<uint32>(*data, 156), 1u);
    EXPECT_EQ(Get<uint32>(*data, 159), 3u) << "the first track's id";
    // The upper 16 bits of 159 are a place in the list of tracks. There is one track, so place 1
    // answers 0 and is not refused.
    EXPECT_EQ(Get<uint32>(*data, 159 | (1 << 16)), 0u) << "beyond the count";
    // Here the upper bits are a track id and the answer is the number of its elements. An id
    // without a track, such as 9, gives 0.
    EXPECT_EQ(Get<uint32>(*data, 160 | (3 << 16)), 1u);
    EXPECT_EQ(Get<uint32>(*data, 160 | (9 << 16)), 0u);

    CONDITION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
    record.m_StartTime = 100;
    record.m_EndTime = 200;
    record.m_Condition = 8;
    // Records carry real milliseconds while the elements store sequence time. At speed 2 the 100
    // and 200 are stored as 200 and 400, and reading them back divides by 2 again.
    EXPECT_TRUE(data->SetProperty(ElementId(163, 3, 0), reinterpret_cast<const uint8*>(&record), sizeof(record)));
    EXPECT_EQ(data->m_Tracks[3][0]->m_StartTime, 200);
    EXPECT_EQ(data->m_Tracks[3][0]->m_EndTime, 400);
    const auto back = Get<CONDITION_TRACK_ELEMENT_RECORD>(*data, ElementId(163, 3, 0));
    EXPECT_EQ(back.m_StartTime, 100);
    EXPECT_EQ(back.m_EndTime, 200);
    EXPECT_EQ(back.m_Condition, 8);
    // The length is worked out anew after the change and drops from 6000 to the new end, 400.
    EXPECT_EQ(data->m_Length, 400u);

    uint32 size = 0;
    const uint8* value = nullptr;
    // 157, 158, 161 and 162 change tracks and elements through SetProperty and have no value to
    // read.
    for (const int32 refused : {157, 158, 161, 162, 164, 165})
        EXPECT_FALSE(data->GetProperty(refused, size, value)) << refused;
    EXPECT_FALSE(data->SetProperty(164, nullptr, 0));
}

TEST(SequenceDataProperties, StructuralChangesAndRecordsOfTheWrongSizeOrType)
{
    SSequenceFile world;
    CSequenceConfigData* data = world.Load(Track(1, Condition(0, 100, 1)));
    ASSERT_NE(data, nullptr);
    const uint32 four = 4;
    // 157 adds a track with the given id. Repeating it is accepted but leaves the existing track
    // alone, so there are two tracks: 1 and 4.
    EXPECT_TRUE(data->SetProperty(157, reinterpret_cast<const uint8*>(&four), 4));
    EXPECT_TRUE(data->SetProperty(157, reinterpret_cast<const uint8*>(&four), 4)) << "an existing id";
    EXPECT_EQ(data->m_Tracks.size(), 2u);

    ANIMATION_TRACK_ELEMENT_RECORD animation {};
    animation.m_Type = CTrackElement::TRACK_ELEMENT_ANIMATION;
    animation.m_StartTime = 10;
    animation.m_EndTime = 900;
    animation.m_ModelID = 2;
    animation.m_AnimationID = 1;
    const auto* bytes = reinterpret_cast<const uint8*>(&animation);
    // The cases run in order on the same track 4, so the count has to stay 0 until the last one
    // inserts. Position 1 is past the end of an empty track, where only position 0 would be open.
    const struct
    {
        const char* name;
        int32 type;
        uint32 size;
        uint32 position;
        size_t count;
    } cases[] = {
        {"an animation record of 16 bytes is refused", 0, 16, 0, 0},
        {"a record of type 3 is refused", 3, 20, 0, 0},
        {"a position past the count is refused", 0, 20, 1, 0},
        {"a whole animation record goes in", 0, 20, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        animation.m_Type = c.type;
        // The call answers true even when the record is refused. Whether it went in shows in the
        // element count alone.
        EXPECT_TRUE(data->SetProperty(ElementId(161, 4, c.position), bytes, c.size));
        EXPECT_EQ(data->m_Tracks[4].size(), c.count);
    }
    // This sequence runs at speed 1, so the record's 900 ms are taken over unchanged.
    EXPECT_EQ(data->m_Length, 900u);
    const auto* element = static_cast<CAnimationTrackElement*>(data->m_Tracks[4][0]);
    EXPECT_EQ(element->m_TargetIndex, 2);
    EXPECT_EQ(element->m_AnimationID, 1);

    // 163 with a record of another type replaces the element.
    EXPECT_TRUE(data->SetProperty(ElementId(163, 1, 0), bytes, 20));
    ASSERT_EQ(data->m_Tracks[1][0]->GetType(), CTrackElement::TRACK_ELEMENT_ANIMATION);
    EXPECT_EQ(data->m_Tracks[1][0]->m_EndTime, 900);

    EXPECT_TRUE(data->SetProperty(ElementId(162, 4, 3), nullptr, 0)) << "nothing there";
    EXPECT_EQ(data->m_Tracks[4].size(), 1u);
    EXPECT_TRUE(data->SetProperty(ElementId(162, 4, 0), nullptr, 0));
    EXPECT_TRUE(data->m_Tracks[4].empty());
    // 158 removes a track by its id. The index is left with the one element of track 1.
    EXPECT_TRUE(data->SetProperty(158, reinterpret_cast<const uint8*>(&four), 4));
    EXPECT_EQ(data->m_Tracks.count(4), 0u);
    EXPECT_EQ(data->m_Index.size(), 1u);
}

// Elements name their model or effect by its position among the nodes. When a node is removed, its
// elements must go and the higher positions move down by one, or they would point at the wrong
// node.
TEST(SequenceDataUpkeep, RemovedAndExchangedNodesMoveTheElementsWithThem)
{
    const struct
    {
        const char* name;
        int32 action; // 0 remove node, 1 remove animation, 2 swap
        // Their meaning depends on the action. Removing a node uses type and a, removing an
        // animation takes a as the model and b as the animation, and a swap uses the three of
        // them.
        int32 type, a, b;
        // The remaining elements' targets in track 0 and whether track 1 is left.
        std::vector<int32> targets;
        std::vector<int32> animations;
        bool track1;
    } cases[] = {
        {"model 1 removed", 0, CONFIG_MODEL, 1, 0, {0, 1}, {0, 2}, true},
        {"effect 0 removed: its track goes", 0, CONFIG_EFFECT, 0, 0, {0, 1, 2}, {0, 0, 2}, false},
        {"animation 0 of model 1 removed", 1, 0, 1, 0, {0, 2}, {0, 2}, true},
        {"models 0 and 2 exchanged", 2, CONFIG_MODEL, 0, 2, {2, 1, 0}, {0, 0, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SSequenceFile world;
        CSequenceConfigData* data = world.Load(
            Track(0, Animation(0, 100, 0, 0) + Animation(0, 100, 1, 0) + Animation(0, 100, 2, 2)) +
            Track(1, Effect(0, 100, 0)));
        ASSERT_NE(data, nullptr);
        if (c.action == 0)
            data->RemoveNodeReferences(c.type, c.a);
        else if (c.action == 1)
            data->RemoveAnimationReferences(c.a, c.b);
        else
            data->SwapNodeReferences(c.type, c.a, c.b);
        std::vector<int32> targets;
        std::vector<int32> animations;
        for (const CTrackElement* element : data->m_Tracks[0]) {
            targets.push_back(element->m_TargetIndex);
            animations.push_back(static_cast<const CAnimationTrackElement*>(element)->m_AnimationID);
        }
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(animations, c.animations);
        // count is used because the index operator would create the track it is asked about.
        EXPECT_EQ(data->m_Tracks.count(1) == 1, c.track1);
        // The index must lose the removed elements too. With model 1 removed it holds 2 animations
        // and the effect, 3 in total.
        EXPECT_EQ(data->m_Index.size(), targets.size() + (c.track1 ? 1u : 0u));
    }
}
