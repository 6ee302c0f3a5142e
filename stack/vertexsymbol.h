// The symbol drawn at each vertex of an item. Values outside the five (5 for a text that names
// none) are legal: the type is an int.
#pragma once

enum VertexSymbol : int {
  SymbolCube = 0,
  SymbolDot = 1,
  SymbolDiamond = 2,
  SymbolSphere = 3,
  SymbolTetrahedron = 4
};
