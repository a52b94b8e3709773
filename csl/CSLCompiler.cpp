// The compiler: CCSLModule::CompileReduction and its helpers. Each handler
// builds the node of one production from its children's nodes, bottom-up, as
// the parser reduces; child positions are those noted in CSLGrammarRules.h.

#include "csl/CSLDir.h"
#include "csl/CSLGrammarRules.h"
#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"
#include "csl/CSLTransfer.h"
#include "csl/GpeParser.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Turns parser reductions into a tree of executable nodes, resolving names, argument counts and
// revisions on the way. CompileReduction handles one reduction at a time: its handlers pull the
// children's nodes out with Take, which hands ownership to the caller and empties the child, and
// leave a result for the parent with Store. m_PendingNodes holds stored nodes that no parent has
// taken yet, with the nesting that CheckNesting compares to the limit. Scope level, argument count
// and variable counters are members shared between reductions, so handlers rely on the order in
// which the parser reduces. CheckCodeFitsImage measures the finished trees.
GpeExecutable* CCSLModule::Take(GpeReduction& reduction, uint32 child)
{
    GpeToken* token = reduction.GetChild(child);
    GpeReduction* below = token ? token->GetReduction() : nullptr;
    if (!below)
        return nullptr;
    auto* node = static_cast<GpeExecutable*>(below->m_pUserData);
    below->m_pUserData = nullptr;
    auto pending = m_PendingNodes.find(node);
    if (pending != m_PendingNodes.end()) {
        // Keeps the largest nesting among the nodes taken so far, so that Store can place its node
        // above the deepest child and not merely above the last one taken.
        m_TakenNesting = std::max(m_TakenNesting, pending->second);
        m_PendingNodes.erase(pending);
    }
    if (node)
        m_Taken.push_back(node);
    return node;
}

// Hands node to the reduction until the enclosing handler takes it. A null node is stored as
// "nothing here" and gets no entry in m_PendingNodes, so Take and CheckNesting can look up a null
// pointer and simply find nothing. For example, an operator whose operands have nesting 2 and 4 is
// entered with 5, while parentheses around a node of nesting 4 stay at 4.
void CCSLModule::Store(GpeReduction& reduction, GpeExecutable* node)
{
    reduction.m_pUserData = node;
    if (!node)
        return;
    // A node passed on (a list, parentheses) adds no level; a new one adds one above what it took.
    const bool passedOn = std::find(m_Taken.begin(), m_Taken.end(), node) != m_Taken.end();
    m_PendingNodes[node] = m_TakenNesting + (passedOn ? 0 : 1);
}

// Reads the nesting that Store entered for this reduction's node, so it has to run after the
// handler and before the parent takes the node. A reduction without a node passes. When the limit
// is exceeded the whole subtree is freed and false is returned.
bool CCSLModule::CheckNesting(GpeReduction& reduction)
{
    auto* node = static_cast<GpeExecutable*>(reduction.m_pUserData);
    auto pending = m_PendingNodes.find(node);
    if (pending == m_PendingNodes.end() || pending->second <= MAX_NESTING)
        return true;
    m_Output->Print(reduction.m_Line, "Error: Code nested more than %d levels deep.", MAX_NESTING);
    // Dropped at once, so the enclosing reductions neither repeat the message nor grow the tree.
    m_PendingNodes.erase(pending);
    // Both the map entry and this pointer go before or along with the node, since a later Take
    // would otherwise hand out freed memory.
    reduction.m_pUserData = nullptr;
    delete node;
    return false;
}

namespace {

// The depth of the tree below root (root alone is 1) and its deepest node, walked without recursion.
int32 TreeDepth(const GpeExecutable* root, const GpeExecutable*& deepest)
{
    // Depth-first with an explicit stack, because a tree too deep for the limit could also exhaust
    // the call stack of a recursive walk. The comparison below is strict, so deepest is the first
    // node met on the deepest level; with a null root the depth is 0 and deepest is left as the
    // caller set it.
    int32 depth = 0;
    std::vector<std::pair<const GpeExecutable*, int32>> open;
    if (root)
        open.emplace_back(root, 1);
    while (!open.empty()) {
        const auto [node, level] = open.back();
        open.pop_back();
        if (level > depth) {
            depth = level;
            deepest = node;
        }
        for (int32 index = CSL_CHILD_FIRST; index <= CSL_CHILD_FOURTH; ++index)
            if (const GpeExecutable* child = node->GetChild(index))
                open.emplace_back(child, level + 1);
    }
    return depth;
}

} // namespace

// Measures each tree on its own: the module root, the body of each function and each patch
// function. Size and depth are limits per root, not sums over the module, and the first root that
// breaks one ends the check with a single message.
bool CCSLModule::CheckCodeFitsImage()
{
    std::vector<const GpeExecutable*> roots{m_Code};
    for (const CCSLFunctionData& data : m_FunctionData)
        roots.push_back(data.m_Executable);
    for (const auto& [key, function] : m_TransferFunctions)
        roots.push_back(function.get());
    for (const GpeExecutable* root : roots) {
        // Null roots are normal here: CSL_RULE_FUNCTION appends an empty entry for the next
        // function after each one it finishes, and a function defined twice has its executable
        // cleared.
        if (!root)
            continue;
        const int64 size = root->GetTreeSize();
        if (size > CCSLMemoryRelocator::MAX_IMAGE_SIZE) {
            m_Output->Print(root->m_line, "Error: Compiled code of %lld bytes is too large, at most %d are allowed.",
                            static_cast<long long>(size), CCSLMemoryRelocator::MAX_IMAGE_SIZE);
            return false;
        }
        const GpeExecutable* deepest = root;
        const int32 depth = TreeDepth(root, deepest);
        if (depth > CCSLMemoryRelocator::MAX_TREE_DEPTH) {
            // Reports the line of the deepest node rather than that of the root, which points the
            // script's author at the nested code itself.
            m_Output->Print(deepest->m_line, "Error: Compiled code is %d levels deep, at most %d are allowed.", depth,
                            CCSLMemoryRelocator::MAX_TREE_DEPTH);
            return false;
        }
    }
    return true;
}

// A child that does not exist gives an empty string, so handlers can ask for a name without
// testing the token first.
CZQString CCSLModule::Text(GpeReduction& reduction, uint32 child) const
{
    GpeToken* token = reduction.GetChild(child);
    return token ? token->GetText() : CZQString();
}

