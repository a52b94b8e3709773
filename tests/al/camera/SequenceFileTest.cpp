// The sequence file: a save read back, names cut to 19, the second of two
// entries under one name, missing members at their defaults, and damaged
// files that load without reading past their data.

#include "al/camera/CameraControl.h"
#include "tests/al/camera/CameraKeyFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// Tests CCameraControl's file handling through real files. The fixture makes a temporary folder
// before each test and removes it afterwards. A test gets its input from SaveSequenceFile or from
// text stored by Write, loads it, then looks sequences up with FindSequence. Each sequence keeps
// its keys in one list per CAMERAKEY_ index, and that index decides which key type the static_cast
// may name. The last test reads the game's own data instead of the folder.
class ALSequenceFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process get the same path, so each relies on the previous TearDown having emptied it.
        m_Folder = std::filesystem::temp_directory_path() / ("quor_sequence_file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string PathOf(const char* name) const { return (m_Folder / name).string(); }
    std::string Write(const char* name, const std::string& text) const
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller loads it. Binary mode and the string's own length keep NULs
        // and line ends as given.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

    std::filesystem::path m_Folder;
};

using QuorTest::AddKey;

TEST_F(ALSequenceFile, ASavedFileReadsBackWithItsKeysInOrderAndRebuilt)
{
    const std::string file = PathOf("level.seq");
    {
        // This control lives only in the inner block, so everything checked below must have come
        // through the file.
        CCameraControl control;
        ASSERT_TRUE(control.CreateSequence("Intro"));
        ASSERT_TRUE(control.CreateSequence("Outro"));
        CCSEQUENCE& intro = *control.FindSequence("Intro");
        CCCAMERAKEY* first = AddKey<CCCAMERAKEY>(intro, 0);
        first->Position[1] = 20.0f;
        first->Roll = 0.25f;
        first->EaseOut = 0;
        CCCAMERAKEY* second = AddKey<CCCAMERAKEY>(intro, 3000);
        // The keys stand at (0, 20, 0) and (30, 20, 0), which is where the path length of 30
        // expected after the load comes from.
        second->Position[0] = 30.0f;
        second->Position[1] = 20.0f;
        // Differs from the 0.36 a key without this member gets, so a value lost in the file would
        // show.
        second->Fov = 0.5f;
        CCTARGETKEY* target = AddKey<CCTARGETKEY>(intro, 1000);
        // The angle brackets are also the file's tag characters; the name must come back unchanged
        // and not be taken for a tag.
        CopyCameraName(target->LookAt, "Tower<1>");
        target->LookAtFadeInTime = 250;
        CCVARIABLEKEY* variable = AddKey<CCVARIABLEKEY>(intro, 2000);
        CopyCameraName(variable->Variable, "Done");
        variable->Value = -4;
        control.RebuildAllSequences(false);
        ASSERT_TRUE(control.SaveSequenceFile(file.c_str(), false));
        EXPECT_EQ(std::string(control.GetFileName().GetString()), file);
    }
    CCameraControl control;
    ASSERT_TRUE(control.LoadSequenceFile(file.c_str(), false));
    EXPECT_EQ(control.GetSequenceNames(), (std::vector<std::string>{"Intro", "Outro"}));
    // Loading fills the list of sequences but makes none of them active.
    EXPECT_EQ(control.GetActiveSequence(), nullptr);
    const CCSEQUENCE& intro = *control.FindSequence("Intro");
    // An ASSERT, because the lines below index the list and would read past its end if keys were
    // missing.
    ASSERT_EQ(intro.Keys[CAMERAKEY_CAMERA].size(), 2u);
    const auto& first = static_cast<const CCCAMERAKEY&>(*intro.Keys[CAMERAKEY_CAMERA][0]);
    const auto& second = static_cast<const CCCAMERAKEY&>(*intro.Keys[CAMERAKEY_CAMERA][1]);
    EXPECT_EQ(first.Time, 0u);
    EXPECT_FLOAT_EQ(first.Position[1], 20.0f);
    EXPECT_FLOAT_EQ(first.Roll, 0.25f);
    EXPECT_EQ(first.EaseOut, 0);
    EXPECT_EQ(second.Time, 3000u);
    EXPECT_FLOAT_EQ(second.Fov, 0.5f);
    EXPECT_NEAR(second.PathLength, 30.0f, 1e-3) << "rebuilt after the load";
    EXPECT_FALSE(intro.CameraPoints.empty());
    EXPECT_EQ(intro.EndTime, 3000u);
    ASSERT_EQ(intro.Keys[CAMERAKEY_TARGET].size(), 1u);
    const auto& target = static_cast<const CCTARGETKEY&>(*intro.Keys[CAMERAKEY_TARGET][0]);
    EXPECT_STREQ(target.LookAt, "Tower<1>");
    EXPECT_EQ(target.LookAtFadeInTime, 250u);
    ASSERT_EQ(intro.Keys[CAMERAKEY_VARIABLE].size(), 1u);
    const auto& variable = static_cast<const CCVARIABLEKEY&>(*intro.Keys[CAMERAKEY_VARIABLE][0]);
    EXPECT_STREQ(variable.Variable, "Done");
    EXPECT_EQ(variable.Value, -4);
}

