// The desktop front end without a display: the showcase drawn through SDL's offscreen driver,
// and the pieces around it (shaders as GLSL ES, fonts, mixer, input mapping, particles).
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/desktop/audio_out.hpp"
#include "app/desktop/desktop.hpp"
#include "app/desktop/frame_report.hpp"
#include "app/desktop/input_map.hpp"
#include "app/desktop/offscreen_gl.hpp"
#include "app/desktop/particles.hpp"
#include "app/desktop/renderer.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/shaders.hpp"
#include "app/desktop/text.hpp"
#include "app/desktop/window.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "scenes/showcase.hpp"
#include "scenes/ui_kit.hpp"
#include "support/test_game.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

// The decoded screenshot: three bytes a pixel, rows packed without padding. at() clamps a
// coordinate outside the picture to the nearest edge pixel, so a projected rectangle that hangs
// over the border can be walked as it is. It needs at least one pixel to clamp to, which SetUp()
// makes sure of by checking the size before a test body runs.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB rows from the top
  const unsigned char* at(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    // In a picture 1280 wide, pixel (2, 1) starts at byte (1 * 1280 + 2) * 3 = 3846.
    return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
  }
};

// Renders the showcase once for every test of the suite.
class ShowcaseRender : public ::testing::Test {
 protected:
  // Runs the showcase for 12 frames through the same entry point as the desktop program, which
  // leaves a PNG behind, and decodes that into image_. The game outlives the run because shareOf()
  // and inkIn() ask its scene where things stand on the screen.
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time from writing over each other's
    // picture.
    fs::path file =
        fs::temp_directory_path() / ("sd_showcase_" + std::to_string(getpid()) + ".png");
    game_ = new testing_support::TestGame(scenes::buildShowcase);
    app::DesktopOptions o;
    o.screenshotPath = file.string();
    o.frames = 12;
    status_ = app::runDesktop(game_->engine, o);
    // Without video there is no picture to load. The log is kept as the reason SetUp() gives when
    // it skips the tests.
    if (status_ == app::kDesktopNoVideo) {
      for (const std::string& l : game_->engine.log().lines()) reason_ += l + "\n";
      return;
    }
    // n receives the channel count of the file itself; the 3 asks for RGB whatever that count is,
    // which is the layout Image::at() reckons with.
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &image_.w, &image_.h, &n, 3);
    if (data) {
      image_.px.assign(data, data + static_cast<size_t>(image_.w) * image_.h * 3);
      stbi_image_free(data);
    }
    fs::remove(file);
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  // No video skips a test, any other failure of the run fails it. The size is checked here because
  // tests below read fixed pixels, such as (640, 580), that mean something in a 1280 by 720
  // picture alone.
  void SetUp() override {
    if (status_ == app::kDesktopNoVideo) GTEST_SKIP() << "no OpenGL 3.3 here: " << reason_;
    ASSERT_EQ(status_, app::kDesktopOk);
    ASSERT_EQ(image_.w, 1280);
    ASSERT_EQ(image_.h, 720);
  }

  // The share of the pixels within a mesh's projected bounds that pass `is` (RGB).
  static double shareOf(const std::string& object, std::function<bool(const unsigned char*)> is) {
    // Projects the eight corners of the mesh's local bounding box and counts within the upright
    // screen rectangle around them. That rectangle also takes in road, windows and whatever stands
    // in front, so callers ask for a modest share such as 0.2 and not for nearly all of it.
    engine::Scene& scene = game_->scene();
    engine::Camera* cam = engine::Camera::main(scene);
    engine::GameObject* o = scene.findAny(object);
    auto* r = o->getComponent<engine::MeshRenderer>();
    // front() needs a mesh with at least one vertex.
    Vec3 lo = r->mesh->positions.front(), hi = lo;
    for (const Vec3& p : r->mesh->positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The bounds start inside out, so the first corner projected sets both of them.
    Vec2 a(1e9f), b(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose low or high on each axis: i = 5 (binary 101) is hi.x, lo.y,
      // hi.z.
      Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
      // The fourth component is 1 so that the matrix's translation applies to the corner.
      Vec3 sp =
          cam->worldToScreenPoint(Vec3(o->transform().localToWorld() * engine::Vec4(corner, 1)));
      a = glm::min(a, Vec2(sp));
      b = glm::max(b, Vec2(sp));
    }
    int n = 0, yes = 0;
    // Screen y runs up from the bottom while the picture's rows run down from the top, hence the
    // flip: screen y 0 is row 719 of 720.
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x, ++n)
        yes += is(image_.at(x, image_.h - 1 - y));
    // A rectangle without pixels gives 0 instead of a division by zero.
    return n ? static_cast<double>(yes) / n : 0;
  }

  // Bright pixels (text is white on dark plates) inside a UI object's rect.
  static int inkIn(const std::string& object) {
    // The rect is in canvas units, so two opposite corners are taken to screen pixels before
    // counting. A pixel must pass 180 in all three channels, which leaves out strong colours: a
    // saturated red fails on green and blue.
    engine::GameObject* o = game_->scene().findAny(object);
    engine::CanvasRect r = o->getComponent<engine::RectTransform>()->rect();
    engine::Screen& screen = game_->engine.screen();
    Vec2 a = engine::UiSystem::canvasToScreen({r.x, r.y}, screen);
    Vec2 b = engine::UiSystem::canvasToScreen({r.x + r.width, r.y + r.height}, screen);
    int ink = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        const unsigned char* p = image_.at(x, image_.h - 1 - y);
        if (p[0] > 180 && p[1] > 180 && p[2] > 180) ++ink;
      }
    return ink;
  }

  // Shared by the whole suite: filled in SetUpTestSuite() and read by the tests afterwards, so
  // that the costly run happens once.
  static testing_support::TestGame* game_;
  static int status_;
  static Image image_;
  static std::string reason_;
};
testing_support::TestGame* ShowcaseRender::game_ = nullptr;
int ShowcaseRender::status_ = -1;
Image ShowcaseRender::image_;
std::string ShowcaseRender::reason_;