// Tells which production a child came from, which its node alone cannot: an integer and a string
// literal both become EXPR_CONSTANT. The result is -1 for a missing child or one without a
// reduction, such as a plain terminal.
int32 CCSLModule::ChildRule(GpeReduction& reduction, uint32 child) const
{
    GpeToken* token = reduction.GetChild(child);
    GpeReduction* below = token ? token->GetReduction() : nullptr;
    return below ? below->GetRuleIndex() : -1;
}

namespace {

// Keeps the low 32 bits of the number, so literals above 2147483647 wrap instead of failing:
// 4294967295 becomes -1 and 4294967296 becomes 0. Text without leading digits gives 0. Callers
// that need a positive number have to test the result themselves.
int32 ParseDecimal(const CZQString& text)
{
    return static_cast<int32>(static_cast<uint32>(std::strtoull(text.GetString(), nullptr, 10)));
}

// Drops the const so that callers can link statements through SetNext. They test the result for
// null, since a child may have left no statement.
CCSLStatement* AsMutableStatement(GpeExecutable* node)
{
    return const_cast<CCSLStatement*>(AsStatement(node));
}

// An operator over literals of its own line becomes the literal of its
// value, which the executor then pushes in one step; the value is the one
// the operator's steps would compute. Operands on other lines stay, since a
// run stops at a new line there.
GpeExecutable* FoldLiterals(CCSLExpression* node)
{
    // Operands were folded in their own reductions before this one, so one look at the direct
    // children is enough: in 1 + 2 * 3 the product is already the literal 6 when the sum is folded
    // to 7. String literals are constants as well and fold by their hash.
    const CCSLExpression* left = AsExpression(node->m_operand);
    const CCSLExpression* right = AsExpression(node->m_operand2);
    const auto literal = [node](const CCSLExpression* operand) {
        return operand && operand->m_type == EXPR_CONSTANT && operand->m_line == node->m_line;
    };
    int32 value = 0;
    if (node->m_type == EXPR_NEGATE || node->m_type == EXPR_NOT) {
        if (!literal(left) || node->m_operand2)
            return node;
        value = node->m_type == EXPR_NEGATE ? CSLArithmetic::Negate(left->m_value) : (left->m_value == 0 ? 1 : 0);
    } else {
        if (!literal(left) || !literal(right))
            return node;
        // And/or yield one of the operands, not 0 or 1. For "and", a non-zero left gives the right
        // value and a zero left gives itself: 4 and 7 is 7, 0 and 7 is 0. For "or" the test is
        // reversed: 4 or 7 is 4, 0 or 7 is 7.
        if (node->m_type == EXPR_AND || node->m_type == EXPR_OR)
            value = (left->m_value != 0) == (node->m_type == EXPR_AND) ? right->m_value : left->m_value;
        else
            value = CSLArithmetic::Binary(node->m_type, left->m_value, right->m_value);
    }
    // The line is copied first because node is freed before its replacement is built. The caller
    // must go on with the returned pointer only, as the one it passed in may be gone.
    const int32 line = node->m_line;
    delete node;
    return new CCSLExpression(line, EXPR_CONSTANT, value);
}

// Takes the names out of a transfer-variable node and frees it.
void TakeTransferNames(GpeExecutable* node, CZQString& variable, CZQString& function)
{
    // Names are copied out before the node is freed. A null node, or one of another type, leaves
    // both strings as the caller passed them.
    if (auto* transfer = dynamic_cast<CCSLTransferStatement*>(node)) {
        variable = transfer->m_VariableName;
        function = transfer->m_FunctionName;
    }
    delete node;
}

} // namespace

// Reserves size consecutive cells and returns the variable's id. Below scope level 2 the ids count
// up from the module's counter: after an array of 3 with id 0 the next variable gets 3. Function
// locals map slot to -slot - 2, so slot 0 is -2 and slot 3 is -5; this keeps them negative and
// clear of -1, which nodes here carry when they have no id. It does not look for an existing name,
// which would be overwritten, so callers check first.
int32 CCSLModule::DeclareVariable(const CZQString& name, int32 size)
{
    // Declarations without brackets pass 0 and still need one cell.
    if (size <= 0)
        size = 1;
    if (m_ScopeLevel < 2) {
        const int32 id = m_VarCount;
        m_Vars[name] = id;
        m_VarArraySize[name] = size;
        m_VarCount += size;
        return id;
    }
    CCSLFunctionData& function = m_FunctionData.back();
    const int32 slot = m_LocalVarCount;
    function.m_LocalVars[name] = slot;
    function.m_LocalVarArraySize[name] = size;
    m_LocalVarCount += size;
    return -slot - 2;
}

int32 CCSLModule::GetVariableId(const CZQString& name) const
{
    return GetVariableId(name, CurrentFunction(), false);
}

int32 CCSLModule::GetArraySize(const CZQString& name) const
{
    return GetArraySize(name, CurrentFunction());
}

// Looks at module variables and at the locals of the last entry in m_FunctionData, which is the
// function being compiled, because CSL_RULE_FUNCTION appends a new entry when one ends. Locals of
// earlier functions are therefore not visible.
bool CCSLModule::IsDeclared(const CZQString& name) const
{
    return m_Vars.count(name) || (!m_FunctionData.empty() && m_FunctionData.back().m_LocalVars.count(name));
}

bool CCSLModule::CheckVariableDeclared(const CZQString& name, bool array, int32 line)
{
    if (IsDeclared(name))
        return true;
    // The unknown name is declared after all, so that further uses of it in the same scope find it
    // and the message is not repeated for each one. An array gets size 2 to tell it from a plain
    // variable. The false result still marks the reduction as failed.
    DeclareVariable(name, array ? 2 : 1);
    m_Output->Print(line, "Error: Variable %s is not declared. Use 'var %s'", name.GetString(), name.GetString());
    return false;
}

