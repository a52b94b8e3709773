// The environment part on the layer started headless: its six settings
// tables from the data set and from hand-written files, and the queued
// features, reveals and terrain lines as the commands of the frame after the
// hand-over.

#include "al/ALEnvironment.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/LakeManager.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Drives the environment part through its public calls and checks the result on two sides: the
// settings tables directly, and the queued work as commands. Creates, removals, reveals and
// terrain lines reach the writer queue only with the next tick, so those tests call TickAndFrame()
// before they look, and Only() narrows the commands to the opcodes of interest.
class ALEnvironmentTest : public CWorldPartsLayerTest
{
protected:
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not keep the base class from shutting the layer down.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        CWorldPartsLayerTest::TearDown();
    }
    CALEnvironment& Environment() { return *m_Layer->GetEnvironment(); }
    // A file with the text in the test's own temporary folder.
    std::string File(const char* name, const std::string& text)
    {
        // Creating a folder that already exists is no error, so a test can write several files one
        // after the other.
        std::filesystem::create_directories(m_Folder);
        const std::filesystem::path path = m_Folder / name;
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before the path is handed to a loader.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Colour(float r, float g, float b, float a)
    {
        // std::to_string writes six decimals, 0.125 as 0.125000, which is enough for the values
        // the tests use.
        return "<r>" + std::to_string(r) + "</r><g>" + std::to_string(g) + "</g><b>" + std::to_string(b) + "</b><a>" +
               std::to_string(a) + "</a>";
    }
    int32 Lake(const char* key, int32 points)
    {
        // Point i is (i, 2i): three points give 0,0, 1,2, 2,4, and zero points give an empty
        // outline.
        std::vector<float> outline;
        for (int32 i = 0; i < points; ++i) {
            outline.push_back(static_cast<float>(i));
            outline.push_back(static_cast<float>(2 * i));
        }
        return Environment().CreateLake(CZQString(key), 1.5f, points, outline);
    }
    static std::vector<float> Floats(const std::vector<uint8>& bytes)
    {
        // Bytes beyond the last whole float are dropped by the division.
        std::vector<float> values(bytes.size() / 4);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!values.empty())
            std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }

    // The test's name is part of the path, so different tests do not write into or delete each
    // other's files. The member is set while the fixture is constructed, when GoogleTest already
    // knows the current test.
    const std::filesystem::path m_Folder =
        std::filesystem::temp_directory_path() /
        ("quor_alenvironment_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(ALEnvironmentTest, TheDataSetsSixFilesLoadWithTheirEntries)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/config/engine/";
    Environment().LoadAmbientSettings((folder + "AmbientMap.xml").c_str());
    Environment().LoadSurfSettings((folder + "SurfSettings.xml").c_str());
    Environment().LoadLakeSettings((folder + "LakeSettings.xml").c_str());
    Environment().LoadRiverSettings((folder + "RiverSettings.xml").c_str());
    Environment().LoadSandbankSettings((folder + "SandbankSettings.xml").c_str());
    Environment().LoadFogbankSettings((folder + "FogbankSettings.xml").c_str());
    // The three entries are the ones looked up by name below: NorthDay, Corsair and SouthDay.
    EXPECT_EQ(Environment().GetAmbientSettings().size(), 3u);
    EXPECT_EQ(Environment().GetAmbientSettings().count("NorthDay"), 1u);
    EXPECT_EQ(Environment().GetAmbientSettings().count("Corsair"), 1u);
    EXPECT_FLOAT_EQ(Environment().GetAmbientSettings().at("SouthDay").m_MoodColorPower, 1.2f);
    EXPECT_FLOAT_EQ(Environment().GetAmbientSettings().at("NorthDay").m_WaveLength[0], 0.012f);
    EXPECT_EQ(Environment().GetSurfSettings().size(), 1u);
    EXPECT_EQ(Environment().GetLakeSettings().size(), 1u);
    EXPECT_EQ(Environment().GetRiverSettings().size(), 1u);
    EXPECT_EQ(Environment().GetSandbankSettings().size(), 1u);
    EXPECT_EQ(Environment().GetFogbankSettings().size(), 1u);
    EXPECT_EQ(Environment().GetLakeSettings().count("Default"), 1u);
}

