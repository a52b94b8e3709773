#pragma once
// The text engine: every text the player sees, looked up by its text GUID in
// the loaded text ranges of the language folder.
//
// TODO: least form for the program start (window title, documents folder
// name): no text range is loaded yet, so every lookup answers the empty text.
// Reading "localisation.xml" and the text files, fonts, tags, substitutions
// and processed texts come with the GUI core issue.

#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "gui/text/ProcessedText.h"
#include "platform/PlatformTypes.h"

class CTextEngine
{
public:
    CTextEngine() = default;
    virtual ~CTextEngine() = default;
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    // The text of the GUID; empty when no loaded text range holds it.
    CZQStringW GetText(uint32 guid) const;
    // True and the text when a loaded text range holds the GUID.
    virtual bool FindText(uint32 guid, CZQStringW& text) const;

    // One of the texts stored under the GUID: the number modulo their count,
    // a random one for a negative number; false when the GUID is unknown.
    // Speech GUIDs hold the file names of their recordings this way.
    // TODO: the text ranges keep one text per GUID until variants are read
    // with them, so every number names that one text.
    virtual bool GetTextVariant(uint32 guid, CZQStringW& text, int32 number) const;
    // The sound value speeches are played with.
    // TODO: kept by the text engine's language settings once they are read;
    // until then 0, the value of no extra setting.
    int32 GetSpeechSoundValue() const { return m_SpeechSoundValue; }

    // The folder the text files are read from ("data/loca/" + language).
    void SetLanguageFolder(const CZQString& folder) { m_LanguageFolder = folder; }
    const CZQString& GetLanguageFolder() const { return m_LanguageFolder; }

    // The pools of the processed texts' lines and parts.
    // TODO: the tag parser that drives the text processor over them comes
    // with the issue "Text engine".
    CFreeingObjectPool<CTextPart>& GetPartPool() { return m_Parts; }
    CFreeingObjectPool<CTextLine>& GetLinePool() { return m_Lines; }

private:
    CFreeingObjectPool<CTextPart> m_Parts;
    CFreeingObjectPool<CTextLine> m_Lines;
    CZQString m_LanguageFolder;
    int32 m_SpeechSoundValue = 0;
};
