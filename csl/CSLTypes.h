#pragma once
// Values, node kinds and node numbers of compiled scripts. The kind numbers
// are written into savegames and code images, so every enumerator keeps its
// number; new kinds may only be appended.

#include "platform/PlatformTypes.h"

#include <climits>

// Script values are signed 32-bit integers; this one marks unknown variables
// and failed look-ups. Operators treat it as an ordinary number.
constexpr int32 CSL_INVALID_VALUE = INT32_MIN;

// What GetKind answers; it selects the class when a saved tree is read back.
enum ECSLNodeKind : int32 {
    CSL_NODE_STATEMENT = 0,
    CSL_NODE_EXPRESSION = 1,
    CSL_NODE_FUNCTION = 2,
    CSL_NODE_TRANSFER_STATEMENT = 3,
    CSL_NODE_TRANSFER_FUNCTION = 4,
};

enum ECSLStatementType : int32 {
    STMT_RETURN_VALUE = 0,
    STMT_RETURN = 1,
    STMT_BREAK = 2,
    STMT_CONTINUE = 3,
    STMT_CALL_MODULE = 4,
    STMT_START_MODULE = 5,
    STMT_ASSIGN = 6,
    STMT_ADD_ASSIGN = 7,
    STMT_SUB_ASSIGN = 8,
    STMT_MUL_ASSIGN = 9,
    STMT_DIV_ASSIGN = 10,
    STMT_ASSIGN_GLOBAL = 11,
    STMT_ASSIGN_ELEMENT = 12,
    STMT_INCREMENT = 13,
    STMT_DECREMENT = 14,
    STMT_CALL_API = 15,
    STMT_CALL_FUNCTION = 16,
    STMT_CALL_API_SET = 17,
    STMT_IF = 18,
    STMT_IF_ELSE = 19,
    STMT_IF_ELSEIF = 20,
    STMT_WHILE = 21,
    STMT_SWITCH = 22,
    STMT_SWAP_POINT = 23,
    STMT_CASE = 24,
    STMT_DEFAULT = 25,
    STMT_EMPTY = 26,
    STMT_TYPE_COUNT = 27,
};

enum ECSLExpressionType : int32 {
    EXPR_CONSTANT = 0,
    EXPR_VARIABLE = 1,
    EXPR_GLOBAL = 2,
    EXPR_CALL_FUNCTION = 3,
    EXPR_CALL_API = 4,
    EXPR_CALL_API_SET = 5,
    EXPR_CALL_MODULE = 6,
    EXPR_NEGATE = 7,
    EXPR_NOT = 8,
    EXPR_AND = 9,
    EXPR_OR = 10,
    EXPR_SEQUENCE = 11,
    EXPR_REFERENCE = 12,
    EXPR_DIV = 13,
    EXPR_MUL = 14,
    EXPR_SUB = 15,
    EXPR_ADD = 16,
    EXPR_LESS_EQUAL = 17,
    EXPR_LESS = 18,
    EXPR_GREATER_EQUAL = 19,
    EXPR_GREATER = 20,
    EXPR_NOT_EQUAL = 21,
    EXPR_EQUAL = 22,
    EXPR_MOD = 23,
    EXPR_TYPE_COUNT = 24,
};

// Function ids of CCSLFunction nodes: 0 and up are local functions.
enum : int32 {
    CSL_FUNCTION_MODULE_ROOT = -1,
    CSL_FUNCTION_PARAMETER = -2,
};

// Child numbers of GetChild and m_parentIndex; a local function's root sits
// at CSL_CHILD_FUNCTION_BASE + its index below the module root.
enum : int32 {
    CSL_CHILD_NONE = -1,
    CSL_CHILD_FIRST = 1,
    CSL_CHILD_SECOND = 2,
    CSL_CHILD_THIRD = 3,
    CSL_CHILD_FOURTH = 4,
    CSL_CHILD_FUNCTION_BASE = 10,
};

// Sizes of the node records in a code image.
enum : int32 {
    CSL_FUNCTION_RECORD_SIZE = 40,
    CSL_STATEMENT_RECORD_SIZE = 44,
    CSL_EXPRESSION_RECORD_SIZE = 36,
};

// Operations of CCSLExecutor::AssignVariable; they share the statement numbers.
enum ECSLAssignKind : int32 {
    CSL_ASSIGN = STMT_ASSIGN,
    CSL_ASSIGN_ADD = STMT_ADD_ASSIGN,
    CSL_ASSIGN_SUB = STMT_SUB_ASSIGN,
    CSL_ASSIGN_MUL = STMT_MUL_ASSIGN,
    CSL_ASSIGN_DIV = STMT_DIV_ASSIGN,
    CSL_ASSIGN_INCREMENT = STMT_INCREMENT,
    CSL_ASSIGN_DECREMENT = STMT_DECREMENT,
};

// 32-bit wrap-around arithmetic of the script language; division and
// remainder by 0 give 0, truncate toward zero, and the one quotient that
// overflows (the smallest value by -1) gives the smallest value back.
namespace CSLArithmetic {

inline int32 Negate(int32 a)
{
    return static_cast<int32>(0u - static_cast<uint32>(a));
}

inline int32 Add(int32 l, int32 r)
{
    return static_cast<int32>(static_cast<uint32>(l) + static_cast<uint32>(r));
}

inline int32 Sub(int32 l, int32 r)
{
    return static_cast<int32>(static_cast<uint32>(l) - static_cast<uint32>(r));
}

inline int32 Mul(int32 l, int32 r)
{
    return static_cast<int32>(static_cast<uint32>(l) * static_cast<uint32>(r));
}

inline int32 Div(int32 l, int32 r)
{
    if (r == 0)
        return 0;
    if (r == -1)
        return Negate(l);
    return l / r;
}

inline int32 Mod(int32 l, int32 r)
{
    if (r == 0 || r == -1)
        return 0;
    return l % r;
}

// The result of a binary expression kind (EXPR_DIV ... EXPR_MOD); 0 for any other kind.
inline int32 Binary(int32 kind, int32 l, int32 r)
{
    switch (kind) {
    case EXPR_DIV:
        return Div(l, r);
    case EXPR_MUL:
        return Mul(l, r);
    case EXPR_SUB:
        return Sub(l, r);
    case EXPR_ADD:
        return Add(l, r);
    case EXPR_LESS_EQUAL:
        return l <= r;
    case EXPR_LESS:
        return l < r;
    case EXPR_GREATER_EQUAL:
        return l >= r;
    case EXPR_GREATER:
        return l > r;
    case EXPR_NOT_EQUAL:
        return l != r;
    case EXPR_EQUAL:
        return l == r;
    case EXPR_MOD:
        return Mod(l, r);
    default:
        return 0;
    }
}

} // namespace CSLArithmetic
