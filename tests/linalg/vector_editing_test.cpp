// Filling, sub-vectors, pasting, growth, reordering and type conversion.
#include <cmath>
#include <limits>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// The fixture is empty and gives the typed tests their suite name. Their bodies run once for each
// type in ElementTypes, which they see as TypeParam.
template <class T>
class VectorEditing : public ::testing::Test {};
TYPED_TEST_SUITE(VectorEditing, ElementTypes);

// expectError takes a message first and a location second. Resizing a view and growing one are
// refused with different messages, so shallowResize and cannotGrow are not interchangeable.
const char* const shallowResize = "This is a shallow vector, cannot be resized without data";
const char* const setSizeWhere = "void Vector<T>::setSize(const int,T*)";
const char* const pasteTooLarge = "Vector to large to be pasted at specified position";
const char* const pasteWhere = "Vector Vector<T>::paste(...)";
const char* const cannotGrow = "This is a shallow vector (cannot be resized)";

TYPED_TEST(VectorEditing, FillsZerosOnesAndCanonical) {
  using T = TypeParam;
  Vector<T> v(2);
  // The vector starts with size 2, so the call has to resize before it fills. The values stay at 0
  // and 1 so that bool can hold them too.
  v.setZeros(4);
  EXPECT_EQ(v, vectorOf<T>({0, 0, 0, 0}));
  // The index counts from 0, so 2 selects the third element.
  v.setCanonical(2);
  EXPECT_EQ(v, vectorOf<T>({0, 0, 1, 0}));
  v.fill(T(1));
  EXPECT_EQ(v, vectorOf<T>({1, 1, 1, 1}));
  v.setZeros();
  EXPECT_EQ(v, vectorOf<T>({0, 0, 0, 0}));
  // Size 0 leaves a null data pointer, and the three fills that follow must do nothing with it.
  v.setOnes(0);
  EXPECT_EQ(v.getSize(), 0);
  EXPECT_EQ(v.data(), nullptr);
  v.fill(T(1));
  v.setOnes();
  v.setZeros();
  EXPECT_EQ(v.getSize(), 0);
}

TYPED_TEST(VectorEditing, FillingAViewWritesItsMemoryAndRefusesResizing) {
  using T = TypeParam;
  T memory[3] = {T(0), T(0), T(0)};
  Vector<T> view(3, memory);
  // The view already has size 3, so no resize is needed and the ones land in memory.
  view.setOnes(3);
  EXPECT_EQ(memory[2], T(1));
  // With zeros in place, a refused setOnes(5) that had already written would show as a 1 in
  // memory[0].
  view.setZeros();
  expectError<UsageError>([&] { view.setOnes(5); }, shallowResize, setSizeWhere);
  expectError<UsageError>([&] { view.setZeros(2); }, shallowResize, setSizeWhere);
  EXPECT_EQ(memory[0], T(0));
  EXPECT_EQ(view.getSize(), 3);
}

TEST(VectorEditing, SequencesOfRealTypesComeFromTheIndex) {
  Vector<float> f(4);
  // With a single argument the start is 0 and the argument is the step.
  f.setSequence(0.5f);
  EXPECT_EQ(f, vectorOf<float>({0, 0.5, 1, 1.5}));
  Vector<double> d(1000);
  d.setSequence(1.0, 0.1);
  // Element i has to be start + i * step. Adding 0.1 up 999 times would gather rounding errors and
  // miss this exact comparison.
  EXPECT_EQ(d[999], 1.0 + 999.0 * 0.1);
  Vector<long double> l(7);
  l.setSequence(0.1L);
  EXPECT_EQ(l[6], 6.0L * 0.1L);
}

