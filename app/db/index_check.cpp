// A full check of an open index.
#include "app/db/index_check.h"

#include <set>

#include "app/db/key_compare.h"

namespace velmo::db {
namespace {

// Walks the tree from the root in key order, collecting entries and problems in the report, then
// follows the list of freed nodes and compares both counts with the file's size. A problem does
// not end the check: the walk gives up only the branch it cannot follow, and the free list stops
// where its next link is unusable. The `seen` set filled by the walk is needed afterwards to find
// nodes that are both used and free, so the walk must come first.
struct Walker {
  KEYED_INDEX& index;
  IndexReport& report;
  std::set<std::int32_t> seen;

  void problem(std::string text) { report.problems.push_back(std::move(text)); }

  void visit_entry(const INDEX_ENTRY& e) {
    // Equal keys may follow one another only in an index with duplicates.
    const int floor = index.duplicates_allowed() ? 1 : 0;
    // Without duplicates the floor is 0, so an equal key (0) is reported as well as a greater one
    // before it; with duplicates it is 1 and equal keys pass.
    if (!report.entries.empty() && compare_key_full(report.entries.back().key, e.key) >= floor)
      problem("key \"" + key_for_message(e.key) + "\" does not follow \"" +
              key_for_message(report.entries.back().key) + "\"");
    // Added even when out of order, so the next key is compared with this one.
    report.entries.push_back(e);
  }

  void walk(const INDEX_NODE& node, std::int32_t position, int level) {
    const bool bottom = level == index.height() - 1;
    if (node.used() > kNodeCapacity) {
      problem("node " + std::to_string(position) + " overfull");
      // Stop here, since used() bounds the loop below and would lead it past the node's capacity.
      return;
    }
    // Only the root may be empty, as it is in an index without keys.
    if (level > 0 && node.used() == 0) problem("node " + std::to_string(position) + " is empty");
    if (node.is_leaf() != bottom) {
      problem("node " + std::to_string(position) + " at level " + std::to_string(level) +
              (bottom ? " is not a leaf" : " is a leaf above the bottom"));
      return;
    }
    auto child = [&](std::int32_t c) {
      // Ends the recursion: its depth cannot exceed the index's height, whatever child positions a
      // damaged leaf holds.
      if (bottom) return;
      // Recorded before the node is read, so a shared or circular link is reported once and not
      // walked again.
      if (!seen.insert(c).second) {
        problem("node " + std::to_string(c) + " is reached twice");
        return;
      }
      INDEX_NODE n;
      if (index.read_node(c, n) != 1) {
        problem("node " + std::to_string(c) + " cannot be read");
        return;
      }
      ++report.tree_nodes;
      walk(n, c, level + 1);
    };
    child(node.leftmost());
    for (int off = 0; off < node.used(); off = node.next_offset(off)) {
      visit_entry(node.entry_at(off));
      child(node.right_at(off));
    }
  }
};

}  // namespace

IndexReport check_index(KEYED_INDEX& index) {
  IndexReport report;
  if (!index.is_open()) {
    report.problems.push_back("index not open");
    return report;
  }
  report.file_nodes = (index.file_size() - kIndexHeaderSize) / kNodeSize;
  Walker w{index, report, {}};
  const INDEX_NODE root = index.root();
  // The root is not added to tree_nodes, which matches file_nodes: that counts only the nodes
  // after the header.
  w.walk(root, 0, 0);
  std::set<std::int32_t> freed;
  for (std::int32_t p = index.free_head(); p != kNoNode;) {
    if (!is_node_position(p, index.file_size())) {
      report.problems.push_back("free-node list leaves the file at " + std::to_string(p));
      break;
    }
    // Without this test a list that links back to itself would never end.
    if (!freed.insert(p).second) {
      report.problems.push_back("free-node list loops at " + std::to_string(p));
      break;
    }
    if (w.seen.count(p))
      report.problems.push_back("node " + std::to_string(p) + " is both used and free");
    std::int32_t next = 0;
    std::int32_t marker = 0;
    if (index.read_free_link(p, next, marker) != 1) {
      report.problems.push_back("freed node " + std::to_string(p) + " cannot be read");
      break;
    }
    if (marker != kFreedNode)
      report.problems.push_back("freed node " + std::to_string(p) + " is not marked freed");
    p = next;
  }
  report.free_nodes = static_cast<std::int64_t>(freed.size());
  // With 10 nodes in the file, 7 in the tree and 2 free, one node is lost. A branch or free list
  // abandoned earlier also leaves the sum short, so this problem may follow from another.
  if (report.tree_nodes + report.free_nodes != report.file_nodes)
    report.problems.push_back("the file has " + std::to_string(report.file_nodes) +
                              " nodes, the tree uses " + std::to_string(report.tree_nodes) +
                              " and " + std::to_string(report.free_nodes) + " are free");
  return report;
}

}  // namespace velmo::db
