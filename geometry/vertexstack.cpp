/*
 * Builds a shape out of an ordered list of vertex sets and walks, copies, reads, writes and
 * reorders it level by level. The stack holds a pool of its own and each level holds one too; they
 * are often the same pool but need not be, so vertices are reached through their level and not
 * through the stack's pool. Levels added from outside arrive by append or prepend, pass through
 * insert and end in insertLevel, which also gives a stack without a pool its first one. Reordering
 * and removing levels touch only the list and leave the pool slots as they are.
 */
#include "geometry/vertexstack.h"

#include <algorithm>
#include <ostream>

#include "core/fileformaterror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"

template <class T>
VertexStack<T>::ConcreteIterator::ConcreteIterator(const VertexStack& stack)
    : stack(const_cast<VertexStack*>(&stack)), level(0) {
  // The locator writes entries 0 and 1, so the vector must have both before it is first asked for.
  this->location.setSize(2);
  rewind();
}

// The level iterator is cloned, so the copy and the original move independently over the same
// stack.
template <class T>
VertexStack<T>::ConcreteIterator::ConcreteIterator(const ConcreteIterator& other)
    : ConcreteVertexIterator<T>(other),
      stack(other.stack),
      level(other.level),
      levelIterator(other.levelIterator ? other.levelIterator->clone() : nullptr) {}

template <class T>
const Vector<unsigned int>& VertexStack<T>::ConcreteIterator::locator() const {
  // The same vector is refilled on each call, so a reference kept from an earlier call shows the
  // newer position.
  this->location[0] = unsigned(level);
  this->location[1] = levelIterator ? levelIterator->locator()[0] : 0u;
  return this->location;
}

template <class T>
int VertexStack<T>::ConcreteIterator::currentServerIndex() const {
  return levelIterator ? levelIterator->currentServerIndex() : -1;
}

template <class T>
void VertexStack<T>::ConcreteIterator::rewind() {
  level = 0;
  levelIterator.reset();
  if (stack->getHeight() > 0) levelIterator = std::make_unique<LevelIterator>(*stack->levels[0]);
  // Needed here as well as after a step, since the first levels may be empty.
  settle();
}

template <class T>
void VertexStack<T>::ConcreteIterator::step() {
  // Past the end there is no level iterator, and further steps do nothing.
  if (!levelIterator) return;
  (*levelIterator)++;
  settle();
}

template <class T>
void VertexStack<T>::ConcreteIterator::settle() {
  // With levels of 2, 0 and 3 vertices, the step after (0, 1) finds level 1 empty and stops at (2,
  // 0).
  while (levelIterator && !levelIterator->current()) {
    ++level;
    levelIterator.reset();
    if (level < stack->getHeight())
      levelIterator = std::make_unique<LevelIterator>(*stack->levels[level]);
  }
  this->currentVertex = levelIterator ? levelIterator->current() : nullptr;
}

template <class T>
VertexStack<T>::VertexStack(int space, int height, int width, int capacity, int growth)
    : Shape<T>(space, height * width, capacity, growth) {
  for (int k = 0; k < height; ++k) {
    std::unique_ptr<Vertices<T>> level(VertexStack::newLevel());
    level->setServer(*this->getServer());
    // Automatic numbering is off because it would start each level at slot 0; the loop numbers
    // instead, so with width 4 level 2 names slots 8 to 11.
    level->setSize(width, false);
    for (int j = 0; j < width; ++j) level->setIndex(j, k * width + j);
    levels.push_back(std::move(level));
  }
}

template <class T>
VertexStack<T>::VertexStack(const std::string& file) {
  this->load(file);
}

template <class T>
VertexStack<T>::VertexStack(const VertexStack& other) : Shape<T>(other) {
  // While the base part is being constructed newLevel resolves to this class's version, so the
  // levels copied here are plain vertex sets even if the source is of a derived kind.
  VertexStack::assign(other);
}

template <class T>
VertexStack<T>& VertexStack<T>::operator=(const VertexStack& other) {
  this->assign(other);
  return *this;
}

template <class T>
void VertexStack<T>::assign(const VertexClient<T>& other) {
  // The kind is checked before anything changes, so a refused shape leaves the stack as it was.
  const VertexStack* stack = dynamic_cast<const VertexStack*>(&other);
  if (!stack)
    throwError<UsageError>("void VertexStack<T>::assign(const VertexClient<T>&)",
                           "The shape is not a vertex stack");
  // Without this return, clearing the levels below would destroy the very sets to be copied.
  if (stack == this) return;
  VertexClient<T>::assign(other);
  levels.clear();
  for (const auto& source : stack->levels) {
    std::unique_ptr<Vertices<T>> level(newLevel());
    // The qualified call bypasses any override in the kind of level that newLevel made, so just
    // the pool and the slot list are taken over.
    level->Vertices<T>::assign(*source);
    levels.push_back(std::move(level));
  }
}

