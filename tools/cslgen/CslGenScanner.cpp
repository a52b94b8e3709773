// The scanner table: one NFA of all terminals (Thompson construction), made
// deterministic by subset construction over the bytes 1-255.

#include "tools/cslgen/CslGenInternal.h"

#include <algorithm>

namespace CslGen
{
namespace
{

// States link to each other by index into CNfa::m_States, so the links stay valid when that vector
// grows and moves its elements. An entry of m_Epsilon is followed without reading a byte; an entry
// of m_Moves is followed by any one byte in its set.
struct SNfaState
{
    std::vector<int> m_Epsilon;
    std::vector<std::pair<CharSet, int>> m_Moves;
    int m_Accept = -1; // terminal position in the terminal list
};

class CNfa
{
public:
    int NewState()
    {
        m_States.emplace_back();
        return static_cast<int>(m_States.size()) - 1;
    }

    // Adds the fragment for regex between a new start and end state.
    void Build(const SRegex& regex, bool foldCase, int& start, int& end)
    {
        // Both states are new, and when Build returns, end still has no outgoing link. The caller
        // can therefore chain, loop or mark end as accepting without disturbing the inside of the
        // fragment.
        start = NewState();
        end = NewState();
        switch (regex.m_Type)
        {
        case SRegex::SET:
        {
            CharSet set = regex.m_Set;
            // Each byte is replaced by its folded form, so the automaton has edges for folded
            // bytes only and the text must be folded in the same way before it is matched.
            if (foldCase)
            {
                CharSet folded;
                for (int c = 1; c < 256; ++c)
                    if (set.test(c))
                        folded.set(FoldByte(c));
                set = folded;
            }
            m_States[start].m_Moves.push_back({set, end});
            break;
        }
        case SRegex::CONCAT:
        {
            // Parts A and B give start -> sA, eA -> sB, eB -> end. With no parts at all, start
            // links straight to end and the fragment matches the empty text.
            int at = start;
            for (const SRegex& part : regex.m_Parts)
            {
                int s, e;
                Build(part, foldCase, s, e);
                m_States[at].m_Epsilon.push_back(s);
                at = e;
            }
            m_States[at].m_Epsilon.push_back(end);
            break;
        }
        case SRegex::ALT:
            for (const SRegex& part : regex.m_Parts)
            {
                int s, e;
                Build(part, foldCase, s, e);
                m_States[start].m_Epsilon.push_back(s);
                m_States[e].m_Epsilon.push_back(end);
            }
            break;
        case SRegex::STAR:
        case SRegex::PLUS:
        case SRegex::OPT:
        {
            // The three repetitions differ in two links only. The link start -> end allows zero
            // passes (STAR and OPT), and the link e -> s allows another pass (STAR and PLUS).
            int s, e;
            Build(regex.m_Parts[0], foldCase, s, e);
            // States are looked up by index again after the nested Build, because a reference
            // taken before it could dangle once NewState has grown m_States.
            m_States[start].m_Epsilon.push_back(s);
            m_States[e].m_Epsilon.push_back(end);
            if (regex.m_Type != SRegex::PLUS)
                m_States[start].m_Epsilon.push_back(end);
            if (regex.m_Type != SRegex::OPT)
                m_States[e].m_Epsilon.push_back(s);
            break;
        }
        }
    }

    // Sorted epsilon closure.
    std::vector<int> Closure(std::vector<int> states) const
    {
        // A depth-first walk over epsilon links; seen stops it on the cycles that STAR and PLUS
        // create. The result is sorted because BuildScanner uses it as a map key, so equal sets
        // must be equal vectors.
        std::vector<bool> seen(m_States.size(), false);
        std::vector<int> work = states;
        states.clear();
        while (!work.empty())
        {
            int s = work.back();
            work.pop_back();
            if (seen[s])
                continue;
            seen[s] = true;
            states.push_back(s);
            for (int t : m_States[s].m_Epsilon)
                if (!seen[t])
                    work.push_back(t);
        }
        std::sort(states.begin(), states.end());
        return states;
    }

    std::vector<SNfaState> m_States;
};

// Bytes are appended in ascending order, so two equal sets give the same string and the string can
// serve as a key.
std::string CharSetText(const CharSet& set)
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        if (set.test(c))
            text += static_cast<char>(c);
    return text;
}

} // namespace

