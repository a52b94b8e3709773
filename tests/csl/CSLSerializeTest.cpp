/*
 * Builds script code trees by hand, writes them to an in-memory archive as text or binary and
 * reads them back, expecting the same nodes, a fixed element order and refusal of broken input.
 * Later tests check the record sizes added up over a tree, the links between parent and child, the
 * pooled vectors and the archived form of an API record. The tree builders come from
 * CSLTestHost.h; writing, reading and comparing come from CSLTreeCompare.h.
 */
#include "CSLTestHost.h"
#include "CSLTreeCompare.h"

#include "csl/CSLApi.h"

#include <gtest/gtest.h>

using namespace CSLTree;

namespace
{

// A module tree holding every statement and expression kind, each with its
// members set to telling values and its children where the kind has them.
std::unique_ptr<CCSLFunction> EveryKindTree()
{
    std::vector<CCSLExpression*> expressions;
    for (int32 type = 0; type < EXPR_TYPE_COUNT; ++type) {
        // Operands come and go with the type so that present and absent children both occur: type
        // 4 gets Const(104, 4) and Var(204, -6), type 5 only Const(105, 5), type 6 only Var(206,
        // -8), and type 3 neither.
        CCSLExpression* operand = type % 3 == 0 ? nullptr : Const(100 + type, type);
        CCSLExpression* operand2 = type % 2 == 0 ? Var(200 + type, -type - 2) : nullptr;
        expressions.push_back(new CCSLExpression(10 + type, type, 1000 + type, operand, operand2, type % 4));
    }
    std::vector<CCSLStatement*> statements;
    size_t next = 0;
    for (int32 type = 0; type < STMT_TYPE_COUNT; ++type) {
        // next hands out each expression once, since a node has a single parent pointer and index.
        // Types divisible by 3 take a second one as rest: type 0 uses expressions 0 and 1, type 1
        // uses 2. Once the list is used up, the remaining statements go without.
        GpeExecutable* expr = next < expressions.size() ? expressions[next++] : nullptr;
        GpeExecutable* block = type % 2 == 0 ? Stmt(300 + type, STMT_EMPTY) : nullptr;
        GpeExecutable* rest = type % 3 == 0 && next < expressions.size() ? expressions[next++] : nullptr;
        statements.push_back(new CCSLStatement(50 + type, type, 7 * type - 20, expr, block, rest, type));
    }
    CCSLStatement* declarations = Assign(3, Local(2), Const(3, 5));
    std::unique_ptr<CCSLFunction> root(Function(1, -1, {4, 5}, List(statements), true, declarations));
    return root;
}

} // namespace

TEST(CSLSerialize, ATreeOfEveryKindReadsBackNodeByNodeInBothForms)
{
    auto tree = EveryKindTree();
    for (bool binary : {false, true}) {
        std::string bytes = WriteTree(*tree, "Main", binary);
        CCSLFunction copy;
        ASSERT_TRUE(ReadTree(bytes, "Main", copy, binary)) << binary;
        ExpectSameTree(tree.get(), &copy);
        EXPECT_EQ(copy.GetTreeSize(), tree->GetTreeSize());
        // Writing the copy again must give the same bytes, which also covers written data that the
        // node compare does not look at.
        EXPECT_EQ(WriteTree(copy, "Main", binary), bytes) << binary;
    }
}

