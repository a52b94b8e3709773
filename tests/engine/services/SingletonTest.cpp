/*
 * Tests a lazily created singleton template: creation on first request, destruction with or
 * without leave to create a new one, and destruction by exit handlers. State belongs to the class
 * and lasts for the whole process, so the tests use separate classes, told apart by a template
 * argument, and most begin from a known state. Cases that end the process run in a death test's
 * child, where the parent judges the stderr text and exit code.
 */
#include "engine/services/SingletonTemplate.h"

#include "engine/services/Assert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Each test uses its own class: the singleton state is process-wide.
template <int N>
class CCountedSingleton : public CSingletonTemplate<CCountedSingleton<N>>, public CSingletonBase {
public:
    CCountedSingleton() { ++s_Constructed; }
    ~CCountedSingleton() override { ++s_Destroyed; }
    // Back to "never requested" (except for the exit registration), so a test can run again.
    static void Fresh()
    {
        // Passing true removes an instance without marking the class as destroyed. The counters
        // are cleared afterwards, because this destruction itself raises s_Destroyed.
        CSingletonTemplate<CCountedSingleton<N>>::DestroyInstance(true);
        s_Constructed = 0;
        s_Destroyed = 0;
    }
    // Atomic because one test requests the instance from eight threads at once.
    static inline std::atomic<int32> s_Constructed{0};
    static inline std::atomic<int32> s_Destroyed{0};
};

// The folder a death test's child writes its assert log into; the parent
// removes it after the child has ended (the child ends without cleaning up).
std::string ChildLogFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Announces its end on stderr, so a child process shows the exit order.
template <char Tag>
class CLoudSingleton : public CSingletonTemplate<CLoudSingleton<Tag>>, public CSingletonBase {
public:
    // Runs inside an exit handler, so the order of these marks on stderr is the order in which the
    // handlers ran.
    ~CLoudSingleton() override
    {
        std::fprintf(stderr, "[end %c]", Tag);
        std::fflush(stderr);
    }
};

class CThrowingSingleton : public CSingletonTemplate<CThrowingSingleton>, public CSingletonBase {
public:
    CThrowingSingleton()
    {
        // Counted before the throw, so failed attempts are included.
        ++s_Attempts;
        if (s_Throw)
            throw std::runtime_error("no resources");
    }
    static inline bool s_Throw = true;
    static inline int32 s_Attempts = 0;
};

void PrintMiddle()
{
    std::fprintf(stderr, "[exit routine]");
    std::fflush(stderr);
}

// A plain function without arguments, as std::atexit requires. Registered ahead of the singleton's
// own exit handler it runs after it, and so asks for an instance that is already gone.
void RequestLate()
{
    CCountedSingleton<5>::GetInstance();
}

} // namespace

TEST(Singleton, MadeOnFirstUseAndThenTheSame)
{
    using T = CCountedSingleton<1>;
    T::Fresh();
    // Asking whether there is an instance must not create one, as the zero count below confirms.
    EXPECT_FALSE(T::HasInstance());
    EXPECT_EQ(T::s_Constructed.load(), 0);
    T* first = T::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(T::GetInstance(), first);
    EXPECT_EQ(T::s_Constructed.load(), 1);
    EXPECT_TRUE(T::HasInstance());
}

TEST(Singleton, DestroyWithoutMarkAllowsANewInstance)
{
    using T = CCountedSingleton<2>;
    T::Fresh();
    T::GetInstance();
    // With true the class returns to its state before the first request, so the next GetInstance
    // builds a second object.
    T::DestroyInstance(true);
    EXPECT_EQ(T::s_Destroyed.load(), 1);
    EXPECT_FALSE(T::HasInstance());
    EXPECT_FALSE(T::IsDestroyed());
    ASSERT_NE(T::GetInstance(), nullptr);
    EXPECT_EQ(T::s_Constructed.load(), 2);
}

TEST(Singleton, DestroyWithoutInstanceIsHarmless)
{
    using T = CCountedSingleton<3>;
    T::Fresh();
    T::DestroyInstance(true);
    EXPECT_EQ(T::s_Destroyed.load(), 0);
    EXPECT_EQ(T::s_Constructed.load(), 0);
}