TEST_F(ShowcaseRender, IsNotBlank) {
  // Many colours and a wide spread of brightness: sky, road, grass, cars, panels, text.
  std::vector<int> seen(4096, 0);
  int lo = 255, hi = 0;
  for (size_t i = 0; i < image_.px.size(); i += 3) {
    // The top four bits of each channel form a 12-bit index into the 4096 flags, so slight shading
    // differences count as one colour. (200, 100, 50) becomes 12, 6, 3 and sets flag 12 * 256 + 6
    // * 16 + 3 = 3171.
    seen[(image_.px[i] >> 4) << 8 | (image_.px[i + 1] >> 4) << 4 | (image_.px[i + 2] >> 4)] = 1;
    int l = (image_.px[i] + image_.px[i + 1] + image_.px[i + 2]) / 3;
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  // The flags hold 0 or 1, so counting the ones gives the number of distinct coarse colours.
  EXPECT_GT(std::count(seen.begin(), seen.end(), 1), 200);
  EXPECT_LT(lo, 40);
  EXPECT_GT(hi, 220);
}

// Each body is tested for its own colour and against the other's, so that two cars with swapped
// paint, or one colour cast over the whole picture, would fail.
TEST_F(ShowcaseRender, ShowsTheVehiclesOwnPaintWhereTheyStand) {
  // The red coupe in the middle (plain paint) and the blue hatch (checkered): a good share of
  // what lies within each body's outline is its paint.
  auto red = [](const unsigned char* p) { return p[0] > p[1] + 50 && p[0] > p[2] + 50; };
  // Blue is measured against red alone, so light blues and cyans that carry much green pass as
  // well.
  auto blue = [](const unsigned char* p) { return p[2] > p[0] + 30; };
  EXPECT_GT(shareOf("Body11", red), 0.2);
  EXPECT_LT(shareOf("Body11", blue), 0.2);
  EXPECT_GT(shareOf("Body7", blue), 0.2);
  EXPECT_LT(shareOf("Body7", red), 0.2);
  // The grass below the road is green, the sky above is blue-white.
  const unsigned char* grass = image_.at(640, 580);
  EXPECT_GT(grass[1], grass[0]);
  EXPECT_GT(grass[1], grass[2]);
  const unsigned char* sky = image_.at(640, 200);
  EXPECT_GT(sky[2], sky[0]);
}

TEST_F(ShowcaseRender, DrawsTextInkInEveryScript) {
  // This counts bright pixels and does not read the text: it shows that something was drawn for
  // the label, not that the glyphs are the right ones.
  for (const char* label : {"LabelLatin", "LabelTurkish", "LabelCyrillic", "LabelJapanese",
                            "LabelArabic", "BoostButtonText"})
    EXPECT_GT(inkIn(label), 60) << label;
  // The plates themselves are dark where there is no text.
  const unsigned char* plate = image_.at(360, 690);
  EXPECT_LT(plate[0] + plate[1] + plate[2], 150);
}

// ---- the shaders build for phones too ----

TEST(DesktopShaders, BuildAsGlslEs300AndDesktop) {
  SD_OFFSCREEN_GL(gl, 64, 64);
  std::string err;
  using app::desktop::GlslTarget;
  // The defines put before each shader body: none, the sixteen pattern numbers, shadows off,
  // shadows off with a pattern, and two modes. That makes 21 builds of each body for each of the
  // two targets. A PATTERN number above 16 is not built here, so a new one needs the loop
  // extended.
  std::vector<std::string> builds = {""};
  for (int p = 1; p <= 16; ++p) builds.push_back("#define PATTERN " + std::to_string(p) + "\n");
  builds.push_back("#define SHADOWS 0\n");
  builds.push_back("#define SHADOWS 0\n#define PATTERN 3\n");
  builds.push_back("#define MODE 1\n");
  builds.push_back("#define MODE 2\n");
  for (GlslTarget target : {GlslTarget::Desktop330, GlslTarget::Es300})
    for (const auto& body : app::desktop::shaderBodies())
      for (const std::string& d : builds) {
        // err and the defines go into the message, since a failure among this many builds could
        // not be placed without them.
        unsigned prog = app::desktop::compileProgram(target, body, err, d);
        EXPECT_NE(prog, 0u) << body.name << (target == GlslTarget::Es300 ? " (ES)" : "") << " " << d
                            << err;
      }
}

TEST(DesktopShaders, ProgramsAreKeptAcrossStartsAndABrokenFileIsBuiltAgain) {
  SD_OFFSCREEN_GL(gl, 64, 64);
  std::string err;
  GLint formats = 0;
  // A driver may offer no program binary format at all. Nothing can be kept then, so the checks on
  // kept files are passed over and the last one, on the folder that can't be made, still runs.
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  const fs::path dir = fs::temp_directory_path() / ("sd_programs_" + std::to_string(getpid()));
  // An earlier process with the same id may have left its folder behind, and its files would upset
  // the counts below.
  fs::remove_all(dir);
  using app::desktop::GlslTarget;
  const auto& body = app::desktop::shaderBody("stretch");
  // A folder not made yet counts as empty; directory_iterator would throw on it.
  auto files = [&] {
    std::vector<fs::path> v;
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path());
    return v;
  };
  if (formats > 0) {
    {
      // Each block stands for one start of the program: a new cache object over the same folder,
      // whose loaded() begins at 0. Nothing but the files carries over from one block to the next.
      app::desktop::ProgramCache cache(dir);
      EXPECT_NE(app::desktop::compileProgram(GlslTarget::Desktop330, body, err, {}, &cache), 0u);
      EXPECT_EQ(cache.loaded(), 0);
    }
    ASSERT_EQ(files().size(), 1u);
    {
      // The next start loads it instead of compiling.
      app::desktop::ProgramCache cache(dir);
      EXPECT_NE(app::desktop::compileProgram(GlslTarget::Desktop330, body, err, {}, &cache), 0u);
      // The counter is what tells a loaded program from a compiled one, as compileProgram()
      // returns a usable program in both cases.
      EXPECT_EQ(cache.loaded(), 1);
      // Another build of the same body is another program.
      EXPECT_NE(
          app::desktop::compileProgram(GlslTarget::Desktop330, body, err, "#define X 1\n", &cache),
          0u);
      // The defines are part of what a kept program is known by: the same body with another define
      // adds a second file instead of replacing the first.
      EXPECT_EQ(files().size(), 2u);
    }
    // A file that is no program is compiled again and replaced.
    for (const fs::path& f : files())
      std::ofstream(f, std::ios::binary | std::ios::trunc) << "junk";
    {
      // The bad file must not surface as an error: the call still gives a program, and loaded() at
      // 0 shows that it came from the source.
      app::desktop::ProgramCache cache(dir);
      EXPECT_NE(app::desktop::compileProgram(GlslTarget::Desktop330, body, err, {}, &cache), 0u);
      EXPECT_EQ(cache.loaded(), 0);
    }
    {
      // Loading on the start after that proves that the junk was overwritten with a good program,
      // not merely passed over.
      app::desktop::ProgramCache cache(dir);
      EXPECT_NE(app::desktop::compileProgram(GlslTarget::Desktop330, body, err, {}, &cache), 0u);
      EXPECT_EQ(cache.loaded(), 1);
    }
  }
  // A folder that can't be made costs nothing but the keeping.
  {
    // /proc takes no new folders, even from root, so this holds however the tests are run.
    app::desktop::ProgramCache cache("/proc/no/such/folder");
    EXPECT_NE(app::desktop::compileProgram(GlslTarget::Desktop330, body, err, {}, &cache), 0u);
  }
  fs::remove_all(dir);
}

