// A termination signal ends the real game as its quit menu's Quit does: for each of SIGTERM,
// SIGINT and SIGHUP the game starts on the sample installation with a fresh user folder and the
// automation hook's script up/cucumber.lua, which idles after logging one line; the driver reads
// the game's log until that line, sends the signal, reads the log to its end and waits for the
// game. It must exit with status 0 and leave its options file saved on the way out (it holds the
// option set on the command line for this run) and whole (it still holds the seed's lines).
// During its start a signal ends the game at once, as it would without a handler: a last run holds
// the start in its read of the options file (a named pipe the driver opens and never writes) and
// sends SIGTERM there; the game must end by the signal and say so.
// Nothing waits on time: the driver blocks on the log pipe; the CTest time-out stops a game that
// never comes up or never ends.
//
//   e2e_signal_quit GAME INSTALL_DIR HOME_SEED SCRIPT_DIR RUN_DIR
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const GAME_FOLDER = "Vantorix Engine - Quazel";
const char* const UP_LINE = "LPRINT: e2e: up, waiting for a signal";
const char* const MISSING_SCRIPT_LINE =
    "Automation is switched on (\"Cucumber\" in \"Program Options\") but its script";
// The game's name and version, logged once its start is done but for its last short steps: from
// then on a signal is left to the frame loop.
const char* const VERSION_LINE = "Vantorix Engine - Quazel v";
const char* const START_ENDED_LINE = "A termination signal ends the game during its start";
const char* const MARK = "SetPrivateProfileString(\"Program Options\", \"Signal Mark\", \"";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a run starts: the line that says the game is up, whether "Cucumber" is set on the command
// line (else the options file must hold it), the user folder of an earlier run to start in
// (null: a fresh one), and a line that must come exactly once before it (null: none).
struct CStart {
    const char* upLine;
    bool setAutomation;
    const char* earlierRun;
    const char* onceLine;
};
constexpr CStart SCRIPTED{UP_LINE, true, nullptr, nullptr};

std::string EndedBy(int status) {
    return WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

// One run: the failures found, "" when it passed.
std::string RunOnce(const char* game, const fs::path& install, const fs::path& seed, const fs::path& script,
                    const fs::path& run, int signal, const char* name, const CStart& start = SCRIPTED) {
    const fs::path home = run / (start.earlierRun != nullptr ? start.earlierRun : name) / "home";
    const fs::path writable = home / ".local/share" / GAME_FOLDER;
    fs::create_directories(run / name);
    if (start.earlierRun == nullptr) {
        fs::remove_all(run / name);
        fs::create_directories(writable);
        fs::copy_file(seed, writable / "Korvan.lua");
    }
    const std::string seedText = ReadFile(seed);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t pid = fork();
    if (pid < 0) return std::string("no fork: ") + std::strerror(errno);
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(install.c_str()) != 0) _exit(126);
        setenv("HOME", home.c_str(), 1);
        setenv("CUCUMBER_TEST_ROOT", script.c_str(), 1);
        const std::string mark = std::to_string(signal);
        if (start.setAutomation)
            execl(game, game, "--set", "Program Options", "Cucumber", "1", "--set", "Program Options", "Disable Movies",
                  "1", "--set", "Program Options", "Signal Mark", mark.c_str(), static_cast<char*>(nullptr));
        else
            execl(game, game, "--set", "Program Options", "Disable Movies", "1", "--set", "Program Options",
                  "Signal Mark", mark.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* log = fdopen(pipeEnds[0], "r");
    std::ofstream kept(run / name / "game.log", std::ios::binary);
    std::string failures;
    int upLines = 0;
    int onceLines = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, log) != nullptr) {
        kept << line;
        if (start.onceLine != nullptr && std::strstr(line, start.onceLine) != nullptr) ++onceLines;
        if (std::strstr(line, start.upLine) != nullptr && ++upLines == 1) kill(pid, signal);
        if (std::strstr(line, "CUCUMBER: ") != nullptr) failures += std::string(name) + ": the hook failed: " + line;
        if (std::strstr(line, "LUA ERROR") != nullptr) failures += std::string(name) + ": a Lua error: " + line;
    }
    const bool up = upLines > 0;
    if (upLines > 1) failures += std::string(name) + ": the line \"" + start.upLine + "\" came more than once\n";
    if (start.onceLine != nullptr && onceLines != 1)
        failures += std::string(name) + ": the line \"" + start.onceLine + "\" came " + std::to_string(onceLines) +
                    " times, not once\n";
    std::fclose(log);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!up) failures += std::string(name) + ": the game never came up\n";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failures += std::string(name) + ": the game ended with " + EndedBy(status) + ", not status 0\n";
    const std::string saved = ReadFile(writable / "Korvan.lua");
    if (saved.find(MARK + std::to_string(signal) + "\")") == std::string::npos)
        failures += std::string(name) + ": the options file was not saved on the way out\n";
    std::istringstream lines(seedText);
    for (std::string seedLine; std::getline(lines, seedLine);) {
        if (!seedLine.empty() && saved.find(seedLine) == std::string::npos)
            failures += std::string(name) + ": the saved options lost \"" + seedLine + "\"\n";
    }
    if (fs::exists(writable / "Korvan.lua.bad")) failures += std::string(name) + ": the options were set aside\n";
    return failures;
}

