#include <csignal>
#include <exception>
#include <iostream>

#include "app/cli.hpp"
#include "scenes/build_list.hpp"
#include "scenes/content.hpp"
#include "scenes/vehicles.hpp"

#if defined(SD_HAVE_DESKTOP) && __has_include("app/desktop/desktop.hpp")
#include "app/desktop/desktop.hpp"
#define SD_DESKTOP_FRONT_END 1
#endif

int main(int argc, char** argv) {
  app::installQuitSignals();
  // Past a file-size limit a write fails with EFBIG instead of ending the game: the store keeps
  // the change queued and says so, the log drops the line.
  std::signal(SIGXFSZ, SIG_IGN);
  app::DesktopRunner desktop;
#ifdef SD_DESKTOP_FRONT_END
  desktop = [](engine::Engine& engine, const app::DesktopOptions& options) {
    // The vehicle models' meshes are made while the window opens; a headless run or a prefs
    // command makes only those it needs, when it needs them.
    std::future<void> meshes = scenes::warmVehicleMeshes();
    return app::runDesktop(engine, options);
  };
#endif
  try {
    // Content that doesn't pass its check stops the start before anything is built.
    scenes::content::checkContent();
  } catch (const scenes::content::ContentError& e) {
    std::cerr << "sprintduel: " << e.what() << "\n";
    return 3;
  }
  try {
    return app::runCli(argc, argv, std::cout, std::cerr, scenes::gameBuildList(), desktop);
  } catch (const std::exception& e) {
    std::cerr << "sprintduel: fatal error: " << e.what() << "\n";
    return 70;
  }
}
