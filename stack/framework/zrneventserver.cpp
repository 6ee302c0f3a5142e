#include "stack/framework/zrneventserver.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "stack/framework/zrneventclient.h"

namespace {

// The registered clients and, for every delivery in progress (nested ones last), the position
// of the next client it reaches. Detaching a client before such a position moves it back, so
// that the client moving up is still reached.
struct Registry {
  std::vector<ZRNEventClient*> clients;
  std::vector<std::size_t> next;
};

// Never destroyed: clients may detach while the process ends.
Registry& registry() {
  static Registry* const instance = new Registry;
  return *instance;
}

// Ends one delivery level, also when a handler throws.
class Delivery {
 public:
  Delivery() : level(registry().next.size()) { registry().next.push_back(0); }
  ~Delivery() { registry().next.pop_back(); }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  // The next client to reach, or null at the end.
  ZRNEventClient* nextClient() {
    Registry& r = registry();
    std::size_t& position = r.next[level];
    return position < r.clients.size() ? r.clients[position++] : nullptr;
  }

 private:
  std::size_t level;
};

template <class Call>
void deliver(const Call& call) {
  Delivery delivery;
  while (ZRNEventClient* client = delivery.nextClient()) call(*client);
}

}  // namespace

void ZRNEventServer::attach(ZRNEventClient& client) {
  if (!isAttached(client)) registry().clients.push_back(&client);
}

void ZRNEventServer::detach(ZRNEventClient& client) {
  Registry& r = registry();
  const auto found = std::find(r.clients.begin(), r.clients.end(), &client);
  if (found == r.clients.end()) return;
  const std::size_t index = std::size_t(found - r.clients.begin());
  r.clients.erase(found);
  for (std::size_t& position : r.next)
    if (index < position) --position;
}

bool ZRNEventServer::isAttached(const ZRNEventClient& client) {
  const Registry& r = registry();
  return std::find(r.clients.begin(), r.clients.end(), &client) != r.clients.end();
}

int ZRNEventServer::getNumClients() { return int(registry().clients.size()); }

void ZRNEventServer::notifyEvent(ZRNEvent& event) {
  deliver([&event](ZRNEventClient& client) { client.processEvent(event); });
}

void ZRNEventServer::notifyAction(ZRNAction& action) {
  deliver([&action](ZRNEventClient& client) { client.processAction(action); });
}

void ZRNEventServer::atEventBatchEnd() {
  deliver([](ZRNEventClient& client) { client.atEventBatchEnd(); });
}