TEST(CSLSerialize, MembersAndKindElementsComeInTheirFixedOrder)
{
    CCSLStatement statement(4, STMT_IF_ELSE, 9, Const(4, 1), Stmt(5, STMT_EMPTY), Stmt(6, STMT_EMPTY));
    statement.SetNext(Stmt(7, STMT_EMPTY));
    statement.m_arraySize = 3;
    std::string text = WriteTree(statement, "S");
    // The kind element before a child is 0 for a statement and 1 for an expression.
    const char* order[] = {"<m_line>4<", "<m_parentIndex>-1<", "<m_type>19<", "<m_arraySize>3<", "<m_nextType>0<",
                           "<m_next>",   "<m_exprType>1<",     "<m_expr>",    "<m_id>9<",        "<m_statementsType>0<",
                           "<m_statements>", "<m_restType>0<", "<m_rest>"};
    size_t at = 0;
    for (const char* piece : order) {
        // Each search starts at the previous match, so the pieces must appear in list order while
        // other elements may stand between them.
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in " << text;
        at = found;
    }

    // A parameter node is a CCSLFunction too and keeps its variable id where a function keeps its
    // count; -2 is local slot 0, as Local(slot) gives -slot - 2.
    CCSLFunction function(2, 0, 1, new CCSLFunction(2, -2, -2, nullptr, nullptr, nullptr), nullptr,
                          Stmt(3, STMT_RETURN), true);
    text = WriteTree(function, "F");
    const char* functionOrder[] = {"<m_line>2<",         "<m_parentIndex>-1<", "<m_id>0<", "<m_paramCount>1<",
                                   "<m_interruptable>1<", "<m_params>",          "<m_statements>"};
    at = 0;
    for (const char* piece : functionOrder) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in " << text;
        at = found;
    }
    // An absent child leaves no element at all, and the parameters come without a kind element,
    // unlike a statement's children.
    EXPECT_EQ(text.find("m_declarations"), std::string::npos);
    EXPECT_EQ(text.find("m_paramsType"), std::string::npos);
}

TEST(CSLSerialize, BrokenTreesFailToRead)
{
    const char* broken[] = {
        // A kind that has no class here.
        "<S><m_line>1</m_line><m_type>26</m_type><m_nextType>7</m_nextType><m_next><m_type>26</m_type></m_next></S>",
        // A statement kind out of range.
        "<S><m_line>1</m_line><m_type>27</m_type></S>",
        // A child without its kind element.
        "<S><m_type>26</m_type><m_next><m_type>26</m_type></m_next></S>",
        // An expression child of an unknown expression kind.
        "<S><m_type>6</m_type><m_exprType>1</m_exprType><m_expr><m_type>24</m_type></m_expr></S>",
    };
    for (const char* text : broken) {
        CCSLStatement statement;
        // A failed read must also leave no half-read child attached in either of the two slots the
        // texts fill.
        EXPECT_FALSE(ReadTree(text, "S", statement)) << text;
        EXPECT_EQ(statement.m_next, nullptr);
        EXPECT_EQ(statement.m_expr, nullptr);
    }
}

TEST(CSLCodeObjects, TreeSizesAddTheRecordSizes)
{
    std::unique_ptr<CCSLStatement> statement(Assign(1, 0, Const(1, 2)));
    EXPECT_EQ(statement->GetTreeSize(), 44 + 36);
    std::unique_ptr<CCSLFunction> function(Function(1, 0, {Local(0)}, Assign(2, 0, Expr(2, EXPR_ADD, Const(2, 1), Const(2, 2)))));
    // 40 for the root, 40 for its one parameter node, 44 for the assignment and 108 for the
    // addition with its two constants, 232 together.
    EXPECT_EQ(function->GetTreeSize(), 40 + 40 + 44 + 3 * 36);
    EXPECT_EQ(CCSLFunction().GetTreeSize(), 40);
    EXPECT_EQ(CCSLExpression().GetTreeSize(), 36);
}

