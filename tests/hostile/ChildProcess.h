// Runs one hostile case in a child process of its own, so that a crash or a
// hang of the module under test is a result to report, not the end of the run.
#pragma once

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace hostile
{
enum class Outcome
{
    passed,
    failed,  // the case's own check failed (the message says which)
    crashed, // killed by a signal other than the time limit
    hung     // still running when the time limit ran out
};

inline const char* describe(Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::passed:
            return "passed";
        case Outcome::failed:
            return "failed";
        case Outcome::crashed:
            return "crashed";
        case Outcome::hung:
            return "hung";
    }
    return "?";
}

struct ChildResult
{
    Outcome outcome;
    std::string message; // what the child reported, or the signal
};

// `body` runs in a fresh child; it returns true when its checks hold and may
// leave a message. The child has `timeLimitSeconds` of its own (an alarm that
// kills it) before it counts as hung.
inline ChildResult runInChild(const std::function<bool(std::string& message)>& body, unsigned timeLimitSeconds)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {Outcome::failed, "no pipe"};

    // What the parent printed but has not yet written would be written twice,
    // once more by the child when it ends.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return {Outcome::failed, "no fork"};

    if (child == 0)
    {
        ::close(channel[0]);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(timeLimitSeconds);
        std::string message;
        bool ok = false;
        // A host cannot catch an exception from a plug-in: one that leaves
        // the module is a fault of the case, reported as such rather than
        // left to the test framework running in the child.
        try
        {
            ok = body(message);
        }
        catch (const std::exception& e)
        {
            message = std::string("an exception left the module: ") + e.what();
        }
        catch (...)
        {
            message = "an exception left the module";
        }
        [[maybe_unused]] const auto written = ::write(channel[1], message.data(), message.size());
        ::_exit(ok ? 0 : 1);
    }

    ::close(channel[1]);
    std::string message;
    char chunk[512];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, (std::size_t)n);
    ::close(channel[0]);

    int status = 0;
    ::waitpid(child, &status, 0);

    if (WIFEXITED(status))
        return {WEXITSTATUS(status) == 0 ? Outcome::passed : Outcome::failed, message};
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return {Outcome::hung, message};
    return {Outcome::crashed, std::string("signal ") + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0)};
}
} // namespace hostile
