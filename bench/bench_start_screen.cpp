// The real game on the sample installation, at its start menu with nothing changing, beside
// the same menu with a small square moving over it every frame (so every frame draws something
// new and is presented). The game runs as its own process through the automation
// hook (bench/start-screen/cucumber.lua), which prints a line as each phase begins; the
// benchmark times the phases from those lines and reads the game's processor time (all its
// threads, Mesa's among them) from the process's CPU clock at each. Reported: the share of
// one core each phase took and their ratio. The goal for the unchanged menu is under 0.05.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct CPhase {
    std::chrono::steady_clock::time_point wall;
    double cpu = 0;
};

double CpuSeconds(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) return -1;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A fresh user folder with the sample's options file, as the end-to-end cases give the game.
bool MakeHome(const std::filesystem::path& home) {
    std::error_code error;
    std::filesystem::remove_all(home, error);
    const std::filesystem::path writable = home / ".local/share/Vantorix Engine - Quazel";
    std::filesystem::create_directories(writable, error);
    if (error) return false;
    std::filesystem::copy_file(QU_HOME_SEED, writable / "Korvan.lua", error);
    return !error;
}

void BM_StartScreenProcessorShare(benchmark::State& state) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "bench_start_screen_home";
    if (!MakeHome(home)) {
        state.SkipWithError("cannot make the user folder");
        return;
    }
    std::vector<std::string> environment = {"HOME=" + home.string(),
                                            std::string("CUCUMBER_TEST_ROOT=") + QU_BENCH_SOURCE_DIR "/start-screen/",
                                            "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) != 0 && text.rfind("CUCUMBER_TEST_ROOT=", 0) != 0 &&
            text.rfind("SDL_VIDEODRIVER=", 0) != 0 && text.rfind("ALSOFT_DRIVERS=", 0) != 0)
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string game = QU_GAME_BINARY, section = "Program Options", option = "Cucumber", on = "1", set = "--set";
    char* argv[] = {game.data(), set.data(), section.data(), option.data(), on.data(), nullptr};

    CPhase idle, changing, end;
    bool sawIdle = false, sawChanging = false, sawEnd = false;
    std::string failure;
    int status = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addchdir_np(&actions, QU_SAMPLE_INSTALL_DIR);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0) {
            close(pipeEnds[0]);
            state.SkipWithError(("cannot start " + game).c_str());
            return;
        }
        clockid_t clock{};
        const bool haveClock = clock_getcpuclockid(pid, &clock) == 0;
        // The game's log, line by line as it comes; each phase line is timed when it arrives.
        FILE* log = fdopen(pipeEnds[0], "r");
        char line[4096];
        while (log != nullptr && std::fgets(line, sizeof line, log) != nullptr) {
            const std::string text = line;
            auto mark = [&](CPhase& phase, bool& seen) {
                phase.wall = std::chrono::steady_clock::now();
                phase.cpu = haveClock ? CpuSeconds(clock) : -1;
                seen = true;
            };
            if (text.find("LPRINT: bench: idle") != std::string::npos)
                mark(idle, sawIdle);
            else if (text.find("LPRINT: bench: changing") != std::string::npos)
                mark(changing, sawChanging);
            else if (text.find("LPRINT: bench: end") != std::string::npos)
                mark(end, sawEnd);
            else if (text.find("bench: FAILED") != std::string::npos || text.find("LUA ERROR") != std::string::npos)
                failure = text;
        }
        if (log != nullptr) std::fclose(log);
        waitpid(pid, &status, 0);
    }
    if (!failure.empty() || !sawIdle || !sawChanging || !sawEnd || idle.cpu < 0 || changing.cpu < 0 || end.cpu < 0) {
        state.SkipWithError(("the start-screen run did not report its phases: " + failure).c_str());
        return;
    }
    auto share = [](const CPhase& from, const CPhase& to) {
        const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
        return wall > 0 ? (to.cpu - from.cpu) / wall : 0.0;
    };
    const double unchanged = share(idle, changing), moving = share(changing, end);
    // A square that changed nothing would make the comparison empty.
    if (moving <= unchanged) {
        state.SkipWithError(("the changing screen cost no more than the unchanged one: " + std::to_string(moving) +
                             " against " + std::to_string(unchanged))
                                .c_str());
        return;
    }
    state.counters["core_share_unchanged"] = unchanged;
    state.counters["core_share_changing"] = moving;
    state.counters["ratio_to_changing"] = unchanged / moving;
    state.counters["unchanged_seconds"] = std::chrono::duration<double>(changing.wall - idle.wall).count();
}
BENCHMARK(BM_StartScreenProcessorShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
