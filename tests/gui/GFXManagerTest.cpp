/*
 * Checks how CGFXManager hands out shared icon, mask, font and picture list containers, how
 * CIconManager turns an icon key into a sheet cell and draws it, and how the text engine cuts a
 * tag name off a text. The manager tests write a small icon map into a temporary folder, load it,
 * then compare ids, names and reference counts. The drawing tests need a whole GUI core: a draw
 * record passes through the icon manager to the recording renderer, whose call texts are searched.
 * The renderer is global, so each fixture sets it first and takes it away last.
 */
#include "gui/managers/GFXManager.h"

#include "gui/core/GUICore.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/PictureListContainer.h"
#include "gui/text/FontContainer.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngineInterface.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each test gets its own fixture object and so a fresh manager with no ids in use. SetUp only
// names the map file; a test has to write it before anything is loaded from it.
class GFXManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGUIRenderer(&m_Renderer);
        // This switch is static and shared by all managers, so it is put back here in case an
        // earlier test left it on.
        CGFXManager::SetLoadIconsAtOnce(false);
        m_Map = m_Files.Path("iconfilemap.xml");
        m_Manager.SetIconMapPath(m_Map.c_str());
    }
    // TearDown runs before the members are destroyed, so the global pointer is gone before
    // m_Renderer is.
    void TearDown() override { SetGUIRenderer(nullptr); }
    // Writes to the same file name each time, so a second call replaces the map; the reload test
    // depends on that.
    void WriteMap(const std::string& entries) { m_Files.Write("iconfilemap.xml", "<IconFileMap>" + entries + "</IconFileMap>"); }
    // Builds one map node. The node's name is a parameter because the tests also feed in names
    // other than IconFile.
    static std::string Entry(const char* node, const char* file, int width, int height, int id, int preload = 0)
    {
        std::string text = std::string("<") + node + "><IconFilename>" + file + "</IconFilename>";
        // A negative width leaves the IconWidth node out altogether, which is not the same input
        // as a width of 0.
        if (width >= 0)
            text += "<IconWidth>" + std::to_string(width) + "</IconWidth>";
        text += "<IconHeight>" + std::to_string(height) + "</IconHeight><IconFileID>" + std::to_string(id) +
                "</IconFileID><IsPreloadForced>" + std::to_string(preload) + "</IsPreloadForced></" + node + ">";
        return text;
    }
    CRecordingRenderer m_Renderer;
    GUITempDir m_Files;
    std::string m_Map;
    CGFXManager m_Manager;
};

TEST_F(GFXManagerTest, OneFileUnderTwoIdsIsOneContainer)
{
    // The second entry sits in a node called Other and is still registered under id 7, so the node
    // name does not filter entries.
    WriteMap(Entry("IconFile", "a.png", 32, 32, 3) + Entry("Other", "a.png", 32, 32, 7) +
             Entry("IconFile", "b.png", -1, 16, 5, 1));
    m_Manager.LoadIconFileMap(m_Map.c_str());
    C3DIconContainer* shared = m_Manager.GetIconContainerById(3);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(m_Manager.GetIconContainerById(7), shared);
    // Both slots lead to the container, but its own id is that of the later entry: 7 replaces 3.
    EXPECT_EQ(shared->GetIconId(), 7);
    // Each id in the map holds one reference, so two entries for one container make 2.
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(shared->GetName(), "a.png32x32");
    EXPECT_TRUE(shared->IsFromMap());
    // No width: the name ends in "0x" and the height; preload loads at once.
    C3DIconContainer* narrow = m_Manager.GetIconContainerById(5);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->GetName(), "b.png0x16");
    EXPECT_TRUE(narrow->IsLoaded());
    EXPECT_FALSE(shared->IsLoaded());
    // A map entry that finds its container does not raise the next free id.
    EXPECT_EQ(m_Manager.GetNextFreeIconId(), 6);
    // Ids outside the table, below it or one past the highest id 7, answer null.
    EXPECT_EQ(m_Manager.GetIconContainerById(-1), nullptr);
    EXPECT_EQ(m_Manager.GetIconContainerById(8), nullptr);
}

