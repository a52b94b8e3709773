/*
 * Turns a tag token into text that the processor parses next. ExpandTag looks up the id, checks
 * the nesting and then takes one of three ways: replaying a kept expansion while the game state is
 * unreadable, inserting a description while browsing, or filling an STagCall with the game context
 * and dispatching it to a tag family. What a dispatched call inserted is kept under a key of tag
 * and context fields, and that map is what the replay reads. Tags have to be registered before any
 * id is found. The browsing methods at the end step through GUID ranges in one window and share
 * only the browsing flag with the expansion.
 */
#include "menus/texttags/TextTagProcessor.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/text/TextProcessor.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <algorithm>

namespace
{
// Tags the processor never expands: the text engine keeps them as written.
bool IsFalseTag(int32 id)
{
    using namespace TextTags;
    switch (id) {
    case TAG_VARIABLE:
    case TAG_TALENT_UNLOCK_PRECONDITIONS:
    case TAG_TALENT_PRECONDITIONS:
    case TAG_TALENT_EXECUTION_COSTS:
    case TAG_GUID_OR_SPYBASE_NAME:
    case TAG_GUID_OR_SPYBASE_ICON:
        return true;
    default:
        return false;
    }
}

CTextEngine* Texts()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}
} // namespace

// --- The call ---------------------------------------------------------------------

void STagCall::Insert(const CZQStringW& text)
{
    // An empty text returns before a mark is pushed, so a tag that yields nothing uses up no
    // nesting level.
    if (text.IsEmpty())
        return;
    // Prepending mirrors the parse position, where the newest part stands first: inserting "B" and
    // then "A" gives "AB" here and in the parsed text. Builders therefore insert their last part
    // first.
    m_InsertedText = text + m_InsertedText;
    if (m_Processor == nullptr) {
        m_Collected = text + m_Collected;
        return;
    }
    if (!m_Inserted) {
        // One nesting level for all parts of this tag: they end where the
        // text after the tag starts.
        m_Processor->GetInsertMarks().push_back(m_Processor->RemainingLength());
        m_Inserted = true;
    }
    m_Processor->InsertText(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength())));
}

void STagCall::Insert(const char* text)
{
    Insert(CZQStringW(CZQString(text)));
}

CPlayer* STagCall::LocalPlayer() const
{
    // The default id of -1 fails the range test in Player, so a call without game context yields
    // null here.
    return Player(m_LocalPlayerId);
}

CPlayer* STagCall::Player(int32 id) const
{
    if (m_Engine == nullptr || id < 0 || id >= CWorldManager::kPlayerCount)
        return nullptr;
    return m_Engine->GetPlayer(id);
}

std::string STagCall::TrimmedArgs() const
{
    const size_t first = m_Args.find_first_not_of(' ');
    // Without this return a text of blanks only would hand npos to substr, which throws.
    if (first == std::string::npos)
        return std::string();
    const size_t last = m_Args.find_last_not_of(' ');
    return m_Args.substr(first, last - first + 1);
}

// --- Registration -----------------------------------------------------------------

void CTextTagProcessor::RegisterTags()
{
    StopTextBrowsing();
    // The id is the position in kTagNames, and the same number is later compared with the TAG_
    // constants, so the table and the constants must keep the same order.
    for (int32 id = 0; id < TextTags::kTagCount; ++id)
        RegisterTag(std::string(TextTags::kTagNames[static_cast<size_t>(id)]), id);
}

int32 CTextTagProcessor::GetTagId(std::string& text) const
{
    // ParseTagName shortens the text in place: "[PLAYERNAME 0]" leaves "0]", and the loop below
    // makes it "0".
    const int32 id = ParseTagName(text);
    if (id < 0)
        return -1;
    while (!text.empty() && text.back() == ']')
        text.pop_back();
    return id;
}

// --- Context ----------------------------------------------------------------------

