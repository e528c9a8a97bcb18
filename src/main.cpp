#include "lib.hpp"

int main() {
  brevane::run();
}
