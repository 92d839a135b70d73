#include <exception>
#include <iostream>

#include "app/cli.hpp"
#include "scenes/build_list.hpp"

#if defined(SD_HAVE_DESKTOP) && __has_include("app/desktop/desktop.hpp")
#include "app/desktop/desktop.hpp"
#define SD_DESKTOP_FRONT_END 1
#endif

int main(int argc, char** argv) {
  app::installQuitSignals();
  app::DesktopRunner desktop;
#ifdef SD_DESKTOP_FRONT_END
  desktop = [](engine::Engine& engine, const app::DesktopOptions& options) {
    return app::runDesktop(engine, options);
  };
#endif
  try {
    return app::runCli(argc, argv, std::cout, std::cerr, scenes::gameBuildList(), desktop);
  } catch (const std::exception& e) {
    std::cerr << "sprintduel: fatal error: " << e.what() << "\n";
    return 70;
  }
}
