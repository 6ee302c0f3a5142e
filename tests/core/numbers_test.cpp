/*
 * Tests the Numbers record, in which the count and six value fields are each set or unset, and
 * reading an unset one raises UsageError. A table of getters and setters lets the typed tests loop
 * over the value fields for each type in ElementTypes. fullRecord fills a record by position in
 * that table and expectFull checks it by the same rule, while expectEmpty demands the error from
 * every getter. The printing tests compare the stream output of Numbers<float> as whole text or by
 * a part of it.
 */
#include "core/numbers.h"

#include <functional>
#include <sstream>

#include "core/usageerror.h"
#include "tests/common/testing.h"

namespace {

// Holds one value field with its member functions wrapped in std::function, so they are called
// with the record as first argument. The field text completes the message "The ... is not set",
// and where is the signature expected in the error.
template <class T>
struct Getter {
  const char* field;
  std::function<T(const Numbers<T>&)> get;
  std::function<void(Numbers<T>&, T)> set;
  const char* where;
};

// The six value fields, with their setters and the where-text of an unset getter.
template <class T>
std::vector<Getter<T>> valueFields() {
  using N = Numbers<T>;
  // The order matters to fullRecord and expectFull, which derive each value from the index: the
  // minimum gets 2 and the standard deviation 7. The signatures contain the letter T itself,
  // whatever the element type. The count is handled apart because it is an unsigned int.
  return {
      {"minimum", &N::getMinimum, &N::setMinimum, "T Numbers<T>::getMinimum() const"},
      {"maximum", &N::getMaximum, &N::setMaximum, "T Numbers<T>::getMaximum() const"},
      {"median", &N::getMedian, &N::setMedian, "T Numbers<T>::getMedian() const"},
      {"sum", &N::getSum, &N::setSum, "T Numbers<T>::getSum() const"},
      {"mean", &N::getMean, &N::setMean, "T Numbers<T>::getMean() const"},
      {"standard deviation", &N::getStddev, &N::setStddev, "T Numbers<T>::getStddev() const"},
  };
}

template <class T>
void expectCountUnset(const Numbers<T>& numbers) {
  expectError<UsageError>([&] { numbers.getCount(); }, "The count is not set",
                          "unsigned int Numbers<T>::getCount() const");
}

template <class T>
void expectUnset(const Numbers<T>& numbers, const Getter<T>& field) {
  expectError<UsageError>([&] { field.get(numbers); },
                          std::string("The ") + field.field + " is not set", field.where);
}

// Every field set, value field i to T(i + 2).
template <class T>
Numbers<T> fullRecord() {
  Numbers<T> numbers;
  numbers.setCount(7);
  const auto fields = valueFields<T>();
  // The value fields all get different numbers, so a setter or a copy that mixes two of them up is
  // noticed.
  for (size_t i = 0; i < fields.size(); ++i) fields[i].set(numbers, static_cast<T>(i + 2));
  return numbers;
}

template <class T>
void expectFull(const Numbers<T>& numbers) {
  EXPECT_EQ(numbers.getCount(), 7u);
  const auto fields = valueFields<T>();
  for (size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(fields[i].get(numbers), static_cast<T>(i + 2)) << fields[i].field;
}

template <class T>
void expectEmpty(const Numbers<T>& numbers) {
  expectCountUnset(numbers);
  for (const auto& field : valueFields<T>()) expectUnset(numbers, field);
}

std::string printed(const Numbers<float>& numbers) {
  std::ostringstream stream;
  stream << numbers;
  return stream.str();
}

}  // namespace

template <class T>
class NumbersRecord : public ::testing::Test {};
TYPED_TEST_SUITE(NumbersRecord, ElementTypes);

TYPED_TEST(NumbersRecord, StartsUnsetAndGettersOfUnsetFieldsThrow) {
  const Numbers<TypeParam> numbers;
  expectEmpty(numbers);
  Numbers<TypeParam> copy(numbers);
  expectEmpty(copy);
  // The target starts full, so the assignment has to unset its fields and cannot pass by leaving
  // them alone.
  Numbers<TypeParam> assigned = fullRecord<TypeParam>();
  assigned = numbers;
  expectEmpty(assigned);
  assigned.clear();
  expectEmpty(assigned);
}

TYPED_TEST(NumbersRecord, SettersSetAndOverwrite) {
  Numbers<TypeParam> numbers = fullRecord<TypeParam>();
  expectFull(numbers);
  numbers.setCount(3);
  numbers.setMean(static_cast<TypeParam>(1));
  EXPECT_EQ(numbers.getCount(), 3u);
  EXPECT_EQ(numbers.getMean(), static_cast<TypeParam>(1));
}

TYPED_TEST(NumbersRecord, CopiesAreDeepAndIndependent) {
  const Numbers<TypeParam> source = fullRecord<TypeParam>();
  Numbers<TypeParam> copy(source);
  expectFull(copy);
  // If the copy shared storage with its source, one of these three changes would show in the
  // source.
  copy.setMinimum(static_cast<TypeParam>(0));
  copy.setCount(1);
  copy.clear();
  expectFull(source);
}

TYPED_TEST(NumbersRecord, AssignmentReplacesEveryField) {
  Numbers<TypeParam> partial;
  partial.setCount(4);
  partial.setMean(static_cast<TypeParam>(1));
  Numbers<TypeParam> target = fullRecord<TypeParam>();
  target = partial;
  EXPECT_EQ(target.getCount(), 4u);
  EXPECT_EQ(target.getMean(), static_cast<TypeParam>(1));
  // These fields were set in the target and unset in the source, so assignment must carry over the
  // unset state rather than merge the two records.
  for (const auto& field : valueFields<TypeParam>())
    if (std::string(field.field) != "mean") expectUnset(target, field);
  // Changing the source afterwards shows that the target keeps a value of its own.
  partial.setMean(static_cast<TypeParam>(0));
  EXPECT_EQ(target.getMean(), static_cast<TypeParam>(1));
}

TYPED_TEST(NumbersRecord, SelfAssignmentKeepsEveryField) {
  Numbers<TypeParam> numbers = fullRecord<TypeParam>();
  Numbers<TypeParam>& alias = numbers;
  // An assignment that dropped its own fields before reading the other record would lose
  // everything here.
  numbers = alias;
  expectFull(numbers);
}

TYPED_TEST(NumbersRecord, ClearUnsetsEveryField) {
  Numbers<TypeParam> numbers = fullRecord<TypeParam>();
  numbers.clear();
  expectEmpty(numbers);
  numbers.setSum(static_cast<TypeParam>(1));
  EXPECT_EQ(numbers.getSum(), static_cast<TypeParam>(1));
}

TEST(NumbersRecord, CountIsUnsigned) {
  Numbers<double> numbers;
  // 3000000000 is above the maximum of a 32-bit int, so passing through a signed type would turn
  // it negative.
  numbers.setCount(3000000000u);
  EXPECT_EQ(numbers.getCount(), 3000000000u);
  Numbers<float> printedRecord;
  printedRecord.setCount(3000000000u);
  // The label with its padding takes 9 characters, the number 10 and the newline 1, which makes
  // the 20 compared.
  EXPECT_EQ(printed(printedRecord).substr(0, 20), "Count:   3000000000\n");
}

TEST(NumbersPrinting, WritesSevenLinesMedianBeforeMaximum) {
  Numbers<float> numbers;
  numbers.setCount(5);
  numbers.setMinimum(-1.5f);
  numbers.setMaximum(9.0f);
  numbers.setMedian(2.25f);
  numbers.setSum(1.0f / 3.0f);
  numbers.setMean(0.1f);
  numbers.setStddev(1e-7f);
  EXPECT_EQ(printed(numbers),
            "Count:   5\n"
            "Minimum: -1.5\n"
            "Median:  2.25\n"
            "Maximum: 9\n"
            "Sum:     0.333333\n"
            "Mean:    0.1\n"
            "StdDev:  1e-07\n");
}

TEST(NumbersPrinting, WidensToDoubleWithTheStreamFormat) {
  Numbers<float> numbers;
  numbers.setMean(0.1f);
  std::ostringstream stream;
  stream.precision(12);
  stream << numbers;
  // 0.1f is 0.100000001490116... in double.
  EXPECT_NE(stream.str().find("Mean:    0.10000000149\n"), std::string::npos) << stream.str();
}

TEST(NumbersPrinting, LeavesUnsetValuesEmpty) {
  // What the vector statistics fill: everything but the standard deviation.
  Numbers<float> numbers;
  numbers.setCount(2);
  numbers.setMinimum(1.0f);
  numbers.setMaximum(3.0f);
  numbers.setMedian(2.0f);
  numbers.setSum(4.0f);
  numbers.setMean(2.0f);
  EXPECT_EQ(printed(numbers),
            "Count:   2\n"
            "Minimum: 1\n"
            "Median:  2\n"
            "Maximum: 3\n"
            "Sum:     4\n"
            "Mean:    2\n"
            "StdDev:  \n");
  // Labels and their padding are written even when no field is set.
  EXPECT_EQ(printed(Numbers<float>()),
            "Count:   \nMinimum: \nMedian:  \nMaximum: \nSum:     \nMean:    \nStdDev:  \n");
}