bool BuildScanner(const std::vector<const STerminalSource*>& terminals, const std::vector<int>& symbolOf,
                  bool caseSensitive, STables& tables, std::vector<std::string>& errors)
{
    // Errors are appended to what the caller already has, so success is judged by growth of the
    // list, not by it being empty.
    size_t errorCount = errors.size();
    CNfa nfa;
    int root = nfa.NewState();
    for (size_t t = 0; t < terminals.size(); ++t)
    {
        int s, e;
        nfa.Build(terminals[t]->m_Regex, !caseSensitive, s, e);
        // The index t is the position in terminals, and symbolOf is indexed by the same position.
        nfa.m_States[e].m_Accept = static_cast<int>(t);
        nfa.m_States[root].m_Epsilon.push_back(s);
        // If the end is reachable without reading a byte, the terminal would match nothing and a
        // scan could not advance. Rejecting this here also means that DFA state 0 never accepts.
        for (int c : nfa.Closure({s}))
        {
            if (c == e)
            {
                errors.push_back("line " + std::to_string(terminals[t]->m_Line) + ": terminal " +
                                 terminals[t]->m_Name + " matches the empty text");
                break;
            }
        }
    }
    if (errors.size() != errorCount)
        return false;

    std::map<std::vector<int>, int> index;
    std::vector<std::vector<int>> sets;
    std::vector<int> start = nfa.Closure({root});
    index[start] = 0;
    sets.push_back(start);
    std::vector<bool> everAccepted(terminals.size(), false);
    std::map<std::string, int> charSetIndex;
    tables.m_Dfa.clear();
    tables.m_CharSets.clear();
    // The list sets grows inside the loop, which ends when no unseen set turns up. Each pass
    // appends exactly one state, so m_Dfa[d] belongs to sets[d], and an edge may name a state that
    // is appended later.
    for (size_t d = 0; d < sets.size(); ++d)
    {
        // This must be a copy: sets.push_back below may reallocate and would invalidate a
        // reference into sets.
        std::vector<int> current = sets[d];
        SDfaState state;
        // Who accepts here: one terminal, or a literal over regular expressions.
        std::vector<int> accepting;
        for (int s : current)
            if (nfa.m_States[s].m_Accept >= 0)
                accepting.push_back(nfa.m_States[s].m_Accept);
        std::sort(accepting.begin(), accepting.end());
        accepting.erase(std::unique(accepting.begin(), accepting.end()), accepting.end());
        if (!accepting.empty())
        {
            std::vector<int> literals;
            for (int t : accepting)
                if (terminals[t]->m_Literal)
                    literals.push_back(t);
            // If a keyword literal 'if' and a letter-sequence terminal both end here, the single
            // literal wins. Two literals, or several terminals without a literal, leave winner at
            // -1 and are reported.
            int winner = -1;
            if (accepting.size() == 1)
                winner = accepting[0];
            else if (literals.size() == 1)
                winner = literals[0];
            if (winner < 0)
            {
                std::string names;
                for (int t : (literals.size() > 1 ? literals : accepting))
                    names += (names.empty() ? "" : ", ") + terminals[t]->m_Name + " (line " +
                             std::to_string(terminals[t]->m_Line) + ")";
                errors.push_back("lexical ambiguity: the same text can be scanned as " + names);
            }
            else
            {
                state.m_Accept = symbolOf[winner];
                everAccepted[winner] = true;
            }
        }
        // Targets per byte; the edges group the bytes that go to one target.
        std::map<int, CharSet> byTarget;
        std::vector<int> targetOrder;
        // Many bytes usually lead to the same moved set, such as all letters inside an identifier,
        // so its closure is computed once per DFA state.
        std::map<std::vector<int>, std::vector<int>> closureCache;
        for (int c = 1; c < 256; ++c)
        {
            std::vector<int> moved;
            for (int s : current)
                for (const auto& move : nfa.m_States[s].m_Moves)
                    if (move.first.test(c))
                        moved.push_back(move.second);
            if (moved.empty())
                continue;
            std::sort(moved.begin(), moved.end());
            moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
            auto cached = closureCache.find(moved);
            if (cached == closureCache.end())
                cached = closureCache.emplace(moved, nfa.Closure(moved)).first;
            const std::vector<int>& target = cached->second;
            auto found = index.find(target);
            int targetIndex;
            if (found == index.end())
            {
                targetIndex = static_cast<int>(sets.size());
                index[target] = targetIndex;
                sets.push_back(target);
            }
            else
            {
                targetIndex = found->second;
            }
            // The test has to come before the next use of byTarget, whose operator[] creates the
            // entry.
            if (!byTarget.count(targetIndex))
                targetOrder.push_back(targetIndex);
            byTarget[targetIndex].set(c);
        }
        // Edges in the order of their lowest byte.
        for (int target : targetOrder)
        {
            std::string text = CharSetText(byTarget[target]);
            // Character sets are shared by the whole table: edges of different states with the
            // same bytes refer to one entry in m_CharSets.
            auto cs = charSetIndex.find(text);
            int csIndex;
            if (cs == charSetIndex.end())
            {
                csIndex = static_cast<int>(tables.m_CharSets.size());
                charSetIndex[text] = csIndex;
                tables.m_CharSets.push_back(text);
            }
            else
            {
                csIndex = cs->second;
            }
            state.m_Edges.push_back({csIndex, target});
        }
        tables.m_Dfa.push_back(state);
    }
    // The terminals of an ambiguity were not marked in everAccepted, so going on would add
    // misleading messages about them.
    if (errors.size() != errorCount)
        return false;
    // A terminal [ab] next to the literals 'a' and 'b' ends up here: it accepts in both states but
    // loses to the literal each time.
    for (size_t t = 0; t < terminals.size(); ++t)
    {
        if (!everAccepted[t])
            errors.push_back("line " + std::to_string(terminals[t]->m_Line) + ": terminal " + terminals[t]->m_Name +
                             " can never be scanned: another terminal always wins");
    }
    return errors.size() == errorCount;
}

} // namespace CslGen
