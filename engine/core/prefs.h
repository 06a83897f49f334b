#pragma once
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

class Log;

// The closed range of values a saved int may hold for the code that reads it.
struct IntRange {
  int min = 0;
  int max = 0;
};

// The preferences store: text keys to 32-bit ints and floats. A key never
// written reads as 0. Every change is durable at once in the backends that
// persist, except inside a Batch, whose writes become durable together; a
// write that leaves the value as it was costs nothing.
class Prefs {
 public:
  using Value = std::variant<int, float>;
  explicit Prefs(Log* log = nullptr) : log_(log) {}
  virtual ~Prefs() = default;

  int getInt(const std::string& key, int absent = 0) const;
  // A saved value outside the range, or a float, reads as absent (0); the first such read of a key is logged.
  int getInt(const std::string& key, IntRange range);
  float getFloat(const std::string& key, float absent = 0) const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void setInt(const std::string& key, int value) { store(key, value); }
  void setFloat(const std::string& key, float value) { store(key, value); }
  // For a value that changes too often for a durable write each time and is
  // set afresh at every start (a position published every physics step): it
  // is kept in memory and reaches storage with the next durable write.
  void setFloatInMemory(const std::string& key, float value) { values_[key] = value; }
  const std::map<std::string, Value>& values() const { return values_; }

  // Writes made while a batch lives (nested ones included) reach storage in one
  // durable write when the outermost batch ends, so a crash keeps all or none.
  class Batch {
   public:
    explicit Batch(Prefs& prefs) : prefs_(prefs) { ++prefs_.batchDepth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs_;
  };

  // Why the first write that did not reach storage failed (logged when it
  // happened); empty while every write has.
  const std::string& writeFailure() const { return writeFailure_; }

 protected:
  // Makes the whole map durable; returns why storage refused it, or empty. The memory store keeps nothing.
  virtual std::string persist() { return ""; }
  void report(const std::string& line) const;
  std::map<std::string, Value> values_;

 private:
  void store(const std::string& key, Value v);
  void flush();
  Log* log_;
  int batchDepth_ = 0;
  bool pending_ = false;
  std::string writeFailure_;
  std::set<std::string> reportedOutOfRange_;
};

using MemoryPrefs = Prefs;

}  // namespace engine
