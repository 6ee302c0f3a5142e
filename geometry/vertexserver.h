// The shared vertex pool: numbered slots, each one separately allocated coordinate vector, so a
// reference to a slot's vector survives growth. Slots are handed out only at the end (slot
// `getSize()` is the next) and never reused. Handles (VertexClient) count themselves in `refs`;
// the handle whose release brings it to zero deletes the pool, which must then live on the free
// store. No lock: callers serialise (vertex-set additions run under the vertex-operation lock).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "linalg/qavelvector.h"

// X(type) for each coordinate type of the geometry templates, for explicit instantiation.
#define VELLORA_FOR_EACH_COORDINATE_TYPE(X) X(int) X(float) X(double) X(long double)

template <class T>
class VertexServer {
 public:
  // A growth of 0 or less becomes the size, a capacity of 0 or less the size; a positive capacity
  // must not be below the size. Slot coordinates start at zero.
  VertexServer(int space, int size, int capacity, int growth);
  // A deep copy of every slot up to the capacity, with no holder.
  VertexServer(const VertexServer& other);
  VertexServer& operator=(const VertexServer& other);
  ~VertexServer();

  // Slot access; the index must lie below the capacity.
  Vector<T>& operator[](int i) { return *slots[i]; }
  const Vector<T>& operator[](int i) const { return *slots[i]; }
  Vector<T>& vertex(int i) { return *slots[i]; }
  const Vector<T>& vertex(int i) const { return *slots[i]; }

  int getSpace() const { return space; }
  int getSize() const { return size; }
  int getCapacity() const { return int(slots.size()); }
  int getGrowth() const { return growth; }
  int getRefs() const { return refs; }

  void setGrowth(int step) { growth = step; }
  // Raises the capacity by whole growth steps (at least one slot a step) until it holds the size;
  // a smaller size keeps the capacity and the slots above it.
  void setSize(int n);
  // Shrinking destroys the slots from c up and lowers the size to c; growing adds zeroed slots.
  // A negative capacity throws std::bad_alloc and changes nothing.
  void setCapacity(int c);
  // Destroys every slot; space, growth and refs stay.
  void clear();

  void ref() { ++refs; }
  // Deletes the pool when the count reaches zero; nothing at zero or below.
  void deref();

  // Copies of the other pool's live vertices at the end; ValueError for this pool itself or
  // another space dimension.
  void append(const VertexServer& other);

  void print(const std::string& title, std::ostream& out) const;

 private:
  int space;
  int size;
  int growth;
  int refs;
  // Its length is the capacity; the array itself grows geometrically underneath, so fixed-step
  // capacity growth stays amortised linear.
  std::vector<std::unique_ptr<Vector<T>>> slots;
};
