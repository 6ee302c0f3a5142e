/*
 * Tests the reference-counted vertex pool and the handles that hold it. The pool tests cover how
 * capacity follows size, which slots survive shrinking, copying and clearing, and what appending
 * takes over. The handle tests follow the count as pools are shared, assigned, replaced and split
 * off by detach(). Many pools here are local variables whose count stays 0, so counting must not
 * try to delete them.
 */
#include "geometry/vertexserver.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "core/valueerror.h"
#include "geometry/vertexclient.h"
#include "tests/common/testing.h"

namespace {

// One pool is built from the first four numbers, then given the listed sizes in order, so each
// expected capacity depends on the steps before it.
struct GrowthCase {
  int space, size, capacity, growth;
  int expectedCapacity, expectedGrowth;
  std::vector<std::pair<int, int>> sizesAndCapacities;
};

// A growth of 0 is replaced by the initial size: size 5 gives steps of 5, so size 6 raises the
// capacity to 10, and going down to 3 keeps it there. With capacity 10 and growth 3, size 11 gives
// 13 and size 14 gives 16. An empty pool keeps growth 0 and then grows one slot at a time.
TEST(VertexServerGrowth, CapacityGrowsByWholeSteps) {
  const GrowthCase cases[] = {
      {2, 0, 0, 0, 0, 0, {{1, 1}, {2, 2}, {3, 3}}},
      {2, 5, 0, 0, 5, 5, {{6, 10}, {3, 10}}},
      {3, 4, 10, 3, 10, 3, {{11, 13}, {14, 16}}},
  };
  for (const GrowthCase& c : cases) {
    VertexServer<double> pool(c.space, c.size, c.capacity, c.growth);
    EXPECT_EQ(pool.getCapacity(), c.expectedCapacity);
    EXPECT_EQ(pool.getGrowth(), c.expectedGrowth);
    EXPECT_EQ(pool.getSize(), c.size);
    EXPECT_EQ(pool.getRefs(), 0);
    for (auto [size, capacity] : c.sizesAndCapacities) {
      pool.setSize(size);
      EXPECT_EQ(pool.getSize(), size);
      EXPECT_EQ(pool.getCapacity(), capacity);
    }
    // Runs to the capacity and not the size, since spare slots must already have the right
    // dimension.
    for (int i = 0; i < pool.getCapacity(); ++i) EXPECT_EQ(pool[i].getSize(), c.space);
  }
}

// Pointers to vertices are kept across growth, so enlarging the pool must not move existing slots.
// Starting from one slot, the loop forces many enlargements.
TEST(VertexServerGrowth, SlotsStayPutWhileThePoolGrows) {
  VertexServer<float> pool(2, 1, 0, 0);
  pool[0][0] = 4;
  pool[0][1] = 5;
  Vector<float>* first = &pool[0];
  for (int n = 2; n < 2000; ++n) pool.setSize(n);
  EXPECT_EQ(&pool[0], first);
  EXPECT_EQ(pool.vertex(0)[1], 5.0f);
}

// Going from 5 to 2 also cuts the size to 2 and keeps slots 0 and 1, the latter holding 10. A
// negative capacity throws and must leave the pool as it was.
TEST(VertexServerCapacity, ShrinkingKeepsTheFirstSlotsAndLowersTheSize) {
  VertexServer<int> pool(2, 5, 5, 0);
  for (int i = 0; i < 5; ++i) pool[i][0] = 10 * i;
  pool.setCapacity(5);
  EXPECT_EQ(pool.getCapacity(), 5);
  pool.setCapacity(2);
  EXPECT_EQ(pool.getCapacity(), 2);
  EXPECT_EQ(pool.getSize(), 2);
  EXPECT_EQ(pool[1][0], 10);
  EXPECT_THROW(pool.setCapacity(-1), std::bad_alloc);
  EXPECT_EQ(pool.getCapacity(), 2);
}

TEST(VertexServerCapacity, ClearKeepsSpaceGrowthAndRefs) {
  VertexServer<double> pool(3, 4, 0, 7);
  pool.ref();
  pool.clear();
  EXPECT_EQ(pool.getCapacity(), 0);
  EXPECT_EQ(pool.getSize(), 0);
  EXPECT_EQ(pool.getSpace(), 3);
  EXPECT_EQ(pool.getGrowth(), 7);
  EXPECT_EQ(pool.getRefs(), 1);
}

// Slots 2 and 3 lie beyond the size of 2 and are copied all the same, so copy[3] holds 3.5. The
// count is not copied, because nobody holds the new pool yet.
TEST(VertexServerCopy, CopiesEverySlotUpToTheCapacityWithoutHolders) {
  VertexServer<double> pool(2, 2, 4, 1);
  pool.ref();
  for (int i = 0; i < 4; ++i) pool[i][0] = i + 0.5;
  VertexServer<double> copy(pool);
  EXPECT_EQ(copy.getRefs(), 0);
  EXPECT_EQ(copy.getCapacity(), 4);
  EXPECT_EQ(copy.getSize(), 2);
  EXPECT_EQ(copy[3][0], 3.5);
  EXPECT_NE(&copy[3], &pool[3]);
  copy = copy;
  EXPECT_EQ(copy.getCapacity(), 4);
}

// The pool is a local variable: a deref() that deleted it, or went below zero, would break the
// checks that follow.
TEST(VertexServerRefs, DerefAtZeroLeavesThePoolAlive) {
  VertexServer<int> pool(2, 1, 0, 0);
  pool.deref();
  EXPECT_EQ(pool.getRefs(), 0);
  EXPECT_EQ(pool.getSize(), 1);
}

// The other pool has capacity 5 but only two live vertices, so the size becomes 1 + 2 = 3 and
// other[1] arrives in slot 2 as a copy.
TEST(VertexServerAppend, CopiesTheOtherPoolsLiveVertices) {
  VertexServer<int> pool(2, 1, 0, 0);
  VertexServer<int> other(2, 2, 5, 0);
  other[1][0] = 7;
  pool.append(other);
  EXPECT_EQ(pool.getSize(), 3);
  EXPECT_EQ(pool[2][0], 7);
  EXPECT_NE(&pool[2], &other[1]);
}

TEST(VertexServerAppend, RefusesItselfAndAnotherSpace) {
  VertexServer<int> pool(2, 1, 0, 0);
  VertexServer<int> other(3, 1, 0, 0);
  const char* where = "void VertexServer<T>::append(const VertexServer&)";
  expectError<ValueError>([&] { pool.append(pool); }, "Cannot append server to itself", where);
  expectError<ValueError>([&] { pool.append(other); }, "Incompatible server space dimension",
                          where);
  EXPECT_EQ(pool.getSize(), 1);
}

// The pool was built with growth 0 and prints 2, its initial size. Only the two live slots are
// listed, not the spare third.
TEST(VertexServerPrint, ListsFieldsAndSlotAddresses) {
  VertexServer<float> pool(2, 2, 3, 0);
  std::ostringstream out;
  pool.print("Pool", out);
  std::ostringstream expected;
  expected << "Pool\n  address  = " << static_cast<const void*>(&pool) << "\n  refs     = 0\n"
           << "  space    = 2\n  capacity = 3\n  size     = 2\n  growth   = 2\n"
           << "    0: " << static_cast<const void*>(&pool[0]) << "\n"
           << "    1: " << static_cast<const void*>(&pool[1]) << "\n";
  EXPECT_EQ(out.str(), expected.str());
}

// A handle that is alone on its pool keeps it on detach(). With two holders the one that detaches
// gets a copy, and the count of the old pool drops from 2 to 1. Writes show through both handles
// before the split and through one after it.
TEST(VertexClientSharing, CopiesShareAndDetachSplits) {
  VertexClient<double> a(2, 1, 0, 0);
  VertexServer<double>* pool = a.getServer();
  a.detach();
  EXPECT_EQ(a.getServer(), pool);
  {
    VertexClient<double> b(a);
    EXPECT_EQ(b.getServer(), pool);
    EXPECT_EQ(pool->getRefs(), 2);
    (*b.getServer())[0][0] = 1.5;
    EXPECT_EQ((*a.getServer())[0][0], 1.5);
    b.detach();
    EXPECT_NE(b.getServer(), pool);
    EXPECT_EQ(pool->getRefs(), 1);
    EXPECT_EQ(b.getServer()->getRefs(), 1);
    (*b.getServer())[0][0] = 9;
    EXPECT_EQ((*a.getServer())[0][0], 1.5);
  }
  EXPECT_EQ(pool->getRefs(), 1);
}

TEST(VertexClientSharing, SetServerAndAssignCountHolders) {
  VertexClient<int> a(2, 0, 0, 0);
  VertexServer<int>* pool = a.getServer();
  // Setting the pool already held must not pass through a count of zero, which would delete the
  // pool while it is still needed.
  a.setServer(*pool);
  EXPECT_EQ(pool->getRefs(), 1);
  VertexClient<int> b;
  EXPECT_EQ(b.getServer(), nullptr);
  b = a;
  EXPECT_EQ(pool->getRefs(), 2);
  b = b;
  EXPECT_EQ(pool->getRefs(), 2);
  // Assigning from a handle without a pool releases the pool held.
  b = VertexClient<int>();
  EXPECT_EQ(b.getServer(), nullptr);
  EXPECT_EQ(pool->getRefs(), 1);
  // A pool made by hand belongs to its handles once held; the last release deletes it (the leak
  // checker sees the rest).
  VertexClient<int> c;
  c.setServer(*new VertexServer<int>(3, 2, 0, 0));
  EXPECT_EQ(c.getServer()->getRefs(), 1);
  c.setServer(*pool);
  EXPECT_EQ(pool->getRefs(), 2);
}

TEST(VertexClientPrint, NamesTheMissingPool) {
  std::ostringstream out;
  VertexClient<float>().print("", out);
  EXPECT_EQ(out.str(), " Server: (nil)\n");
  std::ostringstream titled;
  VertexClient<float>().print("Handle", titled);
  EXPECT_EQ(titled.str(), "Handle\n Server: (nil)\n");
  std::ostringstream held;
  VertexClient<float> client(1, 0, 0, 0);
  client.print("", held);
  // rfind with start 0 can only match at the very beginning, so this checks the prefix and leaves
  // the address open.
  EXPECT_EQ(held.str().rfind(" Server:\n  address  = ", 0), 0u);
}

}  // namespace
