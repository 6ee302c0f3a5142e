/*
 * Turns a landmark's kind into its fixed name; a value outside the enumeration gives a null
 * string.
 */
#include "samples/leaflandmark.h"

QString LeafLandmark::kindName(Kind kind) {
  switch (kind) {
    case Kind::Junction: return QStringLiteral("junction");
    case Kind::Sinus: return QStringLiteral("sinus");
    case Kind::Tip: return QStringLiteral("tip");
    case Kind::Apex: return QStringLiteral("apex");
  }
  return QString();
}
