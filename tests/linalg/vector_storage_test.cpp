/*
 * Checks who owns a vector's elements as it is built, resized, assigned and swapped. An owning
 * vector may replace its block, while a view writes to the caller's memory and refuses a new size
 * unless it is given new memory along with it. The tests tell the two apart by comparing data()
 * addresses before and after a call and by reading the raw arrays behind the views. Refused calls
 * are followed by checks that sizes or contents did not change. Most tests run for each type in
 * ElementTypes; the last one uses strings and longs.
 */
#include <string>
#include <vector>

#include "core/typeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

template <class T>
class VectorStorage : public ::testing::Test {};
TYPED_TEST_SUITE(VectorStorage, ElementTypes);

const char* const setSizeWhere = "void Vector<T>::setSize(const int,T*)";
const char* const shallowResize = "This is a shallow vector, cannot be resized without data";
const char* const swapWhere = "void Vector<T>::swap(Vector&)";
const char* const swapShallow = "Vector size differ and at least one of them is shallow";

TYPED_TEST(VectorStorage, EmptyAndNegativeSizesHoldNoStorage) {
  Vector<TypeParam> empty;
  Vector<TypeParam> zero(0);
  // A negative size is kept as given and not raised to 0, but no storage goes with it. Code that
  // loops up to getSize() copes with this; code that tests for 0 does not.
  Vector<TypeParam> negative(-3);
  for (const Vector<TypeParam>* v : {&empty, &zero}) EXPECT_EQ(v->getSize(), 0);
  EXPECT_EQ(negative.getSize(), -3);
  for (const Vector<TypeParam>* v : {&empty, &zero, &negative}) {
    EXPECT_EQ(v->data(), nullptr);
    EXPECT_FALSE(v->isShallow());
  }
  // Copying must not try to allocate -3 elements.
  Vector<TypeParam> copy(negative);
  EXPECT_EQ(copy.getSize(), -3);
  EXPECT_EQ(copy.data(), nullptr);
}

TYPED_TEST(VectorStorage, ResizingKeepsStorageOnlyAtTheSameSize) {
  Vector<TypeParam> v = vectorOf<TypeParam>({1, 0, 1});
  const TypeParam* before = v.data();
  // Asking for the current size does nothing, so both the elements and earlier pointers into them
  // stay valid.
  v.setSize(3);
  EXPECT_EQ(v.data(), before);
  EXPECT_EQ(v, vectorOf<TypeParam>({1, 0, 1}));
  v.setSize(5);
  EXPECT_EQ(v.getSize(), 5);
  v.setSize(0);
  EXPECT_EQ(v.getSize(), 0);
  EXPECT_EQ(v.data(), nullptr);
}

TYPED_TEST(VectorStorage, ViewsWriteThroughAndRefuseResizing) {
  // The array has one element more than the view, so a write past the view's end would show in
  // memory[3].
  TypeParam memory[4] = {TypeParam(1), TypeParam(0), TypeParam(1), TypeParam(1)};
  Vector<TypeParam> view(3, memory);
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), memory);
  view.setSize(3);
  expectError<UsageError>([&] { view.setSize(4); }, shallowResize, setSizeWhere);
  EXPECT_EQ(view.getSize(), 3);
  EXPECT_EQ(view.data(), memory);

  // Assigning to a view copies the values into its memory and does not point the view elsewhere.
  view = vectorOf<TypeParam>({0, 1, 0});
  EXPECT_EQ(memory[0], TypeParam(0));
  EXPECT_EQ(memory[1], TypeParam(1));
  EXPECT_EQ(memory[3], TypeParam(1));
  // The size is refused before anything is copied: memory[0] is still 0 although the source holds
  // only ones.
  expectError<UsageError>(
      [&] {
        view = vectorOf<TypeParam>({1, 1, 1, 1});
      },
      shallowResize, setSizeWhere);
  EXPECT_EQ(memory[0], TypeParam(0));

  // A copy of a view owns its elements, so writing to it leaves memory alone.
  Vector<TypeParam> copy(view);
  EXPECT_FALSE(copy.isShallow());
  copy[0] = TypeParam(1);
  EXPECT_EQ(memory[0], TypeParam(0));
}

TYPED_TEST(VectorStorage, PointingAtMemoryMakesAPermanentView) {
  TypeParam first[2] = {TypeParam(1), TypeParam(1)};
  TypeParam second[3] = {TypeParam(0), TypeParam(0), TypeParam(0)};
  Vector<TypeParam> v(7);
  // Passing memory turns an owning vector into a view. The view can later be pointed at another
  // array of another size, but it does not become an owner again when a plain resize is asked for.
  v.setSize(2, first);
  EXPECT_TRUE(v.isShallow());
  v.setSize(3, second);
  EXPECT_EQ(v.data(), second);
  EXPECT_EQ(v.getSize(), 3);
  EXPECT_EQ(first[0], TypeParam(1));
  expectError<UsageError>([&] { v.setSize(1); }, shallowResize, setSizeWhere);
}

TYPED_TEST(VectorStorage, SelfAssignmentChangesNothing) {
  Vector<TypeParam> v = vectorOf<TypeParam>({1, 0});
  const TypeParam* before = v.data();
  // The block must not be released or replaced before it is read, and the assignment returns the
  // vector itself.
  Vector<TypeParam>& result = (v = v);
  EXPECT_EQ(&result, &v);
  EXPECT_EQ(v.data(), before);
  EXPECT_EQ(v, vectorOf<TypeParam>({1, 0}));
}

