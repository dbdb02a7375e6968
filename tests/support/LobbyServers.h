// The lobby's servers for tests, started on 127.0.0.1 from generated configuration: a prosody
// XMPP server (virtual host "localhost" with anonymous sign-on, the chat room service
// "conference.localhost", STARTTLS required with a certificate from a CA made for the run, no
// server-to-server and no HTTP) and, on request, a coturn STUN/TURN server with a generated
// relay user. Each listens on a free port, keeps its data in a temporary folder, and is
// stopped by its process id when the object goes.
//
// A free port is only free when it is picked: tests running at the same time pick theirs too,
// and until the server binds it another program may take it. A server counts as started once
// it alone holds its port (its own listening socket, no other program's socket there); one that
// lost the port, or shares it (coturn listens with SO_REUSEPORT), is stopped and started again
// on a fresh port, a few times at most.
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackPort.h"

extern char** environ;

class CLobbyServers {
  public:
    static bool HaveProsody() { return std::filesystem::exists("/usr/bin/prosody"); }
    static bool HaveCoturn() { return std::filesystem::exists("/usr/bin/turnserver"); }

    CLobbyServers() {
        char pattern[] = "/tmp/qu-lobby-XXXXXX";
        if (mkdtemp(pattern) != nullptr) m_dir = pattern;
    }
    ~CLobbyServers() {
        StopProsody();
        Stop(m_turnPid);
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    CLobbyServers(const CLobbyServers&) = delete;
    CLobbyServers& operator=(const CLobbyServers&) = delete;

    // Makes the CA and the server certificate; false when openssl failed.
    bool MakeCertificates() {
        const std::string d = m_dir + "/";
        std::ofstream(d + "ext.cnf") << "subjectAltName=DNS:localhost,DNS:conference.localhost\n";
        return Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "ca.key",
                    "-out", d + "ca.crt", "-days", "2", "-subj", "/CN=Lobby Test CA"}) &&
               Run({"/usr/bin/openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "server.key", "-out",
                    d + "server.csr", "-subj", "/CN=localhost"}) &&
               Run({"/usr/bin/openssl", "x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.crt", "-CAkey",
                    d + "ca.key", "-CAcreateserial", "-out", d + "server.crt", "-days", "2", "-extfile",
                    d + "ext.cnf"});
    }

    // Starts prosody; false when it does not hold its port within the start-up bound, after the
    // restarts on a fresh port. Without encryption the server offers no STARTTLS at all (a lobby
    // the clients must refuse).
    bool StartProsody(bool encryption = true) {
        if (m_dir.empty() || (!std::filesystem::exists(m_dir + "/ca.crt") && !MakeCertificates())) return false;
        for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
            m_xmppPort = NextPort(SOCK_STREAM);
            WriteProsodyConfig(encryption);
            const std::string d = m_dir + "/";
            m_prosodyPid = Spawn({"/usr/bin/prosody", "-F", "--config", d + "prosody.cfg.lua"}, d + "prosody.out");
            if (m_prosodyPid > 0 && AwaitOwnPort(m_prosodyPid, m_xmppPort, false)) return true;
            std::fprintf(stderr, "LobbyServers: prosody did not take port %d for itself; starting it again\n",
                         m_xmppPort);
            StopProsody();
        }
        return false;
    }

    // Starts coturn with a relay user and a random password; false when it does not hold its
    // port (UDP and TCP) within the start-up bound, after the restarts on a fresh port.
    bool StartCoturn() {
        if (m_dir.empty()) return false;
        std::mt19937 random(std::random_device{}());
        m_relayPassword.clear();
        for (int i = 0; i < 12; ++i)
            m_relayPassword += static_cast<char>('a' + random() % 26);
        const std::string d = m_dir + "/";
        for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
            m_turnPort = NextPort(SOCK_DGRAM);
            // The relay ports are shared with the other tests' servers: coturn binds each relay
            // socket for itself and moves on to another port of the range when one is taken.
            m_turnPid =
                Spawn({"/usr/bin/turnserver", "-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1",
                       "--listening-port=" + std::to_string(m_turnPort), "--lt-cred-mech",
                       "--user=" + m_relayUser + ":" + m_relayPassword, "--realm=localhost", "--allow-loopback-peers",
                       "--no-tls", "--no-dtls", "--no-cli", "--db=" + d + "turndb", "--pidfile=" + d + "turn.pid",
                       "--log-file=" + d + "turn.log", "--no-stdout-log", "--min-port=49160", "--max-port=49999"},
                      d + "turn.out");
            if (m_turnPid > 0 && AwaitOwnPort(m_turnPid, m_turnPort, true)) return true;
            std::fprintf(stderr, "LobbyServers: coturn did not take port %d for itself; starting it again\n",
                         m_turnPort);
            Stop(m_turnPid);
        }
        return false;
    }

    // The next start tries this port first (a test that makes a port clash on purpose).
    void TryPortFirst(int port) { m_firstPort = port; }

    // Who holds 127.0.0.1:port for a server process: PORT_HELD when it has a TCP listener there
    // (and, udp, a UDP socket) and no other program has either; PORT_TAKEN when another
    // program's listener (or UDP socket) is there; else PORT_FREE (the server is not up yet).
    enum PortHolder { PORT_FREE, PORT_HELD, PORT_TAKEN };
    static PortHolder HolderOfPort(pid_t pid, int port, bool udp) {
        // The tables first: a socket they list was opened before, so its descriptor is seen.
        const std::vector<unsigned long> listeners = PortInodes("/proc/net/tcp", port, true);
        const std::vector<unsigned long> datagrams =
            udp ? PortInodes("/proc/net/udp", port, false) : std::vector<unsigned long>();
        const std::set<unsigned long> own = SocketInodes(pid);
        for (const std::vector<unsigned long>* table : {&listeners, &datagrams})
            for (const unsigned long inode : *table)
                if (own.count(inode) == 0) return PORT_TAKEN;
        return !listeners.empty() && (!udp || !datagrams.empty()) ? PORT_HELD : PORT_FREE;
    }

    void StopProsody() { Stop(m_prosodyPid); }

    int XmppPort() const { return m_xmppPort; }
    int TurnPort() const { return m_turnPort; }
    std::string CaFile() const { return m_dir + "/ca.crt"; }
    const std::string& Dir() const { return m_dir; }
    const std::string& RelayUser() const { return m_relayUser; }
    const std::string& RelayPassword() const { return m_relayPassword; }

  private:
    static constexpr int START_ATTEMPTS = 5;

    static int FreePort(int type) { return FreeLoopbackPort(type); }

    int NextPort(int type) {
        const int port = m_firstPort != 0 ? m_firstPort : FreePort(type);
        m_firstPort = 0;
        return port;
    }

    void WriteProsodyConfig(bool encryption) const {
        const std::string d = m_dir + "/";
        std::filesystem::create_directories(d + "data");
        std::ofstream config(d + "prosody.cfg.lua");
        config << "run_as_root = true\n"
               << "pidfile = \"" << d << "prosody.pid\"\n"
               << "data_path = \"" << d << "data\"\n"
               << "interfaces = { \"127.0.0.1\" }\n"
               << "c2s_ports = { " << m_xmppPort << " }\n"
               << "s2s_ports = { }\nhttp_ports = { }\nhttps_ports = { }\nlegacy_ssl_ports = { }\n"
               << "c2s_direct_tls_ports = { }\n"
               << "modules_enabled = { \"saslauth\", " << (encryption ? "\"tls\", " : "") << "\"disco\", \"ping\" }\n"
               << "modules_disabled = { \"s2s\", \"http\", \"offline\", \"c2s_direct_tls\", \"posix\""
               << (encryption ? "" : ", \"tls\"") << " }\n"
               << "c2s_require_encryption = " << (encryption ? "true" : "false") << "\n"
               << "log = { info = \"" << d << "prosody.log\" }\n"
               << "ssl = { key = \"" << d << "server.key\", certificate = \"" << d << "server.crt\" }\n"
               << "VirtualHost \"localhost\"\n"
               << "  authentication = \"anonymous\"\n"
               << "Component \"conference.localhost\" \"muc\"\n"
               << "  restrict_room_creation = false\n";
    }

    // The inodes of the process's sockets.
    static std::set<unsigned long> SocketInodes(pid_t pid) {
        std::set<unsigned long> inodes;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind("socket:[", 0) == 0)
                inodes.insert(std::strtoul(target.c_str() + 8, nullptr, 10));
        }
        return inodes;
    }

    // The inodes of the sockets a table of /proc/net lists on the port of 127.0.0.1 or of any
    // address; for TCP only the listeners (an outgoing connection does not keep a server out).
    static std::vector<unsigned long> PortInodes(const char* table, int port, bool listenersOnly) {
        std::vector<unsigned long> inodes;
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                  inode))
                continue;
            const size_t colon = local.find(':');
            if (colon == std::string::npos || std::strtol(local.c_str() + colon + 1, nullptr, 16) != port) continue;
            const std::string address = local.substr(0, colon);
            if (address != "0100007F" && address != "00000000") continue;
            if (listenersOnly && state != "0A") continue;
            inodes.push_back(inode);
        }
        return inodes;
    }

    // Waits (bounded) until the process alone holds the port; false at once when another
    // program holds it or the process ended (its id is then forgotten).
    static bool AwaitOwnPort(pid_t& pid, int port, bool udp) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != 0) {
                pid = -1;
                return false;
            }
            const PortHolder holder = HolderOfPort(pid, port, udp);
            if (holder != PORT_FREE) return holder == PORT_HELD;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Starts the program with its output in the file. The server dies with the process that
    // started it, even one killed outright (a test run stopped by its time-out).
    static pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Closed by the exec (or the child's end): until then the child still holds every
        // descriptor of this process, and the port check would take them for the server's.
        int execed[2];
        if (pipe2(execed, O_CLOEXEC) != 0) return -1;
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) {
            close(execed[1]);
            char byte = 0;
            while (pid > 0 && read(execed[0], &byte, 1) < 0 && errno == EINTR) {
            }
            close(execed[0]);
            return pid; // -1 when it failed
        }
        // The child: only calls that are safe between fork and exec.
        close(execed[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }

    bool Run(const std::vector<std::string>& arguments) {
        const pid_t pid = Spawn(arguments, m_dir + "/openssl.out");
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    std::string m_dir;
    pid_t m_prosodyPid = -1;
    pid_t m_turnPid = -1;
    int m_xmppPort = 0;
    int m_turnPort = 0;
    int m_firstPort = 0;
    std::string m_relayUser = "relay@localhost";
    std::string m_relayPassword;
};
