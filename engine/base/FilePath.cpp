/*
 * Turns a path text into folder, name and extension and joins them again, with one set of template
 * code for both character widths. Normalise brings the text into one separator style, Split cuts
 * it and removes the base from the front of the folder, and GetFolder and GetFullPath build the
 * results from the stored parts. Split reads the base, so the base has to be set before the path.
 * New objects take their flags and base from defaults that each width keeps for itself.
 */
#include "engine/base/FilePath.h"

#include "platform/FileSystem.h"

char CFilePathChars<char>::ToLower(char c)
{
    // Where char is signed, the umlaut codes are negative and would never equal 0xC4, 0xD6 or
    // 0xDC.
    const unsigned char u = (unsigned char)c;
    if (u >= 'A' && u <= 'Z') {
        return char(u - 'A' + 'a');
    }
    // The umlauts of the game's code page: Ä Ö Ü.
    if (u == 0xC4 || u == 0xD6 || u == 0xDC) {
        return char(u + 0x20);
    }
    return c;
}

std::string CFilePathChars<char>::CurrentDirectory()
{
    return Platform::GetCurrentDirectoryString();
}

WCHAR CFilePathChars<WCHAR>::ToLower(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') ? WCHAR(c - u'A' + u'a') : c;
}

std::u16string CFilePathChars<WCHAR>::CurrentDirectory()
{
    return Platform::GetCurrentDirectoryStringW();
}