TYPED_TEST(VectorStorage, AssignmentBetweenEqualSizesReusesStorage) {
  Vector<TypeParam> a(2);
  const TypeParam* before = a.data();
  a = vectorOf<TypeParam>({0, 1});
  EXPECT_EQ(a.data(), before);
  EXPECT_EQ(a, vectorOf<TypeParam>({0, 1}));
}

TYPED_TEST(VectorStorage, SwapOfOwningVectorsExchangesStorage) {
  Vector<TypeParam> a(2);
  Vector<TypeParam> b(5);
  const TypeParam* dataA = a.data();
  const TypeParam* dataB = b.data();
  // Only the blocks change hands, so a pointer taken from a before the swap now points into b.
  a.swap(b);
  EXPECT_EQ(a.getSize(), 5);
  EXPECT_EQ(b.getSize(), 2);
  EXPECT_EQ(a.data(), dataB);
  EXPECT_EQ(b.data(), dataA);
  a.swap(a);
  EXPECT_EQ(a.data(), dataB);
}

TYPED_TEST(VectorStorage, SwapWithAViewExchangesValues) {
  TypeParam memory[3] = {TypeParam(1), TypeParam(1), TypeParam(1)};
  Vector<TypeParam> view(3, memory);
  Vector<TypeParam> owner = vectorOf<TypeParam>({0, 1, 0});
  const TypeParam* ownerData = owner.data();
  // A view cannot hand over memory it does not own, so the elements are exchanged one by one and
  // both addresses stay put.
  view.swap(owner);
  EXPECT_EQ(view.data(), memory);
  EXPECT_EQ(owner.data(), ownerData);
  EXPECT_FALSE(owner.isShallow());
  EXPECT_EQ(owner, vectorOf<TypeParam>({1, 1, 1}));
  EXPECT_EQ(memory[1], TypeParam(1));
  EXPECT_EQ(memory[0], TypeParam(0));

  Vector<TypeParam> four(4);
  // Exchanging values needs equal sizes, whichever side is the view.
  expectError<UsageError>([&] { view.swap(four); }, swapShallow, swapWhere);
  expectError<UsageError>([&] { four.swap(view); }, swapShallow, swapWhere);
  EXPECT_EQ(four.getSize(), 4);
  EXPECT_EQ(view.getSize(), 3);
}

TYPED_TEST(VectorStorage, BuildsFromAStandardVector) {
  // std::vector<bool> packs its values into bits and offers no bool array, so the elements have to
  // be read one at a time.
  std::vector<TypeParam> values = {TypeParam(1), TypeParam(0), TypeParam(1)};
  Vector<TypeParam> v(values);
  EXPECT_EQ(v, vectorOf<TypeParam>({1, 0, 1}));
  EXPECT_EQ(Vector<TypeParam>(std::vector<TypeParam>()).data(), nullptr);
}

TEST(VectorStorage, EpsilonOfEachType) {
  EXPECT_EQ(Vector<bool>::epsilon(), false);
  EXPECT_EQ(Vector<char>::epsilon(), 0);
  EXPECT_EQ(Vector<unsigned int>::epsilon(), 0u);
  EXPECT_EQ(Vector<int>::epsilon(), 0);
  EXPECT_EQ(Vector<float>::epsilon(), 1e-6f);
  EXPECT_EQ(Vector<double>::epsilon(), 1e-15);
  // The expected value is the double 1e-18 widened afterwards. It differs from 1e-18L where long
  // double is more precise than double, so the cast matters.
  EXPECT_EQ(Vector<long double>::epsilon(), (long double)1e-18);
  EXPECT_NE(Vector<long double>::epsilon(), 1e-18L);
}

TEST(VectorStorage, TextAndLongElementsUseStorageAndPaste) {
  Vector<std::string> text(5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(text[i].empty());
  Vector<std::string> words(2);
  words[0] = "leaf";
  words[1] = "vein";
  // The run ends exactly at the size: 3 + 2 = 5. Strings must be copied by assignment, since
  // copying their bytes would leave two owners of one buffer.
  text.paste(3, words);
  EXPECT_EQ(text[4], "vein");
  Vector<std::string> other(1);
  other[0] = "stem";
  // Both vectors own their storage, so the sizes may differ; "leaf" is found at index 3 of other
  // afterwards.
  text.swap(other);
  EXPECT_EQ(text.getSize(), 1);
  EXPECT_EQ(other[3], "leaf");

  std::string storage[2] = {"a", "b"};
  Vector<std::string> view(2, storage);
  Vector<std::string> pair(2);
  pair[0] = "c";
  pair[1] = "d";
  // With a view involved, the strings themselves trade places between storage and pair.
  view.swap(pair);
  EXPECT_EQ(storage[0], "c");
  EXPECT_EQ(pair[1], "b");

  Vector<long> longs(3);
  // The value needs more than 32 bits, so a detour through int would lose it.
  longs[0] = 1L << 40;
  Vector<long> tail(2);
  tail[0] = -1;
  tail[1] = -2;
  longs.paste(1, tail);
  EXPECT_EQ(longs[0], 1L << 40);
  EXPECT_EQ(longs[2], -2);
}

}  // namespace
