// Runs a command between the lobby's servers: starts prosody and coturn on 127.0.0.1 (as the
// lobby's unit tests do, LobbyServers.h), hands their ports, CA file and relay user to the
// command in the environment (LOBBY_XMPP_PORT, LOBBY_CA_FILE, LOBBY_RELAY_PORT,
// LOBBY_RELAY_USER, LOBBY_RELAY_PASSWORD), waits for it and stops both servers. Exits with the
// command's status.
//
//   e2e_lobby_servers expected|optional command [arguments...]
//
// With "expected" (./dev installs the servers) a missing server fails the run with a message;
// with "optional" the run is skipped (status 77).
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LobbyServers.h"

namespace {

constexpr int SKIPPED = 77;

// The command's exit status; 1 when it could not run or ended by a signal.
int RunCommand(char** argv) {
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "lobby servers: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void PrintFile(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        std::fprintf(stderr, "  %s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "expected") != 0 && std::strcmp(argv[1], "optional") != 0)) {
        std::fprintf(stderr, "usage: %s expected|optional command [arguments...]\n", argv[0]);
        return 2;
    }
    const bool expected = std::strcmp(argv[1], "expected") == 0;
    const struct {
        bool present;
        const char* what;
    } servers[] = {{CLobbyServers::HaveProsody(), "prosody (/usr/bin/prosody)"},
                   {CLobbyServers::HaveCoturn(), "coturn (/usr/bin/turnserver)"}};
    for (const auto& server : servers) {
        if (server.present) continue;
        if (!expected) {
            std::printf("lobby servers: %s is not installed; the lobby case is skipped\n", server.what);
            return SKIPPED;
        }
        std::fprintf(stderr,
                     "lobby servers: %s is not installed, though ./dev's package list installs it; "
                     "run ./dev test (or install the package) and try again\n",
                     server.what);
        return 1;
    }
    CLobbyServers lobby;
    if (!lobby.StartProsody()) {
        std::fprintf(stderr, "lobby servers: prosody did not start on 127.0.0.1; its output:\n");
        PrintFile(lobby.Dir() + "/prosody.out");
        PrintFile(lobby.Dir() + "/openssl.out");
        return 1;
    }
    if (!lobby.StartCoturn()) {
        std::fprintf(stderr, "lobby servers: coturn did not start on 127.0.0.1; its output:\n");
        PrintFile(lobby.Dir() + "/turn.out");
        return 1;
    }
    setenv("LOBBY_XMPP_PORT", std::to_string(lobby.XmppPort()).c_str(), 1);
    setenv("LOBBY_CA_FILE", lobby.CaFile().c_str(), 1);
    setenv("LOBBY_RELAY_PORT", std::to_string(lobby.TurnPort()).c_str(), 1);
    setenv("LOBBY_RELAY_USER", lobby.RelayUser().c_str(), 1);
    setenv("LOBBY_RELAY_PASSWORD", lobby.RelayPassword().c_str(), 1);
    std::printf("lobby servers: prosody on 127.0.0.1:%d, coturn on 127.0.0.1:%d\n", lobby.XmppPort(), lobby.TurnPort());
    std::fflush(stdout);
    return RunCommand(argv + 2);
}