TEST_F(ALEnvironmentTest, AnEntryWithEveryMemberGivesTheRecordByteForByte)
{
    // The values count from 1 to 61 in the order of the record's floats, so a member stored in the
    // wrong place shows up as a wrong number. The Atmosphere has a g of its own (15) beside the g
    // inside its SunColor (18), and the different numbers reveal a mix-up of the two.
    const std::string entry =
        "<All><AmbientColor>" + Colour(1, 2, 3, 4) + "</AmbientColor><DiffuseColor>" + Colour(5, 6, 7, 8) +
        "</DiffuseColor><LightDirection><x>9</x><y>10</y><z>11</z></LightDirection><CamYRotOffset>12</CamYRotOffset>"
        "<Atmosphere><Density>13</Density><Turbidity>14</Turbidity><g>15</g><ScatterStart>16</ScatterStart>"
        "<SunColor>" + Colour(17, 18, 19, 20) + "</SunColor></Atmosphere><FogHorizonColor>" + Colour(21, 22, 23, 24) +
        "</FogHorizonColor><FogZenithColor>" + Colour(25, 26, 27, 28) + "</FogZenithColor><OceanWaterColor>" +
        Colour(29, 30, 31, 32) + "</OceanWaterColor><LakeWaterColor>" + Colour(33, 34, 35, 36) +
        "</LakeWaterColor><WaterDescription><WaveLength><x>37</x><y>38</y></WaveLength><WaveHeight><x>39</x><y>40</y>"
        "</WaveHeight><WaveSpeed0><x>41</x><y>42</y></WaveSpeed0><WaveSpeed1><x>43</x><y>44</y></WaveSpeed1>"
        "<Choppiness>45</Choppiness><MaxWaterDepth>46</MaxWaterDepth></WaterDescription><Wind><x>47</x><y>48</y>"
        "<z>49</z><w>50</w></Wind><BlurStrength>51</BlurStrength><MoodColor>" + Colour(52, 53, 54, 55) +
        "</MoodColor><AmbientColorPower>56</AmbientColorPower><DiffuseColorPower>57</DiffuseColorPower>"
        "<OceanWaterColorPower>58</OceanWaterColorPower><LakeWaterColorPower>59</LakeWaterColorPower>"
        "<MoodColorPower>60</MoodColorPower><SunColorPower>61</SunColorPower></All>";
    // An ambient entry is named by its element's tag, here All, while the lake and river entries
    // of the other tests carry a Name element.
    Environment().LoadAmbientSettings(File("AmbientMap.xml", "<AmbientMap><Settings>" + entry + "</Settings></AmbientMap>").c_str());
    ASSERT_EQ(Environment().GetAmbientSettings().count("All"), 1u);
    // Every member holds the number of its float in the table's order.
    float expected[61];
    for (int32 i = 0; i < 61; ++i)
        expected[i] = static_cast<float>(i + 1);
    // Equal sizes mean the record is 61 floats without padding, so the loop below covers all of
    // it. A member added to the record stops the build here until the entry and the expected
    // values follow.
    static_assert(sizeof(expected) == sizeof(AmbientSettings));
    const AmbientSettings& record = Environment().GetAmbientSettings().at("All");
    for (size_t i = 0; i < 61; ++i) {
        float value = 0.0f;
        std::memcpy(&value, reinterpret_cast<const uint8*>(&record) + 4 * i, 4);
        // An exact comparison is fine because small whole numbers have exact float values.
        EXPECT_EQ(value, expected[i]) << "offset " << 4 * i;
    }
}

TEST_F(ALEnvironmentTest, ASecondLakeFileLeavesExactlyItsEntriesAndTheOtherTablesAsTheyWere)
{
    // The river table is filled first so that the lake loads after it have something they could
    // wrongly clear.
    Environment().LoadRiverSettings(
        File("River.xml", "<RiverSettings><RiverSetting><Name>Brook</Name></RiverSetting></RiverSettings>").c_str());
    Environment().LoadLakeSettings(File("Lakes1.xml", "<LakeSettings><LakeSetting><Name>A</Name></LakeSetting>"
                                                      "<LakeSetting><Name>B</Name></LakeSetting></LakeSettings>")
                                       .c_str());
    ASSERT_EQ(Environment().GetLakeSettings().size(), 2u);
    // A and B from the first file must be gone after this load. D stands under a Lake element
    // instead of LakeSetting and is skipped, which leaves C alone.
    Environment().LoadLakeSettings(
        File("Lakes2.xml", "<LakeSettings><LakeSetting><Name>C</Name><MaxDepth>3</MaxDepth></LakeSetting>"
                           "<Lake><Name>D</Name></Lake></LakeSettings>")
            .c_str());
    ASSERT_EQ(Environment().GetLakeSettings().size(), 1u);
    EXPECT_FLOAT_EQ(Environment().GetLakeSettings().at("C").m_MaxDepth, 3.0f);
    // The unset floats are 0.
    EXPECT_EQ(Environment().GetLakeSettings().at("C").m_Unset[0], 0.0f);
    EXPECT_EQ(Environment().GetRiverSettings().count("Brook"), 1u);
    // A file that does not open leaves the table.
    Environment().LoadLakeSettings((m_Folder / "missing.xml").string().c_str());
    EXPECT_EQ(Environment().GetLakeSettings().size(), 1u);
}

