// Single windows made by type number under a named parent.

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIControlCreator.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
// Adds a menu manager, its control creator and a registered parent window to the widget fixture.
// The creator belongs to the manager and is not deleted here.
class GUIControlCreatorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Menus = m_Core->GetMenuManager();
        // The folder is relative, and the creator puts it in front of the dialog names it is
        // given.
        m_Menus->Init("data/config/gui/menudefinitions/", false, false);
        // CreateFrame hangs its window under this panel, so the panel has to exist first.
        m_Menus->CreateMenuPanel();
        m_Creator = m_Menus->GetControlCreator();
        ASSERT_NE(m_Creator, nullptr);
        m_Parent = new CGUIWnd("CC_PARENT");
        m_Menus->AddMenuWindow(m_Parent);
    }

    CMenuManager* m_Menus = nullptr;
    CGUIControlCreator* m_Creator = nullptr;
    CGUIWnd* m_Parent = nullptr;
};

TEST_F(GUIControlCreatorTest, EveryTypeNumberMakesItsClassUnderTheParent)
{
    struct SRow
    {
        int32 m_Type;
        std::function<bool(CGUIWnd*)> m_IsClass;
    };
    // The accepted type numbers have gaps at 4, 11 and 14. The row for 9 also compares the widget
    // type, since dynamic_cast would accept a derived class too.
    const SRow rows[] = {
        {1, [](CGUIWnd* w) { return dynamic_cast<CGUIWndLabel*>(w) != nullptr; }},
        {2, [](CGUIWnd* w) { return dynamic_cast<CGUIWndButton*>(w) != nullptr; }},
        {3, [](CGUIWnd* w) { return dynamic_cast<CGUIWndSlider*>(w) != nullptr; }},
        {5, [](CGUIWnd* w) { return dynamic_cast<CGUIWndEditfield*>(w) != nullptr; }},
        {6, [](CGUIWnd* w) { return dynamic_cast<CGUIWndBoxLayout*>(w) != nullptr; }},
        {7, [](CGUIWnd* w) { return dynamic_cast<CGUIWndComboBox*>(w) != nullptr; }},
        {8, [](CGUIWnd* w) { return dynamic_cast<CGUIWndListbox*>(w) != nullptr; }},
        {9, [](CGUIWnd* w) { return dynamic_cast<CGUIWndProgressBar*>(w) != nullptr && w->GetWidgetType() == 9; }},
        {10, [](CGUIWnd* w) { return dynamic_cast<CGUIWndCardLayout*>(w) != nullptr; }},
        {12, [](CGUIWnd* w) { return dynamic_cast<CGUIWndRenderTarget*>(w) != nullptr; }},
        {13, [](CGUIWnd* w) { return dynamic_cast<CGUIWndCircularlyProgressBar*>(w) != nullptr; }},
        {15, [](CGUIWnd* w) { return dynamic_cast<CGUIWndVideoPanel*>(w) != nullptr; }},
    };
    for (const SRow& row : rows) {
        const std::string name = "CC_MADE_" + std::to_string(row.m_Type);
        ASSERT_EQ(m_Creator->CreateControl(row.m_Type, "CC_PARENT", name.c_str()), CGUIControlCreator::kDone);
        // Finding the window by name shows that it was registered, not merely constructed.
        CGUIWnd* made = GetGUIElementMap().FindWnd(name.c_str());
        ASSERT_NE(made, nullptr) << row.m_Type;
        EXPECT_TRUE(row.m_IsClass(made)) << row.m_Type;
        EXPECT_EQ(made->GetParent(), m_Parent) << row.m_Type;
        EXPECT_EQ(m_Parent->GetChildren().back(), made) << "the last child";
    }
    // Counted after the twelve windows were made, so any window left behind by a refused type
    // would show.
    const size_t children = m_Parent->GetChildren().size();
    for (int32 type : {0, 4, 11, 14, 16, -1})
        EXPECT_EQ(m_Creator->CreateControl(type, "CC_PARENT", "CC_NONE"), CGUIControlCreator::kNoWidgetKind) << type;
    EXPECT_EQ(m_Parent->GetChildren().size(), children);
    EXPECT_EQ(GetGUIElementMap().FindWnd("CC_NONE"), nullptr);
    // A valid type is not enough: without a parent of that name nothing is made or registered.
    EXPECT_EQ(m_Creator->CreateControl(1, "NO_SUCH_PARENT", "CC_ORPHAN"), CGUIControlCreator::kNoParent);
    EXPECT_EQ(GetGUIElementMap().FindWnd("CC_ORPHAN"), nullptr);
}

