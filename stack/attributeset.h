// The attribute-wise operations shared by the property sets. A set holds each attribute as a
// std::optional member (empty: undefined), lists the members once, in declaration order, in a
// private static forEachAttribute(f) that calls f with a pointer to each member, and befriends
// this struct.
#pragma once

#include <optional>
#include <string>

#include "core/programerror.h"
#include "core/throwerror.h"

struct AttributeSet {
  // The value of a defined attribute; ProgramError "<label>: undefined attribute" otherwise.
  template <class T>
  static const T& value(const std::optional<T>& attribute, const char* label, const char* where) {
    if (!attribute) throwError<ProgramError>(where, std::string(label) + ": undefined attribute");
    return *attribute;
  }

  template <class Set>
  static void clear(Set& set) {
    Set::forEachAttribute([&](auto member) { (set.*member).reset(); });
  }

  // Every attribute that source defines takes its value; the others stay.
  template <class Set>
  static void update(Set& target, const Set& source) {
    Set::forEachAttribute([&](auto member) {
      if (source.*member) target.*member = source.*member;
    });
  }

  // Defined where both define equal values.
  template <class Set>
  static Set intersection(const Set& a, const Set& b) {
    Set result;
    Set::forEachAttribute([&](auto member) {
      if (a.*member && b.*member && *(a.*member) == *(b.*member)) result.*member = a.*member;
    });
    return result;
  }

  // Undefined in both or defined in both with equal values, attribute by attribute.
  template <class Set>
  static bool equal(const Set& a, const Set& b) {
    bool same = true;
    Set::forEachAttribute([&](auto member) { same = same && a.*member == b.*member; });
    return same;
  }

  // What a defines beyond b: a's values where b is undefined or differs.
  template <class Set>
  static Set difference(const Set& a, const Set& b) {
    Set result;
    Set::forEachAttribute([&](auto member) {
      if (a.*member && !(b.*member && *(a.*member) == *(b.*member))) result.*member = a.*member;
    });
    return result;
  }

  // a, completed by b where a is undefined.
  template <class Set>
  static Set completion(const Set& a, const Set& b) {
    Set result(a);
    Set::forEachAttribute([&](auto member) {
      if (!(a.*member)) result.*member = b.*member;
    });
    return result;
  }

  template <class Set>
  static bool definesAny(const Set& set) {
    bool any = false;
    Set::forEachAttribute([&](auto member) { any = any || (set.*member).has_value(); });
    return any;
  }
};