TEST_F(ALEnvironmentTest, AnAreaSendsItsColoursTimesTheirPowers)
{
    Environment().LoadAmbientSettings(
        File("AmbientMap.xml", "<AmbientMap><Settings><Lit><DiffuseColor>" + Colour(0.25f, 0.5f, 0.75f, 0.125f) +
                                   "</DiffuseColor><DiffuseColorPower>2</DiffuseColorPower></Lit></Settings></AmbientMap>")
            .c_str());
    const int32 position[3] = {40, 7, 60};
    const float shape[3] = {0.0f, 0.0f, 1.0f};
    // An unknown name gives -1 and uses up no handle: the next add still gets 500, the first one.
    EXPECT_EQ(Environment().AddAmbientAreaByName(0, CZQString("Missing"), position, shape), -1);
    const int32 handle = Environment().AddAmbientAreaByName(1, CZQString("Lit"), position, shape);
    EXPECT_EQ(handle, 500) << "handles count down from 500";
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_ADD_AMBIENT_AREA});
    ASSERT_EQ(written.size(), 1u);
    const std::vector<float> area = Floats(written[0].m_Arguments[1]);
    // One float slot for the kind, 55 for the settings, then the centre at 56 and 57 and four more
    // values. The 55 are the table record's 61 floats without the six powers, which are already
    // multiplied into the colours.
    ASSERT_EQ(area.size(), 62u);
    int32 kind = 0;
    // The kind is an integer in the first slot, so its bits are copied instead of being read as a
    // float.
    std::memcpy(&kind, written[0].m_Arguments[1].data(), 4);
    EXPECT_EQ(kind, 1);
    // Kind, then the settings from offset 4: the diffuse colour doubled.
    EXPECT_EQ(area[1 + 4], 0.5f);
    EXPECT_EQ(area[1 + 5], 1.0f);
    EXPECT_EQ(area[1 + 6], 1.5f);
    // The alpha is multiplied like the other channels: 0.125 times 2 is 0.25.
    EXPECT_EQ(area[1 + 7], 0.25f);
    // Not in the table: the power stays as read.
    EXPECT_EQ(Environment().GetAmbientSettings().at("Lit").m_DiffuseColor[0], 0.25f);
    // The centre as floats, the y of the position not sent.
    EXPECT_EQ(area[56], 40.0f);
    EXPECT_EQ(area[57], 60.0f);
    EXPECT_EQ(area[61], 1.0f);
}

