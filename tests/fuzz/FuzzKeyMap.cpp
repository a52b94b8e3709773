// libFuzzer target: a key map file ("keymapgold.ini": "NAME=KEY" lines, a
// user may edit it) on arbitrary bytes, read into a layout as the start-up
// reads it. Every binding the layout holds must be found again by its keys,
// and a second reading of the same file must leave as many bindings.

#include "FuzzSupport.h"

#include "app/KeyFunctionTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Whether the layout's binding of the name (if any) is the one its keys find.
void CheckName(const CKeyLayout& layout, std::string name)
{
    const size_t first = name.find_first_not_of(" \t");
    const size_t last = name.find_last_not_of(" \t");
    if (first == std::string::npos)
        return;
    name = name.substr(first, last - first + 1);
    const CKeyFunction* binding = layout.FindByName(name.c_str());
    if (binding == nullptr)
        return;
    const CKeyFunction* byKey = layout.FindByKey(binding->KeyDef);
    if (byKey == nullptr || byKey->FunctionName.Compare(binding->FunctionName) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::LogIntoFolder();
    const std::string path = FuzzSupport::WriteInput("keymap.ini", data, size);
    CKeyFunctionTable table;
    if (!table.LoadKeyMap(path.c_str(), 0))
        std::abort();
    const CKeyLayout* layout = table.GetLayout(0);
    const size_t count = layout->GetCount();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            CheckName(*layout, line.substr(0, equals));
        start = end + 1;
    }
    // The same lines again replace their own bindings.
    table.LoadKeyMap(path.c_str(), 0);
    if (table.GetLayout(0)->GetCount() != count)
        std::abort();
    return 0;
}
