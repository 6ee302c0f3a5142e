// Writes the items of a stack's models as a tab-separated table, one line per vertex (per pixel
// for a region item) under the header "model slice item vertex x y": the model's name, the
// slice's name, the item's place among the model's items on that slice, the vertex's place,
// and its coordinates. Models in stack order, slices in stack order, items in slice order.
#pragma once

#include <QStringList>
#include <QTextStream>

class Stack;

class StackDump {
 public:
  // Every model when the list is empty.
  static void write(const Stack& stack, const QStringList& modelNames, QTextStream& out);
};
