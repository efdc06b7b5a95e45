// Starts and stops one proxy peer for the ctest fixtures:
//   proxy_peer start NAME    writes its configuration into the peer's folder,
//                            starts it on a free 127.0.0.1 port and returns
//                            once it accepts connections ("port", "pid")
//   proxy_peer stop NAME     ends the process named in "pid"
// The peers only ever tunnel to 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "proxy/proxy_peers.h"

namespace {

using proxy_test::Peer;
namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed before its mode is set. The mode
  // is 0644 whatever the umask, which lets squid read the file after it has changed user.
  std::ofstream(path, std::ios::trunc) << text;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
}

// Each squid keeps its shared memory under a service name of its own, so the
// suite's squids never meet in /dev/shm, nor those of another build tree's
// suite running at the same time (the name carries a hash of the peer's
// folder); what a killed one left there is removed before the next start and
// after a stop.
std::string SquidServiceName(Peer peer) {
  // A 32-bit FNV-1a hash: each byte is XORed in, then multiplied, wrapping modulo 2^32. The same
  // folder gives the same name in every run, so Stop can work out what Start used.
  std::uint32_t folder_hash = 2166136261u;
  for (char c : proxy_test::PeerFolder(peer))
    folder_hash = (folder_hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Eight hex digits and the terminating NUL.
  char hash_text[9] = {};
  std::snprintf(hash_text, sizeof hash_text, "%08x", folder_hash);
  std::string name = "qlm";
  name += hash_text;
  for (char c : proxy_test::PeerName(peer))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

void RemoveSharedMemory(Peer peer) {
  // The closing hyphen keeps a service name that merely begins with this one from matching.
  const std::string prefix = SquidServiceName(peer) + "-";
  std::error_code error;
  // With the error code, a /dev/shm that cannot be opened gives an empty range instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/shm", error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), error);
  }
}

// Binds to port 0 so the kernel picks a free port, then releases it for the peer to bind. Another
// process can take it in between, which is one reason Start tries several times. Returns 0 on
// failure.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    return 0;
  }
  close(s);
  return ntohs(address.sin_port);
}

// A completed connect shows that the peer is listening; the connection is closed again without a
// byte sent.
bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

std::string TinyproxyConfig(Peer peer, const fs::path& dir, int port) {
  std::string config = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 50\nAllow 127.0.0.1\n"
                       "LogFile \"" +
                       (dir / "tinyproxy.log").string() + "\"\nLogLevel Connect\n";
  // Without a BasicAuth line tinyproxy asks for no login, which is what the open peer relies on.
  if (peer == Peer::kTinyproxyBasic)
    config +=
        std::string("BasicAuth ") + proxy_test::kPeerUser + " " + proxy_test::kPeerPassword + "\n";
  return config;
}

std::string SquidConfig(Peer peer, const fs::path& dir, int port) {
  const std::string d = dir.string() + "/";
  const std::string helpers = "/usr/lib/squid/";
  // Squid writes no pid file of its own; Start records the pid that Spawn returned.
  std::string config = "http_port 127.0.0.1:" + std::to_string(port) + "\npid_filename none\n" +
                       "cache_log " + d + "cache.log\naccess_log stdio:" + d + "access.log\n" +
                       "coredump_dir " + d + "\ncache deny all\ncache_mem 8 MB\n" +
                       "shutdown_lifetime 0 seconds\nnetdb_filename none\n" +
                       "dns_nameservers 127.0.0.1\n";
  // Enough helpers for the tests that ask at once; a queue that overflows
  // makes squid refuse logins.
  const std::string children = " children 8 startup=2 idle=2\n";
  switch (peer) {
    case Peer::kSquidBasic:
      config += "auth_param basic program " + helpers + "basic_ncsa_auth " + d + "basic.passwd\n" +
                "auth_param basic" + children;
      break;
    case Peer::kSquidDigest:
      config += "auth_param digest program " + helpers + "digest_file_auth " + d +
                "digest.passwd\nauth_param digest" + children +
                "auth_param digest realm norvo-test\n";
      break;
    // Every peer other than the two above gets NTLM, so a new squid peer needs a case of its own.
    default:
      config += "auth_param ntlm program " + helpers + "ntlm_fake_auth\nauth_param ntlm" + children;
      break;
  }
  // Squid applies the first http_access line that matches, so the order counts: targets off
  // loopback are denied before any login is asked for, then logged-in users pass, and the rest is
  // denied.
  config +=
      "acl to_loopback dst 127.0.0.1\nacl authenticated proxy_auth REQUIRED\n"
      "http_access deny !to_loopback\nhttp_access allow authenticated\nhttp_access deny all\n";
  return config;
}

// Squid drops to its own user when started as root and must then write its
// logs here.
void HandFolderToSquid(const fs::path& dir) {
  // Only root can give the folder away. Otherwise squid runs as the current user, who has just
  // created it.
  if (geteuid() != 0) return;
  if (const passwd* user = getpwnam("proxy"))
    if (chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0) std::perror("chown");
}

