// Two processes on 127.0.0.1, each a game end without a window on this library, play ten whole games with
// random moves, put-backs and take-backs, the joining end coming in at the opening, while a side waits to
// roll and in the middle of a turn. Both ends write a digest of position, dice and generator after every
// action and every game state; the two files must agree line for line.
#include "tests/LoopbackPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(TwoProcesses, TenWholeGamesStayInStep)
{
    const std::string port = std::to_string(FreeLoopbackPort());
    const std::string hostFile = "net_driver_host.txt", joinFile = "net_driver_join.txt";
    const pid_t host = Spawn({NET_DRIVER_PATH, "host", port, "10", hostFile, "3"});
    ASSERT_GT(host, 0);
    const pid_t join = Spawn({NET_DRIVER_PATH, "join", port, "10", joinFile, "3"});
    ASSERT_GT(join, 0);
    EXPECT_EQ(Wait(join), 0);
    EXPECT_EQ(Wait(host), 0);

    const auto hostLines = Lines(hostFile), joinLines = Lines(joinFile);
    ASSERT_FALSE(hostLines.empty());
    // The host writes its game numbers before the join; compare from each game's first state on.
    std::vector<std::string> h, j;
    for (const auto& l : hostLines)
        if (l.rfind("game ", 0) != 0) h.push_back(l);
    for (const auto& l : joinLines)
        if (l.rfind("game ", 0) != 0) j.push_back(l);
    ASSERT_EQ(h.size(), j.size());
    for (std::size_t i = 0; i < h.size(); ++i)
        ASSERT_EQ(h[i], j[i]) << "line " << i;
    int games = 0, moves = 0;
    for (const auto& l : h)
    {
        games += l.rfind("over ", 0) == 0;
        moves += l.rfind("move ", 0) == 0;
    }
    EXPECT_EQ(games, 10);
    EXPECT_GT(moves, 200);
}
