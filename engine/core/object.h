#pragma once
// Base of everything the scene owns, and a checked reference for objects that can be destroyed.
#include <cstdint>
#include <memory>

namespace engine {

class Object {
  public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return id_; }
    // Shared with every Weak<> that points here; reset when the object dies.
    const std::shared_ptr<const bool>& LifeToken() const { return life_; }

  private:
    uint64_t id_;
    std::shared_ptr<const bool> life_;
};

// A reference that turns null once its target is destroyed. Cheap to copy; Get() is a pointer test
// plus a weak-count test.
template <typename T>
class Weak {
  public:
    Weak() = default;
    Weak(T* p) { Reset(p); }  // NOLINT: implicit from a raw pointer on purpose
    void Reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? std::weak_ptr<const bool>(static_cast<const Object*>(p)->LifeToken())
                   : std::weak_ptr<const bool>();
    }
    T* Get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace engine
