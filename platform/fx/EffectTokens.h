#pragma once
// Tokens shared by the effect preprocessor and the effect parser.

#include <cstdint>
#include <string>
#include <vector>

namespace fx {

enum class TokenKind
{
    Ident,
    Number,
    String,
    Punct,
    Space
};

struct Token
{
    TokenKind kind;
    std::string text;
};

// Splits one line; spaces are kept as tokens so that joining gives the text back.
std::vector<Token> Tokenize(const std::string& text);
std::vector<Token> WithoutSpace(const std::vector<Token>& tokens);
std::string Join(const std::vector<Token>& tokens);

// The deepest nesting of parentheses, unary operators or conditionals an
// expression (of #if, or an initialiser's braces) may have; deeper input is
// refused with an error instead of running the parser out of stack.
constexpr int kMaxExpressionNesting = 256;

// C integer expression of #if; identifiers left after expansion count as 0.
bool EvaluateExpression(const std::vector<Token>& tokens, int64_t& value, std::string& message);

} // namespace fx
