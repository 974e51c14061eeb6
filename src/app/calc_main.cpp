#include "cli/cli.hpp"

#include <iostream>

int main(int argc, char **argv) {
    return haldren::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