// ---- what the renderer leaves out ----

TEST(DesktopRenderer, DrawsWhatIsInViewAndSkipsWhatIsNot) {
  SD_OFFSCREEN_GL(gl, 64, 64);
  std::string err;
  {
    // Declared after the GL context, so it is destroyed before the context closes; what it holds
    // in GL can then still be released.
    app::desktop::Renderer renderer;
    // Shadow maps would bring passes of their own, and the test is about the draws of the view.
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    // Draw calls for a camera at the origin looking along +z and one box placed by `box`.
    auto drawCalls = [&](std::function<void(engine::GameObject&)> box) {
      testing_support::TestGame g([&](engine::Scene& s) {
        auto& cam = s.createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>().fieldOfView = 60;
        if (!box) return;
        auto& o = s.createObject("Box");
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = engine::makeBoxMesh();
        r.setMaterial(engine::makeMaterial("Paint", {1, 0, 0, 1}));
        r.castShadows = false;
        box(o);
      });
      g.engine.screen().width = 64;
      g.engine.screen().height = 64;
      renderer.draw(&g.scene(), particles, 64, 64);
      return renderer.drawCalls();
    };
    // The count with no box at all, whatever the background takes. The checks below are relative
    // to it, so they hold if that number changes.
    const int empty = drawCalls(nullptr);
    auto at = [](Vec3 pos, Vec3 scale = Vec3(1)) {
      // Captures by copy, since the returned function is called after at() has ended and its
      // parameters are gone.
      return [=](engine::GameObject& o) {
        o.transform().setPosition(pos);
        o.transform().setLocalScale(scale);
      };
    };
    EXPECT_EQ(drawCalls(at({0, 0, 10})), empty + 1);
    EXPECT_EQ(drawCalls(at({0, 0, -10})), empty) << "behind the camera";
    EXPECT_EQ(drawCalls(at({0, 0, 2000})), empty) << "past the far plane";
    // At z = 10 a square view of 60 degrees reaches 10 * tan(30) = 5.8 to either side, so x = -30
    // is far outside. The box below, 20 long about x = -14, ends at -4 and is inside: culling must
    // go by the extent and not by the centre.
    EXPECT_EQ(drawCalls(at({-30, 0, 10})), empty) << "well left of the view";
    // A long box whose centre is outside the view but whose end reaches into it.
    EXPECT_EQ(drawCalls(at({-14, 0, 10}, {20, 1, 1})), empty + 1);
  }
}

// What a scene shows is made on its first frame, so that nothing is uploaded or built when it
// first comes into view in the middle of a race, and kept while the scene still shows it.
TEST(DesktopRenderer, MakesAScenesMeshesAndProgramsOnItsFirstFrameAndKeepsThem) {
  SD_OFFSCREEN_GL(gl, 64, 64);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    engine::GameObject* behind = nullptr;
    testing_support::TestGame g([&](engine::Scene& s) {
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>().fieldOfView = 60;
      auto box = [&](const char* name, Vec3 pos, engine::MaterialPtr mat) -> engine::GameObject& {
        auto& o = s.createObject(name);
        o.transform().setPosition(pos);
        auto& r = o.addComponent<engine::MeshRenderer>();
        // Each call makes a mesh of its own, so the two boxes stand for two buffers; a shared mesh
        // would make the counts below 1.
        r.mesh = engine::makeBoxMesh();
        r.setMaterial(std::move(mat));
        return o;
      };
      box("Ahead", {0, 0, 10}, engine::makeMaterial("Paint", {1, 0, 0, 1}, 0.6f));
      // Behind the camera, in a finish nothing in view has: matte.
      behind = &box("Behind", {0, 0, -10}, engine::makeMaterial("Dull", {0, 1, 0, 1}, 0.05f));
    });
    g.engine.screen().width = 64;
    g.engine.screen().height = 64;
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) renderer.draw(&g.scene(), particles, 64, 64);
    };
    frames(1);
    // Taken after the first frame, when everything the scene shows should have been made. The box
    // then moves into view, and an unchanged count shows that nothing was put off until it was
    // seen.
    const size_t builds = renderer.meshBuilds();
    EXPECT_EQ(renderer.meshBuffers(), 2u) << "the box out of view is uploaded too";
    behind->transform().setPosition({0, 0, 12});
    frames(1);
    EXPECT_EQ(renderer.meshBuilds(), builds) << "coming into view builds nothing";
    behind->transform().setPosition({0, 0, -10});
    // A long run of frames gives any clearing of unused buffers time to act. Out of view but
    // active, the box must keep its buffer; the same 900 frames after it is switched off must
    // release it.
    frames(900);
    EXPECT_EQ(renderer.meshBuffers(), 2u) << "kept while out of view";
    behind->setActive(false);
    frames(900);
    EXPECT_EQ(renderer.meshBuffers(), 1u) << "let go once nothing shows it";
  }
}

