/*
 * Turns effect source text into a list of numbered lines with includes pulled in, macros expanded
 * and conditionals resolved, while the bodies of shader blocks pass through unexpanded together
 * with a snapshot of the macros defined where they open. Preprocess feeds the predefined macros
 * and then the root text to one Preprocessor; File splits text into logical lines and hands them
 * to Line, which routes them to Directive, Include or Expand. Include calls File again, so macros,
 * open conditionals and block tracking carry across file boundaries. The first error ends the run.
 */
#include "platform/fx/EffectPreprocessor.h"

#include "platform/fx/EffectTokens.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace fx {

std::string FormatError(const std::string& file, uint32_t line, const std::string& message)
{
    return file + "(" + std::to_string(line) + "): error: " + message;
}

namespace {

// The root source has depth 0 and Include rejects depth + 1 > 32, so up to 32 files can be open
// below the root. The message in Include spells out 32 itself and has to change with this value.
constexpr int kMaxIncludeDepth = 32;

struct MacroDef
{
    bool function = false;
    std::vector<std::string> params;
    std::string body;
    // Position in definition order. m_macros is sorted by name, so SnapshotMacros needs this to
    // list macros in the order they were defined.
    uint64_t order = 0;
};

// One entry per open #if. After "#if 0" in active text it is {true, false, false, false}; "#elif
// 1" then sets active and taken, and a following #else finds taken set and turns active off.
struct Conditional
{
    bool parentActive;
    bool active;
    bool taken;
    bool sawElse;
};

struct LogicalLine
{
    std::string text;
    uint32_t line;
};

// Comments become spaces (newlines kept, so numbering holds), then lines
// ending in a backslash are joined.
bool SplitLines(const std::string& text, std::vector<LogicalLine>& lines, uint32_t& badLine)
{
    std::string clean;
    clean.reserve(text.size());
    uint32_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            clean += c;
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
                clean += text[i];
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') clean += text[++i];
            }
            if (i < text.size()) {
                clean += text[i];
                if (text[i] == '\n') ++line;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            if (i < text.size()) {
                clean += '\n';
                ++line;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            uint32_t start = line;
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n') {
                    clean += '\n';
                    ++line;
                }
                ++i;
            }
            if (i + 1 >= text.size()) {
                badLine = start;
                return false;
            }
            ++i;
            clean += ' ';
        } else {
            if (c == '\n') ++line;
            if (c != '\r') clean += c;
        }
    }
    uint32_t number = 1;
    size_t pos = 0;
    while (pos <= clean.size()) {
        LogicalLine logical{std::string(), number};
        while (true) {
            size_t end = clean.find('\n', pos);
            std::string part = clean.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? clean.size() + 1 : end + 1;
            ++number;
            // pos is past clean.size() when no newline followed, so a backslash at the very end of
            // the text has nothing to join and stays.
            if (!part.empty() && part.back() == '\\' && pos <= clean.size()) {
                part.pop_back();
                logical.text += part;
                lines.push_back(LogicalLine{std::string(), 0});
                continue;
            }
            logical.text += part;
            break;
        }
        // The joined lines leave empty placeholders behind the first.
        size_t first = lines.size();
        while (first > 0 && lines[first - 1].line == 0) --first;
        size_t joined = lines.size() - first;
        lines.resize(first);
        lines.push_back(logical);
        for (size_t k = 0; k < joined; ++k) lines.push_back(LogicalLine{std::string(), logical.line + 1 + uint32_t(k)});
    }
    // Text ending in a newline yields one more empty entry, dropped here. Empty input therefore
    // gives no lines at all.
    if (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    return true;
}

class Preprocessor
{
public:
    Preprocessor(IIncludeSource* includes, PreprocessedSource& out, std::vector<std::string>& errors)
        : m_includes(includes), m_out(out), m_errors(errors)
    {
    }

    void Predefine(const Macro& macro)
    {
        MacroDef def;
        def.body = macro.definition;
        def.order = m_order++;
        m_macros[macro.name] = def;
    }

