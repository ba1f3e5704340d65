#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tests/gui/ProbeForm.h"
#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "framework/gui/native/qt/ShownText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

using fwtest::TProbeForm;

TEST(ApplicationDeathTest, FormsLeftAtProcessEndDoNotCrashTheExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TProbeForm* form = nullptr;
        fw::Application->CreateForm(form);
        form->Show();
        QCoreApplication::processEvents();
        std::exit(0);  // without Run: the forms are still there when the statics go
      },
      ::testing::ExitedWithCode(0), "");
}

// Shows e in the real modal error box and hands the box to look once it is up; look ends with
// the box closed by its OK button.
void ShowAndLookAtTheBox(const std::exception& e, const std::function<void(QMessageBox*)>& look) {
  fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung"});
  int tries = 0;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++tries > 500) poll.stop();
      return;
    }
    poll.stop();
    look(box);
    box->button(QMessageBox::Ok)->click();
  });
  poll.start();
  fw::Application->ShowException(e);
}

TEST(ErrorBox, ModalBoxHasTitleIconOkAndCopiesItsText) {
  QString title, copied;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool hadOk = false;
  ShowAndLookAtTheBox(fw::Exception("Datei nicht gefunden"), [&](QMessageBox* box) {
    title = box->windowTitle();
    icon = box->icon();
    hadOk = box->button(QMessageBox::Ok) != nullptr;
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text();
  });
  EXPECT_EQ(title, QString::fromUtf8("Pelko_dxf_umwandlung"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_TRUE(hadOk);
  EXPECT_TRUE(copied.contains(QString::fromUtf8("Pelko_dxf_umwandlung\n"))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QString::fromUtf8("\nDatei nicht gefunden.\n")))
      << copied.toStdString();
}

// A message with a megabyte-long line (a bad code line quotes its whole text) once kept the
// window busy for seconds laying it out: the box shows it cut short, with an ellipsis.
TEST(ErrorBox, VeryLongMessageIsShownCutShort) {
  const std::string line(10 * 1024 * 1024, 'x');
  QString shown;
  ShowAndLookAtTheBox(fw::EConvertError::InvalidInteger(line),
                      [&](QMessageBox* box) { shown = box->text(); });
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_LE(shown.size(), static_cast<qsizetype>(fw::kMaxShownMessageBytes + 1));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("'xxx")));
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST(ShownText, CutsAtCharacterBoundariesWithAnEllipsis) {
  const QString ellipsis(QChar(0x2026));
  struct Case {
    std::string text;
    std::size_t max;
    QString shown;
  } cases[] = {
      {"kurz", 10, QStringLiteral("kurz")},
      {"genau", 5, QStringLiteral("genau")},
      {"abcdef", 3, QStringLiteral("abc") + ellipsis},
      // "ä" is two bytes: a cut through it drops the whole character.
      {"a\xc3\xa4"
       "b",
       2, QStringLiteral("a") + ellipsis},
      {"a\xc3\xa4"
       "b",
       3, QString::fromUtf8("a\xc3\xa4") + ellipsis},
      {"\xe2\x82\xac\xe2\x82\xac", 4, QString::fromUtf8("\xe2\x82\xac") + ellipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::ShownText(c.text, c.max), c.shown) << c.text;
}

}  // namespace
