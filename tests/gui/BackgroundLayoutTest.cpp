/*
 * Checks grids of icon cells that form window backgrounds: how they are packed, laid out, drawn,
 * hit-tested, loaded, saved and edited. The manager holds shared tables of definitions and icons;
 * a layout refers to them by a range, with the first definition in the upper 16 bits and the count
 * in the lower, and a definition refers to its icons by start and count. The fixture builds the
 * global GUI core around a recording renderer, and tests either append to the tables or load small
 * files. Positions are settled by a size or a draw before cells are measured or hit, and the
 * expected numbers follow from the three icon sizes.
 */
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace
{
// Icon files 1 (16 x 16 cells), 2 (8 x 16) and 3 (20 x 10) on a recording
// renderer, a screen of the design size so GUI units are pixels.
class BackgroundLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer goes in before the core is created and the sheets are requested, because
        // their textures are looked up in this recorder below.
        SetGUIRenderer(&m_Renderer);
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Gfx = m_Core->GetGFXManager();
        m_Gfx->SetIconMapPath(m_Files.Path("none.xml").c_str());
        m_Manager = m_Core->GetBackgroundLayoutManager();
        const int32 sizes[][3] = {{1, 16, 16}, {2, 8, 16}, {3, 20, 10}};
        for (const auto& size : sizes) {
            const std::string file = "sheet" + std::to_string(size[0]) + ".png";
            C3DIconContainer* sheet = m_Gfx->GetIconContainer(file.c_str(), size[1], size[2], true, size[0], true, true);
            ASSERT_NE(sheet, nullptr);
            // Each texture is given four cells each way, so file 1 is a 64 x 64 sheet, the size
            // HitTestAsksTheMask uses for its mask.
            m_Renderer.m_TextureSizes[sheet->GetTexture()] = {size[1] * 4, size[2] * 4};
        }
    }
    void TearDown() override
    {
        // The test holds its layouts as windows would, and gives them back.
        if (m_Manager) {
            // The list is copied because ReleaseLayout takes the layout out of the manager's own
            // list, which would upset a loop running over it.
            const std::list<CBackgroundLayout*> layouts = m_Manager->GetLayouts();
            for (CBackgroundLayout* layout : layouts)
                m_Manager->ReleaseLayout(layout);
        }
        // The core goes while the renderer is still set. The screen is a singleton that outlives
        // the test, so its scale mode and aspect ratio are set again for whatever runs next.
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        CGUIScreen::GetInstance()->SetScaleMode(1);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
    }
    // One background of the cells (file, flags), row by row.
    CBackgroundLayout* MakeBackground(int32 columns, int32 rows, const std::vector<std::pair<int32, int32>>& cells)
    {
        CBackgroundDefinition definition;
        definition.m_XSize = columns;
        definition.m_YSize = rows;
        // The start must be taken before the icons are appended; afterwards it would point past
        // them.
        definition.m_IconStart = static_cast<int32>(m_Manager->GetIcons().size());
        definition.m_IconCount = static_cast<int32>(cells.size());
        for (const auto& [file, flags] : cells) {
            CBackgroundIcon icon;
            icon.m_FileID = static_cast<uint32>(file);
            icon.m_IconIndex = 0;
            icon.m_Flags = static_cast<uint32>(flags);
            m_Manager->GetIcons().push_back(icon);
        }
        m_Manager->GetDefinitions().push_back(definition);
        CBackgroundLayout* layout = m_Manager->CreateLayout();
        // Packs the new definition's index and a count of 1. The third definition, index 2, gives
        // 0x20001.
        layout->SetRange((static_cast<uint32>(m_Manager->GetDefinitionCount() - 1) << 16) + 1);
        return layout;
    }
    CRecordingRenderer m_Renderer;
    GUITempDir m_Files;
    CGUICore* m_Core = nullptr;
    CGFXManager* m_Gfx = nullptr;
    CBackgroundLayoutManager* m_Manager = nullptr;
};

