/*
 * Loads one language's texts, speech paths, fonts and icon sets from an XML configuration and
 * answers look-ups on them. ReadConfiguration clears the engine, hands the known child elements to
 * their readers and scans the speech folder last. Texts sit in containers that each cover a GUID
 * range; m_TextFilesLock guards their list, m_Lock the processed texts. Fonts and icon sets come
 * from the graphics manager, so what enters m_Fonts or m_Icons has to be released when it is
 * replaced or cleared. The engine constructed last is the one GetInstance returns.
 */
#include "gui/text/TextEngine.h"

#include "engine/base/FilePath.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/TextContainer.h"
#include "gui/managers/GFXManager.h"
#include "gui/text/FontContainer.h"
#include "gui/text/FontDescriptor.h"
#include "gui/text/GameFontFile.h"
#include "gui/text/TextEngineInterface.h"
#include "platform/CrtRandom.h"
#include "platform/WideString.h"

#include <algorithm>
#include <cstdlib>

namespace
{
CTextEngine* s_Instance = nullptr;

constexpr const char* kDefaultIconFile = "data/graphics/textures/interface/icons/Icons_01_48x48.tga";
constexpr int32 kDefaultIconSize = 48;
// Edge length for an icon set whose element gives no Width or Height.
constexpr int32 kIconSetDefaultSize = 16;

// A signed decimal text; values beyond the 32-bit range saturate.
int32 ReadSignedText(const CXMLNode* node)
{
    // A missing node reads as 0. Reading 64 bits lets the clamp see an excess: "4294967295" gives
    // 2147483647. Link colours with the top bit set therefore have to be written as negative
    // numbers; -1 becomes 0xFFFFFFFF.
    const CZQString text = node != nullptr ? node->GetText() : CZQString();
    const long long value = std::strtoll(text.GetString(), nullptr, 10);
    return static_cast<int32>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

CZQString Join(const CZQString& folder, const CZQString& name)
{
    CZQString path;
    path.Format("%s/%s", folder.GetString(), name.GetString());
    return path;
}

CGFXManager* GFX()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetGFXManager() : nullptr;
}
} // namespace

uint32 CTextEngine::s_LinkColor = CTextEngine::kDefaultLinkColor;
uint32 CTextEngine::s_LinkHoverColor = CTextEngine::kDefaultLinkHoverColor;

CTextEngine::CTextEngine()
{
    s_Instance = this;
    s_LinkColor = kDefaultLinkColor;
    s_LinkHoverColor = kDefaultLinkHoverColor;
}

CTextEngine::~CTextEngine()
{
    Clear();
    // A newer engine may have taken the slot since, and it must stay registered.
    if (s_Instance == this)
        s_Instance = nullptr;
}

CTextEngine* CTextEngine::GetInstance()
{
    return s_Instance;
}

CZQString CTextEngine::GetLanguageFolder() const
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetLocalisationSettings().GetLanguageFolder() : CZQString();
}

// --- Configuration ------------------------------------------------------------