void CTextTagProcessor::FillGameContext(STagCall& call)
{
    CGameEngine* engine = g_GameEngine;
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    // The call keeps its defaults here, null pointers and player -1, which the tag families have
    // to expect.
    if (engine == nullptr || world == nullptr)
        return;
    call.m_Engine = engine;
    call.m_World = world;
    call.m_LocalPlayerId = engine->m_CurPlayerID;
    const std::vector<int32>& selection = world->GetSelection();
    if (!selection.empty())
        call.m_Selected = ResolveGroupHandle(GetHandleByHID(selection.front(), world), world);
}

// --- Expansion --------------------------------------------------------------------

bool CTextTagProcessor::ExpandTag(CTextProcessor& processor)
{
    const std::u16string& token = processor.GetToken();
    // A tag cut at the engine's token limit has lost its end: not expanded.
    if (token.size() > kMaxTagLength || (token.size() >= kMaxTagLength && token.back() != u']'))
        return false;
    // The tag text as 8-bit characters: the low byte of each.
    std::string text(token.size(), '\0');
    std::transform(token.begin(), token.end(), text.begin(),
                   [](char16_t c) { return static_cast<char>(static_cast<uint8>(c & 0xFF)); });
    const int32 id = GetTagId(text);
    if (id < 0 || IsFalseTag(id))
        return false;

    // The texts inserted before that this tag no longer lies in.
    std::vector<int32>& marks = processor.GetInsertMarks();
    const int32 remaining = processor.RemainingLength();
    // A mark is the length of text that stood behind the expanded tag. With 40 characters behind
    // it, a tag inside the inserted text still sees 40 or more remaining; at 39 the parser is past
    // that text and the level ends. Several levels can end at once, hence the loop.
    while (!marks.empty() && remaining < marks.back())
        marks.pop_back();
    // At the limit the tag counts as handled but inserts nothing, which ends a text that keeps
    // naming itself.
    if (static_cast<int32>(marks.size()) >= kMaxNesting)
        return true;

    // The game job may be changing the state right now: this text waits for
    // the next GUI step, which lays it out while the job stands still; until
    // then it shows what the tag gave there last.
    const std::string key = ExpansionKey(std::to_string(id) + " " + text, processor.GetFormat());
    if (!IsGameStateReadable()) {
        MarkDeferred();
        // The map is reached from threads that may and may not read the game state, so each access
        // holds this lock.
        std::lock_guard<std::mutex> hold(m_KeptLock);
        const auto kept = m_KeptExpansions.find(key);
        if (kept != m_KeptExpansions.end() && !kept->second.IsEmpty()) {
            // The replay needs neither arguments nor game context, since only Insert is used. Tags
            // inside the kept text are parsed in turn and look up their own kept expansions.
            STagCall replay(id, std::string(), processor.GetFormat(), &processor);
            replay.Insert(kept->second);
        }
        return true;
    }

    STagCall call(id, text, processor.GetFormat(), &processor);
    call.m_Owner = this;
    FillGameContext(call);

    if (m_Browsing != 0) {
        // The description is kept under the tag text without brackets and trailing blanks.
        std::string bare(token.size(), '\0');
        std::transform(token.begin(), token.end(), bare.begin(),
                       [](char16_t c) { return static_cast<char>(static_cast<uint8>(c & 0xFF)); });
        bare.erase(std::remove_if(bare.begin(), bare.end(), [](char c) { return c == '[' || c == ']'; }), bare.end());
        while (!bare.empty() && bare.back() == ' ')
            bare.pop_back();
        const auto found = GetValues().find(bare);
        call.Insert(found != GetValues().end() ? found->second.c_str() : "unknown tag");
        return true;
    }

    const ETagResult result = TextTags::Dispatch(call);
    {
        std::lock_guard<std::mutex> hold(m_KeptLock);
        // The whole map goes at once; until a tag is expanded again with readable state, its
        // deferred text shows nothing.
        if (m_KeptExpansions.size() >= kMaxKeptExpansions)
            m_KeptExpansions.clear();
        m_KeptExpansions[key] = call.m_InsertedText;
    }
    // Only kTagFalse reports the tag as not expanded; kTagNotMine counts as handled too.
    return result != kTagFalse;
}