TEST(BackgroundLayoutRecordTest, RecordsPackByHand)
{
    CBackgroundIcon icon;
    icon.m_FileID = 0x2A5;
    icon.m_IconIndex = 0x1234;
    icon.m_Flags = 0x45;
    icon.m_Width = 3;
    icon.m_Height = 250;
    uint8 bytes[8];
    icon.Write(bytes);
    // Ten bits of file ID, fifteen of icon index and seven of flags fill the 32-bit word exactly.
    // The sample values use high bits of their fields, so a wrong shift changes the bytes. Width
    // and height follow as single bytes, then two zero bytes.
    const uint32 word = 0x2A5u | (0x1234u << 10) | (0x45u << 25);
    const uint8 expected[8] = {uint8(word), uint8(word >> 8), uint8(word >> 16), uint8(word >> 24), 3, 250, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    CBackgroundIcon back;
    back.Read(bytes);
    EXPECT_EQ(back, icon);

    CBackgroundDefinition definition;
    definition.m_Flags = 0x5;
    definition.m_XSize = 3;
    definition.m_YSize = -2;
    definition.m_IconStart = 0x01020304;
    definition.m_IconCount = 9;
    definition.m_ClientAreaOffsets[2] = -7;
    definition.m_StencilIconGUID = -1;
    definition.m_LayoutSize[0] = 100;
    definition.SetName("Frame");
    definition.m_Color = 0x80FF4020;
    uint8 record[96];
    definition.Write(record);
    uint8 hand[96] = {};
    // Four bits of flags, then two signed 14-bit sizes at bits 4 and 18. The height -2 is stored
    // as 0x3FFE, and Read has to extend the sign to get -2 back.
    const uint32 first = 0x5u | (3u << 4) | ((static_cast<uint32>(-2) & 0x3FFFu) << 18);
    const auto put = [&](int offset, uint32 value) {
        for (int i = 0; i < 4; ++i)
            hand[offset + i] = uint8(value >> (8 * i));
    };
    put(0, first);
    put(4, 0x01020304);
    put(8, 9);
    // The client area offsets start at byte 12, so number 2 is at 12 + 2 * 4 = 20. The stencil
    // icon, layout size, name and colour follow at 28, 32, 40 and 92, and bytes not set here must
    // be written as zero.
    put(20, static_cast<uint32>(-7));
    put(28, 0xFFFFFFFFu);
    put(32, 100);
    std::memcpy(hand + 40, "Frame", 5);
    put(92, 0x80FF4020);
    EXPECT_EQ(std::memcmp(record, hand, 96), 0);
    CBackgroundDefinition read;
    read.Read(record);
    EXPECT_EQ(read.m_YSize, -2);
    EXPECT_EQ(read.GetName(), "Frame");
    EXPECT_EQ(read, definition);
}

TEST_F(BackgroundLayoutTest, RowOfCornerEdgeCorner)
{
    CBackgroundLayout* layout =
        MakeBackground(3, 1, {{1, 0}, {2, CBackgroundIcon::kRepeatAcross}, {1, 0}});
    layout->SetSize(100, 16);
    layout->EnsureLayout();
    const auto& rects = layout->GetIconRects();
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, 16);
    // The two corners keep 16 each and the edge takes the other 100 - 32 = 68 pixels. That is
    // eight and a half of its 8-pixel icons: the cell is not rounded to whole tiles.
    EXPECT_EQ(rects[1].left, 16);
    EXPECT_EQ(rects[1].right, 84);
    EXPECT_EQ(rects[2].left, 84);
    EXPECT_EQ(rects[2].right, 100);
}