bool CTextEngine::ReadConfiguration(const char* fileName, const char* variantFolder)
{
    // Runs before the file is opened, so a failed read leaves the engine empty rather than with
    // the previous texts.
    Clear();
    const CZQString path = Join(GetLanguageFolder(), CZQString(fileName != nullptr ? fileName : ""));
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_READ)) {
        CLogger::GetInstance()->Printf("GUI", "TextEngine", "ReadConfiguration", "cannot open %s", path.GetString());
        return false;
    }
    CInOut archive;
    if (!archive.Open(&file, true, true, false)) {
        CLogger::GetInstance()->Printf("GUI", "TextEngine", "ReadConfiguration", "%s is no XML text",
                                       path.GetString());
        return false;
    }
    if (archive.HasElement("Localisation") && archive.BeginElement("Localisation")) {
        archive.ForEachChild([&](const CZQString& name) {
            if (name == CZQString("Speech"))
                ReadSpeech(archive);
            else if (name == CZQString("Text"))
                ReadText(archive, variantFolder);
            else if (name == CZQString("Icons"))
                ReadIcons(archive);
            else if (name == CZQString("LinkDefaultColor"))
                s_LinkColor = static_cast<uint32>(ReadSignedText(archive.GetCurrentNode()));
            else if (name == CZQString("LinkHoverColor"))
                s_LinkHoverColor = static_cast<uint32>(ReadSignedText(archive.GetCurrentNode()));
            else if (name == CZQString("VolumeFactor"))
                m_VolumeFactor = ReadSignedText(archive.GetCurrentNode());
            else if (name == CZQString("Font"))
                ReadFont(archive);
            else if (name == CZQString("GameFont"))
                ReadGameFont(archive);
            return true;
        });
        archive.EndElement("Localisation");
    }
    if (m_TagProcessor != nullptr)
        m_TagProcessor->Notify();
    // Must follow the loop: the Speech element may stand anywhere among the children, and it sets
    // the folder that is scanned.
    ScanSpeechFolder();
    return true;
}

void CTextEngine::ReadSpeech(CInOut& archive)
{
    CZQString directory;
    if (archive.SerializeString("Directory", directory))
        m_SpeechFolder = Join(GetLanguageFolder(), directory);
}

void CTextEngine::ReadText(CInOut& archive, const char* variantFolder)
{
    CZQString fileName;
    int32 minimum = 0;
    int32 maximum = 0;
    // Read ahead of the bounds so that the message below can name the file.
    archive.SerializeString("Filename", fileName);
    // A child without both bounds names no range: skipped.
    if (!archive.SerializeInt("GUIDRangeMin", minimum) || !archive.SerializeInt("GUIDRangeMax", maximum)) {
        CLogger::GetInstance()->Printf("GUI", "TextEngine", "ReadConfiguration",
                                       "text file %s without its GUID range skipped", fileName.GetString());
        return;
    }
    // AddTextFile refuses a range that overlaps one already loaded, so of two such entries the one
    // read first wins.
    AddTextFile(Join(GetLanguageFolder(), fileName).GetString(), variantFolder, minimum, maximum);
}

void CTextEngine::ReadIcons(CInOut& archive)
{
    CZQString name;
    CZQString fileName;
    int32 width = kIconSetDefaultSize;
    int32 height = kIconSetDefaultSize;
    archive.SerializeString("Name", name);
    archive.SerializeString("Filename", fileName);
    archive.SerializeInt("Width", width);
    archive.SerializeInt("Height", height);
    CGFXManager* gfx = GFX();
    if (gfx == nullptr)
        return;
    C3DIconContainer* icons = gfx->GetIconContainer(fileName.GetString(), width, height, true);
    const auto earlier = m_Icons.find(name);
    if (earlier != m_Icons.end()) {
        gfx->ReleaseContainer(earlier->second);
        m_Icons.erase(earlier);
    }
    // Null is kept out of m_Icons, because Clear and the replacement above release its entries
    // without a test.
    if (icons != nullptr)
        m_Icons[name] = icons;
}

void CTextEngine::ReadFont(CInOut& archive)
{
    CFontDescriptor descriptor;
    const CZQString name = ReadFontBlock(archive, descriptor);
    CGFXManager* gfx = GFX();
    if (gfx == nullptr)
        return;
    const auto earlier = m_Fonts.find(name);
    if (earlier != m_Fonts.end()) {
        if (earlier->second != nullptr)
            gfx->ReleaseContainer(earlier->second);
        m_Fonts.erase(earlier);
    }
    // Unlike m_Icons, this map may hold null. GetFontContainer then falls back as it does for an
    // unknown name, and the releasing code tests for it.
    m_Fonts[name] = gfx->GetFontContainer(name.GetString(), descriptor);
}

