#include "platform/run/snapshot.h"

#include <cstring>
#include <map>
#include <memory>

// A function's static, so that it exists before the static objects of the
// modules that register their state.
static std::vector<snapshot_taker>& kept() {
  static std::vector<snapshot_taker> k;
  return k;
}

// The last copy taken of each place: a place that has not changed since
// shares it (much of the state stays as it is from one step to the next).
using bytes = std::vector<unsigned char>;
static std::map<const void*, std::weak_ptr<const bytes>>& last_copies() {
  static std::map<const void*, std::weak_ptr<const bytes>> m;
  return m;
}

std::function<void()> snapshot_bytes(void* p, size_t n) {
  const auto* at = static_cast<const unsigned char*>(p);
  std::shared_ptr<const bytes> copy = last_copies()[p].lock();
  if (!copy || copy->size() != n || std::memcmp(copy->data(), at, n) != 0) {
    copy = std::make_shared<const bytes>(at, at + n);
    last_copies()[p] = copy;
  }
  return [p, copy] { std::memcpy(p, copy->data(), copy->size()); };
}

void snapshot_keep(void* p, size_t n) {
  kept().push_back([p, n] { return snapshot_bytes(p, n); });
}

void snapshot_keep_taken(snapshot_taker take) { kept().push_back(std::move(take)); }

snapshot snapshot_take() {
  snapshot s;
  s.reserve(kept().size());
  for (const snapshot_taker& take : kept()) s.push_back(take());
  return s;
}

void snapshot_restore(const snapshot& s) {
  for (const auto& restore : s) restore();
}