TEST(DesktopRenderer, HidesOrHoldsTheViewUnderAFullWindowPanel) {
  SD_OFFSCREEN_GL(gl, 128, 72);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    engine::Image* cover = nullptr;
    engine::GameObject* box = nullptr;
    testing_support::TestGame g([&](engine::Scene& s) {
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>().background = {0, 0, 1, 1};
      box = &s.createObject("Box");
      box->transform().setPosition({0, 0, 5});
      auto& r = box->addComponent<engine::MeshRenderer>();
      r.mesh = engine::makeBoxMesh({3, 3, 3});
      r.setMaterial(engine::makeMaterial("Paint", {1, 0, 0, 1}));
      auto& canvas = scenes::ui::canvas(s);
      cover =
          scenes::ui::fullPanel(s, canvas, "Cover", {0, 0, 0, 0.5f}).getComponent<engine::Image>();
    });
    // The canvas's shape, so that a full panel covers the whole window.
    g.engine.screen().width = 128;
    g.engine.screen().height = 72;
    auto frame = [&] {
      // The cover has to be set before the draw, as that is where it takes effect. It is worked
      // out anew each frame, so a change of the panel's colour counts from the next picture on.
      renderer.setCover(app::desktop::interfaceCover(g.scene(), g.engine.screen()), &g.scene());
      renderer.draw(&g.scene(), particles, 128, 72);
      return app::desktop::readFramebufferRgb(128, 72);
    };
    // The red byte of the middle pixel, (64, 36) of 128 by 72, with green and blue behind it. The
    // pointer is into the vector passed in, so that vector has to be a named one that lives on.
    const auto centre = [](const std::vector<uint8_t>& px) { return &px[(36 * 128 + 64) * 3]; };
    // Half see-through: drawn as usual.
    auto seen = frame();
    EXPECT_GT(renderer.drawCalls(), 1);
    EXPECT_GT(centre(seen)[0], 60);
    // Nearly opaque: drawn once, then the same picture again even when the scene moves on;
    // a reduced view keeps its own picture rather than a copy.
    cover->color.w = 0.85f;
    auto first = frame();
    box->transform().setPosition({0, 0, 50});
    auto held = frame();
    // One call puts the kept picture back. The box has moved from z = 5 to z = 50 meanwhile, so an
    // equal picture can't have come from drawing the scene again.
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(held, first);
    renderer.setRenderScale(0.5f);
    // Going back to half see-through, with the box near again, makes the view be drawn at the new
    // scale first. The picture held afterwards is then one of the reduced view.
    cover->color.w = 0.5f;
    box->transform().setPosition({0, 0, 5});
    frame();
    cover->color.w = 0.85f;
    auto firstReduced = frame();
    box->transform().setPosition({0, 0, 50});
    EXPECT_EQ(frame(), firstReduced);
    EXPECT_EQ(renderer.drawCalls(), 1);
    renderer.setRenderScale(1);
    // Opaque enough: not drawn at all, the camera's background instead.
    cover->color.w = 0.95f;
    auto hidden = frame();
    EXPECT_EQ(renderer.drawCalls(), 0);
    // The panel is not part of these pictures: the camera's blue seen through black at 0.95 would
    // be down to about 13 of 255, not above 200.
    EXPECT_GT(centre(hidden)[2], 200);
    EXPECT_LT(centre(hidden)[0], 20);
    // Gone: the view is drawn afresh (the box has moved away).
    cover->gameObject().setActive(false);
    // With the panel gone the held picture must be dropped too. The box is still at z = 50, so a
    // fresh picture has to differ from `first`.
    auto fresh = frame();
    EXPECT_GT(renderer.drawCalls(), 1);
    EXPECT_NE(fresh, first);
    // A panel that leaves a margin, or has rounded corners, hides nothing.
    cover->gameObject().setActive(true);
    cover->cornerRadius = 12;
    // The colour is still at 0.95, which hid the view a moment ago, so the rounded corners alone
    // bring the cover to 0: the scene would show through at them.
    EXPECT_EQ(app::desktop::interfaceCover(g.scene(), g.engine.screen()), 0);
  }
}

TEST(DesktopRenderer, SmallLampsGlowBeyondTheirEdges) {
  SD_OFFSCREEN_GL(gl, 96, 96);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    engine::MeshRenderer* lamp = nullptr;
    testing_support::TestGame g([&](engine::Scene& s) {
      s.renderSettings() = {};
      // Sky and fog are black and the ambient light faint, so that light found around the bulb
      // comes from the bulb.
      s.renderSettings().skyTop = s.renderSettings().skyHorizon = s.renderSettings().fogColor = {};
      s.renderSettings().ambient = {0.02f, 0.02f, 0.03f};
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>().fieldOfView = 30;
      auto& o = s.createObject("Lamp");
      o.transform().setPosition({0, 0, 6});
      lamp = &o.addComponent<engine::MeshRenderer>();
      lamp->mesh = engine::makeSphereMesh(0.2f);
      lamp->setMaterial(engine::makeMaterial("Bulb", {1, 0.8f, 0.3f, 1}));
    });
    g.engine.screen().width = g.engine.screen().height = 96;
    auto ringBrightness = [&] {
      renderer.draw(&g.scene(), particles, 96, 96);
      auto px = app::desktop::readFramebufferRgb(96, 96);
      // Just outside the bulb (about 6 pixels across): a ring 10-14 pixels from its centre.
      int sum = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
          // Squared distances spare a square root: 100 and 196 are the squares of 10 and 14.
          int d2 = (x - 48) * (x - 48) + (y - 48) * (y - 48);
          if (d2 >= 100 && d2 <= 196) sum += px[(y * 96 + x) * 3];
        }
      return sum;
    };
    const int plain = ringBrightness();
    lamp->material().emissive = true;
    // The ring holds about pi * (196 - 100) = 300 pixels, so 2000 more asks for some 7 levels of
    // red a pixel on average.
    EXPECT_GT(ringBrightness(), plain + 2000);
  }
}