TEST_F(ALEnvironmentTest, AnAreaTheLayerWritesDecodesAsTheAmbientMapsRecord)
{
    Environment().LoadAmbientSettings(
        File("AmbientMap.xml", "<AmbientMap><Settings><Isle><AmbientColor>" + Colour(0.1f, 0.2f, 0.3f, 0.4f) +
                                   "</AmbientColor><Atmosphere><Turbidity>3</Turbidity><SunColor>" +
                                   Colour(2, 3, 4, 1) + "</SunColor></Atmosphere><WaterDescription><MaxWaterDepth>4"
                                   "</MaxWaterDepth></WaterDescription><Wind><x>0</x><y>1</y><z>0.5</z><w>0.7</w>"
                                   "</Wind><BlurStrength>0.25</BlurStrength></Isle></Settings></AmbientMap>")
            .c_str());
    const int32 position[3] = {300, 9, 700};
    const float shape[3] = {12.0f, 48.0f, 2.0f};
    Environment().AddAmbientAreaByName(1, CZQString("Isle"), position, shape);
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_ADD_AMBIENT_AREA});
    ASSERT_EQ(written.size(), 1u);
    // The sizes must agree before the raw copy, or it would read past the argument or leave part
    // of the area unset.
    ASSERT_EQ(written[0].m_Arguments[1].size(), sizeof(AMBIENTAREA));
    AMBIENTAREA area;
    // The cast to void* tells the compiler that the raw copy over a class type is intended.
    std::memcpy(static_cast<void*>(&area), written[0].m_Arguments[1].data(), sizeof(area));
    EXPECT_EQ(area.kind, 1u);
    EXPECT_EQ(area.x, 300.0f);
    EXPECT_EQ(area.z, 700.0f);
    // The three shape values arrive as inner radius, outer radius and exponent, in that order.
    EXPECT_EQ(area.innerRadius, 12.0f);
    EXPECT_EQ(area.outerRadius, 48.0f);
    EXPECT_EQ(area.exponent, 2.0f);
    // The caller passes no strength; the layer fills in 1.
    EXPECT_EQ(area.strength, 1.0f);
    const AMBIENT_SETTINGS& settings = area.settings;
    EXPECT_FLOAT_EQ(settings.AmbientColor[2], 0.3f);
    EXPECT_FLOAT_EQ(settings.Turbidity, 3.0f);
    // The entry sets no SunColorPower, and the colour arrives unchanged, so an unset power acts as
    // 1.
    EXPECT_FLOAT_EQ(settings.SunColor[1], 3.0f);
    EXPECT_FLOAT_EQ(settings.Water.MaxWaterDepth, 4.0f);
    EXPECT_FLOAT_EQ(settings.Wind[1], 1.0f);
    // The file's Wind has four parts, which the renderer's record splits: x and y go to Wind, z
    // and w to the two factors.
    EXPECT_FLOAT_EQ(settings.WindFactor1, 0.5f);
    EXPECT_FLOAT_EQ(settings.WindFactor2, 0.7f);
    EXPECT_FLOAT_EQ(settings.BlurStrength, 0.25f);
    EXPECT_FLOAT_EQ(settings.MoodColor[0], 1.0f) << "unset members keep their defaults";
    // WaterDescription is present in the entry but has no WaveHeight, so a default also holds for
    // a member missing inside a group that was given.
    EXPECT_FLOAT_EQ(settings.Water.WaveHeight[0], 2.0f);
    EXPECT_FLOAT_EQ(settings.CamYRotOffset, 2.6f);
}

TEST_F(ALEnvironmentTest, ALakeWithoutPointsSendsNothingButMapsItsHandle)
{
    const int32 empty = Lake("Pond", 0);
    const int32 full = Lake("Pond", 3);
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_ADD_LAKE});
    ASSERT_EQ(written.size(), 1u);
    // The empty lake gets a render id although no command carries it, so its handle can still be
    // looked up like any other.
    EXPECT_NE(Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, empty), 0);
    EXPECT_EQ(written[0].Int(0), Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, full));
    // The water height at offset 4 of the 32-byte block, the count, the outline.
    EXPECT_EQ(Floats(written[0].m_Arguments[1])[1], 1.5f);
    EXPECT_EQ(written[0].Int(2), 3);
    // The outline is sent as flat x and y pairs, so three points make six floats.
    EXPECT_EQ(Floats(written[0].m_Arguments[3]), (std::vector<float> {0, 0, 1, 2, 2, 4}));
    CLakeManager* lakes = Manager<CLakeManager>(MANAGER_LAKE);
    ASSERT_NE(lakes, nullptr);
    // The manager on the render side has seen only the lake with points.
    EXPECT_EQ(lakes->GetLakeCount(), 1);
}

TEST_F(ALEnvironmentTest, ACreateAndARemoveInOneTickSendBothInOrder)
{
    const AmbientSettings settings;
    const int32 position[3] = {1, 0, 2};
    const float shape[3] = {0.0f, 0.0f, 1.0f};
    const int32 handle = Environment().AddAmbientArea(0, settings, position, shape);
    // The removal comes before any tick, while the create is still queued. The two must not cancel
    // out, and the create must come first so that the removal finds its object.
    Environment().RemoveAmbientArea(handle);
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_ADD_AMBIENT_AREA, RC_REMOVE_AMBIENT_AREA});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {205, 206}));
    // Both commands must name the same render id, and it must not be 0, which is what
    // FindRenderID() gives for a handle without an entry.
    EXPECT_EQ(written[0].Int(0), written[1].Int(0));
    EXPECT_NE(written[0].Int(0), 0);
    // The handle went back: handed out again.
    EXPECT_EQ(Environment().AddAmbientArea(0, settings, position, shape), handle == 500 ? 499 : handle - 1);
}

