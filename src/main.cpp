#include "lib.hpp"

int main() {
  return brevane::run();
}
