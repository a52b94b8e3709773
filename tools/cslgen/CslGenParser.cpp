// The parser table: the LR(0) automaton of the grammar with LALR(1)
// lookaheads found by the propagation method (spontaneous lookaheads and
// propagation links between kernel items, iterated to a fixed point).
// Also the grammar checks and the assembly of all tables from the source.

#include "tools/cslgen/CslGenInternal.h"

#include <algorithm>
#include <deque>
#include <set>

namespace CslGen
{
namespace
{

// Bit set used for the FIRST and lookahead sets. The size is fixed at construction and indices are
// not checked. OrIn walks the words of the left side, so both operands must have the same size;
// the builder uses m_SymbolCount + 1 bits throughout.
class CBits
{
public:
    // Rounds up to whole 64-bit words: 64 bits take one word, 65 take two, and the default size 0
    // takes none, so such an object must be assigned before a bit is set.
    explicit CBits(size_t size = 0) : m_Words((size + 63) / 64, 0) {}
    void Set(size_t i) { m_Words[i / 64] |= uint64_t(1) << (i % 64); }
    bool Test(size_t i) const { return (m_Words[i / 64] >> (i % 64)) & 1; }
    void Clear(size_t i) { m_Words[i / 64] &= ~(uint64_t(1) << (i % 64)); }
    // True when a bit was added.
    bool OrIn(const CBits& other)
    {
        // The result drives the fixed-point loops: they stop once a full pass adds no bit, and
        // since bits are only ever added here, they do stop.
        bool changed = false;
        for (size_t w = 0; w < m_Words.size(); ++w)
        {
            uint64_t merged = m_Words[w] | other.m_Words[w];
            changed |= merged != m_Words[w];
            m_Words[w] = merged;
        }
        return changed;
    }

private:
    std::vector<uint64_t> m_Words;
};

// An LR item is one int, the rule number above the low 8 bits that hold the dot. Rule 3 with the
// dot before its third symbol is 3 * 256 + 2 = 770. Moving the dot one symbol on is therefore item
// + 1, and integer order is order by rule, then by dot.
constexpr int DOT_BITS = 8;
int Item(int rule, int dot) { return (rule << DOT_BITS) | dot; }
int ItemRule(int item) { return item >> DOT_BITS; }
int ItemDot(int item) { return item & ((1 << DOT_BITS) - 1); }

// Fills m_Tables.m_Lalr from the symbols and rules. One object serves one Build call, since the
// stages append to the member vectors and each relies on the results of the stage before it.
class CLalrBuilder
{
public:
    CLalrBuilder(STables& tables, std::vector<std::string>& errors) : m_Tables(tables), m_Errors(errors) {}

    bool Build()
    {
        m_SymbolCount = static_cast<int>(m_Tables.m_Symbols.size());
        // The value m_SymbolCount has two roles that do not meet: as a bit it is the propagation
        // marker, as a symbol it is the head of the added start rule. Real symbols are all below
        // it, which is why the per-symbol vectors have m_SymbolCount + 1 entries.
        m_Hash = m_SymbolCount; // the propagation marker among the lookahead bits
        // Works on a copy, so the added start rule does not get into the table's own rule list.
        // The numbers of the real rules stay the same in both lists.
        m_Rules = m_Tables.m_Rules;
        m_Augmented = static_cast<int>(m_Rules.size());
        // The added rule derives just the start symbol. Completing it means that the whole input
        // was parsed, which BuildActions turns into the accept action.
        m_Rules.push_back({m_SymbolCount, {m_Tables.m_StartSymbol}, 0});
        for (const SRule& rule : m_Rules)
        {
            // The dot runs from 0 to the number of symbols and must fit in 8 bits; otherwise item
            // + 1 would carry into the rule number. With this limit a rule has at most 254
            // symbols.
            if (rule.m_Symbols.size() >= (1u << DOT_BITS) - 1)
            {
                m_Errors.push_back("a rule has too many symbols");
                return false;
            }
        }
        m_ByHead.assign(m_SymbolCount + 1, {});
        for (int r = 0; r < static_cast<int>(m_Rules.size()); ++r)
            m_ByHead[m_Rules[r].m_Head].push_back(r);
        ComputeFirst();
        BuildLr0();
        ComputeLookaheads();
        return BuildActions();
    }

private:
    bool IsNonterminal(int symbol) const
    {
        // The added head has no entry in m_Tables.m_Symbols, so it has to be tested before the
        // lookup.
        return symbol == m_SymbolCount || m_Tables.m_Symbols[symbol].m_Kind == KIND_NONTERMINAL;
    }

