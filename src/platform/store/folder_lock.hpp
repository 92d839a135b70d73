#pragma once
// One game per data folder: an advisory lock (flock) on <dir>/sprintduel.lock, held for the life
// of the game. The kernel drops it when the holder ends, however it ends, so a lock left by a
// killed process never blocks. The file also names the holder's process id, for the message of
// the one refused.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/pref_store.hpp"

namespace engine {

// Another process holds the folder's lock.
struct FolderBusy : StoreError {
  FolderBusy(const std::string& what, std::optional<long> pid) : StoreError(what), holder(pid) {}
  std::optional<long> holder;  // its process id, when it has written it yet
};

class FolderLock {
 public:
  static constexpr const char* kFileName = "sprintduel.lock";

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& o) noexcept;
  FolderLock& operator=(FolderLock&& o) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of `dir` (created when missing) without waiting. Throws FolderBusy when
  // another holder has it, StoreError when the folder or the lock file can't be used.
  static FolderLock take(const std::filesystem::path& dir);

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

}  // namespace engine
