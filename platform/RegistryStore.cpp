/*
 * Stores typed values under names in a text file, one value to a line. OpenRegistryKeyFile
 * prepares the folder and the file and hands out a RegistryKey, which holds the path, the header
 * line and a lock but no values. A query parses the file through ReadValues and ParseLine and
 * takes the first matching name; a write parses it the same way, changes the list and passes all
 * of it to WriteValues. Quote and Unquote must stay exact opposites, or a stored text would come
 * back changed.
 */
#include "platform/RegistryStore.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/File.h"
#include "platform/WideString.h"

namespace Platform
{

struct RegistryKey
{
    std::string m_File;
    std::string m_Header;
    // Held over a whole query and over the whole read, change and replace of a write, so two
    // threads writing through one handle can not lose each other's value.
    std::mutex m_Lock;
};

namespace
{

struct SValue
{
    std::string m_Name;  // UTF-8
    DWORD m_Type = REG_SZ;
    std::string m_Text;  // UTF-8, for REG_SZ
    uint32 m_Number = 0; // for REG_DWORD
};

// Uses the same mode for ill-formed text as ToUtf16, since a text passes through one when stored
// and through the other when queried.
std::string ToUtf8(const WCHAR* text, ptrdiff_t len = -1)
{
    return Utf16ToUtf8(text, len, EUtfInvalid::Escape);
}

std::u16string ToUtf16(const std::string& text)
{
    return Utf8ToUtf16(text.c_str(), static_cast<ptrdiff_t>(text.size()), EUtfInvalid::Escape);
}

// Value names match without regard to the case of ASCII letters.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Line breaks have to be escaped because ReadValues splits the file at them; a raw one would cut
// the value in two.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at pos (at the opening quote); pos ends behind
// the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"') {
        return false;
    }
    text.clear();
    // The text "a\"b" with its quotes is six characters long: it yields a"b and leaves pos at 6.
    // On failure pos stays where it was, but text may hold a part.
    for (size_t i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            if (++i >= line.size()) {
                return false;
            }
            const char e = line[i];
            // Only n and r have a meaning of their own; any other escaped character stands for
            // itself, which covers the backslash and the quote.
            text += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            text += c;
        }
    }
    return false;
}

// For "selectedProfile"=dword:00000003 the name ends with pos at 17, on the equals sign; the
// number's digits start at 24. Nothing may follow the value, so a line with trailing text is
// refused.
bool ParseLine(const std::string& line, SValue& value)
{
    size_t pos = 0;
    if (!Unquote(line, pos, value.m_Name) || pos >= line.size() || line[pos] != '=') {
        return false;
    }
    ++pos;
    if (pos < line.size() && line[pos] == '"') {
        value.m_Type = REG_SZ;
        return Unquote(line, pos, value.m_Text) && pos == line.size();
    }
    static const char kDword[] = "dword:";
    // pos is at most the line's length here, which compare accepts; a position beyond it would
    // throw.
    if (line.compare(pos, sizeof(kDword) - 1, kDword) != 0) {
        return false;
    }
    pos += sizeof(kDword) - 1;
    const std::string digits = line.substr(pos);
    // Checked before the conversion because std::stoul throws on text without digits and also
    // accepts blanks, signs and a 0x prefix. Eight hex digits are the most that fit 32 bits.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    value.m_Type = REG_DWORD;
    value.m_Number = static_cast<uint32>(std::stoul(digits, nullptr, 16));
    return true;
}

// Lines that are no value (the header, blank or damaged lines) are skipped.
std::vector<SValue> ReadValues(const RegistryKey& key)
{
    std::vector<SValue> values;
    std::ifstream in(key.m_File, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Lets a file saved with CR LF line ends be read too. A carriage return belonging to a
        // text is stored escaped, so none is lost here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        SValue value;
        if (ParseLine(line, value)) {
            values.push_back(std::move(value));
        }
    }
    return values;
}

bool WriteValues(const RegistryKey& key, const std::vector<SValue>& values)
{
    // The file is built anew from the key's own header and the given values; nothing else from the
    // old file is carried over.
    std::string text = key.m_Header + "\n";
    for (const SValue& value : values) {
        text += Quote(value.m_Name) + "=";
        if (value.m_Type == REG_DWORD) {
            char digits[16];
            std::snprintf(digits, sizeof(digits), "dword:%08x", value.m_Number);
            text += digits;
        } else {
            text += Quote(value.m_Text);
        }
        text += "\n";
    }
    return WriteFileAtomically(key.m_File, text.data(), text.size());
}

