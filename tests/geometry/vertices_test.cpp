/*
 * Follows a vertex set as an ordered list of slot numbers into a reference-counted pool of
 * coordinates that several sets can share. Removing, reversing and rotating change the list alone,
 * while new coordinates take slots at the pool's end, so the tests look at slots and pool size as
 * well as at coordinates. Copying and assigning are traced through the pool's reference count. The
 * last test lets several threads add to two sets on one pool and then accounts for every slot.
 */
#include "geometry/vertices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

using Slots = std::vector<int>;

TEST(VerticesConstruction, SizedSetNamesConsecutiveZeroedSlots) {
  // Three coordinates for each of four vertices make the twelve zeros expected below, and the new
  // set holds the pool's only reference.
  Vertices<float> set(3, 4, 0, 0);
  EXPECT_EQ(slotsOf(set), (Slots{0, 1, 2, 3}));
  EXPECT_EQ(set.getSpace(), 3);
  EXPECT_EQ(set.getServer()->getRefs(), 1);
  EXPECT_EQ(coordinatesOf(set), std::vector<float>(12, 0.0f));
  EXPECT_EQ(set.getShapeType(), VerticesShape);
  EXPECT_EQ(set.getShapeTypeName(), "Vertices");
  EXPECT_FALSE(set.isComposite());
}

TEST(VerticesConstruction, EmptySetOnAnEmptyPoolTakesSlotZeroFirst) {
  Vertices<int> set(2, 0, 0, 0);
  EXPECT_EQ(set.getNumVertices(), 0);
  EXPECT_EQ(set.getServer()->getSize(), 0);
  set.append(point<int>({3, 4}));
  // The new slot is numbered by the pool's size before the addition, here 0.
  EXPECT_EQ(slotsOf(set), Slots{0});
  EXPECT_EQ(set[0][1], 4);
}

TEST(VerticesConstruction, CopiesShareThePoolAndCopyTheList) {
  Vertices<double> a = vertexSet<double>({{0, 0}, {1, 1}});
  a.setName("a");
  Vertices<double> b(a);
  EXPECT_EQ(b.getServer(), a.getServer());
  EXPECT_EQ(a.getServer()->getRefs(), 2);
  EXPECT_EQ(b.getName(), "");
  // The third vertex lands in the shared pool, yet only b's list names it, so a still counts two
  // vertices.
  b.append(point<double>({2, 2}));
  EXPECT_EQ(a.getNumVertices(), 2);
  EXPECT_EQ(b.getNumVertices(), 3);
  // The clone belongs to the caller; the unique_ptr deletes it when the test ends.
  std::unique_ptr<Vertices<double>> clone(a.clone());
  EXPECT_EQ(clone->getServer(), a.getServer());
  EXPECT_EQ(slotsOf(*clone), slotsOf(a));
}

TEST(VerticesAssign, SharesTheOtherPoolAndKeepsNameAndExtensions) {
  Vertices<float> a = vertexSet<float>({{1, 2}});
  Vertices<float> b = vertexSet<float>({{5, 6}, {7, 8}});
  VertexServer<float>* old = a.getServer();
  old->ref();  // keep the old pool observable
  a.setName("kept");
  a.getExtensions()->addShape(&b, false);
  a = b;
  EXPECT_EQ(a.getServer(), b.getServer());
  EXPECT_EQ(slotsOf(a), slotsOf(b));
  // The count was 2, one for a and one for the test, and the assignment gave up a's share. Without
  // the extra reference the pool could be gone before this line reads it.
  EXPECT_EQ(old->getRefs(), 1);
  EXPECT_EQ(a.getName(), "kept");
  EXPECT_EQ(a.getExtensions()->getSize(), 1);
  // Assigning a set to itself has to leave pool and list usable, even though the pool given up and
  // the pool taken are the same.
  a = a;
  EXPECT_EQ(slotsOf(a), slotsOf(b));
  // Gives back the reference taken by hand above, which nothing else would release.
  old->deref();
}

