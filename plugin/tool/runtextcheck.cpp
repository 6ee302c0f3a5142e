#include "plugin/tool/runtextcheck.h"

#include <QStringList>

namespace {

struct Character {
  QChar c;
  const char* described;
  int refusedBy;
};

const Character characters[] = {
    {'"', "a double quote (\")", RunTextCheck::StackDescription | RunTextCheck::ProjectFile},
    {';', "a semicolon (;)", RunTextCheck::StackDescription},
    {'\t', "a tab", RunTextCheck::ProjectFile},
    {'\n', "a line break",
     RunTextCheck::StackDescription | RunTextCheck::ProjectFile | RunTextCheck::HostScript},
    {'\r', "a carriage return",
     RunTextCheck::StackDescription | RunTextCheck::ProjectFile | RunTextCheck::HostScript},
};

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
      if (c == character.c && (character.refusedBy & places))
        return QString("%1, which %2 cannot hold")
            .arg(character.described, placesOf(character.refusedBy & places));
  return QString();
}