TEST_F(GFXManagerTest, FreeIdsAndTheIdBound)
{
    // Of these three entries just the one with id 5 gets in: 1023 is too high and -2 is negative.
    WriteMap(Entry("IconFile", "c.png", 8, 8, 1023) + Entry("IconFile", "d.png", 8, 8, -2) +
             Entry("IconFile", "e.png", 8, 8, 5));
    m_Files.Write("none.xml", "");
    // An empty map is used first, so the first container asked for by file name finds no id taken
    // and gets 0.
    m_Manager.SetIconMapPath(m_Files.Path("none.xml").c_str());
    C3DIconContainer* first = m_Manager.GetIconContainer("x.png", 4, 4, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetIconId(), 0);
    EXPECT_EQ(m_Manager.GetNextFreeIconId(), 1);
    m_Manager.SetIconMapPath(m_Map.c_str());
    m_Manager.ReloadIconFileMap();
    EXPECT_EQ(m_Manager.GetNextFreeIconId(), 6);
    // Slots 0 to 5 make 6. The refused entry with id 1023 must not stretch the table.
    EXPECT_EQ(m_Manager.GetIconTableSize(), 6);
    EXPECT_EQ(m_Manager.FindContainer("c.png8x8"), nullptr);
    EXPECT_EQ(m_Manager.FindContainer("d.png8x8"), nullptr);
}

TEST_F(GFXManagerTest, ReloadKeepsAHeldContainer)
{
    WriteMap(Entry("IconFile", "a.png", 16, 16, 2));
    m_Manager.LoadIconFileMap(m_Map.c_str());
    C3DIconContainer* held = m_Manager.GetIconContainerById(2);
    ASSERT_NE(held, nullptr);
    // Stands for a user of the icon. With the table's own reference the count is now 2.
    held->AddRef();
    // Same file and size, so the same container name a.png16x16, but under id 4 instead of 2.
    WriteMap(Entry("IconFile", "a.png", 16, 16, 4));
    m_Manager.ReloadIconFileMap();
    EXPECT_EQ(m_Manager.GetIconContainerById(4), held);
    EXPECT_EQ(m_Manager.GetIconContainerById(2), nullptr);
    // The reload gives back the reference of the old entry and takes one for the new entry, so the
    // count is 2 again.
    EXPECT_EQ(held->GetRefCount(), 2);
    m_Manager.ReleaseContainer(held);
    // The first release returns the test's reference, this one the table's. Name and id then find
    // nothing, and held is not used again.
    m_Manager.ReleaseContainer(held);
    EXPECT_EQ(m_Manager.FindContainer("a.png16x16"), nullptr);
    EXPECT_EQ(m_Manager.GetIconContainerById(4), nullptr);
}

TEST_F(GFXManagerTest, MaskIsSharedUnderItsFullPathAndAPictureListNeedsItsFile)
{
    CAlphaBitMask written;
    written.Allocate(4, 4);
    // The first argument is the bit's value, the other two its position, which Test(2, 3) reads
    // back below.
    written.SetBit(1, 2, 3);
    const std::string picture = m_Files.Path("ui/sheet.png");
    std::filesystem::create_directories(m_Files.Path("ui"));
    // The path given is that of the picture, but the mask goes to the file beside it with the
    // ending .abm. No picture file has to exist.
    ASSERT_TRUE(written.Write(picture.c_str(), 0));
    CAlphaBitMask* mask = m_Manager.GetAlphaMask(picture.c_str());
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->Test(2, 3));
    EXPECT_EQ(mask->GetName(), m_Files.Path("ui/sheet.abm"));
    // sheet.tga differs from sheet.png only in its ending, so both lead to sheet.abm and to one
    // container with two references.
    EXPECT_EQ(m_Manager.GetAlphaMask(m_Files.Path("ui/sheet.tga").c_str()), mask);
    EXPECT_EQ(mask->GetRefCount(), 2);
    m_Manager.ReleaseContainer(mask);
    m_Manager.ReleaseContainer(mask);
    EXPECT_EQ(m_Manager.FindContainer(m_Files.Path("ui/sheet.abm")), nullptr);

    // The number before the first equals sign is the key; the file name is what follows the second
    // one.
    m_Files.Write("pictures.txt", "3=x=a.png\n");
    CPictureListContainer* list = m_Manager.GetPictureList(m_Files.Path("pictures.txt").c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFileName(3), "a.png");
    m_Manager.ReleaseContainer(list);
}

