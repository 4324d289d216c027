// What the browser's C library lacks: a page starts no other programs (the
// recorder's video encoder). This posix_spawnp fails as on a system without
// the program, so --record takes its own error path.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