TEST_F(BackgroundLayoutTest, TwoFillsShareByIntegerDivisionAndSpacersTakeTheFiller)
{
    CBackgroundLayout* layout = MakeBackground(
        4, 1,
        {{1, CBackgroundIcon::kRepeatAcross}, {3, 0}, {1023, CBackgroundIcon::kSpacer}, {1, CBackgroundIcon::kStretchAcross}});
    // Fixed: 20 (file 3) + 16 (the spacer takes file 1's 16 x 16); 81 - 36 = 45 left.
    layout->SetSize(81, 16);
    layout->EnsureLayout();
    const auto& rects = layout->GetIconRects();
    // 45 / 2 gives 22 to each fill, whether it repeats or stretches. The odd pixel goes to
    // neither, so the cells cover 80 of the 81 pixels.
    EXPECT_EQ(rects[0].right - rects[0].left, 22);
    EXPECT_EQ(rects[3].right - rects[3].left, 22);
    EXPECT_EQ(rects[2].right - rects[2].left, 16);
    EXPECT_EQ(rects[2].bottom, 16);
}

TEST_F(BackgroundLayoutTest, TheFifthIconOfATwoByTwoGridStaysUnplaced)
{
    CBackgroundLayout* layout = MakeBackground(2, 2, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {3, 0}});
    layout->SetSize(10, 10);
    const CBackgroundDefinition& current = layout->GetCurrentBackground();
    // Fixed cells do not shrink: two columns and two rows of 16 give 32 x 32 although 10 x 10 was
    // asked for.
    EXPECT_EQ(current.m_LayoutSize[0], 32);
    EXPECT_EQ(current.m_LayoutSize[1], 32);
    // Index 4 has no row or column in a 2 x 2 grid. Its rectangle still exists, at the origin with
    // the 20 x 10 size of file 3, and it adds nothing to the layout size.
    const RECT& fifth = layout->GetIconRects()[4];
    EXPECT_EQ(fifth.left, 0);
    EXPECT_EQ(fifth.right, 20);
    EXPECT_EQ(fifth.bottom, 10);
}

TEST_F(BackgroundLayoutTest, MissingCellsAreEmpty)
{
    CBackgroundLayout* layout = MakeBackground(3, 3, {{1, 0}, {1, 0}});
    // The first draw lets the sheet know its grid.
    layout->Draw(SGUIRectF{0, 0, 48, 48}, SGUIRectF{0, 0, 1280, 1024}, SGUIPointF{1, 1}, 0, 256);
    const CBackgroundDefinition definition = layout->CopyCurrentBackground();
    // Cell (2, 2) is icon 2 * 3 + 2 = 8 of a list of two, and column 7 is outside the grid. Both
    // must come back as an empty cell and not as a read past the list.
    EXPECT_EQ(layout->GetCell(definition, 2, 2).m_FileID, CBackgroundIcon::kEmptyFileID);
    EXPECT_EQ(layout->GetCell(definition, 7, 0).m_FileID, CBackgroundIcon::kEmptyFileID);
    // (40, 40) falls in an absent cell, while (20, 5) falls in the second icon, which covers x
    // from 16 to 32.
    EXPECT_FALSE(layout->HitTest(POINT{40, 40}));
    EXPECT_TRUE(layout->HitTest(POINT{20, 5}));
}

TEST_F(BackgroundLayoutTest, AHugeHeaderCostsOnlyTheIconsRead)
{
    // 8191 is the largest size a signed 14-bit field holds. A grid of 8191 x 8191 would be about
    // 67 million cells, so loops and allocations have to follow the icon count, which is 2.
    const std::string file = m_Files.Write(
        "huge.bg2", "<BackgroundDefinitions><i><m_XSize>8191</m_XSize><m_YSize>8191</m_YSize><IconList>"
                    "<i><FileID>1</FileID></i><i><FileID>2</FileID></i></IconList></i>"
                    "<i><m_XSize>16383</m_XSize><m_YSize>16383</m_YSize></i></BackgroundDefinitions>");
    CBackgroundLayout* layout = m_Manager->CreateLayout();
    ASSERT_TRUE(layout->Load(file.c_str()));
    const CBackgroundDefinition& huge = layout->GetCurrentBackground();
    EXPECT_EQ(huge.m_XSize, 8191);
    EXPECT_EQ(huge.m_IconCount, 2);
    EXPECT_EQ(layout->GetIconRects().size(), 2u);
    EXPECT_EQ(layout->GetIconRects()[1].left, 16);
    // Only the two icons present count: 16 + 8 = 24. The other columns are empty and take no
    // width.
    EXPECT_EQ(layout->GetPreferredSize(SGUISize{10, 10}).m_Width, 24);
    // 14 bits signed: 16383 is -1, no cell at all.
    ASSERT_TRUE(layout->SelectBackground(1));
    EXPECT_EQ(layout->GetCurrentBackground().m_XSize, -1);
    EXPECT_EQ(layout->GetPreferredSize(SGUISize{10, 10}).m_Width, 0);
}

