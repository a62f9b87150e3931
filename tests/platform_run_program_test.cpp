// Running helper programs: exit status, failures to start, Esc.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "platform/dos.h"
#include "platform/host_input.h"
#include "platform/script.h"

namespace {

TEST(RunProgram, ResultIsTheExitStatusOrMinusOne) {
    const struct {
        const char* name;
        const char* path;
        std::vector<const char*> argv;
        int result;
    } cases[] = {
        {"exit status", "/bin/sh", {"sh", "-c", "exit 3", nullptr}, 3},
        {"success", "/bin/true", {"true", nullptr}, 0},
        {"missing program", "/nonexistent/play", {"play", nullptr}, -1},
        {"a directory", "/tmp", {"tmp", nullptr}, -1},
        {"not executable", "/etc/passwd", {"passwd", nullptr}, -1},
        {"killed by a signal", "/bin/sh", {"sh", "-c", "kill -9 $$", nullptr}, -1},
        // Arguments are passed as they are; no shell sees them.
        {"no shell", "/bin/test", {"test", "x;exit 7", "=", "x;exit 7", nullptr}, 0},
        // The program gets default signal handling even when we ignore one.
        {"signals reset", "/bin/sh", {"sh", "-c", "kill -INT $$; exit 0", nullptr}, -1},
    };
    signal(SIGINT, SIG_IGN);
    for (const auto& c : cases) EXPECT_EQ(c.result, run_program(c.path, c.argv.data())) << c.name;
    signal(SIGINT, SIG_DFL);
}

TEST(RunProgram, KeysWaitingBeforeAreKept) {
    host_push_key(30, 'a');
    const char* argv[] = {"true", nullptr};
    EXPECT_EQ(0, run_program("/bin/true", argv));
    int word;
    ASSERT_TRUE(host_pop_key(&word));
    EXPECT_EQ((30 << 8) | 'a', word);
    EXPECT_FALSE(host_pop_key(&word));
}

// A scripted Esc while the program runs interrupts it; the keys before it
// are dropped and the step after it waits for the program's end. A program
// that the interrupt ends (as one that has not yet set up its handling of it
// does) has stopped as asked: that is no error.
TEST(RunProgram, EscInterruptsTheProgram) {
    std::string error;
    ASSERT_TRUE(script_load("type x\nkey Esc\nmove 1 2\n", &error)) << error;
    const char* argv[] = {"sleep", "30", nullptr};
    EXPECT_EQ(0, run_program("/bin/sleep", argv));
    EXPECT_STREQ("", last_program_error());
    EXPECT_EQ(1, script_steps_left());
    EXPECT_EQ(0, host_input.key_count);
}

// A program that ignores SIGINT and SIGTERM is still ended.
TEST(RunProgram, StubbornProgramIsKilled) {
    std::string error;
    ASSERT_TRUE(script_load("key Esc\n", &error)) << error;
    const char* argv[] = {"sh", "-c", "trap '' INT TERM; sleep 30", nullptr};
    EXPECT_EQ(-1, run_program("/bin/sh", argv));
}

TEST(FreeMemory, ReportsSomeBytes) { EXPECT_GT(free_memory(), 1024UL * 1024); }

}  // namespace
