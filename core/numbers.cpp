#include "core/numbers.h"

#include <string>

#include "core/throwerror.h"
#include "core/typename.h"
#include "core/usageerror.h"

namespace {

template <class V>
void assign(std::unique_ptr<V>& field, V value) {
  if (field)
    *field = value;
  else
    field = std::make_unique<V>(value);
}

template <class V>
std::unique_ptr<V> copyOf(const std::unique_ptr<V>& field) {
  return field ? std::make_unique<V>(*field) : nullptr;
}

template <class V>
V valueOf(const std::unique_ptr<V>& field, const char* signature, const char* name) {
  if (!field) throwError<UsageError>(signature, std::string("The ") + name + " is not set");
  return *field;
}

}  // namespace

template <class T>
Numbers<T>::Numbers(const Numbers& other)
    : count(copyOf(other.count)),
      minimum(copyOf(other.minimum)),
      maximum(copyOf(other.maximum)),
      median(copyOf(other.median)),
      sum(copyOf(other.sum)),
      mean(copyOf(other.mean)),
      stddev(copyOf(other.stddev)) {}

template <class T>
Numbers<T>& Numbers<T>::operator=(const Numbers& other) {
  if (this != &other) {
    count = copyOf(other.count);
    minimum = copyOf(other.minimum);
    maximum = copyOf(other.maximum);
    median = copyOf(other.median);
    sum = copyOf(other.sum);
    mean = copyOf(other.mean);
    stddev = copyOf(other.stddev);
  }
  return *this;
}

template <class T>
void Numbers<T>::clear() {
  count.reset();
  minimum.reset();
  maximum.reset();
  median.reset();
  sum.reset();
  mean.reset();
  stddev.reset();
}

template <class T>
void Numbers<T>::setCount(unsigned int value) {
  assign(count, value);
}
template <class T>
void Numbers<T>::setMinimum(T value) {
  assign(minimum, value);
}
template <class T>
void Numbers<T>::setMaximum(T value) {
  assign(maximum, value);
}
template <class T>
void Numbers<T>::setMedian(T value) {
  assign(median, value);
}
template <class T>
void Numbers<T>::setSum(T value) {
  assign(sum, value);
}
template <class T>
void Numbers<T>::setMean(T value) {
  assign(mean, value);
}
template <class T>
void Numbers<T>::setStddev(T value) {
  assign(stddev, value);
}

template <class T>
unsigned int Numbers<T>::getCount() const {
  return valueOf(count, "unsigned int Numbers<T>::getCount() const", "count");
}
template <class T>
T Numbers<T>::getMinimum() const {
  return valueOf(minimum, "T Numbers<T>::getMinimum() const", "minimum");
}
template <class T>
T Numbers<T>::getMaximum() const {
  return valueOf(maximum, "T Numbers<T>::getMaximum() const", "maximum");
}
template <class T>
T Numbers<T>::getMedian() const {
  return valueOf(median, "T Numbers<T>::getMedian() const", "median");
}
template <class T>
T Numbers<T>::getSum() const {
  return valueOf(sum, "T Numbers<T>::getSum() const", "sum");
}
template <class T>
T Numbers<T>::getMean() const {
  return valueOf(mean, "T Numbers<T>::getMean() const", "mean");
}
template <class T>
T Numbers<T>::getStddev() const {
  return valueOf(stddev, "T Numbers<T>::getStddev() const", "standard deviation");
}

#define VELLORA_NUMBERS(T) template class Numbers<T>;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_NUMBERS)
#undef VELLORA_NUMBERS

namespace {

// The label, then the value widened to Shown (nothing when unset), then std::endl.
template <class Shown, class V>
void printLine(std::ostream& stream, const char* label, const std::unique_ptr<V>& field) {
  stream << label;
  if (field) stream << static_cast<Shown>(*field);
  stream << std::endl;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Numbers<float>& numbers) {
  printLine<unsigned int>(stream, "Count:   ", numbers.count);
  printLine<double>(stream, "Minimum: ", numbers.minimum);
  printLine<double>(stream, "Median:  ", numbers.median);
  printLine<double>(stream, "Maximum: ", numbers.maximum);
  printLine<double>(stream, "Sum:     ", numbers.sum);
  printLine<double>(stream, "Mean:    ", numbers.mean);
  printLine<double>(stream, "StdDev:  ", numbers.stddev);
  return stream;
}
