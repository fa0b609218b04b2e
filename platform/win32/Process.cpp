/*
 * Starts programs by resolving a Windows-style command line to a file, splitting the rest into
 * arguments and spawning the program without waiting. ResolveProgramPath tries the name as written
 * and then without ".exe". WinExec uses it for a quoted name and for each blank-ended prefix of an
 * unquoted line, and GetShortPathName reuses it to check existence. Spawn launches the child in a
 * session of its own and leaves a detached thread to reap it.
 */
#include "platform/win32/Process.h"

#include "platform/win32/Paths.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace win32
{
namespace
{
bool IsFile(const std::string& p)
{
    struct stat st;
    // stat follows links, and a directory fails the regular-file test.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Splits only at spaces, not tabs. A double quote toggles quoting and is dropped, so a quoted "a
// b" stays one argument and a bare pair of quotes yields an empty argument.
std::vector<std::string> SplitArgs(std::string_view s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || s[i] != ' '))
        {
            if (s[i] == '"')
                quoted = !quoted;
            else
                arg += s[i];
            ++i;
        }
        out.push_back(arg);
    }
    return out;
}

int Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workDir)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child before the program starts, so the caller's current
    // folder is untouched.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // POSIX_SPAWN_SETSID puts the child in a new session, apart from the caller's terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // rc is the error number from posix_spawn; on failure no child exists, so no reaper thread is
    // started.
    if (rc != 0) return rc;
    // Nobody waits for the program; a thread of its own collects its exit so no zombie is left behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return 0;
}
} // namespace

std::string ResolveProgramPath(std::string_view name, const std::string& baseDir)
{
    const std::string direct = ResolvePath(name, baseDir);
    if (IsFile(direct)) return direct;
    const std::string bare = ProgramName(name);
    // Only a name that ended in ".exe" loses length in ProgramName, so only then is a second
    // lookup worth making.
    if (bare.size() != name.size())
    {
        const std::string stripped = ResolvePath(bare, baseDir);
        if (IsFile(stripped)) return stripped;
    }
    return direct;
}

unsigned WinExec(std::string_view cmdLine, int, const std::string& workDir)
{
    std::string program;
    std::string_view rest;
    size_t b = 0;
    while (b < cmdLine.size() && cmdLine[b] == ' ') ++b;
    cmdLine.remove_prefix(b);
    if (!cmdLine.empty() && cmdLine[0] == '"')
    {
        const size_t close = cmdLine.find('"', 1);
        // Without a closing quote, the rest of the line is the name and there are no arguments.
        program = ResolveProgramPath(cmdLine.substr(1, close == std::string_view::npos ? cmdLine.npos : close - 1));
        rest = close == std::string_view::npos ? std::string_view{} : cmdLine.substr(close + 1);
    }
    else
    {
        // Without quotes, each blank may end the program's name: the first prefix naming a file wins.
        size_t end = 0;
        for (;;)
        {
            // Prefixes are tried from the shortest up, because the first search starts at offset
            // 1. For "Orvane.exe -w", head "Orvane.exe" resolves to the program, after stripping
            // the extension if needed, and rest is " -w".
            end = cmdLine.find(' ', end + 1);
            const std::string_view head = cmdLine.substr(0, end);
            const std::string candidate = ResolveProgramPath(head);
            if (IsFile(candidate) || end == std::string_view::npos)
            {
                program = candidate;
                // rest keeps its leading blank, which SplitArgs skips.
                rest = end == std::string_view::npos ? std::string_view{} : cmdLine.substr(end);
                break;
            }
        }
    }
    if (program.empty() || !IsFile(program)) return 2;
    // 33 means the child was created, 11 that posix_spawn refused the file.
    return Spawn(program, SplitArgs(rest), workDir) == 0 ? 33 : 11;
}

int ShellExecuteOpen(std::string_view target)
{
    const std::string t(target);
    // Success only means xdg-open itself started, not that it could open the target.
    return Spawn("/usr/bin/xdg-open", {t}, {}) == 0 ? 42 : 2;
}

std::string GetShortPathName(std::string_view path)
{
    // Both checks resolve against the current folder, since no base is passed.
    const bool exists = PathExists(ResolvePath(path)) || IsFile(ResolveProgramPath(path));
    return exists ? std::string(path) : std::string();
}
} // namespace win32
