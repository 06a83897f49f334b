#pragma once
// Weak references to scene objects and components. A reference to something
// that has been destroyed reads as null instead of dangling.
#include <memory>

namespace engine {

class Tracked;

struct Lifeline {
  Tracked* target;
};

class Tracked {
 public:
  Tracked() : life_(std::make_shared<Lifeline>(Lifeline{this})) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { life_->target = nullptr; }
  const std::shared_ptr<Lifeline>& lifeline() const { return life_; }

 private:
  std::shared_ptr<Lifeline> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : life_(p ? p->lifeline() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return life_ && life_->target ? static_cast<T*>(life_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::shared_ptr<Lifeline> life_;
};

}  // namespace engine