// Returns the function's index, or -1 after printing a message. The argument count is collected by
// the argument rules before the call itself is reduced, and it is cleared here before anything can
// fail, so that a bad call does not add its arguments to the next one.
int32 CCSLModule::ResolveFunctionCall(const CZQString& name, int32 line)
{
    const int32 found = m_ArgumentCount;
    m_ArgumentCount = 0;
    const int32 index = GetFunctionIndex(name);
    if (index < 0) {
        m_Output->Print(line, "Local function %s is not defined!", name.GetString());
        return -1;
    }
    const CCSLFunction* function = m_FunctionData[static_cast<size_t>(index)].m_Executable;
    // An entry without an executable, as left by a duplicate definition, counts as a function
    // without parameters.
    const int32 needed = function ? function->m_paramCount : 0;
    if (needed != found) {
        m_Output->Print(line, "Function %s needs %d parameters! Found %d", name.GetString(), needed, found);
        return -1;
    }
    return index;
}

// Returns the hash that identifies the module in the call node, or -1 after a message. The name is
// taken by value because its first letter is capitalised for the lookup.
int32 CCSLModule::ResolveModuleCall(CZQString name, int32 line)
{
    const int32 found = m_ArgumentCount;
    m_ArgumentCount = 0;
    CapitalizeFirstLetter(name);
    CCSLModule* module = m_Dir ? m_Dir->GetModule(name) : nullptr;
    if (!module) {
        CCSLModule* unused = nullptr;
        // This second lookup only chooses between two messages: a module that can be found but is
        // not available yet, and one that does not exist. The call fails in both cases.
        if (m_Dir && m_Dir->FindModule(name, unused, false, false))
            m_Output->Print(line, "New Module %s found, need to compiled it first.", name.GetString());
        else
            m_Output->Print(line, "Module %s not found", name.GetString());
        return -1;
    }
    // A parameter count of -1 marks a module that failed to compile. It is tested before the
    // comparison below, which would otherwise print "needs -1 parameters".
    if (module->GetParameterCount() == -1) {
        m_Output->Print(line, "Module %s has compile errors. Cannot use it!\n", name.GetString());
        return -1;
    }
    if (module->GetParameterCount() != found) {
        m_Output->Print(line, "Module %s needs %d parameters! Found %d", name.GetString(), module->GetParameterCount(),
                        found);
        return -1;
    }
    return module->GetHash();
}

// A revision may be left by one patch function and reached by one, so the functions form chains
// without branches. With 1 to 2 defined, 2 to 3 is accepted, while 1 to 3 fails on the old
// revision and 0 to 2 on the new one.
bool CCSLModule::CheckPatchRevisions(int32 line, int32 oldRevision, int32 newRevision)
{
    if (oldRevision >= newRevision) {
        m_Output->Print(line, "Error: Old revision (%d) has to be lower than the new revision (%d)", oldRevision,
                        newRevision);
        return false;
    }
    for (const auto& [key, function] : m_TransferFunctions) {
        if (key.first == oldRevision || key.second == newRevision) {
            m_Output->Print(line, "Error: patch function for revision %d is already defined",
                            key.first == oldRevision ? oldRevision : newRevision);
            return false;
        }
    }
    return true;
}

bool CCSLModule::AddMetaTag(const CZQString& tag, int32 line)
{
    static const char* const s_Tags[] = {"NoInterruptOnGUIDChange", "StartOnGUIDChange", "OnlyOneInstancePerHandle",
                                         "StartOnGUIDChangeIfNotRunning"};
    // The position in s_Tags is the bit number: the second name sets 2, the third sets 4.
    // Reordering the names would change the meaning of m_MetaTags. Repeating a tag has no further
    // effect.
    for (int32 bit = 0; bit < 4; ++bit) {
        if (tag == s_Tags[bit]) {
            m_MetaTags |= 1 << bit;
            return true;
        }
    }
    m_Output->Print(line, "Invalid MetaTag.");
    return false;
}

// Builds the call node for an API function, as a statement or as a value. The argument count is
// checked against the API record and cleared on each way out, so the next call starts from 0.
bool CCSLModule::CompileNative(GpeReduction& reduction, bool statement)
{
    const int32 line = reduction.m_Line;
    const CZQString name = Text(reduction, 0);
    // Without a directory the id is 0, and the test below then stops before it touches m_Dir.
    // After that test m_Dir is known to be set.
    const int32 id = m_Dir ? m_Dir->GetAPIFunctionId(name) : 0;
    API record;
    if (id == 0 || !m_Dir->GetAPIFunction(id, record)) {
        m_ArgumentCount = 0;
        m_Output->Print(line, "API function %s is not defined", name.GetString());
        return false;
    }
    if (IsPatchMode() && !m_Dir->IsPatchAllowedFunction(name)) {
        m_ArgumentCount = 0;
        m_Output->Print(line, "API function %s is not allowed in a patchSwap function", name.GetString());
        return false;
    }
    bool setForm = false;
    if (m_ArgumentCount != record.Value) {
        // One argument more than the record asks for selects the set form, but only for functions
        // in the properties folder and outside patch mode. A property that needs 1 argument is
        // thus read with 1 and set with 2; any other count is an error.
        if (m_ArgumentCount == record.Value + 1 && !IsPatchMode() && record.IsInPropertiesFolder()) {
            setForm = true;
        } else {
            m_Output->Print(line, "API function %s needs %i paramters. Found: %i", name.GetString(), record.Value,
                            m_ArgumentCount);
            const CZQString doc = m_Dir->GetDocumentation(name);
            if (!doc.IsEmpty())
                m_Output->Print("Documentation: %s", doc.GetString());
            m_ArgumentCount = 0;
            delete Take(reduction, 1);
            return false;
        }
    }
    m_ArgumentCount = 0;
    // Packs path and function into one number, with the function id in the low 20 bits: path 2 and
    // id 5 give 0x200005. Ids of 0x100000 or more would run into the path part.
    const int32 callId = record.id + record.pathID * 0x100000;
    GpeExecutable* arguments = Take(reduction, 1);
    if (statement) {
        // Patch functions use their own node type, with the call id in the last argument. The set
        // form cannot occur here, since it was ruled out for patch mode above.
        if (IsPatchMode())
            Store(reduction, new CCSLTransferStatement(line, XFER_CALL_API, CZQString(), CZQString(), arguments,
                                                       nullptr, callId));
        else
            Store(reduction, new CCSLStatement(line, setForm ? STMT_CALL_API_SET : STMT_CALL_API, callId, arguments));
    } else {
        if (IsPatchMode())
            Store(reduction, new CCSLTransferStatement(line, XFER_CALL_API_VALUE, CZQString(), CZQString(), arguments,
                                                       nullptr, callId));
        else
            Store(reduction,
                  new CCSLExpression(line, setForm ? EXPR_CALL_API_SET : EXPR_CALL_API, callId, arguments));
    }
    return true;
}