TEST_F(ALSequenceFile, NamesAreCutMissingMembersDefaultAndTheLastEntryOfANameWins)
{
    // Both named entries have the key "s", while their Name members differ: lookup goes by the
    // key, and Name is only data. The 25 letters a to y are cut after s, the 19th. The last entry
    // has hasValue 0 and adds no sequence.
    const std::string file = Write("names.seq", R"(<CameraControl><Sequences>
<k>s</k><v><hasValue>1</hasValue><Name>first</Name></v>
<k>s</k><v><hasValue>1</hasValue><Name>abcdefghijklmnopqrstuvwxy</Name>
<Camera><i><hasValue>1</hasValue><Type>0</Type><Time>500</Time></i><i><hasValue>0</hasValue></i></Camera>
<Target><i><hasValue>1</hasValue><Type>1</Type><LookAt>abcdefghijklmnopqrstuvwxy</LookAt>
<Position><Position><x>1</x><y>2</y><z>3</z></Position></Position></i></Target>
</v><v><hasValue>0</hasValue></v></Sequences></CameraControl>)");
    CCameraControl control;
    ASSERT_TRUE(control.LoadSequenceFile(file.c_str(), false));
    ASSERT_EQ(control.GetSequenceNames(), (std::vector<std::string>{"s"}));
    const CCSEQUENCE& sequence = *control.FindSequence("s");
    EXPECT_STREQ(sequence.Name, "abcdefghijklmnopqrs");
    ASSERT_EQ(sequence.Keys[CAMERAKEY_CAMERA].size(), 1u) << "an item without hasValue is no key";
    const auto& camera = static_cast<const CCCAMERAKEY&>(*sequence.Keys[CAMERAKEY_CAMERA][0]);
    EXPECT_EQ(camera.Time, 500u);
    // The camera item gives only Type and Time, so this value and EaseIn are defaults.
    EXPECT_FLOAT_EQ(camera.Fov, 0.36f);
    EXPECT_EQ(camera.EaseIn, 1);
    const auto& target = static_cast<const CCTARGETKEY&>(*sequence.Keys[CAMERAKEY_TARGET][0]);
    EXPECT_STREQ(target.LookAt, "abcdefghijklmnopqrs");
    EXPECT_FLOAT_EQ(target.Position[2], 3.0f);
}

TEST_F(ALSequenceFile, DamagedOrMissingFilesLoadWhatTheyHold)
{
    // One control takes all the loads in turn, so each text is also loaded over whatever the one
    // before left.
    CCameraControl control;
    EXPECT_FALSE(control.LoadSequenceFile(PathOf("missing.seq").c_str(), false));
    EXPECT_TRUE(control.GetSequenceNames().empty());
    using namespace std::string_literals;
    // Raw data carries NULs, so the texts are whole strings.
    const std::string damaged[] = {
        ""s,
        "<Other/>"s,
        ("<CameraControl><Sequences><v><hasValue>1</hasValue><Camera><i><hasValue>1</hasValue>"
         "<Position><Position>CDATA[\x08\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08]</Position></Position>"
         "</i></Camera></v></Sequences></CameraControl>"s),
        "<CameraControl><Sequences><k>a</k><v><hasValue>1</hasValue><Camera><i><hasValue>1"s,
        ("<CameraControl><Sequences><k>a</k><v><hasValue>1</hasValue><Camera><i><hasValue>1</hasValue>"
         "<Position><Position>CDATA[\xff\xff\xff\x7f\x01]</Position></Position></i></Camera></v>"s),
    };
    int index = 0;
    for (const std::string& text : damaged) {
        // The joined file name is a temporary that lives until the whole statement ends, so its
        // c_str() stays valid during Write.
        const std::string file = Write(("damaged" + std::to_string(index++) + ".seq").c_str(), text);
        // The result is left unchecked, since the texts differ in how much can be read. What
        // counts is that the call returns and that any camera key it yields passes the check
        // below; a text that yields none has nothing to compare.
        control.LoadSequenceFile(file.c_str(), false);
        for (const std::string& name : control.GetSequenceNames())
            for (const auto& key : control.FindSequence(name.c_str())->Keys[CAMERAKEY_CAMERA]) {
                const auto& camera = static_cast<const CCCAMERAKEY&>(*key);
                EXPECT_FLOAT_EQ(camera.Position[0], 0.0f) << "a short position keeps the default";
            }
        EXPECT_EQ(control.GetActiveSequence(), nullptr);
    }
}

TEST_F(ALSequenceFile, TheBundledLevelsFileHoldsItsIntro)
{
    CCameraControl control;
    // Reads the map data under QUOR_GAME_DIR, so editing that intro's keys means updating the
    // counts below.
    ASSERT_TRUE(control.LoadSequenceFile((std::string(QUOR_GAME_DIR) + "/data/maps/FirstIsles.seq").c_str(), false));
    ASSERT_EQ(control.GetSequenceNames(), std::vector<std::string>{"Intro"});
    const CCSEQUENCE& intro = *control.FindSequence("Intro");
    EXPECT_EQ(intro.Keys[CAMERAKEY_CAMERA].size(), 3u);
    ASSERT_EQ(intro.Keys[CAMERAKEY_TARGET].size(), 2u);
    EXPECT_EQ(intro.Keys[CAMERAKEY_VARIABLE].size(), 1u);
    int32 named = 0;
    // Counts the target keys with a non-empty LookAt. With two keys and a sum of 1, the other one
    // names no object.
    for (const auto& key : intro.Keys[CAMERAKEY_TARGET])
        named += static_cast<const CCTARGETKEY&>(*key).LookAt[0] != '\0' ? 1 : 0;
    EXPECT_EQ(named, 1) << "one target key looks at an object of the map";
    EXPECT_GT(intro.EndTime, 0u);
    EXPECT_FALSE(intro.CameraPoints.empty()) << "rebuilt after the load";
}

} // namespace