TEST(VerticesAssign, RefusesAnotherKindWithoutChange) {
  Vertices<float> set = vertexSet<float>({{1, 2}});
  VertexServer<float>* pool = set.getServer();
  CodedShape<float> other(9);
  // Through the base reference the assignment accepts any vertex client, so the kind of the right
  // side can only be checked at run time. The refusal must come before the pool or the list is
  // touched.
  VertexClient<float>& asClient = set;
  expectError<UsageError>([&] { asClient = other; }, "The shape is not a vertex set",
                          "void Vertices<T>::assign(const VertexClient<T>&)");
  EXPECT_EQ(set.getServer(), pool);
  EXPECT_EQ(set.getNumVertices(), 1);
}

TEST(VerticesSetSize, NumbersOnFromTheLastSlotOrWithZeros) {
  struct Case {
    Slots start;
    int n;
    bool autoIndex;
    Slots expected;
  };
  const Case cases[] = {
      {{}, 3, true, {0, 1, 2}},
      {{4, 7}, 3, true, {4, 7, 8}},
      {{4, 7}, 4, false, {4, 7, 0, 0}},
      {{4, 7, 8}, 1, true, {4}},
  };
  // With autoIndex, growth counts on from the last slot, so {4, 7} gains 8, and an empty list
  // starts at 0. Without it new entries are 0. Shrinking keeps the front of the list in both
  // modes.
  for (const Case& c : cases) {
    // This set has no pool, so slots such as 4 and 7 are mere numbers here and no coordinates may
    // be read through them.
    Vertices<int> set;
    set.setSize(int(c.start.size()), false);
    for (std::size_t i = 0; i < c.start.size(); ++i) set.setIndex(int(i), c.start[i]);
    set.setSize(c.n, c.autoIndex);
    EXPECT_EQ(slotsOf(set), c.expected);
  }
}

TEST(VerticesAdditions, TakeNewSlotsAtThePoolsEnd) {
  Vertices<double> set(2, 10, 0, 0);
  // Only slots 0 and 1 stay in the list, but the pool keeps all ten, so the next new slot is 10
  // and not 2.
  set.removeOutside(0, 1);
  set.append(point<double>({1, 1}));
  set.append(point<double>({2, 2}));
  set.prepend(point<double>({3, 3}));
  set.insert(2, point<double>({4, 4}));
  // The appends take 10 and 11, the prepend takes 12, giving 12, 0, 1, 10, 11; the insertion then
  // puts slot 13 at position 2.
  EXPECT_EQ(slotsOf(set), (Slots{12, 0, 13, 1, 10, 11}));
  EXPECT_EQ(set.getServer()->getSize(), 14);
  EXPECT_EQ(set[0][0], 3.0);
  EXPECT_EQ(set[2][1], 4.0);
  // A vertex of the set itself copied into a new slot.
  set.append(set[0]);
  // The source was slot 12 of the very pool that had to grow, so its coordinates must survive the
  // growth until they are copied.
  EXPECT_EQ(set.getIndex(6), 14);
  EXPECT_EQ(set[6][0], 3.0);
}

TEST(VerticesAdditions, RefuseAVectorOfAnotherSizeAndASetWithoutPool) {
  Vertices<float> set(2, 1, 0, 0);
  const Vector<float> wrong = point<float>({1, 2, 3});
  const char* what = "The vertex size differs from the space dimension";
  expectError<SizeError>([&] { set.append(wrong); }, what,
                         "void Vertices<T>::append(const Vector<T>&)");
  expectError<SizeError>([&] { set.prepend(wrong); }, what,
                         "void Vertices<T>::prepend(const Vector<T>&)");
  expectError<SizeError>([&] { set.insert(0, wrong); }, what,
                         "void Vertices<T>::insert(int,const Vector<T>&)");
  const Vertices<float> other = vertexSet<float>({{1, 2, 3}}, 3);
  expectError<SizeError>([&] { set.append(other); }, what,
                         "void Vertices<T>::append(const Vertices&)");
  // Each refusal comes before any change: a slot taken too early would show up here as a larger
  // pool.
  EXPECT_EQ(set.getServer()->getSize(), 1);
  EXPECT_EQ(set.getNumVertices(), 1);
  // A default-constructed set has no pool and hence no dimension to compare with, so the error is
  // one of usage, not of size.
  Vertices<float> empty;
  expectError<UsageError>(
      [&] {
        empty.append(point<float>({1, 2}));
      },
      "This vertex set has no vertex pool", "void Vertices<T>::append(const Vector<T>&)");
  // The lock is free again after a refusal.
  set.append(point<float>({5, 6}));
  EXPECT_EQ(set.getNumVertices(), 2);
}