void CTextEngine::ReadGameFont(CInOut& archive)
{
    CZQString fileName;
    if (!archive.SerializeString("FontFilename", fileName))
        return;
    const CZQString path = Join(GetLanguageFolder(), fileName);
    // The font stays registered for the process' lifetime.
    if (!AddGameFontFile(path.GetString()))
        CLogger::GetInstance()->Printf("GUI", "TextEngine", "ReadConfiguration", "font file %s not added",
                                       path.GetString());
}

CFontContainer* CTextEngine::GetFontContainer(const CZQString& name) const
{
    const auto found = m_Fonts.find(name);
    if (found != m_Fonts.end() && found->second != nullptr)
        return found->second;
    CGFXManager* gfx = GFX();
    return gfx != nullptr ? gfx->GetFontContainer(kFallbackFontName, MakeFallbackFontDescriptor()) : nullptr;
}

void CTextEngine::Clear()
{
    if (m_TagProcessor != nullptr)
        m_TagProcessor->Reset();
    {
        // The two locks are taken one after the other, not nested, so Clear sets up no lock order
        // of its own.
        CScopedLock files(m_TextFilesLock);
        for (CTextContainer* texts : m_TextFiles)
            delete texts;
        m_TextFiles.clear();
    }
    {
        CScopedLock hold(m_Lock);
        // Processed texts go before the fonts and icon sets are released, because their parts
        // point at them. The content is freed first, since the text object then returns to its
        // pool.
        for (auto& [id, text] : m_ProcessedTexts) {
            FreeProcessedTextContent(text);
            m_ProcessedTextPool.Free(text);
        }
        m_ProcessedTexts.clear();
    }
    // Without a graphics manager nothing can be released, and the maps are just emptied.
    CGFXManager* gfx = GFX();
    if (gfx != nullptr) {
        for (auto& [name, font] : m_Fonts) {
            if (font != nullptr)
                gfx->ReleaseContainer(font);
        }
        for (auto& [name, icons] : m_Icons)
            gfx->ReleaseContainer(icons);
    }
    m_Fonts.clear();
    m_Icons.clear();
    m_SpeechFiles.clear();
}

// --- Texts ----------------------------------------------------------------------

uint32 CTextEngine::Substitute(uint32 guid) const
{
    if (m_SubstitutionActive == 0)
        return guid;
    // Followed for one step: with 10 to 20 and 20 to 30 in the table, 10 gives 20.
    const auto found = m_Substitutions.find(guid);
    return found != m_Substitutions.end() ? found->second : guid;
}

// Callers must hold m_TextFilesLock, as the list is walked here. Both ends of a range count as
// inside. The comparison is signed, so a GUID above 0x7FFFFFFF is looked up as a negative key.
const CTextContainer* CTextEngine::FileOf(uint32 guid) const
{
    const int32 key = static_cast<int32>(guid);
    for (const CTextContainer* texts : m_TextFiles) {
        if (texts->GetFirstGUID() <= key && key <= texts->GetLastGUID())
            return texts;
    }
    return nullptr;
}

bool CTextEngine::FindText(uint32 guid, CZQStringW& text) const
{
    const uint32 key = Substitute(guid);
    // Held until text is filled, as RemoveTextFile or Clear could otherwise delete the container
    // that found points into.
    CScopedLock files(m_TextFilesLock);
    const CTextContainer* texts = FileOf(key);
    const std::u16string* found = texts != nullptr ? texts->Find(static_cast<int32>(key)) : nullptr;
    if (found == nullptr)
        return false;
    text = CZQStringW(found->c_str(), static_cast<int32>(found->size()));
    return true;
}

// A missing text and an empty one look the same here; FindText tells them apart.
CZQStringW CTextEngine::GetText(uint32 guid) const
{
    CZQStringW text;
    if (!FindText(guid, text))
        text.Empty();
    return text;
}

// Asks for the GUID itself, without Substitute, so the answer can differ from FindText's while
// substitution is active.
bool CTextEngine::HasText(uint32 guid) const
{
    CScopedLock files(m_TextFilesLock);
    const CTextContainer* texts = FileOf(guid);
    return texts != nullptr && texts->Find(static_cast<int32>(guid)) != nullptr;
}

