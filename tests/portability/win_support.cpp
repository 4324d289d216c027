// The data set for the in-process tests of the Windows build run under
// Wine, in place of support/show.cpp (which starts processes): extracted
// once per process into a directory of its own, removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/arj.h"
#include "tests/support/files.h"
#include "tests/support/show.h"

namespace fs = std::filesystem;

namespace support {

namespace {
std::string extracted;
void remove_extracted() {
  std::error_code ec;
  fs::remove_all(extracted, ec);
}
}  // namespace

const std::string& extracted_data() {
  static const std::string& ready = []() -> const std::string& {
    static const std::string none;
    if (!exists(std::string(QUILLON_DATA) + "/quillon.pak")) return none;
    std::string t = make_temp_dir("data");
    extracted = t;
    std::atexit(remove_extracted);
    // The reader takes the archive from the current directory.
    fs::path was = fs::current_path();
    fs::current_path(QUILLON_DATA);
    execute_cmd((t + "/").c_str());
    fs::current_path(was);
    return exists(t + "/screen1.pcx") && exists(t + "/zorbel.1") ? extracted : none;
  }();
  return ready;
}

}  // namespace support
