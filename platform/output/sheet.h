// --sheet: a contact sheet of frames sampled from every step of the show.
#pragma once
#include <memory>
#include <string>
struct frame_sink;
std::unique_ptr<frame_sink> make_sheet_sink(const std::string& path);
