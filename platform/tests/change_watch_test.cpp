/*
 * Checks, on real files in a temporary folder, that a watch on one path notices changes to the
 * file and to the folders leading to it, yet ignores reads and neighbours. The tests build a Tree,
 * call watch() on a path, disturb the disk and then ask unchanged(), so the order of those steps
 * matters. False from unchanged() covers a change, a refused path and a flood of reports alike,
 * and a reported change stands until watch() is called again.
 */
#include "platform/change_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/test_support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using velmo::platform::ChangeWatch;

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file two folders down: root/outer/inner/file.dat, with a neighbour in each folder.
struct Tree {
  std::string root, outer, inner, file;
  Tree() {
    root = velmo::testing::fresh_directory("change_watch");
    outer = root + "/outer";
    inner = outer + "/inner";
    file = inner + "/file.dat";
    // The folders must exist before the first put(), since an ofstream creates no folders and
    // put() does not report a failed open.
    fs::create_directories(inner);
    put(file, "first");
    put(inner + "/neighbour.dat", "n");
    put(outer + "/neighbour.dat", "n");
  }
};

TEST(ChangeWatch, EveryChangeToTheFileOrItsWayIsSeen) {
  struct Case {
    const char* what;
    // The action receives the tree of its own round, so it works on that round's paths.
    std::function<void(const Tree&)> change;
  };
  const Case cases[] = {
      {"rewritten in place", [](const Tree& t) { put(t.file, "second"); }},
      {"appended to", [](const Tree& t) { std::ofstream(t.file, std::ios::app) << "x"; }},
      {"replaced by a rename",
       [](const Tree& t) {
         // The new text is written under another name first, so the watched file is never written
         // to; its name simply comes to stand for a different file.
         put(t.inner + "/new.tmp", "second");
         fs::rename(t.inner + "/new.tmp", t.file);
       }},
      {"removed", [](const Tree& t) { fs::remove(t.file); }},
      {"renamed away", [](const Tree& t) { fs::rename(t.file, t.inner + "/old.dat"); }},
      {"permissions changed", [](const Tree& t) { ::chmod(t.file.c_str(), 0600); }},
      {"its folder renamed", [](const Tree& t) { fs::rename(t.inner, t.outer + "/moved"); }},
      {"its folder's permissions changed",
       [](const Tree& t) { ::chmod(t.inner.c_str(), 0700); }},
      {"a folder above replaced",
       [](const Tree& t) {
         // The watched file survives untouched under was_outer, while the same path now leads to a
         // new file, so watching the file alone would not show this change.
         fs::rename(t.outer, t.root + "/was_outer");
         fs::create_directories(t.inner);
         put(t.file, "other");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, because the cases delete, rename or move parts of it.
    Tree tree;
    ChangeWatch watch;
    ASSERT_TRUE(watch.watch(tree.file));
    // Without this check a watch that always answers "changed" would pass the rest of the case.
    EXPECT_TRUE(watch.unchanged());
    c.change(tree);
    EXPECT_FALSE(watch.unchanged());
    // It keeps saying so until watched again.
    EXPECT_FALSE(watch.unchanged());
  }
}

TEST(ChangeWatch, ReadingTheFileAndChangingItsNeighboursIsNoChange) {
  Tree tree;
  ChangeWatch watch;
  ASSERT_TRUE(watch.watch(tree.file));
  EXPECT_EQ(get(tree.file), "first");
  put(tree.inner + "/neighbour.dat", "changed");
  put(tree.outer + "/neighbour.dat", "changed");
  fs::remove(tree.inner + "/neighbour.dat");
  put(tree.root + "/another.dat", "new");
  EXPECT_TRUE(watch.unchanged());
  // Watching again starts afresh after a change.
  put(tree.file, "second");
  EXPECT_FALSE(watch.unchanged());
  ASSERT_TRUE(watch.watch(tree.file));
  EXPECT_TRUE(watch.unchanged());
}

TEST(ChangeWatch, PathsThatCannotBeWatchedFaithfullyAreRefused) {
  Tree tree;
  // Both links lead to the existing file, so a refusal here is about the link and not about a
  // missing target.
  fs::create_directory_symlink(tree.inner, tree.root + "/linked");
  fs::create_symlink(tree.file, tree.inner + "/link.dat");
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"relative", "outer/inner/file.dat"},
      {"through a folder link", tree.root + "/linked/file.dat"},
      {"a link itself", tree.inner + "/link.dat"},
      {"in a missing folder", tree.root + "/none/file.dat"},
      {"with ..", tree.inner + "/../inner/file.dat"},
      {"on a file system that changes without reports", "/proc/cpuinfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeWatch watch;
    EXPECT_FALSE(watch.watch(c.path));
    // A refused watch also answers "changed", so a caller that ignores the result of watch() does
    // not take stale contents for current.
    EXPECT_FALSE(watch.unchanged());
  }
}

TEST(ChangeWatch, AMissingFileIsWatchedForItsCreation) {
  Tree tree;
  const std::string missing = tree.inner + "/missing.dat";
  for (const bool by_rename : {false, true}) {
    SCOPED_TRACE(by_rename ? "renamed into place" : "created");
    ChangeWatch watch;
    ASSERT_TRUE(watch.watch(missing));
    // A new neighbour in the same folder must not be taken for the awaited file, even though it is
    // the file renamed into place in the second round.
    put(tree.inner + "/other.dat", "x");
    EXPECT_TRUE(watch.unchanged());
    if (by_rename)
      fs::rename(tree.inner + "/other.dat", missing);
    else
      put(missing, "new");
    EXPECT_FALSE(watch.unchanged());
    // The name must be free again before the second round watches for its creation.
    fs::remove(missing);
  }
}

TEST(ChangeWatch, AFolderFullOfOtherChangesIsReadInBoundedSteps) {
  Tree tree;
  ChangeWatch watch;
  ASSERT_TRUE(watch.watch(tree.file));
  // More reports than one read takes: the watch cannot tell what it did not read, so it says
  // changed rather than miss the file's own report.
  for (int i = 0; i < 400; ++i) put(tree.inner + "/n" + std::to_string(i) + ".dat", "x");
  // The loop never touched file.dat, so false is the cautious answer here and not a detected
  // change.
  EXPECT_FALSE(watch.unchanged());
}

}  // namespace
