// The summary statistics of a set of values: count, minimum, maximum, median, sum, mean and
// standard deviation, each optional and unset until its setter is called. Copies are deep.
// A getter of an unset field throws UsageError; the printed form leaves unset values empty.
#pragma once

#include <memory>
#include <ostream>

template <class T>
class Numbers {
 public:
  Numbers() = default;
  Numbers(const Numbers& other);
  Numbers& operator=(const Numbers& other);
  ~Numbers() = default;

  void clear();

  void setCount(unsigned int value);
  void setMinimum(T value);
  void setMaximum(T value);
  void setMedian(T value);
  void setSum(T value);
  void setMean(T value);
  void setStddev(T value);

  unsigned int getCount() const;
  T getMinimum() const;
  T getMaximum() const;
  T getMedian() const;
  T getSum() const;
  T getMean() const;
  T getStddev() const;

 private:
  // f(field of each record) for the seven fields in their order.
  template <class F, class... Records>
  static void forEachField(F f, Records&... records);

  friend std::ostream& operator<<(std::ostream& stream, const Numbers<float>& numbers);

  std::unique_ptr<unsigned int> count;
  std::unique_ptr<T> minimum;
  std::unique_ptr<T> maximum;
  std::unique_ptr<T> median;
  std::unique_ptr<T> sum;
  std::unique_ptr<T> mean;
  std::unique_ptr<T> stddev;
};

// Seven lines "Count:   ", "Minimum: ", "Median:  ", "Maximum: ", "Sum:     ", "Mean:    ",
// "StdDev:  ", each followed by its value (nothing when unset) and std::endl.
std::ostream& operator<<(std::ostream& stream, const Numbers<float>& numbers);