    // Finds which nonterminals can derive the empty text and which terminals can begin each
    // symbol. Both grow together until a pass changes nothing, because a recursive rule may need
    // results that a later rule delivers.
    void ComputeFirst()
    {
        m_Nullable.assign(m_SymbolCount + 1, false);
        m_First.assign(m_SymbolCount + 1, CBits(m_SymbolCount + 1));
        for (int s = 0; s < m_SymbolCount; ++s)
            if (!IsNonterminal(s))
                m_First[s].Set(s);
        bool changed = true;
        while (changed)
        {
            changed = false;
            for (const SRule& rule : m_Rules)
            {
                bool allNullable = true;
                for (int s : rule.m_Symbols)
                {
                    // The first symbol always contributes; the next one contributes only if those
                    // before it can be empty. For <A> ::= <B> 'x' with <B> nullable, FIRST(<A>)
                    // gets FIRST(<B>) and x.
                    changed |= m_First[rule.m_Head].OrIn(m_First[s]);
                    if (!m_Nullable[s])
                    {
                        allNullable = false;
                        break;
                    }
                }
                // A rule with no symbols skips the loop above and arrives here with allNullable
                // still true, which is how nullability starts.
                if (allNullable && !m_Nullable[rule.m_Head])
                {
                    m_Nullable[rule.m_Head] = true;
                    changed = true;
                }
            }
        }
    }

    // LR(0) closure: adds the rules of each nonterminal that stands right after a dot, with the
    // dot at their start. The kernel items stay at the front of the result.
    std::vector<int> Closure0(const std::vector<int>& kernel) const
    {
        std::vector<int> items = kernel;
        std::vector<bool> added(m_SymbolCount + 1, false);
        // The vector grows inside the loop, so it is walked by index; push_back would invalidate
        // iterators. Appended items are thereby expanded in their turn.
        for (size_t i = 0; i < items.size(); ++i)
        {
            const SRule& rule = m_Rules[ItemRule(items[i])];
            int dot = ItemDot(items[i]);
            if (dot >= static_cast<int>(rule.m_Symbols.size()))
                continue;
            int next = rule.m_Symbols[dot];
            if (!IsNonterminal(next) || added[next])
                continue;
            // Marking the nonterminal instead of its items is enough, since its rules are added
            // together. It also ends the recursion for a rule such as <A> ::= <A> 'x'.
            added[next] = true;
            for (int r : m_ByHead[next])
                items.push_back(Item(r, 0));
        }
        return items;
    }

    // Numbers the states in the order of discovery, with state 0 holding the start item. m_Kernels
    // is both the result and the work queue, and m_Moves gets one entry per state in the same
    // order.
    void BuildLr0()
    {
        std::map<std::vector<int>, int> index;
        std::vector<int> start = {Item(m_Augmented, 0)};
        index[start] = 0;
        m_Kernels.push_back(start);
        for (size_t s = 0; s < m_Kernels.size(); ++s)
        {
            // An ordered map, so new states are numbered by ascending symbol and the result does
            // not depend on hashing or addresses.
            std::map<int, std::vector<int>> bySymbol;
            for (int item : Closure0(m_Kernels[s]))
            {
                const SRule& rule = m_Rules[ItemRule(item)];
                int dot = ItemDot(item);
                if (dot < static_cast<int>(rule.m_Symbols.size()))
                    bySymbol[rule.m_Symbols[dot]].push_back(item + 1);
            }
            std::map<int, int> moves;
            for (auto& [symbol, kernel] : bySymbol)
            {
                // The sorted, duplicate-free kernel is the identity of a state: two paths with the
                // same items must give the same key to share a state. KernelPosition also needs
                // the sorted order for its binary search.
                std::sort(kernel.begin(), kernel.end());
                kernel.erase(std::unique(kernel.begin(), kernel.end()), kernel.end());
                auto found = index.find(kernel);
                int target;
                if (found == index.end())
                {
                    target = static_cast<int>(m_Kernels.size());
                    index[kernel] = target;
                    m_Kernels.push_back(kernel);
                }
                else
                {
                    target = found->second;
                }
                moves[symbol] = target;
            }
            m_Moves.push_back(moves);
        }
    }