bool CTextEngine::AddTextFile(const char* path, const char* variantFolder, int32 minimum, int32 maximum)
{
    // Needs m_TextFilesLock held. Both ends are inclusive, so 100 to 199 clashes with 199 to 300
    // but not with 200 to 300.
    auto overlaps = [&] {
        return std::any_of(m_TextFiles.begin(), m_TextFiles.end(), [&](const CTextContainer* texts) {
            return texts->GetLastGUID() >= minimum && maximum >= texts->GetFirstGUID();
        });
    };
    {
        CScopedLock files(m_TextFilesLock);
        if (overlaps())
            return false;
    }
    // The file is read outside the lock, so look-ups go on meanwhile.
    auto* loaded = new CTextContainer(path, variantFolder, minimum, maximum);
    CScopedLock files(m_TextFilesLock);
    // Asked again because another thread may have added an overlapping range while the file was
    // being read. The first check merely spares a pointless read.
    if (overlaps()) {
        delete loaded;
        return false;
    }
    m_TextFiles.push_back(loaded);
    return true;
}

bool CTextEngine::AddTextFile(const WCHAR* path, const WCHAR* variantFolder, int32 minimum, int32 maximum)
{
    const std::string narrowPath = Platform::Utf16ToUtf8(path != nullptr ? path : u"");
    const std::string narrowFolder = Platform::Utf16ToUtf8(variantFolder != nullptr ? variantFolder : u"");
    return AddTextFile(narrowPath.c_str(), narrowFolder.c_str(), minimum, maximum);
}

void CTextEngine::RemoveTextFile(int32 minimum, int32 maximum)
{
    CScopedLock files(m_TextFilesLock);
    for (auto it = m_TextFiles.begin(); it != m_TextFiles.end(); ++it) {
        // Both bounds must match exactly; a range inside a larger one removes nothing. The erase
        // invalidates the iterator, so the loop has to end there.
        if ((*it)->GetFirstGUID() == minimum && (*it)->GetLastGUID() == maximum) {
            delete *it;
            m_TextFiles.erase(it);
            return;
        }
    }
}

void CTextEngine::GetTextGUIDs(std::vector<uint32>& guids) const
{
    guids.clear();
    CScopedLock files(m_TextFilesLock);
    for (const CTextContainer* texts : m_TextFiles) {
        for (const auto& [guid, text] : texts->GetTexts())
            guids.push_back(static_cast<uint32>(guid));
    }
    // The containers stand in the order they were added, so the joined list needs sorting; it is
    // ordered as unsigned numbers.
    std::sort(guids.begin(), guids.end());
}

size_t CTextEngine::GetTextFileCount() const
{
    // Even the count needs the lock, as another thread may be changing the vector.
    CScopedLock files(m_TextFilesLock);
    return m_TextFiles.size();
}

// --- Speech ---------------------------------------------------------------------

void CTextEngine::ScanSpeechFolder()
{
    std::vector<CZQString> files;
    FindFilesRecursive((m_SpeechFolder + "/*.mp3").GetString(), files, true, static_cast<CFileDatabase*>(nullptr),
                       0);
    for (const CZQString& file : files) {
        const CFilePath path(file.GetString(), false, true);
        const std::string name = path.GetFileName(false);
        char* end = nullptr;
        const long number = std::strtol(name.c_str(), &end, 10);
        // The name is a number if strtol used it up to its end: "1234" gives key 1234, while "12a"
        // and "intro" both land under 0.
        const bool isNumber = !name.empty() && end != nullptr && *end == '\0';
        const uint32 key = isNumber ? static_cast<uint32>(number) : 0;
        // Files with the same number in different folders gather under one key; they are the
        // variants GetTextVariant chooses from.
        m_SpeechFiles[key].push_back(CZQString(path.GetFullPath(true).c_str()));
    }
}

