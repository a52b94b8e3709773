// The script interpreter against Lua 5.4 on the same loops: a summing loop,
// local function calls, an array fill, a fib call tree, nested calls,
// arithmetic and native calls. Each script is
// compiled by the bundled grammar from source, as the game loads it, and run
// by a small host the way the game runs scripts: one Run (one source line)
// at a time until the script ends. The Lua peer runs the same loops, written
// the same way (while loops, the same local functions, one table), in one call.
// Figures are nanoseconds per loop pass.

#include "bench/Bench.h"

#include "csl/CSLDir.h"
#include "csl/CSLExecutor.h"
#include "csl/CSLMemoryPool.h"
#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Keep this a multiple of 1000: the array fill runs PASSES / 1000 outer rounds of 1000 stores but
// is counted as PASSES passes, so a remainder would be counted without being run. At 200000 that
// is 200 rounds.
constexpr int32 PASSES = 200000;

// The natives of the benchmark's interface: _add(a, b) answers a + b.
const char* const INTERFACE = R"(<api>
  <folder>
    <name>Bench</name>
    <pathID>1</pathID>
    <functions>
      <APIFunction><name>_add</name><id>1</id><value>2</value></APIFunction>
    </functions>
  </folder>
</api>
)";

// One script in both languages. m_Module becomes the file name ai/<m_Module>.csl and matches the
// module name declared in m_Source. m_Passes is what the measured time is divided by, so it must
// equal the work both sources really do.
struct SCase {
    const char* m_Name;
    const char* m_Module;
    std::string m_Source;
    std::string m_Lua;
    int32 m_Passes;
};

// A function may not call itself, so the call tree of a recursive fib(20) is
// built from 21 functions, f(k) calling f(k - 1) and f(k - 2); a pass is one call.
SCase FibCase()
{
    constexpr int32 depth = 20;
    constexpr int32 rounds = 10;
    std::string csl = "module Fib()\n{\n    var i = 0\n    var s = 0\n";
    std::string lua;
    int64 calls[depth + 1] = {};
    // Goes upwards so that each function is declared before the ones that call it. Lua needs this
    // order, since a local function is visible only to code after its declaration.
    for (int32 k = 0; k <= depth; ++k) {
        const std::string f = "f" + std::to_string(k);
        const std::string body = k < 2 ? std::to_string(k)
                                       : "f" + std::to_string(k - 1) + "() + f" + std::to_string(k - 2) + "()";
        // A function counts itself plus everything below it: calls[2] = 1 + 1 + 1 = 3, calls[3] =
        // 1 + 3 + 1 = 5, up to calls[20] = 21891.
        calls[k] = k < 2 ? 1 : 1 + calls[k - 1] + calls[k - 2];
        csl += "    function " + f + "()\n    {\n        return " + body + "\n    }\n";
        lua += "local function " + f + "()\n    return " + body + "\nend\n";
    }
    const std::string top = "f" + std::to_string(depth);
    csl += "    while (i < " + std::to_string(rounds) + ")\n    {\n        s = s + " + top +
           "()\n        i++\n    }\n    return s\n}\n";
    lua += "local i, s = 0, 0\nwhile i < " + std::to_string(rounds) + " do\n    s = s + " + top +
           "()\n    i = i + 1\nend\nreturn s\n";
    // With 10 rounds of 21891 calls this case reports 218910 passes, not PASSES. The while loop's
    // own steps are not counted.
    return {"fib(20) call tree", "Fib", csl, lua, static_cast<int32>(calls[depth] * rounds)};
}