    // data is the buffer of the file being read, null for the root, and is handed to Open for
    // includes found in it. name goes on m_stack unchanged, while the local copy file can be
    // replaced by #line and is what errors and emitted lines carry.
    bool File(const std::string& text, const std::string& name, const void* data, int depth)
    {
        std::vector<LogicalLine> lines;
        uint32_t badLine = 0;
        if (!SplitLines(text, lines, badLine)) return Fail(name, badLine, "comment not closed");
        m_stack.push_back(name);
        std::string file = name;
        int64_t delta = 0;
        // Conditionals opened by the including files lie below this mark. The check after the loop
        // wants the nesting back at the same depth, so an #if cannot stay open past the end of its
        // file.
        size_t conditionalBase = m_conditionals.size();
        for (const LogicalLine& logical : lines) {
            uint32_t number = uint32_t(int64_t(logical.line) + delta);
            if (!Line(logical.text, file, number, data, depth, delta, logical.line)) return false;
        }
        if (m_conditionals.size() != conditionalBase) {
            return Fail(file, lines.empty() ? 1 : lines.back().line, "#if without #endif");
        }
        m_stack.pop_back();
        return true;
    }

    // Checked once after the root rather than per file, since a block may open in an include and
    // close in the file that includes it.
    bool Finish(const std::string& file)
    {
        if (m_inBlock) return Fail(file, m_blockLine, "shader block not closed");
        return true;
    }

private:
    // The top entry is enough, because its active flag is computed together with parentActive.
    bool Active() const { return m_conditionals.empty() || m_conditionals.back().active; }

    // Returns false so that callers can write return Fail(...). That false passes up through Line,
    // Include and File, so one run adds at most one message.
    bool Fail(const std::string& file, uint32_t line, const std::string& message)
    {
        m_errors.push_back(FormatError(file, line, message));
        return false;
    }

    // The order of the tests matters. Inside a shader block, #if, #define and the like are emitted
    // untouched and change neither the macro table nor the conditionals, but #include is still
    // carried out, so its text joins the block. Outside a block, plain lines in an inactive branch
    // are dropped, while directives still reach Directive to keep the nesting right.
    bool Line(const std::string& text, std::string& file, uint32_t number, const void* data, int depth,
              int64_t& delta, uint32_t physical)
    {
        size_t first = text.find_first_not_of(" \t");
        bool directive = first != std::string::npos && text[first] == '#';
        if (directive) {
            std::vector<Token> tokens = Tokenize(text.substr(first + 1));
            std::vector<Token> words = WithoutSpace(tokens);
            std::string name = words.empty() ? std::string() : words[0].text;
            if (name == "include") {
                if (!Active() && !m_inBlock) return true;
                return Include(text.substr(first + 1), file, number, data, depth);
            }
            if (m_inBlock) {
                Emit(text, file, number, true);
                return true;
            }
            return Directive(name, tokens, words, file, number, delta, physical);
        }
        if (m_inBlock) {
            // Emitted before TrackBlocks, so the line with the closing brace still counts as block
            // text. By the same order below, the line with the opening brace is emitted expanded
            // and marked as outside the block.
            Emit(text, file, number, true);
            TrackBlocks(Tokenize(text), file, number);
            return m_expandError.empty() || Fail(file, number, m_expandError);
        }
        if (!Active()) return true;
        std::set<std::string> active;
        // Expand sees one logical line at a time, so the arguments of a macro call must all stand
        // on that line.
        std::vector<Token> expanded = Expand(Tokenize(text), active, 0);
        if (!m_expandError.empty()) return Fail(file, number, m_expandError);
        Emit(Join(expanded), file, number, false);
        TrackBlocks(expanded, file, number);
        // TrackBlocks can open a block, and copying the macros for it can pass the memory bound,
        // which is noticed here.
        return m_expandError.empty() || Fail(file, number, m_expandError);
    }

    void Emit(const std::string& text, const std::string& file, uint32_t number, bool inBlock)
    {
        m_out.lines.push_back(SourceLine{text, file, number, inBlock});
    }