bool CTextEngine::GetTextVariant(uint32 guid, CZQString& path, int32 index) const
{
    const auto found = m_SpeechFiles.find(guid);
    if (found == m_SpeechFiles.end() || found->second.empty())
        return false;
    const std::vector<CZQString>& paths = found->second;
    size_t at = 0;
    if (paths.size() > 1) {
        // A negative index picks at random; any other wraps around, so with 3 paths index 4 gives
        // 4 % 3 = 1. A single path is returned whatever the index, without drawing a random
        // number.
        const int32 n = index < 0 ? Platform::CrtRand() : index;
        at = static_cast<size_t>(n) % paths.size();
    }
    path = paths[at];
    return true;
}

bool CTextEngine::GetTextVariant(uint32 guid, CZQStringW& path, int32 index) const
{
    CZQString narrow;
    if (!GetTextVariant(guid, narrow, index))
        return false;
    path = CZQStringW(Platform::Utf8ToUtf16(narrow.GetString()).c_str());
    return true;
}

// --- Icons ----------------------------------------------------------------------

C3DIconContainer* CTextEngine::GetIconContainer(const char* name) const
{
    // A null name is looked up as an empty one, and an unknown name falls back to the default icon
    // file.
    const auto found = m_Icons.find(CZQString(name != nullptr ? name : ""));
    if (found != m_Icons.end())
        return found->second;
    CGFXManager* gfx = GFX();
    return gfx != nullptr ? gfx->GetIconContainer(kDefaultIconFile, kDefaultIconSize, kDefaultIconSize, true)
                          : nullptr;
}

// --- Languages and line breaks ----------------------------------------------------

bool CTextEngine::NormalizeLanguageCode(CZQString& code)
{
    // Built once, on the first call. Some languages have two three-letter codes, such as "ger" and
    // "deu", and both lead to the same short one.
    static const std::map<CZQString, CZQString> s_Codes = [] {
        static const char* const kPairs[][2] = {
            {"bel", "be"}, {"ces", "cs"}, {"cze", "cs"}, {"ger", "de"}, {"deu", "de"}, {"eng", "en"}, {"spa", "es"},
            {"esp", "es"}, {"fin", "fi"}, {"fra", "fr"}, {"fre", "fr"}, {"ita", "it"}, {"jpn", "ja"}, {"kor", "ko"},
            {"nld", "nl"}, {"dut", "nl"}, {"pol", "pl"}, {"por", "pt"}, {"rus", "ru"},
        };
        std::map<CZQString, CZQString> codes;
        for (const auto& pair : kPairs)
            codes[CZQString(pair[0])] = CZQString(pair[1]);
        return codes;
    }();
    // Changes the caller's string even if the look-up fails. "DEU" becomes "de" and returns true;
    // "DE" becomes "de" by lowering alone and returns false, as the table has three-letter keys.
    // False thus does not mean a bad code.
    code.MakeLower();
    const auto found = s_Codes.find(code);
    if (found == s_Codes.end())
        return false;
    code = found->second;
    return true;
}

void CTextEngine::ConvertLineBreaks(CZQStringW& text)
{
    std::u16string converted;
    const WCHAR* units = text.GetString();
    const int32 length = text.GetLength();
    for (int32 i = 0; i < length; ++i) {
        // A pair becomes one tag, so "a\r\nb" gives "a[CR]b", and the extra ++i steps over the
        // line feed. A '\r' with no '\n' after it is copied as it stands. The length test keeps
        // the look-ahead inside the text.
        if (units[i] == u'\r' && i + 1 < length && units[i + 1] == u'\n') {
            converted += u"[CR]";
            ++i;
        } else if (units[i] == u'\n') {
            converted += u"[CR]";
        } else {
            converted.push_back(units[i]);
        }
    }
    text = CZQStringW(converted.c_str(), static_cast<int32>(converted.size()));
}
