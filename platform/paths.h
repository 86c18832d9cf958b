// Where things are: the installed data folder, the user's folders, the settings file, and small
// file helpers shared by every subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

// The folder holding the installed data: VELMO_MAIN when set, else share/velmo beside the
// executable's bin/ folder (the build tree has the same layout as the installation).
std::string main_directory();
// $XDG_CONFIG_HOME/velmo (default ~/.config/velmo): the old "Windows directory".
std::string config_directory();
// $XDG_DATA_HOME/velmo (default ~/.local/share/velmo): where defaults that would write into the
// installation go instead.
std::string user_data_directory();
// The settings file: VELMO_INI when set, else config_directory()/VELMOW.INI.
std::string settings_file_path();

// A path as the old system wrote it, made native: "C:\VELMOW" and anything below it maps to the
// main directory, backslashes become slashes.
std::string native_path(std::string_view path);

// dir + separator + name; no separator is doubled and an empty dir gives the name.
std::string join_path(std::string_view dir, std::string_view name);
// The last component of a path and the folder that holds it.
std::string file_name_of(std::string_view path);
std::string directory_of(std::string_view path);
// True when `name` is a plain file name: no separator of either kind, not "." or "..", not empty.
bool is_plain_file_name(std::string_view name);

bool file_exists(const std::string& path);
bool directory_exists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool make_directories(const std::string& path);

// Reads a whole file, refusing files larger than max_bytes; nullopt (errno set) on failure.
std::optional<std::vector<std::uint8_t>> read_file(const std::string& path,
                                                   std::size_t max_bytes = 64u << 20);
// Writes through a temporary file in the same folder and renames it over the target, so a
// failure never leaves a half-written file.
bool write_file_atomic(const std::string& path, std::string_view bytes);
bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes);
// An output file the user named: written through a temporary file and renamed over the target
// only when the target is a regular file or missing; anything else (a device, a pipe) is written
// in place. A missing folder is not created: false with errno ENOENT and `missing_folder` (when
// given) naming it.
bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* missing_folder = nullptr);

}  // namespace velmo::platform
