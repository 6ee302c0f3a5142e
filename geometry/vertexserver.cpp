/*
 * Keeps coordinate vectors in numbered slots, split into live ones below the size and spare ones
 * between the size and the capacity. The constructor and setSize both leave the making of slots to
 * setCapacity, which also lowers the size when it cuts live slots away. A caller claims new slots
 * by reading the size, raising it with setSize and then writing from the old size on, as append
 * does.
 */
#include "geometry/vertexserver.h"

#include <algorithm>
#include <new>

#include "core/throwerror.h"
#include "core/valueerror.h"

template <class T>
VertexServer<T>::VertexServer(int space, int size, int capacity, int growth)
    : space(space), size(size), growth(growth > 0 ? growth : size), refs(0) {
  setCapacity(capacity > 0 ? capacity : size);
}

template <class T>
VertexServer<T>::VertexServer(const VertexServer& other) : space(0), size(0), growth(0), refs(0) {
  *this = other;
}

template <class T>
VertexServer<T>& VertexServer<T>::operator=(const VertexServer& other) {
  if (&other == this) return *this;
  clear();
  space = other.space;
  size = other.size;
  growth = other.growth;
  refs = 0;
  slots.reserve(other.slots.size());
  for (const auto& slot : other.slots) slots.push_back(std::make_unique<Vector<T>>(*slot));
  return *this;
}

template <class T>
VertexServer<T>::~VertexServer() = default;

template <class T>
void VertexServer<T>::setSize(int n) {
  const int capacity = getCapacity();
  if (n > capacity) {
    const long step = growth > 0 ? growth : 1;
    // Rounds the shortfall up to whole steps, in long arithmetic: capacity 10, growth 4 and n = 15
    // give 10 + (5 + 3) / 4 * 4 = 18.
    setCapacity(int(capacity + (long(n) - capacity + step - 1) / step * step));
  }
  // Spare slots that become live here keep the coordinates they last held; only slots newly made
  // by setCapacity are zero.
  size = n;
}

template <class T>
void VertexServer<T>::setCapacity(int c) {
  const int capacity = getCapacity();
  if (c == capacity) return;
  if (c < 0) throw std::bad_alloc();
  if (c < capacity) {
    slots.resize(c);
    size = std::min(size, c);
    return;
  }
  // Reserving at least double keeps a run of small steps from moving the pointer array each time.
  if (std::size_t(c) > slots.capacity())
    slots.reserve(std::max(std::size_t(c), 2 * slots.capacity()));
  while (int(slots.size()) < c) {
    auto slot = std::make_unique<Vector<T>>(space);
    slot->setZeros();
    slots.push_back(std::move(slot));
  }
}

template <class T>
void VertexServer<T>::clear() {
  slots.clear();
  slots.shrink_to_fit();
  size = 0;
}

template <class T>
void VertexServer<T>::deref() {
  if (refs <= 0) return;
  if (--refs == 0) delete this;
}

template <class T>
void VertexServer<T>::append(const VertexServer& other) {
  const char* where = "void VertexServer<T>::append(const VertexServer&)";
  if (&other == this) throwError<ValueError>(where, "Cannot append server to itself");
  if (other.space != space) throwError<ValueError>(where, "Incompatible server space dimension");
  const int n = size;
  const int m = other.size;
  // Both sizes were read before this call, so n still names the first slot to fill.
  setSize(n + m);
  for (int i = 0; i < m; ++i) *slots[n + i] = *other.slots[i];
}

template <class T>
void VertexServer<T>::print(const std::string& title, std::ostream& out) const {
  if (!title.empty()) out << title << std::endl;
  out << "  address  = " << static_cast<const void*>(this) << std::endl;
  out << "  refs     = " << refs << std::endl;
  out << "  space    = " << space << std::endl;
  out << "  capacity = " << getCapacity() << std::endl;
  out << "  size     = " << size << std::endl;
  out << "  growth   = " << growth << std::endl;
  for (int i = 0; i < size; ++i)
    out << "    " << i << ": " << static_cast<const void*>(slots[i].get()) << std::endl;
}

#define VELLORA_VERTEX_SERVER(T) template class VertexServer<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_VERTEX_SERVER)
#undef VELLORA_VERTEX_SERVER
