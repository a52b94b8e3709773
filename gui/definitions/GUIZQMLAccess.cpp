/*
 * Maps a path id to a dialog file and then to a node inside that file. ResolvePath uses the first
 * component for the file name, while FindByPathIds consumes the remaining ones with SplitFirst,
 * moving the document's cursor one level down for each. EnterFrame sets the cursor to the frame
 * node where such a search starts.
 */
#include "gui/definitions/GUIZQMLAccess.h"

#include "engine/base/ConfigDoc.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"

#include <string>

namespace
{
std::string WithoutLeadingSlashes(const char* text)
{
    std::string rest = text != nullptr ? text : "";
    const size_t start = rest.find_first_not_of('/');
    return start == std::string::npos ? std::string() : rest.substr(start);
}
} // namespace

CZQString CGUIZQMLAccess::ResolvePath(const CZQString& pathId, bool& inSubFolder) const
{
    inSubFolder = false;
    const std::string rest = WithoutLeadingSlashes(pathId.GetString());
    const std::string name = rest.substr(0, rest.find('/'));
    const std::string base = m_BaseFolder.GetString();
    // Base and name are joined without a separator, so the base folder has to end with one.
    const std::string plain = base + name + ".dlg";
    if (m_SubFolder.IsEmpty())
        return CZQString(plain.c_str());
    const std::string variant = base + m_SubFolder.GetString() + "/" + name + ".dlg";
    if (FileExistsA(variant.c_str(), 0)) {
        inSubFolder = true;
        return CZQString(variant.c_str());
    }
    if (FileExistsA(plain.c_str(), 0))
        return CZQString(plain.c_str());
    // When neither file exists the variant path is returned, so a result is no proof that the file
    // is there.
    inSubFolder = true;
    return CZQString(variant.c_str());
}

CZQString CGUIZQMLAccess::SplitFirst(CZQString& pathId)
{
    const std::string rest = WithoutLeadingSlashes(pathId.GetString());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) {
        pathId = CZQString();
        return CZQString(rest.c_str());
    }
    // "/a/b/c" returns "a" and leaves "b/c"; the last component leaves an empty id, which ends the
    // loop in FindByPathIds.
    pathId = CZQString(rest.substr(slash + 1).c_str());
    return CZQString(rest.substr(0, slash).c_str());
}

bool CGUIZQMLAccess::FindByPathIds(CConfigDocTemplate& doc, CZQString rest)
{
    while (!rest.IsEmpty()) {
        const CZQString component = SplitFirst(rest);
        CConfigNode* current = doc.GetCurrent();
        CConfigNode* next = nullptr;
        for (int32 i = 0; current != nullptr && i < current->GetChildCount() && next == nullptr; ++i) {
            CConfigNode* child = current->GetChild(i);
            if (child->IsComment())
                continue;
            // GetNodeText reads from the cursor, so each child is selected for the comparison and
            // the parent is selected again afterwards. The first matching child wins.
            doc.SetCurrent(child);
            if (doc.GetNodeText("PATHID") == component)
                next = child;
        }
        doc.SetCurrent(current);
        // On failure the cursor stays on the deepest node that matched.
        if (next == nullptr)
            return false;
        doc.SetCurrent(next);
    }
    return true;
}

bool CGUIZQMLAccess::EnterFrame(CConfigDocTemplate& doc)
{
    CConfigNode* frame = doc.FindNode("/FRAME");
    if (frame == nullptr)
        return false;
    doc.SetCurrent(frame);
    return true;
}

bool CGUIZQMLAccess::IsSafeDialogName(const CZQString& name)
{
    const std::string text = name.GetString();
    // Two dots are refused at any position, so "a..b" fails too.
    if (text.empty() || text == "." || text.find("..") != std::string::npos)
        return false;
    return text.find_first_of("/\\:") == std::string::npos;
}

CConfigDoc* CGUIZQMLAccess::GetSharedDocument()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetConfigDoc() : nullptr;
}
