// libFuzzer target: arbitrary bytes as a configuration document (a GUI
// definition file), 8-bit or UTF-16. A file that loads has no node deeper
// than the limit, every non-comment child is found by its name (names that
// can be a path segment: no "/" and no NUL), and the text the document
// writes of it loads again.

#include "engine/base/ConfigDoc.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Walk(CConfigDocTemplate& view, CConfigNode* node, int32 depth)
{
    if (depth > CConfigDocTemplate::kMaxDepth + 1)
        std::abort();
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CConfigNode* child = node->GetChild(i);
        if (child->GetParent() != node)
            std::abort();
        view.SetCurrent(node);
        const std::string& name = child->GetName();
        if (!child->IsComment() && name.size() <= CConfigDocTemplate::kMaxSegment &&
            name.find('/') == std::string::npos && name.find('\0') == std::string::npos && name != "." &&
            name != ".." && !name.empty() &&
            view.FindNode(name.c_str()) == nullptr)
            std::abort();
        view.GetNodeText(name.c_str());
        view.GetNodeInt(name.c_str());
        Walk(view, child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    if (!view.LoadFromMemory("fuzz.dlg", data, size)) {
        if (view.GetCurrent() != document.GetRoot() || document.GetRoot()->GetChildCount() != 0)
            std::abort();
        return 0;
    }
    CConfigNode* file = view.GetCurrent();
    Walk(view, file, 1);
    const std::string written = CConfigDocTemplate::WriteNodeChildren(*file);
    CConfigDoc again;
    CConfigDocTemplate againView("", &again);
    if (!againView.LoadFromMemory("again.dlg", written.data(), written.size()))
        std::abort();

    // The 16-bit form reads the same bytes as UTF-16LE units; what it writes
    // reads back.
    CConfigDocTemplateW wide;
    if (wide.LoadFromMemory("fuzz.xml", data, size)) {
        CConfigNode* wideFile = wide.GetTopNode();
        Walk(wide, wideFile, 1);
        wide.GetNodeTextW("a/b");
        wide.GetNodeFloat("a");
        const std::u16string units =
            CConfigDocTemplate::WriteNodeChildrenWide(*wideFile, wide.GetDocument()->GetWriterSettings());
        std::string bytes;
        for (const char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        CConfigDocTemplateW wideAgain;
        if (!wideAgain.LoadFromMemory("again.xml", bytes.data(), bytes.size()))
            std::abort();
    }
    return 0;
}
