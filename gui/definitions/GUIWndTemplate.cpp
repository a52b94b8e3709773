/*
 * Turns template files into named records and lets windows read their definitions from them.
 * ReadTemplateRecord fills a record from a loaded document, and Register puts it in the element
 * map. ApplyTemplateNumber later fetches the record by number and passes it to ApplyTemplateFile,
 * which loads the file afresh. Applying can nest, so a list for each thread holds the numbers in
 * progress and stops cycles and overlong chains.
 */
#include "gui/definitions/GUIWndTemplate.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWarnings.h"
#include "gui/core/GUIWnd.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/DefinitionReaders.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The numbers of the templates being applied on this thread, outermost first.
thread_local std::vector<int32> t_TemplateChain;
// A template this many levels deep is refused like a cycle.
constexpr size_t kMaxTemplateDepth = 16;

// Climbs until the grandparent is null, which gives the direct child of the document root. The
// root itself and a null node give null.
CConfigNode* FileNodeOf(CConfigNode* node)
{
    while (node != nullptr && node->GetParent() != nullptr && node->GetParent()->GetParent() != nullptr)
        node = node->GetParent();
    return node != nullptr && node->GetParent() != nullptr ? node : nullptr;
}

CConfigNode* FirstTopLevelNode(CConfigNode* fileNode)
{
    if (fileNode == nullptr)
        return nullptr;
    for (int32 i = 0; i < fileNode->GetChildCount(); ++i) {
        CConfigNode* child = fileNode->GetChild(i);
        if (child != nullptr && !child->IsComment())
            return child;
    }
    return nullptr;
}
} // namespace

void CGUIWndTemplate::Register() { GetGUIElementMap().AddTemplate(m_AccessID, this, false); }

std::string NormaliseTemplatePath(const char* path)
{
    std::string result;
    const std::string source = path != nullptr ? path : "";
    for (char c : source) {
        if (c == '\\')
            c = '/';
        // A separator is dropped at the start and after another one. "\data\\gui/./a.tpl" thus
        // becomes "data/gui/a.tpl".
        if (c == '/' && (result.empty() || result.back() == '/'))
            continue;
        result += c;
        // Cutting two characters from "/./" keeps its first slash, so a slash that follows is
        // still seen as doubled. A leading "./" stays, since no slash stands before it.
        if (result.size() >= 3 && result.compare(result.size() - 3, 3, "/./") == 0)
            result.resize(result.size() - 2);
    }
    return result;
}

std::string UpperCaseTemplateName(const char* name)
{
    std::string result = name != nullptr ? name : "";
    for (char& c : result) {
        // Going through unsigned char keeps bytes above 0x7F positive for the comparisons; 0xE4
        // becomes 0xC4.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z')
            c = static_cast<char>(byte - 'a' + 'A');
        else if (byte == 0xE4 || byte == 0xF6 || byte == 0xFC)
            c = static_cast<char>(byte - 0x20);
    }
    return result;
}

CGUIWndTemplate ReadTemplateRecord(CGUIWndTemplate& record, CConfigDocTemplate& doc)
{
    CConfigNode* fileNode = FileNodeOf(doc.GetCurrent());
    const std::string path = NormaliseTemplatePath(fileNode != nullptr ? fileNode->GetName().c_str() : "");
    CopyBoundedName(record.m_FilePath, CGUIWndTemplate::kPathSize, path.c_str(), CGUIWndTemplate::kPathSize - 1);
    // Both names are emptied first, so a reused record keeps no old text when the file has no
    // top-level node.
    record.m_AccessID[0] = '\0';
    record.m_TemplateRefID[0] = '\0';
    // The file's first top-level node, whichever TEMPLATE node is current.
    if (CConfigNode* first = FirstTopLevelNode(fileNode)) {
        CConfigNode* previous = doc.GetCurrent();
        doc.SetCurrent(first);
        const std::string name = UpperCaseTemplateName(doc.GetNodeText("ACCESSID").GetString());
        CopyBoundedName(record.m_AccessID, CGUIWndTemplate::kNameSize, name.c_str(), CGUIWndTemplate::kNameSize - 1);
        ReadDefinitionString(doc, record.m_TemplateRefID, "TEMPLATE_REF_ID", CGUIWndTemplate::kNameSize);
        // The caller goes on from the node it had selected, so the cursor must be put back.
        doc.SetCurrent(previous);
    }
    return record;
}

bool ApplyTemplateFile(const CGUIWndTemplate& record, CGUIWnd& window)
{
    // A document of its own: the reading of the node that named the template
    // goes on in the caller's document afterwards.
    CConfigDoc document;
    CConfigDocTemplate doc(record.m_FilePath, &document);
    if (record.m_FilePath[0] == '\0' || !doc.Load(record.m_FilePath, 0, true))
        return false;
    CConfigNode* first = FirstTopLevelNode(doc.GetCurrent());
    if (first == nullptr)
        return false;
    doc.SetCurrent(first);
    window.ReadDefinition(doc, false);
    return true;
}

bool ApplyTemplateNumber(int32 number, CGUIWnd& window)
{
    const CGUIWndTemplate* record = GetGUIElementMap().GetTemplate(number);
    if (record == nullptr)
        return false;
    const bool cycle = std::find(t_TemplateChain.begin(), t_TemplateChain.end(), number) != t_TemplateChain.end();
    // With 14 templates in progress 15 is below 16 and another may start; with 15 in progress the
    // next one is refused.
    if (cycle || t_TemplateChain.size() + 1 >= kMaxTemplateDepth) {
        if (cycle)
            WriteGUIWarning("Warning: Template %s refers back to itself through TEMPLATE_REF_ID.\n", record->m_AccessID);
        else
            WriteGUIWarning("Warning: Template %s lies %d templates deep.\n", record->m_AccessID,
                            static_cast<int>(kMaxTemplateDepth));
        if (AreGUIDefinitionWarningsOn()) {
            char text[128];
            std::snprintf(text, sizeof(text), "Template reference cycle: %s", record->m_AccessID);
            Platform::MessageBoxA(text, "Warning", Platform::MB_OK);
        }
        return false;
    }
    // The number is on the chain only while its file is read. Nested references see it, and once
    // it is popped the same template can be applied to another window.
    t_TemplateChain.push_back(number);
    const bool applied = ApplyTemplateFile(*record, window);
    t_TemplateChain.pop_back();
    return applied;
}
