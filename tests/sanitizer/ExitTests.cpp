// The leak checker runs when a test program exits. In a program that has loaded libraries with thread-local
// data (the GL driver, the toolkit's plugins) and still runs threads, it must finish and tell a leak, or
// every passing window test can fail at its end. The probe runs with the environment this test got, which
// is what every test of the suite gets.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace
{
struct ProbeRun
{
    int status = -1;
    std::string errors;
};

ProbeRun RunProbe(bool bLeak)
{
    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    char probe[] = ORVANE_EXIT_PROBE;
    char lib[] = ORVANE_TLS_LIB;
    char leak[] = "leak";
    char* argv[] = {probe, lib, bLeak ? leak : nullptr, nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, probe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc == 0)
    {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) run.errors.append(buf, size_t(n));
        while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR)
        {
        }
    }
    close(fds[0]);
    return run;
}

const char kFatal[] = "LeakSanitizer has encountered a fatal error";
const char kLeakReport[] = "ERROR: LeakSanitizer: detected memory leaks";

struct ExitCase
{
    const char* what;
    bool bLeak;
};

const ExitCase kCases[] = {
    {"a clean exit passes", false},
    {"a dropped allocation is still reported", true},
};

TEST(SanitizerOptions, TheLeakCheckerFinishesAfterAThreadTouchedThreadLocalsOfALoadedLibrary)
{
    for (const ExitCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        ProbeRun run = RunProbe(c.bLeak);
        ASSERT_TRUE(WIFEXITED(run.status)) << run.errors;
        EXPECT_EQ(run.errors.find(kFatal), std::string::npos) << run.errors;
        if (c.bLeak)
        {
            EXPECT_NE(WEXITSTATUS(run.status), 0) << run.errors;
            EXPECT_NE(run.errors.find(kLeakReport), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("DropAllocation"), std::string::npos) << run.errors;
        }
        else
        {
            EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
        }
    }
}
} // namespace
