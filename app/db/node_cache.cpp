// NODE_CACHE: the four node slots shared by every open index file.
#include "app/db/node_cache.h"

#include <new>

#include "app/db/keyed_index.h"
#include "platform/message_sink.h"

namespace velmo::db {
namespace {

// Never destroyed by the run-time library: indexes that close during static destruction may
// still need it. release() frees it explicitly.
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

bool NODE_CACHE::release() {
  if (!g_cache) return true;
  bool ok = true;
  for (Slot& s : g_cache->slots_)
    if (s.dirty && !g_cache->write_back(s)) ok = false;
  delete g_cache;
  g_cache = nullptr;
  return ok;
}

NODE_CACHE::Slot* NODE_CACHE::find(const KEYED_INDEX* owner, std::int32_t position) {
  for (Slot& s : slots_)
    if (s.position == position && s.owner == owner) return &s;
  return nullptr;
}

bool NODE_CACHE::write_back(Slot& slot) {
  if (!slot.dirty) return true;
  const bool ok = slot.owner->write_node_to_file(slot.position, slot.node);
  if (ok) slot.dirty = false;
  return ok;
}

NODE_CACHE::Slot* NODE_CACHE::take_next() {
  last_ = (last_ + 1) % kSlots;
  Slot& s = slots_[static_cast<std::size_t>(last_)];
  if (s.position != -1 && s.dirty && !write_back(s)) return nullptr;
  s.dirty = false;
  s.owner = nullptr;
  s.position = -1;
  return &s;
}

void NODE_CACHE::drop(const KEYED_INDEX* owner, std::int32_t position) {
  if (Slot* s = find(owner, position)) {
    s->dirty = false;
    s->owner = nullptr;
    s->position = -1;
  }
}

bool NODE_CACHE::flush(const KEYED_INDEX* owner) {
  for (Slot& s : slots_)
    if (s.owner == owner && s.position != -1 && !write_back(s)) return false;
  return true;
}

void NODE_CACHE::forget(const KEYED_INDEX* owner) {
  for (Slot& s : slots_)
    if (s.owner == owner) {
      s.dirty = false;
      s.owner = nullptr;
      s.position = -1;
    }
}

}  // namespace velmo::db