// Calls nested 40 deep, each passing its argument on: d(k)(n) answers d(k - 1)(n + 1); a pass is one call.
SCase DeepCase()
{
    constexpr int32 depth = 40;
    // 200000 / 40 gives 5000 rounds. The case returns rounds * depth rather than PASSES, so the
    // count stays right even if the division leaves a remainder.
    constexpr int32 rounds = PASSES / depth;
    std::string csl = "module Deep()\n{\n    var i = 0\n    var s = 0\n";
    std::string lua;
    for (int32 k = 0; k < depth; ++k) {
        const std::string body = k == 0 ? "n" : "d" + std::to_string(k - 1) + "(n + 1)";
        csl += "    function d" + std::to_string(k) + "(n)\n    {\n        return " + body + "\n    }\n";
        lua += "local function d" + std::to_string(k) + "(n)\n    return " + body + "\nend\n";
    }
    // The chain starts at d39, which adds 1 at each of 39 steps before d0 returns its argument, so
    // the call answers i + 39.
    const std::string top = "d" + std::to_string(depth - 1);
    csl += "    while (i < " + std::to_string(rounds) + ")\n    {\n        s = s + " + top +
           "(i)\n        i++\n    }\n    return s\n}\n";
    lua += "local i, s = 0, 0\nwhile i < " + std::to_string(rounds) + " do\n    s = s + " + top +
           "(i)\n    i = i + 1\nend\nreturn s\n";
    return {"nested calls 40 deep", "Deep", csl, lua, rounds * depth};
}

std::vector<SCase> Cases()
{
    const std::string n = std::to_string(PASSES);
    // Each pair must give the same result, since main compares them. In the arithmetic case Lua
    // needs // because its / yields a float; flooring and truncating agree there as no operand
    // goes negative: a stays below 1000, so c * 5 - a + 1000 is at least 1. The first pass gives a
    // = 3, b = 23 / 3 = 7 and c = 1012 % 999 = 13.
    return {
        {"summing loop", "Sum",
         "module Sum()\n{\n    var i = 0\n    var s = 0\n    while (i < " + n +
             ")\n    {\n        s = s + i\n        i++\n    }\n    return s\n}\n",
         "local i, s = 0, 0\nwhile i < " + n + " do\n    s = s + i\n    i = i + 1\nend\nreturn s\n", PASSES},
        {"local function calls", "Calls",
         "module Calls()\n{\n    var i = 0\n    var s = 0\n    function add(a, b)\n    {\n        return a + b\n    }\n"
         "    while (i < " + n + ")\n    {\n        s = add(s, i)\n        i++\n    }\n    return s\n}\n",
         "local function add(a, b)\n    return a + b\nend\nlocal i, s = 0, 0\nwhile i < " + n +
             " do\n    s = add(s, i)\n    i = i + 1\nend\nreturn s\n",
         PASSES},
        {"array fill", "Fill",
         "module Fill()\n{\n    var a[1000]\n    var i = 0\n    var r = 0\n    while (r < " + std::to_string(PASSES / 1000) +
             ")\n    {\n        i = 0\n        while (i < 1000)\n        {\n            a[i] = i\n            i++\n"
             "        }\n        r++\n    }\n    return a[999]\n}\n",
         "local a = {}\nlocal r = 0\nwhile r < " + std::to_string(PASSES / 1000) +
             " do\n    local i = 0\n    while i < 1000 do\n        a[i] = i\n        i = i + 1\n    end\n"
             "    r = r + 1\nend\nreturn a[999]\n",
         PASSES},
        FibCase(),
        DeepCase(),
        {"arithmetic", "Arith",
         "module Arith()\n{\n    var i = 0\n    var a = 1\n    var b = 2\n    var c = 3\n    while (i < " + n +
             ")\n    {\n        a = (a * 3 + i) % 1000\n        b = (b + a * 7) / 3 % 5000\n"
             "        c = (c * 5 - a + 1000) % 999\n        i++\n    }\n    return a + b + c\n}\n",
         "local i, a, b, c = 0, 1, 2, 3\nwhile i < " + n +
             " do\n    a = (a * 3 + i) % 1000\n    b = (b + a * 7) // 3 % 5000\n"
             "    c = (c * 5 - a + 1000) % 999\n    i = i + 1\nend\nreturn a + b + c\n",
         PASSES},
        {"native calls", "Natives",
         "module Natives()\n{\n    var i = 0\n    var s = 0\n    while (i < " + n +
             ")\n    {\n        s = _add(s, i)\n        i++\n    }\n    return s\n}\n",
         "local add = native_add\nlocal i, s = 0, 0\nwhile i < " + n +
             " do\n    s = add(s, i)\n    i = i + 1\nend\nreturn s\n",
         PASSES},
    };
}