template <class T>
void VertexStack<T>::detach() {
  VertexServer<T>* pool = this->getServer();
  if (!pool) return;
  // Counts the holders that belong to this stack: itself and each level on its pool. With three
  // levels all on it, alone is 4; a reference count of 5 means someone outside shares the pool,
  // and alone below 4 means some level sits elsewhere. Either case leads to gathering.
  const int alone = 1 + int(std::count_if(levels.begin(), levels.end(), [&](const auto& level) {
                      return level->getServer() == pool;
                    }));
  if (pool->getRefs() == alone && alone == getHeight() + 1) return;
  const int n = getNumVertices();
  VertexServer<T>* gathered = new VertexServer<T>(getSpace(), n, n, n);
  // The stack holds the new pool at once; its levels keep their old pools alive while they are
  // copied.
  this->setServer(*gathered);
  int slot = 0;
  for (const auto& level : levels) {
    for (int j = 0; j < level->getNumVertices(); ++j, ++slot) {
      (*gathered)[slot] = level->vertex(j);
      // Entry j is renumbered only after its vertex has been copied, and the entries after j still
      // name slots of the old pool, which the level keeps until setServer below. A slot named
      // twice becomes two separate slots.
      level->setIndex(j, slot);
    }
    level->setServer(*gathered);
  }
}

template <class T>
int VertexStack<T>::getSpace() const {
  if (const VertexServer<T>* pool = this->getServer()) return pool->getSpace();
  return levels.empty() ? 0 : levels.front()->getSpace();
}

template <class T>
int VertexStack<T>::getNumVertices() const {
  int n = 0;
  for (const auto& level : levels) n += level->getNumVertices();
  return n;
}

template <class T>
Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) {
  return levels[locator[0]]->vertex(int(locator[1]));
}

template <class T>
const Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) const {
  return levels[locator[0]]->vertex(int(locator[1]));
}

template <class T>
int VertexStack<T>::read(std::istream& in) {
  const char* const where = "int VertexStack<T>::read(istream&)";
  typename Shape<T>::FileReader file(in, where);
  // Everything is parsed and checked before the stack is touched, which is what leaves it
  // unchanged on a malformed file.
  const int code = file.header();
  const int space = file.space();
  const int height = file.count();
  std::vector<int> counts;
  std::vector<T> coordinates;
  for (int k = 0; k < height; ++k) {
    counts.push_back(file.count());
    file.vertices(counts.back(), space, coordinates);
  }
  if (const char* fault = refusedLevels(counts)) throwError<FileFormatError>(where, fault);
  // The pool starts with the first level and grows by each further level.
  auto* pool = new VertexServer<T>(space, counts.empty() ? 0 : counts[0], 0, 0);
  std::vector<std::unique_ptr<Vertices<T>>> read;
  int slot = 0;
  for (int k = 0; k < height; ++k) {
    // The growth equals the first count, so counts 4 and 6 raise the size to 10 and the capacity
    // from 4 to 12. A first count of 0 makes the pool grow by single slots.
    if (k > 0) pool->setSize(pool->getSize() + counts[k]);
    std::unique_ptr<Vertices<T>> level(newLevel());
    level->setSize(counts[k], false);
    level->setServer(*pool);
    for (int j = 0; j < counts[k]; ++j, ++slot) {
      // The coordinates of all levels lie in one run in file order and slot is not reset between
      // levels, so one number serves as file position and slot.
      std::copy_n(coordinates.data() + std::size_t(slot) * space, space, (*pool)[slot].data());
      level->setIndex(j, slot);
    }
    read.push_back(std::move(level));
  }
  this->setServer(*pool);
  // The old levels end up in the local vector and are destroyed on return.
  levels.swap(read);
  return code;
}

template <class T>
void VertexStack<T>::write(std::ostream& out) const {
  typename Shape<T>::FileWriter file(out, nullptr);
  const int space = getSpace();
  file.header(getShapeType());
  file.header(space);
  file.header(getHeight());
  // Vertices are written by value, level by level, so slots shared between entries come back from
  // read as separate ones.
  for (const auto& level : levels) {
    file.emptyLine();
    file.emptyLine();
    file.header(level->getNumVertices());
    for (int j = 0; j < level->getNumVertices(); ++j) file.vertex(level->vertex(j), space);
  }
  file.finish();
}

template <class T>
void VertexStack<T>::print(const std::string& title, std::ostream& out) const {
  Shape<T>::print(title, out);
  out << " Height: " << getHeight() << std::endl;
  for (const auto& level : levels) level->print("", out);
}

