// Dialog definitions addressed by path id, and live windows written back
// into their definition files.

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/DefinitionModifier.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/managers/MenuManager.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The closing slash is needed, because the tests append the file name directly.
const char* kFolder = "data/config/gui/menudefinitions/";
// The gaps are deliberate test data. Ok and ok differ in case alone, the first EXTENT has no
// WIDTH, the second button has no EXTENT, and Deep sits inside a BOXLAYOUT that has no PATHID.
// Filling one of them in would change what the tests below prove.
const char* kOptions = "<FRAME><PATHID>Options</PATHID>"
                       "<BUTTON><PATHID>Ok</PATHID>"
                       "<EXTENT><LEFT>1</LEFT><TOP>2</TOP><HEIGHT>4</HEIGHT></EXTENT>"
                       "<EVENTHANDLER><EVENT>OnHover</EVENT><SETVISIBLE>X;true</SETVISIBLE></EVENTHANDLER>"
                       "<LABEL><PATHID>Label</PATHID></LABEL></BUTTON>"
                       "<BUTTON><PATHID>ok</PATHID></BUTTON>"
                       "<BOXLAYOUT><LABEL><PATHID>Deep</PATHID></LABEL></BOXLAYOUT></FRAME>";

class DefinitionModifierTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, as m_Core is used on the next line. The modifier is
        // fetched after Init, and the assertion stops a test here instead of letting it run on a
        // null pointer.
        WidgetTest::SetUp();
        m_Menus = m_Core->GetMenuManager();
        m_Menus->Init(kFolder, false, false);
        m_Modifier = m_Menus->GetDefinitionModifier();
        ASSERT_NE(m_Modifier, nullptr);
        m_Files.Write(std::string(kFolder) + "Options.dlg", kOptions);
    }
    // Turns a search result into one comparable string, such as "BUTTON:ok" for a hit and "none"
    // for null. The const_cast serves SetCurrent, which takes a non-const node; the node is just
    // read here.
    std::string Name(const CConfigNode* node)
    {
        if (node == nullptr)
            return "none";
        CConfigDocTemplate doc("", m_Core->GetConfigDoc());
        doc.SetCurrent(const_cast<CConfigNode*>(node));
        return node->GetName() + ":" + doc.GetNodeText("PATHID").GetString();
    }

    // Both pointers are borrowed, one from m_Core and one from m_Menus, and the fixture does not
    // delete them.
    CMenuManager* m_Menus = nullptr;
    CGUIDefinitionModifier* m_Modifier = nullptr;
};

// The path-id access alone, on the same files.
class GUIZQMLAccessTest : public DefinitionModifierTest
{
};

