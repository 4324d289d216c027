// Files the program writes for the viewer (screenshots): where the host
// hands them over.
#pragma once
#include <string>

// A file for the viewer has been written completely at path. Natively it
// stays where it is; a browser offers it as a download.
void host_file_saved(const std::string& path);