// Returns the child's pid, or -1 when fork fails. The child never returns from here: it becomes
// the peer or exits.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& output) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // A session of its own keeps the peer running after this program ends and out of reach of its
  // terminal's signals.
  setsid();
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int none = open("/dev/null", O_RDONLY);
  dup2(none, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
  // the parent; Start sees the child end and tries again.
  _exit(127);
}

// For a child that has ended, waitpid also reaps it, and later calls return -1, so the answer
// stays false.
bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Whether a process that is not our child still runs; a zombie nobody reaped
// counts as ended.
bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The command name stands in parentheses and may itself hold spaces or parentheses, so the last
  // one is the mark. In "123 (squid) S 1" it is at index 10 and the state letter at 12.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

int Start(Peer peer) {
  const fs::path dir = proxy_test::PeerFolder(peer);
  // Clears what an earlier run left, so an old "port" or "pid" file cannot be taken for this
  // start's.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const std::string password = proxy_test::kPeerPassword;
  if (peer == Peer::kSquidBasic) {
    // basic_ncsa_auth reads crypt(3) forms; an APR1 hash made here.
    const std::string command = "openssl passwd -apr1 '" + password + "'";
    std::string hash;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, pipe) != nullptr) hash = line;
      pclose(pipe);
    }
    // No line break is added here, unlike for the digest file: fgets keeps the one that openssl
    // printed.
    WriteFile(dir / "basic.passwd", std::string(proxy_test::kPeerUser) + ":" + hash);
  }
  if (peer == Peer::kSquidDigest)
    WriteFile(dir / "digest.passwd", std::string(proxy_test::kPeerUser) + ":" + password + "\n");
  if (proxy_test::IsSquid(peer)) HandFolderToSquid(dir);

  // Each attempt takes a new port and writes a new configuration for it, as the port may be what
  // stopped the last one. An attempt lasts 20 seconds at most.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreePort();
    const fs::path config = dir / "peer.conf";
    std::vector<std::string> argv;
    if (proxy_test::IsSquid(peer)) {
      WriteFile(config, SquidConfig(peer, dir, port));
      RemoveSharedMemory(peer);
      // -N keeps squid in the foreground, as -d does for tinyproxy, so the pid from Spawn stays
      // that of the running peer.
      argv = {"squid", "-N", "-n", SquidServiceName(peer), "-f", config.string()};
    } else {
      WriteFile(config, TinyproxyConfig(peer, dir, port));
      argv = {"tinyproxy", "-d", "-c", config.string()};
    }
    const pid_t pid = Spawn(argv, dir / "output.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends early when the child exits, for instance because its port was taken, rather than
    // waiting out the deadline.
    while (Alive(pid) && std::chrono::steady_clock::now() < deadline) {
      if (Accepts(port)) {
        // Both files appear only after a connection succeeded, so a port found here belongs to a
        // peer that was already accepting.
        WriteFile(dir / "pid", std::to_string(pid));
        WriteFile(dir / "port", std::to_string(port));
        std::printf("%s on 127.0.0.1:%d (pid %d)\n", proxy_test::PeerName(peer).data(), port,
                    static_cast<int>(pid));
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only a child that outlived the deadline is killed; one that exited has been reaped, and its
    // pid may be in use again.
    if (Alive(pid)) kill(pid, SIGKILL);
    std::fprintf(stderr, "%s did not start on port %d; see %s\n", proxy_test::PeerName(peer).data(),
                 port, (dir / "output.log").c_str());
  }
  return 1;
}

int Stop(Peer peer) {
  const fs::path dir = proxy_test::PeerFolder(peer);
  std::ifstream in(dir / "pid");
  int pid = 0;
  // No readable pid means nothing to stop, which counts as success, so a stop without a start does
  // not fail.
  if (!(in >> pid) || pid <= 0) return 0;
  fs::remove(dir / "port");
  fs::remove(dir / "pid");
  if (kill(pid, SIGTERM) != 0) return 0;
  // Up to 250 waits of 20 ms, 5 seconds in all, before SIGKILL. The peer was the child of an
  // earlier run of this program, so waitpid cannot be used and /proc is read instead.
  for (int i = 0; i < 250 && Running(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (Running(pid)) kill(pid, SIGKILL);
  if (proxy_test::IsSquid(peer)) RemoveSharedMemory(peer);
  return 0;
}

}  // namespace

// Exit status 2 means a wrong call, 1 a peer that did not start, and 0 success. The peer name is
// checked before the verb.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: proxy_peer start|stop NAME\n");
    return 2;
  }
  const std::optional<Peer> peer = proxy_test::PeerNamed(argv[2]);
  if (!peer) {
    std::fprintf(stderr, "unknown peer %s\n", argv[2]);
    return 2;
  }
  const std::string verb = argv[1];
  if (verb == "start") return Start(*peer);
  if (verb == "stop") return Stop(*peer);
  return 2;
}
