// The desktop integration files: the menu entry names the MIME types the shared-mime-info file
// defines, and the icon is an SVG that renders.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>

#include <QSvgRenderer>
#include <set>
#include <string>

#include "app/shell/ui/app_icon.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell::ui {
namespace {

QString desktop_file(const char* name) {
  return QString::fromStdString(velmo::testing::source_directory()) + "/data/desktop/" + name;
}

TEST(DesktopEntry, NamesTheMimeTypesOfOurFilesAndTheIcon) {
  test_app();
  QFile desktop(desktop_file("velmow.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> entry;
  for (const QString& line : QString::fromUtf8(desktop.readAll()).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) entry[line.left(eq)] = line.mid(eq + 1);
  }
  EXPECT_EQ(entry.value("Exec"), "velmow %f");
  EXPECT_EQ(entry.value("Icon"), "velmow");
  std::set<std::string> listed;
  for (const QString& t : entry.value("MimeType").split(';', Qt::SkipEmptyParts))
    listed.insert(t.toStdString());

  QFile xml(desktop_file("velmo-mime.xml"));
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(&xml));
  std::set<std::string> defined;
  QMap<QString, QString> glob_of;
  const QDomNodeList types = doc.elementsByTagName("mime-type");
  for (int i = 0; i < types.size(); ++i) {
    const QDomElement t = types.at(i).toElement();
    defined.insert(t.attribute("type").toStdString());
    glob_of[t.firstChildElement("glob").attribute("pattern")] = t.attribute("type");
  }
  EXPECT_EQ(listed, defined);
  EXPECT_EQ(glob_of.value("*.OUT"), "application/x-velmo-report");
  EXPECT_EQ(glob_of.value("*.GRA"), "application/x-velmo-graphic");
  EXPECT_EQ(glob_of.value("*.DAT"), "application/x-velmo-session");
}

TEST(DesktopEntry, TheIconRendersAtEverySize) {
  test_app();
  QSvgRenderer svg(desktop_file("velmow.svg"));
  ASSERT_TRUE(svg.isValid());
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  svg.render(&p);
  p.end();
  EXPECT_NE(image.pixelColor(32, 32).alpha(), 0);  // the Sun at the centre
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);    // the tile's rounded corner
  // The program's own icon comes from the same picture, sharp at small and large sizes.
  const QIcon icon = app_icon();
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(16, 16).width(), 16);
  EXPECT_EQ(icon.availableSizes().last(), QSize(256, 256));
}

}  // namespace
}  // namespace velmo::shell::ui