TEST(CSLCodeObjects, ChildrenKnowTheirParentAndIndexAndOnlyWhileIsALoop)
{
    CTestHost host;
    host.AddFunction(Function(2, 0, {}, Stmt(3, STMT_RETURN)));
    std::unique_ptr<CCSLFunction> root(Function(1, -1, {7}, Stmt(4, STMT_WHILE, -1, Const(4, 1), Stmt(5, STMT_BREAK))));
    const GpeExecutable* loop = root->GetChild(CSL_CHILD_THIRD);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_pParent, root.get());
    // The index stored in a child leads its parent back to that same child; the root, having no
    // parent, holds -1.
    EXPECT_EQ(root->GetChild(loop->m_parentIndex), loop);
    EXPECT_EQ(loop->GetChild(CSL_CHILD_THIRD)->m_parentIndex, CSL_CHILD_THIRD);
    EXPECT_EQ(root->GetChild(CSL_CHILD_FIRST)->m_parentIndex, CSL_CHILD_FIRST);
    EXPECT_EQ(root->GetChild(CSL_CHILD_FOURTH), nullptr);
    EXPECT_TRUE(loop->IsLoop());
    EXPECT_FALSE(loop->IsFunction());
    EXPECT_FALSE(loop->GetChild(CSL_CHILD_THIRD)->IsLoop());
    EXPECT_TRUE(root->IsFunction());
    EXPECT_FALSE(root->IsLoop());
    EXPECT_EQ(root->m_parentIndex, -1);

    // 10 + F leads to function F of the current module for code positions.
    EXPECT_EQ(root->GetChild(10), nullptr);
    // The current module is shared state outside the tree, so the same root answers null for index
    // 10 before this call and the function after it. The previous module is put back at the end
    // because host dies with the test.
    const ICSLFunctionRoots* previous = SetCurrentCodeModule(&host);
    EXPECT_EQ(root->GetChild(10), host.GetFunctionRoot(0));
    EXPECT_EQ(root->GetChild(10)->m_parentIndex, 10);
    EXPECT_EQ(root->GetChild(11), nullptr);
    EXPECT_EQ(SetCurrentCodeModule(previous), &host);
}

TEST(CSLMemoryPool, BlocksOf500AndVectorsComeBackEmptyWithTheirCapacity)
{
    CCSLMemoryPool pool;
    std::vector<std::vector<int32>*> taken;
    for (uint32 i = 0; i < 500; ++i)
        taken.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    taken.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // The 501st vector opens a second block of 500, which leaves 1000 - 501 = 499 free.
    EXPECT_EQ(pool.GetFreeCount(), 499u);

    std::vector<int32>* vector = taken[3];
    vector->assign(100, 7);
    const size_t capacity = vector->capacity();
    pool.Free(vector);
    std::vector<int32>* again = pool.Allocate();
    // The vector freed last comes out first, emptied but with its memory kept, so filling it again
    // up to that capacity needs no allocation.
    EXPECT_EQ(again, vector);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 499u);
}

TEST(CSLApiRecord, SerialisesValuePathIdPathAndIdButNeverTheName)
{
    API record;
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.SerializeObjectMember("API", record);
    }
    const std::string text = file.Text();
    const char* order[] = {"<Value>0<", "<pathID>0<", "<path", "<id>0<"};
    size_t at = 0;
    for (const char* piece : order) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in " << text;
        at = found;
    }
    EXPECT_EQ(text.find("name"), std::string::npos);

    API filled;
    filled.Value = 3;
    filled.name = "GetGold";
    filled.path = "/Economy";
    filled.pathID = 2;
    filled.id = 0x2ABCDE;
    CTestMemoryFile out;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&out, false, true, false));
        archive.SerializeObjectMember("API", filled);
    }
    CTestMemoryFile in(out.Text());
    CInOut reader;
    ASSERT_TRUE(reader.Open(&in, true, true, false));
    API read;
    read.name = "kept";
    ASSERT_TRUE(reader.SerializeObjectMember("API", read));
    EXPECT_EQ(read.Value, 3);
    EXPECT_EQ(read.pathID, 2);
    EXPECT_EQ(std::string(read.path.GetString()), "/Economy");
    EXPECT_EQ(read.id, 0x2ABCDE);
    // The name is not in the archive, so the value set before the read survives; a plain copy of
    // the record does carry it.
    EXPECT_EQ(std::string(read.name.GetString()), "kept");
    API copy = filled;
    EXPECT_EQ(std::string(copy.name.GetString()), "GetGold");
}