TEST(VectorEditing, IntegerSequencesWrapAround) {
  Vector<int> i(4);
  i.setSequence(10, -3);
  EXPECT_EQ(i, vectorOf<int>({10, 7, 4, 1}));
  Vector<unsigned char> u(4);
  // 250 + 2 * 3 = 256 wraps to 0, and 250 + 3 * 3 = 259 wraps to 3.
  u.setSequence(250, 3);
  EXPECT_EQ(u, vectorOf<unsigned char>({250, 253, 0, 3}));
  Vector<char> c(3);
  c.setSequence(126, 1);
  EXPECT_EQ(c, vectorOf<char>({126, 127, -128}));
  Vector<int> big(3);
  // One step past the maximum lands on the minimum, so index 2 holds the minimum plus 1.
  big.setSequence(std::numeric_limits<int>::max(), 1);
  EXPECT_EQ(big[2], std::numeric_limits<int>::min() + 1);
  Vector<short> s(2);
  s.setSequence(-32768, -1);
  EXPECT_EQ(s[1], 32767);
}

TEST(VectorEditing, BoolSequencesAreLogical) {
  Vector<bool> b(3);
  // Start false and step true give 0, 1 and then 2 * 1, which counts as true. Arithmetic modulo 2
  // would put 0 in the last place.
  b.setSequence(true);
  EXPECT_EQ(b, vectorOf<bool>({0, 1, 1}));
  b.setSequence(false, true);
  EXPECT_EQ(b, vectorOf<bool>({0, 1, 1}));
  b.setSequence(true, false);
  EXPECT_EQ(b, vectorOf<bool>({1, 1, 1}));
}

TYPED_TEST(VectorEditing, CopiesRunsIntoOwningVectors) {
  using T = TypeParam;
  T memory[4] = {T(1), T(0), T(1), T(1)};
  Vector<T> view(4, memory);
  // Both bounds are inclusive: copy(1, 2) takes two elements and copy(2, 2) takes one.
  EXPECT_EQ(view.copy(1, 2), vectorOf<T>({0, 1}));
  EXPECT_EQ(view.copy(2, 2), vectorOf<T>({1}));
  // An end just before the start is an empty run and not an error. The same holds for a start
  // equal to the size and for an end of -1.
  EXPECT_EQ(view.copy(2, 1).getSize(), 0);
  EXPECT_EQ(view.copy(2, 1).data(), nullptr);
  EXPECT_EQ(view.copyFrom(4).getSize(), 0);
  EXPECT_EQ(view.copyUntil(-1).getSize(), 0);
  EXPECT_EQ(view.copyFrom(1), vectorOf<T>({0, 1, 1}));
  EXPECT_EQ(view.copyUntil(1), vectorOf<T>({1, 0}));
  // Copying the full range of a view still gives a vector with its own storage, so the write to
  // whole[1] must not reach memory.
  Vector<T> whole = view.copyFrom(0);
  EXPECT_FALSE(whole.isShallow());
  EXPECT_EQ(whole, view.copyUntil(3));
  whole[1] = T(1);
  EXPECT_EQ(memory[1], T(0));
}

TYPED_TEST(VectorEditing, PastesWithinBoundsOnly) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({0, 0, 0});
  // A position equal to the size is accepted when nothing is pasted there, because 3 + 0 still
  // fits in 3.
  v.paste(3, Vector<T>());
  v.paste(1, vectorOf<T>({1, 1}));
  EXPECT_EQ(v, vectorOf<T>({0, 1, 1}));
  // Source and target share the same storage here, and the content must survive.
  v.paste(0, v);
  EXPECT_EQ(v, vectorOf<T>({0, 1, 1}));
  // The end of the pasted run decides: 4 + 0, 2 + 2 and 1 + 3 all exceed 3. The comparison after
  // the three refusals shows that none of them wrote a part.
  expectError<SizeError>([&] { v.paste(4, Vector<T>()); }, pasteTooLarge, pasteWhere);
  expectError<SizeError>([&] { v.paste(2, vectorOf<T>({1, 0})); }, pasteTooLarge, pasteWhere);
  expectError<SizeError>([&] { v.paste(1, vectorOf<T>({1, 0, 0})); }, pasteTooLarge, pasteWhere);
  EXPECT_EQ(v, vectorOf<T>({0, 1, 1}));

  T memory[2] = {T(0), T(0)};
  Vector<T> view(2, memory);
  // Pasting never changes the size, so unlike append it works on a view.
  view.paste(1, vectorOf<T>({1}));
  EXPECT_EQ(memory[1], T(1));
}

