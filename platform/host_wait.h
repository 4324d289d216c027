// Where the program gives its time away. The native host sleeps the
// thread. In a browser the show's loop runs on the page's only thread, so
// the browser host returns to the page's event loop instead (drawing the
// canvas, playing the audio, taking keys) and the show resumes afterwards.
#pragma once
#include <chrono>

#ifdef __EMSCRIPTEN__
void host_sleep_until(std::chrono::steady_clock::time_point t);
// After each presentation: lets the page show it and stay responsive.
void host_presented(long n);
#else
#include <thread>
inline void host_sleep_until(std::chrono::steady_clock::time_point t) { std::this_thread::sleep_until(t); }
inline void host_presented(long) {}
#endif
