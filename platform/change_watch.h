// Whether a file may have changed since a given moment, without looking the file up again: the
// kernel reports every change to the file, to its folder's entry for it and to the entry of each
// folder on the way to it (a rename, a removal, a new file in its place, changed permissions).
// A program that reads the same file over and over keeps it open and asks this instead of
// opening the path each time.
#pragma once

#include <string>
#include <vector>

namespace velmo::platform {

class ChangeWatch {
 public:
  ChangeWatch() = default;
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Starts watching the file at `path` from now on, dropping any earlier watch; a file that does
  // not exist yet can be watched for its creation. Returns false and watches nothing when the
  // path cannot be watched faithfully: it is not absolute, a part of it is a symbolic link, a
  // folder on the way does not exist or lies on a file system that changes without reports
  // (network, FUSE, proc), or the system refuses. The caller then looks the file up every time,
  // as it would without the watch.
  bool watch(const std::string& path);

  // True while nothing the watch covers has changed since watch() was called: reads the kernel's
  // pending reports without waiting. Once it has said false it says false until the next
  // watch(). False when nothing is watched.
  bool unchanged();

  // Stops watching.
  void clear();

 private:
  struct Step {
    int descriptor;
    std::string name;  // the entry of this folder that the path goes through
  };
  int fd_ = -1;
  bool changed_ = true;
  std::vector<Step> steps_;
};

}  // namespace velmo::platform