TYPED_TEST(VectorEditing, AppendsAndPrependsIntoExactStorage) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({1, 0});
  v.append(vectorOf<T>({1}));
  EXPECT_EQ(v, vectorOf<T>({1, 0, 1}));
  v.prepend(vectorOf<T>({0}));
  EXPECT_EQ(v, vectorOf<T>({0, 1, 0, 1}));
  Vector<T> self = vectorOf<T>({1, 0});
  // The operand is the vector being grown, so its old elements must be read before their storage
  // is released.
  self.append(self);
  EXPECT_EQ(self, vectorOf<T>({1, 0, 1, 0}));
  self = vectorOf<T>({0, 1});
  self.prepend(self);
  EXPECT_EQ(self, vectorOf<T>({0, 1, 0, 1}));

  const T* before = self.data();
  // Appending nothing still moves the elements to a new block, so a pointer taken from data() does
  // not survive an append.
  self.append(Vector<T>());
  EXPECT_EQ(self, vectorOf<T>({0, 1, 0, 1}));
  EXPECT_NE(self.data(), before);

  Vector<T> empty;
  empty.append(Vector<T>());
  EXPECT_EQ(empty.data(), nullptr);
  empty.append(vectorOf<T>({1}));
  EXPECT_EQ(empty, vectorOf<T>({1}));
}

TYPED_TEST(VectorEditing, ViewsRefuseGrowthEvenByNothing) {
  using T = TypeParam;
  T memory[2] = {T(1), T(0)};
  Vector<T> view(2, memory);
  expectError<UsageError>([&] { view.append(Vector<T>()); }, cannotGrow,
                          "void Vector<T>::append(const Vector&)");
  expectError<UsageError>([&] { view.prepend(vectorOf<T>({1})); }, cannotGrow,
                          "void Vector<T>::prepend(const Vector&)");
  EXPECT_EQ(view.data(), memory);
  EXPECT_EQ(view.getSize(), 2);
}

TEST(VectorEditing, GrowthPastTheLargestSizeIsRefused) {
  Vector<char> huge;
  // The view claims the largest int as its size. Adding 1 gives 2147483648, which an int cannot
  // hold, so a size check on a wrapped, negative sum would let the growth through.
  huge.setSize(2147483647, reinterpret_cast<char*>(&huge));  // never read
  Vector<char> v(1);
  v[0] = 7;
  expectError<SizeError>([&] { v.append(huge); }, pasteTooLarge, pasteWhere);
  expectError<SizeError>([&] { v.prepend(huge); }, pasteTooLarge, pasteWhere);
  EXPECT_EQ(v.getSize(), 1);
  EXPECT_EQ(v[0], 7);
  // A view is refused before the size is looked at.
  char memory[1] = {7};
  Vector<char> view(1, memory);
  expectError<UsageError>([&] { view.append(huge); }, cannotGrow,
                          "void Vector<T>::append(const Vector&)");
}

TYPED_TEST(VectorEditing, ReversesAndRotatesInPlace) {
  using T = TypeParam;
  Vector<T> v = vectorOf<T>({1, 1, 0});
  v.reverse();
  EXPECT_EQ(v, vectorOf<T>({0, 1, 1}));
  T memory[4] = {T(1), T(0), T(0), T(0)};
  Vector<T> view(4, memory);
  view.reverse();
  EXPECT_EQ(memory[3], T(1));
  // The last element moves to the front and the others move up by one: {0, 0, 0, 1} becomes {1, 0,
  // 0, 0}.
  view.circShift();
  EXPECT_EQ(memory[0], T(1));
  EXPECT_EQ(memory[3], T(0));
  Vector<T> empty;
  empty.reverse();
  empty.circShift();
  Vector<T> one = vectorOf<T>({1});
  one.reverse();
  one.circShift();
  EXPECT_EQ(one, vectorOf<T>({1}));
}

