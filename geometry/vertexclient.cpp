/*
 * Keeps a pool's count in step with the handles on it: each path that stores a pool pointer calls
 * ref once, and each path that gives one up calls deref once. Assignment runs through assign to
 * setServer or release, while detach swaps pools itself.
 */
#include "geometry/vertexclient.h"

template <class T>
VertexClient<T>::VertexClient(int space, int size, int capacity, int growth)
    : server(new VertexServer<T>(space, size, capacity, growth)) {
  server->ref();
}

template <class T>
VertexClient<T>::VertexClient(const VertexClient& other) : server(other.server) {
  if (server) server->ref();
}

template <class T>
VertexClient<T>::~VertexClient() {
  release();
}

template <class T>
VertexClient<T>& VertexClient<T>::operator=(const VertexClient& other) {
  assign(other);
  return *this;
}

template <class T>
void VertexClient<T>::assign(const VertexClient& other) {
  if (&other == this) return;
  if (other.server)
    setServer(*other.server);
  else
    release();
}

template <class T>
void VertexClient<T>::detach() {
  if (!server || server->getRefs() <= 1) return;
  VertexServer<T>* shared = server;
  // If the copy throws, the handle still holds the shared pool and no count has changed.
  server = new VertexServer<T>(*shared);
  server->ref();
  shared->deref();
}

template <class T>
void VertexClient<T>::setServer(VertexServer<T>& pool) {
  // Without this test, release could drop the last count on the very pool about to be held.
  if (&pool == server) return;
  release();
  server = &pool;
  server->ref();
}

template <class T>
void VertexClient<T>::print(const std::string& title, std::ostream& out) const {
  if (!title.empty()) out << title << std::endl;
  if (server)
    server->print(" Server:", out);
  else
    out << " Server: (nil)" << std::endl;
}

template <class T>
void VertexClient<T>::release() {
  VertexServer<T>* held = server;
  server = nullptr;
  if (held) held->deref();
}

#define VELLORA_VERTEX_CLIENT(T) template class VertexClient<T>;
// The member bodies are visible only here, so a coordinate type outside this list fails to link.
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_VERTEX_CLIENT)
#undef VELLORA_VERTEX_CLIENT
