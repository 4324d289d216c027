#include "platform/run/seek.h"

#include "platform/run/run.h"

static long pending = -1;
static std::vector<seek_chapter> chapters;

void seek_request(long n) { pending = n < seek_first() ? seek_first() : n; }
long seek_first() { return 1; }
long seek_last() { return 8542; }
long seek_current() { return run_presents(); }
long seek_pending() { return pending; }
double seek_seconds_at(long n) { return n > 1 ? double(n - 1) / 30.0 : 0.0; }
const std::vector<seek_chapter>& seek_chapters() { return chapters; }