    // LR(1) closure with lookahead sets.
    std::map<int, CBits> Closure1(const std::map<int, CBits>& seed) const
    {
        // Work list closure: each item maps to the lookaheads known so far. The seed may hold one
        // item, as in ComputeLookaheads, or a whole kernel, as in BuildActions.
        std::map<int, CBits> items = seed;
        std::deque<int> work;
        for (const auto& entry : seed)
            work.push_back(entry.first);
        while (!work.empty())
        {
            int item = work.front();
            work.pop_front();
            const SRule& rule = m_Rules[ItemRule(item)];
            int dot = ItemDot(item);
            if (dot >= static_cast<int>(rule.m_Symbols.size()) || !IsNonterminal(rule.m_Symbols[dot]))
                continue;
            // For an item <A> ::= a . <B> c with lookahead L, the rules of <B> get FIRST(c). If
            // what follows <B> can be empty, they get L as well.
            CBits lookahead(m_SymbolCount + 1);
            bool restNullable = true;
            for (size_t i = dot + 1; i < rule.m_Symbols.size(); ++i)
            {
                lookahead.OrIn(m_First[rule.m_Symbols[i]]);
                if (!m_Nullable[rule.m_Symbols[i]])
                {
                    restNullable = false;
                    break;
                }
            }
            if (restNullable)
                lookahead.OrIn(items.at(item));
            // A child goes back into the queue when its set grows, because its own children may
            // inherit the new bits. An unchanged child is not queued again, so recursive rules
            // come to an end.
            for (int r : m_ByHead[rule.m_Symbols[dot]])
            {
                int child = Item(r, 0);
                auto found = items.find(child);
                if (found == items.end())
                {
                    items.emplace(child, lookahead);
                    work.push_back(child);
                }
                else if (found->second.OrIn(lookahead))
                {
                    work.push_back(child);
                }
            }
        }
        return items;
    }

    // Gives the index of an item within a state's kernel, which is also its index in m_Lookaheads.
    // The item must be in that kernel; a missing one is not detected. Callers get there by
    // m_Moves, which guarantees it.
    int KernelPosition(int state, int item) const
    {
        const std::vector<int>& kernel = m_Kernels[state];
        auto it = std::lower_bound(kernel.begin(), kernel.end(), item);
        return static_cast<int>(it - kernel.begin());
    }

    // Closes each kernel item alone with just the marker as lookahead. Real terminals that show up
    // arise in this state and are stored at the successor; a surviving marker means that the
    // successor inherits whatever the kernel item has. With <S> ::= <A> 'b' and <A> ::= 'x', state
    // 0 hands b straight to <A> ::= x . but only links to <S> ::= <A> . b.
    void ComputeLookaheads()
    {
        m_Lookaheads.resize(m_Kernels.size());
        std::vector<std::vector<std::vector<std::pair<int, int>>>> links(m_Kernels.size());
        for (size_t s = 0; s < m_Kernels.size(); ++s)
        {
            m_Lookaheads[s].assign(m_Kernels[s].size(), CBits(m_SymbolCount + 1));
            links[s].resize(m_Kernels[s].size());
        }
        // Symbol 0 must be the end symbol, which BuildTables ensures by adding it first.
        m_Lookaheads[0][0].Set(0); // end of input after the start symbol
        for (size_t s = 0; s < m_Kernels.size(); ++s)
        {
            for (size_t k = 0; k < m_Kernels[s].size(); ++k)
            {
                CBits marker(m_SymbolCount + 1);
                marker.Set(m_Hash);
                for (const auto& [item, lookahead] : Closure1({{m_Kernels[s][k], marker}}))
                {
                    const SRule& rule = m_Rules[ItemRule(item)];
                    int dot = ItemDot(item);
                    // A completed item has no successor to hand lookaheads to. Its own use comes
                    // later, in BuildActions.
                    if (dot >= static_cast<int>(rule.m_Symbols.size()))
                        continue;
                    int target = m_Moves[s].at(rule.m_Symbols[dot]);
                    int position = KernelPosition(target, item + 1);
                    CBits spontaneous = lookahead;
                    // The marker must not get into the stored sets; it only decides whether a link
                    // is recorded.
                    spontaneous.Clear(m_Hash);
                    m_Lookaheads[target][position].OrIn(spontaneous);
                    if (lookahead.Test(m_Hash))
                        links[s][k].push_back({target, position});
                }
            }
        }
        // Sends the stored sets along the links until nothing changes. Cycles between states are
        // harmless, since a set can only grow up to the number of symbols.
        bool changed = true;
        while (changed)
        {
            changed = false;
            for (size_t s = 0; s < m_Kernels.size(); ++s)
                for (size_t k = 0; k < m_Kernels[s].size(); ++k)
                    for (const auto& [target, position] : links[s][k])
                        changed |= m_Lookaheads[target][position].OrIn(m_Lookaheads[s][k]);
        }
    }

