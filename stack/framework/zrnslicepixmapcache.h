// The observable stack's cache of the pixmaps drawn for slices: at most 100.
#pragma once

#include <QPixmap>

#include "stack/framework/zrnslicecache.h"

class ZRNSlicePixmapCache : public ZRNSliceCache<QPixmap> {
 public:
  ZRNSlicePixmapCache();
  ~ZRNSlicePixmapCache() override;
};