TEST_F(GFXManagerTest, GroupsFontsAndMasks)
{
    m_Files.Write("none.xml", "");
    m_Manager.SetIconMapPath(m_Files.Path("none.xml").c_str());
    // Containers must be loaded when they are made, or the IsLoaded checks after ReleaseGroup
    // would prove nothing.
    CGFXManager::SetLoadIconsAtOnce(true);
    C3DIconContainer* menu = m_Manager.GetIconContainer("ui/main_menu.png", 8, 8, true);
    C3DIconContainer* map = m_Manager.GetIconContainer("ui/main_gui_map_09.tga", 8, 8, true);
    C3DIconContainer* other = m_Manager.GetIconContainer("ui/other.png", 8, 8, true);
    CGFXManager::SetLoadIconsAtOnce(false);
    ASSERT_TRUE(menu && map && other);
    // The three requests differ only in their path, so the group is chosen from the file name: 1,
    // 2, and 0 for a name that matches neither.
    EXPECT_EQ(menu->GetGroup(), 1);
    EXPECT_EQ(map->GetGroup(), 2);
    EXPECT_EQ(other->GetGroup(), 0);
    EXPECT_NE(m_Renderer.CallsOf("LoadTexture").size(), 0u);
    // Group 0 is the group of ungrouped icons, and releasing it unloads nothing here.
    m_Manager.ReleaseGroup(0);
    EXPECT_TRUE(other->IsLoaded());
    // Releasing a group unloads its icons but keeps the containers, so map can still be asked.
    m_Manager.ReleaseGroup(2);
    EXPECT_FALSE(map->IsLoaded());
    EXPECT_TRUE(menu->IsLoaded());

    CFontSettings first;
    first.m_Height = 12;
    CFontSettings second;
    second.m_Height = 30;
    CFontContainer* font = m_Manager.GetFont("NORMAL", first);
    ASSERT_NE(font, nullptr);
    // Fonts are found by name alone. The second request gets the existing font and its height of
    // 30 is ignored.
    EXPECT_EQ(m_Manager.GetFont("NORMAL", second), font);
    EXPECT_EQ(font->GetRefCount(), 2);
    EXPECT_EQ(font->GetSettings().m_Height, 12);

    // No ".abm" beside the picture: no mask, and the icon's hit test answers opaque.
    EXPECT_EQ(m_Manager.GetAlphaMask("ui/main_gui_map_09.tga"), nullptr);
    EXPECT_EQ(m_Manager.FindContainer("ui/main_gui_map_09.abm"), nullptr);
    EXPECT_EQ(m_Manager.GetPictureList("list"), nullptr);
    // There is nothing to compare afterwards; this line can fail only by crashing.
    m_Manager.ReleaseContainer(nullptr);
}

