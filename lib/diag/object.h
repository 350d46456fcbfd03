// KRVObject: the reference-counted base of every library-layer class.
#pragma once

#include <cstdint>

class KRVObject {
 public:
  KRVObject() = default;
  virtual ~KRVObject() = default;

  KRVObject(const KRVObject&) = delete;
  KRVObject& operator=(const KRVObject&) = delete;

  void addRef() { ++refCount; }

  // Gives up one reference. At 0 or less the object deletes itself and the
  // answer is false; otherwise true. Either way the caller forgets its pointer.
  bool releaseRef() {
    --refCount;
    if (refCount <= 0) {
      delete this;
      return false;
    }
    return true;
  }

  int32_t refCount = 1;
};
