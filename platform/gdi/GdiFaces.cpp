/*
 * Turns a face name and style into a font file by ranking the faces that one fontconfig
 * configuration lists. Both public functions go through a single registry, whose mutex is held for
 * the whole call, so its private helpers rely on the lock being taken already. A lookup swaps the
 * known Windows names for a DejaVu family, then tries the family, then the game's own. Files added
 * at run time join the same configuration and are remembered by path, which makes them win ties.
 */
#include "platform/gdi/GdiFaces.h"

#include "platform/DebugOutput.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace Platform::Gdi
{
namespace
{

enum class EKind : uint8
{
    Sans,
    Serif,
    Mono,
};

struct SSubstitute
{
    const char* m_Name;
    EKind m_Kind;
};

// The Windows faces the GUI's font definitions name. Sans faces become the
// game's family; serif and mono faces the matching DejaVu family where the
// system has it.
const SSubstitute kSubstitutes[] = {
    {"Arial", EKind::Sans},
    {"Arial Bold", EKind::Sans},
    {"MS Sans Serif", EKind::Sans},
    // The text engine's fallback font spells it without the blank.
    {"MS Sanserif", EKind::Sans},
    {"Microsoft Sans Serif", EKind::Sans},
    {"Tahoma", EKind::Sans},
    {"Verdana", EKind::Sans},
    {"Times New Roman", EKind::Serif},
    {"Courier New", EKind::Mono},
};

// Ignores case but not length: "ARIAL" matches the entry "Arial", "Arial Black" does not.
bool EqualNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// One listed face with the values Choose ranks by. The defaults stand in for properties that the
// font's pattern lacks, so a face without an integer weight counts as regular.
struct SCandidate
{
    std::string m_Path;
    int32 m_Index = 0;
    std::string m_Family;
    int32 m_Weight = FC_WEIGHT_REGULAR;
    bool m_Italic = false;
    bool m_Private = false;
};

class CFaceRegistry
{
public:
    // Built at first use; the language guarantees that threads racing here still construct a
    // single registry.
    static CFaceRegistry& Get()
    {
        static CFaceRegistry registry;
        return registry;
    }

    // Only takes the lock. RegisterGameFamily calls AddFileLocked instead, because std::mutex must
    // not be locked twice by one thread.
    int32 AddFile(const char* path)
    {
        std::lock_guard lock(m_Mutex);
        return AddFileLocked(path);
    }

    // Tries the families in turn and writes out only on success. "Courier New" gives DejaVu Sans
    // Mono, then DejaVu Sans; a name outside the table gives that name, then DejaVu Sans.
    bool Resolve(const std::string& name, bool bold, bool italic, SFaceChoice& out)
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Config)
            return false;
        // Has to come before the first Choose, which looks up the private paths while it ranks.
        RegisterGameFamily();
        std::string family = name;
        for (const SSubstitute& substitute : kSubstitutes) {
            if (!EqualNoCase(name, substitute.m_Name))
                continue;
            // From here on the Windows name is out of the search, even where such a font is
            // installed: a system without the serif or mono family goes on to the game's.
            family = kGameFamily;
            const char* system = substitute.m_Kind == EKind::Serif  ? "DejaVu Serif"
                                 : substitute.m_Kind == EKind::Mono ? "DejaVu Sans Mono"
                                                                    : kGameFamily;
            if (Choose(system, bold, italic, out))
                return true;
            break;
        }
        if (Choose(family, bold, italic, out))
            return true;
        if (Choose(kGameFamily, bold, italic, out))
            return true;
        if (!m_MissingLogged) {
            m_MissingLogged = true;
            OutputDebugString("gdi: fontconfig finds no face of \"DejaVu Sans\"; install fonts-dejavu-core "
                              "(tools/deps.sh)\n");
        }
        return false;
    }

private:
    // At the end of the process, since fontconfig keeps its faces' data
    // where a leak checker can not follow the pointers.
    ~CFaceRegistry()
    {
        if (m_Config)
            FcConfigDestroy(m_Config);
        m_Config = nullptr;
    }
    CFaceRegistry()
    {
        // A configuration of the registry's own, not fontconfig's current one. If it does not
        // load, m_Config stays null and later calls return 0 or false.
        m_Config = FcInitLoadConfigAndFonts();
        if (!m_Config)
            OutputDebugString("gdi: fontconfig's configuration does not load\n");
    }

    // The caller holds m_Mutex. A null or empty path gives 0, as does a file that fontconfig
    // refuses.
    int32 AddFileLocked(const char* path)
    {
        if (!m_Config || !path || !*path)
            return 0;
        const FcChar8* file = reinterpret_cast<const FcChar8*>(path);
        // Counts the faces first, so that a file that is no font changes
        // nothing.
        int count = 0;
        // Asks for face 0 only, but count receives the number of faces in the whole file.
        FcPattern* first = FcFreeTypeQuery(file, 0, nullptr, &count);
        if (!first)
            return 0;
        FcPatternDestroy(first);
        if (count <= 0 || !FcConfigAppFontAddFile(m_Config, file))
            return 0;
        m_PrivateFiles.insert(path);
        return count;
    }

    // The files of the game's family join the private faces at first use, as
    // the game's own fonts would.
    void RegisterGameFamily()
    {
        if (m_GameRegistered)
            return;
        // Set before the work, so the search runs once even when it finds nothing.
        m_GameRegistered = true;
        for (int32 weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kGameFamily));
            FcPatternAddInteger(pattern, FC_WEIGHT, weight);
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
            // FcFontMatch expects a pattern that has been through both substitutions, the
            // configuration's rules first and the defaults after them.
            FcConfigSubstitute(m_Config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(m_Config, pattern, &result);
            FcPatternDestroy(pattern);
            if (!match)
                continue;
            FcChar8* file = nullptr;
            // FcFontMatch answers with the nearest font it has, which may be of another family;
            // without this check a stranger's file would become private. The file string belongs
            // to match, so it is used before match is destroyed.
            if (HasFamily(match, kGameFamily) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                AddFileLocked(reinterpret_cast<const char*>(file));
            FcPatternDestroy(match);
        }
    }

    // A font can carry several family names, so the values are tried until fontconfig has no more.
    static bool HasFamily(FcPattern* pattern, const std::string& family)
    {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            if (EqualNoCase(family, reinterpret_cast<const char*>(value)))
                return true;
        }
        return false;
    }

    // The faces of a family: the private ones and the system's, with the
    // style closest to the request; private faces win a tie, then the path.
    bool Choose(const std::string& family, bool bold, bool italic, SFaceChoice& out)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // The listed fonts carry only the properties named here, so whatever is read below must be
        // in this list. The null pointer ends it.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                                FC_FONTFORMAT, static_cast<char*>(nullptr));
        // Listing does not substitute a similar font as matching does, so an unknown family ends
        // with no candidates and Resolve can try the next one.
        FcFontSet* set = FcFontList(m_Config, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (!set)
            return false;
        std::vector<SCandidate> candidates;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            // HasFamily uses the same comparison as the loop that fills m_Family below, so that
            // loop is sure to find a name.
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !HasFamily(font, family))
                continue;
            // Outline faces only: GDI's sizes scale freely.
            FcChar8* format = nullptr;
            if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
                strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
                continue;
            // A request has no width to choose by, so condensed and expanded faces of the family
            // are left out. A font that states no width counts as normal.
            int width = FC_WIDTH_NORMAL;
            if (FcPatternGetInteger(font, FC_WIDTH, 0, &width) == FcResultMatch && width != FC_WIDTH_NORMAL)
                continue;
            SCandidate candidate;
            candidate.m_Path = reinterpret_cast<const char*>(file);
            int index = 0;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            candidate.m_Index = index;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &candidate.m_Weight);
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            // Oblique faces count as italic too.
            candidate.m_Italic = slant != FC_SLANT_ROMAN;
            candidate.m_Private = m_PrivateFiles.count(candidate.m_Path) != 0;
            FcChar8* name = nullptr;
            // Keeps the font's own spelling: a request for "dejavu sans" is answered with "DejaVu
            // Sans".
            for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                if (EqualNoCase(family, reinterpret_cast<const char*>(name))) {
                    candidate.m_Family = reinterpret_cast<const char*>(name);
                    break;
                }
            }
            candidates.push_back(std::move(candidate));
        }
        // The candidates hold copies of the strings, which belong to the set.
        FcFontSetDestroy(set);
        if (candidates.empty())
            return false;
        const int32 target = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        // The smallest key wins, compared from the left. Fontconfig's regular is 80 and bold 200,
        // so for a bold request a face of 200 (distance 0) beats one of 210 (distance 10), and one
        // of 180 loses to both because it is not bold at all. Path and index make the result
        // independent of the listing order.
        auto key = [&](const SCandidate& c) {
            return std::make_tuple((c.m_Weight >= FC_WEIGHT_BOLD) != bold, c.m_Italic != italic,
                                   std::abs(c.m_Weight - target), !c.m_Private, c.m_Path, c.m_Index);
        };
        const SCandidate& best = *std::min_element(candidates.begin(), candidates.end(),
                                                   [&](const SCandidate& a, const SCandidate& b) {
                                                       return key(a) < key(b);
                                                   });
        out.m_Path = best.m_Path;
        out.m_Index = best.m_Index;
        out.m_Family = best.m_Family;
        // Describes the file found, not the request: a bold request met by a regular face gives
        // false here.
        out.m_Bold = best.m_Weight >= FC_WEIGHT_BOLD;
        out.m_Italic = best.m_Italic;
        return true;
    }

    // Guards the members below and the fontconfig calls made on m_Config.
    std::mutex m_Mutex;
    FcConfig* m_Config = nullptr;
    std::set<std::string> m_PrivateFiles;
    bool m_GameRegistered = false;
    bool m_MissingLogged = false;
};

} // namespace

bool ResolveFace(const std::string& name, bool bold, bool italic, SFaceChoice& out)
{
    return CFaceRegistry::Get().Resolve(name, bold, italic, out);
}

int32 AddPrivateFontFile(const char* path)
{
    return CFaceRegistry::Get().AddFile(path);
}

} // namespace Platform::Gdi