    std::string SymbolText(int symbol) const
    {
        const SSymbol& s = m_Tables.m_Symbols[symbol];
        if (s.m_Kind == KIND_NONTERMINAL)
            return "<" + s.m_Name + ">";
        if (s.m_Kind == KIND_END)
            return "(" + s.m_Name + ")";
        return "'" + s.m_Name + "'";
    }

    std::string RuleName(int rule) const
    {
        // The added start rule is not in m_Tables.m_Rules, so RuleText would read past the end for
        // it.
        if (rule == m_Augmented)
            return "the start <" + m_Tables.m_Symbols[m_Tables.m_StartSymbol].m_Name + ">";
        return "rule " + std::to_string(rule) + " " + RuleText(m_Tables, rule) + " (line " +
               std::to_string(m_Rules[rule].m_SourceLine) + ")";
    }

    // Turns states into actions. A conflict is recorded and its entry left out, and the work goes
    // on, so one run reports the conflicts of all states.
    bool BuildActions()
    {
        size_t errorCount = m_Errors.size();
        m_Tables.m_Lalr.assign(m_Kernels.size(), {});
        for (size_t s = 0; s < m_Kernels.size(); ++s)
        {
            std::map<int, CBits> seed;
            for (size_t k = 0; k < m_Kernels[s].size(); ++k)
                seed.emplace(m_Kernels[s][k], m_Lookaheads[s][k]);
            std::map<int, std::set<int>> shiftRules;  // terminal -> rules that shift it
            std::map<int, std::set<int>> reduceRules; // terminal -> rules reduced on it
            // The closure is needed again with the final lookaheads: a rule with no symbols is
            // complete at dot 0 and appears only in the closure, not in the kernel, except for its
            // lookaheads here its reduction would be lost.
            for (const auto& [item, lookahead] : Closure1(seed))
            {
                int r = ItemRule(item);
                const SRule& rule = m_Rules[r];
                int dot = ItemDot(item);
                if (dot < static_cast<int>(rule.m_Symbols.size()))
                {
                    int next = rule.m_Symbols[dot];
                    // Collected for the conflict messages only; the shift target itself comes from
                    // m_Moves.
                    if (!IsNonterminal(next))
                        shiftRules[next].insert(r);
                    continue;
                }
                for (int t = 0; t < m_SymbolCount; ++t)
                    if (lookahead.Test(t))
                        reduceRules[t].insert(r);
            }
            std::vector<SAction>& actions = m_Tables.m_Lalr[s];
            for (const auto& [symbol, target] : m_Moves[s])
            {
                if (symbol == m_SymbolCount)
                    continue;
                if (IsNonterminal(symbol))
                {
                    actions.push_back({symbol, ACTION_GOTO, target});
                    continue;
                }
                // The next terminal could either be shifted or end a rule. For <E> ::= <E> '+' <E>
                // this happens after the second <E> on '+', and each reducible rule gets its own
                // message.
                if (reduceRules.count(symbol))
                {
                    std::string shifting;
                    for (int r : shiftRules[symbol])
                        shifting += (shifting.empty() ? "" : "; ") + RuleName(r);
                    for (int r : reduceRules[symbol])
                        m_Errors.push_back("shift/reduce conflict in LALR state " + std::to_string(s) + " on " +
                                           SymbolText(symbol) + ": shift in " + shifting + " or reduce " +
                                           RuleName(r));
                    continue;
                }
                actions.push_back({symbol, ACTION_SHIFT, target});
            }
            for (const auto& [symbol, rules] : reduceRules)
            {
                if (m_Moves[s].count(symbol))
                    continue; // reported above
                // Two completed rules share a lookahead. Writing the same rule twice in the
                // grammar is enough to cause this.
                if (rules.size() > 1)
                {
                    std::string names;
                    for (int r : rules)
                        names += (names.empty() ? "" : " and ") + RuleName(r);
                    m_Errors.push_back("reduce/reduce conflict in LALR state " + std::to_string(s) + " on " +
                                       SymbolText(symbol) + ": " + names);
                    continue;
                }
                int r = *rules.begin();
                // Only the added rule leads to accept, so its number, which lies outside the
                // table's rule list, is not written as a reduce target.
                if (r == m_Augmented)
                    actions.push_back({symbol, ACTION_ACCEPT, 0});
                else
                    actions.push_back({symbol, ACTION_REDUCE, r});
            }
            // Shifts and gotos were added before the reductions, so the list has to be brought
            // into the symbol order that STables promises. A symbol occurs at most once per state
            // here, so there are no ties.
            std::sort(actions.begin(), actions.end(),
                      [](const SAction& a, const SAction& b) { return a.m_Symbol < b.m_Symbol; });
        }
        m_Tables.m_Lr0StateCount = static_cast<int>(m_Kernels.size());
        // Compares counts because the list may already hold scanner messages from BuildTables,
        // which are not failures of this stage.
        return m_Errors.size() == errorCount;
    }

