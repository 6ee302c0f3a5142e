// The whole vellora-leaves run on drawn 12 MP leaves, TIFF and JPEG (quality 90), timed from the
// lines it prints on its console: the start (checks, stack, background survey) up to its
// settings line, the project up to the first module's line, each module up to the next one's
// (the contour page's opening counts with the contour extraction), and the whole run, with the
// run's peak memory, at one thread and at all. Run by hand:
//   bench_run [--work DIR] [--counts 16,64] [--threads 1,0] [--formats tif,jpg] [--size 4000x3000]
//             [--program VELLORA-LEAVES]
// (threads 0: OMP_NUM_THREADS unset, every core; the program: the one built beside, or another
// build's to compare). The photographs are drawn once into DIR and kept for later runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "samples/sampleleafset.h"

namespace {

using Clock = std::chrono::steady_clock;

// The console's lines that mark the stages.
const QString prefix = "vellora-leaves: ";
const QString settingsLine = prefix + "the settings of the pages";
const QStringList captions{"Extract Contour", "Extract Sinus", "Extract Tips",
                           "Hierarchy",       "Analysis",      "Normalization"};

struct Run {
  double start = 0, project = 0;  // seconds, each from the previous mark
  std::vector<std::pair<QString, double>> modules;
  double whole = 0;
  long peakMegabytes = 0;
  int status = -1;
};

QString option(const QStringList& arguments, const QString& name, const QString& otherwise) {
  const int at = arguments.indexOf(name);
  return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : otherwise;
}

// The TIFF set drawn into folder/tif-N, and its JPEG copies with their junction file in
// folder/jpg-N.
QString photographs(const QString& work, const QString& format, int count, const QSize& size) {
  const QString tiffs =
      QString("%1/tif-%2x%3-%4").arg(work).arg(size.width()).arg(size.height()).arg(count);
  if (!QFileInfo::exists(tiffs + "/junctions.tsv")) {
    SampleLeafSet set;
    set.count = count;
    set.imageSize = size;
    set.style.background = LeafStyle::Background::Light;
    std::cout << "drawing " << count << " leaves into " << tiffs.toStdString() << std::endl;
    set.write(tiffs);
  }
  if (format == "tif") return tiffs;
  const QString jpegs = QString(tiffs).replace("/tif-", "/jpg-");
  if (QFileInfo::exists(jpegs + "/junctions.tsv")) return jpegs;
  QDir().mkpath(jpegs);
  for (const QString& name : QDir(tiffs).entryList({"*.tif"}, QDir::Files, QDir::Name)) {
    Image image;
    ImageReader().read(image, (tiffs + '/' + name).toStdString());
    const QImage picture(image.getData(), image.getWidth(), image.getHeight(), image.bytesPerLine(),
                         image.getDepth() == 8 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    picture.save(jpegs + '/' + QString(name).replace(".tif", ".jpg"), "JPEG", 90);
  }
  QFile in(tiffs + "/junctions.tsv"), out(jpegs + "/junctions.tsv");
  in.open(QIODevice::ReadOnly);
  out.open(QIODevice::WriteOnly);
  out.write(QString::fromUtf8(in.readAll()).replace(".tif\t", ".jpg\t").toUtf8());
  return jpegs;
}

double since(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Runs vellora-leaves on the folder and times the lines that mark the stages.
Run run(const QString& program, const QString& folder, const QString& output, int threads) {
  QDir(output).removeRecursively();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return Run();
  const Clock::time_point begun = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (threads > 0)
      setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    else
      unsetenv("OMP_NUM_THREADS");
    const std::string path = program.toStdString(), in = folder.toStdString(),
                      out = output.toStdString();
    execl(path.c_str(), "vellora-leaves", in.c_str(), "--output", out.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  Run result;
  std::vector<std::pair<QString, Clock::time_point>> marks{{"begin", begun}};
  QByteArray pending;
  char buffer[65536];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    const Clock::time_point now = Clock::now();
    pending.append(buffer, int(n));
    for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
      const QByteArray line = pending.left(end);
      const QString text = QString::fromUtf8(line);
      if (text.startsWith(settingsLine) ||
          (text.startsWith(prefix) && captions.contains(text.mid(prefix.size()))))
        marks.emplace_back(text.mid(prefix.size()), now);
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  const Clock::time_point ended = Clock::now();
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakMegabytes = usage.ru_maxrss / 1024;
  result.whole = since(begun, ended);
  // begin, the settings line, then each module from its line (shown within a fifth of a
  // second of the module's start) to the next one's or the end.
  const auto at = [&](std::size_t i) { return i < marks.size() ? marks[i].second : ended; };
  result.start = since(at(0), at(1));
  result.project = since(at(1), at(2));
  for (std::size_t i = 2; i < marks.size(); ++i)
    result.modules.emplace_back(marks[i].first, since(at(i), at(i + 1)));
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const QString work = QDir(option(arguments, "--work", "vellora-bench")).absolutePath();
  const QStringList size = option(arguments, "--size", "4000x3000").split('x');
  const QSize imageSize(size.value(0).toInt(), size.value(1).toInt());
  const QString program = option(arguments, "--program", VELLORA_LEAVES_PROGRAM);
  std::cout << "photographs\tformat\tthreads\tstart\tproject\tbefore first module\tmodules\t"
               "whole\tpeak MB\tstatus\tmodules one by one\n";
  for (const QString& count : option(arguments, "--counts", "16,64").split(','))
    for (const QString& format : option(arguments, "--formats", "tif,jpg").split(','))
      for (const QString& threads : option(arguments, "--threads", "1,0").split(',')) {
        const QString folder = photographs(work, format, count.toInt(), imageSize);
        const Run r = run(program, folder, work + "/output", threads.toInt());
        const double before = r.start + r.project;
        QStringList each;
        for (const auto& [name, seconds] : r.modules)
          each << QString("%1 %2").arg(name).arg(seconds, 0, 'f', 2);
        std::cout << QString("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\n")
                         .arg(count, format, threads == "0" ? "all" : threads)
                         .arg(r.start, 0, 'f', 2)
                         .arg(r.project, 0, 'f', 2)
                         .arg(before, 0, 'f', 2)
                         .arg(r.whole - before, 0, 'f', 2)
                         .arg(r.whole, 0, 'f', 2)
                         .arg(r.peakMegabytes)
                         .arg(r.status)
                         .arg(each.join(", "))
                         .toStdString()
                  << std::flush;
      }
  return 0;
}
