#pragma once
// The rule numbers of the script grammar (csl/grammar/csl.grm, compiled into
// data/ai/csl.cgt). The compiler switches on them and reads the children at
// the positions noted; the conformance test pins every number, head, length
// and position against the shipped table.

#include "platform/PlatformTypes.h"

enum ECSLRule : uint16
{
    CSL_RULE_PROGRAM_LEADING_LINES = 0, // NewLine <MetaTags> <Module>: module 2
    CSL_RULE_PROGRAM = 1,               // <MetaTags> <Module>: module 1
    CSL_RULE_META_TAGS = 2,             // <MetaTag> <MetaTags>
    CSL_RULE_META_TAGS_EMPTY = 3,
    CSL_RULE_META_TAG = 4, // [ ID ] NewLine: tag name 1

    CSL_RULE_MODULE = 5,                           // name 1, parameters 2, declarations 6, statements 7
    CSL_RULE_MODULE_INTERRUPTABLE = 6,             // name 2, parameters 3, declarations 7, statements 8
    CSL_RULE_FRAME_MODULE = 7,                     // as 5
    CSL_RULE_FRAME_MODULE_INTERRUPTABLE = 8,       // as 6
    CSL_RULE_MODULE_ITEM_FUNCTION = 9,             // trimmed
    CSL_RULE_MODULE_ITEM_PATCH = 10,               // trimmed
    CSL_RULE_PATCH_FUNCTION = 11,                  // old revision 2, new revision 4, body 9
    CSL_RULE_TRANSFER_VARIABLE_OF_FUNCTION = 12,   // function 0, variable 2
    CSL_RULE_TRANSFER_VARIABLE = 13,               // variable 0
    CSL_RULE_PARAMETER_LIST = 14,                  // ( items ): items 1
    CSL_RULE_PARAMETER_LIST_EMPTY = 15,            // ()
    CSL_RULE_PARAMETERS = 16,                      // name 0, rest 2
    CSL_RULE_PARAMETER_LAST = 17,                  // name 0
    CSL_RULE_DECLARATION = 18,                     // preceding 0, name 2
    CSL_RULE_DECLARATION_ARRAY = 19,               // preceding 0, name 2, size 4
    CSL_RULE_DECLARATION_INITIALISED = 20,         // preceding 0, name 2, value 4
    CSL_RULE_DECLARATIONS_EMPTY = 21,
    CSL_RULE_MODULE_END_WITH_LINE_END = 22,        // } NewLine
    CSL_RULE_MODULE_END = 23,                      // }
    CSL_RULE_MODULE_ITEMS = 24,                    // item 0 (no node), rest 1
    CSL_RULE_MODULE_STATEMENTS = 25,               // statement 0, rest 1
    CSL_RULE_PATCH_START = 26,                     // patchSwap
    CSL_RULE_FUNCTION = 27,                        // name 1, parameters 2, declarations 6, statements 7
    CSL_RULE_FUNCTION_INTERRUPTABLE = 28,          // name 2, parameters 3, declarations 7, statements 8
    CSL_RULE_STATEMENTS = 29,                      // statement 0, rest 1
    CSL_RULE_STATEMENTS_EMPTY = 30,
    CSL_RULE_STATEMENT_ASSIGN = 31,                // trimmed
    CSL_RULE_RETURN_VALUE = 32,                    // value 1
    CSL_RULE_RETURN = 33,
    CSL_RULE_CALL_API = 34,                        // name 0, arguments 1
    CSL_RULE_BREAK = 35,
    CSL_RULE_CONTINUE = 36,
    CSL_RULE_START_MODULE = 37,                    // module 1, arguments 2
    CSL_RULE_CALL_MODULE = 38,                     // module 0, arguments 1
    CSL_RULE_CALL_FUNCTION = 39,                   // function 0, arguments 1
    CSL_RULE_STATEMENT_GLOBAL_ASSIGN = 40,         // trimmed
    CSL_RULE_STATEMENT_IF = 41,                    // trimmed
    CSL_RULE_STATEMENT_WHILE = 42,                 // trimmed
    CSL_RULE_STATEMENT_SWITCH = 43,                // trimmed
    CSL_RULE_SWAP_POINT_REVISION = 44,             // revision 3
    CSL_RULE_SWAP_POINT = 45,