    STables& m_Tables;
    std::vector<std::string>& m_Errors;
    int m_SymbolCount = 0;
    int m_Hash = 0;
    int m_Augmented = 0;
    std::vector<SRule> m_Rules;
    // Rule numbers by head symbol; the last entry belongs to the added start rule.
    std::vector<std::vector<int>> m_ByHead;
    std::vector<bool> m_Nullable;
    std::vector<CBits> m_First;
    // Sorted items per state. m_Moves and m_Lookaheads use the same state numbers, and
    // m_Lookaheads[s][k] belongs to m_Kernels[s][k].
    std::vector<std::vector<int>> m_Kernels;
    std::vector<std::map<int, int>> m_Moves;
    std::vector<std::vector<CBits>> m_Lookaheads;
};

// Every nonterminal must be reachable from the start and derive some text.
bool CheckGrammar(const STables& tables, std::vector<std::string>& errors)
{
    size_t errorCount = errors.size();
    size_t n = tables.m_Symbols.size();
    // Productive means able to derive a finite text. Symbols that are not nonterminals count from
    // the start, and a head follows once one of its rules consists of productive symbols only.
    // With <A> ::= 'x' <A> as its sole rule, <A> never gets there.
    std::vector<bool> productive(n, false);
    for (size_t s = 0; s < n; ++s)
        productive[s] = tables.m_Symbols[s].m_Kind != KIND_NONTERMINAL;
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (const SRule& rule : tables.m_Rules)
        {
            if (productive[rule.m_Head])
                continue;
            // Stays true for a rule with no symbols, so a nonterminal that can be empty is
            // productive.
            bool all = true;
            for (int s : rule.m_Symbols)
                all = all && productive[s];
            if (all)
                productive[rule.m_Head] = changed = true;
        }
    }
    std::vector<bool> reachable(n, false);
    // Terminals are put on this list too; they are the head of no rule, so they add nothing
    // further.
    std::vector<int> work = {tables.m_StartSymbol};
    reachable[tables.m_StartSymbol] = true;
    while (!work.empty())
    {
        int head = work.back();
        work.pop_back();
        for (const SRule& rule : tables.m_Rules)
        {
            if (rule.m_Head != head)
                continue;
            for (int s : rule.m_Symbols)
            {
                if (!reachable[s])
                {
                    reachable[s] = true;
                    work.push_back(s);
                }
            }
        }
    }
    for (size_t s = 0; s < n; ++s)
    {
        const SSymbol& symbol = tables.m_Symbols[s];
        if (symbol.m_Kind == KIND_NONTERMINAL && !productive[s])
            errors.push_back("nonterminal <" + symbol.m_Name + "> derives no finite text");
        if (symbol.m_Kind == KIND_NONTERMINAL && !reachable[s])
            errors.push_back("nonterminal <" + symbol.m_Name + "> can not be reached from the start symbol");
        // Only plain terminals must be used. The end, error, whitespace and comment symbols do not
        // occur in rules and are exempt.
        if (symbol.m_Kind == KIND_TERMINAL && !reachable[s])
            errors.push_back("terminal " + symbol.m_Name + " is used in no rule that the start symbol reaches");
    }
    return errors.size() == errorCount;
}

} // namespace

