// A full check of an open index: the tree's order and depth, the fill of its nodes, and the
// free-node list against the nodes the tree uses. For tests and for diagnosing damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/index_node.h"
#include "app/db/keyed_index.h"

namespace velmo::db {

struct IndexReport {
  std::vector<std::string> problems;  // empty for a sound index
  std::vector<INDEX_ENTRY> entries;   // every entry in key order
  std::int64_t tree_nodes = 0;        // nodes below the root in the tree
  std::int64_t free_nodes = 0;        // nodes on the free-node list
  std::int64_t file_nodes = 0;        // nodes the file has room for
};

IndexReport check_index(KEYED_INDEX& index);

}  // namespace velmo::db