// Point lights light each draw by the nearest that reach it: two boxes with three lamps each
// are lit alike, whichever lamps come first in the scene (a frame takes more lamps than one
// draw does), and lamps stacked together light as one of their summed intensity.
TEST(DesktopRenderer, PointLightsLightWhatTheyReach) {
  SD_OFFSCREEN_GL(gl, 128, 48);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    testing_support::TestGame g([&](engine::Scene& s) {
      s.renderSettings() = {};
      s.renderSettings().ambient = {0.02f, 0.02f, 0.02f};
      s.renderSettings().skyTop = s.renderSettings().skyHorizon = {};
      s.renderSettings().groundColor = s.renderSettings().fogColor = {};
      s.renderSettings().fogDensity = 0;
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>().fieldOfView = 40;
      for (float x : {-4.0f, 4.0f}) {
        auto& b = s.createObject(x < 0 ? "Left" : "Right");
        b.transform().setPosition({x, 0, 14});
        auto& r = b.addComponent<engine::MeshRenderer>();
        r.mesh = engine::makeBoxMesh({2, 2, 2});
        r.setMaterial(engine::makeMaterial("Grey", {0.8f, 0.8f, 0.8f, 1}, 0.0f));
      }
      auto lamp = [&](const std::string& name, engine::Vec3 at, float intensity, bool on) {
        auto& o = s.createObject(name);
        o.transform().setPosition(at);
        auto& l = o.addComponent<engine::Light>();
        l.type = engine::Light::Type::Point;
        l.color = {1, 1, 1};
        l.intensity = intensity;
        // Short enough that a lamp before one box can't reach the other: the left box's lamps are
        // at x = -2.6 at the furthest right, and the right box begins at x = 3.
        l.range = 3.5f;
        o.setActive(on);
      };
      // Three lamps apart before each box, the left box's first.
      const engine::Vec3 apart[3] = {{-1.4f, -1, 12.2f}, {1.4f, -1, 12.2f}, {0, 1.6f, 12.2f}};
      // The order matters: the left box's three come first in the scene. A renderer that took the
      // first few lamps for every draw would light the left box and leave the right one dark.
      for (float x : {-4.0f, 4.0f})
        for (int i = 0; i < 3; ++i)
          lamp((x < 0 ? "L" : "R") + std::to_string(i), apart[i] + engine::Vec3(x, 0, 0), 0.8f,
               true);
      // A lamp before the left box, and three stacked within a metre about the same place.
      lamp("One", {-4, 0.4f, 12.2f}, 1.5f, false);
      // Their heights 0, 0.4 and 0.8 average to the single lamp's 0.4, and 3 * 0.5 is its
      // intensity 1.5. Both sets start switched off and are compared in turn.
      for (int i = 0; i < 3; ++i)
        lamp("Stacked" + std::to_string(i), {-4, 0.4f * static_cast<float>(i), 12.2f}, 0.5f, false);
    });
    g.engine.screen().width = 128;
    g.engine.screen().height = 48;
    // The red of each box's face.
    auto brightness = [&](int side) {
      renderer.draw(&g.scene(), particles, 128, 48);
      auto px = app::desktop::readFramebufferRgb(128, 48);
      // The middle of each box's face: at z = 13 a 40 degree view is 13 * tan(20) = 4.7 high to
      // either side, so x = 4 falls 4 / 4.7 * 24 = 20 pixels from the centre column 64. The sum
      // covers 6 by 6 = 36 pixels there, hence the factor 36 in the limits.
      int x0 = side < 0 ? 44 : 84, sum = 0;
      for (int y = 21; y < 27; ++y)
        for (int x = x0 - 3; x < x0 + 3; ++x) sum += px[(y * 128 + x) * 3];
      return sum;
    };
    const int left = brightness(-1), right = brightness(1);
    EXPECT_GT(left, 36 * 40) << "the lamps light their box";
    EXPECT_NEAR(right, left, left / 20) << "each box is lit by its own three";

    for (int i = 0; i < 3; ++i) {
      g.object("L" + std::to_string(i)).setActive(false);
      g.object("R" + std::to_string(i)).setActive(false);
    }
    // What is left with the six lamps off. The comparison at the end allows 2% of what the lamp
    // adds to this, not of the whole, so ambient light can't hide a difference.
    const int dark = brightness(-1);
    g.object("One").setActive(true);
    const int one = brightness(-1);
    EXPECT_GT(one, dark + 36 * 20);
    g.object("One").setActive(false);
    for (int i = 0; i < 3; ++i) g.object("Stacked" + std::to_string(i)).setActive(true);
    EXPECT_NEAR(brightness(-1), one, (one - dark) / 50)
        << "three lamps stacked light as the one of their summed intensity";
  }
}