std::string CTextTagProcessor::ExpansionKey(const std::string& tag, const CTextFormat& format)
{
    // The tag and every context field a tag reads.
    std::string key = tag;
    const int32 fields[] = {format.m_Value1,     format.m_Value2,     format.m_QuestID,    static_cast<int32>(format.m_Flags),
                            format.m_Values3[0], format.m_Values3[1], format.m_Values3[2], format.m_Unset1[0],
                            format.m_Unset1[1],  format.m_Unset1[2],  format.m_Unset1[3],  format.m_Unset1[4],
                            format.m_Unset2[0],  format.m_Unset2[1],  format.m_Unset2[2],  format.m_Unset2[3]};
    for (int32 field : fields) {
        // The separator keeps neighbouring fields apart: 1 and 23 would otherwise read like 12 and
        // 3.
        key.push_back('|');
        key += std::to_string(field);
    }
    for (int32 i = 0; i < format.m_Text.GetLength(); ++i)
        key.push_back(static_cast<char>(format.m_Text.GetAt(i) & 0xFF));
    return key;
}

// --- Browsing ---------------------------------------------------------------------

void CTextTagProcessor::StartTextBrowsing(const CZQString& windowName)
{
    if (windowName.IsEmpty()) {
        StopTextBrowsing();
        return;
    }
    const auto found = GetPoints().find(std::string(windowName.GetString()));
    // An unknown name leaves a browsing already under way as it is.
    if (found == GetPoints().end() || found->second == nullptr)
        return;
    m_Browsing = 1;
    // Points at the list held by the points table, not at a copy, so that list must outlive the
    // browsing.
    m_BrowsedRanges = found->second;
    m_CurrentRange = 0;
    m_BrowsedWindow = nullptr;
    m_BrowsedWindow = GetGUIElementMap().FindWnd(windowName.GetString());
    // Browsing stays switched on with an empty list, but StepTextBrowsing then returns at once.
    if (m_BrowsedRanges->empty())
        return;
    m_CurrentGUID = m_BrowsedRanges->front().first;
    ShowBrowsedText();
}

void CTextTagProcessor::StepTextBrowsing()
{
    if (m_Browsing == 0 || m_BrowsedRanges == nullptr || m_BrowsedRanges->empty())
        return;
    auto range = m_BrowsedRanges->begin();
    // The index is clamped to the list because advancing past the end of a list is undefined.
    std::advance(range, std::min<size_t>(static_cast<size_t>(std::max(m_CurrentRange, 0)), m_BrowsedRanges->size() - 1));
    ++m_CurrentGUID;
    // Both ends of a range belong to it: (100,102) and (200,201) give 100, 101, 102, 200, 201 and
    // then 100 again.
    if (m_CurrentGUID > range->second) {
        ++range;
        ++m_CurrentRange;
        if (range == m_BrowsedRanges->end()) {
            range = m_BrowsedRanges->begin();
            m_CurrentRange = 0;
        }
        m_CurrentGUID = range->first;
        // The first GUID of a range is shown without asking whether it has a text.
        ShowBrowsedText();
        return;
    }
    CTextEngine* texts = Texts();
    // A GUID without text still uses up its step, and the window keeps showing the previous one.
    if (texts != nullptr && texts->HasText(static_cast<uint32>(m_CurrentGUID)))
        ShowBrowsedText();
}

void CTextTagProcessor::ShowBrowsedText()
{
    if (m_BrowsedWindow == nullptr)
        return;
    // Only a label takes the GUID; any other kind of window is merely refreshed, together with all
    // its parents.
    if (auto* label = dynamic_cast<CGUIWndLabel*>(m_BrowsedWindow))
        label->SetTextGUID(m_CurrentGUID, true);
    for (CGUIWnd* window = m_BrowsedWindow; window != nullptr; window = window->GetParent())
        window->RefreshText();
}
