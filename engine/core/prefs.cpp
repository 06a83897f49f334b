/*
 * Reads look a key up in an in-memory map and fall back when it is missing or holds the other
 * type. Setters go through store, which skips unchanged values, then flushes at once or, inside a
 * Batch, leaves one flush to the outermost batch's end. A flush hands the whole map to persist and
 * keeps the first failure.
 */
#include "engine/core/prefs.h"

#include "engine/core/log.h"

namespace engine {

int Prefs::getInt(const std::string& key, int absent) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return absent;
}

int Prefs::getInt(const std::string& key, IntRange range) {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* saved = std::get_if<int>(&it->second);
  if (saved && *saved >= range.min && *saved <= range.max) return *saved;
  // insert yields true just for a key not yet in the set, so repeated reads log once.
  if (reportedOutOfRange_.insert(key).second)
    report("Preferences: saved \"" + key + "\" is " +
           (saved
                ? std::to_string(*saved) + ", outside " + std::to_string(range.min) + " to " + std::to_string(range.max)
                : std::string("not a whole number")) +
           "; reading it as absent");
  return 0;
}

float Prefs::getFloat(const std::string& key, float absent) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return absent;
}

Prefs::Batch::~Batch() {
  if (--prefs_.batchDepth_ == 0 && prefs_.pending_) prefs_.flush();
}

void Prefs::report(const std::string& line) const {
  if (log_) log_->write(line);
}

void Prefs::store(const std::string& key, Value v) {
  const auto [it, added] = values_.try_emplace(key, v);
  if (!added) {
    // Variants holding different types compare unequal, so float 1 still replaces int 1.
    if (it->second == v) return;  // nothing new to make durable
    it->second = v;
  }
  if (batchDepth_ > 0) pending_ = true;
  else flush();
}

void Prefs::flush() {
  pending_ = false;
  const std::string failure = persist();
  if (failure.empty() || !writeFailure_.empty()) return;
  writeFailure_ = failure;
  report(failure);
}

}  // namespace engine
