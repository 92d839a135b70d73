#include <cstdio>

int main() {
  std::puts("sprintduel");
  return 0;
}