// A start held in one of its steps: the options file is a named pipe that the driver opens and
// never writes, so the game waits in its read of the file, before any frame. The driver's open
// returns once the game has opened the pipe, and the signal is sent before the driver closes it:
// the game sees it before it can read the end of the pipe, so it is in its start. Closing the
// pipe lets a game that ignored the signal go on to its frames (where the signal's flag would end
// it with status 0): no run hangs.
std::string RunHeldStart(const char* game, const fs::path& install, const fs::path& script, const fs::path& run) {
    const char* name = "held-start";
    const fs::path home = run / name / "home";
    const fs::path writable = home / ".local/share" / GAME_FOLDER;
    fs::remove_all(run / name);
    fs::create_directories(writable);
    const fs::path pipePath = writable / "Korvan.lua";
    if (mkfifo(pipePath.c_str(), 0600) != 0) return std::string("no named pipe: ") + std::strerror(errno);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t pid = fork();
    if (pid < 0) return std::string("no fork: ") + std::strerror(errno);
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(install.c_str()) != 0) _exit(126);
        setenv("HOME", home.c_str(), 1);
        setenv("CUCUMBER_TEST_ROOT", script.c_str(), 1);
        execl(game, game, "--set", "Program Options", "Cucumber", "1", "--set", "Program Options", "Disable Movies",
              "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string failures;
    int options = -1;
    while ((options = open(pipePath.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (options < 0) failures += std::string(name) + ": the options pipe could not be opened\n";
    kill(pid, SIGTERM);
    if (options >= 0) close(options);
    FILE* log = fdopen(pipeEnds[0], "r");
    std::ofstream kept(run / name / "game.log", std::ios::binary);
    std::string text;
    char line[4096];
    while (std::fgets(line, sizeof line, log) != nullptr) {
        kept << line;
        text += line;
    }
    std::fclose(log);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
        failures +=
            std::string(name) + ": the game held in its start ended with " + EndedBy(status) + ", not by SIGTERM\n";
    if (text.find(START_ENDED_LINE) == std::string::npos)
        failures += std::string(name) + ": the game did not say that the signal ended its start\n";
    if (text.find("status: ") != std::string::npos)
        failures += std::string(name) + ": the game went on past its read of the options file\n";
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s GAME INSTALL_DIR HOME_SEED SCRIPT_DIR RUN_DIR\n", argv[0]);
        return 2;
    }
    const struct {
        int signal;
        const char* name;
    } SIGNALS[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    std::string failures;
    for (const auto& s : SIGNALS)
        failures += RunOnce(argv[1], argv[2], argv[3], argv[4], argv[5], s.signal, s.name);
    // The automation option switched on without its script (a folder without cucumber.lua): the
    // game starts and is played without it, saying once what is missing. The option outlives the
    // run that set it, so a later start without it on the command line finds it in the options
    // file and starts the same way.
    const fs::path noScript = fs::path(argv[5]) / "no-script" / "empty";
    const CStart missing{VERSION_LINE, true, nullptr, MISSING_SCRIPT_LINE};
    const CStart missingAgain{VERSION_LINE, false, "no-script", MISSING_SCRIPT_LINE};
    failures += RunOnce(argv[1], argv[2], argv[3], noScript, argv[5], SIGTERM, "no-script", missing);
    fs::create_directories(noScript);
    failures += RunOnce(argv[1], argv[2], argv[3], noScript, argv[5], SIGTERM, "no-script-again", missingAgain);
    failures += RunHeldStart(argv[1], argv[2], argv[4], argv[5]);
    if (!failures.empty()) {
        std::fprintf(stderr, "%s", failures.c_str());
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    std::printf("e2e.signals: SIGTERM, SIGINT and SIGHUP each ended the game with status 0 and its options saved; "
                "without its script the automation option gave one line, twice; SIGTERM ended a start held in its "
                "read of the options file\n");
    return 0;
}
