// Feeds each input to the host's script reader (ScriptRunner::readText) as a script file; the
// text it gives is split line by line as a script is. A line that splits must split again to
// the same words once they are quoted with ScriptRunner::quoted and joined by blanks. Refusals
// of the reader and unmatched quotes are the expected outcome; anything else is a finding.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "host/scriptrunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "script");
  if (path.empty()) return 0;
  QString text;
  if (!ScriptRunner::readText(QString::fromStdString(path), text).isEmpty()) return 0;
  fuzzRequire(!text.contains(QChar(0)), "a script read holds no NUL");
  for (const QString& line : text.split('\n')) {
    QStringList words, again;
    if (!ScriptRunner::split(line, words)) continue;
    QStringList quoted;
    for (const QString& word : words) quoted << ScriptRunner::quoted(word);
    fuzzRequire(ScriptRunner::split(quoted.join(' '), again) && again == words,
                "quoted words split back unchanged: " + line.toStdString());
  }
  return 0;
}