TEST_F(GUIControlCreatorTest, ALongNameIsCutToSixtyFourAndFramesGoUnderThePanel)
{
    const std::string name(80, 'N');
    ASSERT_EQ(m_Creator->CreateControl(1, "CC_PARENT", name.c_str()), CGUIControlCreator::kDone);
    // 80 letters go in and the first 64 remain. The window is taken from the end of the child
    // list, not looked up by its long name.
    EXPECT_EQ(std::string(m_Parent->GetChildren().back()->GetAccessID()), name.substr(0, 64));
    ASSERT_EQ(m_Creator->CreateFrame("CC_FRAME"), CGUIControlCreator::kDone);
    CGUIWnd* frame = GetGUIElementMap().FindWnd("CC_FRAME");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), m_Menus->GetMenuPanel());
}

// --- Editing definition documents ------------------------------------------------------

const char* kOptions = "<FRAME><PATHID>Options</PATHID>"
                       "<BUTTON><PATHID>Ok</PATHID><LABEL><PATHID>Label</PATHID></LABEL></BUTTON>"
                       "<BUTTON><PATHID>ok</PATHID></BUTTON></FRAME>";

// Adds an Options dialog on disk. It has two buttons named Ok and ok, which shows whether paths
// respect case, and a label inside the first.
class GUIControlCreatorEditingTest : public GUIControlCreatorTest
{
protected:
    void SetUp() override
    {
        GUIControlCreatorTest::SetUp();
        m_Files.Write("data/config/gui/menudefinitions/Options.dlg", kOptions);
    }
    // Reads the file itself, so edits that exist only in memory do not appear in the result.
    std::string OnDisk(const char* name) const
    {
        return GUITempDir::Read(m_Files.Path(std::string("data/config/gui/menudefinitions/") + name));
    }
    bool Exists(const char* name) const
    {
        return std::filesystem::exists(m_Files.Path(std::string("data/config/gui/menudefinitions/") + name));
    }
    // Each result is another view of the core's one config document, so what is changed through
    // one, or by the creator, is visible through the others.
    CConfigDocTemplate Doc() { return CConfigDocTemplate("", m_Core->GetConfigDoc()); }
};

TEST_F(GUIControlCreatorEditingTest, ControlNodesGoBelowTheElementOfThePath)
{
    CConfigDocTemplate doc = Doc();
    // The first part of the path names the dialog, the rest the PATHIDs to follow. The new node
    // lands inside the button Ok.
    ASSERT_EQ(m_Creator->AddControlNode(13, doc, "Options/Ok", "Bar"), CGUIControlCreator::kDone);
    CConfigDocTemplate check = Doc();
    ASSERT_TRUE(check.Load("data/config/gui/menudefinitions/Options.dlg"));
    EXPECT_STREQ(check.GetNodeText("FRAME/BUTTON/CIRCULARLYPROGRESSBAR/PATHID").GetString(), "Bar")
        << "type 13 is written with the name the files read back";
    // The change is made in the loaded document, which is now marked as modified.
    EXPECT_TRUE(m_Core->GetConfigDoc()->IsModified());
    // A bare name adds below the FRAME; a path that leads nowhere adds nothing.
    ASSERT_EQ(m_Creator->AddControlNode(1, doc, "/Options", "Top"), CGUIControlCreator::kDone);
    // The leading slash of "/Options" is ignored. check was loaded before this change and still
    // sees it, as both views share one document.
    EXPECT_STREQ(check.GetNodeText("FRAME/LABEL/PATHID").GetString(), "Top");
    CConfigNode* frame = check.FindNode("FRAME");
    const int32 children = frame->GetChildCount();
    // A path that leads nowhere still answers kDone, so only the unchanged child count shows that
    // nothing was added.
    EXPECT_EQ(m_Creator->AddControlNode(2, doc, "Options/Nowhere", "X"), CGUIControlCreator::kDone);
    EXPECT_EQ(m_Creator->AddControlNode(2, doc, "Missing/Ok", "X"), CGUIControlCreator::kDone);
    EXPECT_EQ(frame->GetChildCount(), children);
    // Here the path is good and the type is not, which is reported, unlike a bad path.
    for (int32 type : {0, 4, 11, 14, 16})
        EXPECT_EQ(m_Creator->AddControlNode(type, doc, "Options", "X"), CGUIControlCreator::kNoWidgetKind) << type;
    EXPECT_EQ(frame->GetChildCount(), children);
}

