/*
 * Gives tests the show's extracted data and a way to run the show and read its trace. The first
 * call of extracted_data unpacks the archive into a temporary directory and registers its removal
 * at exit; later calls return the same string.
 */
#include "tests/support/show.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "archive/arj.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace support {

namespace {
std::string extracted;
pid_t extracted_by = 0;
// At exit; not in a child that forked (death tests) and ends with exit().
void remove_extracted() {
  if (getpid() != extracted_by) return;
  std::error_code ec;
  fs::remove_all(extracted, ec);
}
}  // namespace

const std::string& extracted_data() {
  // A static's initializer runs once, so a failed or incomplete extraction is not tried again
  // either.
  static const std::string& ready = [] () -> const std::string& {
    if (!fs::exists(std::string(QUILLON_DATA) + "/quillon.pak")) return extracted;
    std::string t = make_temp_dir("data");
    // Set before the result is checked, so that an incomplete set is removed at exit too.
    extracted = t;
    extracted_by = getpid();
    std::atexit(remove_extracted);
    // The reader takes the archive from the current directory.
    fs::path was = fs::current_path();
    fs::current_path(QUILLON_DATA);
    execute_cmd((t + "/").c_str());
    fs::current_path(was);
    static const std::string none;
    return exists(t + "/screen1.pcx") && exists(t + "/zorbel.1") ? extracted : none;
  }();
  return ready;
}

int run_show(const std::string& work, const std::string& temp, const std::string& args) {
  // args goes in unquoted for the shell to split. The cd comes first, so a relative temp counts
  // from work.
  return shell("cd " + quote(work) + " && TEMP=" + quote(temp) + " " + quote(QUILLON_BIN) + " " + args +
               " >stdout.txt 2>stderr.txt");
}

std::string field(const std::string& line, const std::string& name) {
  // Quotes and colon belong to the key, so "n" does not match inside "len".
  std::string key = "\"" + name + "\":";
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  if (at < line.size() && line[at] == '"') {
    size_t end = line.find('"', at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
  }
  size_t end = at;
  while (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) ++end;
  return line.substr(at, end - at);
}

}  // namespace support
