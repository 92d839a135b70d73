/*
 * Takes each line into an in-memory ring and passes notices, and debug lines when verbose, on to
 * stderr and then to the open log file. The file helpers run under the lock their caller took on
 * mu_, so they must not call a method that locks it again: the mutex is not recursive. A negative
 * fd_ means no file, and toFile then returns at once.
 */
#include "platform/core/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {

Log::Log() = default;
Log::~Log() {
  closeFile();
}

void Log::setVerbose(bool v) {
  std::lock_guard lock(mu_);
  verbose_ = v;
}

void Log::debug(std::string_view line) {
  write(line, false);
}
void Log::notice(std::string_view line) {
  write(line, true);
}

void Log::write(std::string_view line, bool important) {
  std::lock_guard lock(mu_);
  if (lines_.size() < kKeep) {
    lines_.emplace_back(line);
  } else {
    lines_[next_].assign(line);
    next_ = (next_ + 1) % kKeep;
  }
  if (!important && !verbose_) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  toFile(line);
}

void Log::fileFailed(const std::string& why) {
  std::fprintf(stderr,
               "sprintduel: the log file %s can't be written (%s); log lines go no "
               "further than memory from now on\n",
               path_.c_str(), why.c_str());
  ::close(fd_);
  fd_ = -1;  // left alone for the rest of the run
}

bool Log::rotate() {
  ::close(fd_);
  // Cleared before the rename, so that fileFailed does not close the same descriptor number again,
  // which another thread may have been given by then.
  fd_ = -1;
  std::filesystem::path old = path_;
  old += ".1";
  if (::rename(path_.c_str(), old.c_str()) != 0) {
    fileFailed(std::string("cannot rotate it: ") + std::strerror(errno));
    return false;
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    fileFailed(std::strerror(errno));
    return false;
  }
  fileBytes_ = 0;
  return true;
}

void Log::toFile(std::string_view line) {
  if (fd_ < 0) return;
  // Cut so that the line and its newline together fit into an empty file after a rotation.
  std::string text(line.substr(0, kMaxFileBytes - 1));
  text += '\n';
  if (fileBytes_ + text.size() > kMaxFileBytes && !rotate()) return;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A short line may be left in the file; the next run appends after it.
      fileFailed(n < 0 ? std::strerror(errno) : "nothing was written");
      return;
    }
    p += n;
    left -= size_t(n);
    fileBytes_ += uint64_t(n);
  }
}

bool Log::openFile(const std::filesystem::path& file) {
  std::lock_guard lock(mu_);
  if (fd_ >= 0) ::close(fd_);
  path_ = file;
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  fileBytes_ = size > 0 ? uint64_t(size) : 0;
  if (fileBytes_ >= kMaxFileBytes) return rotate();
  return true;
}

void Log::closeFile() {
  std::lock_guard lock(mu_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mu_);
  // The older lines run from next_ to the end, the newer ones from the start up to next_.
  std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(next_), lines_.end());
  out.insert(out.end(), lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(next_));
  return out;
}

size_t Log::count(std::string_view line) const {
  std::lock_guard lock(mu_);
  return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void Log::clear() {
  std::lock_guard lock(mu_);
  lines_.clear();
  next_ = 0;
}

}  // namespace engine