TEST_F(GUIControlCreatorEditingTest, ElementsAndDialogsAreDeleted)
{
    CConfigDocTemplate doc = Doc();
    // Deletes the label inside the button Ok; the same call further down finds nothing more and
    // answers false.
    EXPECT_TRUE(m_Creator->DeleteElementNode(doc, "Options/Ok/Label"));
    CConfigDocTemplate check = Doc();
    ASSERT_TRUE(check.Load("data/config/gui/menudefinitions/Options.dlg"));
    EXPECT_EQ(check.FindNode("FRAME/BUTTON/LABEL"), nullptr);
    EXPECT_FALSE(m_Creator->DeleteElementNode(doc, "Options/Ok/Label"));
    // The same through DeleteDialog with a path inside the dialog.
    EXPECT_EQ(m_Creator->DeleteDialog("Options/Ok/Label"), CGUIControlCreator::kElementMissing);
    // PATHIDs are compared with case, so this removes the second button and not the first.
    EXPECT_EQ(m_Creator->DeleteDialog("Options/ok"), CGUIControlCreator::kDone);
    EXPECT_NE(check.FindNode("FRAME/BUTTON"), nullptr) << "Ok stays, ok went";
    EXPECT_EQ(check.FindNode("FRAME/BUTTON", 1), nullptr);
    EXPECT_TRUE(Exists("Options.dlg")) << "nothing of it is saved";

    // A bare name deletes the file and makes the menu manager forget it.
    m_Menus->SetDefinitionPath("OPTIONS.DLG", "data/config/gui/menudefinitions/Options.dlg");
    // With no element in the path the whole dialog is meant. The table entry is found although its
    // key is in capitals and has the file ending.
    EXPECT_EQ(m_Creator->DeleteDialog("Options"), CGUIControlCreator::kDone);
    EXPECT_FALSE(Exists("Options.dlg"));
    EXPECT_EQ(m_Menus->GetDefinitionPaths().count("OPTIONS.DLG"), 0u);
    // Without its file the loaded document is emptied.
    EXPECT_NE(check.FindNode("FRAME"), nullptr);
    // The first call removed the file but left the loaded document alone. Now there is no file, so
    // the document is emptied, and the answer is kDone again.
    EXPECT_EQ(m_Creator->DeleteDialog("Options"), CGUIControlCreator::kDone);
    EXPECT_EQ(check.FindNode("FRAME"), nullptr);
    // A file the menu manager does not know is deleted, and that is said.
    m_Files.Write("data/config/gui/menudefinitions/Other.dlg", kOptions);
    // The answer reports the missing table entry, not a failure: the file is gone all the same.
    EXPECT_EQ(m_Creator->DeleteDialog("Other"), CGUIControlCreator::kNotInTable);
    EXPECT_FALSE(Exists("Other.dlg"));
}