TEST_F(BackgroundLayoutTest, SelectAndFind)
{
    CBackgroundLayout* layout = MakeBackground(1, 1, {{1, 0}});
    m_Manager->GetDefinitions().push_back(CBackgroundDefinition());
    m_Manager->GetDefinitions().back().SetName("PB_Bar");
    m_Manager->GetDefinitions().push_back(CBackgroundDefinition());
    // Rebuilds the range to start at the definition MakeBackground added and to span all three, so
    // index 1 is PB_Bar.
    layout->SetRange((static_cast<uint32>(m_Manager->GetDefinitionCount() - 3) << 16) + 3);
    // Names are matched without regard to case, and a match also makes that background the current
    // one.
    EXPECT_TRUE(layout->FindBackground("pb_bar"));
    EXPECT_EQ(layout->GetCurrent(), 1);
    // An index out of range reports failure and falls back to background 0; it does not keep the
    // former choice, which was 1.
    EXPECT_FALSE(layout->SelectBackground(5));
    EXPECT_EQ(layout->GetCurrent(), 0);
    layout->EnsureLayout();
    // Selecting the background that is already current must keep its finished layout instead of
    // marking it for another pass.
    EXPECT_TRUE(layout->SelectBackground(0));
    EXPECT_TRUE(layout->IsValid(0));
}

TEST_F(BackgroundLayoutTest, DrawPassesModesColoursAndScaling)
{
    CBackgroundLayout* layout = MakeBackground(
        3, 1, {{1, 0}, {2, CBackgroundIcon::kRepeatAcross}, {1, CBackgroundIcon::kStretchAcross}});
    m_Manager->GetDefinitions().back().m_Color = 0xFF808080u;
    layout->SetTint(0x40FF0000u);
    // Drops the calls recorded so far, so the quads counted below come from this draw alone.
    m_Renderer.m_Calls.clear();
    layout->Draw(SGUIRectF{10, 20, 110, 36}, SGUIRectF{0, 0, 1280, 1024}, SGUIPointF{1, 1}, 0, 256);
    const auto quads = m_Renderer.CallsOf("DrawQuad");
    // Corner once, the edge tiled over 16..58, the stretched cell once.
    ASSERT_GE(quads.size(), 3u);
    // Tint and background colour are multiplied channel by channel: alpha 0x40 with 0xFF stays
    // 0x40, red 0xFF with 0x80 gives 0x80, and green and blue are zero in the tint.
    for (const std::string& quad : quads)
        EXPECT_NE(quad.find("col=40800000"), std::string::npos) << quad;
    EXPECT_NE(quads.front().find("10,20"), std::string::npos) << quads.front();
    // The width of 100 leaves 84 after the corner, 42 for each of the other two cells. Tiles 8
    // wide need five whole ones and a cut one to cover 42, hence 6.
    EXPECT_EQ(quads.size(), 1u + 6u + 1u);
}