TEST(VerticesAdditions, AppendingASetSharesSlotsOnOnePoolAndCopiesFromAnother) {
  Vertices<int> set = vertexSet<int>({{0, 0}, {1, 1}});
  Vertices<int> sameslots(set);
  sameslots.reverse();
  // Both sets name slots of one pool, so the reversed list 1, 0 is added as it is and no
  // coordinates are copied.
  set.append(sameslots);
  EXPECT_EQ(slotsOf(set), (Slots{0, 1, 1, 0}));
  EXPECT_EQ(set.getServer()->getSize(), 2);

  const Vertices<int> foreign = vertexSet<int>({{7, 8}, {9, 10}});
  // Slots of another pool mean nothing here, so the coordinates are copied into new slots 2 and 3.
  // The foreign pool keeps its single reference.
  set.append(foreign);
  EXPECT_EQ(slotsOf(set), (Slots{0, 1, 1, 0, 2, 3}));
  EXPECT_EQ(set[5][0], 9);
  EXPECT_NE(&set[5], &foreign[1]);
  EXPECT_EQ(foreign.getServer()->getRefs(), 1);

  // The list is read while it grows, so the copying has to stop at the original six entries.
  // Position 11 repeats position 5, which names slot 3.
  set.append(set);
  EXPECT_EQ(set.getNumVertices(), 12);
  EXPECT_EQ(set.getIndex(11), 3);
}