// The rule number refers to tables.m_Rules. A rule with no symbols gives "<A> ::=" without a
// trailing space.
std::string RuleText(const STables& tables, int rule)
{
    const SRule& r = tables.m_Rules[rule];
    std::string text = "<" + tables.m_Symbols[r.m_Head].m_Name + "> ::=";
    for (int s : r.m_Symbols)
    {
        const SSymbol& symbol = tables.m_Symbols[s];
        text += " " + (symbol.m_Kind == KIND_NONTERMINAL ? "<" + symbol.m_Name + ">" : symbol.m_Name);
    }
    return text;
}

bool BuildParser(STables& tables, std::vector<std::string>& errors)
{
    // The automaton is built only for a grammar that passes, so messages about conflicts do not
    // mix with those about useless symbols.
    if (!CheckGrammar(tables, errors))
        return false;
    CLalrBuilder builder(tables, errors);
    return builder.Build();
}

std::string Summary(const STables& tables)
{
    return std::to_string(tables.m_Symbols.size()) + " symbols, " + std::to_string(tables.m_CharSets.size()) +
           " character sets, " + std::to_string(tables.m_Rules.size()) + " rules, " +
           std::to_string(tables.m_Dfa.size()) + " DFA states, " + std::to_string(tables.m_Lalr.size()) +
           " LALR states";
}

