// The preview cameras: read lazily per name from the file beside the object,
// the default file in place of a missing one, zero cameras for unknown ids,
// and a changed file read again by the sync step's delivery.

#include "al/UnitPreviewSettings.h"
#include "engine/services/FileChangeManager.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// Builds one camera element. Only id, from x and field of view vary; the other coordinates are
// fixed, and the first test checks against them. Without withFov the FOV element is left out
// altogether, not written as 0.
std::string Camera(int32 id, float fromX, float fov, bool withFov = true)
{
    std::string text = "<Camera><From><x>" + std::to_string(fromX) + "</x><y>2.5</y><z>-3</z></From>" +
                       "<At><x>0.25</x><y>1</y><z>0</z></At>";
    if (withFov)
        text += "<FOV>" + std::to_string(fov) + "</FOV>";
    return text + "<ID>" + std::to_string(id) + "</ID></Camera>";
}

// Binary mode keeps line ends as they are, so two files can be compared byte for byte. A file that
// can't be opened gives an empty text.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UnitPreviewSettingsTest : public ::testing::Test
{
protected:
    // A preview file in the test's folder; the object's name beside it.
    std::string Write(const std::string& name, const std::string& cameras)
    {
        const std::string path = m_Folder.Path(name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Truncating lets a test write the same name again with new content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "<Cameras>" << cameras << "</Cameras>";
        return path;
    }
    // Only builds the path; no such object file is created, as the tests need just the preview
    // beside it.
    CZQString Object(const std::string& name) const { return CZQString(m_Folder.Path(name).c_str()); }

    CAppTempFolder m_Folder;
    CUnitPreviewSettings m_Settings;
};

TEST_F(UnitPreviewSettingsTest, TheFileBesideTheObjectIsReadOnceAndItsCamerasKeptByID)
{
    const std::string file = Write("ship_small.preview", Camera(1, 4.0f, 0.5f) + Camera(2, 6.0f, 0.75f));
    const CZQString ship = Object("ship_small.cfg");
    // Taken as a copy, so the checks below do not depend on what later requests do to the cache.
    const PREVIEW_CAMERA first = m_Settings.GetPreviewCamera(ship, 1);
    EXPECT_EQ(first.m_ID, 1);
    EXPECT_FLOAT_EQ(first.m_From[0], 4.0f);
    EXPECT_FLOAT_EQ(first.m_From[1], 2.5f);
    EXPECT_FLOAT_EQ(first.m_From[2], -3.0f);
    EXPECT_FLOAT_EQ(first.m_At[0], 0.25f);
    EXPECT_FLOAT_EQ(first.m_At[1], 1.0f);
    EXPECT_FLOAT_EQ(first.m_FOV, 0.5f);
    EXPECT_FLOAT_EQ(m_Settings.GetPreviewCamera(ship, 2).m_FOV, 0.75f);
    EXPECT_TRUE(m_Settings.IsWatching(file.c_str()));
    // Cached: a second request does not read the disk.
    fs::remove(file);
    // Camera 2 can only come from memory now that the file is gone.
    EXPECT_FLOAT_EQ(m_Settings.GetPreviewCamera(ship, 2).m_From[0], 6.0f);
    ASSERT_EQ(m_Settings.GetCache().size(), 1u);
    // One file, two cameras: asking for either id keeps both.
    EXPECT_EQ(m_Settings.GetCache().begin()->second.size(), 2u);
}

TEST_F(UnitPreviewSettingsTest, TheFilesEdgeCases)
{
    // Each case gives a file's cameras, the id asked for, the expected from x and field of view,
    // and how many cameras the cache holds after the request.
    struct SCase
    {
        const char* name;
        std::string cameras;
        int32 id;
        float fromX;
        float fov;
        size_t count;
    };
    const SCase cases[] = {
        {"a later camera of the same id replaces the earlier", Camera(3, 1.0f, 0.1f) + Camera(3, 2.0f, 0.2f), 3, 2.0f,
         0.2f, 1},
        {"an id the file does not define gives the zero camera, which is kept", Camera(1, 1.0f, 0.1f), 7, 0.0f, 0.0f,
         2},
        {"a camera without field of view", Camera(4, 5.0f, 0.0f, false), 4, 5.0f, 0.0f, 1},
        {"siblings after the first camera count whatever their tag",
         Camera(1, 1.0f, 0.1f) + "<View><From><x>9</x></From><ID>5</ID></View>", 5, 9.0f, 0.0f, 2},
        {"missing and empty texts read as 0", "<Camera><From><x></x></From></Camera>", 0, 0.0f, 0.0f, 1},
    };
    int32 index = 0;
    for (const SCase& c : cases) {
        // Every case gets its own object name, so no case is answered from the cache entry of
        // another.
        const std::string base = "object" + std::to_string(index++);
        Write(base + ".preview", c.cameras);
        const CZQString name = Object(base + ".cfg");
        const PREVIEW_CAMERA& camera = m_Settings.GetPreviewCamera(name, c.id);
        // Id 7 is the undefined one: the zero camera comes back with id 0, not with the id asked
        // for.
        EXPECT_EQ(camera.m_ID, c.id == 7 ? 0 : c.id) << c.name;
        EXPECT_FLOAT_EQ(camera.m_From[0], c.fromX) << c.name;
        EXPECT_FLOAT_EQ(camera.m_FOV, c.fov) << c.name;
        // Checked after the request because the request itself can add an entry: case two reads
        // one camera and keeps the zero camera for id 7 beside it, which makes 2.
        EXPECT_EQ(m_Settings.GetCache().at(name).size(), c.count) << c.name;
    }
}

TEST_F(UnitPreviewSettingsTest, AMissingFileTakesTheDefaultFileWhichIsWatched)
{
    // Writing the file is not enough; it takes effect only through SetDefaultFile below.
    const std::string fallback = Write("default.preview", Camera(1, 8.0f, 0.3f));
    // Before a default file is set, the name has no cameras.
    EXPECT_FLOAT_EQ(m_Settings.GetPreviewCamera(Object("early.cfg"), 1).m_From[0], 0.0f);
    m_Settings.SetDefaultFile(fallback.c_str());
    // A name not requested before, so the answer can't come from what was cached for the early
    // one. Neither its preview file nor the units folder exists.
    const CZQString name = Object("units/without_file.cfg");
    const PREVIEW_CAMERA& camera = m_Settings.GetPreviewCamera(name, 1);
    EXPECT_FLOAT_EQ(camera.m_From[0], 8.0f);
    EXPECT_TRUE(m_Settings.IsWatching(fallback.c_str()));
    EXPECT_FALSE(m_Settings.IsWatching(m_Folder.Path("units/without_file.preview").c_str()));
    // Cached under the name as it was asked for.
    EXPECT_EQ(m_Settings.GetCache().count(name), 1u);
    // A default file that is missing too: zero cameras.
    CUnitPreviewSettings other;
    other.SetDefaultFile(m_Folder.Path("none.preview").c_str());
    EXPECT_FLOAT_EQ(other.GetPreviewCamera(name, 1).m_From[0], 0.0f);
    // The zero camera is kept here as well, so the entry holds one camera.
    EXPECT_TRUE(other.GetCache().at(name).size() == 1u);
}

TEST_F(UnitPreviewSettingsTest, AChangedFileIsReadAgainByTheSyncStepsDelivery)
{
    const std::string file = Write("tower.preview", Camera(1, 1.0f, 0.4f));
    const CZQString tower = Object("tower.cfg");
    EXPECT_FLOAT_EQ(m_Settings.GetPreviewCamera(tower, 1).m_From[0], 1.0f);
    // Same path, and only from x changes, from 1 to 2, so that value tells which version the cache
    // holds.
    Write("tower.preview", Camera(1, 2.0f, 0.4f));
    // A later time than the first write's, whatever the file system's resolution.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    // The main thread's other delivery leaves it to the sync step.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    float seen = 1.0f;
    // The change may be noticed with a delay, so the loop polls every 50 ms. The deadline of 20
    // seconds turns a change that never arrives into a failed check instead of a hang.
    while (seen == 1.0f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CFileChangeManager::DeliverChanges(0);
        // Looks into the cache directly, since a request through GetPreviewCamera could itself
        // cause a read. The old value must survive this delivery even when the change is already
        // pending.
        EXPECT_FLOAT_EQ(m_Settings.GetCache().at(tower).at(1).m_From[0], 1.0f);
        CFileChangeManager::DeliverSyncStepChanges();
        // The entry has to exist straight after the delivery, without a new request; at() would
        // throw if it had merely been dropped.
        seen = m_Settings.GetCache().at(tower).at(1).m_From[0];
    }
    EXPECT_FLOAT_EQ(seen, 2.0f);
}

TEST(BundledPreviewIsCurrent, TheToolWritesTheBundledDefaultFileWithTwoCameras)
{
    CAppTempFolder folder;
    const std::string out = folder.Path("default.preview");
    // The quotes keep paths with spaces together as single shell arguments.
    const std::string command = std::string("'") + QUOR_PREVIEWGEN + "' '" + out + "'";
    // Asserted, because without the tool's output the rest has nothing to compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bundled = ReadText(fs::path(QUOR_GAME_DIR) / "data/config/game/default.preview");
    // Two unreadable files would both give empty texts and compare equal, so the bundled one must
    // have content first.
    EXPECT_FALSE(bundled.empty());
    EXPECT_EQ(ReadText(out), bundled);
    // The reader takes what the writer wrote.
    CUnitPreviewSettings settings;
    settings.SetDefaultFile(out.c_str());
    // No preview file is written beside this name, so the cameras come from the default file just
    // generated.
    const CZQString any(folder.Path("any.cfg").c_str());
    EXPECT_GT(settings.GetPreviewCamera(any, 0).m_FOV, 0.0f);
    EXPECT_GT(settings.GetPreviewCamera(any, 1).m_FOV, 0.0f);
    // Ids 0 and 1 and no further camera. An id absent from the file would also be kept as an
    // entry, but its zero field of view would fail the checks above.
    EXPECT_EQ(settings.GetCache().at(any).size(), 2u);
}

} // namespace