// Dialog names become file names, so a name with a folder, a drive or a parent step could reach
// files elsewhere. Deleting and saving both have to refuse it.
TEST_F(GUIControlCreatorEditingTest, NamesThatLeaveTheDefinitionsFolderAreRefused)
{
    // Two files that the names below would hit if they were used as paths, one above the
    // definitions folder and one in a folder below it.
    m_Files.Write("data/config/gui/victim.dlg", kOptions);
    m_Files.Write("data/config/gui/menudefinitions/sub/victim.dlg", kOptions);
    // These use backslashes because a forward slash in this argument separates the dialog from the
    // element path. The empty name is refused as well.
    for (const char* name : {"..\\victim", "..", "sub\\victim", "C:victim", "\\victim", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_Creator->DeleteDialog(name), CGUIControlCreator::kDeleteFailed);
    }
    EXPECT_TRUE(std::filesystem::exists(m_Files.Path("data/config/gui/victim.dlg")));
    EXPECT_TRUE(std::filesystem::exists(m_Files.Path("data/config/gui/menudefinitions/sub/victim.dlg")));

    // A PATHID is used whole as the file name, so here the forward slash must be refused too.
    for (const char* pathId : {"../VICTIM", "..\\VICTIM", "SUB/VICTIM", "C:VICTIM"}) {
        SCOPED_TRACE(pathId);
        // A new document for each name, so that no earlier frame.dlg is already loaded.
        CConfigDoc document;
        CConfigDocTemplate doc("", &document);
        const std::string text = std::string("<FRAME><PATHID>") + pathId + "</PATHID></FRAME>";
        ASSERT_TRUE(doc.LoadFromMemory("frame.dlg", text.data(), text.size()));
        EXPECT_EQ(m_Creator->SaveFrameAsDialog(doc), CGUIControlCreator::kSaveFailed);
    }
    // Existing is not enough here, since a save could have overwritten the file; its text must be
    // unchanged.
    EXPECT_EQ(GUITempDir::Read(m_Files.Path("data/config/gui/victim.dlg")), kOptions);
    // A refused save must not leave an entry in the manager's table either.
    EXPECT_EQ(m_Menus->GetDefinitionPaths().size(), 0u);
}

TEST_F(GUIControlCreatorEditingTest, FramesAreSavedAsDialogsUnderTheirPathId)
{
    CConfigDoc document;
    CConfigDocTemplate doc("", &document);
    const std::string empty = "<FRAME><PATHID></PATHID></FRAME>";
    ASSERT_TRUE(doc.LoadFromMemory("frame.dlg", empty.data(), empty.size()));
    // An empty PATHID gets the same answer as a name in use, and no file called just .dlg appears.
    EXPECT_EQ(m_Creator->SaveFrameAsDialog(doc), CGUIControlCreator::kNameTaken);
    EXPECT_FALSE(Exists(".dlg"));
    // Written in small letters while the window is CC_PARENT, so the check for a taken name
    // ignores case.
    const std::string taken = "<FRAME><PATHID>cc_parent</PATHID></FRAME>";
    ASSERT_TRUE(doc.LoadFromMemory("frame.dlg", taken.data(), taken.size(), true));
    EXPECT_EQ(m_Creator->SaveFrameAsDialog(doc), CGUIControlCreator::kNameTaken) << "a window has that name";

    const std::string fresh = "<FRAME><PATHID>NewDialog</PATHID><LABEL><PATHID>L</PATHID></LABEL></FRAME>";
    // The last argument makes the new text replace the frame.dlg already held by this document.
    ASSERT_TRUE(doc.LoadFromMemory("frame.dlg", fresh.data(), fresh.size(), true));
    ASSERT_EQ(m_Creator->SaveFrameAsDialog(doc), CGUIControlCreator::kDone);
    // The PATHID NewDialog is turned into capitals for the file name.
    ASSERT_TRUE(Exists("NEWDIALOG.dlg"));
    // A separate document, so the text is really read from disk and not taken from what is in
    // memory.
    CConfigDoc readDocument;
    CConfigDocTemplate read("", &readDocument);
    ASSERT_TRUE(read.Load(m_Files.Path("data/config/gui/menudefinitions/NEWDIALOG.dlg").c_str()));
    EXPECT_STREQ(read.GetNodeText("FRAME/LABEL/PATHID").GetString(), "L");
    // The table key is the name in capitals without the ending, unlike the OPTIONS.DLG entry of
    // the deletion test; DeleteDialog has to find both forms.
    ASSERT_EQ(m_Menus->GetDefinitionPaths().count("NEWDIALOG"), 1u);
    EXPECT_STREQ(m_Menus->GetDefinitionPaths().at("NEWDIALOG").GetString(),
                 "data/config/gui/menudefinitions/NEWDIALOG.dlg");

    // Deleting the saved dialog makes the menu manager forget it again.
    EXPECT_EQ(m_Creator->DeleteDialog("NEWDIALOG"), CGUIControlCreator::kDone);
    EXPECT_FALSE(Exists("NEWDIALOG.dlg"));
    EXPECT_EQ(m_Menus->GetDefinitionPaths().count("NEWDIALOG"), 0u);

    // A folder that cannot be written answers 7 and records nothing.
    auto* other = new CGUIControlCreator("no/such/folder/");
    other->SetOwner(m_Menus);
    const std::string another = "<FRAME><PATHID>Another</PATHID></FRAME>";
    ASSERT_TRUE(doc.LoadFromMemory("frame.dlg", another.data(), another.size(), true));
    EXPECT_EQ(other->SaveFrameAsDialog(doc), CGUIControlCreator::kSaveFailed);
    EXPECT_EQ(m_Menus->GetDefinitionPaths().count("ANOTHER"), 0u);
    delete other;
}

