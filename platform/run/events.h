// Input for the show: the host's events and the key script, both delivered
// to the emulated keyboard controller, and the signals that end the show.
#pragma once

// Takes the pending host events (window closed, keys, Alt+Enter) and
// leaves on a signal. Called where the show presents or waits.
void events_pump();
// The keyboard handler is in place; keys scripted for "before the first
// read" are delivered. A headless run without a script accepts the setup
// screen at once, as if Enter were held.
void keys_ready(bool headless);
// Delivers the scripted keys due after the given presentation.
void keys_due(long presents);
