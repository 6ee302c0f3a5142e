// The observable stack's cache of raw slice images: it holds one image, that of the slice
// read last.
#pragma once

#include "stack/framework/zrnsliceimagecache.h"

class ZRNRawImageCache : public ZRNSliceImageCache {
 public:
  ZRNRawImageCache();
  ~ZRNRawImageCache() override;
};