// Dispatches on the production. A handler that returns true without calling Store leaves its
// parent a null from Take, which is how empty parts, finished functions and plain declarations
// appear. False means that an error was found; most of these paths leave no node, but some have
// already stored one.
bool CCSLModule::CompileReduction(GpeReduction& reduction)
{
    // Store judges nesting by what was taken in this reduction alone, so the record of the
    // previous one has to go first.
    m_Taken.clear();
    m_TakenNesting = 0;
    const int32 rule = reduction.GetRuleIndex();
    const int32 line = reduction.m_Line;
    switch (rule) {
    case CSL_RULE_PROGRAM_LEADING_LINES:
        Store(reduction, Take(reduction, 2));
        return true;
    case CSL_RULE_PROGRAM:
    case CSL_RULE_MODULE_ITEMS:
        Store(reduction, Take(reduction, 1));
        return true;

    case CSL_RULE_META_TAG:
        return AddMetaTag(Text(reduction, 1), line);

    case CSL_RULE_MODULE:
    case CSL_RULE_MODULE_INTERRUPTABLE:
    case CSL_RULE_FRAME_MODULE:
    case CSL_RULE_FRAME_MODULE_INTERRUPTABLE: {
        const bool interruptable = rule == CSL_RULE_MODULE_INTERRUPTABLE || rule == CSL_RULE_FRAME_MODULE_INTERRUPTABLE;
        // The interruptable forms have one more leading token, which moves the later children by
        // one: the name is child 1 without it and child 2 with it.
        const uint32 first = interruptable ? 1 : 0;
        m_IsInterruptable = interruptable;
        auto* params = static_cast<CCSLFunction*>(Take(reduction, first + 2));
        auto* declarations = AsMutableStatement(Take(reduction, first + 6));
        auto* statements = AsMutableStatement(Take(reduction, first + 7));
        Store(reduction, new CCSLFunction(line, CSL_FUNCTION_MODULE_ROOT, m_ParameterCount, params, declarations,
                                          statements, false));
        m_FrameModule = rule == CSL_RULE_FRAME_MODULE || rule == CSL_RULE_FRAME_MODULE_INTERRUPTABLE;
        // Has to come before the comparison, which reads m_ModuleName. The comparison ignores
        // case.
        GetModuleNameFromFile();
        const CZQString declared = Text(reduction, first + 1);
        if (declared.CompareNoCaseStr(m_ModuleName) != 0) {
            m_Output->Print(line, "Module name has to be consistent with file name: %s != %s", declared.GetString(),
                            m_ModuleName.GetString());
            return false;
        }
        return true;
    }

    case CSL_RULE_PARAMETER_LIST:
        Store(reduction, Take(reduction, 1));
        // Level 0 is the module's own parameter list and level 1 the module's scope; a function's
        // list raises it to 2, which makes the declarations that follow local. CSL_RULE_FUNCTION
        // lowers it again. The parameters themselves are reduced before this step, so they still
        // see the lower level.
        ++m_ScopeLevel;
        return true;
    case CSL_RULE_PARAMETER_LIST_EMPTY:
        ++m_ScopeLevel;
        return true;
    case CSL_RULE_PARAMETERS:
    case CSL_RULE_PARAMETER_LAST: {
        const CZQString name = Text(reduction, 0);
        // The rest of the list is reduced before the parameter in front of it, so numbering runs
        // from the last parameter to the first: for a module with (a, b, c), c gets id 0, b gets 1
        // and a gets 2. In a function with (a, b), b takes the lower slot.
        auto* rest = rule == CSL_RULE_PARAMETERS ? static_cast<CCSLFunction*>(Take(reduction, 2)) : nullptr;
        // Tested for function parameters too, so a parameter cannot hide a module variable. The
        // second test below covers names within the same function.
        if (m_Vars.count(name)) {
            m_Output->Print(line, "Parameter %s defined twice!", name.GetString());
            delete rest;
            return false;
        }
        int32 id;
        if (m_ScopeLevel == 0) {
            id = m_VarCount;
            m_Vars[name] = id;
            m_VarArraySize[name] = 1;
            ++m_ParameterCount;
            ++m_VarCount;
        } else {
            CCSLFunctionData& function = m_FunctionData.back();
            if (function.m_LocalVars.count(name)) {
                m_Output->Print(line, "Parameter %s is declared twice!", name.GetString());
                delete rest;
                return false;
            }
            const int32 slot = m_LocalVarCount;
            function.m_LocalVars[name] = slot;
            function.m_LocalVarArraySize[name] = 1;
            ++m_FunctionParameterCount;
            ++m_LocalVarCount;
            // Same mapping from slot to id as in DeclareVariable; the two have to stay in step.
            id = -slot - 2;
        }
        Store(reduction, new CCSLFunction(line, CSL_FUNCTION_PARAMETER, id, rest, nullptr, nullptr));
        return true;
    }

    case CSL_RULE_DECLARATION:
    case CSL_RULE_DECLARATION_ARRAY:
    case CSL_RULE_DECLARATION_INITIALISED: {
        const CZQString name = Text(reduction, 2);
        // Messages point at the declaration's own line, not at the declarations before it.
        const int32 line = reduction.GetChild(1) ? reduction.GetChild(1)->m_Line : reduction.m_Line;
        // A local may not reuse the name of a module variable, so module variables are tested at
        // either level.
        if (m_Vars.count(name)) {
            m_Output->Print(line, "Variable %s defined twice!", name.GetString());
            return false;
        }
        if (m_FunctionData.back().m_LocalVars.count(name)) {
            m_Output->Print(line, "Local variable %s defined twice!", name.GetString());
            return false;
        }
        int32 size = 0;
        if (rule == CSL_RULE_DECLARATION_ARRAY) {
            // Literals are unsigned: a negative size is a minus over a literal.
            const int32 sizeRule = ChildRule(reduction, 4);
            GpeExecutable* sizeNode = Take(reduction, 4);
            const CCSLExpression* literal = AsExpression(sizeNode);
            bool constant = sizeRule == CSL_RULE_VALUE_INTEGER && literal;
            if (sizeRule == CSL_RULE_NEGATE && literal) {
                GpeToken* minus = reduction.GetChild(4);
                // Accepts only a minus directly over an integer, so that -5 is reported as not
                // positive and not as "must be a constant". If the minus and its number are on one
                // line the node is already -5; on separate lines it is still an operator over 5,
                // and the sign is applied here.
                constant = ChildRule(*minus->GetReduction(), 1) == CSL_RULE_VALUE_INTEGER;
                // A folded minus is already the negated literal.
                const bool folded = literal->m_type == EXPR_CONSTANT;
                literal = constant && !folded ? AsExpression(literal->m_operand) : literal;
                constant = constant && literal;
                if (constant)
                    size = folded ? literal->m_value : -literal->m_value;
            } else if (constant) {
                size = literal->m_value;
            }
            // Freed only after size has been read, as literal points into this node.
            delete sizeNode;
            if (!constant) {
                m_Output->Print(line, "Array size must be a constant!");
                return false;
            }
            // Catches 0 and negative sizes, and also literals that wrapped in ParseDecimal:
            // 3000000000 arrives as -1294967296.
            if (size < 1) {
                m_Output->Print(line, "Array size must be a positive constant!");
                return false;
            }
        }
        // Declared before GetVariableId below asks for the id. The initial value was reduced
        // earlier still, so an initialiser cannot refer to the variable it belongs to.
        DeclareVariable(name, size);
        // The node carries the initialising assignments collected so far. A declaration without a
        // value adds nothing and passes them on.
        GpeExecutable* head = Take(reduction, 0);
        if (rule == CSL_RULE_DECLARATION_INITIALISED) {
            GpeExecutable* value = Take(reduction, 4);
            auto* assign = new CCSLStatement(value ? value->m_line : line, STMT_ASSIGN, GetVariableId(name), value);
            if (CCSLStatement* last = AsMutableStatement(head)) {
                // Appends at the end of the chain, so the initialisers run in the order in which
                // they are written and a later one can use an earlier variable.
                while (AsMutableStatement(last->m_next))
                    last = AsMutableStatement(last->m_next);
                last->SetNext(assign);
            } else {
                delete head;
                head = assign;
            }
        }
        Store(reduction, head);
        return true;
    }

    case CSL_RULE_MODULE_STATEMENTS:
    case CSL_RULE_STATEMENTS: {
        GpeExecutable* first = Take(reduction, 0);
        GpeExecutable* rest = Take(reduction, 1);
        // The rest of the list is already linked, so each statement is put in front of it. A line
        // that left no statement is dropped and the rest passed on. The returned node is one that
        // was taken, so Store adds no level: a list of a thousand statements counts only as deep
        // as its deepest member.
        if (CCSLStatement* statement = AsMutableStatement(first)) {
            statement->SetNext(rest);
            Store(reduction, statement);
        } else {
            delete first;
            Store(reduction, rest);
        }
        return true;
    }

    case CSL_RULE_PATCH_START:
        // Being below 2, this level also keeps DeclareVariable from treating a name as a function
        // local.
        m_ScopeLevel = -3;
        return true;

    case CSL_RULE_FUNCTION:
    case CSL_RULE_FUNCTION_INTERRUPTABLE: {
        const uint32 first = rule == CSL_RULE_FUNCTION_INTERRUPTABLE ? 1 : 0;
        --m_ScopeLevel;
        const int32 index = CurrentFunction();
        const CZQString name = Text(reduction, first + 1);
        auto* params = static_cast<CCSLFunction*>(Take(reduction, first + 2));
        auto* declarations = AsMutableStatement(Take(reduction, first + 6));
        auto* statements = AsMutableStatement(Take(reduction, first + 7));
        auto* function = new CCSLFunction(line, index, m_FunctionParameterCount, params, declarations, statements,
                                          first == 1);
        // Function bodies are numbered from CSL_CHILD_FUNCTION_BASE, apart from the ordinary child
        // positions.
        function->m_parentIndex = CSL_CHILD_FUNCTION_BASE + index;
        // The node goes to m_FunctionData and not to Store, so the enclosing list receives nothing
        // for it. It must be entered before the next line, after which back() is the empty entry
        // for the following function.
        m_FunctionData.back().m_Executable = function;
        m_FunctionData.emplace_back();
        m_FunctionParameterCount = 0;
        if (m_Functions.count(name)) {
            m_Output->Print(line, "Function %s defined twice.", name.GetString());
            delete function;
            // Addressed by index because back() has moved on. The entry itself stays, so the
            // indices of the other functions do not shift; only the pointer to the freed node is
            // cleared.
            m_FunctionData[static_cast<size_t>(index)].m_Executable = nullptr;
            return false;
        }
        // Entered only now, when the body is complete, so while the body is being reduced the name
        // is not yet in m_Functions.
        m_Functions[name] = index;
        return true;
    }

    case CSL_RULE_CALL_FUNCTION:
    case CSL_RULE_VALUE_CALL_FUNCTION: {
        const CZQString name = Text(reduction, 0);
        if (IsPatchMode()) {
            m_ArgumentCount = 0;
            m_Output->Print(line, "Invalid statement in patchSwap function: function call %s", name.GetString());
            return false;
        }
        // Checked before the arguments are taken, so a failed call has no node of its own to free.
        const int32 index = ResolveFunctionCall(name, line);
        if (index < 0)
            return false;
        GpeExecutable* arguments = Take(reduction, 1);
        if (rule == CSL_RULE_CALL_FUNCTION)
            Store(reduction, new CCSLStatement(line, STMT_CALL_FUNCTION, index, arguments));
        else
            Store(reduction, new CCSLExpression(line, EXPR_CALL_FUNCTION, index, arguments));
        return true;
    }

    case CSL_RULE_CALL_MODULE:
    case CSL_RULE_START_MODULE:
    case CSL_RULE_VALUE_CALL_MODULE: {
        const uint32 first = rule == CSL_RULE_START_MODULE ? 1 : 0;
        const CZQString name = Text(reduction, first);
        if (IsPatchMode()) {
            m_ArgumentCount = 0;
            m_Output->Print(line, "Invalid statement in patchSwap function: module call %s", name.GetString());
            return false;
        }
        const int32 hash = ResolveModuleCall(name, line);
        if (hash == -1)
            return false;
        GpeExecutable* arguments = Take(reduction, first + 1);
        if (rule == CSL_RULE_VALUE_CALL_MODULE)
            Store(reduction, new CCSLExpression(line, EXPR_CALL_MODULE, hash, arguments));
        else
            Store(reduction, new CCSLStatement(line, rule == CSL_RULE_START_MODULE ? STMT_START_MODULE
                                                                                   : STMT_CALL_MODULE,
                                               hash, arguments));
        return true;
    }

    case CSL_RULE_CALL_API:
        return CompileNative(reduction, true);
    case CSL_RULE_VALUE_CALL_API:
        return CompileNative(reduction, false);

    case CSL_RULE_ARGUMENTS:
    case CSL_RULE_API_ARGUMENTS: {
        // Counts the last argument; each comma in the list has counted one before it. f(1, 2, 3)
        // gives two from the list and one here. An empty pair of parentheses that does not reach
        // this rule leaves the count at 0.
        GpeExecutable* list = Take(reduction, 1);
        if (list)
            list->m_line = line;
        Store(reduction, list);
        ++m_ArgumentCount;
        return true;
    }
    case CSL_RULE_ARGUMENT_LIST:
    case CSL_RULE_API_ARGUMENT_LIST: {
        GpeExecutable* argument = Take(reduction, 0);
        GpeExecutable* rest = Take(reduction, 2);
        // Lists nest to the right: (1, 2, 3) becomes a sequence of 1 and a sequence of 2 and 3.
        // The commas are counted only after all arguments are reduced, so in f(2, g(1)) the call
        // of g has used and cleared the shared counter before f's own arguments are counted. Each
        // sequence node adds a level of nesting.
        Store(reduction, new CCSLExpression(line, EXPR_SEQUENCE, -1, argument, rest));
        ++m_ArgumentCount;
        return true;
    }
    case CSL_RULE_API_REFERENCE_LIST:
    case CSL_RULE_API_REFERENCE_LAST: {
        const CZQString name = Text(reduction, 1);
        if (IsPatchMode()) {
            m_Output->Print(line, "References to variables are not allowed in patchSwap functions: var %s",
                            name.GetString());
            return false;
        }
        if (!CheckVariableDeclared(name, false, line))
            return false;
        auto* reference = new CCSLExpression(line, EXPR_REFERENCE, GetVariableId(name), nullptr, nullptr,
                                             GetArraySize(name));
        if (rule == CSL_RULE_API_REFERENCE_LIST) {
            Store(reduction, new CCSLExpression(line, EXPR_SEQUENCE, -1, reference, Take(reduction, 3)));
            // Only the form with a comma counts here; the last reference is counted by
            // CSL_RULE_API_ARGUMENTS, like any last argument.
            ++m_ArgumentCount;
        } else {
            Store(reduction, reference);
        }
        return true;
    }

    case CSL_RULE_VALUE_VARIABLE:
    case CSL_RULE_VALUE_ELEMENT: {
        const CZQString name = Text(reduction, 0);
        if (IsPatchMode()) {
            m_Output->Print(line, "Variable %s has to be used with a $ symbol inside a patchSwap function",
                            name.GetString());
            return false;
        }
        if (!IsDeclared(name)) {
            // An undeclared name may be a function called without parentheses, and then the
            // message says which parameters are expected. An indexed name cannot be that and gets
            // the plain message.
            const int32 function = GetFunctionIndex(name);
            if (rule == CSL_RULE_VALUE_ELEMENT || function < 0) {
                m_Output->Print(line, "Error: Variable %s is not declared. Use 'var %s'", name.GetString(),
                                name.GetString());
            } else {
                const CCSLFunction* root = m_FunctionData[static_cast<size_t>(function)].m_Executable;
                const int32 needed = root ? root->m_paramCount : 0;
                if (needed > 0)
                    m_Output->Print(line, "Parameters for function call %s expected. %d params needed",
                                    name.GetString(), needed);
                else
                    m_Output->Print(line, "Parameters for function call %s expected. Use '()' for 0 params",
                                    name.GetString());
            }
            // As in CheckVariableDeclared, this keeps the same name from being reported again.
            DeclareVariable(name, rule == CSL_RULE_VALUE_ELEMENT ? 2 : 1);
            return false;
        }
        GpeExecutable* index = rule == CSL_RULE_VALUE_ELEMENT ? Take(reduction, 2) : nullptr;
        Store(reduction, new CCSLExpression(line, EXPR_VARIABLE, GetVariableId(name), index, nullptr,
                                            GetArraySize(name)));
        return true;
    }

    case CSL_RULE_VALUE_GLOBAL:
    case CSL_RULE_GLOBAL_ASSIGN: {
        const CZQString name = Text(reduction, 0);
        if (IsPatchMode()) {
            if (rule == CSL_RULE_VALUE_GLOBAL)
                m_Output->Print(line, "Global variable %s can not be used in patchSwap function", name.GetString());
            else
                m_Output->Print(line, "Invalid statement in patchSwap function: global variable assignment %s",
                                name.GetString());
            return false;
        }
        int32 id = 0;
        if (!m_Dir || !m_Dir->GetGlobalId(name, id)) {
            m_Output->Print(line, "Global variable %s is not defined", name.GetString());
            if (rule == CSL_RULE_GLOBAL_ASSIGN)
                delete Take(reduction, 2);
            return false;
        }
        if (rule == CSL_RULE_VALUE_GLOBAL)
            Store(reduction, new CCSLExpression(line, EXPR_GLOBAL, id));
        else
            Store(reduction, new CCSLStatement(line, STMT_ASSIGN_GLOBAL, id, Take(reduction, 2)));
        return true;
    }

    case CSL_RULE_ASSIGN:
    case CSL_RULE_ASSIGN_ELEMENT:
    case CSL_RULE_INCREMENT:
    case CSL_RULE_DECREMENT:
    case CSL_RULE_ADD_ASSIGN:
    case CSL_RULE_SUBTRACT_ASSIGN:
    case CSL_RULE_MULTIPLY_ASSIGN:
    case CSL_RULE_DIVIDE_ASSIGN: {
        CZQString name;
        CZQString function;
        // The left side arrives as a transfer-variable node outside patch functions too. Only its
        // names are needed, so the node is freed here.
        TakeTransferNames(Take(reduction, 0), name, function);
        GpeExecutable* index = rule == CSL_RULE_ASSIGN_ELEMENT ? Take(reduction, 2) : nullptr;
        GpeExecutable* value = nullptr;
        if (rule == CSL_RULE_ASSIGN_ELEMENT)
            value = Take(reduction, 5);
        else if (rule != CSL_RULE_INCREMENT && rule != CSL_RULE_DECREMENT)
            value = Take(reduction, 2);
        if (IsPatchMode()) {
            // The rule's distance from CSL_RULE_ASSIGN is the kind of the transfer statement, so
            // the rules and those kinds must keep the same order. No declaration check is made
            // here, as the variable is identified by name.
            Store(reduction, new CCSLTransferStatement(line, rule - CSL_RULE_ASSIGN, name, function, value, index));
            return true;
        }
        if (!CheckVariableDeclared(name, rule == CSL_RULE_ASSIGN_ELEMENT, line)) {
            delete index;
            delete value;
            return false;
        }
        // Indexed by the same distance: a decrement is 3 rules after a plain assignment and picks
        // STMT_DECREMENT. A rule inserted between these eight has to be matched in this table.
        static const int32 s_Kinds[] = {STMT_ASSIGN,     STMT_ASSIGN_ELEMENT, STMT_INCREMENT,  STMT_DECREMENT,
                                        STMT_ADD_ASSIGN, STMT_SUB_ASSIGN,     STMT_MUL_ASSIGN, STMT_DIV_ASSIGN};
        Store(reduction, new CCSLStatement(line, s_Kinds[rule - CSL_RULE_ASSIGN], GetVariableId(name), value, index,
                                           nullptr, rule == CSL_RULE_ASSIGN_ELEMENT ? GetArraySize(name) : 0));
        return true;
    }

    case CSL_RULE_RETURN_VALUE:
    case CSL_RULE_RETURN:
        if (IsPatchMode()) {
            m_Output->Print(line, "Invalid statement in patchSwap function: return");
            return false;
        }
        if (rule == CSL_RULE_RETURN_VALUE)
            Store(reduction, new CCSLStatement(line, STMT_RETURN_VALUE, -1, Take(reduction, 1)));
        else
            Store(reduction, new CCSLStatement(line, STMT_RETURN));
        return true;
    case CSL_RULE_BREAK:
        Store(reduction, new CCSLStatement(line, STMT_BREAK));
        return true;
    case CSL_RULE_CONTINUE:
        Store(reduction, new CCSLStatement(line, STMT_CONTINUE));
        return true;
    case CSL_RULE_IF:
    case CSL_RULE_WHILE: {
        GpeExecutable* condition = Take(reduction, 2);
        GpeExecutable* block = Take(reduction, 7);
        Store(reduction, new CCSLStatement(line, rule == CSL_RULE_IF ? STMT_IF : STMT_WHILE, -1, condition, block));
        return true;
    }
    case CSL_RULE_IF_ELSE:
    case CSL_RULE_IF_ELSE_BLOCK: {
        // The grammar numbers "else <statement>" (an else-if chain) before "else { block }".
        const bool chained = rule == CSL_RULE_IF_ELSE;
        GpeExecutable* condition = Take(reduction, 2);
        GpeExecutable* block = Take(reduction, 7);
        GpeExecutable* rest = Take(reduction, chained ? 11 : 14);
        Store(reduction,
              new CCSLStatement(line, chained ? STMT_IF_ELSEIF : STMT_IF_ELSE, -1, condition, block, rest));
        return true;
    }

    case CSL_RULE_SWITCH: {
        GpeExecutable* value = Take(reduction, 2);
        Store(reduction, new CCSLStatement(line, STMT_SWITCH, -1, value, Take(reduction, 7)));
        return true;
    }
    case CSL_RULE_CASE_SHARED:
    case CSL_RULE_CASE:
    case CSL_RULE_CASE_GLOBAL_SHARED:
    case CSL_RULE_CASE_GLOBAL: {
        const bool shared = rule == CSL_RULE_CASE_SHARED || rule == CSL_RULE_CASE_GLOBAL_SHARED;
        int32 value = 0;
        // Both kinds of label become a plain number while compiling: a global is replaced by its
        // value at this moment and is not looked up again by the node.
        if (rule == CSL_RULE_CASE_SHARED || rule == CSL_RULE_CASE) {
            value = ParseDecimal(Text(reduction, 1));
        } else {
            const CZQString name = Text(reduction, 1);
            int32 id = 0;
            API* global = m_Dir && m_Dir->GetGlobalId(name, id) ? m_Dir->GetGlobal(id) : nullptr;
            if (!global) {
                m_Output->Print(line, "Global variable %s is not defined", name.GetString());
                return false;
            }
            value = global->Value;
        }
        GpeExecutable* body = shared ? nullptr : Take(reduction, 6);
        // A null body is kept for labels that share the body of the next case, so a case that is
        // merely empty gets an empty statement. For "case 1: case 2: x" the first node has no body
        // and the second holds x.
        if (!shared && !body)
            body = new CCSLStatement(line + 1, STMT_EMPTY);
        // The following cases hang below this one, so each case adds a level of nesting and a long
        // switch counts towards the limit even if its bodies are short.
        GpeExecutable* next = Take(reduction, shared ? 4 : 9);
        Store(reduction, new CCSLStatement(line, STMT_CASE, value, body, next));
        return true;
    }
    case CSL_RULE_DEFAULT:
        Store(reduction, new CCSLStatement(line, STMT_DEFAULT, -1, Take(reduction, 5)));
        return true;

    case CSL_RULE_VALUE_INTEGER:
        Store(reduction, new CCSLExpression(line, EXPR_CONSTANT, ParseDecimal(Text(reduction, 0))));
        return true;
    case CSL_RULE_VALUE_STRING: {
        CZQString text = Text(reduction, 0);
        text.TrimLeft("\"");
        text.TrimRight("\"");
        // A string becomes the constant of its hash, so at run time it is an ordinary integer.
        // With a directory the text is also registered there; without one only the hash is
        // computed.
        const uint32 hash = m_Dir ? m_Dir->RegisterNameHash(text) : HashString(text);
        Store(reduction, new CCSLExpression(line, EXPR_CONSTANT, static_cast<int32>(hash)));
        return true;
    }
    case CSL_RULE_PARENTHESES:
        // Hands the inner node on unchanged, so parentheses do not get in the way of folding: (2 +
        // 3) * 4 sees the literals 5 and 4 and becomes 20.
        Store(reduction, Take(reduction, 1));
        return true;

    case CSL_RULE_OR:
    case CSL_RULE_AND:
    case CSL_RULE_EQUAL:
    case CSL_RULE_NOT_EQUAL:
    case CSL_RULE_GREATER:
    case CSL_RULE_GREATER_EQUAL:
    case CSL_RULE_LESS:
    case CSL_RULE_LESS_EQUAL:
    case CSL_RULE_ADD:
    case CSL_RULE_SUBTRACT:
    case CSL_RULE_MULTIPLY:
    case CSL_RULE_DIVIDE:
    case CSL_RULE_REMAINDER: {
        // Starts as the kind for CSL_RULE_OR, which has no case of its own below. An operator
        // added to the outer list but not to this switch would silently compile as an "or".
        int32 kind = EXPR_OR;
        switch (rule) {
        case CSL_RULE_AND: kind = EXPR_AND; break;
        case CSL_RULE_EQUAL: kind = EXPR_EQUAL; break;
        case CSL_RULE_NOT_EQUAL: kind = EXPR_NOT_EQUAL; break;
        case CSL_RULE_GREATER: kind = EXPR_GREATER; break;
        case CSL_RULE_GREATER_EQUAL: kind = EXPR_GREATER_EQUAL; break;
        case CSL_RULE_LESS: kind = EXPR_LESS; break;
        case CSL_RULE_LESS_EQUAL: kind = EXPR_LESS_EQUAL; break;
        case CSL_RULE_ADD: kind = EXPR_ADD; break;
        case CSL_RULE_SUBTRACT: kind = EXPR_SUB; break;
        case CSL_RULE_MULTIPLY: kind = EXPR_MUL; break;
        case CSL_RULE_DIVIDE: kind = EXPR_DIV; break;
        case CSL_RULE_REMAINDER: kind = EXPR_MOD; break;
        default: break;
        }
        GpeExecutable* left = Take(reduction, 0);
        GpeExecutable* right = Take(reduction, 2);
        // Folding may free the new operator and return a literal instead, so it is the result that
        // is stored.
        Store(reduction, FoldLiterals(new CCSLExpression(line, kind, -1, left, right)));
        return true;
    }
    case CSL_RULE_NOT:
    case CSL_RULE_NEGATE:
        Store(reduction, FoldLiterals(new CCSLExpression(line, rule == CSL_RULE_NOT ? EXPR_NOT : EXPR_NEGATE, -1,
                                                         Take(reduction, 1))));
        return true;

    case CSL_RULE_PATCH_FUNCTION: {
        const int32 oldRevision = ParseDecimal(Text(reduction, 2));
        const int32 newRevision = ParseDecimal(Text(reduction, 4));
        GpeExecutable* body = Take(reduction, 9);
        // Must come before the insertion, which would replace an existing function for the same
        // pair. The body has been taken by then and is freed here on failure.
        if (!CheckPatchRevisions(line, oldRevision, newRevision)) {
            delete body;
            return false;
        }
        // The function belongs to m_TransferFunctions, keyed by old and new revision, so nothing
        // is stored for the parent.
        m_TransferFunctions[{oldRevision, newRevision}] =
            std::make_unique<CCSLTransferFunction>(line, oldRevision, newRevision, body);
        return true;
    }
    case CSL_RULE_TRANSFER_VARIABLE_OF_FUNCTION:
        if (!IsPatchMode()) {
            m_Output->Print(line,
                            "Function name (%s) as a prefix for a variable (%s), can only be used in patchSwap "
                            "functions.",
                            Text(reduction, 0).GetString(), Text(reduction, 2).GetString());
            return false;
        }
        Store(reduction, new CCSLTransferStatement(line, XFER_VARIABLE, Text(reduction, 2), Text(reduction, 0)));
        return true;
    case CSL_RULE_TRANSFER_VARIABLE:
        // Not limited to patch functions, unlike the prefixed form above, because the assignment
        // rules read the name on their left side from this node.
        Store(reduction, new CCSLTransferStatement(line, XFER_VARIABLE, Text(reduction, 0), CZQString()));
        return true;
    case CSL_RULE_VALUE_TRANSFER: {
        CZQString name;
        CZQString function;
        // Done before the patch mode test, so that the message can name the variable and the inner
        // node is freed on both paths. The names then go into a new node with this reduction's
        // line.
        TakeTransferNames(Take(reduction, 1), name, function);
        if (!IsPatchMode()) {
            m_Output->Print(line, "Transfer variable %s can only be used in a patchSwap function !", name.GetString());
            return false;
        }
        Store(reduction, new CCSLTransferStatement(line, XFER_VARIABLE, name, function));
        return true;
    }

    case CSL_RULE_SWAP_POINT_REVISION:
    case CSL_RULE_SWAP_POINT: {
        if (IsPatchMode()) {
            m_Output->Print(line, "Invalid statement in patchSwap function: swapscript");
            return false;
        }
        // A negative revision means that no swap point has been seen. One without a number sets 0,
        // which is enough to make a second one fail.
        if (m_SwapRevision >= 0) {
            m_Output->Print(line, "Swap point with revision %d already found. Only one swap point allowed",
                            m_SwapRevision);
            return false;
        }
        Store(reduction, new CCSLStatement(line, STMT_SWAP_POINT));
        m_SwapRevision = rule == CSL_RULE_SWAP_POINT ? 0 : ParseDecimal(Text(reduction, 3));
        // Zero is reserved for the form without a number. The test also refuses numbers that
        // wrapped to a negative value, such as 2147483648.
        if (rule == CSL_RULE_SWAP_POINT_REVISION && m_SwapRevision <= 0) {
            m_Output->Print(line, "Revision number has to be greater than 0");
            return false;
        }
        return true;
    }

    default:
        // Empty and single-child productions: no node.
        return true;
    }
}
