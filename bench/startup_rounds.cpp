// Times programs from exec to their first complete frame, in interleaved rounds.
//
//   startup_rounds ROUNDS NAME=PROGRAM [NAME=PROGRAM...]
//
// Each round starts every program once, the order rotating from round to round so that none
// always runs first or last. The launcher reads CLOCK_MONOTONIC just before it spawns a program;
// the program prints "frame_mono_ns=<same clock at its first frame> hwm_kib=<VmHWM then>" and
// exits. Printed, one line each:
//   startup NAME median_ms= min_ms= max_ms= rss_median_mib= rss_max_mib=
//   ratio FIRST/NAME median= min= max=     (per-round pairs, FIRST against every other)
#include "measure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed on to each started program, so it sees the launcher's own settings, such as DISPLAY.
extern char **environ;

namespace {

[[noreturn]] void die(const std::string &what) {
    std::fprintf(stderr, "startup_rounds: %s\n", what.c_str());
    std::exit(1);
}

// One program under test. The two vectors grow by one entry per round, so the same index in every
// program means the same round.
struct Program {
    std::string name;
    std::string path;
    std::vector<double> ms;
    std::vector<double> rssMib;
};

struct Run {
    double ms;
    double rssMib;
};

// Runs one program to its report; the whole run is bounded by `timeoutMs`.
Run runOnce(const Program &program, int timeoutMs) {
    // The child's standard output becomes the write end of this pipe. Both original descriptors
    // are closed in the child after the dup2, so its standard output is the one write end it
    // keeps.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        die("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    char *const argv[] = {const_cast<char *>(program.path.c_str()), nullptr};

    pid_t pid = 0;
    // Read before the spawn, so that process creation, exec and dynamic linking all count as
    // start-up time.
    const long long start = monotonicNs();
    // The path is used as given, without a search through PATH, and the program gets no arguments
    // beyond its own name.
    const int spawned = posix_spawn(&pid, program.path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The launcher must drop its copy of the write end, or read() would never see the end of the
    // output after the child exits.
    close(pipeFds[1]);
    // posix_spawn returns the error number itself, which is why strerror gets the result and not
    // errno.
    if (spawned != 0) {
        close(pipeFds[0]);
        die("cannot start " + program.path + ": " + std::strerror(spawned));
    }

    std::string output;
    // Milliseconds to nanoseconds: 30000 becomes 30,000,000,000 past the start reading.
    const long long deadline = start + static_cast<long long>(timeoutMs) * 1000000;
    for (;;) {
        // Worked out afresh on each pass, so partial output or a signal never extends the limit.
        // The division drops fractions, so less than a millisecond left counts as expired.
        const long long left = (deadline - monotonicNs()) / 1000000;
        if (left <= 0) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so that no zombie is left.
            waitpid(pid, nullptr, 0);
            close(pipeFds[0]);
            die(program.name + " did not report its first frame in time");
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, int(left)) < 0) {
            if (errno == EINTR)
                continue;
            die("poll failed");
        }
        char buffer[512];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the write end is closed, normally because the program has ended. The
        // report may arrive in several pieces, so it is parsed only after this.
        if (got <= 0)
            break;
        output.append(buffer, std::size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A report from a program that crashed or returned a nonzero status is not used.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(program.name + " failed");

    long long frameNs = 0;
    long hwmKib = 0;
    // Searching for the key lets the program print other text before its report. Both numbers must
    // parse, and the frame must lie after the start, which holds only if both sides read the same
    // clock.
    const std::size_t at = output.find("frame_mono_ns=");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "frame_mono_ns=%lld hwm_kib=%ld", &frameNs, &hwmKib) !=
            2 ||
        frameNs <= start || hwmKib <= 0)
        die(program.name + " reported no frame: " + output);
    // A frame 85,300,000 ns after the start gives 85.3 ms, and 61,440 KiB gives 60 MiB.
    return {double(frameNs - start) / 1e6, double(hwmKib) / 1024.0};
}

// Takes a copy because sorting the caller's vector would break its pairing by round. The vector
// must not be empty. An even count averages the middle two: 1, 2, 4, 10 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 3)
        die("usage: startup_rounds ROUNDS NAME=PROGRAM [NAME=PROGRAM...]");
    char *end = nullptr;
    const long rounds = std::strtol(argv[1], &end, 10);
    // A character left after the number, as in "10x", is refused; an empty argument parses as 0
    // and fails the range check. At least one round also guarantees that median() gets values.
    if (!end || *end || rounds < 1 || rounds > 10000)
        die("ROUNDS must be a count from 1 to 10000");
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const char *equals = std::strchr(argv[i], '=');
        // Splits at the first equals sign, so a path may contain more of them. An empty name or an
        // empty path is refused.
        if (!equals || equals == argv[i] || !equals[1])
            die(std::string("not NAME=PROGRAM: ") + argv[i]);
        programs.push_back(
            {std::string(argv[i], std::size_t(equals - argv[i])), equals + 1, {}, {}});
    }

    const std::size_t count = programs.size();
    for (long round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < count; ++k) {
            // With three programs, round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2,
            // 0, 1.
            Program &program = programs[(std::size_t(round) + k) % count];
            // A failed run ends the launcher, so the statistics below are printed only when every
            // run succeeded.
            const Run run = runOnce(program, 30000);
            program.ms.push_back(run.ms);
            program.rssMib.push_back(run.rssMib);
        }

    for (const Program &program : programs) {
        const auto [low, high] = std::minmax_element(program.ms.begin(), program.ms.end());
        std::printf("startup %s median_ms=%.2f min_ms=%.2f max_ms=%.2f rss_median_mib=%.2f "
                    "rss_max_mib=%.2f\n",
                    program.name.c_str(), median(program.ms), *low, *high, median(program.rssMib),
                    *std::max_element(program.rssMib.begin(), program.rssMib.end()));
    }
    const Program &first = programs.front();
    // Each ratio is taken within one round, so a slow spell of the machine tends to affect both
    // sides. 12 ms against 15 ms gives 0.8, so below 1 the first program was faster. With a single
    // program there is nothing to print here.
    for (std::size_t k = 1; k < count; ++k) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < first.ms.size(); ++r)
            ratios.push_back(first.ms[r] / programs[k].ms[r]);
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("ratio %s/%s median=%.3f min=%.3f max=%.3f\n", first.name.c_str(),
                    programs[k].name.c_str(), median(ratios), *low, *high);
    }
    return 0;
}
