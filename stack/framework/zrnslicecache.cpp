/*
 * Holds the template bodies that are not in the header, with the two instantiations that make them
 * available to other files.
 */
#include "stack/framework/zrnslicecache.h"

#include <QPixmap>
#include <QSet>

#include "imaging/image.h"

// Order and duplicates in the list do not matter, as the keys go into a set; an empty list empties
// the cache. keys() returns a separate list, so entries can be removed during the loop.
template <class T>
void ZRNSliceCache<T>::keepOnly(const std::vector<const Slice*>& sortedSlices) {
  QSet<QString> kept;
  for (const Slice* slice : sortedSlices) kept.insert(generateKey(*slice));
  for (const QString& key : QCache<QString, T>::keys())
    if (!kept.contains(key)) QCache<QString, T>::remove(key);
}

template <class T>
QString ZRNSliceCache<T>::generateKey(const Slice& slice) const {
  return QString::asprintf("%p", static_cast<const void*>(&slice));
}

// Another T would compile against the header but fail to link without a line here.
template class ZRNSliceCache<Image>;
template class ZRNSliceCache<QPixmap>;
