// The lobby's servers for tests, started on 127.0.0.1 from generated configuration: a prosody
// XMPP server (virtual host "localhost" with anonymous sign-on, the chat room service
// "conference.localhost", STARTTLS required with a certificate from a CA made for the run, no
// server-to-server and no HTTP) and, on request, a coturn STUN/TURN server with a generated
// relay user. Each listens on a free port, keeps its data in a temporary folder, and is
// stopped by its process id when the object goes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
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

    // Starts prosody; false when it does not listen within the start-up bound. Without
    // encryption the server offers no STARTTLS at all (a lobby the clients must refuse).
    bool StartProsody(bool encryption = true) {
        if (m_dir.empty() || (!std::filesystem::exists(m_dir + "/ca.crt") && !MakeCertificates())) return false;
        m_xmppPort = FreePort(SOCK_STREAM);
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
        config.close();
        m_prosodyPid = Spawn({"/usr/bin/prosody", "-F", "--config", d + "prosody.cfg.lua"}, d + "prosody.out");
        return m_prosodyPid > 0 && AwaitListening(m_xmppPort);
    }

    // Starts coturn with a relay user and a random password; false when it does not listen.
    bool StartCoturn() {
        if (m_dir.empty()) return false;
        m_turnPort = FreePort(SOCK_DGRAM);
        std::mt19937 random(std::random_device{}());
        m_relayPassword.clear();
        for (int i = 0; i < 12; ++i)
            m_relayPassword += static_cast<char>('a' + random() % 26);
        const std::string d = m_dir + "/";
        m_turnPid =
            Spawn({"/usr/bin/turnserver", "-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1",
                   "--listening-port=" + std::to_string(m_turnPort), "--lt-cred-mech",
                   "--user=" + m_relayUser + ":" + m_relayPassword, "--realm=localhost", "--allow-loopback-peers",
                   "--no-tls", "--no-dtls", "--no-cli", "--db=" + d + "turndb", "--pidfile=" + d + "turn.pid",
                   "--log-file=" + d + "turn.log", "--no-stdout-log", "--min-port=49160", "--max-port=49999"},
                  d + "turn.out");
        return m_turnPid > 0 && AwaitListening(m_turnPort);
    }

    void StopProsody() { Stop(m_prosodyPid); }

    int XmppPort() const { return m_xmppPort; }
    int TurnPort() const { return m_turnPort; }
    std::string CaFile() const { return m_dir + "/ca.crt"; }
    const std::string& Dir() const { return m_dir; }
    const std::string& RelayUser() const { return m_relayUser; }
    const std::string& RelayPassword() const { return m_relayPassword; }

  private:
    static int FreePort(int type) { return FreeLoopbackPort(type); }

    // Waits (bounded) until something accepts TCP connections on the port.
    static bool AwaitListening(int port) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            close(fd);
            if (up) return true;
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
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) return pid; // -1 when it failed
        // The child: only calls that are safe between fork and exec.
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
    std::string m_relayUser = "relay@localhost";
    std::string m_relayPassword;
};
