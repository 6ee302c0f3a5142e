// The plug-in's embedded resources: the resource file lists every help page and picture that the
// windows name, each exists, loads and is stored uncompressed, and the manual has every anchor
// that a page opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// The test data folder is tests/samples/data, which need not exist: the path is resolved by name.
const QDir resources(QDir::cleanPath(QStringLiteral(VELLORA_TEST_DATA "/../../../plugin/resources")));

// What the resource file declares, as opposed to what lies in the folders on disk.
struct Listing {
  QStringList files;  // resource paths without the leading "/"
  QStringList compressed;
};

// A file that cannot be opened gives an empty listing, on which the first test stops.
Listing readResourceFile() {
  Listing listing;
  QFile file(resources.filePath("vellora.qrc"));
  if (!file.open(QIODevice::ReadOnly)) return listing;
  QXmlStreamReader xml(&file);
  QString prefix;
  while (!xml.atEnd()) {
    xml.readNext();
    // The prefix is kept for all the file elements that follow, until the next qresource element
    // replaces it.
    if (xml.isStartElement() && xml.name() == QLatin1String("qresource"))
      prefix = xml.attributes().value("prefix").toString();
    if (xml.isStartElement() && xml.name() == QLatin1String("file")) {
      // The attribute must be read before the text, because readElementText moves the reader on to
      // the closing tag.
      const QString algorithm = xml.attributes().value("compression-algorithm").toString();
      const QString path = xml.readElementText();
      // Prefix "/" leaves "html/index.html" as it is, while "/p" would give "p/html/index.html".
      listing.files << (prefix == "/" ? path : prefix.mid(1) + "/" + path);
      // A file without the attribute yields an empty string and so counts as compressed: "none"
      // has to be written out for each file.
      if (algorithm != "none") listing.compressed << path;
    }
  }
  // The loop also ends at malformed XML, since atEnd is true after an error; without this check a
  // cut-off listing would go unnoticed.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return listing;
}

// A page that cannot be read comes back empty and then fails the search for its title.
QString page(const QString& name) {
  QFile file(resources.filePath("html/" + name));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QStringList pages = {"index.html", "intro.html", "extractContour.html", "extractSinus.html",
                           "extractTips.html", "hierarchy.html", "analyse.html", "normalization.html"};

// Shown at 100 by 100 in the module list, or at 32 in the new-project form.
const QStringList largePictures = {"oakFinal", "Segmentation", "oakSinus", "oakSinusTips", "hierarchy",
                                   "analyse", "means", "pinnate", "Palmate", "logoVellora"};
// These are held only to a least side of 24 pixels, against 100 for the large pictures.
const QStringList buttonPictures = {
    "exit", "document_add", "loadProject", "helpButton", "processIcon", "filesave-96", "edit_pencil-64",
    "inode-directory-32", "newProject", "logoVelloraSmall", "logoVelloraMedium", "velloraIcon", "filesave",
    "filesave-48", "folder_new", "oaksegmenter", "fileOpen"};

}  // namespace

TEST(PluginResources, ResourceFileListsEveryPageAndPictureOnceAndUncompressed) {
  const Listing listing = readResourceFile();
  ASSERT_FALSE(listing.files.isEmpty());
  EXPECT_TRUE(listing.compressed.isEmpty()) << listing.compressed.join(", ").toStdString();
  // The set drops duplicates, so equal sizes mean that no path is listed twice.
  EXPECT_EQ(QSet<QString>(listing.files.begin(), listing.files.end()).size(), listing.files.size());
  for (const QString& name : pages) EXPECT_TRUE(listing.files.contains("html/" + name)) << name.toStdString();
  for (const QString& name : largePictures + buttonPictures)
    EXPECT_TRUE(listing.files.contains("images/" + name + ".png")) << name.toStdString();
  // The comparison with the folders works both ways: a file on disk that is not listed fails, and
  // so does a listed one that is not on disk. A new page or picture therefore needs its entry in
  // the resource file. Both lists are sorted, as their order has no meaning.
  QStringList present;
  for (const QString& folder : {QStringLiteral("html"), QStringLiteral("images")})
    for (const QString& name : QDir(resources.filePath(folder)).entryList(QDir::Files)) present << folder + "/" + name;
  present.sort();
  QStringList listed = listing.files;
  listed.sort();
  EXPECT_EQ(listed, present);
}

TEST(PluginResources, PicturesLoadAtTheSizesTheyAreShown) {
  for (const QString& name : largePictures + buttonPictures) {
    // The picture is read from the source folder, not from the embedded resources.
    const QImage picture(resources.filePath("images/" + name + ".png"));
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_TRUE(picture.hasAlphaChannel()) << name.toStdString();
    const int least = largePictures.contains(name) ? 100 : 24;
    EXPECT_GE(std::min(picture.width(), picture.height()), least) << name.toStdString();
  }
}

TEST(PluginResources, ManualHasTheAnchorOfEveryPageAndItsLinksAndPicturesResolve) {
  const QString manual = page("index.html");
  for (const char* anchor : {"newProject", "extractcontour", "extractSinuses", "extractTips", "hierarchy",
                             "analysis", "normalization"})
    EXPECT_TRUE(manual.contains(QStringLiteral("<a name=\"%1\">").arg(anchor))) << anchor;
  const Listing listing = readResourceFile();
  for (const QString& name : pages) {
    const QString text = page(name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(QRegularExpression("<title>[^<]+</title>").match(text).hasMatch());
    // Only links within the same page are followed, those that begin with "#".
    auto links = QRegularExpression("href=\"#([^\"]+)\"").globalMatch(text);
    while (links.hasNext()) {
      const QString anchor = links.next().captured(1);
      EXPECT_TRUE(text.contains("<a name=\"" + anchor + "\">")) << anchor.toStdString();
    }
    // Pages lie in html, so "../images/x.png" leads to "images/x.png", the form in which the
    // listing holds it.
    auto pictures = QRegularExpression("src=\"\\.\\./([^\"]+)\"").globalMatch(text);
    while (pictures.hasNext()) {
      const QString picture = pictures.next().captured(1);
      EXPECT_TRUE(listing.files.contains(picture)) << picture.toStdString();
    }
    // The lookahead matches any source that does not begin with "../images/", including those that
    // the loop above passes over.
    EXPECT_FALSE(QRegularExpression("src=\"(?!\\.\\./images/)").match(text).hasMatch());
  }
}
