/*
 * Stores seven statistics that can each be set or unset, with a null pointer standing for unset.
 * The values are taken as given: nothing here computes them or checks them against each other.
 * Copying and clearing run through forEachField, the one list of the fields, while a macro
 * generates each setter and getter. A getter throws on an unset field, whereas printing tests the
 * pointers itself and leaves the value blank.
 */
#include "core/numbers.h"

#include <string>

#include "core/throwerror.h"
#include "core/typename.h"
#include "core/usageerror.h"

namespace {

// Allocates on the first set and afterwards overwrites the value in place.
template <class V>
void assign(std::unique_ptr<V>& field, V value) {
  if (field)
    *field = value;
  else
    field = std::make_unique<V>(value);
}

// Gives the copy storage of its own; an unset field stays unset.
template <class V>
std::unique_ptr<V> copyOf(const std::unique_ptr<V>& field) {
  return field ? std::make_unique<V>(*field) : nullptr;
}

// The signature and the field's label go into the UsageError, so the message tells which value was
// missing.
template <class V>
V valueOf(const std::unique_ptr<V>& field, const char* signature, const char* name) {
  if (!field) throwError<UsageError>(signature, std::string("The ") + name + " is not set");
  return *field;
}

}  // namespace

// Calls f once per field, passing that same field of each record: one argument for clear, two
// matching ones for assignment. A new field must be added here, or copies would lack it and clear
// would leave it set.
template <class T>
template <class F, class... Records>
void Numbers<T>::forEachField(F f, Records&... records) {
  f(records.count...);
  f(records.minimum...);
  f(records.maximum...);
  f(records.median...);
  f(records.sum...);
  f(records.mean...);
  f(records.stddev...);
}

// The pointers start out null, so the assignment can fill them as it would those of an empty
// record.
template <class T>
Numbers<T>::Numbers(const Numbers& other) {
  *this = other;
}

template <class T>
Numbers<T>& Numbers<T>::operator=(const Numbers& other) {
  // Fields that are unset in other become unset here too, so no earlier value survives the
  // assignment.
  if (this != &other)
    forEachField([](auto& mine, const auto& theirs) { mine = copyOf(theirs); }, *this, other);
  return *this;
}

template <class T>
void Numbers<T>::clear() {
  forEachField([](auto& field) { field.reset(); }, *this);
}

// The setter and the getter of one field; the getter's signature text is its declaration.
#define VELLORA_NUMBERS_FIELD(V, Name, field, label)                      \
  template <class T>                                                      \
  void Numbers<T>::set##Name(V value) {                                   \
    assign(field, value);                                                 \
  }                                                                       \
  template <class T>                                                      \
  V Numbers<T>::get##Name() const {                                       \
    return valueOf(field, #V " Numbers<T>::get" #Name "() const", label); \
  }
// The type is turned into text as written, so an unset mean is reported under "T
// Numbers<T>::getMean() const" whatever the element type.
VELLORA_NUMBERS_FIELD(unsigned int, Count, count, "count")
VELLORA_NUMBERS_FIELD(T, Minimum, minimum, "minimum")
VELLORA_NUMBERS_FIELD(T, Maximum, maximum, "maximum")
VELLORA_NUMBERS_FIELD(T, Median, median, "median")
VELLORA_NUMBERS_FIELD(T, Sum, sum, "sum")
VELLORA_NUMBERS_FIELD(T, Mean, mean, "mean")
VELLORA_NUMBERS_FIELD(T, Stddev, stddev, "standard deviation")
#undef VELLORA_NUMBERS_FIELD

#define VELLORA_NUMBERS(T) template class Numbers<T>;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_NUMBERS)
#undef VELLORA_NUMBERS

namespace {

// The label, then the value widened to Shown (nothing when unset), then std::endl.
template <class Shown, class V>
void printLine(std::ostream& stream, const char* label, const std::unique_ptr<V>& field) {
  // The label is written even for an unset field, so the output keeps its seven lines.
  stream << label;
  if (field) stream << static_cast<Shown>(*field);
  stream << std::endl;
}

}  // namespace

// The order is that of the printed report, with the median between minimum and maximum, and
// differs from forEachField. Digits and notation follow the stream's current settings.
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
