#pragma once
// An owning smart pointer for Ref objects: retains what it holds and releases it when reset or destroyed.

#include <cstddef>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class RefPtr {
public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  // Retains `ptr` (an autoreleased object from create() therefore survives the frame).
  RefPtr(T* ptr) : _ptr(ptr) {
    if (_ptr) _ptr->retain();
  }
  RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
  RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
  template <class U>
  RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
  ~RefPtr() {
    if (_ptr) _ptr->release();
  }

  RefPtr& operator=(const RefPtr& other) {
    reset(other._ptr);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      T* old = _ptr;
      _ptr = other._ptr;
      other._ptr = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  RefPtr& operator=(T* ptr) {
    reset(ptr);
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Retains the new object before releasing the old one, so resetting to the same object is safe.
  void reset(T* ptr = nullptr) {
    if (ptr) ptr->retain();
    T* old = _ptr;
    _ptr = ptr;
    if (old) old->release();
  }

  T* get() const { return _ptr; }
  T* operator->() const { return _ptr; }
  T& operator*() const { return *_ptr; }
  operator T*() const { return _ptr; }
  explicit operator bool() const { return _ptr != nullptr; }

private:
  T* _ptr = nullptr;
};

template <class T>
RefPtr<T> makeRef(T* ptr) {
  return RefPtr<T>(ptr);
}

}  // namespace engine
