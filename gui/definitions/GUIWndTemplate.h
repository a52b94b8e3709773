#pragma once
// A window template: a reusable window definition in a ".tpl" file. The
// record names the file and the template; the keys are read from the file
// each time the template is applied, so the file ships with the data set.
// Templates chain through their own TEMPLATE_REF_ID, the deepest first.

#include "engine/base/ConfigDoc.h"
#include "platform/PlatformTypes.h"

#include <cstddef>

class CGUIWnd;

// 390 bytes, copied byte for byte (the compiled definitions store it as is).
class CGUIWndTemplate
{
public:
    static constexpr size_t kPathSize = 260;
    static constexpr size_t kNameSize = 65;

    // Under its ACCESSID in the element map, a duplicate name warned about.
    void Register();

    char m_FilePath[kPathSize] = {};
    char m_AccessID[kNameSize] = {};
    char m_TemplateRefID[kNameSize] = {};
};
static_assert(sizeof(CGUIWndTemplate) == 390, "the record is stored as 390 bytes");

// "\" and doubled separators made one "/", "/./" dropped, no leading separator.
std::string NormaliseTemplatePath(const char* path);
// Upper case of ASCII letters and the Latin-1 a, o, u umlauts.
std::string UpperCaseTemplateName(const char* name);

// The record of the document's current TEMPLATE node: the path of its file
// and the names of the file's first top-level node (absent keys give empty
// texts; values longer than a field are cut).
CGUIWndTemplate ReadTemplateRecord(CGUIWndTemplate& record, CConfigDocTemplate& doc);

// Reads the template's file again and lets the window read its first
// top-level node as a template definition. False, with nothing read, when
// the file does not load.
bool ApplyTemplateFile(const CGUIWndTemplate& record, CGUIWnd& window);
// The same operation under the name the window base knows it by.
inline bool ApplyTemplateText(const CGUIWndTemplate& record, CGUIWnd& window)
{
    return ApplyTemplateFile(record, window);
}

// Applies the template of that number of the element map. A template that is
// being applied already (a chain of TEMPLATE_REF_IDs leading back to it) is
// refused, with one line in the GUI warning log and, while the definition
// warnings are on, a "Warning" message box. False when nothing was applied.
bool ApplyTemplateNumber(int32 number, CGUIWnd& window);