TEST(VerticesListChanges, RemoveKeepReverseAndRotate) {
  using Change = std::function<void(Vertices<int>&)>;
  // Ranges include both ends. For removeOutside a reversed range such as 3..1 changes nothing,
  // ends beyond the list are cut to it, and a range wholly in front of it, -1..-1, leaves no
  // vertex.
  struct Case {
    const char* name;
    Change change;
    Slots expected;
  };
  // Six slots a..f named 0..5 (five for the rotations).
  const Case cases[] = {
      {"remove 1..3", [](auto& s) { s.remove(1, 3); }, {0, 4, 5}},
      {"remove 2..2", [](auto& s) { s.remove(2, 2); }, {0, 1, 3, 4, 5}},
      {"remove 0", [](auto& s) { s.remove(0); }, {1, 2, 3, 4, 5}},
      {"keep 2..4", [](auto& s) { s.removeOutside(2, 4); }, {2, 3, 4}},
      {"keep 3..1", [](auto& s) { s.removeOutside(3, 1); }, {0, 1, 2, 3, 4, 5}},
      {"keep 0..5", [](auto& s) { s.removeOutside(0, 5); }, {0, 1, 2, 3, 4, 5}},
      {"keep -2..9", [](auto& s) { s.removeOutside(-2, 9); }, {0, 1, 2, 3, 4, 5}},
      {"keep -1..-1", [](auto& s) { s.removeOutside(-1, -1); }, {}},
      {"reverse", [](auto& s) { s.reverse(); }, {5, 4, 3, 2, 1, 0}},
      {"origin 2",
       [](auto& s) {
         // Five entries remain after this, so origin 2 puts 2, 3, 4 in front and 0, 1 behind them.
         s.remove(5);
         s.setOrigin(2);
       },
       {2, 3, 4, 0, 1}},
      {"origin 1",
       [](auto& s) {
         s.remove(5);
         s.setOrigin(1);
       },
       {1, 2, 3, 4, 0}},
      {"origin 0",
       [](auto& s) {
         s.remove(5);
         s.setOrigin(0);
       },
       {0, 1, 2, 3, 4}},
      {"origin -3",
       [](auto& s) {
         s.remove(5);
         s.setOrigin(-3);
       },
       {0, 1, 2, 3, 4}},
      {"origin 5",
       [](auto& s) {
         // Of five entries the last valid origin is 4; 5 is out of range and, like -3, leaves the
         // order alone.
         s.remove(5);
         s.setOrigin(5);
       },
       {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Vertices<int> set(2, 6, 0, 0);
    c.change(set);
    EXPECT_EQ(slotsOf(set), c.expected) << c.name;
    // Slots dropped from the list stay in the pool, since another set may still name them.
    EXPECT_EQ(set.getServer()->getSize(), 6) << c.name;
  }
  Vertices<int> single(2, 1, 0, 0);
  single.reverse();
  EXPECT_EQ(slotsOf(single), Slots{0});
  Vertices<int> none;
  none.reverse();
  EXPECT_EQ(none.getNumVertices(), 0);
}

TEST(VerticesLocators, NameTheVertexByPosition) {
  Vertices<double> set = vertexSet<double>({{1, 2}, {3, 4}});
  Vector<unsigned int> locator(1);
  locator[0] = 1;
  // Comparing addresses shows that the locator reaches the stored vertex itself and not a copy. It
  // holds a position in the list; getIndex below turns such a position into the pool's slot.
  EXPECT_EQ(&set[locator], &set[1]);
  const Vertices<double>& constant = set;
  EXPECT_EQ(&constant[locator], &set.vertex(1));
  EXPECT_EQ(&(*set.getServer())[set.getIndex(1)], &set[1]);
}

TEST(VerticesPrint, ListsSizeAndSlots) {
  Vertices<int> set(2, 10, 0, 0);
  set.removeOutside(4, 5);
  set.setIndex(1, 5);
  set.append(point<int>({0, 0}));
  // The append named slot 10; overwriting that entry gives the list 4, 5, 9 that is printed.
  set.setIndex(2, 9);
  set.setName("s");
  std::ostringstream out;
  set.print("", out);
  std::ostringstream pool;
  // The pool prints itself into a separate stream, so this test does not depend on the layout of
  // the pool's own text.
  set.getServer()->print(" Server:", pool);
  EXPECT_EQ(out.str(), "Shape: s\n" + pool.str() + " Size = 3\n Indexes = \n   4\n   5\n   9\n");
  std::ostringstream empty;
  Vertices<int>().print("T", empty);
  EXPECT_EQ(empty.str(), "T\nShape: \n Server: (nil)\n Size = 0\n Indexes = \n");
}

TEST(VerticesConcurrency, AppendsFromSeveralThreadsLoseNoVertex) {
  Vertices<int> set(2, 0, 0, 0);
  Vertices<int> sibling(set);  // a second set on the same pool
  constexpr int threads = 4;
  constexpr int perThread = 2000;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      // Even threads use one set and odd threads the other, so two threads compete for each list
      // and all four for the pool.
      Vertices<int>& target = t % 2 ? sibling : set;
      for (int i = 0; i < perThread; ++i) {
        target.append(point<int>({t, i}));
        // Each thread also prepends at i = 0, 100 and so on, 20 times in all, with -1 marking
        // these vertices.
        if (i % 100 == 0) target.prepend(point<int>({t, -1}));
      }
    });
  for (std::thread& worker : workers) worker.join();
  // Two threads per set with 2000 + 20 additions each make 4040 vertices, and the shared pool
  // holds 8080.
  const int perSet = threads / 2 * (perThread + perThread / 100);
  EXPECT_EQ(set.getNumVertices(), perSet);
  EXPECT_EQ(sibling.getNumVertices(), perSet);
  EXPECT_EQ(set.getServer()->getSize(), 2 * perSet);
  // Every slot is named exactly once, and each thread's appends keep their order.
  std::vector<int> named(2 * perSet, 0);
  for (const Vertices<int>* s : {&set, &sibling}) {
    std::vector<int> last(threads, -1);
    for (int i = 0; i < s->getNumVertices(); ++i) {
      ++named[s->getIndex(i)];
      const Vector<int>& v = (*s)[i];
      if (v[1] < 0) continue;
      // Threads may interleave freely, but the numbers of one thread must rise by one; the start
      // value -1 makes 0 the first number expected.
      EXPECT_EQ(v[1], last[v[0]] + 1);
      last[v[0]] = v[1];
    }
  }
  // The two lists hold as many names as the pool has slots, so a slot named twice would leave
  // another unnamed and lower this count.
  EXPECT_EQ(std::count(named.begin(), named.end(), 1), 2 * perSet);
}

}  // namespace
