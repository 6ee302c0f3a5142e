// The cache of the raw images read for slices: at most 100.
#pragma once

#include "imaging/image.h"
#include "stack/framework/zrnslicecache.h"

class ZRNSliceImageCache : public ZRNSliceCache<Image> {
 public:
  ZRNSliceImageCache();
  ~ZRNSliceImageCache() override;
};
