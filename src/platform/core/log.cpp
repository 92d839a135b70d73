#include "platform/core/log.hpp"

#include <algorithm>
#include <system_error>

namespace engine {

Log::Log() = default;
Log::~Log() { closeFile(); }

void Log::debug(std::string_view line) { write(line, verbose_); }
void Log::notice(std::string_view line) { write(line, true); }

void Log::write(std::string_view line, bool toStderr) {
  std::lock_guard lock(mu_);
  if (lines_.size() < kKeep) {
    lines_.emplace_back(line);
  } else {
    lines_[next_].assign(line);
    next_ = (next_ + 1) % kKeep;
  }
  if (toStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    if (fileBytes_ > kMaxFileBytes) {
      std::fclose(file_);
      std::error_code ec;
      std::filesystem::rename(path_, path_.string() + ".1", ec);
      file_ = std::fopen(path_.c_str(), "w");
      fileBytes_ = 0;
      if (!file_) return;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    fileBytes_ += static_cast<long>(line.size()) + 1;
  }
}

bool Log::openFile(const std::filesystem::path& file) {
  std::lock_guard lock(mu_);
  if (file_) std::fclose(file_);
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > static_cast<uintmax_t>(kMaxFileBytes)) {
    std::filesystem::rename(file, file.string() + ".1", ec);
    size = 0;
  }
  file_ = std::fopen(file.c_str(), "a");
  path_ = file;
  fileBytes_ = ec ? 0 : static_cast<long>(size);
  return file_ != nullptr;
}

void Log::closeFile() {
  std::lock_guard lock(mu_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mu_);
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
