// A cache of one object per slice over Qt's cost-limited cache: every entry costs 1, the least
// recently used entries go first, and the cache owns what it stores, deleting it when the
// entry is dropped, replaced or removed. The key is the slice object's address, so an entry
// does not follow the slice's content. T is Image or QPixmap.
#pragma once

#include <QCache>
#include <QString>
#include <vector>

class Slice;

template <class T>
class ZRNSliceCache : private QCache<QString, T> {
 public:
  explicit ZRNSliceCache(int limit = 100) : QCache<QString, T>(limit) {}
  virtual ~ZRNSliceCache() = default;

  // Takes the object over (made on the heap by the caller), replacing the slice's entry; with
  // a limit below 1 it is deleted at once.
  virtual void insert(const Slice& slice, T& value) {
    QCache<QString, T>::insert(generateKey(slice), &value, 1);
  }
  // The slice's object, which becomes the most recently used, or null.
  T* find(const Slice& slice) { return QCache<QString, T>::object(generateKey(slice)); }
  // Deletes the slice's object; nothing without one.
  void remove(const Slice& slice) { QCache<QString, T>::remove(generateKey(slice)); }
  // Deletes the objects of every slice but these.
  void keepOnly(const std::vector<const Slice*>& sortedSlices);

  int size() const { return QCache<QString, T>::size(); }
  int getLimit() const { return QCache<QString, T>::maxCost(); }
  // The address written with "%p".
  QString generateKey(const Slice& slice) const;

 protected:
  void setLimit(int limit) { QCache<QString, T>::setMaxCost(limit); }
};
