#pragma once
// One key, or up to three keys pressed together, with the character the
// press typed. Keys are kept as scan codes, not virtual keys, so a binding
// survives a change of keyboard layout; the mouse buttons have negative
// codes of their own (left -3, right -1, middle -2) so they can be part of a
// combination, and 0 is a name or key without a scan code, which no press
// makes. The codes are kept in ascending order of their virtual keys.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CTextEngine;
class CTriggerEngine;

class CKeyDef : public CAccess
{
public:
    static constexpr int32 kMaxKeys = 3;
    static constexpr int32 kLeftButton = -3;
    static constexpr int32 kRightButton = -1;
    static constexpr int32 kMiddleButton = -2;
    static constexpr int32 kExtendedFlag = 0xE000;
    // The shown name of virtual key v is this text GUID plus v.
    static constexpr uint32 kKeyNameTextBase = 1631000;

    CKeyDef() = default;
    CKeyDef(const CKeyDef&) = default;
    CKeyDef& operator=(const CKeyDef&) = default;
    ~CKeyDef() override = default;
    // One key.
    explicit CKeyDef(uint32 virtualKey);
    // The first three held keys (virtual key -> press time) in ascending order.
    explicit CKeyDef(const std::map<uint32, uint32>& heldKeys);
    // The first three of the given virtual keys in ascending order.
    explicit CKeyDef(const std::vector<uint32>& virtualKeys);
    // Key text: up to three names or "@code" words.
    explicit CKeyDef(const CZQString& keyText);

    bool Serialize(CInOut& archive) override;

    void SetChar(uint16 character) { m_WChar = character; }
    uint16 GetChar() const { return m_WChar; }
    char GetCharA() const { return static_cast<char>(m_WChar & 0xFF); }
    int32 GetKeyCount() const { return m_ScanCodeCount; }
    // Code n; -1 outside 0 .. count - 1.
    int32 GetKey(int32 index) const;
    // The virtual key of code n; 0 outside 0 .. count - 1.
    uint32 GetVirtualKey(int32 index) const;

    // Whether this definition's codes are all among other's; count in: -1
    // asks for equal counts as well; count out: how many were found.
    bool MatchKeys(const CKeyDef& other, int32& count) const;
    // The same keys; the character does not count.
    static bool Matches(const CKeyDef& a, const CKeyDef& b);
    static bool ContainsAll(const CKeyDef& a, const CKeyDef& b);
    bool Contains(const CKeyDef& other) const;
    // Strict order for sorted binding tables.
    static bool Less(const CKeyDef& a, const CKeyDef& b);
    CKeyDef WithoutMouseButtons() const;
    bool AllKeysHeld(const std::map<uint32, uint32>& heldKeys) const;
    // The character counts here, as for a copy.
    bool operator==(const CKeyDef& other) const;
    // The key bound to a program key function ("KD_ESCAPE") in layout 0 of
    // the program's key table, or to a console line ("/game/togglepause") in
    // the console's active layout; false when none is bound or neither exists
    // (defined with the key table, which keeps the bindings).
    static bool GetActionKeyDef(const char* action, CKeyDef& key);
    static bool GetConsoleKeyDef(const char* command, CKeyDef& key);
    // Whether the mission script claims the GUI key code of the first key
    // (defined with the trigger engine, which keeps the claimed codes).
    static bool IsClaimedByTriggers(const CKeyDef& key, const CTriggerEngine* engine);

    // The localised names (text GUIDs 1631000 + virtual key), modifiers
    // first; the core's text engine, or the given one.
    CZQStringW GetDisplayName() const;
    CZQStringW GetDisplayName(const CTextEngine* texts) const;
    // The platform's key names, modifiers first; "(v)" for a key without one.
    CZQStringW GetSystemName() const;
    bool HasSystemNames() const;
    // The fixed internal names in stored order ("CONTROL S").
    CZQString GetInternalName() const;

    static int32 VirtualKeyToScanCode(uint32 virtualKey);
    static uint32 ScanCodeToVirtualKey(int32 code);
    // Entry v of the 256 internal key names; "" outside 0..255.
    static const char* GetKeyName(int32 virtualKey);
    static bool ParseKeyText(const CZQString& text, CKeyDef& key);

private:
    void SortCodes();

    uint16 m_WChar = 0;
    int32 m_ScanCodes[kMaxKeys] = {0, 0, 0};
    int32 m_ScanCodeCount = 0;
};

// Writes "keyboardlayout_" + layout name + ".txt" into the current folder:
// 256 lines, one per virtual key, Latin-1, each ending in CR LF. Returns the
// file name, empty when it could not be opened. Starts no program.
CZQString DumpKeyboardLayout();
