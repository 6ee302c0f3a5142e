/*
 * Finds a model's items by comparing model pointers across each slice's item list, so two models
 * with the same name stay apart.
 */
#include "host/stackdump.h"

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

void StackDump::write(const Stack& stack, const QStringList& modelNames, QTextStream& out) {
  out << "model\tslice\titem\tvertex\tx\ty\n";
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    const QString name = QString::fromStdString(model.getName());
    if (!modelNames.isEmpty() && !modelNames.contains(name)) continue;
    for (int s = 0; s < stack.getNumSlices(); ++s) {
      const StackSlice& slice = *stack.getSlice(s);
      // Counts this model's items alone: on a slice with items of A, B, A, those of A get 0 and 1.
      int place = 0;
      for (int i = 0; i < slice.getNumItems(); ++i) {
        const ModelItem& item = *slice.getItem(i);
        if (item.getModel() != &model) continue;
        const bool region = item.getGeometry() == PrimitiveRegion;
        const Vertices<int> vertices = region ? item.getRLEItemSet().vertices() : item.getVertices();
        for (int k = 0; k < vertices.getNumVertices(); ++k) {
          // Region pixels are (row, column).
          const int x = vertices.vertex(k)[region ? 1 : 0];
          // A region pixel at row 5, column 9 gives x 9 and y 5.
          const int y = vertices.vertex(k)[region ? 0 : 1];
          out << name << '\t' << QString::fromStdString(slice.getName()) << '\t' << place << '\t'
              << k << '\t' << x << '\t' << y << '\n';
        }
        // An item without vertices prints no row but still uses a place.
        ++place;
      }
    }
  }
}
