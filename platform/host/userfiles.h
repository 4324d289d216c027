// The user's own places (the XDG base and user directories) and a file
// replaced whole: where the settings file lies and how it is written,
// where screenshots go.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/quillon/quillon.conf (an absolute XDG_CONFIG_HOME;
// otherwise ~/.config/...); "" without a home directory.
std::string host_settings_path();
// The pictures directory: XDG_PICTURES_DIR of user-dirs.dirs in the
// configuration directory ($HOME expanded), else ~/Pictures; "" without a
// home directory.
std::string host_pictures_dir();
// Writes text as the file at path, made with its missing directories: into
// a temporary file beside it, which is then renamed over it, so the file
// is always either the old one or the new one whole. Null on success,
// otherwise why not.
const char* host_replace_file(const std::string& path, const std::string& text);
