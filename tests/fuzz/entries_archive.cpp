// The archive's fuzzed entry points. They need the archive library alone.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/arj.h"
#include "archive/decode.h"
#include "entries.h"
#include "files.h"

namespace fuzz {

namespace {

// Runs one call; a fatal error that the hook threw ends it cleanly.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const fatal_thrown&) {
  }
}

// The decoders' output: only counted.
size_t out_total;
ssize_t count_write(void*, const char*, size_t n) {
  out_total += n;
  return ssize_t(n);
}

}  // namespace

void run_arj(const uint8_t* data, size_t size, const std::string& work) {
  const std::string arc = work + "/in.pak", out = work + "/out";
  write_file(arc, data, size);
  mkdir(out.c_str(), 0700);
  const std::string prefix = out + "/";
  guarded([&] { arj::extract_archive(arc.c_str(), prefix.c_str()); });
  if (arj::outfile) {
    std::fclose(arj::outfile);
    arj::outfile = nullptr;
  }
  if (arj::arcfile) {
    std::fclose(arj::arcfile);
    arj::arcfile = nullptr;
  }
  arj::decode_release();

  // Nothing but the archive and the output directory in work, and in the
  // output directory only plain files that this run recorded as its own.
  for (const std::string& n : entries(work))
    if (n != "in.pak" && n != "out") fault("file outside the output directory", n);
  const std::vector<std::string>& ours = extracted_files();
  for (const std::string& n : entries(out)) {
    std::string path = prefix + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) fault("not a plain file", n);
    bool recorded = false;
    for (const std::string& o : ours) recorded |= o == path;
    if (!recorded) fault("file not in the extraction list", n);
    unlink(path.c_str());
  }
  // The list only grows within a run of the show; here each input is a run.
  const_cast<std::vector<std::string>&>(ours).clear();
  rmdir(out.c_str());
  unlink(arc.c_str());
}

void run_decode(const uint8_t* data, size_t size, int method, const std::string& work) {
  if (size < 8) return;
  auto le32 = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
  };
  // Up to 64 KiB of output (more than two dictionaries) keeps inputs fast.
  const int32_t origsize = int32_t(le32(0) & 0xFFFF);
  const int32_t compsize = int32_t(le32(4) & 0x7FFFFFFF);
  (void)work;  // the member is read from memory
  static cookie_io_functions_t io{nullptr, count_write, nullptr, nullptr};
  arj::arcfile = fmemopen(const_cast<uint8_t*>(data + 8), size - 8, "rb");
  arj::outfile = fopencookie(nullptr, "wb", io);
  if (!arj::arcfile || !arj::outfile) std::abort();
  out_total = 0;
  arj::file_type = 0;
  arj::host_os = 2;
  arj::origsize = origsize;
  arj::compsize = compsize;
  bool done = false;
  guarded([&] {
    if (method == 4)
      arj::decode_f();
    else
      arj::decode();
    done = true;
  });
  arj::decode_release();
  std::fflush(arj::outfile);
  long at = std::ftell(arj::arcfile);
  std::fclose(arj::outfile);
  std::fclose(arj::arcfile);
  arj::outfile = arj::arcfile = nullptr;
  if (!done) return;
  // The member's bytes and nothing beyond them; the whole output, overshot
  // by at most one match.
  if (arj::compsize < 0 || arj::compsize > compsize) fault("compsize out of range", std::to_string(arj::compsize));
  if (at < 0 || at > long(compsize) || at > long(size - 8)) fault("read past the member", std::to_string(at));
  if (out_total < size_t(origsize) || out_total >= size_t(origsize) + 256) fault("output length", std::to_string(out_total));
}

}  // namespace fuzz
