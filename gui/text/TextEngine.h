#pragma once
// The text engine: every text the player sees, looked up by its text GUID in
// the text files of the language folder ("localisation.xml" names them with
// their GUID ranges), the speech files, the icon sets, the processed texts
// and the pools they are built from.
//
// Processed texts are laid out from texts with tags by id; the registry and
// every processed text are guarded by the lock "Block", which a layout run
// holds to its end. The list of text files has a lock of its own, "Texts":
// a level load on the loading thread exchanges the level's file while the
// main thread's loading frames look texts up, and a run's tag processor
// looks texts up while it holds "Block".

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class C3DIconContainer;
class CFontContainer;
class CInOut;
class CTextContainer;
class CTextEngineInterface;
class CTextProcessor;

class CTextEngine
{
public:
    static constexpr uint32 kItemsPerBlock = 128;
    static constexpr uint32 kDefaultLinkColor = 0xff00a0a0;
    static constexpr uint32 kDefaultLinkHoverColor = 0xff00ffff;
    static constexpr int32 kDefaultVolumeFactor = 100;

    CTextEngine();
    virtual ~CTextEngine();
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    // The engine made last; null before any.
    static CTextEngine* GetInstance();

    // Not owned; its reset runs at Clear, its loaded slot after each read.
    void SetTagProcessor(CTextEngineInterface* processor) { m_TagProcessor = processor; }
    CTextEngineInterface* GetTagProcessor() const { return m_TagProcessor; }

    // Clears the engine, then reads the file of the localisation folder;
    // false when it does not open as XML (the engine stays empty).
    bool ReadConfiguration(const char* fileName, const char* variantFolder);
    // Drops what the configuration made; substitutions, switches, link
    // colours, the volume factor and the next processed-text id stay.
    void Clear();

    // Texts: FindText, GetText and CopyText substitute the GUID once,
    // HasText takes it as it is.
    virtual bool FindText(uint32 guid, CZQStringW& text) const;
    // The text, or the empty text when no file has it.
    CZQStringW GetText(uint32 guid) const;
    CZQStringW CopyText(uint32 guid) const { return GetText(guid); }
    bool HasText(uint32 guid) const;
    // False without loading when the inclusive range overlaps a loaded one.
    bool AddTextFile(const WCHAR* path, const WCHAR* variantFolder, int32 minimum, int32 maximum);
    bool AddTextFile(const char* path, const char* variantFolder, int32 minimum, int32 maximum);
    // Removes the file of exactly that range, if any.
    void RemoveTextFile(int32 minimum, int32 maximum);
    // Every GUID of every file, ascending.
    void GetTextGUIDs(std::vector<uint32>& guids) const;
    size_t GetTextFileCount() const;

    void AddSubstitution(uint32 guid, uint32 replacement) { m_Substitutions[guid] = replacement; }
    void SetSubstitutionActive(bool active) { m_SubstitutionActive = active ? 1 : 0; }
    bool IsSubstitutionActive() const { return m_SubstitutionActive != 0; }

    // One of the speech files of the GUID: the index modulo their count, a
    // random one for a negative index; false (text unchanged) when none.
    virtual bool GetTextVariant(uint32 guid, CZQStringW& path, int32 index) const;
    bool GetTextVariant(uint32 guid, CZQString& path, int32 index) const;
    const CZQString& GetSpeechFolder() const { return m_SpeechFolder; }
    // Percent the speech player scales its volume with.
    int32 GetVolumeFactor() const { return m_VolumeFactor; }
    // The sound value speeches are started with: the volume factor, whose
    // 100 percent is a recording's full volume.
    int32 GetSpeechSoundValue() const { return m_VolumeFactor; }

    // The set of the name; an unknown name gives the default 48 x 48 icons,
    // fetched anew each time and not kept.
    C3DIconContainer* GetIconContainer(const char* name) const;

    // The container of a "Font" block's name; an undefined name gives the
    // graphics manager's shared fallback container, asked anew each time.
    CFontContainer* GetFontContainer(const CZQString& name) const;

    // The folder "localisation.xml" is read from: the GUI core's.
    CZQString GetLanguageFolder() const;

    bool IsTagProcessingActive() const { return m_TagProcessing != 0; }
    void SetTagProcessingActive(bool active) { m_TagProcessing = active ? 1 : 0; }
    int32 GetNextProcessedTextId() const { return m_NextProcessedTextId; }

    // --- Processed texts ----------------------------------------------------------
    // Lays the text out for the area into the processed text of the id; false
    // for an id below 1, without a font, or when a token cannot be read.
    bool ProcessText(const WCHAR* text, const SGUISize& area, const CTextFormat& format, int32 id);
    bool ProcessTextGUID(const SGUISize& area, const CTextFormat& format, int32 id);
    bool ProcessTextA(const CZQString& text, const SGUISize& area, const CTextFormat& format, int32 id);
    // Applies one of the engine's own tags to the run; false for any other tag.
    bool ParseTag(const CZQString& tag, CTextProcessor& state, const CTextFormat& format, CProcessedText* text);
    // The text with the tags the tag processor knows expanded, the others kept.
    bool ExpandTags(const WCHAR* text, const CTextFormat& format, CZQStringW& out);
    bool ExpandTextGUID(uint32 guid, const CTextFormat& format, CZQStringW& out);