// Creates the missing folders from the top down by calling itself on the parent first. For
// /a/b/c.txt with only /a present, it checks /a/b, finds /a through the inner call and then makes
// /a/b. The folders are open to their owner only.
bool MakeFoldersFor(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    const std::string folder = file.substr(0, slash);
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    if (!MakeFoldersFor(folder)) {
        return false;
    }
    // When mkdir fails, the folder may have been created by another process since the first check,
    // so an existing folder still counts as success.
    return ::mkdir(folder.c_str(), 0700) == 0 || (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// Gives a path that access can test in each case: "." for a bare file name and "/" for a file in
// the root.
std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace

HKEY OpenRegistryKeyFile(const std::string& file, const std::u16string& keyName)
{
    if (file.empty() || !MakeFoldersFor(file)) {
        return nullptr;
    }
    // Writes replace the file through a rename, so the folder must be writable.
    if (::access(FolderOf(file).c_str(), W_OK) != 0) {
        return nullptr;
    }
    auto* key = new RegistryKey;
    key->m_File = file;
    key->m_Header = "[" + ToUtf8(keyName.c_str(), static_cast<ptrdiff_t>(keyName.size())) + "]";
    struct stat info;
    if (::stat(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || ::access(file.c_str(), R_OK | W_OK) != 0) {
            delete key;
            return nullptr;
        }
    } else if (!WriteValues(*key, {})) {
        delete key;
        return nullptr;
    }
    return key;
}

LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (key == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    if (name == nullptr || (data != nullptr && size == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> guard(key->m_Lock);
    const std::string wanted = ToUtf8(name);
    for (const SValue& value : ReadValues(*key)) {
        if (!SameName(value.m_Name, wanted)) {
            continue;
        }
        std::vector<BYTE> bytes;
        if (value.m_Type == REG_DWORD) {
            bytes.resize(4);
            std::memcpy(bytes.data(), &value.m_Number, 4);
        } else {
            std::u16string text = ToUtf16(value.m_Text);
            // The terminating NUL counts in the size: "eng" needs four units, which is 8 bytes.
            text.push_back(0);
            bytes.resize(text.size() * sizeof(WCHAR));
            std::memcpy(bytes.data(), text.data(), bytes.size());
        }
        if (type != nullptr) {
            *type = value.m_Type;
        }
        const DWORD needed = static_cast<DWORD>(bytes.size());
        if (data == nullptr) {
            if (size != nullptr) {
                *size = needed;
            }
            return ERROR_SUCCESS;
        }
        // The caller's room must be read before the needed size overwrites it. With room 6 and 8
        // bytes needed, size becomes 8, data stays untouched and the caller can retry with a
        // larger buffer.
        const DWORD room = *size;
        *size = needed;
        if (room < needed) {
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, bytes.data(), needed);
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD type, const BYTE* data, DWORD size)
{
    if (key == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    if (name == nullptr || (data == nullptr && size != 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    SValue value;
    value.m_Name = ToUtf8(name);
    value.m_Type = type;
    if (type == REG_DWORD) {
        if (size != 4) {
            return ERROR_INVALID_PARAMETER;
        }
        // data can not be null here: size is 4, and null data with a size other than 0 was refused
        // above.
        std::memcpy(&value.m_Number, data, 4);
    } else if (type == REG_SZ) {
        // Counts whole UTF-16 units, so an odd last byte is dropped: 7 bytes give 3 units. The
        // copy goes through memcpy because data is a byte pointer with no promised alignment.
        std::u16string text(size / sizeof(WCHAR), 0);
        if (!text.empty()) {
            std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
        }
        const size_t end = text.find(char16_t(0));
        if (end != std::u16string::npos) {
            text.resize(end);
        }
        value.m_Text = ToUtf8(text.c_str(), static_cast<ptrdiff_t>(text.size()));
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> guard(key->m_Lock);
    std::vector<SValue> values = ReadValues(*key);
    bool replaced = false;
    for (SValue& old : values) {
        if (SameName(old.m_Name, value.m_Name)) {
            // The name keeps the spelling it was first stored with.
            old.m_Type = value.m_Type;
            // Both fields are taken over, so a value can change its type; the one the new type
            // does not use is empty or 0.
            old.m_Text = value.m_Text;
            old.m_Number = value.m_Number;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        values.push_back(value);
    }
    return WriteValues(*key, values) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegFlushKey(HKEY key)
{
    return key == nullptr ? ERROR_INVALID_HANDLE : ERROR_SUCCESS;
}

// The lock goes away with the key, so no other thread may still be inside a call with this handle.
LONG RegCloseKey(HKEY key)
{
    if (key == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

} // namespace Platform