class CQuietOutput : public CCSLOutput {
public:
    void Print(const char* format, ...) override { (void)format; }
    void Print(int32 line, const char* format, ...) override
    {
        (void)format;
        // Only the line number is reported; the message text is dropped along with its arguments.
        std::fprintf(stderr, "compile message at line %d\n", line);
    }
};

// Variables in plain arrays, local functions from the module, natives answered at once.
class CBenchHost : public CCSLExecutor {
public:
    // The extra element keeps both arrays non-empty even for a module that has no variables or no
    // locals.
    explicit CBenchHost(CCSLModule& module)
        : m_Module(module), m_Vars(static_cast<size_t>(module.GetVarCount() + 1)),
          m_Locals(static_cast<size_t>(module.GetLocalVarCount() + 1))
    {
        UseCellVariables();
        // The stack is borrowed from the shared pool and handed back in the destructor, so every
        // host must be destroyed to return it.
        SetStack(CCSLMemoryPool::GetInstance()->Allocate());
        // The base class gets raw pointers into the vectors, so neither vector may be resized
        // while the host lives.
        SetVariableStorage(m_Vars.data(), static_cast<int32>(m_Vars.size()));
        SetLocalVariableStorage(m_Locals.data(), static_cast<int32>(m_Locals.size()));
        SetCurrent(module.GetCode(), 0);
    }
    ~CBenchHost() override { CCSLMemoryPool::GetInstance()->Free(GetStack()); }

    void AssignVariable(int32 kind, int32 variableId, int32 value) override
    {
        AssignVariableCell(kind, variableId, value);
    }
    int32 GetArrayElement(int32 variableId, int32 index) override { return ReadArrayElement(variableId, index); }
    int32 GetVariable(int32 variableId) override { return ReadVariableCell(variableId); }
    int32 GetVariableReference(int32 variableId) override { return MakeVariableReference(variableId); }
    // The host keeps no globals: writes are dropped and reads answer CSL_INVALID_VALUE.
    void SetGlobal(int32, int32) override {}
    int32 GetGlobal(int32, bool) override { return CSL_INVALID_VALUE; }
    void EnterFunction(int32 functionIndex) override
    {
        // Moves execution to the start of the called function's code; the arguments are not
        // touched here.
        SetCurrent(m_Module.GetFunctionRoot(functionIndex), 0);
        // The level goes up by one but never ends below 0: -1 and anything lower become 0, and 0
        // becomes 1.
        m_curFunctionLevel = m_curFunctionLevel + 1 < 0 ? 0 : m_curFunctionLevel + 1;
    }
    void CallAPI(int32, int32 argumentCount, bool) override
    {
        // The function id is ignored because the interface declares a single native. Every
        // argument is popped and one result pushed, which keeps the stack balanced; they come off
        // last first, which makes no difference to a sum.
        int32 sum = 0;
        for (int32 i = 0; i < argumentCount; ++i)
            sum += Pop();
        Push(sum);
    }
    bool CallModule(int32, bool) override { return false; }
    void SwapPoint() override {}
    CCSLModule* GetModule() override { return &m_Module; }
    int32 GetLocalValue(int32 slot, int32 offset) override { return ReadLocalValue(slot, offset); }
    void SetVariables(CCSLTransferState&) override {}

    // Runs line by line to the end; the result the script left on the stack.
    int32 RunToEnd()
    {
        while (Run()) {
        }
        // The emptiness check must come first, as back() on an empty stack is undefined. A script
        // that leaves nothing yields CSL_INVALID_VALUE.
        return HasValues() ? GetStack()->back() : CSL_INVALID_VALUE;
    }

private:
    // Held by reference, so the module must outlive the host.
    CCSLModule& m_Module;
    std::vector<int32> m_Vars;
    std::vector<int32> m_Locals;
};

int NativeAdd(lua_State* state)
{
    lua_pushinteger(state, lua_tointeger(state, 1) + lua_tointeger(state, 2));
    // Tells Lua how many values on top of its stack are results.
    return 1;
}

