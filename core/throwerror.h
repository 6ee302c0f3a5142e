// The one way errors are thrown: default-construct the kind, set where and what (and the file
// name for file errors), throw by value.
#pragma once

#include <string>

#include "core/typename.h"

template <class Kind>
[[noreturn]] void throwError(const std::string& where, const std::string& what) {
  Kind error;
  error.setWhere(where);
  error.setWhat(what);
  throw error;
}

// The same with the message that the kind is created with.
template <class Kind>
[[noreturn]] void throwError(const std::string& where) {
  Kind error;
  error.setWhere(where);
  throw error;
}

template <class Kind>
[[noreturn]] void throwFileError(const std::string& where, const std::string& what,
                                 const std::string& filename) {
  Kind error;
  error.setWhere(where);
  error.setWhat(what);
  error.setFilename(filename);
  throw error;
}

// Writes the element type out in a signature text: every stand-alone "T" becomes the type's
// name, so "T Vector<T>::norm() const" reads "int Vector<int>::norm() const".
std::string concreteSignature(const std::string& signature, const char* typeName);

// Throws TypeError "Method not available for type '<type>'" at the signature with the element
// type written out; the refusal of a member for one element type.
[[noreturn]] void throwNotAvailable(const std::string& signature, const char* typeName);

template <class T>
[[noreturn]] void refuseType(const std::string& signature) {
  throwNotAvailable(signature, typeName<T>);
}
