/*
 * Sets the limit to 100 entries of cost 1, so image 101 pushes out the least recently used one.
 */
#include "stack/framework/zrnsliceimagecache.h"

ZRNSliceImageCache::ZRNSliceImageCache() : ZRNSliceCache<Image>(100) {}

ZRNSliceImageCache::~ZRNSliceImageCache() = default;