TEST(DesktopRenderer, APuffThatFillsTheViewFadesOut) {
  SD_OFFSCREEN_GL(gl, 64, 64);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    testing_support::TestGame g([&](engine::Scene& s) {
      s.renderSettings() = {};
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>().fieldOfView = 60;
      auto& o = s.createObject("Smoke");
      auto& ps = o.addComponent<engine::ParticleSystem>();
      ps.kind = engine::ParticleSystem::Kind::Smoke;
      ps.startColor = ps.endColor = {0.9f, 0.1f, 0.1f, 1};
      ps.rate = 200;
      ps.lifetime = 2;
      // Without speed the puffs stay where they are emitted, so the distance of the object is the
      // distance of the smoke.
      ps.speed = 0;
      ps.size = 1.0f;
    });
    g.engine.screen().width = g.engine.screen().height = 64;
    // How far the frame is from the one without the smoke.
    app::desktop::ParticleSimulator none;
    renderer.draw(&g.scene(), none, 64, 64);
    const auto empty = app::desktop::readFramebufferRgb(64, 64);
    auto changeAt = [&](float z) {
      g.object("Smoke").transform().setPosition({0, 0, z});
      // New for each distance; particles emitted at the former place would otherwise still be in
      // the picture. Thirty steps of 1/60 s at a rate of 200 make about 100 puffs, none of them
      // past its lifetime of 2.
      app::desktop::ParticleSimulator particles;
      for (int i = 0; i < 30; ++i) particles.update(g.scene(), 1.0f / 60);
      renderer.draw(&g.scene(), particles, 64, 64);
      auto px = app::desktop::readFramebufferRgb(64, 64);
      int sum = 0;
      for (size_t i = 0; i < px.size(); ++i) sum += std::abs(px[i] - empty[i]);
      return sum;
    };
    const int far = changeAt(6);
    // At 0.6 the view is 0.6 * tan(30) = 0.35 to either side, so a puff of size 1 covers all of
    // it.
    const int near = changeAt(0.6f);
    EXPECT_GT(far, 64 * 64 * 2) << "a puff away from the camera is drawn";
    EXPECT_LT(near, far / 4) << "one over the whole view is not: " << near << " against " << far;
  }
}

// A red box standing on a grey floor in the sun, seen from `eye`; returns the floor.
engine::MeshRenderer& boxOnAFloor(engine::Scene& s, engine::Vec3 eye, engine::Vec3 at) {
  // No "_Mirror" is set here: the floor is plain until a test sets it, so that the same scene can
  // be drawn before and after. The scene owns the floor, and the returned reference is good while
  // the scene keeps it.
  auto& cam = s.createObject("Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(eye);
  cam.transform().lookAt(at);
  cam.addComponent<engine::Camera>().fieldOfView = 60;
  s.createObject("Sun").addComponent<engine::Light>();
  auto& box = s.createObject("Box");
  // Half of its height of 2 is 1, so the box's underside floats 0.1 above the floor and the two
  // faces don't fight for the same depth.
  box.transform().setPosition({0, 1.1f, 0});
  auto& r = box.addComponent<engine::MeshRenderer>();
  r.mesh = engine::makeBoxMesh({2, 2, 2});
  r.castShadows = false;
  r.setMaterial(engine::makeMaterial("Paint", {1, 0, 0, 1}));
  auto& floor = s.createObject("Floor").addComponent<engine::MeshRenderer>();
  floor.mesh = engine::makePlaneMesh({20, 20});
  floor.castShadows = false;
  floor.setMaterial(engine::makeMaterial("Floor", {0.3f, 0.3f, 0.3f, 1}, 0.6f));
  return floor;
}

TEST(DesktopRenderer, AMirroringFloorShowsWhatStandsOnIt) {
  SD_OFFSCREEN_GL(gl, 96, 96);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    engine::MeshRenderer* floor = nullptr;
    testing_support::TestGame g([&](engine::Scene& s) {
      floor = &boxOnAFloor(s, {0, 1.5f, -5}, {0, 0, 0});
    });
    g.engine.screen().width = g.engine.screen().height = 96;
    // How much redder than it is green the floor below the box is (image rows from the top).
    auto redBelow = [&] {
      renderer.draw(&g.scene(), particles, 96, 96);
      auto px = app::desktop::readFramebufferRgb(96, 96);
      // Red less green is close to nothing on a grey floor however bright it is, so the sum
      // answers to the box's colour and not to the light. It covers 24 by 16 pixels, and the check
      // asks for 30 levels more on each, on average.
      int sum = 0;
      for (int y = 80; y < 96; ++y)
        for (int x = 36; x < 60; ++x) sum += px[(y * 96 + x) * 3] - px[(y * 96 + x) * 3 + 1];
      return sum;
    };
    const int plain = redBelow();
    floor->material().setFloat("_Mirror", 0.6f);
    EXPECT_GT(redBelow(), plain + 24 * 16 * 30);
  }
}

TEST(DesktopRenderer, WhatStandsOnAMirrorIsLitAsWithoutIt) {
  SD_OFFSCREEN_GL(gl, 96, 96);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    engine::MeshRenderer* floor = nullptr;
    // From above, so that the box's top, lit by the sun, fills much of the view.
    testing_support::TestGame g([&](engine::Scene& s) {
      floor = &boxOnAFloor(s, {0, 6, -4}, {0, 1, 0});
    });
    g.engine.screen().width = g.engine.screen().height = 96;
    renderer.draw(&g.scene(), particles, 96, 96);
    const auto before = app::desktop::readFramebufferRgb(96, 96);
    // The reflection is drawn lit by a sun turned upside down, and its program may still be
    // bound when the box itself is drawn.
    floor->material().setFloat("_Mirror", 0.6f);
    renderer.draw(&g.scene(), particles, 96, 96);
    const auto after = app::desktop::readFramebufferRgb(96, 96);
    int boxPixels = 0, changed = 0;
    // Pixels of the box are picked from the picture without the mirror, as much redder than green.
    // The grey floor fails that test, which keeps out the pixels that are meant to change.
    for (size_t i = 0; i + 2 < before.size(); i += 3)
      if (before[i] > before[i + 1] + 60) {
        ++boxPixels;
        // A few levels of rounding are let through, and below 2% of the box's pixels may differ by
        // more, as its edges border on the changed floor.
        if (std::abs(int(before[i]) - int(after[i])) > 3) ++changed;
      }
    EXPECT_GT(boxPixels, 400);
    EXPECT_LE(changed, boxPixels / 50) << "the box is lit as it is without the mirror";
  }
}

