/*
 * Turns the problems that ModelsManager::checkBlade reports for one slice into sentences a user
 * can act on. describe runs the check, textOf picks the wording by the kind of problem, and small
 * helpers name a landmark, give its coordinates and propose a remedy. A wrong tip count also
 * yields a line for each stretch of the contour that contributes to it. The helpers keep no state:
 * each text is built from the problem or landmarks passed in, and positions along the contour are
 * compared by landmark index.
 */
#include "plugin/tool/bladeproblems.h"

#include "plugin/modelsmanager.h"
#include "stack/framework/zrnstack.h"

namespace {

using Landmark = ModelsManager::BladeLandmark;
using Problem = ModelsManager::BladeProblem;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a type is added. The empty string after it serves only values outside the listed ones.
QString nameOf(const Landmark& landmark) {
  switch (landmark.type) {
    case Landmark::Apex: return "the apex";
    case Landmark::FirstJunction: return "the first junction";
    case Landmark::SecondJunction: return "the second junction";
    case Landmark::Sinus: return "the sinus";
    case Landmark::Tip: return "the tip";
  }
  return QString();
}

QString where(const Landmark& landmark) {
  return QString("(%1, %2)").arg(landmark.x).arg(landmark.y);
}

QString named(const Landmark& landmark) { return nameOf(landmark) + " at " + where(landmark); }

// Sinuses and tips can occur several times on a leaf, so coincide tells them apart by coordinates
// and may suggest deleting one.
bool isTooth(const Landmark& landmark) {
  return landmark.type == Landmark::Sinus || landmark.type == Landmark::Tip;
}

// What to do with a landmark off the blade.
QString moveOntoTheBlade(const Landmark& landmark) {
  // The apex is to be moved and not deleted, because a slice without one fails the check as well
  // (NoApex).
  if (landmark.type == Landmark::Apex) return "move it to the tip of the blade";
  return "move it onto the blade or delete it";
}

// Two landmarks on one contour vertex.
QString coincide(const Landmark& moved, const Landmark& other) {
  // A sinus at (10, 20) on the apex's vertex gives "the sinus at (10, 20) lies on the apex; move
  // or delete it". If the moved landmark is the apex or a junction, the text asks to move one of
  // the two, since those cannot be spared.
  return named(moved) + " lies on " + nameOf(other) + (isTooth(other) ? " at " + where(other) : "") +
         (isTooth(moved) ? "; move or delete it" : "; move one of them");
}

QString tipCount(const Problem& problem) {
  int sinuses = 0, before = 0, apex = 0;
  // The apex is looked up in a pass of its own, because its index must be known before the sinuses
  // can be counted on either side of it.
  for (const Landmark& landmark : problem.landmarks)
    if (landmark.type == Landmark::Apex) apex = landmark.index;
  for (const Landmark& landmark : problem.landmarks)
    if (landmark.type == Landmark::Sinus) {
      ++sinuses;
      before += landmark.index < apex ? 1 : 0;
    }
  // Two sinuses are tested first, since one on each side of the apex would otherwise fall under
  // the pinnate rule and expect no tip. With three sinuses on each side there are two stretches
  // per side, so 6 sinuses go with 4 tips; with four on one side there are 3 tips.
  const QString rule = sinuses == 2 ? "two sinuses enclose one tip"
                       : before >= 1 && before < sinuses
                           ? "a pinnate leaf has two fewer tips than sinuses"
                           : "with every sinus on one side of the apex there is one tip fewer than "
                             "sinuses";
  const QString action = problem.found < problem.expected
                             ? "add the missing tips or delete the extra sinuses"
                             : "delete the extra tips or add the missing sinuses";
  return QString("the tips number %1 for %2 sinuses: %3; %4")
      .arg(problem.found)
      .arg(sinuses)
      .arg(rule, action);
}

// What the tip count comes from: stretches between consecutive sinuses without a tip or with
// several, and tips outside every stretch. The stretch around the apex of a leaf with sinuses
// on both sides holds no tip.
QStringList stretches(const Problem& problem) {
  std::vector<Landmark> sinuses, tips;
  int apex = 0;
  for (const Landmark& landmark : problem.landmarks) {
    if (landmark.type == Landmark::Apex) apex = landmark.index;
    if (landmark.type == Landmark::Sinus) sinuses.push_back(landmark);
    if (landmark.type == Landmark::Tip) tips.push_back(landmark);
  }
  const int n = int(sinuses.size());
  // Relies on the landmarks coming in contour order, so that the first and last sinus are the
  // outermost ones, and on the problem holding at least one sinus.
  const bool bothSides = sinuses.front().index < apex && sinuses.back().index >= apex;
  // Runs parallel to tips; a tip still unmarked after the loop over the stretches lies outside all
  // of them.
  std::vector<bool> placed(tips.size(), false);
  QStringList texts;
  for (int k = 0; k + 1 < n; ++k) {
    const Landmark& a = sinuses[std::size_t(k)];
    const Landmark& b = sinuses[std::size_t(k + 1)];
    // With sinuses at 100, 200, 400 and 500 and the apex at 300, the stretch from 200 to 400 is
    // skipped, and a tip at 250 is told by the last loop as lying on no tooth. With just two
    // sinuses the stretch counts even around the apex, because those two enclose one tip.
    if (n > 2 && bothSides && a.index < apex && b.index >= apex) continue;
    QStringList inside;
    for (std::size_t t = 0; t < tips.size(); ++t)
      if (tips[t].index > a.index && tips[t].index < b.index) {
        // The bounds are strict: a tip on the very vertex of a sinus belongs to no stretch.
        inside << where(tips[t]);
        placed[t] = true;
      }
    const QString pair = "the sinuses at " + where(a) + " and " + where(b);
    if (inside.isEmpty())
      texts << "no tip between " + pair + "; add the tip of that tooth or delete one of the sinuses";
    // mid(4) drops the leading "the " of the pair, so that the sentence reads "between the same
    // sinuses at".
    if (inside.size() > 1)
      texts << "the tips at " + inside.join(", ") + " lie between the same " + pair.mid(4) +
                   "; delete the extra tips or add the sinuses between them";
  }
  for (std::size_t t = 0; t < tips.size(); ++t)
    if (!placed[t])
      texts << named(tips[t]) +
                   " lies on no tooth between two sinuses; delete it or add the sinus that closes "
                   "its tooth";
  return texts;
}

QString petioleCount(const Problem& problem) {
  if (problem.found == 0)
    return "the petiole holds no junction; add the two points where the blade meets the petiole";
  QStringList points;
  for (const Landmark& landmark : problem.landmarks) points << where(landmark);
  return QString("the petiole holds %1 junctions, at %2, instead of two; keep one on each side of "
                 "the petiole where the blade meets it")
      .arg(problem.found)
      .arg(points.join(", "));
}

// A landmark before the first junction or past the second one.
QString offTheBlade(const Landmark& landmark, const Landmark& junction) {
  // Equal indices come first: a landmark on the junction's own vertex is neither before nor past
  // it.
  if (landmark.index == junction.index) return coincide(landmark, junction);
  const QString side = junction.type == Landmark::FirstJunction ? "before " : "past ";
  return named(landmark) + " lies on the petiole, " + side + named(junction) + "; " +
         moveOntoTheBlade(landmark);
}

QString order(const Problem& problem) {
  // Needs two landmarks, in the order of the contour. Every kind that textOf sends here through
  // its default must therefore carry both.
  const Landmark& previous = problem.landmarks[0];
  const Landmark& next = problem.landmarks[1];
  // On a shared vertex nothing can be missing between the two, so the coincidence is told instead
  // of the kind's own text.
  if (previous.index == next.index) return coincide(next, previous);
  switch (problem.kind) {
    case Problem::TipExpected:
      // When the stretch ends at something other than a sinus, both ends are named by type and the
      // one sinus is offered for deletion. SinusAfterTip mirrors this with tips.
      return "no tip between " +
             (next.type == Landmark::Sinus ? "the sinuses at " + where(previous) + " and " + where(next)
                                           : named(previous) + " and " + named(next)) +
             "; add the tip of that tooth or delete " +
             (next.type == Landmark::Sinus ? "one of the sinuses" : "the sinus");
    case Problem::SinusAfterTip:
      return "no sinus between " +
             (next.type == Landmark::Tip ? "the tips at " + where(previous) + " and " + where(next)
                                         : named(previous) + " and " + named(next)) +
             "; add the sinus between them or delete " +
             (next.type == Landmark::Tip ? "one of the tips" : "the tip");
    default:
      return named(next) + (problem.afterApex ? " comes after the apex" : " comes before the apex") +
             ", where a leaf without tips has only sinuses between its junctions and its apex; put "
             "the apex at the tip of the blade and the junctions where the blade meets the petiole";
  }
}

QString textOf(const Problem& problem) {
  switch (problem.kind) {
    case Problem::NoBlade: return "the slice has no contour; extract the contours first";
    case Problem::SmallBlade:
      return QString("the contour has %1 vertices, fewer than 100: the leaf is too small to check; "
                     "extract it from a larger picture or at full fidelity")
          .arg(problem.found);
    case Problem::NoApex:
      return "the slice has no apex; run the sinus detection, which places it, or add the apex";
    case Problem::NoPetiole:
      return "the slice has no blade-petiole junctions; add the two points where the blade meets "
             "the petiole";
    case Problem::PetioleCount: return petioleCount(problem);
    case Problem::TipCount: return tipCount(problem);
    case Problem::FirstJunction:
    // The landmark that lies off the blade comes first and the junction it passes second, as
    // offTheBlade takes them.
    case Problem::SecondJunction: return offTheBlade(problem.landmarks[0], problem.landmarks[1]);
    default: return order(problem);
  }
}

}  // namespace

QStringList BladeProblems::describe(ZRNStack& stack, int slice) {
  ModelsManager manager;
  manager.setStack(stack);
  const std::vector<Problem> problems = manager.checkBlade(slice, false);
  // Landmarks past the second junction also break the order before it: told once, as such.
  bool pastSecond = false;
  // Collected over the whole list before any text is made, since the problem that sets it may come
  // after the ones it silences.
  for (const Problem& problem : problems) pastSecond |= problem.kind == Problem::SecondJunction;
  QStringList texts;
  for (const Problem& problem : problems) {
    // The size test guards the read of the second landmark, as some kinds carry fewer or more than
    // two.
    if (pastSecond && problem.landmarks.size() == 2 && problem.kind != Problem::SecondJunction &&
        problem.landmarks[1].type == Landmark::SecondJunction)
      continue;
    QStringList told{textOf(problem)};
    if (problem.kind == Problem::TipCount) told << stretches(problem);
    // The same sentence can arise from several problems; it is kept once, at its first place.
    for (const QString& text : told)
      if (!texts.contains(text)) texts << text;
  }
  return texts;
}