TEST_F(ALEnvironmentTest, AResetAndTwoRevealsInOneTickSendOneRevealWithTheReset)
{
    // This reveal is queued before the reset and is discarded by it, so it is missing from the
    // command below.
    Environment().RevealArea(RECT {0, 0, 4, 4});
    Environment().ResetRevealedAreas();
    Environment().RevealArea(RECT {1, 2, 5, 8});
    Environment().RevealArea(RECT {10, 10, 11, 11});
    std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_UPDATE_UNDISCOVERED});
    ASSERT_EQ(written.size(), 1u);
    // The first argument is the reset flag, the second the number of floats: two rectangles of
    // four make 8.
    EXPECT_EQ(written[0].Int(0), 1);
    EXPECT_EQ(written[0].Int(1), 8);
    // Each rectangle is sent as left, top, width and height: {1, 2, 5, 8} becomes 1, 2, 4, 6.
    EXPECT_EQ(Floats(written[0].m_Arguments[2]), (std::vector<float> {1, 2, 4, 6, 10, 10, 1, 1}));
    Environment().RevealArea(RECT {3, 3, 4, 4});
    written = Only(TickAndFrame(), {RC_UPDATE_UNDISCOVERED});
    ASSERT_EQ(written.size(), 1u);
    // The flag is 0 again because the previous command used up the reset.
    EXPECT_EQ(written[0].Int(0), 0);
    // A reset alone sends nothing; the next reveal carries it.
    Environment().ResetRevealedAreas();
    // The pending reset has to outlast this tick, or the reveal after it would be sent with a flag
    // of 0.
    EXPECT_TRUE(Only(TickAndFrame(), {RC_UPDATE_UNDISCOVERED}).empty());
    Environment().RevealArea(RECT {3, 3, 4, 4});
    written = Only(TickAndFrame(), {RC_UPDATE_UNDISCOVERED});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Int(0), 1);
}

TEST_F(ALEnvironmentTest, ATerrainLineIsDrawnForOneFrameAndMovesTowardsItsSecondPoints)
{
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float style[3] = {0.5f, 2.0f, 3.0f};
    m_Layer->SetGameTime(1000);
    // The last argument is the start time. The points move by (time - start) / 100 of the way from
    // the first set to the second, so the frame's game time decides where the line is drawn.
    Environment().AddTerrainLine(colour, style, 1, {2.0f, 4.0f}, CZQString(), {12.0f, 24.0f}, 1000);
    std::vector<SDecodedCommand> written = Only(TickAndFrame(1000), {RC_DRAW_TERRAIN_PATH});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Floats(written[0].m_Arguments[0]), (std::vector<float> {2.0f, 4.0f})) << "at its start time";
    EXPECT_EQ(written[0].Int(2), -1) << "no texture";
    // The queue is emptied by the tick that sends it, so a line that should stay visible has to be
    // added again for each frame.
    EXPECT_TRUE(Only(TickAndFrame(1100), {RC_DRAW_TERRAIN_PATH}).empty()) << "not added again";
    // 100 ms after its start: the second points; 200 ms: beyond them.
    Environment().AddTerrainLine(colour, style, 1, {2.0f, 4.0f}, CZQString(), {12.0f, 24.0f}, 1000);
    written = Only(TickAndFrame(1100), {RC_DRAW_TERRAIN_PATH});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Floats(written[0].m_Arguments[0]), (std::vector<float> {12.0f, 24.0f}));
    Environment().AddTerrainLine(colour, style, 1, {2.0f, 4.0f}, CZQString(), {12.0f, 24.0f}, 1000);
    written = Only(TickAndFrame(1200), {RC_DRAW_TERRAIN_PATH});
    ASSERT_EQ(written.size(), 1u);
    // The factor is not capped at 1: at 1200 it is 2, which gives 2 + 2 * 10 = 22 and 4 + 2 * 20 =
    // 44.
    EXPECT_EQ(Floats(written[0].m_Arguments[0]), (std::vector<float> {22.0f, 44.0f}));
}

