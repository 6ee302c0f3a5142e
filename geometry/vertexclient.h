// A counted handle on a shared vertex pool, the base of every shape. Copies share the pool;
// `detach` gives the handle a private copy only when another handle also holds it. The count is
// a plain integer: a pool and its handles are used by one thread at a time.
#pragma once

#include <ostream>
#include <string>

#include "geometry/vertexserver.h"

template <class T>
class VertexClient {
 public:
  // Holds no pool.
  VertexClient() : server(nullptr) {}
  // Holds a new pool made with these four values.
  VertexClient(int space, int size, int capacity, int growth);
  VertexClient(const VertexClient& other);
  virtual ~VertexClient();

  // Calls the virtual assign, so a derived kind's own assignment runs.
  virtual VertexClient& operator=(const VertexClient& other);
  // Shares the other handle's pool (holds none when the other holds none).
  virtual void assign(const VertexClient& other);
  // A private deep copy of the pool when it is shared; nothing otherwise.
  virtual void detach();

  // Releases the pool held and holds the given one; nothing when it is already held.
  void setServer(VertexServer<T>& pool);
  VertexServer<T>* getServer() { return server; }
  const VertexServer<T>* getServer() const { return server; }

  void print(const std::string& title, std::ostream& out) const;

 private:
  void release();

  VertexServer<T>* server;
};
