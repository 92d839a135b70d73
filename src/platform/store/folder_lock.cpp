/*
 * Claims a data folder through an exclusive flock on a file inside it and records the holder's
 * process id there. The open descriptor is the lock: take() obtains it, moves hand it over, and
 * release() closes it.
 */
#include "platform/store/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Gives no value for an empty file or text that doesn't start with a positive number; parsing
// stops at the newline.
std::optional<long> readPid(int fd) {
  char buf[32];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  if (n <= 0) return std::nullopt;
  long pid = 0;
  auto r = std::from_chars(buf, buf + n, pid);
  if (r.ec != std::errc() || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

FolderLock::~FolderLock() {
  release();
}

FolderLock::FolderLock(FolderLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& o) noexcept {
  if (this != &o) {
    // The lock held so far must go first, or its descriptor would be lost and stay locked.
    release();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

void FolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops the lock; the file stays, naming nobody who holds it
  fd_ = -1;
}

FolderLock FolderLock::take(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw StoreError("cannot create the data folder '" + dir.string() + "': " + ec.message());
  const fs::path file = dir / kFileName;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and with it the
  // lock.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    throw StoreError("cannot use the lock file '" + file.string() + "': " + std::strerror(errno));
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved at once, since readPid() and close() may overwrite errno.
    const int e = errno;
    const std::optional<long> pid = e == EWOULDBLOCK ? readPid(fd) : std::nullopt;
    ::close(fd);
    if (e != EWOULDBLOCK) {
      throw StoreError("cannot lock '" + file.string() + "': " + std::strerror(e));
    }
    throw FolderBusy(
        "the data folder '" + dir.string() + "' is in use by another game (" +
            (pid ? "process " + std::to_string(*pid) : std::string("process unknown")) + ")",
        pid);
  }
  // Ours now: name this process for whoever is refused next. A failure here only costs the
  // name in their message.
  const std::string text = std::to_string(::getpid()) + "\n";
  // Until the write lands the file is empty, which a refused process reports as unknown.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
  }
  FolderLock lock;
  lock.fd_ = fd;
  return lock;
}

}  // namespace engine
