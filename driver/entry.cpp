#include "driver/demo.h"
#include "platform/run/exit.h"

namespace {
// Set up before every other static object of the program: the emulated PC
// takes its memory in a static initialiser, and running out there ends the
// program with its message too.
struct catch_out_of_memory {
  catch_out_of_memory() { sys_catch_out_of_memory(); }
};
__attribute__((init_priority(101))) catch_out_of_memory caught;
}  // namespace

int main(int argc, char** argv) { return quillon_main(argc, argv); }
