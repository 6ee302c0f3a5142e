// vellora-sample-leaves: draws a set of leaf pictures with their ground truth into a folder.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "samples/sampleleavescommand.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);
  return SampleLeavesCommand::run(application.arguments().mid(1), out, err);
}
