// The ".abl" trigger file: Latin-1 text, one keyword line each. The file
// comes from outside, so every read stays inside its line and the parse
// never loops back.

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/Ablauf/TriggerText.h"

#include "engine/files/EngineFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

constexpr const char* kWhiteSpace = " \t\r\n\f\v";
// '§' in Latin-1: a line holding it is commented out.
constexpr char kSectionSign = '\xA7';
constexpr const char* kEmptyParameterList = "Fehlerhafte_ParameterListe";

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The first 7 characters equal the word, compared without regard to case.
bool StartsWithWord(std::string_view text, const char* word)
{
    return text.size() >= 7 && CZQString(std::string(text.substr(0, 7)).c_str()).CompareNoCase(word) == 0;
}

// The parameter after trimming and the word mapping.
CZQString MapParameter(std::string_view part)
{
    const std::string_view text = Trim(part);
    if (StartsWithWord(text, "DIALOG ") || StartsWithWord(text, "PLAYER ") || StartsWithWord(text, "CAMERA "))
        return CZQString(std::string(text.substr(7)).c_str());
    if (text == "false")
        return CZQString("0");
    if (text == "true")
        return CZQString("1");
    return CZQString(std::string(text).c_str());
}

// The shared reading of a condition or an action line: the definition after
// its mark (the caller reads the mark), the id, the parameters and the
// comment. False when the line yields none.
struct SLineParts {
    std::string_view m_Definition;
    std::string_view m_Comment;
};

bool SplitLine(std::string_view line, SLineParts& parts)
{
    if (line.find(kSectionSign) != std::string_view::npos)
        return false;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Without '=' the definition starts the line, as in the state machines'
    // texts ("&1:(AND)Immer"); a '=' after the ':' leaves it empty.
    const size_t equals = line.find('=');
    const size_t start = equals == std::string_view::npos ? 0 : equals + 1;
    if (start > colon)
        return false;
    parts.m_Definition = line.substr(start, colon - start);
    parts.m_Comment = line.substr(colon + 1);
    return !parts.m_Definition.empty();
}

// The id and the parameters of a definition whose mark is taken away.
void ReadIdAndParameters(std::string_view definition, int32& id, std::vector<CZQString>& parameters)
{
    const size_t semicolon = definition.find(';');
    if (semicolon == std::string_view::npos) {
        id = TriggerReadDecimal(definition);
        return;
    }
    id = TriggerReadDecimal(definition.substr(0, semicolon));
    std::string_view rest = definition.substr(semicolon + 1);
    const size_t first = rest.find_first_not_of(kWhiteSpace);
    rest = first == std::string_view::npos ? std::string_view() : rest.substr(first);
    if (rest.empty()) {
        parameters.emplace_back(kEmptyParameterList);
        return;
    }
    // The list ends when nothing is left after the last ';'.
    while (!rest.empty()) {
        const size_t next = rest.find(';');
        parameters.push_back(MapParameter(rest.substr(0, next)));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
}

} // namespace

bool CTriggerEngine::ReadTriggerLines(const CZQStringW& file, std::vector<CZQString>& lines, CTriggerEngine& engine)
{
    CEngineFile stream;
    if (!stream.Open(file.GetString(), 0x8003))
        return false;
    engine.m_FileName = CZQString(file);
    CZQString line;
    while (stream.ReadLine(line)) {
        const std::string_view text = Trim(std::string_view(line.GetString(), line.GetLength()));
        lines.emplace_back(std::string(text).c_str());
    }
    return true;
}

// The steps both line kinds share; readMark takes the definition's marks.
template <class T, class TReadMark>
std::unique_ptr<T> ParseLine(const CZQString& line, TReadMark&& readMark)
{
    SLineParts parts;
    if (!SplitLine(std::string_view(line.GetString(), line.GetLength()), parts))
        return nullptr;
    auto record = std::make_unique<T>();
    std::string_view definition = parts.m_Definition;
    readMark(*record, definition);
    record->m_Comment = CZQString(std::string(parts.m_Comment).c_str());
    ReadIdAndParameters(definition, record->m_iID, record->m_arrayParameter);
    return record;
}

std::unique_ptr<CCondition> CTriggerEngine::ParseCondition(const CZQString& line)
{
    return ParseLine<CCondition>(line, [](CCondition& condition, std::string_view& definition) {
        condition.m_ConditionOr = definition[0] != '&';
        definition.remove_prefix(1);
        if (!definition.empty() && definition[0] == '!') {
            condition.m_ConditionNot = true;
            definition.remove_prefix(1);
        }
    });
}

std::unique_ptr<CAction> CTriggerEngine::ParseAction(const CZQString& line)
{
    return ParseLine<CAction>(line, [](CAction& action, std::string_view& definition) {
        action.m_DoWait = definition[0] == 'w';
        definition.remove_prefix(1);
    });
}

bool CTriggerEngine::ParseTriggers(CTriggerEngine& engine, const std::vector<CZQString>& lines)
{
    engine.m_mapTriggers.clear();
    // The root holds on every step and is never destroyed: it is tested
    // again on every step (repeat time 0), unlike a run-once trigger.
    engine.m_mapTriggers[0] = std::make_unique<CTrigger>();
    engine.m_mapTriggers[0]->m_repeatTimer = 0;
    std::vector<int32> parents {0};
    int32 lastId = 0;
    CTrigger* current = nullptr;
    int32 nextAutomaticId = -1;
    bool deactivate = false;
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = Trim(std::string_view(lines[index].GetString(), lines[index].GetLength()));
        if (StartsWith(line, "{")) {
            parents.push_back(lastId);
            deactivate = false;
        } else if (StartsWith(line, "}")) {
            lastId = parents.back();
            // A surplus '}' keeps the root as the parent.
            if (parents.size() > 1)
                parents.pop_back();
        } else if (StartsWith(line, "[DEACTIVATE]")) {
            deactivate = true;
        } else if (StartsWith(line, "[BESCHREIBUNG") || StartsWith(line, "[TITLE")) {
            const size_t skip = StartsWith(line, "[TITLE") ? 7 : 14;
            int32 id = 0;
            const std::string_view next = index + 1 < lines.size()
                                              ? Trim(std::string_view(lines[index + 1].GetString(),
                                                                      lines[index + 1].GetLength()))
                                              : std::string_view();
            if (StartsWith(next, "[ID="))
                id = TriggerReadDecimal(next.substr(4));
            else
                id = nextAutomaticId > INT32_MIN ? nextAutomaticId-- : nextAutomaticId;
            current = nullptr;
            if (deactivate)
                continue;
            auto trigger = std::make_unique<CTrigger>();
            trigger->m_TriggerName = CZQString(std::string(line.size() > skip ? line.substr(skip) : "").c_str());
            current = trigger.get();
            // A second header of one id replaces the first, which is freed
            // here; the parent is looked up after that, so its children list
            // never belongs to a freed trigger.
            engine.m_mapTriggers[id] = std::move(trigger);
            if (CTrigger* parent = engine.FindTrigger(parents.back()))
                parent->m_Children.push_back(id);
            lastId = id;
        } else if (StartsWith(line, "[BEDINGUNG=")) {
            if (current != nullptr)
                if (auto condition = ParseCondition(CZQString(std::string(line).c_str())))
                    current->m_arrayConditions.push_back(std::move(condition));
        } else if (StartsWith(line, "[AKTION=")) {
            if (current != nullptr)
                if (auto action = ParseAction(CZQString(std::string(line).c_str())))
                    current->m_arrayActions.push_back(std::move(action));
        }
    }
    return true;
}