// The scripts in a scratch folder with the bundled grammar table.
class CFolder {
public:
    CFolder()
    {
        // The process id in the name keeps benchmarks running at the same time out of each other's
        // folders.
        m_Root = std::filesystem::temp_directory_path() / ("quor_bench_csl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "ai");
        // Copied before the working directory changes, so that a relative QUOR_GAME_DIR still
        // resolves from where the program was started.
        std::filesystem::copy_file(std::string(QUOR_GAME_DIR) + "/data/ai/csl.cgt", m_Root / "ai/csl.cgt");
        Write("ai/cslapi.xml", INTERFACE);
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }
    ~CFolder()
    {
        // The working directory is restored before the folder is deleted, so the process does not
        // stay in a removed directory. The error_code form of remove_all keeps a failed deletion
        // from throwing out of the destructor.
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    void Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the caller goes on to compile it.
        std::ofstream(m_Root / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
};

} // namespace

// An argument runs only the cases whose name holds it.
int main(int argc, char** argv)
{
    // Must come before dir, whose relative paths resolve inside the scratch folder only once this
    // constructor has changed the working directory.
    CFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CQuietOutput output;
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    lua_register(lua, "native_add", &NativeAdd);
    std::printf("Script interpreter, %d loop passes a run (ns per pass; peer: Lua %s)\n", PASSES, LUA_RELEASE);
    for (const SCase& c : Cases()) {
        // A plain, case-sensitive substring test: "fib" selects one case, "call" selects four.
        if (argc > 1 && std::string(c.m_Name).find(argv[1]) == std::string::npos)
            continue;
        folder.Write(std::string("ai/") + c.m_Module + ".csl", c.m_Source);
        // Compiled once, outside the timed part, from the file just written.
        CCSLModule module(&output, CZQString((std::string("ai/") + c.m_Module + ".csl").c_str()), &dir, 1, false);
        if (!module.IsCompiled()) {
            std::fprintf(stderr, "%s: the script does not compile\n", c.m_Name);
            return 1;
        }
        int32 ours = 0;
        // Each timed run builds a fresh host, so variables start from zeroed arrays and its set-up
        // and tear-down are part of the figure. The returned pass count turns the time into time
        // per pass.
        const Bench::SFigures figures = Bench::TimePerOp([&] {
            CBenchHost host(module);
            ours = host.RunToEnd();
            return c.m_Passes;
        });
        if (luaL_loadstring(lua, c.m_Lua.c_str()) != LUA_OK) {
            std::fprintf(stderr, "%s: %s\n", c.m_Name, lua_tostring(lua, -1));
            return 1;
        }
        // The compiled chunk is parked in the registry because lua_pcall consumes the function it
        // calls; each run pushes it again from there.
        const int chunk = luaL_ref(lua, LUA_REGISTRYINDEX);
        // Lua counts in 64 bits here, so the summing loop gives 19999900000 while the script wraps
        // to -1474936480. Cutting this value to 32 bits before comparing makes the two equal.
        lua_Integer theirs = 0;
        const Bench::SFigures peer = Bench::TimePerOp([&] {
            lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(lua, 0, 1, 0) != LUA_OK)
                std::abort();
            theirs = lua_tointeger(lua, -1);
            // Removes the result so that Lua's stack does not grow from run to run.
            lua_pop(lua, 1);
            return c.m_Passes;
        });
        luaL_unref(lua, LUA_REGISTRYINDEX, chunk);
        // Both compute the same value (the script's in 32 bits).
        if (ours != static_cast<int32>(static_cast<uint32>(theirs))) {
            std::fprintf(stderr, "%s: results differ: %d against %lld\n", c.m_Name, ours, static_cast<long long>(theirs));
            return 1;
        }
        Bench::PrintTime(c.m_Name, figures, "Lua 5.4", peer);
        // A peer median of 0 gives ratio 0 instead of a division by zero, and the goal below then
        // counts as missed despite the low ratio.
        const double ratio = peer.m_Median > 0 ? figures.m_Median / peer.m_Median : 0;
        Bench::Goal(std::string("5 interpreter, ") + c.m_Name + ": time / Lua 5.4", Bench::Figure(ratio, 2, "x"),
                    "<= 3.00x", peer.m_Median > 0 && ratio <= 3.0);
    }
    lua_close(lua);
    return 0;
}