TEST_F(BackgroundLayoutTest, HitTestAsksTheMask)
{
    CBackgroundLayout* layout = MakeBackground(1, 1, {{1, CBackgroundIcon::kMirrorHorizontally}});
    CAlphaBitMask mask;
    std::vector<bool> bits(64 * 64, false);
    // The mask covers the whole sheet, not one cell: the only opaque pixel is x = 13 in row 2 of
    // the 64-pixel rows, inside the first cell.
    bits[2 * 64 + 16 - 3] = true;
    mask.SetBits(64, 64, bits);
    m_Gfx->GetIconContainerById(1)->SetAlphaMask(&mask);
    layout->Draw(SGUIRectF{0, 0, 16, 16}, SGUIRectF{0, 0, 1280, 1024}, SGUIPointF{1, 1}, 0, 256);
    // Mirrored: u = 16 - 3.
    EXPECT_TRUE(layout->HitTest(POINT{3, 2}));
    // x = 4 mirrors to 12, which is clear, and x = 20 is outside the 16-pixel background, so the
    // mask has no say there.
    EXPECT_FALSE(layout->HitTest(POINT{4, 2}));
    EXPECT_FALSE(layout->HitTest(POINT{20, 2}));
    // The mask is a local of this test while the sheet lives until TearDown, so the sheet must let
    // go of it first.
    m_Gfx->GetIconContainerById(1)->SetAlphaMask(nullptr);
}

// Several values are too large for their packed fields on purpose: flags 21, FileID 1025 and Width
// 300. The x element sits between two icons to be passed over, and the second background has no
// IconList.
const char* const kBg2 = "<BackgroundDefinitions><arraysize>2</arraysize>"
                         "<i><LayoutName>Frame</LayoutName><flags>21</flags><m_XSize>2</m_XSize><m_YSize>1</m_YSize>"
                         "<m_Color>3</m_Color><ClientAreaOffsets><left>1</left><top>2</top><right>3</right>"
                         "<bottom>4</bottom></ClientAreaOffsets><m_StencilIconGUID>0</m_StencilIconGUID>"
                         "<IconList><i><FileID>1025</FileID><IconIndex>5</IconIndex><flags>1</flags></i>"
                         "<x>skipped</x><i><FileID>2</FileID><Width>300</Width></i></IconList></i>"
                         "<i><LayoutName>Second</LayoutName></i></BackgroundDefinitions>";

TEST_F(BackgroundLayoutTest, ReadsTheFileOnceAndCutsValues)
{
    const std::string file = m_Files.Write("frame.bg2", kBg2);
    CBackgroundLayout* first = m_Manager->CreateLayout();
    ASSERT_TRUE(first->Load(file.c_str()));
    CBackgroundLayout* second = m_Manager->CreateLayout();
    ASSERT_TRUE(second->Load(file.c_str()));
    // The second Load finds the name among the files already loaded and takes over the same range,
    // so the tables do not grow.
    EXPECT_EQ(m_Manager->GetFilesRead(), 1);
    EXPECT_EQ(first->GetRange(), second->GetRange());
    ASSERT_EQ(first->GetCount(), 2);
    const CBackgroundDefinition& frame = m_Manager->GetDefinitions()[static_cast<size_t>(first->GetFirst())];
    EXPECT_EQ(frame.GetName(), "Frame");
    // 21 is 0x15, and four bits keep 5. In the same way FileID 1025 keeps its low ten bits, 1, and
    // Width 300 its low eight, 44.
    EXPECT_EQ(frame.m_Flags, 5);
    // Colour 3 and stencil icon 0 are not stored as written in the file: the loader turns them
    // into 0xFFFFFFFF and -1.
    EXPECT_EQ(frame.m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(frame.m_StencilIconGUID, -1);
    EXPECT_EQ(frame.m_ClientAreaOffsets[3], 4);
    EXPECT_EQ(frame.m_IconCount, 2);
    const CBackgroundIcon& cell = m_Manager->GetIcons()[static_cast<size_t>(frame.m_IconStart)];
    EXPECT_EQ(cell.m_FileID, 1u);
    EXPECT_EQ(cell.m_IconIndex, 5u);
    EXPECT_EQ(m_Manager->GetIcons()[static_cast<size_t>(frame.m_IconStart) + 1].m_Width, 300 & 0xFF);
    const CBackgroundDefinition& other = m_Manager->GetDefinitions()[static_cast<size_t>(first->GetFirst()) + 1];
    EXPECT_EQ(other.m_IconCount, 0);
}

TEST_F(BackgroundLayoutTest, TextAndBinaryFilesGiveTheSameTables)
{
    const std::string text = m_Files.Write("frame.bg2", kBg2);
    CBackgroundLayout* fromText = m_Manager->CreateLayout();
    ASSERT_TRUE(fromText->Load(text.c_str()));
    // The same tree in the tagged binary form.
    const std::string binary = m_Files.Path("framebin.bg2");
    {
        CEngineFile file;
        ASSERT_TRUE(file.OpenA(binary.c_str(), ENGINEFILE_WRITE));
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, true));
            ASSERT_TRUE(fromText->SerializeDefinitions(archive));
        }
        file.Close();
    }
    CBackgroundLayout* fromBinary = m_Manager->CreateLayout();
    ASSERT_TRUE(fromBinary->Load(binary.c_str()));
    ASSERT_EQ(fromBinary->GetCount(), fromText->GetCount());
    for (int32 i = 0; i < fromText->GetCount(); ++i) {
        CBackgroundDefinition a = m_Manager->GetDefinitions()[static_cast<size_t>(fromText->GetFirst() + i)];
        CBackgroundDefinition b = m_Manager->GetDefinitions()[static_cast<size_t>(fromBinary->GetFirst() + i)];
        // Each load appended its own icons, so the two definitions start at different places and
        // the icons are compared relative to each start. The start is then made equal, as it is
        // the one field allowed to differ.
        for (int32 k = 0; k < a.m_IconCount; ++k)
            EXPECT_EQ(m_Manager->GetIcons()[static_cast<size_t>(a.m_IconStart + k)],
                      m_Manager->GetIcons()[static_cast<size_t>(b.m_IconStart + k)]);
        b.m_IconStart = a.m_IconStart;
        EXPECT_EQ(a, b) << i;
    }
}

