/*
 * Starts the game, passing a window front end only when one is built.
 */
#include "app/runner/cli.h"

#ifdef SF_HAVE_WINDOW
#include "app/window/WindowApp.h"
#endif

int main(int argc, char** argv) {
#ifdef SF_HAVE_WINDOW
  return sf::runMain(argc, argv, &sf::runWindow);
#else
  return sf::runMain(argc, argv, nullptr);
#endif
}
