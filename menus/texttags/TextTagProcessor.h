#pragma once
// The game-side expander of GUI text tags: the text engine lays out its own
// tags and hands every other one ("[PLAYERNAME 0]", "[CURRENT_WOOD_AMOUNT]")
// here. The expansion is inserted where the tag stood and parsed again, so
// it may hold layout tags and further game tags.
//
// Game state is read only where the game job stands still (the GUI step of
// the main control's sync step, or with the jobs inline): the main control
// installs that test. Elsewhere a game tag inserts nothing and its text is
// laid out again at the next GUI step.

#include "engine/base/ZQString.h"
#include "gui/text/TextEngineInterface.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class CGUIWnd;
class CTextProcessor;
struct STagCall;

class CTextTagProcessor : public CTextEngineInterface
{
public:
    // Below this nesting of inserted texts nothing more is inserted: a text
    // that names its own tag again would grow without end.
    static constexpr int32 kMaxNesting = 16;
    // Longer tags are not expanded.
    static constexpr size_t kMaxTagLength = 2047;

    CTextTagProcessor() = default;
    ~CTextTagProcessor() override = default;

    void StopTextBrowsing() { m_Browsing = 0; }
    // The processor's current token is the tag; false for an unknown tag and
    // for the tags that are never expanded here.
    bool ExpandTag(CTextProcessor& processor) override;
    // Every name of the table with its id; stops the browsing first.
    void RegisterTags() override;
    // The text engine's notification after each (re)load of its localisation.
    void Notify() override { RegisterTags(); }
    using CTextEngineInterface::Notify;

    // Developer aid: shows the texts of the name's GUID ranges one after the
    // other in the window of that name. An empty name stops it.
    void StartTextBrowsing(const CZQString& windowName);
    void StepTextBrowsing();
    bool IsBrowsing() const { return m_Browsing != 0; }
    int32 GetBrowsedGUID() const { return m_CurrentGUID; }

    // The tag's id with the arguments left in the text (the name ends at the
    // first "]", " " or ";"; trailing "]" are cut off the arguments); -1 for
    // a tag without a name or with an unregistered one.
    int32 GetTagId(std::string& text) const;

    // Whether the game state may be read on the calling thread now; without
    // a test it always may.
    void SetGameStateTest(std::function<bool()> test) { m_GameStateTest = std::move(test); }
    bool IsGameStateReadable() const { return !m_GameStateTest || m_GameStateTest(); }

    // The context objects of the running game (engine, world, selection, local player).
    static void FillGameContext(STagCall& call);

    // The program's version line and file-check string, given by the main control.
    void SetVersionText(const CZQStringW& text) { m_VersionText = text; }
    const CZQStringW& GetVersionText() const { return m_VersionText; }
    void SetFileCheckText(const CZQStringW& text) { m_FileCheckText = text; }
    // The folder screenshots are written to, given by the main control.
    void SetScreenshotFolder(const CZQStringW& folder) { m_ScreenshotFolder = folder; }
    const CZQStringW& GetScreenshotFolder() const { return m_ScreenshotFolder; }
    const CZQStringW& GetFileCheckText() const { return m_FileCheckText; }

    // Expansions kept from where the state could be read, shown meanwhile
    // elsewhere; bounded, cleared when full.
    static constexpr size_t kMaxKeptExpansions = 4096;

private:
    void ShowBrowsedText();
    static std::string ExpansionKey(const std::string& tag, const CTextFormat& format);

    uint8 m_Browsing = 0;
    std::list<std::pair<int32, int32>>* m_BrowsedRanges = nullptr;
    CGUIWnd* m_BrowsedWindow = nullptr;
    int32 m_CurrentGUID = -1;
    int32 m_CurrentRange = 0;
    std::function<bool()> m_GameStateTest;
    std::mutex m_KeptLock;
    std::map<std::string, CZQStringW> m_KeptExpansions;
    CZQStringW m_VersionText;
    CZQStringW m_FileCheckText;
    CZQStringW m_ScreenshotFolder;
};
