/*
 * Looks through a text for its first character that a chosen set of destinations cannot hold and
 * turns it into a phrase for an error message. The table gives the candidates, while the lists of
 * the three format classes decide who refuses each one, so a character added to such a list is
 * reported only if the table describes it too.
 */
#include "plugin/tool/runtextcheck.h"

#include <QStringList>
#include <cstring>

#include "host/scriptrunner.h"
#include "plugin/projectfile.h"
#include "stack/stackio.h"

namespace {

struct Character {
  char c;
  const char* described;
};

const Character characters[] = {
    {'"', "a double quote (\")"}, {';', "a semicolon (;)"},   {'\t', "a tab"},
    {'\n', "a line break"},      {'\r', "a carriage return"},
};

// The places that cannot hold the character.
int refusersOf(char c) {
  const auto holds = [c](const char* refused) { return std::strchr(refused, c) == nullptr; };
  return (holds(StackIO::unquotable) ? 0 : RunTextCheck::StackDescription) |
         (holds(ProjectFile::unstorable) ? 0 : RunTextCheck::ProjectFile) |
         (holds(ScriptRunner::unwritable) ? 0 : RunTextCheck::HostScript);
}

// Needs at least one place, because takeLast takes an entry from the list; refusal calls it only
// with a nonzero mask. All three places give "a stack description, a project file and a host
// script".
QString placesOf(int places) {
  QStringList names;
  if (places & RunTextCheck::StackDescription) names << "a stack description";
  if (places & RunTextCheck::ProjectFile) names << "a project file";
  if (places & RunTextCheck::HostScript) names << "a host script";
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(", ") + " and " + last;
}

}  // namespace

QString RunTextCheck::refusal(const QString& text, int places) {
  for (const QChar c : text)
    for (const Character& character : characters)
      if (c == QLatin1Char(character.c) && (refusersOf(character.c) & places))
        return QString("%1, which %2 cannot hold")
            .arg(character.described, placesOf(refusersOf(character.c) & places));
  return QString();
}
