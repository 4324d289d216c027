#include "archive/arj.h"

static std::vector<std::string> written;

void execute_cmd(const char*) {}
const std::vector<std::string>& extracted_files() { return written; }
