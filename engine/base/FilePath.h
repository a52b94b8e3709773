#pragma once
// Path objects split a path text into folder, name and extension relative to
// a base folder, and join the parts again in one separator style. The rules
// (normalise, split, collapse) are written once as a template over the
// character type: the narrow CFilePath lives here, the wide CFilePathW of the
// file layer derives from CFilePathBase<WCHAR>.
//
// The engine was written for drive-letter paths. On Linux a path that begins
// with "/" is absolute too: normalising keeps one leading separator for it,
// the base is only cut from its front, and the folder of such a path keeps
// its root when it does not lie below the base.

#include <string>
#include <string_view>

#include "platform/PlatformTypes.h"

// Character services the path rules need, one specialisation per width.
template <class TChar>
struct CFilePathChars;

template <>
struct CFilePathChars<char> {
    // The engine string's narrow lower-case fold (ASCII letters and the three umlauts).
    static char ToLower(char c);
    static std::string CurrentDirectory();
};

template <>
struct CFilePathChars<WCHAR> {
    // The engine string's wide lower-case fold (ASCII letters only).
    static WCHAR ToLower(WCHAR c);
    static std::u16string CurrentDirectory();
};

template <class TChar>
class CFilePathBase {
public:
    using String = std::basic_string<TChar>;
    using View = std::basic_string_view<TChar>;

    // An empty path with the process-wide defaults.
    CFilePathBase();
    // Flags and base from the process-wide defaults; the path is normalised and split.
    explicit CFilePathBase(View path);
    // The same with explicit lower-case matching and separator style.
    CFilePathBase(View path, bool lowerCase, bool forwardSeparators);
    // The forms below take the engine strings too; a null pointer is the empty text.
    explicit CFilePathBase(const TChar* path) : CFilePathBase(AsView(path)) {}
    CFilePathBase(const TChar* path, bool lowerCase, bool forwardSeparators)
        : CFilePathBase(AsView(path), lowerCase, forwardSeparators)
    {
    }

    // Stores a new path, normalises and splits it.
    void SetPath(View path);
    // "." takes the current folder (normalised, with a trailing separator);
    // any other text is normalised and taken as it is.
    void SetBase(View base);
    // Replaces the extension (with its dot, "" removes it); folder and name stay.
    void SetExtension(View extension);
    void SetPath(const TChar* path) { SetPath(AsView(path)); }
    void SetBase(const TChar* base) { SetBase(AsView(base)); }
    void SetExtension(const TChar* extension) { SetExtension(AsView(extension)); }

    // The extension with its dot, "" when there is none.
    const String& GetExtension() const { return m_Extension; }
    String GetFileName(bool withExtension) const;
    // The folder (with the separator, name and extension when asked), collapsed,
    // relative: leading separators stripped, except the root of a Linux
    // absolute folder that does not lie below the base.
    String GetFolder(bool withFile) const;
    // Base, separator and GetFolder joined and collapsed; an absolute folder
    // outside the base, or any folder when there is no base, comes on its own.
    String GetFullPath(bool withFile) const;

    const String& GetPath() const { return m_Path; }
    const String& GetBase() const { return m_Base; }
    // The folder as split: relative to the base when the path held it.
    const String& GetFolderPart() const { return m_Folder; }
    bool IsLowerCaseMatching() const { return m_LowerCase; }
    bool IsForwardSeparators() const { return m_ForwardSeparators; }
    TChar GetSeparator() const { return m_ForwardSeparators ? TChar('/') : TChar('\\'); }

    // "." stands for the current folder of the process; the shared object's
    // base follows. Every path object made afterwards takes this base.
    static void SetDefaultBase(View base);
    static void SetDefaultBase(const TChar* base) { SetDefaultBase(AsView(base)); }
    static const String& GetDefaultBase();
    static void SetDefaultLowerCase(bool lowerCase);
    static bool GetDefaultLowerCase();
    static void SetDefaultForwardSeparators(bool forward);
    static bool GetDefaultForwardSeparators();
    // The one shared path object, made with an empty path on first use.
    static CFilePathBase& GetShared();

    // Replaces runs of doubled separators and "/./" as the joins need it.
    static String Collapse(String text);

protected:
    static View AsView(const TChar* text) { return text != nullptr ? View(text) : View(); }
    String Normalise(View text) const;
    void Split();
    bool HasRoot() const;

    bool m_LowerCase;
    bool m_ForwardSeparators;
    String m_Base;
    String m_Path;
    String m_Folder;
    String m_Name;
    String m_Extension;
    // The path is absolute (drive letter or Linux root) and the base was not cut from it.
    bool m_AbsoluteOutsideBase = false;
};

extern template class CFilePathBase<char>;
extern template class CFilePathBase<WCHAR>;

// The narrow path object.
class CFilePath : public CFilePathBase<char> {
public:
    using CFilePathBase<char>::CFilePathBase;
};

// Appends "\" when the text is not empty and ends in neither "/" nor "\".
template <class TChar>
void AppendSeparatorIfMissing(std::basic_string<TChar>& text)
{
    if (!text.empty() && text.back() != TChar('/') && text.back() != TChar('\\')) {
        text.push_back(TChar('\\'));
    }
}