// Reads the source, numbers the symbols, resolves the names in the rules to those numbers, then
// runs the scanner and parser stages. If reading fails, tables keeps its old content; after a
// later failure it may be partly filled.
bool BuildTables(const std::string& text, STables& tables, std::vector<std::string>& errors)
{
    size_t errorCount = errors.size();
    SGrammarSource source;
    if (!ReadGrammarSource(text, source, errors))
        return false;
    tables = STables();
    auto parameter = [&](const char* name) {
        auto it = source.m_Parameters.find(name);
        return it == source.m_Parameters.end() ? std::string() : it->second;
    };
    tables.m_Name = parameter("Name");
    tables.m_Version = parameter("Version");
    tables.m_Author = parameter("Author");
    tables.m_About = parameter("About");
    std::string caseSensitive = parameter("Case Sensitive");
    if (caseSensitive == "True")
        tables.m_CaseSensitive = true;
    else if (caseSensitive.empty() || caseSensitive == "False")
        tables.m_CaseSensitive = false;
    else
        errors.push_back("line " + std::to_string(source.m_ParameterLines["Case Sensitive"]) +
                         ": \"Case Sensitive\" is True or False");
    std::string start = parameter("Start Symbol");
    // The shortest valid value is one character in angle brackets. The length also keeps the
    // substr below within range.
    if (start.size() < 3 || start.front() != '<')
        errors.push_back("the parameter \"Start Symbol\" = <Nonterminal> is missing");

    // Symbols: end and error first, then the defined terminals, the literal
    // terminals of the rules, the nonterminals, each in source order.
    tables.m_Symbols.push_back({"EOF", KIND_END});
    // EOF has index 0 and this symbol index 1. ComputeLookaheads relies on the 0, so nothing may
    // be added ahead of them.
    tables.m_Symbols.push_back({"Error", KIND_ERROR});
    std::map<std::string, int> terminalIndex;
    std::vector<STerminalSource> literals; // made from the rules
    std::vector<const STerminalSource*> scanned;
    std::vector<int> symbolOf;
    for (const STerminalSource& t : source.m_Terminals)
    {
        terminalIndex[t.m_Name] = static_cast<int>(tables.m_Symbols.size());
        tables.m_Symbols.push_back({t.m_Name, t.m_Kind});
    }
    for (const SRuleSource& rule : source.m_Rules)
    {
        for (const SSymbolRef& ref : rule.m_Symbols)
        {
            // The first use of a text creates its terminal and later uses find it in
            // terminalIndex, so 'if' in three rules gives one symbol.
            if (ref.m_Nonterminal || terminalIndex.count(ref.m_Name))
                continue;
            STerminalSource literal;
            literal.m_Name = ref.m_Name;
            literal.m_Regex = LiteralRegex(ref.m_Name);
            literal.m_Literal = true;
            literal.m_Text = ref.m_Name;
            literal.m_Line = rule.m_Line;
            literals.push_back(literal);
            terminalIndex[ref.m_Name] = static_cast<int>(tables.m_Symbols.size());
            tables.m_Symbols.push_back({ref.m_Name, KIND_TERMINAL});
        }
    }
    bool hasCommentStart = false, hasCommentEnd = false;
    for (const STerminalSource& t : source.m_Terminals)
    {
        hasCommentStart |= t.m_Kind == KIND_COMMENT_START;
        hasCommentEnd |= t.m_Kind == KIND_COMMENT_END;
    }
    if (hasCommentStart != hasCommentEnd)
        errors.push_back("Comment Start and Comment End are defined together or not at all");
    for (const STerminalSource& t : source.m_Terminals)
    {
        scanned.push_back(&t);
        symbolOf.push_back(terminalIndex[t.m_Name]);
    }
    // Pointers into literals are taken only now that it is complete; an earlier push_back could
    // have moved its elements. scanned and symbolOf run in parallel: entry i of one belongs to
    // entry i of the other.
    for (const STerminalSource& t : literals)
    {
        scanned.push_back(&t);
        symbolOf.push_back(terminalIndex[t.m_Name]);
    }
    std::map<std::string, int> nonterminalIndex;
    // The heads are numbered in a pass of their own so that a rule can use a nonterminal whose
    // rules come later in the source.
    for (const SRuleSource& rule : source.m_Rules)
    {
        if (!nonterminalIndex.count(rule.m_Head))
        {
            nonterminalIndex[rule.m_Head] = static_cast<int>(tables.m_Symbols.size());
            tables.m_Symbols.push_back({rule.m_Head, KIND_NONTERMINAL});
        }
    }
    for (const SRuleSource& rule : source.m_Rules)
    {
        SRule out;
        out.m_Head = nonterminalIndex[rule.m_Head];
        out.m_SourceLine = rule.m_Line;
        for (const SSymbolRef& ref : rule.m_Symbols)
        {
            if (ref.m_Nonterminal)
            {
                auto it = nonterminalIndex.find(ref.m_Name);
                if (it == nonterminalIndex.end())
                {
                    errors.push_back("line " + std::to_string(rule.m_Line) + ": <" + ref.m_Name +
                                     "> is used in a rule of <" + rule.m_Head + "> but has no rules");
                    // The symbol is dropped and the rule gets shorter, which does no harm: the
                    // recorded error ends the function before the rules are used.
                    continue;
                }
                out.m_Symbols.push_back(it->second);
                continue;
            }
            int symbol = terminalIndex[ref.m_Name];
            // Whitespace and comment terminals do not reach the parser, so a rule that waits for
            // one could never be completed.
            if (tables.m_Symbols[symbol].m_Kind != KIND_TERMINAL)
            {
                errors.push_back("line " + std::to_string(rule.m_Line) + ": " + ref.m_Name +
                                 " is skipped by the scanner and can not be used in a rule");
                continue;
            }
            out.m_Symbols.push_back(symbol);
        }
        tables.m_Rules.push_back(out);
    }
    if (tables.m_Rules.empty())
        errors.push_back("the grammar has no rules");
    // The stages below need complete rules and a usable start parameter, so errors found up to
    // here end the work.
    if (errors.size() != errorCount)
        return false;
    // Removes the angle brackets: "<Program>" has 9 characters, and the 7 from index 1 are
    // "Program", the form in which heads are stored.
    auto startIt = nonterminalIndex.find(start.substr(1, start.size() - 2));
    if (startIt == nonterminalIndex.end())
    {
        errors.push_back("line " + std::to_string(source.m_ParameterLines["Start Symbol"]) + ": the start symbol " +
                         start + " has no rules");
        return false;
    }
    tables.m_StartSymbol = startIt->second;
    // Both stages run before the results are combined, so a scanner error does not hide the
    // parser's messages.
    bool scannerOk = BuildScanner(scanned, symbolOf, tables.m_CaseSensitive, tables, errors);
    bool parserOk = BuildParser(tables, errors);
    return scannerOk && parserOk;
}

} // namespace CslGen
