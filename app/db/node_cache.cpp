// NODE_CACHE: the nodes read from the index files.
#include "app/db/node_cache.h"

#include <new>

#include "platform/message_sink.h"

namespace velmo::db {
namespace {

// Never destroyed by the run-time library: indexes that close during static destruction may
// still use it. release() frees it explicitly.
NODE_CACHE* g_cache = nullptr;

}  // namespace

NODE_CACHE* NODE_CACHE::get() {
  if (!g_cache) {
    g_cache = new (std::nothrow) NODE_CACHE;
    if (!g_cache) platform::report_out_of_memory(false);
  }
  return g_cache;
}

bool NODE_CACHE::allocated() {
  return g_cache != nullptr;
}

void NODE_CACHE::release() {
  delete g_cache;
  g_cache = nullptr;
}

const INDEX_NODE* NODE_CACHE::find(const KEYED_INDEX* owner, std::int32_t position) const {
  const auto it = nodes_.find(Key{owner, position});
  return it == nodes_.end() ? nullptr : &it->second;
}

const INDEX_NODE& NODE_CACHE::put(const KEYED_INDEX* owner, std::int32_t position,
                                  const INDEX_NODE& node) {
  const Key key{owner, position};
  auto it = nodes_.find(key);
  if (it != nodes_.end()) {
    it->second = node;
    return it->second;
  }
  if (order_.size() < static_cast<std::size_t>(kSlots)) {
    order_.push_back(key);
  } else {
    // The ring may name a node dropped meanwhile; its place is simply taken.
    nodes_.erase(order_[next_]);
    order_[next_] = key;
    next_ = (next_ + 1) % order_.size();
  }
  return nodes_.emplace(key, node).first->second;
}

void NODE_CACHE::drop(const KEYED_INDEX* owner, std::int32_t position) {
  nodes_.erase(Key{owner, position});
}

void NODE_CACHE::forget(const KEYED_INDEX* owner) {
  for (auto it = nodes_.begin(); it != nodes_.end();)
    it = it->first.owner == owner ? nodes_.erase(it) : std::next(it);
}

}  // namespace velmo::db