TEST_F(GUIZQMLAccessTest, PathIdsNameTheDialogFileAndSplitOffTheirFirstComponent)
{
    CGUIZQMLAccess access("base/");
    struct SCase
    {
        const char* m_PathId;
        const char* m_File;
        const char* m_First;
        const char* m_Rest;
    } cases[] = {
        {"Options", "base/Options.dlg", "Options", ""},
        {"/Options", "base/Options.dlg", "Options", ""},
        {"Options/Ok/Label", "base/Options.dlg", "Options", "Ok/Label"},
        {"//Options/Ok", "base/Options.dlg", "Options", "Ok"},
        {"", "base/.dlg", "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_PathId);
        // Starts with the opposite of the expected answer, so the check below fails if ResolvePath
        // leaves the flag untouched.
        bool inSubFolder = true;
        EXPECT_STREQ(access.ResolvePath(c.m_PathId, inSubFolder).GetString(), c.m_File);
        EXPECT_FALSE(inSubFolder);
        // SplitFirst shortens the string it is given, so it works on a copy. "Options/Ok/Label"
        // returns "Options" and leaves "Ok/Label"; leading slashes are skipped, however many there
        // are.
        CZQString rest(c.m_PathId);
        EXPECT_STREQ(CGUIZQMLAccess::SplitFirst(rest).GetString(), c.m_First);
        EXPECT_STREQ(rest.GetString(), c.m_Rest);
    }
    // A variant folder is used where it has the file, else the base folder,
    // else the variant.
    m_Files.Write("base/var/InVariant.dlg", "");
    m_Files.Write("base/OnlyBase.dlg", "");
    access.SetSubFolder("var");
    bool inSubFolder = false;
    EXPECT_STREQ(access.ResolvePath("InVariant/x", inSubFolder).GetString(), "base/var/InVariant.dlg");
    EXPECT_TRUE(inSubFolder);
    EXPECT_STREQ(access.ResolvePath("OnlyBase", inSubFolder).GetString(), "base/OnlyBase.dlg");
    EXPECT_FALSE(inSubFolder);
    // A true flag does not mean that the file exists: a name found in neither folder also gets the
    // variant path and true.
    EXPECT_STREQ(access.ResolvePath("Nowhere", inSubFolder).GetString(), "base/var/Nowhere.dlg");
    EXPECT_TRUE(inSubFolder);
}

TEST_F(GUIZQMLAccessTest, ElementsAreFoundLevelByLevelWithExactComponents)
{
    const struct
    {
        const char* m_PathId;
        const char* m_Found;
    } cases[] = {
        {"Options", "FRAME:Options"},
        {"Options/Ok/Label", "LABEL:Label"},
        {"Options/ok", "BUTTON:ok"},
        {"Options/OK", "none"},
        {"Options/Deep", "none"},
        {"Options/Ok/Label/Below", "none"},
        {"Missing/Ok", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_PathId);
        // A non-null address that must never be read. FindElement has to overwrite it with null on
        // a miss, or Name would follow it.
        CConfigNode* node = reinterpret_cast<CConfigNode*>(1);
        const int32 result = m_Modifier->FindElement(c.m_PathId, node);
        EXPECT_EQ(Name(node), c.m_Found);
        EXPECT_EQ(result, node != nullptr ? CGUIDefinitionModifier::kDone : CGUIDefinitionModifier::kNotFound);
    }
}

TEST_F(DefinitionModifierTest, TheExtentIsWrittenWhereItsChildrenExistAndSaved)
{
    // The four numbers are left, top, right and bottom, while the file stores sizes: HEIGHT
    // becomes 140 - 40 = 100. The width would be 80 - 30 = 50, but the element has no WIDTH node
    // to take it.
    auto* window = new CGUIWnd(MakeWindowSettings("OPT_OK", 30, 40, 80, 140, "Ok"), 0, true, nullptr);
    m_Desktop->AddChild(window);
    EXPECT_EQ(m_Modifier->WriteExtent("Options/Ok", window), CGUIDefinitionModifier::kDone);
    CConfigNode* node = nullptr;
    // Uses the same document as the modifier, so this Load sees the edited tree although nothing
    // has been saved yet.
    CConfigDocTemplate doc("", m_Core->GetConfigDoc());
    ASSERT_TRUE(doc.Load((std::string(kFolder) + "Options.dlg").c_str()));
    // "Ok" is the first of the dialog's two buttons; further searches of
    // "BUTTON" would go on to "ok".
    doc.SetCurrent(doc.FindNode("FRAME/BUTTON"));
    EXPECT_STREQ(doc.GetNodeText("EXTENT/LEFT").GetString(), "30");
    EXPECT_STREQ(doc.GetNodeText("EXTENT/TOP").GetString(), "40");
    EXPECT_EQ(doc.FindNode("EXTENT/WIDTH"), nullptr) << "nothing is added";
    EXPECT_STREQ(doc.GetNodeText("EXTENT/HEIGHT").GetString(), "100");
    ASSERT_EQ(m_Modifier->Save("Options/Ok"), CGUIDefinitionModifier::kDone);
    // A separate document knows nothing of the edits in memory, so the 30 found through it must
    // come from the saved file.
    CConfigDoc fresh;
    CConfigDocTemplate read("", &fresh);
    ASSERT_TRUE(read.Load(m_Files.Path(std::string(kFolder) + "Options.dlg").c_str()));
    EXPECT_STREQ(read.GetNodeText("FRAME/BUTTON/EXTENT/LEFT").GetString(), "30");
    // An element without EXTENT, or a missing one, is left alone.
    EXPECT_EQ(m_Modifier->WriteExtent("Options/ok", window), CGUIDefinitionModifier::kDone);
    // The answer is kDone even though no such element exists. A caller who needs to know whether
    // something was written has to ask FindElement, which answers kNotFound.
    EXPECT_EQ(m_Modifier->WriteExtent("Options/None", window), CGUIDefinitionModifier::kDone);
    EXPECT_EQ(m_Modifier->FindElement("Options/ok", node), CGUIDefinitionModifier::kDone);
    EXPECT_EQ(node->FindChild("EXTENT"), nullptr);
    // A file that cannot be written answers 7.
    EXPECT_EQ(m_Modifier->Save("Missing"), CGUIDefinitionModifier::kWriteFailed);
    EXPECT_EQ(m_Modifier->Save("..\\Options"), CGUIDefinitionModifier::kWriteFailed);
    m_Desktop->RemoveChild(window, true);
}

TEST_F(DefinitionModifierTest, TheBindingsOfTheWindowReplaceTheElementsBindings)
{
    auto* window = new CGUIWnd(MakeWindowSettings("OPT_OK2", 0, 0, 10, 10, "Ok"), 0, true, nullptr);
    m_Desktop->AddChild(window);
    // Without bindings the element's go and none come.
    EXPECT_EQ(m_Modifier->WriteEventHandlers("Options/Ok", window), CGUIDefinitionModifier::kDone);
    CConfigNode* node = nullptr;
    CConfigDocTemplate doc("", m_Core->GetConfigDoc());
    ASSERT_TRUE(doc.Load((std::string(kFolder) + "Options.dlg").c_str()));
    node = doc.FindNode("FRAME/BUTTON");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FindChild("EVENTHANDLER"), nullptr);

    auto* handler = new CGUIEventHandler("OnLeftClick");
    handler->AddMessage("SETVISIBLE", "POPUP;false");
    handler->AddMessage("PLAYSOUND", "7");
    window->AddEventHandler(handler);
    EXPECT_EQ(m_Modifier->WriteEventHandlers("Options/Ok", window), CGUIDefinitionModifier::kDone);
    node = doc.FindNode("FRAME/BUTTON");
    ASSERT_NE(node->FindChild("EVENTHANDLER"), nullptr);
    // The index counts from 0, so 1 asks for a second EVENTHANDLER. Null here shows that the new
    // binding took the place of the old ones and was not added beside them.
    EXPECT_EQ(node->FindChild("EVENTHANDLER", 1), nullptr);
    const CConfigNode* binding = node->FindChild("EVENTHANDLER");
    // One EVENT node comes first, then a node per message in the order they were added, 1 + 2 = 3.
    // The message name becomes the node name and its parameter the text.
    ASSERT_EQ(binding->GetChildCount(), 3);
    EXPECT_EQ(binding->GetChild(0)->GetName(), "EVENT");
    EXPECT_EQ(binding->GetChild(0)->GetText(), "OnLeftClick");
    EXPECT_EQ(binding->GetChild(1)->GetName(), "SETVISIBLE");
    EXPECT_EQ(binding->GetChild(1)->GetText(), "POPUP;false");
    EXPECT_EQ(binding->GetChild(2)->GetName(), "PLAYSOUND");
    EXPECT_EQ(binding->GetChild(2)->GetText(), "7");
    m_Desktop->RemoveChild(window, true);
}

