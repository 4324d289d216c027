// The extraction directory's host side: a private directory when none is
// named, and the locks that let runs share a named one.
//
// Runs that share a directory take turns to extract (an exclusive lock on
// the directory itself), and each holds a shared lock on the lock file
// (lock_name) for as long as it uses the files. A run lists the names it
// wrote in the lock file once its extraction is complete. The run that
// leaves last (it gets the lock file exclusively, with the directory lock
// held so that no run is starting meanwhile) deletes what the runs listed
// and the lock file with it.
#pragma once
#include <string>
#include <vector>

// Makes a new directory parent/quillon-XXXXXX (mkdtemp: mode 0700); "" on
// failure, with the system's reason in *why.
std::string host_make_private_dir(const std::string& parent, const char** why);
// Removes the directory if it is empty.
void host_remove_dir(const std::string& dir);

inline constexpr const char lock_name[] = ".quillon.lock";

struct host_share {
  int dir_fd = -1, lock_fd = -1;
};
// Waits until no other run is extracting into dir, then holds it for this
// run's extraction and joins the runs using it. Null on success, else why.
const char* host_share_join(host_share& s, const std::string& dir);
// The extraction is complete: lists the names this run wrote and lets the
// next run extract.
void host_share_extracted(host_share& s, const std::vector<std::string>& names);
// At the end: true when no other run uses the directory any more; then
// listed holds every name the runs listed, and the directory stays held
// until host_share_leave. False: the others delete what is listed.
bool host_share_last(host_share& s, std::vector<std::string>& listed);
// Lets go of the directory; the last run out also removes the lock file.
void host_share_leave(host_share& s, const std::string& dir, bool last);
