/*
 * Shows that running a script tree allocates no heap memory once a first run has grown the host's
 * storage. The global new and delete are replaced for the whole test binary, and counting is
 * switched on only around the run loop. The same tree runs twice on one host: the first round must
 * allocate, the second must not.
 */
#include "CSLTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the heap allocations of this test binary while counting is on.
namespace
{
std::atomic<bool> g_Counting{false};
std::atomic<int32> g_Allocations{0};

void* CountedAllocation(size_t size)
{
    if (g_Counting.load(std::memory_order_relaxed))
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for size 0, which would look like a failure here, so at least one
    // byte is requested.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size)
{
    return CountedAllocation(size);
}
void* operator new[](size_t size)
{
    return CountedAllocation(size);
}
// Memory comes from malloc in each form of new above, so each form of delete must hand it to free.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

using namespace CSLTree;

TEST(CSLAllocation, ARunAllocatesNothingOnceThePoolsAndStacksAreWarm)
{
    // function f(a) { return a * 2; }                        lines 2-3
    // while (v0 < 50) { v1 += f(v0); v0 += 1;                line 4-5
    //   switch (v0) { case 3: startmodule 9(v0, 2); } }      line 6
    CTestHost host;
    host.AddFunction(Function(2, 0, {Local(0)}, Stmt(3, STMT_RETURN_VALUE, -1, Expr(3, EXPR_MUL, Var(3, Local(0)), Const(3, 2)))));
    auto root = Module(
        {Stmt(4, STMT_WHILE, -1, Expr(4, EXPR_LESS, Var(4, 0), Const(4, 50)),
              List({Stmt(5, STMT_ADD_ASSIGN, 1, CallFn(5, 0, Var(5, 0))), Stmt(5, STMT_ADD_ASSIGN, 0, Const(5, 1)),
                    Stmt(6, STMT_SWITCH, -1, Var(6, 0),
                         Stmt(6, STMT_CASE, 3, Stmt(6, STMT_START_MODULE, 9, Args(6, {Var(6, 0), Const(6, 2)}))))}))});
    // Starts are only counted, and the entry list gets its room up front, so the test's own
    // bookkeeping does not allocate during the run.
    host.m_RecordStarts = false;
    host.m_Entered.reserve(64);
    for (int32 round = 0; round < 2; ++round) {
        host.m_Vars.assign(host.m_Vars.size(), 0);
        host.GetStack()->clear();
        host.m_UnrecordedStarts = 0;
        host.m_Entered.clear();
        host.Start(root.get());
        // Reset after Start, so only the run itself is measured.
        g_Allocations = 0;
        g_Counting = true;
        int32 runs = 0;
        // The limit keeps a script that never ends from hanging the test.
        while (host.Run() && runs < 10000)
            ++runs;
        g_Counting = false;
        // Twice the sum of 0 to 49, which is 2 * 1225 = 2450.
        EXPECT_EQ(host.m_Vars[1], 49 * 50);
        // v0 equals 3 in just one pass, so the case starts its module once.
        EXPECT_EQ(host.m_UnrecordedStarts, 1);
        // The first round grows the frames and marks (so the counting works); the second reuses them.
        if (round == 0) {
            EXPECT_GT(g_Allocations.load(), 0);
        } else {
            EXPECT_EQ(g_Allocations.load(), 0);
        }
    }
}
