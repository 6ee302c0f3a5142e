// The base of every error the system throws: the throwing method's signature (where), a message
// (what) and a numbered trail of the methods that passed the error on. Not a std::exception.
#pragma once

#include <ostream>
#include <string>

class Exception {
 public:
  Exception();
  Exception(const Exception& other) = default;
  Exception& operator=(const Exception& other) = default;
  virtual ~Exception() = default;

  void setWhere(const std::string& signature);
  const std::string& getWhere() const;
  void setWhat(const std::string& message);
  const std::string& getWhat() const;

  // Appends "[n] signature" to the trail; addCall is the same operation.
  void addWhere(const std::string& signature);
  void addCall(const std::string& signature);

  // "[0] where", then the trail on the following lines.
  std::string callStack() const;

  virtual void print(std::ostream& stream) const;

 private:
  std::string where;
  std::string what;
  std::string calls;
  int callCount;
};

std::ostream& operator<<(std::ostream& stream, const Exception& error);
