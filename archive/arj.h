// The data archive reader: extracts every member of quillon.pak.
#pragma once
#include <string>
#include <vector>

void execute_cmd(const char* dirname);
// Output paths of the files this run's extraction wrote, in archive order.
const std::vector<std::string>& extracted_files();
