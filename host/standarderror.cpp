/*
 * Points the standard error descriptor at a temporary file during the call, then restores it and
 * reads the file back.
 */
#include "host/standarderror.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Standard error sent into the file while it lives.
class Redirection {
 public:
  explicit Redirection(FILE* file) : saved(file ? ::dup(STDERR_FILENO) : -1) {
    // Text already buffered must reach the old target before the switch.
    std::fflush(stderr);
    if (saved >= 0 && ::dup2(::fileno(file), STDERR_FILENO) < 0) {
      ::close(saved);
      saved = -1;
    }
  }
  ~Redirection() {
    if (saved < 0) return;
    // Flushed before the restore, or the call's buffered text would miss the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

 private:
  int saved;
};

}  // namespace

QStringList capturedStandardError(const std::function<void()>& call) {
  const std::unique_ptr<FILE, int (*)(FILE*)> buffer(std::tmpfile(), &std::fclose);
  {
    const Redirection redirection(buffer.get());
    call();
  }
  QStringList lines;
  // Without a temporary file the call has still run, its output not captured.
  if (!buffer) return lines;
  std::string text;
  // Writes through the duplicated descriptor moved the shared file offset to the end.
  std::rewind(buffer.get());
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, buffer.get())) > 0;)
    text.append(chunk, n);
  for (const QString& line : QString::fromLocal8Bit(text.data(), int(text.size())).split('\n'))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  return lines;
}