namespace {

template <class TChar>
bool IsSeparatorChar(TChar c)
{
    return c == TChar('/') || c == TChar('\\');
}

// The base starts as ".", which SetBase resolves anew for each object, so until SetDefaultBase is
// called a new path follows the current folder of that moment.
template <class TChar>
struct CDefaults {
    bool m_LowerCase = true;
    bool m_ForwardSeparators = true;
    std::basic_string<TChar> m_Base = std::basic_string<TChar>(1, TChar('.'));
};

template <class TChar>
CDefaults<TChar>& Defaults()
{
    // Made on first use, so path objects constructed during static initialisation already find
    // their defaults.
    static CDefaults<TChar> s_Defaults;
    return s_Defaults;
}

// Only the exact text "." counts. "./" is ordinary text, which Normalise reduces to an empty base.
template <class TChar>
bool IsDot(std::basic_string_view<TChar> text)
{
    return text.size() == 1 && text[0] == TChar('.');
}

// Replaces every occurrence of `from` by `to`, searching on after each insert.
template <class TChar>
void ReplaceAll(std::basic_string<TChar>& text, std::basic_string_view<TChar> from, std::basic_string_view<TChar> to)
{
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::basic_string<TChar>::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// Lets Collapse write its patterns once as narrow literals; meant for ASCII, since each char is
// converted by value.
template <class TChar>
std::basic_string<TChar> Widen(const char* text)
{
    std::basic_string<TChar> out;
    for (; *text != 0; ++text) {
        out.push_back(TChar(*text));
    }
    return out;
}

} // namespace

template <class TChar>
CFilePathBase<TChar>::CFilePathBase()
    : CFilePathBase(View(), Defaults<TChar>().m_LowerCase, Defaults<TChar>().m_ForwardSeparators)
{
}

template <class TChar>
CFilePathBase<TChar>::CFilePathBase(View path)
    : CFilePathBase(path, Defaults<TChar>().m_LowerCase, Defaults<TChar>().m_ForwardSeparators)
{
}

template <class TChar>
CFilePathBase<TChar>::CFilePathBase(View path, bool lowerCase, bool forwardSeparators)
    : m_LowerCase(lowerCase), m_ForwardSeparators(forwardSeparators)
{
    // Base before path: SetPath splits at once and compares the folder with m_Base.
    SetBase(Defaults<TChar>().m_Base);
    SetPath(path);
}

template <class TChar>
typename CFilePathBase<TChar>::String CFilePathBase<TChar>::Normalise(View text) const
{
    const TChar separator = GetSeparator();
    const TChar other = m_ForwardSeparators ? TChar('\\') : TChar('/');
    // A Linux absolute path keeps its root; a leading "\" is no root here.
    const bool root = !text.empty() && text.front() == TChar('/');

    String out(text);
    for (TChar& c : out) {
        if (c == other) {
            c = separator;
        }
    }
    // Strips any mix of leading dots and separators: "./data/a.txt" becomes "data/a.txt", and a
    // leading "../" is dropped in the same way.
    size_t first = 0;
    while (first < out.size() && (IsSeparatorChar(out[first]) || out[first] == TChar('.'))) {
        ++first;
    }
    size_t last = out.size();
    while (last > first && IsSeparatorChar(out[last - 1])) {
        --last;
    }
    out = out.substr(first, last - first);
    if (root) {
        out.insert(out.begin(), separator);
    }
    return out;
}

template <class TChar>
void CFilePathBase<TChar>::SetPath(View path)
{
    m_Path = Normalise(path);
    Split();
}

// Stores the base without splitting again: the folder of a path set earlier stays as it was cut
// until the next SetPath.
template <class TChar>
void CFilePathBase<TChar>::SetBase(View base)
{
    if (!IsDot(base)) {
        m_Base = Normalise(base);
    } else {
        m_Base = Normalise(CFilePathChars<TChar>::CurrentDirectory());
        // An empty current folder stays empty, because a lone separator would make GetFullPath
        // turn relative folders into root folders.
        if (!m_Base.empty()) {
            m_Base.push_back(GetSeparator());
        }
    }
}

template <class TChar>
void CFilePathBase<TChar>::SetExtension(View extension)
{
    // The extension is always the tail of the stored path.
    m_Path.resize(m_Path.size() - m_Extension.size());
    // Taken as given, without normalising or adding a dot. Folder and name do not depend on it, so
    // no new Split is needed: "a.txt" with ".dat" becomes "a.dat".
    m_Extension = String(extension);
    m_Path += m_Extension;
}

template <class TChar>
void CFilePathBase<TChar>::Split()
{
    const TChar separator = GetSeparator();
    // Lower-cased copies serve only for matching. The parts are cut from m_Path and keep their
    // case, which works because the fold replaces one character by one and leaves all positions
    // valid.
    String work = m_Path;
    String base = m_Base;
    if (m_LowerCase) {
        for (TChar& c : work) {
            c = CFilePathChars<TChar>::ToLower(c);
        }
        for (TChar& c : base) {
            c = CFilePathChars<TChar>::ToLower(c);
        }
    }
    m_Folder.clear();
    m_Name.clear();
    m_Extension.clear();
    m_AbsoluteOutsideBase = false;

    // Work is shortened after each cut, so the next search sees only what is left:
    // "Data/Maps/a.b.txt" gives ".txt", then "a.b", then the folder "Data/Maps".
    const size_t dot = work.rfind(TChar('.'));
    if (dot != String::npos) {
        m_Extension = m_Path.substr(dot);
        m_Name = m_Path.substr(0, dot);
        work.resize(dot);
    }
    const size_t slash = work.rfind(separator);
    if (slash != String::npos) {
        m_Name = m_Path.substr(slash + 1, work.size() - slash - 1);
        m_Folder = m_Path.substr(0, slash);
        work.resize(slash);
    }
    if (dot == String::npos && slash == String::npos) {
        // Neither dot nor separator: the whole text is the name.
        m_Name = m_Path;
    }

    const bool drive = work.find(TChar(':')) != String::npos;
    const bool root = HasRoot();
    if (!drive && !root) {
        return;
    }
    // The base is matched without its trailing separators and only where it
    // ends at a folder boundary: "C:/Games/X" is not the base of "C:/Games/Xtra".
    while (!base.empty() && IsSeparatorChar(base.back())) {
        base.pop_back();
    }
    // Assumed to be outside until the base is really found; the returns below rely on this. A
    // colon elsewhere than second place still starts the search but does not make the path
    // absolute.
    m_AbsoluteOutsideBase = root || (work.size() >= 2 && work[1] == TChar(':'));
    // An empty text is found at position 0 of any folder, so without this return "/usr/a.txt"
    // would count as lying below a base that does not exist.
    if (base.empty()) {
        return;
    }
    size_t found = work.find(base);
    while (found != String::npos) {
        const size_t end = found + base.size();
        const bool boundary = end == work.size() || IsSeparatorChar(work[end]);
        // A Linux base is a root folder: it can only stand at the front.
        if (boundary && (drive || found == 0)) {
            break;
        }
        // With a drive, the base may stand further in, so a match that fails the boundary test
        // moves the search on by one character.
        found = drive ? work.find(base, found + 1) : String::npos;
    }
    if (found == String::npos) {
        return;
    }
    m_AbsoluteOutsideBase = false;
    // Work and m_Folder have the same length here, so the position fits both. With base
    // "C:/Games/X", the folder "C:/Games/X/Data" becomes "/Data"; GetFolder strips the leading
    // separator later.
    const size_t from = found + base.size();
    m_Folder = from < m_Folder.size() ? m_Folder.substr(from) : String();
    if (m_Folder.empty()) {
        // A file directly in the base gets the folder ".", so GetFolder(true) gives "./a.txt"; the
        // join in GetFullPath collapses "/./" again.
        m_Folder = String(1, TChar('.'));
    }
}

template <class TChar>
typename CFilePathBase<TChar>::String CFilePathBase<TChar>::GetFileName(bool withExtension) const
{
    return withExtension ? m_Name + m_Extension : m_Name;
}

template <class TChar>
typename CFilePathBase<TChar>::String CFilePathBase<TChar>::Collapse(String text)
{
    // The triple pass has to come first: ReplaceAll goes on behind its insert, so the double pass
    // alone would leave "//" of "///".
    ReplaceAll<TChar>(text, Widen<TChar>("///"), Widen<TChar>("/"));
    ReplaceAll<TChar>(text, Widen<TChar>("//"), Widen<TChar>("/"));
    ReplaceAll<TChar>(text, Widen<TChar>("\\\\\\"), Widen<TChar>("\\"));
    ReplaceAll<TChar>(text, Widen<TChar>("\\\\"), Widen<TChar>("\\"));
    ReplaceAll<TChar>(text, Widen<TChar>("\\.\\"), Widen<TChar>("\\"));
    ReplaceAll<TChar>(text, Widen<TChar>("/./"), Widen<TChar>("/"));
    return text;
}

template <class TChar>
bool CFilePathBase<TChar>::HasRoot() const
{
    // Normalising strips every other leading separator.
    return !m_Path.empty() && IsSeparatorChar(m_Path.front());
}

template <class TChar>
typename CFilePathBase<TChar>::String CFilePathBase<TChar>::GetFolder(bool withFile) const
{
    String out = m_Folder;
    if (withFile) {
        out.push_back(GetSeparator());
        out += m_Name;
        out += m_Extension;
    }
    out = Collapse(out);
    // A path without a folder was joined as "/a.txt" above; stripping makes it the relative
    // "a.txt" again. Only a rooted path outside the base gets its separator back below.
    size_t first = 0;
    while (first < out.size() && IsSeparatorChar(out[first])) {
        ++first;
    }
    out.erase(0, first);
    if (m_AbsoluteOutsideBase && HasRoot()) {
        out.insert(out.begin(), GetSeparator());
    }
    return out;
}

template <class TChar>
typename CFilePathBase<TChar>::String CFilePathBase<TChar>::GetFullPath(bool withFile) const
{
    // Joining an empty base would turn the relative folder into a root folder.
    if (m_AbsoluteOutsideBase || m_Base.empty()) {
        return GetFolder(withFile);
    }
    String out = m_Base;
    // A base taken from "." already ends in a separator, one given as text does not. Adding one in
    // both cases is fine, since Collapse reduces the pair to one.
    out.push_back(GetSeparator());
    out += GetFolder(withFile);
    return Collapse(out);
}

template <class TChar>
void CFilePathBase<TChar>::SetDefaultBase(View base)
{
    CDefaults<TChar>& defaults = Defaults<TChar>();
    // Resolves "." now, so later changes of the current folder no longer affect new paths.
    defaults.m_Base = IsDot(base) ? CFilePathChars<TChar>::CurrentDirectory() : String(base);
    GetShared().SetBase(defaults.m_Base);
}

template <class TChar>
const typename CFilePathBase<TChar>::String& CFilePathBase<TChar>::GetDefaultBase()
{
    return Defaults<TChar>().m_Base;
}

// Affects only objects made afterwards; the shared object keeps its flags once it exists.
template <class TChar>
void CFilePathBase<TChar>::SetDefaultLowerCase(bool lowerCase)
{
    Defaults<TChar>().m_LowerCase = lowerCase;
}

template <class TChar>
bool CFilePathBase<TChar>::GetDefaultLowerCase()
{
    return Defaults<TChar>().m_LowerCase;
}

template <class TChar>
void CFilePathBase<TChar>::SetDefaultForwardSeparators(bool forward)
{
    Defaults<TChar>().m_ForwardSeparators = forward;
}

template <class TChar>
bool CFilePathBase<TChar>::GetDefaultForwardSeparators()
{
    return Defaults<TChar>().m_ForwardSeparators;
}

template <class TChar>
CFilePathBase<TChar>& CFilePathBase<TChar>::GetShared()
{
    // Takes its flags from the defaults at the first call, which may come from SetDefaultBase, so
    // the flag defaults must be set before that to reach it.
    static CFilePathBase<TChar> s_Shared;
    return s_Shared;
}

// The members are defined only here and the header declares both widths extern, so another
// character type needs its own line here and a CFilePathChars specialisation.
template class CFilePathBase<char>;
template class CFilePathBase<WCHAR>;