TEST_F(BackgroundLayoutTest, BinaryTablesRoundTripOnAFreshManager)
{
    const std::string file = m_Files.Write("frame.bg2", kBg2);
    m_Manager->CreateLayout()->Load(file.c_str());
    const std::string bin = m_Files.Path("backgrounds.bin");
    ASSERT_TRUE(m_Manager->WriteBinary(bin.c_str()));
    CBackgroundLayoutManager fresh;
    ASSERT_TRUE(fresh.ReadBinary(bin.c_str()));
    EXPECT_EQ(fresh.GetNames(), m_Manager->GetNames());
    EXPECT_EQ(fresh.GetDefinitions(), m_Manager->GetDefinitions());
    EXPECT_EQ(fresh.GetIcons(), m_Manager->GetIcons());
    // A name of the table serves another spelling without reading.
    CBackgroundLayout layout(&fresh);
    // Upper case and backslashes must lead to the same table entry. The read count of 0 shows that
    // the definitions came from the binary tables and the text file was not opened.
    std::string spelled = file;
    for (char& c : spelled)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(layout.Load(spelled.c_str()));
    EXPECT_EQ(fresh.GetFilesRead(), 0);
    EXPECT_EQ(layout.GetCount(), 2);
}

TEST_F(BackgroundLayoutTest, DamagedBinaryFilesChangeNothing)
{
    const std::string file = m_Files.Write("frame.bg2", kBg2);
    m_Manager->CreateLayout()->Load(file.c_str());
    const std::string bin = m_Files.Path("backgrounds.bin");
    ASSERT_TRUE(m_Manager->WriteBinary(bin.c_str()));
    const std::string good = GUITempDir::Read(bin);
    std::vector<std::string> damaged;
    // One byte too few and one too many: the size must match the counts exactly.
    damaged.push_back(good.substr(0, good.size() - 1));
    damaged.push_back(good + "x");
    std::string huge = good;
    // Bytes 0 and 3 belong to the leading count, which becomes 0x7F0000FF: huge but still
    // positive, so a test for negative counts alone would let it through.
    huge[0] = '\xFF';
    huge[3] = '\x7F';
    damaged.push_back(huge);
    std::string badRange = good;
    // The name's range points past the definitions.
    badRange[4 + 260 + 2] = '\x09';
    damaged.push_back(badRange);
    std::string badStart = good;
    // The first definition's icon start points past the icons.
    badStart[4 + 264 + 4 + 4 + 3] = '\x10';
    damaged.push_back(badStart);
    for (size_t i = 0; i < damaged.size(); ++i) {
        const std::string path = m_Files.Write("bad.bin", damaged[i]);
        CBackgroundLayoutManager fresh;
        // One definition is put in beforehand, so a failed read that emptied the tables can be
        // told from one that left them alone.
        fresh.GetDefinitions().resize(1);
        EXPECT_FALSE(fresh.ReadBinary(path.c_str())) << i;
        EXPECT_EQ(fresh.GetDefinitionCount(), 1) << i;
        EXPECT_TRUE(fresh.GetNames().empty()) << i;
    }
}

