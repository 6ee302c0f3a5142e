// The list of files a run wrote, and the removal of exactly those by the next run.
#include "plugin/tool/writtenfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/plugin/plugin_testing.h"

namespace {

// The parent folder is made first, because QFile::open creates the file but no folder on the way
// to it. Dropping the last section turns "/out/sub/b.txt" into "/out/sub".
void touch(const QString& name) {
  QDir().mkpath(name.section('/', 0, -2));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

}  // namespace

TEST(WrittenFiles, TheNextRunRemovesOnlyListedFilesInsideTheFolderAndNotKept) {
  const QString folder = testFolder(), output = folder + "/out";
  for (const char* file : {"/outside.txt", "/out/a.txt", "/out/sub/b.txt", "/out/photos/p.tif",
                           "/out/mine.txt", "/out/from.sdf", "/out/dir/c.txt"})
    touch(folder + file);
  ASSERT_TRUE(WrittenFiles::record(output, {"a.txt", "sub/b.txt", "photos/p.tif", "from.sdf"}));
  QFile list(output + "/" + WrittenFiles::listName);
  ASSERT_TRUE(list.open(QIODevice::Append));
  // None of these entries may cause a removal: two climb out with "..", one is an absolute path,
  // one names a folder and the last is empty.
  list.write("../outside.txt\n" + folder.toUtf8() + "/outside.txt\nsub/../../outside.txt\ndir\n\n");
  list.close();
  const QStringList removed =
      WrittenFiles::removeListed(output, {output + "/photos", output + "/from.sdf"});
  // The result holds the names as listed, relative to the folder. A kept folder spares the files
  // below it, a kept file only itself.
  EXPECT_EQ(removed, (QStringList{"a.txt", "sub/b.txt"}));
  for (const char* kept :
       {"/outside.txt", "/out/photos/p.tif", "/out/mine.txt", "/out/from.sdf", "/out/dir/c.txt"})
    EXPECT_TRUE(QFile::exists(folder + kept)) << kept;
  EXPECT_TRUE(WrittenFiles::removeListed(folder + "/none", {}).isEmpty()) << "no list, nothing";
}
