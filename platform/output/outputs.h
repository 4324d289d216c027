// The outputs the options ask for, installed as the run's sinks.
#pragma once

struct record_audio;
// Installs the sinks the options ask for (trace, dumps, sheet, record, bench);
// a recording takes its sound from audio. An output that cannot even begin
// (the trace not created, the dump directory not made) ends the run with
// status 2 before anything is written.
void install_sinks(const record_audio& audio);