    // Follows "vertex_shader NAME {" up to the matching brace.
    void TrackBlocks(const std::vector<Token>& tokens, const std::string&, uint32_t number)
    {
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::Space) continue;
            if (m_inBlock) {
                if (token.text == "{") ++m_depth;
                // For "{ { } }" the depth runs 1, 2, 1, 0 and the block ends at 0. The decrement
                // runs for a closing brace alone, as && stops before it otherwise.
                if (token.text == "}" && --m_depth == 0) m_inBlock = false;
                continue;
            }
            // State 0 waits for a keyword, 1 for a name and 2 for the brace; a token that does not
            // fit goes back to 0, so "vertex_shader Name;" opens nothing. The state outlives the
            // call, so the header may spread over several lines.
            if (m_blockState == 0 && token.kind == TokenKind::Ident &&
                (token.text == "vertex_shader" || token.text == "pixel_shader" || token.text == "geometry_shader")) {
                m_blockState = 1;
            } else if (m_blockState == 1 && token.kind == TokenKind::Ident) {
                m_blockState = 2;
            } else if (m_blockState == 2 && token.text == "{") {
                m_inBlock = true;
                m_depth = 1;
                m_blockLine = number;
                m_blockState = 0;
                SnapshotMacros();
            } else {
                m_blockState = 0;
            }
        }
    }

    // Appends one list per opened block, so entry n of blockMacros belongs to the nth block
    // opened. A function macro is listed under a name such as "F(a,b)", parameters joined without
    // spaces.
    void SnapshotMacros()
    {
        std::vector<std::pair<uint64_t, Macro>> ordered;
        for (const auto& [name, def] : m_macros) {
            std::string head = name;
            if (def.function) {
                head += "(";
                for (size_t i = 0; i < def.params.size(); ++i) head += (i ? "," : "") + def.params[i];
                head += ")";
            }
            ordered.push_back({def.order, Macro{head, def.body}});
        }
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Macro> snapshot;
        for (auto& entry : ordered) {
            Charge(sizeof(Macro) + entry.second.name.size() + entry.second.definition.size());
            snapshot.push_back(std::move(entry.second));
        }
        m_out.blockMacros.push_back(std::move(snapshot));
    }

    bool Include(const std::string& rest, const std::string& file, uint32_t number, const void* data, int depth)
    {
        // The name is read from the raw text without macro expansion, so it has to start with a
        // quote or an angle bracket.
        std::string spec = rest.substr(rest.find("include") + 7);
        size_t open = spec.find_first_not_of(" \t");
        if (open == std::string::npos || (spec[open] != '"' && spec[open] != '<')) {
            return Fail(file, number, "#include expects \"name\" or <name>");
        }
        char closing = spec[open] == '"' ? '"' : '>';
        size_t close = spec.find(closing, open + 1);
        if (close == std::string::npos) return Fail(file, number, "#include name not closed");
        std::string name = spec.substr(open + 1, close - open - 1);
        if (spec.find_first_not_of(" \t", close + 1) != std::string::npos) {
            return Fail(file, number, "unexpected text after #include");
        }
        // Names are compared as spelled, and against files still being read. A finished file has
        // left m_stack, so it may be included again later.
        for (const std::string& open_name : m_stack) {
            if (open_name == name) return Fail(file, number, "\"" + name + "\" includes itself");
        }
        if (depth + 1 > kMaxIncludeDepth) return Fail(file, number, "includes nested deeper than 32");
        const void* included = nullptr;
        uint32_t bytes = 0;
        IncludeType type = closing == '"' ? IncludeType::Local : IncludeType::System;
        if (!m_includes || !m_includes->Open(type, name, data, &included, &bytes)) {
            return Fail(file, number, "cannot open include file \"" + name + "\"");
        }
        // A store that answers success without data does not hold the file.
        if (!included) return Fail(file, number, "cannot open include file \"" + name + "\"");
        std::string text(static_cast<const char*>(included), bytes);
        bool ok = File(text, name, included, depth + 1);
        // Closed after File returns, on success and on failure alike, because nested includes hand
        // this buffer to Open while File runs.
        m_includes->Close(included);
        return ok;
    }

    // The conditional directives come before the Active test so that #if and #endif inside skipped
    // text still pair up. The other directives act in active text alone.
    bool Directive(const std::string& name, const std::vector<Token>& tokens, const std::vector<Token>& words,
                   std::string& file, uint32_t number, int64_t& delta, uint32_t physical)
    {
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            bool parent = Active();
            bool value = false;
            // A condition inside skipped text is not evaluated, so a malformed one there is no
            // error. The entry is still pushed, and its false parentActive keeps all of its
            // branches off.
            if (parent) {
                if (name == "if") {
                    if (!Condition(tokens, file, number, value)) return false;
                } else {
                    if (words.size() != 2 || words[1].kind != TokenKind::Ident) {
                        return Fail(file, number, "#" + name + " expects a name");
                    }
                    value = m_macros.count(words[1].text) == (name == "ifdef" ? 1u : 0u);
                }
            }
            m_conditionals.push_back(Conditional{parent, parent && value, parent && value, false});
            return true;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            if (m_conditionals.empty()) return Fail(file, number, "#" + name + " without #if");
            Conditional& top = m_conditionals.back();
            if (name == "endif") {
                m_conditionals.pop_back();
                return true;
            }
            if (top.sawElse) return Fail(file, number, "#" + name + " after #else");
            if (name == "else") {
                top.sawElse = true;
                top.active = top.parentActive && !top.taken;
                top.taken = top.taken || top.active;
                return true;
            }
            bool value = false;
            if (top.parentActive && !top.taken) {
                if (!Condition(tokens, file, number, value)) return false;
            }
            top.active = top.parentActive && !top.taken && value;
            top.taken = top.taken || top.active;
            return true;
        }
        if (!Active()) return true;
        if (name.empty()) return true;
        if (name == "define") return Define(tokens, file, number);
        if (name == "undef") {
            if (words.size() != 2 || words[1].kind != TokenKind::Ident) return Fail(file, number, "#undef expects a name");
            m_macros.erase(words[1].text);
            return true;
        }
        if (name == "error") {
            std::string text = Join(std::vector<Token>(tokens.begin() + 1, tokens.end()));
            size_t begin = text.find_first_not_of(" \t");
            return Fail(file, number, "#error " + (begin == std::string::npos ? std::string() : text.substr(begin)));
        }
        if (name == "line") {
            if (words.size() < 2 || words[1].kind != TokenKind::Number) return Fail(file, number, "#line expects a number");
            int64_t next = std::strtoll(words[1].text.c_str(), nullptr, 10);
            delta = next - int64_t(physical) - 1;
            if (words.size() >= 3 && words[2].kind == TokenKind::String) {
                file = words[2].text.substr(1, words[2].text.size() - 2);
            }
            return true;
        }
        return Fail(file, number, "unknown directive #" + name);
    }

    bool Define(const std::vector<Token>& tokens, const std::string& file, uint32_t number)
    {
        size_t i = 1;
        while (i < tokens.size() && tokens[i].kind == TokenKind::Space) ++i;
        if (i >= tokens.size() || tokens[i].kind != TokenKind::Ident) return Fail(file, number, "#define expects a name");
        std::string name = tokens[i++].text;
        if (name == "defined") return Fail(file, number, "\"defined\" cannot be a macro");
        MacroDef def;
        // Spaces are still tokens here, so "#define A (x)" makes a plain macro with the body
        // "(x)", while "#define A(x)" declares a parameter.
        if (i < tokens.size() && tokens[i].text == "(") {
            def.function = true;
            ++i;
            bool expectName = true;
            while (true) {
                while (i < tokens.size() && tokens[i].kind == TokenKind::Space) ++i;
                if (i >= tokens.size()) return Fail(file, number, "macro parameter list not closed");
                // A closing parenthesis fits after a name or in an empty list, but not after a
                // comma: "()" and "(a,b)" pass, "(a,)" fails.
                if (tokens[i].text == ")" && (expectName ? def.params.empty() : true)) {
                    ++i;
                    break;
                }
                if (expectName && tokens[i].kind == TokenKind::Ident) {
                    def.params.push_back(tokens[i].text);
                    expectName = false;
                } else if (!expectName && tokens[i].text == ",") {
                    expectName = true;
                } else {
                    return Fail(file, number, "bad macro parameter list");
                }
                ++i;
            }
        }
        std::string body = Join(std::vector<Token>(tokens.begin() + long(i), tokens.end()));
        size_t begin = body.find_first_not_of(" \t");
        size_t end = body.find_last_not_of(" \t");
        def.body = begin == std::string::npos ? std::string() : body.substr(begin, end - begin + 1);
        // Redefining a macro replaces it without an error and takes a new number, which moves it
        // to the end of later snapshots. The body is stored unexpanded, so it uses the macros in
        // force where it is expanded.
        def.order = m_order++;
        m_macros[name] = def;
        return true;
    }

    // Counts memory against the compile's bound; past it the expansion error is set.
    void Charge(size_t bytes)
    {
        // The sum is not reset between lines or files, so the bound covers the whole run.
        m_expandedBytes += bytes;
        if (m_expandedBytes > kMaxExpandedBytes && m_expandError.empty()) {
            m_expandError = "macro expansion larger than " + std::to_string(kMaxExpandedBytes >> 20) + " MiB";
        }
    }

    // The recursion is as deep as macros nest in macros, bounded; after an
    // error the result is cut short and the caller reports m_expandError.
    std::vector<Token> Expand(const std::vector<Token>& in, std::set<std::string>& active, int depth)
    {
        std::vector<Token> out;
        if (depth > kMaxMacroExpansionDepth) {
            if (m_expandError.empty()) {
                m_expandError = "macros nested deeper than " + std::to_string(kMaxMacroExpansionDepth);
            }
            return out;
        }
        for (size_t i = 0; i < in.size() && m_expandError.empty(); ++i) {
            const Token& token = in[i];
            auto found = token.kind == TokenKind::Ident ? m_macros.find(token.text) : m_macros.end();
            // active holds the names whose bodies are being expanded. With "#define A A+1", A
            // becomes A+1 and the inner A is left alone instead of recursing.
            if (found == m_macros.end() || active.count(token.text)) {
                out.push_back(token);
                continue;
            }
            const MacroDef def = found->second;
            std::vector<Token> body = Tokenize(def.body);
            if (def.function) {
                size_t j = i + 1;
                while (j < in.size() && in[j].kind == TokenKind::Space) ++j;
                // Without a parenthesis the name is an ordinary identifier. A call that is not
                // closed or has the wrong number of arguments is likewise passed on without an
                // error; i has not moved, so the tokens after the name are scanned as usual.
                if (j >= in.size() || in[j].text != "(") {
                    out.push_back(token);
                    continue;
                }
                std::vector<std::vector<Token>> args(1);
                int level = 0;
                for (++j; j < in.size(); ++j) {
                    const std::string& t = in[j].text;
                    if (t == "(") ++level;
                    // For F(a,(b,c)) the inner parenthesis raises level to 1, so its comma stays
                    // in the argument, and its closing one lowers level to 0. The next closing
                    // parenthesis finds 0 and ends the call with two arguments, "a" and "(b,c)".
                    if (t == ")" && level-- == 0) break;
                    if (t == "," && level == 0) {
                        args.emplace_back();
                        continue;
                    }
                    args.back().push_back(in[j]);
                }
                if (j >= in.size()) {
                    out.push_back(token);
                    continue;
                }
                for (std::vector<Token>& arg : args) {
                    while (!arg.empty() && arg.back().kind == TokenKind::Space) arg.pop_back();
                    while (!arg.empty() && arg.front().kind == TokenKind::Space) arg.erase(arg.begin());
                }
                // args starts with one empty list, so F() counts as one argument. A macro without
                // parameters needs none, hence the clear; a macro with one parameter receives an
                // empty argument.
                if (def.params.empty() && args.size() == 1 && WithoutSpace(args[0]).empty()) args.clear();
                if (args.size() != def.params.size()) {
                    out.push_back(token);
                    continue;
                }
                std::vector<Token> substituted;
                for (const Token& b : body) {
                    size_t p = 0;
                    while (p < def.params.size() && (b.kind != TokenKind::Ident || def.params[p] != b.text)) ++p;
                    if (p == def.params.size()) {
                        substituted.push_back(b);
                        continue;
                    }
                    // Arguments are expanded before the macro's own name enters active, so the
                    // inner call in F(F(1)) is expanded too.
                    std::vector<Token> arg = Expand(args[p], active, depth + 1);
                    // A parameter used many times multiplies its argument: counted as it is copied.
                    for (const Token& piece : arg) Charge(sizeof(Token) + piece.text.size());
                    if (!m_expandError.empty()) return out;
                    substituted.insert(substituted.end(), arg.begin(), arg.end());
                }
                body = substituted;
                // i now stands on the closing parenthesis and the loop goes on behind it. token
                // still refers to the macro's name, which the lines below rely on.
                i = j;
            }
            active.insert(token.text);
            std::vector<Token> expanded = Expand(body, active, depth + 1);
            active.erase(token.text);
            // Charged at each level the tokens return through, so a token from a macro nested
            // three deep counts three times. The bound limits the copying done, not the length of
            // the result.
            for (const Token& piece : expanded) Charge(sizeof(Token) + piece.text.size());
            if (!m_expandError.empty()) break;
            out.insert(out.end(), expanded.begin(), expanded.end());
        }
        return out;
    }

    bool Condition(const std::vector<Token>& tokens, const std::string& file, uint32_t number, bool& value)
    {
        std::vector<Token> replaced;
        for (size_t i = 1; i < tokens.size(); ++i) {
            // defined is resolved before expansion, as its operand would otherwise be replaced by
            // the macro's body. With "#define A 0", the condition "defined(A) && A" first becomes
            // "1 && A", then "1 && 0", which is false.
            if (tokens[i].kind != TokenKind::Ident || tokens[i].text != "defined") {
                replaced.push_back(tokens[i]);
                continue;
            }
            size_t j = i + 1;
            while (j < tokens.size() && tokens[j].kind == TokenKind::Space) ++j;
            bool paren = j < tokens.size() && tokens[j].text == "(";
            if (paren) {
                ++j;
                while (j < tokens.size() && tokens[j].kind == TokenKind::Space) ++j;
            }
            if (j >= tokens.size() || tokens[j].kind != TokenKind::Ident) return Fail(file, number, "defined expects a name");
            bool known = m_macros.count(tokens[j].text) != 0;
            if (paren) {
                ++j;
                while (j < tokens.size() && tokens[j].kind == TokenKind::Space) ++j;
                if (j >= tokens.size() || tokens[j].text != ")") return Fail(file, number, "defined( not closed");
            }
            replaced.push_back(Token{TokenKind::Number, known ? "1" : "0"});
            i = j;
        }
        std::set<std::string> active;
        std::vector<Token> expanded = WithoutSpace(Expand(replaced, active, 0));
        if (!m_expandError.empty()) return Fail(file, number, m_expandError);
        int64_t result = 0;
        std::string message;
        if (!EvaluateExpression(expanded, result, message)) return Fail(file, number, "#if: " + message);
        value = result != 0;
        return true;
    }

    IIncludeSource* m_includes;
    PreprocessedSource& m_out;
    std::vector<std::string>& m_errors;
    std::map<std::string, MacroDef> m_macros;
    uint64_t m_order = 0;
    size_t m_expandedBytes = 0;
    // Once set it stays set and stops further expansion; callers of Expand have to test it,
    // because the tokens returned may be cut short.
    std::string m_expandError;
    std::vector<Conditional> m_conditionals;
    std::vector<std::string> m_stack;
    bool m_inBlock = false;
    int m_depth = 0;
    int m_blockState = 0;
    uint32_t m_blockLine = 0;
};

} // namespace

// out is reset, but errors is added to. After a failure out holds the lines emitted up to that
// point. The predefined macros have to go in before File so that the first line can already use
// them, and Finish runs only when File succeeded.
bool Preprocess(const std::string& source, const std::string& fileName, const std::vector<Macro>& predefined,
                IIncludeSource* includes, PreprocessedSource& out, std::vector<std::string>& errors)
{
    out = PreprocessedSource();
    std::string file = fileName.empty() ? std::string("effect") : fileName;
    Preprocessor preprocessor(includes, out, errors);
    for (const Macro& macro : predefined) preprocessor.Predefine(macro);
    return preprocessor.File(source, file, nullptr, 0) && preprocessor.Finish(file);
}

} // namespace fx