// ---- sound ----

using Kind = engine::AudioClip::Kind;

// Looks at the left channel alone, the even samples of the interleaved pairs. Zero counts as not
// negative, so silence gives 0, as does a buffer of one frame or none. A plain tone crosses twice
// in each period, so the count grows with the pitch.
int zeroCrossings(const std::vector<float>& stereo) {
  int n = 0;
  for (size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0) != (stereo[i] < 0);
  return n;
}

TEST(DesktopAudio, EveryClipIsSynthesisedAndBounded) {
  for (Kind k : {Kind::Engine, Kind::HighRevs, Kind::Click, Kind::Explosion, Kind::Countdown,
                 Kind::Win, Kind::Lose, Kind::Music, Kind::Custom}) {
    auto s = app::desktop::synthesizeClip(k, 3.0f, 48000);
    ASSERT_FALSE(s.empty());
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // The lower limit catches a clip that is silent, the upper one a clip that would be cut off at
    // full scale.
    EXPECT_GT(peak, 0.05f) << static_cast<int>(k);
    EXPECT_LE(peak, 1.0f) << static_cast<int>(k);
  }
  // The countdown beeps once a second for its length.
  EXPECT_EQ(app::desktop::synthesizeClip(Kind::Countdown, 10, 1000).size(), 10000u);
}

TEST(DesktopAudio, MixerFollowsPitchVolumeAndStops) {
  app::desktop::Mixer mixer(48000);
  auto clip = std::make_shared<const std::vector<float>>(
      app::desktop::synthesizeClip(Kind::Engine, 2, 48000));
  // Key and play count are the same in each call, so successive submits describe one voice whose
  // pitch and volume change.
  auto voice = [&](float pitch, float volume) {
    app::desktop::VoiceState v;
    v.key = 7;
    v.playCount = 1;
    v.samples = clip;
    v.pitch = pitch;
    v.volume = volume;
    v.loop = true;
    return v;
  };
  // 4800 frames of two samples each, a tenth of a second at 48000.
  std::vector<float> out(2 * 4800);
  mixer.submit({voice(1, 1)}, 1);
  mixer.mix(out.data(), 4800, 2);
  // Writes over the first buffer, so that the count is taken from a voice already under way and
  // not from its start.
  mixer.mix(out.data(), 4800, 2);
  int slow = zeroCrossings(out);
  mixer.submit({voice(2, 1)}, 1);
  mixer.mix(out.data(), 4800, 2);
  int fast = zeroCrossings(out);
  // Twice the pitch should give about twice the crossings; asking for one and a half times leaves
  // room for where the buffer cuts the wave.
  EXPECT_GT(fast, slow * 3 / 2) << slow << " " << fast;  // the revs raise the pitch

  // The listener volume at 0 silences it after a short fade; a stopped source goes.
  mixer.submit({voice(1, 1)}, 0);
  mixer.mix(out.data(), 4800, 2);
  // The fade falls into the buffer before this one, which is overwritten here, and the check sees
  // what follows it.
  mixer.mix(out.data(), 4800, 2);
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 1e-4f);
  mixer.submit({}, 1);
  mixer.mix(out.data(), 4800, 2);
  mixer.mix(out.data(), 4800, 2);
  EXPECT_EQ(mixer.playing(), 0u);
}

TEST(DesktopAudio, ClipsAreMadeOnTheWorkerWhenFirstAsked) {
  SDL_SetMainReady();
  // SDL without any subsystem. The output object is in a block of its own so that it is gone
  // before SDL_Quit().
  ASSERT_EQ(SDL_Init(0), 0);
  engine::Log log;
  {
    app::desktop::AudioOutput out(log);
    // Asked for once, made once; the same samples as synthesising them directly.
    auto first = out.clip(Kind::Countdown, 4.0f, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, app::desktop::synthesizeClip(Kind::Countdown, 4.0f, 48000));
    // Compares the pointers, not the samples: a second request must hand out the very clip that
    // was made before.
    EXPECT_EQ(out.clip(Kind::Countdown, 4.0f), first);
    // Another length of countdown is another clip.
    auto longer = out.clip(Kind::Countdown, 6.0f, true);
    ASSERT_TRUE(longer);
    EXPECT_GT(longer->size(), first->size());
  }
  SDL_Quit();
}

TEST(DesktopAudio, NoSoundDeviceMeansDummyDriverQuietlyAndOneNotice) {
  std::string why;
  if (app::desktop::soundOutputLikely(why)) GTEST_SKIP() << "this machine has a sound output";
  EXPECT_FALSE(why.empty());
  // Whatever alsa-lib would print goes to stderr; catch it in a file.
  fs::path errFile = fs::temp_directory_path() / ("sd_stderr_" + std::to_string(getpid()));
  // Text still buffered belongs to the real stderr, so it is flushed before descriptor 2 is
  // pointed at the file. The descriptor is swapped, not the stream, because a C library prints
  // through it directly.
  std::fflush(stderr);
  int saved = dup(2);
  FILE* f = std::fopen(errFile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  dup2(fileno(f), 2);
  engine::Log log;
  bool dummy = false;
  SDL_SetMainReady();
  if (SDL_Init(0) == 0) {
    app::desktop::AudioOutput out(log);
    // Copied out because the output object ends with this block, while the checks wait until
    // stderr is back.
    dummy = out.dummy();
  }
  SDL_Quit();
  // Flushed before the swap back so that late text still lands in the file. The real stderr
  // returns ahead of the checks, so that their failure messages are seen.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(f);
  std::ifstream in(errFile);
  std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(errFile);
  EXPECT_TRUE(dummy);
  EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
  int notices = 0;
  for (const std::string& l : log.lines()) notices += l.find("plays silently") != std::string::npos;
  EXPECT_EQ(notices, 1);
}

// ---- input ----

SDL_Event mouseButton(bool down, int x, int y) {
  // Zeroed first, so that fields not set here hold no chance values. `which` 0 is an ordinary
  // mouse; SDL marks mouse events made from touches with an id of its own.
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  return e;
}

TEST(DesktopInput, KeysMapToTheEngine) {
  using engine::Key;
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_w), Key::W);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_UP), Key::Up);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_SPACE), Key::Space);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_LSHIFT), Key::LeftShift);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_ESCAPE), Key::Escape);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_F11), Key::F11);
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_KP_ENTER), Key::Enter);
  // A key the engine has no name for comes out as Unknown.
  EXPECT_EQ(app::desktop::keyFromSdl(SDLK_CAPSLOCK), Key::Unknown);
}

