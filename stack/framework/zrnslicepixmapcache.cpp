/*
 * Builds the pixmap cache by handing its size limit to the base.
 */
#include "stack/framework/zrnslicepixmapcache.h"

ZRNSlicePixmapCache::ZRNSlicePixmapCache() : ZRNSliceCache<QPixmap>(100) {}

ZRNSlicePixmapCache::~ZRNSlicePixmapCache() = default;
