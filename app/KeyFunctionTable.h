#pragma once
// The key bindings: five key layouts, one of them active. A binding ties a
// key combination to a program key function ("KD_SHOW_CONSOLE", asked for by
// name by the program's input code) or to a console line ("/quicksave", run
// by the console when its keys are pressed).
//
// Each layout keeps its bindings by name and by key, so both look-ups are
// ordered and a name or a key combination has at most one binding.

#include "engine/base/ZQString.h"
#include "gui/input/KeyDef.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>

class CInOut;

// One binding.
struct CKeyFunction
{
    CZQString FunctionName;
    CKeyDef KeyDef;
    // A program key function.
    bool AsyncFunction = false;
    // A console line.
    bool ConsoleFunction = false;

    // The four elements; a missing one leaves its member. Always true.
    bool Serialize(CInOut& archive);
};

class CKeyLayout
{
public:
    // Drops the binding of the same name and the one of the same keys, then
    // enters a copy.
    void SetKeyFunction(const CKeyFunction& binding);
    // The keys of a program key function of that name.
    bool GetKeyForFunction(const char* name, CKeyDef& key) const;
    const CKeyFunction* FindByName(const char* name) const;
    const CKeyFunction* FindByKey(const CKeyDef& key) const;
    void Clear();
    size_t GetCount() const { return m_ByName.size(); }

private:
    struct SKeyOrder
    {
        bool operator()(const CKeyDef& a, const CKeyDef& b) const { return CKeyDef::Less(a, b); }
    };
    void Remove(const CKeyFunction& binding);

    // Case-sensitive, byte by byte.
    std::map<std::string, CKeyFunction> m_ByName;
    // The name of the binding of each key combination.
    std::map<CKeyDef, std::string, SKeyOrder> m_ByKey;
};

class CKeyFunctionTable
{
public:
    static constexpr int32 kLayoutCount = 5;
    static constexpr int32 kNoLayout = -1;

    // The table made last is the program's, which the key look-ups of the
    // GUI's key definitions read; it stops being it when destroyed.
    CKeyFunctionTable();
    ~CKeyFunctionTable();
    CKeyFunctionTable(const CKeyFunctionTable&) = delete;
    CKeyFunctionTable& operator=(const CKeyFunctionTable&) = delete;
    // Null while none exists.
    static CKeyFunctionTable* GetInstance();

    void SetKeyFunction(const CKeyFunction& binding, int32 layout);
    // Empties the layout for 0 to 4, all five for any other value.
    void Clear(int32 layout);
    // In the active layout.
    const CKeyFunction* FindByName(const char* name) const;
    // A program key function from its key text.
    void AddFromText(const char* name, int32 layout, const char* keyText);
    // "NAME=KEY" lines into the layout; a line without a name or with a key
    // text that names no key is skipped (logged). False when the file does
    // not open.
    bool LoadKeyMap(const char* fileName, int32 layout);

    // 0 to 4, null otherwise.
    CKeyLayout* GetLayout(int32 index);
    const CKeyLayout* GetLayout(int32 index) const;
    // Null while no layout is active (-1); layout 0 for any other index outside 0 to 4.
    const CKeyLayout* GetActiveLayout() const;
    int32 GetActiveLayoutIndex() const { return m_ActiveLayout; }
    void SetActiveLayoutIndex(int32 index) { m_ActiveLayout = index; }

    // The key table the options card edits is layout 0: the binding of a
    // function, the binding a key belongs to (null for none), and a new pair
    // that first drops the function's old key and the key's old function.
    const CKeyFunction* FindKeyOfFunction(const char* name) const { return m_Layouts[0].FindByName(name); }
    const CKeyFunction* FindFunctionOfKey(const CKeyDef& key) const { return m_Layouts[0].FindByKey(key); }
    void SetKeyBinding(const CKeyFunction& binding) { m_Layouts[0].SetKeyFunction(binding); }
    // Layouts 1 to 4 are filled by the console's bind command and chosen by
    // its SetKeyLayout (trigger actions); the main control's key handling
    // sets layout 0 again after each key.
    // Layout 1 would be active around the console's key handling while the
    // camera control is in a "special camera mode"; the camera control knows
    // no such mode, so that switch is never made.

    // The keys of a program key function in layout 0.
    bool GetActionKeyDef(const char* name, CKeyDef& key) const;
    // Whether the function's keys in layout 0 are held now.
    bool IsActionKeyActive(const char* name, int32 mode) const;

    // Set while the console's bindings run a key the camera may move by.
    bool m_CameraKeys = false;

private:
    CKeyLayout m_Layouts[kLayoutCount];
    int32 m_ActiveLayout = 0;
};