TEST(IconManagerTest, ResolvesWithFallbacksAndPacks)
{
    GUITempDir files;
    // GUID 10 has three variations; the x node is to be skipped. The four large GUIDs lie on and
    // just outside both ends of the range removed below, and have neither index nor variation.
    const std::string first = files.Write(
        "icons.xml", "<Icons><i><GUID>10</GUID><Icons><arraysize>3</arraysize>"
                     "<i><IconFileID>1</IconFileID><IconIndex>4</IconIndex><VariationID>0</VariationID></i>"
                     "<i><IconFileID>1</IconFileID><IconIndex>5</IconIndex><VariationID>5</VariationID></i>"
                     "<i><IconFileID>2049</IconFileID><IconIndex>32769</IconIndex><VariationID>64</VariationID></i>"
                     "</Icons></i><x>skip</x>"
                     "<i><GUID>99999999</GUID><Icons><i><IconFileID>1</IconFileID></i></Icons></i>"
                     "<i><GUID>100000000</GUID><Icons><i><IconFileID>1</IconFileID></i></Icons></i>"
                     "<i><GUID>199999999</GUID><Icons><i><IconFileID>1</IconFileID></i></Icons></i>"
                     "<i><GUID>200000000</GUID><Icons><i><IconFileID>1</IconFileID></i></Icons></i></Icons>");
    CIconManager icons;
    ASSERT_TRUE(icons.Load(first.c_str()));
    // A failed load must leave the icons loaded before in place, since the cases below still
    // resolve.
    EXPECT_FALSE(icons.Load(files.Path("missing.xml").c_str()));
    uint32 packed = 0;
    struct Case
    {
        int32 m_Variation;
        int32 m_Index;
    };
    // Variation 7 is not listed and falls back to 0, index 4. 0xC5 is 0x80 + 0x40 + 5 and comes
    // down to the listed 5, as does 0x45. 0x40 is listed itself, so it must not be reduced to 0;
    // its index 32769, or 0x8001, is cut to 1.
    for (const Case& c : {Case{0, 4}, Case{7, 4}, Case{0xC5, 5}, Case{0x45, 5}, Case{0x40, 1}}) {
        ASSERT_TRUE(icons.Resolve(CIconKey{10, c.m_Variation}, packed)) << c.m_Variation;
        EXPECT_EQ(CIconManager::IndexOf(packed), c.m_Index) << c.m_Variation;
    }
    ASSERT_TRUE(icons.Resolve(CIconKey{10, 0x40}, packed));
    // 2049 is 0x801, so the ten bits kept for the file leave 1.
    EXPECT_EQ(CIconManager::FileOf(packed), 2049 & 0x3FF);
    EXPECT_FALSE(icons.HasIcon(CIconKey{11, 0}));
    EXPECT_EQ(icons.GetIconSize(CIconKey{11, 0}).x, 0);
    // Both ends belong to the range, so two icons go and the neighbours on either side stay.
    EXPECT_EQ(icons.RemoveGUIDRange(100000000, 199999999), 2);
    EXPECT_TRUE(icons.HasIcon(CIconKey{99999999, 0}));
    EXPECT_TRUE(icons.HasIcon(CIconKey{200000000, 0}));
    const std::string later = files.Write(
        "later.xml", "<Icons><i><GUID>10</GUID><Icons><i><IconFileID>3</IconFileID><IconIndex>9</IconIndex>"
                     "<VariationID>0</VariationID></i></Icons></i></Icons>");
    // A second load adds to the first. Variation 0 of GUID 10 is replaced, 4 becoming 9, while
    // variation 5 keeps its index.
    ASSERT_TRUE(icons.Load(later.c_str()));
    ASSERT_TRUE(icons.Resolve(CIconKey{10, 0}, packed));
    EXPECT_EQ(CIconManager::IndexOf(packed), 9);
    ASSERT_TRUE(icons.Resolve(CIconKey{10, 5}, packed));
    EXPECT_EQ(CIconManager::IndexOf(packed), 5);
}

// A GUI core on a recording renderer with icon 10 on cell 5 of a 64 x 64
// sheet of 16 x 16 cells.
class IconDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGUIRenderer(&renderer);
        ASSERT_TRUE(CreateGUICore());
        CGFXManager* gfx = CGUICore::GetInstance()->GetGFXManager();
        // No such file is written, so no map entry competes with the sheet made next.
        gfx->SetIconMapPath(files.Path("none.xml").c_str());
        C3DIconContainer* sheet = gfx->GetIconContainer("sheet.png", 16, 16, true, 1, true, true);
        ASSERT_NE(sheet, nullptr);
        // The recording renderer has no real image, so the texture's size is supplied by hand: 64
        // / 16 gives 4 by 4 cells.
        renderer.m_TextureSizes[sheet->GetTexture()] = {64, 64};
        const std::string file = files.Write(
            "icons.xml", "<Icons><i><GUID>10</GUID><Icons><i><IconFileID>1</IconFileID><IconIndex>5</IconIndex>"
                         "<VariationID>0</VariationID></i></Icons></i></Icons>");
        ASSERT_TRUE(icons.Load(file.c_str()));
    }
    void TearDown() override
    {
        // The core goes first, while the renderer it was created on is still set.
        DeleteGUICore();
        SetGUIRenderer(nullptr);
    }

    CRecordingRenderer renderer;
    GUITempDir files;
    CIconManager icons;
};

