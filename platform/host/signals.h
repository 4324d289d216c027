// The host's signals: the ones that end the show are only noted here; the
// run looks at them where it presents or waits and leaves cleanly.
#pragma once

// SIGINT, SIGTERM and SIGHUP are noted instead of ending the process.
void host_install_signals();
// The signal noted since the last call (0: none), and how the viewer is
// told about it ("interrupted", "terminated").
int host_take_signal(const char** what);
// A write to a pipe whose reader is gone fails with an error instead of
// ending the process.
void host_ignore_broken_pipe();