TEST_F(BackgroundLayoutTest, ReloadAfterAChangeReadsOnceForTwoLayouts)
{
    m_Manager->SetFileWatching(true);
    const std::string file = m_Files.Write("frame.bg2", kBg2);
    CBackgroundLayout* a = m_Manager->CreateLayout();
    CBackgroundLayout* b = m_Manager->CreateLayout();
    a->Load(file.c_str());
    b->Load(file.c_str());
    const uint32 before = a->GetRange();
    m_Manager->OnFileChanged(CZQString(file.c_str()), 0);
    // One read for the first load and one for the change: both layouts use the file, but the
    // second takes the range the first reload produced.
    EXPECT_EQ(m_Manager->GetFilesRead(), 2);
    EXPECT_NE(a->GetRange(), before);
    EXPECT_EQ(a->GetRange(), b->GetRange());
    // The reload appends its two definitions behind the old two instead of replacing them, which
    // is why the range moves.
    EXPECT_EQ(m_Manager->GetDefinitionCount(), 4);
    m_Manager->ReleaseLayout(nullptr);
    m_Manager->ReleaseLayout(b);
    EXPECT_EQ(m_Manager->GetLayouts().size(), 1u);
    m_Manager->Clear();
    // After Clear the file name is forgotten, and a layout still held from before answers -1 for
    // its stencil icon instead of reaching into the emptied tables.
    CBackgroundLayout probe(m_Manager);
    EXPECT_FALSE(m_Manager->FindLoaded(CBackgroundLayoutManager::NormalizeName(file.c_str()), probe));
    EXPECT_EQ(a->GetStencilIcon(), -1);
}