TEST(VectorEditing, ReverseAndCircShiftOrderValues) {
  Vector<int> odd = vectorOf<int>({1, 2, 3});
  odd.reverse();
  EXPECT_EQ(odd, vectorOf<int>({3, 2, 1}));
  Vector<int> even = vectorOf<int>({1, 2, 3, 4});
  even.reverse();
  EXPECT_EQ(even, vectorOf<int>({4, 3, 2, 1}));
  Vector<int> v = vectorOf<int>({1, 2, 3, 4});
  v.circShift();
  EXPECT_EQ(v, vectorOf<int>({4, 1, 2, 3}));
  // One shift was done above, so three more make four, a full turn for four elements.
  for (int i = 0; i < 3; ++i) v.circShift();
  EXPECT_EQ(v, vectorOf<int>({1, 2, 3, 4}));
}

// The counter outlives a single test, so a test must reset it before counting.
int calls = 0;
double twice(double x) {
  ++calls;
  return 2 * x;
}

TEST(VectorEditing, AppliesAFunctionOncePerElement) {
  Vector<double> empty;
  calls = 0;
  empty.apply(twice);
  EXPECT_EQ(calls, 0);
  double memory[3] = {1, 2, 3};
  Vector<double> view(3, memory);
  view.apply(twice);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(memory[2], 6.0);
}

TEST(VectorEditing, ConvertsBetweenTypes) {
  // Fractions are cut off toward zero, not rounded down: -2.9 gives -2.
  EXPECT_EQ(vectorOf<float>({2.9, -2.9, 0.5}).toType<int>(), vectorOf<int>({2, -2, 0}));
  // Values are reduced modulo 256: -1 becomes 255 and 300 becomes 300 - 256 = 44.
  EXPECT_EQ(vectorOf<int>({-1, 255, 256, 300}).toType<unsigned char>(),
            vectorOf<unsigned char>({255, 255, 0, 44}));
  // The fraction goes first and the wrap follows: 256.5 becomes 256 and then 0, -1.5 becomes -1
  // and then 255. A direct cast of such out-of-range values is undefined in C++.
  EXPECT_EQ(vectorOf<double>({255.9, 256.5, -1.5, -0.5}).toType<unsigned char>(),
            vectorOf<unsigned char>({255, 0, 255, 0}));
  EXPECT_EQ(vectorOf<unsigned int>({4294967295.0}).toType<int>(), vectorOf<int>({-1}));
  // 16777217 is 2^24 + 1, one more than a float's 24-bit significand can hold, so it rounds to the
  // even neighbour.
  EXPECT_EQ(vectorOf<int>({16777217}).toType<float>()[0], 16777216.0f);
  EXPECT_EQ(vectorOf<long double>({1e300L * 1e300L}).toType<double>()[0],
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(vectorOf<double>({-1e300}).toType<float>()[0], -std::numeric_limits<float>::infinity());
  // A detour through int would turn this value into -1.
  EXPECT_EQ(vectorOf<unsigned int>({4294967295.0}).toType<long double>()[0], 4294967295.0L);
  EXPECT_EQ(Vector<int>().toType<double>().data(), nullptr);

  double memory[2] = {1, 2};
  Vector<double> view(2, memory);
  // Converting to the same type must still copy, even from a view.
  Vector<double> copy = view.toType<double>();
  EXPECT_FALSE(copy.isShallow());
  copy[0] = 5;
  EXPECT_EQ(memory[0], 1.0);
}

}  // namespace