TEST_F(IconDrawTest, DrawsGreyThroughTheIconFile)
{
    // Variation 3 is not listed, so the size is found through the fallback to variation 0.
    EXPECT_EQ(icons.GetIconSize(CIconKey{10, 3}).x, 16);
    CIconDrawRecord record;
    record.m_GUID = 10;
    record.m_Rect = {0, 0, 16, 16};
    record.m_Clip = {0, 0, 1280, 1024};
    record.m_Grey = true;
    // Drops the calls made during SetUp, so that exactly one quad can be expected.
    renderer.m_Calls.clear();
    EXPECT_TRUE(icons.DrawIcon(record));
    const auto quads = renderer.CallsOf("DrawQuad");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NE(quads[0].find("col=59a9a9a9"), std::string::npos) << quads[0];
    // The blank after the digit matters: without it, flags=10 would match too.
    EXPECT_NE(quads[0].find("flags=1 "), std::string::npos) << quads[0];
}

// The drawing flag places the cell (a button's flag 1 stretches it over its
// rectangle, a label's 0 keeps the cell's size); the renderer gets the
// record's blend mode, so a button's icon is drawn plainly textured.
TEST_F(IconDrawTest, TheDrawingFlagPlacesTheCellAndTheBlendModeGoesToTheRenderer)
{
    struct SCase
    {
        int32 m_DrawFlag;
        int32 m_BlendMode;
        const char* m_FarCorner;
        const char* m_Flags;
    };
    // The first two rows differ only in the drawing flag, which moves the far corner from 40,40 to
    // 16,16. The third changes only the blend mode, which alone alters the flags.
    const SCase cases[] = {
        {1, 0, "40,40 ", "flags=0 "},
        {0, 0, "16,16 ", "flags=0 "},
        {1, 3, "40,40 ", "flags=3 "},
    };
    for (const SCase& c : cases) {
        CIconDrawRecord record;
        record.m_GUID = 10;
        record.m_Rect = {0, 0, 40, 40};
        record.m_Clip = {0, 0, 1280, 1024};
        record.m_Colour = 0xFFFFFFFFu;
        record.m_DrawFlag = c.m_DrawFlag;
        record.m_BlendMode = c.m_BlendMode;
        renderer.m_Calls.clear();
        EXPECT_TRUE(icons.DrawIcon(record));
        const auto quads = renderer.CallsOf("DrawQuad");
        ASSERT_EQ(quads.size(), 1u) << c.m_DrawFlag;
        EXPECT_NE(quads[0].find(c.m_FarCorner), std::string::npos) << quads[0];
        EXPECT_NE(quads[0].find(c.m_Flags), std::string::npos) << quads[0];
    }
}

TEST(TextEngineInterfaceTest, ParseTagName)
{
    CTextEngineInterface tags;
    tags.RegisterTag("PLAYERNAME", 12);
    tags.RegisterTag("GUIDNAME", 3);
    // Registering a name again replaces its number, so GUIDNAME yields 4 below.
    tags.RegisterTag("GUIDNAME", 4);
    struct Case
    {
        const char* m_Text;
        int32 m_Number;
        const char* m_Rest;
    };
    // The opening bracket, the name and one separator are cut off, be it a closing bracket, a
    // blank or a semicolon. An unknown or empty name gives -1 but is still cut off. Without an
    // opening or a closing bracket the text stays whole.
    const Case cases[] = {{"[PLAYERNAME]", 12, ""},
                          {"[GUIDNAME 123]", 4, "123]"},
                          {"[GUIDNAME;PLAYERNAME]", 4, "PLAYERNAME]"},
                          {"[]", -1, ""},
                          {"[UNKNOWN]tail", -1, "tail"},
                          {"]x", -1, "]x"},
                          {"[NOEND", -1, "[NOEND"}};
    for (const Case& c : cases) {
        // ParseTagName shortens the string it is given, so each case works on a copy.
        std::string text = c.m_Text;
        EXPECT_EQ(tags.ParseTagName(text), c.m_Number) << c.m_Text;
        EXPECT_EQ(text, c.m_Rest) << c.m_Text;
    }
    tags.SetValue("a", "b");
    tags.AddPoint("p", 1, 2);
    tags.AddPoint("p", 3, 4);
    // Points under one name are collected, not replaced.
    EXPECT_EQ(tags.GetPoints().at("p")->size(), 2u);
    tags.Reset();
    EXPECT_TRUE(tags.GetTags().empty());
    EXPECT_TRUE(tags.GetPoints().empty());
}
} // namespace
