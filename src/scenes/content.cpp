/*
 * Finds the content folder, parses its JSON files and hands out values only after checking them.
 * Every typed read goes through member(), which proves the parent is an object and the key exists,
 * then checks type and range. A failed check ends in fail(), which throws with the file and a
 * pointer built up from the caller's `at`. Callers therefore pass `at` matching the object they
 * read from: "" for the root, "/wheels/0" for a nested one.
 */
#include "scenes/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "scenes/vehicles.hpp"
#include "scenes/venue_data.hpp"

namespace scenes::content {

namespace fs = std::filesystem;

// The base is initialised first, so the message is put together from the arguments before they are
// moved into the members.
ContentError::ContentError(std::string file, std::string entry, std::string reason)
    : std::runtime_error(file + (entry.empty() ? "" : ": " + entry) + ": " + reason),
      file_(std::move(file)),
      entry_(std::move(entry)),
      reason_(std::move(reason)) {}

fs::path contentDir() {
  // A variable set to nothing counts as unset. A path given here is returned unchecked, so a wrong
  // one shows up only when its files are read.
  if (const char* env = std::getenv("SPRINTDUEL_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path() / "data";
    // Asking for the vehicles folder rather than just data/ keeps an unrelated data folder from
    // being chosen. The error_code overloads make a failed lookup fall through instead of
    // throwing.
    if (fs::is_directory(beside / "vehicles", ec)) return beside;
  }
#ifdef SD_SOURCE_DATA_DIR
  return SD_SOURCE_DATA_DIR;
#else
  return "data";
#endif
}

Document Document::load(const fs::path& path) {
  const std::string file = path.string();
  std::error_code ec;
  // On Linux a folder can be opened as a stream and then reads as nothing, which would be reported
  // as bad JSON.
  if (fs::is_directory(path, ec)) throw ContentError(file, "", "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(file, "", "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error gives a discarded value, which the next line turns into a
  // ContentError.
  Json root = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) throw ContentError(file, "", "is not valid JSON");
  if (!root.is_object()) throw ContentError(file, "", "must hold a JSON object");
  return Document(file, std::move(root));
}

void Document::fail(const std::string& at, const std::string& reason) const {
  throw ContentError(file_, at.empty() ? "/" : at, reason);
}

const Json& Document::member(const Json& obj, const std::string& at, const char* key) const {
  if (!obj.is_object()) fail(at, "must be an object");
  auto it = obj.find(key);
  // fail() never returns, so the iterator is dereferenced only when the key was found. The
  // reference returned points into the parsed tree and lives as long as that does.
  if (it == obj.end()) fail(at + "/" + key, "is missing");
  return *it;
}

const Json& Document::object(const Json& obj, const std::string& at, const char* key) const {
  const Json& v = member(obj, at, key);
  if (!v.is_object()) fail(at + "/" + key, "must be an object");
  return v;
}

const Json& Document::array(const Json& obj, const std::string& at, const char* key, size_t minSize,
                            size_t maxSize) const {
  const Json& v = member(obj, at, key);
  if (!v.is_array()) fail(at + "/" + key, "must be an array");
  if (v.size() < minSize || v.size() > maxSize) {
    // Limits 3 and 3 read "exactly 3", 3 and 4 read "3 to 4", and no upper limit reads "at least
    // 3".
    std::string want = maxSize == SIZE_MAX ? "at least " + std::to_string(minSize)
                       : minSize == maxSize
                           ? "exactly " + std::to_string(minSize)
                           : std::to_string(minSize) + " to " + std::to_string(maxSize);
    fail(at + "/" + key, "must hold " + want + " entries, holds " + std::to_string(v.size()));
  }
  return v;
}

namespace {
std::string range(double lo, double hi) {
  std::ostringstream s;
  s << "[" << lo << ", " << hi << "]";
  return s.str();
}
}  // namespace

float Document::number(const Json& obj, const std::string& at, const char* key, float lo,
                       float hi) const {
  const Json& v = member(obj, at, key);
  if (!v.is_number()) fail(at + "/" + key, "must be a number");
  // Compared as a double before narrowing, so 1e300 is reported as out of range and never reaches
  // the cast.
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi)
    fail(at + "/" + key, "must be within " + range(lo, hi));
  return static_cast<float>(d);
}

float Document::number(const Json& obj, const std::string& at, const char* key, float lo, float hi,
                       float def) const {
  // Only an absent key gives `def`; a key holding null is present and fails as not a number.
  return has(obj, key) ? number(obj, at, key, lo, hi) : def;
}

int Document::integer(const Json& obj, const std::string& at, const char* key, int lo,
                      int hi) const {
  const Json& v = member(obj, at, key);
  // 3.0 is refused as well, since the parser stores it as floating point.
  if (!v.is_number_integer()) fail(at + "/" + key, "must be a whole number");
  // Read wide so that 3000000000 fails the range check instead of being cut down to an int.
  const long long n = v.get<long long>();
  if (n < lo || n > hi) fail(at + "/" + key, "must be within " + range(lo, hi));
  return static_cast<int>(n);
}

bool Document::boolean(const Json& obj, const std::string& at, const char* key) const {
  const Json& v = member(obj, at, key);
  if (!v.is_boolean()) fail(at + "/" + key, "must be true or false");
  return v.get<bool>();
}

std::string Document::text(const Json& obj, const std::string& at, const char* key,
                           bool allowEmpty) const {
  const Json& v = member(obj, at, key);
  if (!v.is_string()) fail(at + "/" + key, "must be a string");
  std::string s = v.get<std::string>();
  if (!allowEmpty && s.empty()) fail(at + "/" + key, "must not be empty");
  return s;
}

engine::Vec3 Document::vec3(const Json& obj, const std::string& at, const char* key, float lo,
                            float hi) const {
  const Json& v = array(obj, at, key, 3, 3);
  engine::Vec3 out;
  for (int i = 0; i < 3; ++i) {
    const Json& c = v[static_cast<size_t>(i)];
    const std::string where = at + "/" + key + "/" + std::to_string(i);
    if (!c.is_number()) fail(where, "must be a number");
    const double d = c.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) fail(where, "must be within " + range(lo, hi));
    out[i] = static_cast<float>(d);
  }
  return out;
}

engine::Vec4 Document::colour(const Json& obj, const std::string& at, const char* key,
                              float hi) const {
  const Json& v = array(obj, at, key, 3, 4);
  // Alpha starts opaque and keeps that value when the array has three entries.
  engine::Vec4 out{0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string where = at + "/" + key + "/" + std::to_string(i);
    if (!v[i].is_number()) fail(where, "must be a number");
    const double d = v[i].get<double>();
    // `hi` widens only the colour channels. With hi = 4, [2, 2, 2, 1] passes, but [2, 2, 2, 2]
    // fails at entry 3.
    if (!std::isfinite(d) || d < 0 || d > (i == 3 ? 1.0 : hi))
      fail(where, "must be within " + range(0, i == 3 ? 1 : hi));
    out[static_cast<int>(i)] = static_cast<float>(d);
  }
  return out;
}

void checkContent() {
  // Nothing is caught here, so the first bad file ends the check and later ones go unreported.
  venues();
  vehicleCatalogue();
}

std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> files;
  fs::directory_iterator it(dir, ec);
  if (ec) throw ContentError(dir.string(), "", "cannot be listed: " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) throw ContentError(dir.string(), "", "cannot be listed: " + ec.message());
    // The match is exact, so a file ending in .JSON is skipped.
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes it the same on every machine. It compares text,
  // so v10.json comes before v2.json.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace scenes::content
