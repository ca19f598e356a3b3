#include "app/runner/cli.h"

int main(int argc, char** argv) { return sf::runMain(argc, argv, nullptr); }
