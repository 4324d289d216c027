// A run's private directory: made new under a parent, entered only by this
// user, and removed with what is in it on the way out. Runs share nothing:
// nothing in the parent is read, written or deleted but the run's own
// directory, and the directories that runs of this user left when they
// were killed.
//
// While its run lives, a private directory holds a lock (what kind is the
// host's business) that ends with the process however it ends. A directory
// whose lock is free belonged to a run that is gone, and a later run may
// remove it (host_remove_stale_dirs).
#pragma once
#include <cstdint>
#include <string>

struct host_private_dir {
  // parent/quillon-XXXXXX, without a trailing separator; "" when none.
  std::string path;
  // The host's handle on the directory's lock; -1 when none is held.
  intptr_t lock = -1;
};

// Makes a new directory parent/quillon-XXXXXX that only this user may enter
// (never an existing name) and takes its lock. Null on success, else the
// system's reason, and d is left empty.
const char* host_make_private_dir(const std::string& parent, host_private_dir& d);

// Removes the files in d (never through a link: a link goes, not what it
// names) and the directory itself, then lets go of its lock. Does nothing
// when d is empty; d is empty afterwards.
void host_remove_private_dir(host_private_dir& d);

// Removes the private directories in parent that runs of this user left
// when they were killed: only a directory of this user, named as
// host_make_private_dir names them, whose lock was taken and is free now.
// A live run's directory, another user's and anything else stay. Returns
// how many went.
int host_remove_stale_dirs(const std::string& parent);