TEST(DesktopInput, PointerIsFlippedAndScaledToDrawablePixels) {
  engine::Input in;
  app::desktop::InputFeeder feeder(in);
  feeder.setSizes(1280, 720, 640, 360);  // a window at twice the pixel density
  feeder.handle(mouseButton(true, 100, 50));
  in.readFrame();
  // The window's (100, 50) is (200, 100) in drawable pixels, and counted from the bottom y is 720
  // - 100 = 620.
  EXPECT_EQ(in.mousePosition(), Vec2(200, 620));
  EXPECT_TRUE(in.getMouseButtonDown(0));

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 991;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  feeder.handle(f);
  in.readFrame();
  ASSERT_EQ(in.touchCount(), 1);
  // SDL gives fingers as fractions of the window, so the pixel density plays no part: 0.25 * 1280
  // = 320 and (1 - 0.75) * 720 = 180.
  EXPECT_EQ(in.getTouch(0).position, Vec2(320, 180));
}

TEST(DesktopInput, OverlayKeepsPressesFromTheGame) {
  engine::Input in;
  app::desktop::InputFeeder feeder(in);
  feeder.setSizes(1280, 720, 1280, 720);
  feeder.handle(mouseButton(true, 10, 10));  // held when the overlay comes up
  in.readFrame();
  // The button is down as the block starts, and its release arrives during it. The game must still
  // see the button up, or it would stay held for good; the new press must reach takeBlockedPress()
  // instead of the game.
  feeder.setPointerBlocked(true);
  feeder.handle(mouseButton(false, 10, 10));
  feeder.handle(mouseButton(true, 1200, 40));
  in.readFrame();
  EXPECT_FALSE(in.getMouseButton(0));
  EXPECT_FALSE(in.getMouseButtonDown(0));
  auto press = feeder.takeBlockedPress();
  ASSERT_TRUE(press.has_value());
  // Blocked presses are in the same flipped pixels as the mouse position: 720 - 40 = 680.
  EXPECT_EQ(*press, Vec2(1200, 680));
}

TEST(DesktopInput, ControllerTriggersArePedals) {
  engine::Input in;
  app::desktop::InputFeeder feeder(in);
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 30000;
  feeder.handle(e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_UP;
  feeder.handle(k);  // the keyboard's up held as well
  // The trigger and the up key both stand for Up. Letting go of one must not release the key while
  // the other is held, so each source has to be kept track of apart.
  e.caxis.value = 0;
  feeder.handle(e);
  in.readFrame();
  EXPECT_TRUE(in.getKey(engine::Key::Up));  // still held by the keyboard
  EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
}

// ---- particles ----

TEST(DesktopParticles, EmitBurstAndDieOutWithoutTouchingTheGamesRandom) {
  testing_support::TestGame g([](engine::Scene& s) {
    auto& ps = s.createObject("Smoke").addComponent<engine::ParticleSystem>();
    ps.kind = engine::ParticleSystem::Kind::Smoke;
    ps.rate = 100;
    ps.lifetime = 0.5f;
  });
  // A second game that runs no particles. If the simulator drew from the game's random numbers,
  // the next number of the first game would no longer match this one's.
  testing_support::TestGame control([](engine::Scene&) {});
  app::desktop::ParticleSimulator sim;
  for (int i = 0; i < 30; ++i) sim.update(g.scene(), 1.0f / 60);
  // Half a second at a rate of 100 emits about 50, so 20 is a loose lower limit.
  EXPECT_GT(sim.count(), 20u);
  auto* ps = g.object("Smoke").getComponent<engine::ParticleSystem>();
  // With steady emission off, growth in the count can come from the burst alone, and the step of a
  // millisecond leaves the older ones little time to die.
  ps->emitting = false;
  size_t before = sim.count();
  ps->burst();
  sim.update(g.scene(), 0.001f);
  EXPECT_GT(sim.count(), before);
  // Two seconds, well past the lifetime of half a second.
  for (int i = 0; i < 120; ++i) sim.update(g.scene(), 1.0f / 60);
  EXPECT_EQ(sim.count(), 0u);
  EXPECT_EQ(g.engine.random().next(), control.engine.random().next());
}

// ---- the run itself ----

TEST(DesktopRun, RejectsBadSizesAsUsage) {
  testing_support::TestGame g([](engine::Scene&) {});
  app::DesktopOptions o;
  o.width = 0;
  EXPECT_EQ(app::runDesktop(g.engine, o), app::kDesktopUsage);
  // Put back to a good width, so that the render scale is what the second call is refused for.
  o.width = 1280;
  o.renderScale = 3;
  EXPECT_EQ(app::runDesktop(g.engine, o), app::kDesktopUsage);
}

TEST(DesktopReport, PercentilesAndMemory) {
  std::vector<double> v;
  for (int i = 1; i <= 100; ++i) v.push_back(i);
  // With 1 to 100 the value at rank 50 is returned as it is; interpolating in the middle would
  // give 50.5. No values at all give 0.
  EXPECT_EQ(app::desktop::percentile(v, 50), 50);
  EXPECT_EQ(app::desktop::percentile(v, 99), 99);
  EXPECT_EQ(app::desktop::percentile({}, 50), 0);
  EXPECT_GT(app::desktop::residentMegabytes(), 1);
  EXPECT_GT(app::desktop::msSinceProcessStart(), 0);
}

}  // namespace
