/*
 * Lowers the base constructor's limit of 100 to 1; as each entry costs 1, inserting a second image
 * deletes the first, and pointers to it become invalid.
 */
#include "stack/framework/zrnrawimagecache.h"

ZRNRawImageCache::ZRNRawImageCache() { setLimit(1); }

ZRNRawImageCache::~ZRNRawImageCache() = default;
