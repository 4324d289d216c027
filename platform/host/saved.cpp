#include "platform/host/saved.h"

// The file is already where the viewer looks: the directory the program
// was started in.
void host_file_saved(const std::string&) {}