TEST_F(BackgroundLayoutTest, EditingAndSaving)
{
    CBackgroundLayout* layout = m_Manager->CreateLayout();
    layout->ResetToSingle();
    layout->RenameBackground(0, "Button");
    layout->AddBackground("Other");
    m_Manager->GetDefinitions().back().SetName("Button06");
    // The trailing digits are cut off and the highest number in use for that stem is raised by
    // one. Button06 exists, so the answer is Button07 although Button05 is free; a bare Frame
    // counts as the first, so the next is Frame02.
    EXPECT_EQ(layout->MakeUniqueName("Button05"), "Button07");
    layout->AddBackground("Frame");
    EXPECT_EQ(layout->MakeUniqueName("Frame"), "Frame02");
    EXPECT_EQ(layout->MakeUniqueName("Frame00"), "Frame02");
    layout->SelectBackground(0);
    layout->ResizeGrid(2, 2);
    // Column 3 is outside the 2 x 2 grid, so setting it widens the grid to 4 and keeps the 2 rows.
    // The cells gained on the way are empty.
    layout->SetCellIcon(3, 0, 1, 7);
    CBackgroundDefinition grown = layout->CopyCurrentBackground();
    EXPECT_EQ(grown.m_XSize, 4);
    EXPECT_EQ(grown.m_YSize, 2);
    EXPECT_EQ(layout->GetCell(grown, 3, 0).m_IconIndex, 7u);
    EXPECT_EQ(layout->GetCell(grown, 0, 0).m_FileID, CBackgroundIcon::kEmptyFileID);

    layout->ResizeGrid(3, 2);
    layout->SetCellIcon(1, 1, 1, 1);
    layout->SetCellIcon(2, 1, 1, 2);
    // Removing a cell pulls the rest of its row one column left, so icon 2 moves from column 2 to
    // 1 and an empty cell closes the row. The width stays 3.
    layout->RemoveCell(1, 1);
    const CBackgroundDefinition row = layout->CopyCurrentBackground();
    EXPECT_EQ(layout->GetCell(row, 1, 1).m_IconIndex, 2u);
    EXPECT_EQ(layout->GetCell(row, 2, 1).m_FileID, CBackgroundIcon::kEmptyFileID);

    // A point nearest the right edge of the last column picks the next column.
    for (int32 column = 0; column < 3; ++column)
        layout->SetCellIcon(column, 0, 1, column);
    layout->SetSize(48, 32);
    int32 column = -1;
    int32 rowPicked = -1;
    bool edge = true;
    // Three columns of 16 end at 48, and x = 46 is 2 pixels from that edge, so the column picked
    // is 3, one past the grid. Setting a cell there then widens the grid to 4.
    ASSERT_TRUE(layout->PickCellEdge(POINT{46, 8}, column, rowPicked, edge));
    EXPECT_EQ(column, 3);
    EXPECT_FALSE(edge);
    layout->SetCellAtPoint(POINT{46, 8}, CBackgroundIcon{1, 4, 0}.GetPacked());
    EXPECT_EQ(layout->CopyCurrentBackground().m_XSize, 4);

    const std::string saved = m_Files.Path("saved.bg2");
    ASSERT_TRUE(layout->Save(saved.c_str()));
    const std::string text = GUITempDir::Read(saved);
    // Save leaves out the element count that a loaded file may carry, and writes the colour, which
    // no edit here has set, as 2.
    EXPECT_EQ(text.find("arraysize"), std::string::npos);
    EXPECT_NE(text.find("<m_Color>2</m_Color>"), std::string::npos) << text;
    CBackgroundLayoutManager other;
    CBackgroundLayout back(&other);
    ASSERT_TRUE(back.Load(saved.c_str()));
    EXPECT_EQ(back.GetCount(), layout->GetCount());
    EXPECT_EQ(other.GetDefinitions()[0].m_XSize, 4);

    // Removes from the end, so the indices of the remaining backgrounds do not shift. Removing the
    // last one does not empty the table: a background named EmptyLayout with a single icon takes
    // its place.
    while (m_Manager->GetDefinitionCount() > 1)
        layout->RemoveBackground(m_Manager->GetDefinitionCount() - 1);
    layout->RemoveBackground(0);
    ASSERT_EQ(m_Manager->GetDefinitionCount(), 1);
    EXPECT_EQ(m_Manager->GetDefinitions()[0].GetName(), "EmptyLayout");
    EXPECT_EQ(m_Manager->GetIcons().size(), 1u);
    EXPECT_TRUE(m_Manager->GetNames().empty());
}

TEST_F(BackgroundLayoutTest, MakeFrameFromPartsNeedsNineIcons)
{
    CBackgroundLayout* layout = MakeBackground(1, 1, {{1, 0}});
    const std::vector<std::pair<int32, int32>> parts(9, {0, 3});
    // With one icon the call must fail and leave the 1 x 1 grid as it was.
    EXPECT_FALSE(layout->MakeFrameFromParts(parts, {1}));
    EXPECT_EQ(layout->CopyCurrentBackground().m_XSize, 1);
    CBackgroundLayout* nine = MakeBackground(3, 3, std::vector<std::pair<int32, int32>>(9, {1, 0}));
    ASSERT_TRUE(nine->MakeFrameFromParts(parts, {1}));
    const CBackgroundDefinition frame = nine->CopyCurrentBackground();
    // All nine parts are alike, yet the centre ends with flags 3 and the top edge with 1, so the
    // flags of a cell depend on its place in the frame.
    EXPECT_EQ(nine->GetCell(frame, 1, 1).m_Flags, 3u);
    EXPECT_EQ(nine->GetCell(frame, 1, 0).m_Flags, 1u);
    EXPECT_TRUE(nine->HasRepeatedIcons());
}
} // namespace
