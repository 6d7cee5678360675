#pragma once
// Intrusive reference counting for scene-graph objects.
//
// A new Ref starts with a count of 1, owned by whoever called `new`. `create()` functions autorelease that first
// reference: the object lives until the end of the frame (when the AutoreleasePool drains) unless something
// retains it first. `release()` deletes the object when the count reaches 0.

namespace engine {

class Ref {
public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain();
  // Deletes the object when the last reference goes; releasing a dead object is logged and ignored.
  void release();
  // Hands one reference to the current AutoreleasePool, which releases it when it drains.
  Ref* autorelease();
  unsigned getReferenceCount() const { return _referenceCount; }

  // Ref objects alive in the process; tests compare it before and after to catch leaks.
  static long liveCount();

protected:
  Ref();
  virtual ~Ref();

private:
  unsigned _referenceCount = 1;
};

}  // namespace engine
