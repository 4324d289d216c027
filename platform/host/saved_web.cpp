// The browser host's hand-over of the viewer's files (in place of
// saved.cpp): the file in the page's in-memory file system becomes a
// download of the same bytes under the same name, and leaves the file
// system (nobody else would ever read it there).
#include "platform/host/saved.h"

#include <emscripten.h>

EM_JS(void, page_offer_file, (const char* path), {
  const where = UTF8ToString(path);
  const bytes = FS.readFile(where);
  FS.unlink(where);
  if (Module["onFileSaved"]) Module["onFileSaved"](where.split("/").pop(), bytes);
});

void host_file_saved(const std::string& path) { page_offer_file(path.c_str()); }
