#include <cstdio>
#include <string>
#include <vector>

#include "cmd/nuvrel/run.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return nuvrel::cmd::run(args, stdout, stderr);
}