    // The counter, then counted up; ids start at 1.
    int32 NextProcessedTextId();
    // The registered text; a new empty one for a new id of at least 1; null below 1.
    CProcessedText* GetProcessedText(int32 id);
    void ReleaseProcessedText(int32 id);
    size_t GetProcessedTextCount() const;

    // Queries: those that only find answer their none value for an unknown id,
    // the others register an empty text for it as GetProcessedText does.
    POINT GetProcessedTextExtent(int32 id) const;
    int32 GetProcessedTextTitle(int32 id) const;
    bool FindAnchor(int32 id, const std::string& name, POINT& point) const;
    RECT GetHyperlinkRect(int32 id, const std::string& target) const;
    bool HitTestHyperlink(int32 id, const POINT& point, std::string& target, int32& number) const;
    void HighlightHyperlink(int32 id, int32 number);
    void ResetHyperlinkHighlight(int32 id);
    void OffsetProcessedText(int32 id, int32 distance);
    void ReleaseRenderData(int32 id);
    void SetProcessedTextColor(int32 id, uint32 colour);
    int32 GetCharIndexAt(int32 id, int32 x, int32 y);
    int32 GetLineCount(int32 id);
    int32 GetLineEndIndex(int32 id, int32 line);
    int32 GetLineOfChar(int32 id, int32 index);
    int32 GetFirstLineHeight(int32 id);
    int32 GetLineRight(int32 id, int32 line);
    POINT GetCharPosition(int32 id, int32 index, bool flag);
    void RenderProcessedText(const RECT& box, const RECT& clip, uint32 modulation, int32 id, float alpha,
                             const SGUIPointF& scale, const SGUIPointF& offset, const CTextCursor* cursor);
    void RenderProcessedTextAt(int32 x, int32 y, uint32 modulation, int32 id, float alpha, const CTextCursor* cursor);

    // --- Text objects --------------------------------------------------------------
    // A text object gathers lines added one at a time and keeps them laid out
    // as the processed text of its id, each added line below the earlier ones.
    int32 NewTextID() { return NextProcessedTextId(); }
    // Lays the object's lines with this one out again; false as ProcessText
    // (the line is kept for the next layout all the same).
    bool AddText(const WCHAR* text, const SGUISize& area, const CTextFormat& format, int32 id);
    // The object's laid-out size; 0 x 0 for an unknown id.
    POINT GetTextExtent(int32 id) const { return GetProcessedTextExtent(id); }
    void DrawText(int32 id, const RECT& box, const RECT& clip, uint32 colour, const SGUIPointF& scale,
                  const SGUIPointF& offset);
    // Forgets the object's lines; its processed text stays until released.
    void RemoveText(int32 id);

    static uint32 GetLinkColor() { return s_LinkColor; }
    static uint32 GetLinkHoverColor() { return s_LinkHoverColor; }

    // Lower-cases A-Z and the umlauts, then maps a three-letter code of the
    // table to its two-letter code (true); else false with the lower-cased text.
    static bool NormalizeLanguageCode(CZQString& code);
    // CR LF, then each remaining LF, become the line-break tag "[CR]".
    static void ConvertLineBreaks(CZQStringW& text);

    CFreeingObjectPool<CTextPart>& GetPartPool() { return m_Parts; }
    CFreeingObjectPool<CTextLine>& GetLinePool() { return m_Lines; }
    CCriticalSection& GetLock() { return m_Lock; }

private:
    uint32 Substitute(uint32 guid) const;
    const CTextContainer* FileOf(uint32 guid) const;
    void ReadSpeech(CInOut& archive);
    void ReadText(CInOut& archive, const char* variantFolder);
    void ReadIcons(CInOut& archive);
    void ReadFont(CInOut& archive);
    void ReadGameFont(CInOut& archive);
    void ScanSpeechFolder();
    CProcessedText* FindProcessedText(int32 id) const;
    void FreeProcessedTextContent(CProcessedText* text);

    std::vector<CTextContainer*> m_TextFiles;
    CTextEngineInterface* m_TagProcessor = nullptr;
    std::map<CZQString, CFontContainer*> m_Fonts;
    std::map<int32, CProcessedText*> m_ProcessedTexts;
    // The lines of each text object, joined by line-break tags; under m_Lock.
    std::map<int32, std::u16string> m_TextObjects;
    std::map<CZQString, C3DIconContainer*> m_Icons;
    int32 m_NextProcessedTextId = 1;
    // Several paths per GUID, in the order the scan collected them.
    std::map<uint32, std::vector<CZQString>> m_SpeechFiles;
    CZQString m_SpeechFolder;
    int32 m_VolumeFactor = kDefaultVolumeFactor;
    CFreeingObjectPool<CTextLine> m_Lines{kItemsPerBlock};
    CFreeingObjectPool<CTextPart> m_Parts{kItemsPerBlock};
    CFreeingRawObjectPool<CProcessedText> m_ProcessedTextPool{static_cast<int32>(kItemsPerBlock)};
    mutable CCriticalSection m_Lock{"Block"};
    mutable CCriticalSection m_TextFilesLock{"Texts"};
    uint8 m_TagProcessing = 1;
    std::map<uint32, uint32> m_Substitutions;
    uint8 m_SubstitutionActive = 0;

    static uint32 s_LinkColor;
    static uint32 s_LinkHoverColor;
};