TEST(SingletonDeathTest, RequestAfterDestructionIsAFatalStop)
{
    // In this style the child runs the test binary afresh up to the death statement, so it does
    // not depend on threads or singletons the parent has at that moment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using T = CCountedSingleton<4>;
    EXPECT_DEATH(
        {
            ZQAssert::SetLogFolder(ChildLogFolder("quor_singleton_after_destruction"));
            T::GetInstance();
            T::DestroyInstance();
            T::GetInstance();
        },
        "singleton requested after its destruction");
    // The parent's singleton is untouched by the child.
    EXPECT_FALSE(T::IsDestroyed());
    std::filesystem::remove_all(std::filesystem::path(testing::TempDir()) / "quor_singleton_after_destruction");
}

TEST(SingletonDeathTest, ExitRoutineRunningAfterTheDestroyerStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Registered before the first request, so it runs after the destroyer.
    EXPECT_DEATH(
        {
            ZQAssert::SetLogFolder(ChildLogFolder("quor_singleton_exit_routine"));
            std::atexit(&RequestLate);
            CCountedSingleton<5>::GetInstance();
            std::exit(0);
        },
        "singleton requested after its destruction");
    // Done by the parent, because std::exit in the child does not unwind the stack and leaves no
    // later point for removing the folder.
    std::filesystem::remove_all(std::filesystem::path(testing::TempDir()) / "quor_singleton_exit_routine");
}

TEST(SingletonDeathTest, ExitHandlersDestroyInReverseOrderOfFirstRequest)
{
    // The child registers A's destroyer, PrintMiddle, then B's destroyer, and they run backwards.
    // The second request for A must not register again, or A would end before B.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A's destroyer is registered at A's first request, before the exit
    // routine; B's after it. Exit handlers run in reverse.
    EXPECT_EXIT(
        {
            CLoudSingleton<'A'>::GetInstance();
            std::atexit(&PrintMiddle);
            CLoudSingleton<'B'>::GetInstance();
            CLoudSingleton<'A'>::GetInstance();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "\\[end B\\]\\[exit routine\\]\\[end A\\]");
}

TEST(Singleton, ThrowingConstructorLeavesNoInstanceAndPropagates)
{
    // Clears any instance left by an earlier run of this test in the same process; otherwise
    // GetInstance would return it and never reach the throwing constructor.
    CThrowingSingleton::DestroyInstance(true);
    CThrowingSingleton::s_Throw = true;
    CThrowingSingleton::s_Attempts = 0;
    EXPECT_THROW(CThrowingSingleton::GetInstance(), std::runtime_error);
    EXPECT_FALSE(CThrowingSingleton::HasInstance());
    EXPECT_FALSE(CThrowingSingleton::IsDestroyed());
    CThrowingSingleton::s_Throw = false;
    EXPECT_NE(CThrowingSingleton::GetInstance(), nullptr);
    // The failed attempt and the successful one. The exception left the class ready for another
    // try.
    EXPECT_EQ(CThrowingSingleton::s_Attempts, 2);
}

TEST(Singleton, ConcurrentFirstRequestsMakeOneInstance)
{
    using T = CCountedSingleton<6>;
    T::Fresh();
    // A starting gate: the threads spin until it opens, so that their first requests fall as close
    // together as possible.
    std::atomic<bool> go{false};
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock.
    std::vector<T*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes its variable while the threads are
    // running.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[i] = T::GetInstance();
        });
    go = true;
    // Joining also makes the threads' plain writes to the slots visible here before they are
    // compared.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(T::s_Constructed.load(), 1);
    for (T* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

TEST(SingletonOrder, DestroyInstanceAnswersTheDestroyedFlagItSet)
{
    using T = CCountedSingleton<9>;
    T::Fresh();
    T::GetInstance();
    // The result is the destroyed mark after the call: false when a new instance is allowed, true
    // when it is not.
    EXPECT_FALSE(T::DestroyInstance(true)) << "re-creation allowed: not marked destroyed";
    EXPECT_FALSE(T::IsDestroyed());
    ASSERT_NE(T::GetInstance(), nullptr);
    EXPECT_EQ(T::s_Constructed.load(), 2);
    EXPECT_TRUE(T::DestroyInstance(false));
    EXPECT_TRUE(T::IsDestroyed());
    // One object from each of the two rounds was destroyed.
    EXPECT_EQ(T::s_Destroyed.load(), 2);
}
