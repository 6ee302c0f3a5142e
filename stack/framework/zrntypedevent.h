// An event of one kind within one family: the family's constructors and the kind's number. The
// event kinds that carry nothing beyond their family's object are names of this template.
#pragma once

template <class Family, int Kind>
class ZRNTypedEvent : public Family {
 public:
  static constexpr int kind = Kind;

  using Family::Family;

  int type() const override { return Kind; }
};