    CSL_RULE_OR = 46, // left 0, right 2
    CSL_RULE_EXPRESSION_AND = 47, // trimmed
    CSL_RULE_AND = 48,
    CSL_RULE_AND_NOT = 49, // trimmed
    CSL_RULE_NOT = 50,     // operand 1
    CSL_RULE_NOT_COMPARE = 51, // trimmed
    CSL_RULE_EQUAL = 52,
    CSL_RULE_NOT_EQUAL = 53,
    CSL_RULE_GREATER = 54,
    CSL_RULE_GREATER_EQUAL = 55,
    CSL_RULE_LESS = 56,
    CSL_RULE_LESS_EQUAL = 57,
    CSL_RULE_COMPARE_SUM = 58, // trimmed
    CSL_RULE_ADD = 59,
    CSL_RULE_SUBTRACT = 60,
    CSL_RULE_SUM_PRODUCT = 61, // trimmed
    CSL_RULE_MULTIPLY = 62,
    CSL_RULE_DIVIDE = 63,
    CSL_RULE_PRODUCT_UNARY = 64, // trimmed
    CSL_RULE_NEGATE = 65,        // operand 1
    CSL_RULE_REMAINDER = 66,
    CSL_RULE_UNARY_VALUE = 67,   // trimmed
    CSL_RULE_PARENTHESES = 68,   // expression 1
    CSL_RULE_VALUE_CALL_MODULE = 69,   // module 0, arguments 1
    CSL_RULE_VALUE_VARIABLE = 70,      // name 0
    CSL_RULE_VALUE_ELEMENT = 71,       // name 0, index 2
    CSL_RULE_VALUE_CALL_FUNCTION = 72, // function 0, arguments 1
    CSL_RULE_VALUE_GLOBAL = 73,        // name 0
    CSL_RULE_VALUE_CALL_API = 74,      // name 0, arguments 1
    CSL_RULE_VALUE_INTEGER = 75,       // literal 0
    CSL_RULE_VALUE_STRING = 76,        // literal 0
    CSL_RULE_VALUE_TRANSFER = 77,      // $ variable: variable 1

    CSL_RULE_ASSIGN = 78,          // target 0, value 2
    CSL_RULE_ASSIGN_ELEMENT = 79,  // target 0, index 2, value 5
    CSL_RULE_INCREMENT = 80,       // target 0
    CSL_RULE_DECREMENT = 81,       // target 0
    CSL_RULE_ADD_ASSIGN = 82,      // target 0, value 2
    CSL_RULE_SUBTRACT_ASSIGN = 83, // target 0, value 2
    CSL_RULE_MULTIPLY_ASSIGN = 84, // target 0, value 2
    CSL_RULE_DIVIDE_ASSIGN = 85,   // target 0, value 2
    CSL_RULE_GLOBAL_ASSIGN = 86,   // name 0, value 2
    CSL_RULE_IF = 87,              // condition 2, block 7
    CSL_RULE_IF_ELSE = 88,         // condition 2, block 7, else statement 11
    CSL_RULE_IF_ELSE_BLOCK = 89,   // condition 2, block 7, else block 14
    CSL_RULE_WHILE = 90,           // condition 2, block 7

    CSL_RULE_ARGUMENTS = 91,                // ( list ): list 1
    CSL_RULE_ARGUMENTS_EMPTY = 92,          // ()
    CSL_RULE_ARGUMENT_LIST = 93,            // argument 0, rest 2
    CSL_RULE_ARGUMENT_LAST = 94,            // trimmed
    CSL_RULE_API_ARGUMENTS = 95,            // ( list ): list 1
    CSL_RULE_API_ARGUMENTS_EMPTY = 96,      // ()
    CSL_RULE_API_ARGUMENT_LIST = 97,        // argument 0, rest 2
    CSL_RULE_API_ARGUMENT_LAST = 98,        // trimmed
    CSL_RULE_API_REFERENCE_LIST = 99,       // var name: name 1, rest 3
    CSL_RULE_API_REFERENCE_LAST = 100,      // var name: name 1

    CSL_RULE_SWITCH = 101,                  // value 2, first case 7
    CSL_RULE_CASE_SHARED = 102,             // literal 1, next case 4
    CSL_RULE_CASE = 103,                    // literal 1, body 6, next case 9
    CSL_RULE_CASE_GLOBAL_SHARED = 104,      // global 1, next case 4
    CSL_RULE_CASE_GLOBAL = 105,             // global 1, body 6, next case 9
    CSL_RULE_CASES_DEFAULT = 106,           // trimmed
    CSL_RULE_DEFAULT = 107,                 // body 5
    CSL_RULE_DEFAULT_NONE = 108,

    CSL_RULE_COUNT = 109,
};
