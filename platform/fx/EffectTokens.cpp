#include "platform/fx/EffectTokens.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace fx {

namespace {

bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

const char* const kLongPuncts[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "++", "--", "+=", "-=",
                                   "*=", "/=", "::"};

} // namespace

std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
            tokens.push_back(Token{TokenKind::Space, text.substr(start, i - start)});
        } else if (IsIdentStart(c)) {
            while (i < text.size() && IsIdentChar(text[i])) ++i;
            tokens.push_back(Token{TokenKind::Ident, text.substr(start, i - start)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // A preprocessing number: digits, letters, dots and exponent signs.
            while (i < text.size() && (IsIdentChar(text[i]) || text[i] == '.' ||
                                       ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                                        !(text[start] == '0' && start + 1 < text.size() &&
                                          (text[start + 1] == 'x' || text[start + 1] == 'X'))))) {
                ++i;
            }
            tokens.push_back(Token{TokenKind::Number, text.substr(start, i - start)});
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
            }
            if (i < text.size()) ++i;
            tokens.push_back(Token{TokenKind::String, text.substr(start, i - start)});
        } else {
            std::string punct(1, c);
            for (const char* p : kLongPuncts) {
                if (text.compare(i, 2, p) == 0) punct = p;
            }
            i += punct.size();
            tokens.push_back(Token{TokenKind::Punct, punct});
        }
    }
    return tokens;
}

std::vector<Token> WithoutSpace(const std::vector<Token>& tokens)
{
    std::vector<Token> out;
    for (const Token& token : tokens) {
        if (token.kind != TokenKind::Space) out.push_back(token);
    }
    return out;
}

std::string Join(const std::vector<Token>& tokens)
{
    std::string text;
    for (const Token& token : tokens) text += token.text;
    return text;
}

namespace {

class Evaluator
{
public:
    explicit Evaluator(const std::vector<Token>& tokens) : m_tokens(tokens) {}

    bool Run(int64_t& value, std::string& message)
    {
        value = Ternary();
        if (m_error.empty() && m_pos != m_tokens.size()) m_error = "unexpected \"" + m_tokens[m_pos].text + "\"";
        if (m_error.empty() && m_tokens.empty()) m_error = "empty expression";
        message = m_error;
        return m_error.empty();
    }

private:
    bool Accept(const char* text)
    {
        if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == TokenKind::Punct && m_tokens[m_pos].text == text) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // One level deeper: a parenthesis, a unary operator or a conditional's branch.
    int64_t Nested(int64_t (Evaluator::*inner)())
    {
        if (m_nesting >= kMaxExpressionNesting) {
            Error("expression nested deeper than " + std::to_string(kMaxExpressionNesting));
            return 0;
        }
        ++m_nesting;
        int64_t value = (this->*inner)();
        --m_nesting;
        return value;
    }

    int64_t Ternary()
    {
        int64_t condition = Binary(0);
        if (!Accept("?")) return condition;
        int64_t a = Nested(&Evaluator::Ternary);
        if (!Accept(":")) {
            Error("expected \":\"");
            return 0;
        }
        int64_t b = Nested(&Evaluator::Ternary);
        return condition ? a : b;
    }

    // Levels from loosest to tightest binding.
    int64_t Binary(int level)
    {
        static const std::vector<std::vector<const char*>> kLevels = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"},
            {"*", "/", "%"}};
        if (level == int(kLevels.size())) return Unary();
        int64_t left = Binary(level + 1);
        while (m_error.empty()) {
            const char* op = nullptr;
            for (const char* candidate : kLevels[size_t(level)]) {
                if (Accept(candidate)) {
                    op = candidate;
                    break;
                }
            }
            if (!op) break;
            int64_t right = Binary(level + 1);
            left = Apply(op, left, right);
        }
        return left;
    }

    int64_t Apply(const std::string& op, int64_t a, int64_t b)
    {
        if (op == "||") return (a || b) ? 1 : 0;
        if (op == "&&") return (a && b) ? 1 : 0;
        if (op == "|") return a | b;
        if (op == "^") return a ^ b;
        if (op == "&") return a & b;
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == ">") return a > b;
        if (op == "<=") return a <= b;
        if (op == ">=") return a >= b;
        if (op == "<<") return (b < 0 || b > 63) ? 0 : int64_t(uint64_t(a) << b);
        if (op == ">>") return (b < 0 || b > 63) ? 0 : a >> b;
        if (op == "+") return int64_t(uint64_t(a) + uint64_t(b));
        if (op == "-") return int64_t(uint64_t(a) - uint64_t(b));
        if (op == "*") return int64_t(uint64_t(a) * uint64_t(b));
        if (b == 0 || (a == INT64_MIN && b == -1)) {
            Error("division by zero");
            return 0;
        }
        return op == "/" ? a / b : a % b;
    }

    int64_t Unary()
    {
        if (Accept("!")) return !Nested(&Evaluator::Unary);
        if (Accept("~")) return ~Nested(&Evaluator::Unary);
        if (Accept("-")) return int64_t(0 - uint64_t(Nested(&Evaluator::Unary)));
        if (Accept("+")) return Nested(&Evaluator::Unary);
        if (Accept("(")) {
            int64_t value = Nested(&Evaluator::Ternary);
            if (!Accept(")")) Error("expected \")\"");
            return value;
        }
        if (m_pos >= m_tokens.size()) {
            Error("expression ends early");
            return 0;
        }
        const Token& token = m_tokens[m_pos++];
        if (token.kind == TokenKind::Ident) return 0;
        if (token.kind != TokenKind::Number) {
            Error("unexpected \"" + token.text + "\"");
            return 0;
        }
        char* end = nullptr;
        int64_t value = int64_t(std::strtoull(token.text.c_str(), &end, 0));
        while (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L') ++end;
        if (*end != '\0') Error("bad number \"" + token.text + "\"");
        return value;
    }

    void Error(const std::string& message)
    {
        if (m_error.empty()) m_error = message;
    }

    const std::vector<Token>& m_tokens;
    size_t m_pos = 0;
    int m_nesting = 0;
    std::string m_error;
};

} // namespace

bool EvaluateExpression(const std::vector<Token>& tokens, int64_t& value, std::string& message)
{
    return Evaluator(tokens).Run(value, message);
}

} // namespace fx