TEST_F(GUIControlCreatorEditingTest, NewDialogsAndCopiedNodesAreSavedIntoTheDialog)
{
    CZQString path;
    // The second argument receives the path of the file to be, with the name's case kept, not put
    // into capitals as when a frame is saved.
    ASSERT_EQ(m_Creator->CreateDialogDocument("Fresh", path), CGUIControlCreator::kDone);
    EXPECT_STREQ(path.GetString(), "data/config/gui/menudefinitions/Fresh.dlg");
    EXPECT_FALSE(Exists("Fresh.dlg")) << "made in memory only";

    // A node of another document copied below an element of the new dialog.
    CConfigDoc sourceDocument;
    CConfigDocTemplate source("", &sourceDocument);
    const std::string text = "<BUTTON><PATHID>Copied</PATHID><LABEL><PATHID>Inner</PATHID></LABEL></BUTTON>";
    ASSERT_TRUE(source.LoadFromMemory("source.dlg", text.data(), text.size()));
    // CopyNodeIntoDialog copies the current node. After loading, that is the node above the
    // BUTTON, so the view is moved to its first child.
    source.SetCurrent(source.GetCurrent()->GetChild(0));
    // Finds the new dialog although it exists only in memory, puts the node below its FRAME and
    // saves it, which creates the file.
    ASSERT_EQ(m_Creator->CopyNodeIntoDialog(source, "Fresh"), CGUIControlCreator::kDone);
    ASSERT_TRUE(Exists("Fresh.dlg"));
    CConfigDoc readDocument;
    CConfigDocTemplate read("", &readDocument);
    ASSERT_TRUE(read.Load(m_Files.Path("data/config/gui/menudefinitions/Fresh.dlg").c_str()));
    EXPECT_STREQ(read.GetNodeText("FRAME/PATHID").GetString(), "Fresh");
    // The label inside the button arrives too, so the node is copied with its children.
    EXPECT_STREQ(read.GetNodeText("FRAME/BUTTON/LABEL/PATHID").GetString(), "Inner");
    // Into an existing dialog below a nested element.
    ASSERT_EQ(m_Creator->CopyNodeIntoDialog(source, "Options/Ok/Label"), CGUIControlCreator::kDone);
    // Read from disk, because the copy has to be saved and not just made in the loaded document.
    EXPECT_NE(OnDisk("Options.dlg").find("Copied"), std::string::npos);
    // Unlike AddControlNode, a path to a missing element is reported as a failure here.
    EXPECT_EQ(m_Creator->CopyNodeIntoDialog(source, "Options/Nowhere"), CGUIControlCreator::kSaveFailed);
    // Takes the current node away, so the call fails although the dialog exists.
    source.SetCurrent(nullptr);
    EXPECT_EQ(m_Creator->CopyNodeIntoDialog(source, "Options"), CGUIControlCreator::kSaveFailed)
        << "no node to copy";
}
} // namespace
