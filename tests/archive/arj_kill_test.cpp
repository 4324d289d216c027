// A run killed while it writes a member: the reader, in a child process, is
// killed outright (SIGKILL) in the middle of its n-th block write, for every
// n. Whatever it left, no member's name holds a partial file: a name is
// either absent or holds the whole member.
#include <signal.h>

#include <cstdio>
#include <string>

#include "arj_fixture.h"
#include "archive/arj.h"
#include "archive/environ.h"
#include "tests/support/process.h"

using namespace arjtest;

namespace {

int kill_at;  // the write to cut short (0: none); the child counts writes
int writes;

void write_then_maybe_die(FILE* f, const void* buf, size_t n) {
  if (++writes != kill_at) return;
  std::fwrite(buf, 1, n / 2, f);
  std::fflush(f);
  raise(SIGKILL);
}

// Extracts arc into out in a child: its exit code, or 128 + SIGKILL. A
// child that was not killed prints how many writes it made.
support::Result extract_in_child(const std::string& arc, const std::string& out, int at) {
  return support::run_child([&] {
    kill_at = at;
    arj::set_write_hook(write_then_maybe_die);
    std::string prefix = out + "/";
    arj::extract_archive(arc.c_str(), prefix.c_str());
    std::printf("%d", writes);
  });
}

}  // namespace

TEST(ArchiveKill, NoMemberNameEverHoldsAPartialFile) {
  TempDir work;
  struct Original {
    std::string name;
    Bytes data;
  } files[] = {
      {"big.txt", text_data(300000, 31)},   // packed: many dictionary flushes
      {"table.bin", binary_data(60000, 32)},
      {"stored.bin", noise(600000, 33)},    // stored: blocks of 256 KB
      {"small.txt", text_data(900, 34)},
  };
  for (const Original& f : files) write_file(work / f.name, f.data);
  arjtest::arj({"a", "-m1", "t.arj", "big.txt", "table.bin"}, work.path);
  arjtest::arj({"a", "-m0", "t.arj", "stored.bin", "small.txt"}, work.path);

  TempDir dry;
  support::Result r = extract_in_child(work / "t.arj", dry.path, 0);
  ASSERT_EQ(r.status, 0);
  const int total = std::stoi(r.out);
  ASSERT_GT(total, 8);

  for (int at = 1; at <= total; at++) {
    SCOPED_TRACE("killed in write " + std::to_string(at));
    TempDir out;
    ASSERT_EQ(extract_in_child(work / "t.arj", out.path, at).status, 128 + SIGKILL);
    int partial = 0;
    for (const std::string& n : list_dir(out.path)) {
      const Original* o = nullptr;
      for (const Original& f : files)
        if (f.name == n) o = &f;
      if (!o) {
        // The member being written, under a name no member has.
        EXPECT_EQ(n.rfind(".quillon-", 0), 0u) << n;
        partial++;
        continue;
      }
      EXPECT_TRUE(read_file(out / n) == o->data) << n << " holds a partial file";
    }
    EXPECT_EQ(partial, 1);
  }
}
