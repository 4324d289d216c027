// The host's signals: the ones that end the show are only noted here; the
// run looks at them where it presents or waits and leaves cleanly.
#pragma once

// SIGINT, SIGTERM, SIGQUIT and SIGHUP (unless it was ignored when the
// program started) are noted instead of ending the process; SIGPIPE and
// SIGXFSZ are ignored, so that the write that raised them fails instead.
void host_install_signals();
// The signal noted since the last call (0: none), and how the viewer is
// told about it ("interrupted", "terminated").
int host_take_signal(const char** what);
// Only the first of them, for an output used without the rest of the run: a
// write to a pipe whose reader is gone fails with an error.
void host_ignore_broken_pipe();
