/*
 * Lets one launch hold a file lock and listen on a Unix socket, while later launches send it their
 * arguments. acquire tries the lock: the winner goes through listen_as_primary, whose thread runs
 * serve, and a loser retries send_to_primary. An exchange is JSON from the launch, the end of its
 * sending side, then "ok" from the primary. release undoes all this and also runs from the
 * destructor.
 */
#include "framework/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "framework/json.h"

namespace qv::fw {
namespace {

// Caps what read_all gathers from a peer at 1 MiB, give or take its last chunk.
constexpr std::size_t kMaxMessage = 1 << 20;

bool make_address(const std::filesystem::path& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string s = path.string();
  // The path must leave room for its final NUL: sun_path has 108 bytes on Linux, so 107 is the
  // longest that fits.
  if (s.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer into
    // an error instead of a SIGPIPE that would end the process.
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until the peer shuts down its side, within a deadline.
bool read_all(int fd, std::string& out, int timeout_ms) {
  // One deadline covers the whole read, so a peer that trickles single bytes cannot extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buf[4096];
  while (true) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // End of stream is the only successful way out, so a sender has to shut down its writing side.
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > kMaxMessage) return false;
  }
}

}  // namespace

std::optional<InstanceMessage> decode_instance_message(std::string_view data) {
  auto json = parse_json(data);
  if (!json || !json->is_object()) return std::nullopt;
  auto args = json->find("args");
  auto cwd = json->find("cwd");
  if (args == json->end() || !args->is_array() || cwd == json->end() || !cwd->is_string()) return std::nullopt;
  InstanceMessage msg;
  // Entries that are not strings are skipped: ["a", 1, "b"] gives "a" and "b".
  for (const auto& a : *args)
    if (a.is_string()) msg.args.push_back(a.get<std::string>());
  msg.cwd = cwd->get<std::string>();
  return msg;
}

SingleInstanceGuard::SingleInstanceGuard(std::filesystem::path dir, std::string name)
    : dir_(std::move(dir)), name_(std::move(name)) {}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

Result<SingleInstanceGuard::Role> SingleInstanceGuard::acquire(const InstanceMessage& message, Callback on_message) {
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
  // the lock after this process ends.
  lock_fd_ = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return fail("open " + lock_path().string() + ": " + std::strerror(errno));
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
    // Stored before the listener thread starts, because serve reads it without a lock.
    on_message_ = std::move(on_message);
    if (auto st = listen_as_primary(); !st) return fail(st.error());
    return Role::Primary;
  }
  ::close(lock_fd_);
  lock_fd_ = -1;
  // The first instance may still be starting: give its socket a moment.
  Status sent;
  // Fifty tries with 100 ms pauses wait about 5 seconds, plus the time the attempts themselves
  // take.
  for (int attempt = 0; attempt < 50; ++attempt) {
    sent = send_to_primary(message);
    if (sent) return Role::Secondary;
    ::usleep(100 * 1000);
  }
  return fail("the running instance does not answer: " + sent.error());
}

Status SingleInstanceGuard::listen_as_primary() {
  sockaddr_un addr;
  if (!make_address(socket_path(), addr)) return fail("socket path too long");
  ::unlink(socket_path().c_str());  // left behind by an instance that died
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return fail(std::string("socket: ") + std::strerror(errno));
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 8) != 0) {
    // The text is taken before close, which may overwrite errno.
    std::string err = std::strerror(errno);
    ::close(listen_fd_);
    listen_fd_ = -1;
    return fail("listen on " + socket_path().string() + ": " + err);
  }
  ::chmod(socket_path().c_str(), 0600);
  listener_ = std::thread([this] { serve(); });
  return {};
}

void SingleInstanceGuard::serve() {
  while (!stopping_.load()) {
    // Blocks until a launch connects or release shuts the socket down. Connections are handled one
    // at a time, on this thread.
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // the socket was shut down
    }
    // Only this user's own launches are heard.
    ucred cred{};
    socklen_t len = sizeof cred;
    std::string data;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid() &&
        read_all(fd, data, 5000)) {
      if (auto msg = decode_instance_message(data)) {
        // The acknowledgement goes out before the callback, but the sender reads until the
        // connection closes, which happens after it. The callback must therefore return well
        // within the sender's 5 seconds.
        write_all(fd, "ok");
        if (on_message_) on_message_(std::move(*msg));
      }
    }
    ::close(fd);
  }
}

Status SingleInstanceGuard::send_to_primary(const InstanceMessage& message) {
  sockaddr_un addr;
  if (!make_address(socket_path(), addr)) return fail("socket path too long");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::string err = std::strerror(errno);
    ::close(fd);
    return fail("connect: " + err);
  }
  Json body = {{"args", Json::array()}, {"cwd", message.cwd}};
  // Arguments that are not valid UTF-8 are passed with replacement characters.
  for (const auto& a : message.args) body["args"].push_back(a);
  std::string ack;
  // Shutting down the sending side marks the end of the message; without it the primary's read_all
  // would run into its deadline and answer nothing.
  bool ok = write_all(fd, body.dump(-1, ' ', false, Json::error_handler_t::replace)) && ::shutdown(fd, SHUT_WR) == 0 &&
            read_all(fd, ack, 5000) && ack == "ok";
  ::close(fd);
  return ok ? Status{} : Status(fail("no answer from the running instance"));
}

// A second call finds both descriptors at -1 and does nothing more.
void SingleInstanceGuard::release() {
  stopping_.store(true);
  if (listen_fd_ >= 0) {
    ::shutdown(listen_fd_, SHUT_RDWR);
    // The shutdown above wakes accept4, and the descriptor is closed only after the thread has
    // ended, so serve cannot use a reused number. A thread cannot join itself, so release must not
    // be called from the message callback.
    if (listener_.joinable()) listener_.join();
    ::close(listen_fd_);
    listen_fd_ = -1;
    ::unlink(socket_path().c_str());
  }
  // The lock goes last: if it were dropped earlier, a new primary could bind its socket and have
  // it unlinked by the step above.
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);  // drops the flock
    lock_fd_ = -1;
  }
}

}  // namespace qv::fw
