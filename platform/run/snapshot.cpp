#include "platform/run/snapshot.h"

#include <cstring>
#include <memory>

// A function's static, so that it exists before the static objects of the
// modules that register their state.
static std::vector<snapshot_taker>& kept() {
  static std::vector<snapshot_taker> k;
  return k;
}

std::function<void()> snapshot_bytes(void* p, size_t n) {
  auto copy = std::make_shared<std::vector<unsigned char>>(static_cast<unsigned char*>(p),
                                                            static_cast<unsigned char*>(p) + n);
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
