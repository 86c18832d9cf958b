// The changes the database layer makes to its files, each through one function here: writes,
// truncations, syncs, renames and removals. A test can stop the process at any one of them (the
// write hook), and the durability setting decides whether committed changes are synced to disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmo::db::io {

// Called before every change with what is about to happen; a test's hook may end the process
// there, or let the change happen only in part (`torn` set to the bytes to write).
struct WritePoint {
  const char* what;       // "write", "truncate", "sync", "rename", "remove"
  std::size_t bytes = 0;  // bytes of a write
  std::size_t* torn = nullptr;
};
using WriteHook = void (*)(WritePoint& point);
void set_write_hook(WriteHook hook);

// Whether committed changes are synced to disk (the default: safe against a power loss) or left
// to the system (safe against a killed process only). The settings file's "Database" section,
// key "Sync" (1 or 0), gives the default; set_sync() overrides it for this process.
bool sync_enabled();
void set_sync(bool on);
void reset_sync_from_settings();

// Each returns false with errno set on failure; a short write is ENOSPC.
bool write_at(int fd, std::int64_t position, const void* data, std::size_t n);
bool truncate_to(int fd, std::int64_t size);
// Syncs the file's data when syncing is on; true when it is off.
bool sync(int fd);
// Syncs two files, both written before either is waited for.
bool sync_both(int a, int b);
bool sync_directory_of(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);

// Writes `bytes` into a new file beside `path`, syncs it and renames it over `path`: readers see
// the old file or the new one, never a part. The target must be a regular file or missing.
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace velmo::db::io