TEST_F(ALEnvironmentTest, TwoTerrainLinesWithOneTextureLoadItOnce)
{
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float style[3] = {1.0f, 1.0f, 1.0f};
    // The second points are left empty here, and the line is still drawn.
    for (int32 i = 0; i < 2; ++i)
        Environment().AddTerrainLine(colour, style, 1, {0.0f, 0.0f}, CZQString("data/graphics/line.dds"), {}, 0);
    std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_LOAD_TEXTURE, RC_DRAW_TERRAIN_PATH});
    // 84 is the texture load and 223 the terrain path. The load must come before both draws, since
    // they refer to the id it introduces.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {84, 223, 223}));
    EXPECT_EQ(written[1].Int(2), written[0].Int(0));
    EXPECT_EQ(written[2].Int(2), written[0].Int(0));
    Environment().AddTerrainLine(colour, style, 1, {0.0f, 0.0f}, CZQString("data/graphics/line.dds"), {}, 0);
    written = Only(TickAndFrame(), {RC_LOAD_TEXTURE, RC_DRAW_TERRAIN_PATH});
    // The texture is remembered from the earlier tick, so the third line sends only its draw.
    EXPECT_EQ(Opcodes(written), (std::vector<int32> {223})) << "loaded once";
}

TEST_F(ALEnvironmentTest, AnUpdateOfARemovedHandleNeverReachesTheObjectThatGotItsRenderId)
{
    const int32 first = Lake("Pond", 2);
    // The lake has its render id only after the tick has handed it over, so the lookup must wait
    // until then.
    TickAndFrame();
    const int32 renderID = Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, first);
    ASSERT_NE(renderID, 0);
    Environment().RemoveLake(first);
    TickAndFrame();
    EXPECT_EQ(Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, first), 0) << "the entry goes with the removal";
    // The released id comes free again after the hot lists turned.
    for (int32 i = 0; i < 6; ++i)
        Frame();
    const int32 second = Lake("Pond", 3);
    TickAndFrame();
    // The test depends on the second lake getting the first one's render id. Without this reuse a
    // stale command could not hit the wrong lake, and the checks below would prove nothing.
    ASSERT_EQ(Environment().FindRenderID(CALEnvironment::FEATURE_LAKE, second), renderID);
    // From here on the removed handle is used on purpose, once for an update and once for a
    // removal.
    Environment().UpdateLake(first, CZQString("Pond"), 9.0f, 1, {7.0f, 7.0f});
    Environment().RemoveLake(first);
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_UPDATE_LAKE, RC_REMOVE_LAKE});
    for (const SDecodedCommand& command : written) {
        // The removal's id is copied from the raw bytes of its first argument, while the update's
        // is read with Int(0). An empty list also passes, because sending nothing for a stale
        // handle is just as good.
        int32 target = command.Int(0);
        if (command.m_Opcode == RC_REMOVE_LAKE)
            std::memcpy(&target, command.m_Arguments[0].data(), 4);
        EXPECT_NE(target, renderID) << command.m_Opcode;
    }
    CLakeManager* lakes = Manager<CLakeManager>(MANAGER_LAKE);
    ASSERT_NE(lakes, nullptr);
    // The count on the render side confirms that the stale removal did not take the second lake
    // with it.
    EXPECT_EQ(lakes->GetLakeCount(), 1) << "the second lake stays";
}

TEST_F(ALEnvironmentTest, TheFogAndTheRenderOptionsSwitchTheirSkipBits)
{
    // Clearing the flag sets skip bit 0x100 and setting it clears the bit. Both are checked only
    // after a tick.
    Environment().SetCutsceneFlag(false);
    TickAndFrame();
    EXPECT_TRUE(m_Layer->TestRenderSkipBits(0x100));
    Environment().SetCutsceneFlag(true);
    TickAndFrame();
    EXPECT_FALSE(m_Layer->TestRenderSkipBits(0x100));
    Environment().SetWaterEnabled(false);
    Environment().SetShadowsEnabled(false);
    // Water and shadows need no tick: their bits, 0x2 and 0x8, are already set when the calls
    // return.
    EXPECT_TRUE(m_Layer->TestRenderSkipBits(0x2)) << "at once";
    EXPECT_TRUE(m_Layer->TestRenderSkipBits(0x8));
    Environment().SetWaterEnabled(true);
    Environment().SetShadowsEnabled(true);
    EXPECT_FALSE(m_Layer->TestRenderSkipBits(0x2 | 0x8));
}

} // namespace
