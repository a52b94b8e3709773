// Limits of the compiler against generated hostile sources: each input once
// crashed or exhausted memory in a recursive tree walk; now it fails with a
// message naming file and line, and sources below the limits still compile
// into trees that are stored, read back and freed without recursion.

#include "CSLDirTestSupport.h"

#include "csl/CSLImage.h"

#include <functional>

namespace {

// "module Big()\n{\n    var x\n" (x declared on line 3) + body + "}\n".
std::string Module(const std::string& body)
{
    return "module Big()\n{\n    var x\n" + body + "}\n";
}

std::string Repeat(const std::string& text, size_t count)
{
    std::string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

std::unique_ptr<CCSLModule> CompileBig(CScriptFolder& folder, CCSLDir& dir, CRecordingOutput& output,
                                       const std::string& text)
{
    folder.Write("ai/Big.csl", text);
    return std::make_unique<CCSLModule>(&output, CZQString("ai/Big.csl"), &dir, 77, false);
}

} // namespace

TEST(CSLLimits, HostileSourcesFailWithTheirMessageAndLine)
{
    const int32 nesting = CCSLModule::MAX_NESTING;
    const std::string tooDeep = "Error: Code nested more than " + std::to_string(nesting) + " levels deep.";
    struct SCase {
        const char* m_Name;
        std::function<std::string()> m_Source;
        int32 m_Line;
        std::string m_Message;
    };
    const std::string longSource = Module("    x = 1\n" + Repeat("    x = x + 1\n", (1 << 20) / 14));
    const SCase cases[] = {
        // One statement of 200,000 additions: a left-deep chain.
        {"additions", [] { return Module("    x = 1" + Repeat(" + x", 200000) + "\n"); }, 4, tooDeep},
        // Right-deep: a chain of nots and of nested ands.
        {"nots", [] { return Module("    x = " + Repeat("!", 5000) + "x\n"); }, 4, tooDeep},
        {"ands", [] { return Module("    x = x" + Repeat(" && (x", 3000) + Repeat(")", 3000) + "\n"); }, 4, tooDeep},
        // Blocks nested inside blocks, one per line: the innermost levels fail first.
        {"blocks",
         [] { return Module(Repeat("    if (x)\n    {\n", 3000) + "    x = 1\n" + Repeat("    }\n", 3000)); },
         4 + 2 * (3001 - nesting), tooDeep},
        {"source", [&] { return longSource; }, 1 + static_cast<int32>(std::count(longSource.begin(),
                                                                                   longSource.begin() + (1 << 20), '\n')),
         "Error: Source of " + std::to_string(longSource.size()) + " bytes is too long, at most 1048576 are allowed."},
        // A list of 70,000 statements is no nesting, but deeper than a stored tree may be.
        {"statements", [] { return Module(Repeat("    x++\n", 70000)); }, 3 + 70000,
         "Error: Compiled code is 70001 levels deep, at most 65536 are allowed."},
    };
    for (const SCase& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = CompileBig(folder, dir, output, c.m_Source());
        EXPECT_FALSE(module->IsCompiled()) << c.m_Name;
        EXPECT_EQ(module->GetParameterCount(), -1) << c.m_Name;
        EXPECT_EQ(module->GetCode(), nullptr) << c.m_Name;
        ASSERT_EQ(output.m_Messages.size(), 1u) << c.m_Name;
        EXPECT_EQ(output.m_Messages[0], (SMessage{c.m_Line, c.m_Message})) << c.m_Name;
        EXPECT_EQ(output.m_Files[0], "Big.csl") << c.m_Name;
    }
}

// Reporting every error goes on past a too-deep expression without
// repeating the message and still reports a later error.
TEST(CSLLimits, AllErrorsModeReportsTheNestingOnce)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    auto module = CompileBig(folder, dir, output, Module("    x = 1" + Repeat(" + x", 1500) + "\n    y = 2\n"));
    CRecordingOutput all;
    EXPECT_FALSE(module->Recompile(&all, true));
    ASSERT_EQ(all.m_Messages.size(), 2u);
    EXPECT_EQ(all.m_Messages[0].m_Line, 4);
    EXPECT_EQ(all.m_Messages[1], (SMessage{5, "Error: Variable y is not declared. Use 'var y'"}));
}

// Just inside the limits: the deepest expression and the longest list a
// module may hold compile, are stored as images, read back and freed.
TEST(CSLLimits, CodeAtTheLimitsCompilesStoresAndReadsBack)
{
    const struct {
        const char* m_Name;
        std::string m_Body;
    } cases[] = {
        // The module root, the assignment and the first literal are three levels.
        {"additions", "    x = 1" + Repeat(" + x", CCSLModule::MAX_NESTING - 3) + "\n"},
        {"statements", Repeat("    x++\n", CCSLMemoryRelocator::MAX_TREE_DEPTH - 4)},
    };
    for (const auto& c : cases) {
        CScriptFolder folder;
        CCSLDir dir("ai", "ai/cslapi.xml", true);
        CRecordingOutput output;
        auto module = CompileBig(folder, dir, output, Module(c.m_Body));
        ASSERT_TRUE(module->IsCompiled()) << c.m_Name << (output.m_Messages.empty() ? "" : output.m_Messages[0].m_Text);
        EXPECT_TRUE(output.m_Messages.empty()) << c.m_Name;
        ASSERT_TRUE(module->IsCompacted()) << c.m_Name;
        EXPECT_EQ(module->GetImage().GetSize(), module->GetCode()->GetTreeSize()) << c.m_Name;
        CCSLCodeImage image = module->GetImage();
        GpeExecutable* root = nullptr;
        std::string error;
        ASSERT_TRUE(CCSLMemoryRelocator::Load(image, root, error)) << c.m_Name << ": " << error;
        EXPECT_EQ(root->GetTreeSize(), module->GetCode()->GetTreeSize()) << c.m_Name;
        delete root;
    }
}