template <class T>
void VertexStack<T>::append(const VertexStack& other) {
  // Through a snapshot of the levels, so that a stack may take its own.
  std::vector<const Vertices<T>*> sources;
  // These pointers stay valid while the level list grows, because only the owning pointers move
  // and not the sets.
  for (const auto& level : other.levels) sources.push_back(level.get());
  for (const Vertices<T>* level : sources) append(*level);
}

template <class T>
void VertexStack<T>::prepend(const VertexStack& other) {
  std::vector<const Vertices<T>*> sources;
  for (const auto& level : other.levels) sources.push_back(level.get());
  // Each set goes in at position 0, so the walk runs backwards: for levels A, B it puts in B, then
  // A, and the result begins A, B.
  for (auto level = sources.rbegin(); level != sources.rend(); ++level) prepend(**level);
}

template <class T>
void VertexStack<T>::append(const Vertices<T>& set) {
  insert(unsigned(getHeight()), set);
}

template <class T>
void VertexStack<T>::prepend(const Vertices<T>& set) {
  insert(0, set);
}

template <class T>
void VertexStack<T>::insert(unsigned int position, const Vertices<T>& set) {
  insertLevel(position, std::make_unique<Vertices<T>>(set));
}

template <class T>
void VertexStack<T>::insertLevel(unsigned int position, std::unique_ptr<Vertices<T>> level) {
  // The pool is read first because the level pointer is empty after the move.
  VertexServer<T>* pool = level->getServer();
  // The position may run from 0 to the height; the height itself means after the last level.
  levels.insert(levels.begin() + position, std::move(level));
  if (!this->getServer() && pool) this->setServer(*pool);
}

template <class T>
void VertexStack<T>::remove(unsigned int level) {
  levels.erase(levels.begin() + level);
}

template <class T>
void VertexStack<T>::reverse() {
  std::reverse(levels.begin(), levels.end());
}

template <class T>
void VertexStack<T>::sort(int coordinate) {
  // Reads vertex 0 of a level, so when there are two or more levels each must hold at least one
  // vertex.
  const auto key = [&](int i) { return (*levels[i])[0][coordinate]; };
  for (int i = 0; i + 1 < getHeight(); ++i) {
    int smallest = i;
    for (int j = i + 1; j < getHeight(); ++j)
      if (key(j) < key(smallest)) smallest = j;
    // The swap can carry a level past its equal: keys 2a, 2b, 1 become 1, 2b, 2a.
    if (smallest != i) std::swap(levels[i], levels[smallest]);
  }
}

template <class T>
Vertices<T> VertexStack<T>::cat() const {
  Vertices<T> result(getSpace(), getNumVertices(), 0, 0);
  int i = 0;
  for (const auto& level : levels)
    for (int j = 0; j < level->getNumVertices(); ++j) result[i++] = level->vertex(j);
  return result;
}

template <class T>
VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack& other) const {
  const int n = getNumVertices();
  // Height 0 gives a pool without live slots but with room for n, so setSize below need not
  // allocate any.
  VertexStack<int> result(2, 0, 0, n, 0);
  VertexServer<int>& pool = *result.getServer();
  pool.setSize(n);
  int slot = 0;
  for (const auto& level : levels) {
    Vertices<int> answers;
    answers.setServer(pool);
    answers.setSize(level->getNumVertices(), false);
    for (int k = 0; k < level->getNumVertices(); ++k, ++slot) {
      const Vector<T>& v = level->vertex(k);
      // The search starts from an infinite distance: the first vertex met is taken.
      bool found = false;
      T best = T(0);
      int answer[2] = {0, 0};
      for (int j = 0; j < other.getHeight(); ++j)
        for (int i = 0; i < other[j].getNumVertices(); ++i) {
          const Vector<T>& w = other[j][i];
          if (w.getSize() != v.getSize())
            throwError<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const",
                                  "The two vectors have different sizes");
          const T d = v.sdistance(w);
          // The flag stands in for infinity, which integer coordinate types lack. The strict
          // comparison keeps the earliest of equally near vertices.
          if (!found || d < best) {
            found = true;
            best = d;
            answer[0] = j;
            answer[1] = i;
          }
        }
      pool[slot][0] = answer[0];
      pool[slot][1] = answer[1];
      answers.setIndex(k, slot);
    }
    // The stack stores a copy of answers that names the same slots, so the local set may go out of
    // scope.
    result.append(answers);
  }
  return result;
}

#define VELLORA_VERTEX_STACK(T) template class VertexStack<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_VERTEX_STACK)
#undef VELLORA_VERTEX_STACK
