#pragma once
// Reading the content we keep as data (data/vehicles, data/venues): JSON files checked against
// what the game needs. A missing or malformed entry is a ContentError naming the file, the entry
// and the reason, so a bad file stops the start with a message instead of a half-built scene.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace scenes::content {

using Json = nlohmann::json;

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string entry, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& entry() const { return entry_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, entry_, reason_;
};

// The folder that holds vehicles/ and venues/: $SPRINTDUEL_CONTENT_DIR when set, else data/
// beside the executable (the build copies it there), else the source tree's data/.
std::filesystem::path contentDir();

// One parsed file; `entry` paths in errors are JSON pointers into it ("/wheels/0/radius").
class Document {
 public:
  // Reads and parses `path`; throws ContentError when it can't be read or isn't JSON.
  static Document load(const std::filesystem::path& path);
  Document(std::string file, Json root) : file_(std::move(file)), root_(std::move(root)) {}

  const std::string& file() const { return file_; }
  const Json& root() const { return root_; }

  // Typed, range-checked reads of `key` in `obj` (found at pointer `at` in the file). A missing
  // key, a wrong type or a value out of [lo, hi] throws ContentError.
  const Json& object(const Json& obj, const std::string& at, const char* key) const;
  const Json& array(const Json& obj, const std::string& at, const char* key, size_t minSize = 0,
                    size_t maxSize = SIZE_MAX) const;
  float number(const Json& obj, const std::string& at, const char* key, float lo, float hi) const;
  int integer(const Json& obj, const std::string& at, const char* key, int lo, int hi) const;
  bool boolean(const Json& obj, const std::string& at, const char* key) const;
  std::string text(const Json& obj, const std::string& at, const char* key,
                   bool allowEmpty = false) const;
  // [x, y, z] with each component in [lo, hi].
  engine::Vec3 vec3(const Json& obj, const std::string& at, const char* key, float lo,
                    float hi) const;
  // A colour: [r, g, b] or [r, g, b, a], components 0..1 (HDR colours may pass a larger hi).
  engine::Vec4 colour(const Json& obj, const std::string& at, const char* key, float hi = 1) const;
  // The optional forms return `def` when the key is absent (a present but bad value still throws).
  float number(const Json& obj, const std::string& at, const char* key, float lo, float hi,
               float def) const;
  bool has(const Json& obj, const char* key) const { return obj.is_object() && obj.contains(key); }

  [[noreturn]] void fail(const std::string& at, const std::string& reason) const;

 private:
  const Json& member(const Json& obj, const std::string& at, const char* key) const;
  std::string file_;
  Json root_;
};

// Reads and checks every content family of contentDir() once, so that a bad file stops the start
// with its ContentError instead of failing later in a scene.
void checkContent();

// The .json files of a folder in name order; throws ContentError when it can't be listed.
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& dir);

}  // namespace scenes::content