TEST_F(DefinitionModifierTest, CopiedDefinitionsMoveTheDialogTableEntry)
{
    m_Files.Write(std::string(kFolder) + "Target.dlg", "<FRAME><PATHID>Target</PATHID></FRAME>");
    // A source the table does not know: the nodes are copied all the same, 4.
    EXPECT_EQ(m_Modifier->CopyDefinition("Options", "Target"), CGUIDefinitionModifier::kNotInTable);
    CConfigDocTemplate target("", m_Core->GetConfigDoc());
    ASSERT_TRUE(target.Load((std::string(kFolder) + "Target.dlg").c_str()));
    // The copied FRAME is added beside the one the target already had. The target's own stays
    // first, so a search by index 0 still finds "Target".
    ASSERT_EQ(target.GetCurrent()->GetChildCount(), 2);
    EXPECT_STREQ(target.GetNodeText("FRAME/PATHID", 0).GetString(), "Target");

    m_Menus->SetDefinitionPath("Options", "somewhere");
    // Raised by hand, so that the check after the copy shows that a successful CopyDefinition
    // clears it.
    m_Core->GetConfigDoc()->SetModified(true);
    // The entry was made as "Options" and is found as "OPTIONS", since the table keeps its keys in
    // upper case. The entry moves to TARGET and gets the target file's path; the old value
    // "somewhere" is not carried over.
    EXPECT_EQ(m_Modifier->CopyDefinition("OPTIONS", "Target"), CGUIDefinitionModifier::kDone);
    EXPECT_FALSE(m_Core->GetConfigDoc()->IsModified());
    EXPECT_EQ(m_Menus->GetDefinitionPaths().count("OPTIONS"), 0u);
    ASSERT_EQ(m_Menus->GetDefinitionPaths().count("TARGET"), 1u);
    EXPECT_STREQ(m_Menus->GetDefinitionPaths().at("TARGET").GetString(), "data/config/gui/menudefinitions/Target.dlg");
}
} // namespace
