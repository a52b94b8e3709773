// Reads the grammar source notation (README.md) into parameters, terminals
// with their regular expressions and rules.

#include "tools/cslgen/CslGenInternal.h"

#include <cctype>
#include <set>

namespace CslGen
{
namespace
{

// m_Text holds the content without its delimiters and with escapes resolved. It stays empty for
// CODE and the operators; m_Low and m_High are filled for CODE only, where a single code sets both
// to the same value.
struct SToken
{
    enum EType
    {
        PARAM,   // "Name"
        QUOTED,  // 'text'
        SETLIT,  // [chars]
        SETNAME, // {Name}
        CODE,    // {#N} or {#N..#M}: m_Low, m_High
        NONTERM, // <Name>
        DEFINE,  // ::=
        EQUALS,  // =
        BAR,     // |
        PLUS,
        MINUS,
        STAR,
        QUESTION,
        LPAREN,
        RPAREN,
        WORD, // letters, digits, '_'
    };
    EType m_Type = WORD;
    std::string m_Text;
    int m_Low = 0;
    int m_High = 0;
    int m_Line = 0;
};

// m_Line is the line where the statement begins. Tokens from continuation lines keep their own
// m_Line, so messages can point at the right line.
struct SStatement
{
    std::vector<SToken> m_Tokens;
    int m_Line = 0;
};

std::string LineText(int line) { return "line " + std::to_string(line) + ": "; }

// The cast is required: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits the text into statements; a line that starts with '|', '+' or '-'
// continues the statement before it.
bool Tokenize(const std::string& text, std::vector<SStatement>& statements, std::vector<std::string>& errors)
{
    int line = 1;
    size_t i = 0;
    bool inBlockComment = false;
    int blockCommentLine = 0;
    std::vector<SToken> lineTokens;
    int lineStart = 1;
    // Runs at every newline and once after the last character. Empty lines and lines with only a
    // comment collect no tokens and leave no trace, so a continuation may follow them, and no
    // statement is ever stored without tokens.
    auto flushLine = [&]() {
        if (lineTokens.empty())
            return;
        SToken::EType first = lineTokens.front().m_Type;
        bool continuation = first == SToken::BAR || first == SToken::PLUS || first == SToken::MINUS;
        if (continuation)
        {
            if (statements.empty())
            {
                // The stray line is dropped but tokenizing goes on, so later errors are reported
                // in the same run.
                errors.push_back(LineText(lineStart) + "a continuation line with nothing to continue");
            }
            else
            {
                for (SToken& t : lineTokens)
                    statements.back().m_Tokens.push_back(t);
            }
        }
        else
        {
            statements.push_back({lineTokens, lineStart});
        }
        lineTokens.clear();
    };
    size_t errorCount = errors.size();
    while (i < text.size())
    {
        char c = text[i];
        // Newlines are handled before the comment state, so lines are counted inside block
        // comments too. A block comment that spans lines therefore still ends the statement line
        // it began on.
        if (c == '\n')
        {
            flushLine();
            ++line;
            lineStart = line;
            ++i;
            continue;
        }
        if (inBlockComment)
        {
            // Block comments do not nest: the first *! closes the comment, however many !* came
            // before it.
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '!')
            {
                inBlockComment = false;
                i += 2;
            }
            else
            {
                ++i;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        if (lineTokens.empty())
            lineStart = line;
        SToken token;
        token.m_Line = line;
        if (c == '!')
        {
            if (i + 1 < text.size() && text[i + 1] == '*')
            {
                inBlockComment = true;
                blockCommentLine = line;
                i += 2;
            }
            else
            {
                // Stops in front of the newline, so that the main loop sees it and flushes the
                // tokens before the comment.
                while (i < text.size() && text[i] != '\n')
                    ++i;
            }
            continue;
        }
        // Starts with i on the opening delimiter and leaves it behind the closing one. Delimited
        // text can not span lines. With doubledQuote, 'it''s' yields it's; with backslash, [\]]
        // yields a set with the one character ].
        auto readDelimited = [&](char close, bool doubledQuote, bool backslash, std::string& out) -> bool {
            ++i;
            while (i < text.size() && text[i] != '\n')
            {
                char d = text[i];
                // A backslash right before the newline is not an escape; taking it as one would
                // swallow the newline and run on into the next line.
                if (backslash && d == '\\' && i + 1 < text.size() && text[i + 1] != '\n')
                {
                    out += text[i + 1];
                    i += 2;
                    continue;
                }
                if (d == close)
                {
                    // In '' at the start of a token the first quote is the opening one, already
                    // skipped, so the second one closes the token and the text is empty.
                    if (doubledQuote && i + 1 < text.size() && text[i + 1] == close)
                    {
                        out += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    return true;
                }
                out += d;
                ++i;
            }
            errors.push_back(LineText(line) + "missing closing " + std::string(1, close));
            return false;
        };
        if (c == '"')
        {
            token.m_Type = SToken::PARAM;
            if (!readDelimited('"', false, false, token.m_Text))
                return false;
        }
        else if (c == '\'')
        {
            token.m_Type = SToken::QUOTED;
            if (!readDelimited('\'', true, false, token.m_Text))
                return false;
        }
        else if (c == '[')
        {
            token.m_Type = SToken::SETLIT;
            if (!readDelimited(']', false, true, token.m_Text))
                return false;
        }
        else if (c == '<')
        {
            token.m_Type = SToken::NONTERM;
            if (!readDelimited('>', false, false, token.m_Text))
                return false;
            if (token.m_Text.empty())
            {
                errors.push_back(LineText(line) + "empty nonterminal name <>");
                return false;
            }
        }
        else if (c == '{')
        {
            std::string inner;
            if (!readDelimited('}', false, false, inner))
                return false;
            if (!inner.empty() && inner[0] == '#')
            {
                token.m_Type = SToken::CODE;
                size_t dots = inner.find("..");
                // For {#48..#57} inner is "#48..#57" and dots is 3, so low is substr(1, 2) = "48"
                // and high is "#57", which then loses its '#'. The second '#' may be left out.
                std::string low = inner.substr(1, dots == std::string::npos ? std::string::npos : dots - 1);
                std::string high = low;
                if (dots != std::string::npos)
                {
                    high = inner.substr(dots + 2);
                    if (!high.empty() && high[0] == '#')
                        high = high.substr(1);
                }
                // The limit of three digits keeps the value at 999 or less, so it can not
                // overflow; the range check below then rejects what is above 255.
                auto number = [](const std::string& s, int& value) {
                    if (s.empty() || s.size() > 3)
                        return false;
                    value = 0;
                    for (char d : s)
                    {
                        if (!std::isdigit(static_cast<unsigned char>(d)))
                            return false;
                        value = value * 10 + (d - '0');
                    }
                    return true;
                };
                if (!number(low, token.m_Low) || !number(high, token.m_High) || token.m_Low < 1 ||
                    token.m_High > 255 || token.m_Low > token.m_High)
                {
                    errors.push_back(LineText(line) + "bad character code {" + inner +
                                     "}: codes are decimal 1 to 255, a range is {#low..#high}");
                    return false;
                }
            }
            else
            {
                token.m_Type = SToken::SETNAME;
                token.m_Text = inner;
            }
        }
        else if (c == ':' && text.compare(i, 3, "::=") == 0)
        {
            // A ':' that does not begin "::=" falls through to the operator branch and is reported
            // there as an unexpected character.
            token.m_Type = SToken::DEFINE;
            i += 3;
        }
        else if (IsWordChar(c))
        {
            // A word may begin with a digit, so a version number without dots can be written
            // without quotes.
            token.m_Type = SToken::WORD;
            while (i < text.size() && IsWordChar(text[i]))
                token.m_Text += text[i++];
        }
        else
        {
            // The two tables are parallel: the position of a character in ops selects its entry in
            // types. A new operator must be added at the same place in both.
            static const std::string ops = "=|+-*?()";
            static const SToken::EType types[] = {SToken::EQUALS, SToken::BAR,      SToken::PLUS,   SToken::MINUS,
                                                  SToken::STAR,   SToken::QUESTION, SToken::LPAREN, SToken::RPAREN};
            size_t op = ops.find(c);
            if (op == std::string::npos)
            {
                errors.push_back(LineText(line) + "unexpected character '" + std::string(1, c) + "'");
                return false;
            }
            token.m_Type = types[op];
            ++i;
        }
        lineTokens.push_back(token);
    }
    // The last line may end without a newline, so its tokens are still waiting here.
    flushLine();
    if (inBlockComment)
        errors.push_back(LineText(blockCommentLine) + "comment !* is never closed by *!");
    return errors.size() == errorCount;
}

// Both ends are included. The int counter matters: an unsigned char could never exceed 255, and
// the loop for high = 255 would not end.
CharSet Range(int low, int high)
{
    CharSet set;
    for (int c = low; c <= high; ++c)
        set.set(c);
    return set;
}

const std::map<std::string, CharSet>& PredefinedSets()
{
    // The lambda is called at once and fills the map on first use; afterwards the same constant
    // map is returned.
    static const std::map<std::string, CharSet> sets = [] {
        std::map<std::string, CharSet> m;
        m["All"] = Range(1, 255);
        m["Digit"] = Range('0', '9');
        m["Upper"] = Range('A', 'Z');
        m["Lower"] = Range('a', 'z');
        m["Letter"] = Range('A', 'Z') | Range('a', 'z');
        m["Printable"] = Range(32, 126);
        m["HT"] = Range(9, 9);
        m["LF"] = Range(10, 10);
        m["CR"] = Range(13, 13);
        m["Space"] = Range(32, 32);
        return m;
    }();
    return sets;
}

// Recursive descent over the tokens of one statement. Alternatives calls Sequence, Sequence calls
// Item, and Item calls Alternatives again for parentheses. The parser keeps references to the
// statement, the sets and the error list, so all three must outlive it.
class CStatementParser
{
public:
    CStatementParser(const SStatement& statement, const std::map<std::string, CharSet>& sets,
                     std::vector<std::string>& errors)
        : m_Tokens(statement.m_Tokens), m_Sets(sets), m_Errors(errors)
    {
    }

    bool AtEnd() const { return m_Pos >= m_Tokens.size(); }
    // Peek and Take do not check the position, so the caller must know that a token is left.
    // PeekIs does check and is false at the end.
    const SToken& Peek() const { return m_Tokens[m_Pos]; }
    bool PeekIs(SToken::EType type) const { return !AtEnd() && Peek().m_Type == type; }
    const SToken& Take() { return m_Tokens[m_Pos++]; }
    size_t Position() const { return m_Pos; }
    void SetPosition(size_t pos) { m_Pos = pos; }

    // At the end there is no current token, so the line of the last one is used. This places
    // "something is missing" messages on the line where the text broke off.
    int Line() const
    {
        if (m_Tokens.empty())
            return 0;
        return AtEnd() ? m_Tokens.back().m_Line : Peek().m_Line;
    }

    // Returns false so that a parsing method can report and leave in one statement. The line comes
    // from the current position, which is usually already past the token just taken.
    bool Fail(const std::string& message)
    {
        m_Errors.push_back(LineText(Line()) + message);
        return false;
    }

    // Takes exactly one token and replaces out. The text [] gives an empty set without an error
    // here, since it can be a useful start for a set expression; Item rejects it in a regular
    // expression.
    bool SetTerm(CharSet& out)
    {
        if (AtEnd())
            return Fail("a character set is missing");
        const SToken& t = Take();
        switch (t.m_Type)
        {
        case SToken::SETLIT:
            out.reset();
            for (char c : t.m_Text)
            {
                if (c == 0)
                    return Fail("byte 0 can not be in a character set");
                // Without the cast, a byte above 127 could become a negative char and turn into a
                // huge bit index.
                out.set(static_cast<unsigned char>(c));
            }
            return true;
        case SToken::CODE:
            out = Range(t.m_Low, t.m_High);
            return true;
        case SToken::SETNAME:
        {
            auto it = m_Sets.find(t.m_Text);
            if (it == m_Sets.end())
                return Fail("unknown character set {" + t.m_Text + "}");
            out = it->second;
            return true;
        }
        default:
            return Fail("expected a character set: [chars], {Name} or {#code}");
        }
    }

    // Operators apply from left to right with equal rank: {Digit} - [5] + [5] first removes 5 and
    // then puts it back, giving all ten digits.
    bool SetExpression(CharSet& out)
    {
        if (!SetTerm(out))
            return false;
        while (PeekIs(SToken::PLUS) || PeekIs(SToken::MINUS))
        {
            bool add = Take().m_Type == SToken::PLUS;
            CharSet term;
            if (!SetTerm(term))
                return false;
            out = add ? (out | term) : (out & ~term);
        }
        return true;
    }

    bool Alternatives(SRegex& out)
    {
        SRegex first;
        if (!Sequence(first))
            return false;
        // A single branch is returned without an ALT around it. FixedText depends on this: it
        // accepts only SET and CONCAT, so an ALT with one part would hide a literal.
        if (!PeekIs(SToken::BAR))
        {
            out = std::move(first);
            return true;
        }
        out = SRegex();
        out.m_Type = SRegex::ALT;
        out.m_Parts.push_back(std::move(first));
        while (PeekIs(SToken::BAR))
        {
            Take();
            SRegex next;
            if (!Sequence(next))
                return false;
            out.m_Parts.push_back(std::move(next));
        }
        return true;
    }

    // Stops in front of '|' or ')' without taking it and leaves the decision to the caller. An
    // empty sequence is an error, so "a |" and "()" are both rejected; optional parts are written
    // with '?'.
    bool Sequence(SRegex& out)
    {
        out = SRegex();
        out.m_Type = SRegex::CONCAT;
        while (!AtEnd() && !PeekIs(SToken::BAR) && !PeekIs(SToken::RPAREN))
        {
            SRegex item;
            if (!Item(item))
                return false;
            out.m_Parts.push_back(std::move(item));
        }
        if (out.m_Parts.empty())
            return Fail("an empty alternative in a regular expression");
        return true;
    }

    // Must be called with a token left, which the loop in Sequence ensures.
    bool Item(SRegex& out)
    {
        const SToken& t = Take();
        switch (t.m_Type)
        {
        case SToken::LPAREN:
            if (!Alternatives(out))
                return false;
            if (!PeekIs(SToken::RPAREN))
                return Fail("missing ')' in a regular expression");
            Take();
            break;
        case SToken::QUOTED:
        case SToken::WORD:
            if (t.m_Text.empty())
                return Fail("an empty text '' in a regular expression");
            // The whole text becomes one item, so a following operator repeats all of it: 'ab'*
            // matches abab, not abbb.
            out = LiteralRegex(t.m_Text);
            break;
        case SToken::SETLIT:
        case SToken::SETNAME:
        case SToken::CODE:
            // SetTerm takes its token itself, so the one taken above is put back first.
            SetPosition(Position() - 1);
            out = SRegex();
            out.m_Type = SRegex::SET;
            if (!SetTerm(out.m_Set))
                return false;
            if (out.m_Set.none())
                return Fail("an empty character set in a regular expression");
            break;
        default:
            // A '-' ends up here, because set arithmetic works only in a {Name} = ... statement.
            // In a regular expression '+' after a set means repetition, not union.
            return Fail("unexpected symbol in a regular expression");
        }
        // Each postfix operator wraps what has been built so far, so 'a'+? becomes OPT around PLUS
        // around the text.
        while (PeekIs(SToken::STAR) || PeekIs(SToken::PLUS) || PeekIs(SToken::QUESTION))
        {
            SToken::EType op = Take().m_Type;
            SRegex wrapped;
            wrapped.m_Type = op == SToken::STAR ? SRegex::STAR : op == SToken::PLUS ? SRegex::PLUS : SRegex::OPT;
            wrapped.m_Parts.push_back(std::move(out));
            out = std::move(wrapped);
        }
        return true;
    }

private:
    const std::vector<SToken>& m_Tokens;
    const std::map<std::string, CharSet>& m_Sets;
    std::vector<std::string>& m_Errors;
    size_t m_Pos = 0;
};

// The fixed text of a regex made only of literal characters, if it is one.
bool FixedText(const SRegex& regex, std::string& text)
{
    // Characters are appended as the tree is walked, so text can hold a partial result when false
    // is returned. 'ab' [c] gives "abc", while [ab] fails because its set has two members.
    if (regex.m_Type == SRegex::SET)
    {
        if (regex.m_Set.count() != 1)
            return false;
        for (int c = 1; c < 256; ++c)
            if (regex.m_Set.test(c))
                text += static_cast<char>(c);
        return true;
    }
    if (regex.m_Type != SRegex::CONCAT)
        return false;
    for (const SRegex& part : regex.m_Parts)
        if (!FixedText(part, text))
            return false;
    return true;
}

// The comparison is exact, including case and the single space between words. ReadGrammarSource
// joins the words of a name with one space, so extra blanks in the source do not matter.
uint16_t KindOfTerminalName(const std::string& name)
{
    if (name == "Whitespace")
        return KIND_WHITESPACE;
    if (name == "Comment Start")
        return KIND_COMMENT_START;
    if (name == "Comment End")
        return KIND_COMMENT_END;
    if (name == "Comment Line")
        return KIND_COMMENT_LINE;
    return KIND_TERMINAL;
}

} // namespace

// One SET with a single byte per character, inside a CONCAT even for one character. An empty text
// gives a CONCAT without parts, which matches the empty text.
SRegex LiteralRegex(const std::string& text)
{
    SRegex out;
    out.m_Type = SRegex::CONCAT;
    for (char c : text)
    {
        SRegex one;
        one.m_Type = SRegex::SET;
        one.m_Set.set(static_cast<unsigned char>(c));
        out.m_Parts.push_back(std::move(one));
    }
    return out;
}

bool ReadGrammarSource(const std::string& text, SGrammarSource& source, std::vector<std::string>& errors)
{
    size_t errorCount = errors.size();
    std::vector<SStatement> statements;
    if (!Tokenize(text, statements, errors))
        return false;
    // A copy, because user sets are added to it while the predefined map stays constant.
    std::map<std::string, CharSet> sets = PredefinedSets();
    std::set<std::string> userSets;
    std::set<std::string> terminalNames;
    static const std::set<std::string> parameterNames = {"Name",           "Version",     "Author", "About",
                                                         "Case Sensitive", "Start Symbol"};
    // A faulty statement is reported and skipped with continue, so one run can show errors from
    // several statements. Order matters for sets: each must be defined before the statement that
    // uses it.
    for (const SStatement& statement : statements)
    {
        CStatementParser p(statement, sets, errors);
        // Taking without a check is allowed because Tokenize stores no statement without tokens.
        const SToken& first = p.Take();
        if (first.m_Type == SToken::PARAM)
        {
            if (!parameterNames.count(first.m_Text))
            {
                p.Fail("unknown parameter \"" + first.m_Text + "\"");
                continue;
            }
            if (source.m_Parameters.count(first.m_Text))
            {
                p.Fail("parameter \"" + first.m_Text + "\" is set twice");
                continue;
            }
            if (!p.PeekIs(SToken::EQUALS))
            {
                p.Fail("expected '=' after \"" + first.m_Text + "\"");
                continue;
            }
            p.Take();
            if (p.AtEnd())
            {
                p.Fail("parameter \"" + first.m_Text + "\" has no value");
                continue;
            }
            const SToken& value = p.Take();
            std::string v = value.m_Text;
            // The brackets removed by Tokenize are put back, so a value <Program> is stored as
            // "<Program>" and stays distinct from the plain word Program.
            if (value.m_Type == SToken::NONTERM)
                v = "<" + v + ">";
            else if (value.m_Type != SToken::QUOTED && value.m_Type != SToken::WORD)
            {
                p.Fail("parameter \"" + first.m_Text + "\" needs a 'text', a word or a <Nonterminal>");
                continue;
            }
            if (!p.AtEnd())
            {
                p.Fail("more than one value for parameter \"" + first.m_Text + "\"");
                continue;
            }
            source.m_Parameters[first.m_Text] = v;
            source.m_ParameterLines[first.m_Text] = statement.m_Line;
        }
        else if (first.m_Type == SToken::SETNAME)
        {
            if (sets.count(first.m_Text))
            {
                p.Fail("character set {" + first.m_Text + "} is already defined" +
                       (userSets.count(first.m_Text) ? "" : " (it is predefined)"));
                continue;
            }
            if (!p.PeekIs(SToken::EQUALS))
            {
                p.Fail("expected '=' after {" + first.m_Text + "}");
                continue;
            }
            p.Take();
            CharSet set;
            if (!p.SetExpression(set))
                continue;
            if (!p.AtEnd())
            {
                p.Fail("unexpected symbol after the set expression of {" + first.m_Text + "}");
                continue;
            }
            // The name is entered only after its expression was read in full, so a set can not
            // refer to itself, and a set that failed stays unknown to later statements.
            sets[first.m_Text] = set;
            userSets.insert(first.m_Text);
        }
        else if (first.m_Type == SToken::NONTERM)
        {
            if (!p.PeekIs(SToken::DEFINE))
            {
                p.Fail("expected '::=' after <" + first.m_Text + ">");
                continue;
            }
            p.Take();
            // One object serves all alternatives: the head stays, while line and symbols are reset
            // at each '|'.
            SRuleSource rule;
            rule.m_Head = first.m_Text;
            rule.m_Line = p.Line();
            bool ok = true;
            while (true)
            {
                // For <A> ::= 'x' | the bar stores the rule with x, and the end of the statement
                // stores a second rule with no symbols. An empty right side is thus valid and
                // means the empty production.
                if (p.AtEnd() || p.PeekIs(SToken::BAR))
                {
                    source.m_Rules.push_back(rule);
                    if (p.AtEnd())
                        break;
                    rule.m_Line = p.Take().m_Line;
                    rule.m_Symbols.clear();
                    continue;
                }
                const SToken& t = p.Take();
                SSymbolRef ref;
                ref.m_Name = t.m_Text;
                if (t.m_Type == SToken::NONTERM)
                    ref.m_Nonterminal = true;
                else if (t.m_Type == SToken::QUOTED)
                    ref.m_Quoted = true;
                else if (t.m_Type != SToken::WORD)
                {
                    // Steps back so that Fail reports the line of the offending token, not of the
                    // one after it. Alternatives stored before the error remain in source, so its
                    // rules are complete only if the function returns true.
                    p.SetPosition(p.Position() - 1);
                    ok = p.Fail("unexpected symbol in a rule of <" + first.m_Text +
                                ">; write terminals other than words in quotes, like '+'");
                    break;
                }
                if (ref.m_Name.empty())
                {
                    ok = p.Fail("an empty terminal '' in a rule of <" + first.m_Text + ">");
                    break;
                }
                rule.m_Symbols.push_back(ref);
            }
            (void)ok;
        }
        else if (first.m_Type == SToken::WORD)
        {
            std::string name = first.m_Text;
            while (p.PeekIs(SToken::WORD))
                name += " " + p.Take().m_Text;
            if (!p.PeekIs(SToken::EQUALS))
            {
                p.Fail("expected '=' after the terminal name " + name);
                continue;
            }
            p.Take();
            if (name == "EOF" || name == "Error")
            {
                p.Fail("the terminal name " + name + " is reserved for the table's own symbol");
                continue;
            }
            if (terminalNames.count(name))
            {
                p.Fail("terminal " + name + " is defined twice");
                continue;
            }
            STerminalSource terminal;
            terminal.m_Name = name;
            terminal.m_Kind = KindOfTerminalName(name);
            terminal.m_Line = statement.m_Line;
            if (!p.Alternatives(terminal.m_Regex))
                continue;
            // Alternatives takes every '|' itself and otherwise stops only at the end or at ')',
            // so a token left here is an unmatched ')'.
            if (!p.AtEnd())
            {
                p.Fail("unexpected ')' in the regular expression of " + name);
                continue;
            }
            // BuildScanner lets a single literal win over regular expressions, so this flag
            // decides conflicts between terminals. The text is cleared otherwise, since FixedText
            // may have filled in part of it.
            terminal.m_Literal = FixedText(terminal.m_Regex, terminal.m_Text);
            if (!terminal.m_Literal)
                terminal.m_Text.clear();
            terminalNames.insert(name);
            source.m_Terminals.push_back(std::move(terminal));
        }
        else
        {
            // Goes back to the first token so that the message names the line where the statement
            // begins.
            p.SetPosition(0);
            p.Fail("a line must define a \"Parameter\", a {Set}, a Terminal or a <Nonterminal>");
        }
    }
    return errors.size() == errorCount;
}

} // namespace CslGen
