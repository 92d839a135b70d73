#pragma once
// The renderer's GLSL. Each body is written once; a header with the version and precisions is
// put in front for the target, so the same shaders run on desktop GL 3.3 core and GLES 3.00.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app::desktop {

enum class GlslTarget { Desktop330, Es300 };
// The target of the GL this build links: WebGL 2 in the browser, GL 3.3 core elsewhere.
#ifdef __EMSCRIPTEN__
inline constexpr GlslTarget kBuildGlsl = GlslTarget::Es300;
#else
inline constexpr GlslTarget kBuildGlsl = GlslTarget::Desktop330;
#endif

struct ShaderBody {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Every program of the renderer: "mesh", "depth", "sky", "particles", "blur", "dof", "stretch",
// "fxaa", "ui", "blob".
const std::vector<ShaderBody>& shaderBodies();
const ShaderBody& shaderBody(std::string_view name);

// The full source of one stage for a target; `defines` ("#define X 1\n" lines) pick a build.
std::string shaderSource(GlslTarget target, bool fragment, std::string_view body,
                         std::string_view defines = {});

// Linked programs kept as the driver's binaries in a folder, so that a later start loads them
// instead of compiling (where the driver offers a binary format). Each file is named by a hash
// of the driver and the sources; one that doesn't load is compiled again and replaced.
class ProgramCache {
 public:
  explicit ProgramCache(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // The program for these sources from the folder, or 0.
  unsigned load(const std::string& vertex, const std::string& fragment);
  void store(unsigned program, const std::string& vertex, const std::string& fragment);
  int loaded() const { return loaded_; }

 private:
  std::filesystem::path fileFor(const std::string& vertex, const std::string& fragment);
  std::filesystem::path dir_;
  std::string driver_;  // GL_VENDOR, GL_RENDERER, GL_VERSION of the current context
  int loaded_ = 0;
};

// Compiles and links a program in the current GL context; 0 and `error` on failure. With a
// cache, a kept binary is loaded instead and a new program is kept.
unsigned compileProgram(GlslTarget target, const ShaderBody& body, std::string& error,
                        std::string_view defines = {}, ProgramCache* cache = nullptr);

}  // namespace app::desktop
