/*
 * Checks the colour button on Qt by grabbing its widget as an image and comparing single pixels
 * with the face colour and the current glyph. The fixture shows a real form with one button on it,
 * and the tests then change its colour, disable it or send it mouse and key events. The door
 * bitmap is also read byte by byte, because the painting tests rely on its two halves: the normal
 * picture on the left and the greyed one on the right.
 */
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "framework/core/Errors.h"
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/Form.h"
#include "framework/gui/Panel.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

bool IsGrey(QColor c) { return c.red() == c.green() && c.green() == c.blue(); }

// The form is owned by the fixture. The button gets the form as its owner, so the plain pointer is
// never deleted here.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetBounds(0, 0, 200, 120);
    button = new fw::TBitBtnWithColor(form.get());
    button->SetParent(form.get());
    button->SetBounds(8, 8, 40, 33);
    button->SetColor(fw::RGB(144, 200, 255));
    button->LoadGlyph(fw::kDoorGlyphResource);
    // Splits the 32 pixel wide bitmap into two pictures of 16 pixels each.
    button->SetNumGlyphs(2);
    form->Show();
    // Painting and input need a window that is really on screen; if it does not appear, the test
    // body is skipped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }

  std::unique_ptr<fw::TForm> form;
  fw::TBitBtnWithColor* button = nullptr;
};

TEST(DoorGlyph, IsA32By16BitmapOf16Colours) {
  fw::TBitBtnWithColor probe(nullptr);
  probe.LoadGlyph(fw::kDoorGlyphResource);  // makes sure the resources are registered
  QFile file(QString::fromUtf8(fw::kDoorGlyphResource.data(), fw::kDoorGlyphResource.size()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bmp = file.readAll();
  // The file header takes 14 bytes and the info header 40, so 54 bytes cover every field read
  // below.
  ASSERT_GE(bmp.size(), 54);
  // BMP numbers are stored low byte first: the bytes 20 00 in hex give 32. The cast to uchar keeps
  // bytes from 0x80 up from turning negative.
  auto u16 = [&](int at) { return int(uchar(bmp[at])) | int(uchar(bmp[at + 1])) << 8; };
  auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(u32(18), 32);  // width
  EXPECT_EQ(u32(22), 16);  // height
  EXPECT_EQ(u16(28), 4);   // bits per pixel: 16 colours
  EXPECT_EQ(u32(46), 16);  // colours in the palette

  QImage glyph = fw::ToQImage(probe.Glyph());
  EXPECT_EQ(glyph.size(), QSize(32, 16));
  // The right half is the greyed picture of the left one: grey wherever the left is coloured.
  QRgb transparent = glyph.pixel(0, 15);
  int coloured = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      QColor normal = glyph.pixelColor(x, y), greyed = glyph.pixelColor(x + 16, y);
      // The bottom left pixel sets the transparent colour, and both halves must be transparent in
      // the same places.
      if (glyph.pixel(x, y) == transparent) {
        EXPECT_EQ(glyph.pixel(x + 16, y), transparent) << x << "," << y;
        continue;
      }
      if (!IsGrey(normal)) ++coloured;
      EXPECT_TRUE(IsGrey(greyed)) << x << "," << y;
    }
  }
  // Without this count a left half that is wholly grey would pass too.
  EXPECT_GT(coloured, 10);
}

TEST_F(ButtonTest, FacePaintedInItsOwnColourWithTheGlyph) {
  QImage shot = button->Widget()->grab().toImage();
  // With a button of 40 x 33 the glyph covers x 12 to 27 and y 8 to 23. The points (4, 16) and
  // (20, 4) lie outside it and show the bare face.
  EXPECT_EQ(shot.pixelColor(4, button->Height() / 2), QColor(144, 200, 255));
  EXPECT_EQ(shot.pixelColor(button->Width() / 2, 4), QColor(144, 200, 255));
  // The glyph sits in the middle; its transparent parts show the face.
  QImage picture = fw::ToQImage(button->CurrentGlyph());
  ASSERT_EQ(picture.size(), QSize(16, 16));
  // Whole-number division rounds down: (33 - 16) / 2 gives 8.
  int gx = (button->Width() - 16) / 2, gy = (button->Height() - 16) / 2;
  int matched = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      QColor expected =
          qAlpha(picture.pixel(x, y)) == 0 ? QColor(144, 200, 255) : picture.pixelColor(x, y);
      if (shot.pixelColor(gx + x, gy + y) == expected) ++matched;
    }
  }
  // All 16 x 16 pixels must match; one total keeps a shifted glyph from reporting hundreds of
  // failures.
  EXPECT_EQ(matched, 256);

  button->SetColor(fw::clRed);
  EXPECT_EQ(button->Widget()->grab().toImage().pixelColor(4, button->Height() / 2),
            QColor(255, 0, 0));
}

TEST_F(ButtonTest, DisabledButtonShowsTheGreyedPicture) {
  QImage normal = fw::ToQImage(button->CurrentGlyph());
  // CurrentGlyph follows the enabled state, so the same call now returns the other half.
  button->SetEnabled(false);
  QImage greyed = fw::ToQImage(button->CurrentGlyph());
  EXPECT_NE(normal, greyed);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (qAlpha(greyed.pixel(x, y)) != 0) {
        EXPECT_TRUE(IsGrey(greyed.pixelColor(x, y)));
      }
  int gx = (button->Width() - 16) / 2, gy = (button->Height() - 16) / 2;
  QImage shot = button->Widget()->grab().toImage();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (qAlpha(greyed.pixel(x, y)) != 0) {
        EXPECT_EQ(shot.pixelColor(gx + x, gy + y), greyed.pixelColor(x, y));
      }
}

TEST_F(ButtonTest, ClickCallsOnClickWithTheButtonAsSender) {
  int clicks = 0;
  fw::TObject* sender = nullptr;
  button->OnClick = [&](fw::TObject* s) {
    ++clicks;
    sender = s;
  };
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sender, button);
  button->Widget()->setFocus();
  QTest::keyClick(button->Widget(), Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
  // A disabled button must ignore the click, so the count stays at the 2 reached by mouse and
  // space bar.
  button->SetEnabled(false);
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ErrorInOnClickGoesToTheErrorBox) {
  // The catcher must exist before the click, or a real modal box would hold up the test.
  fwtest::ErrorBoxCatcher boxes;
  button->OnClick = [](fw::TObject*) { throw fw::Exception("Klick fehlgeschlagen"); };
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].second, "Klick fehlgeschlagen.");
}

TEST(ButtonGlyph, UnreadableGlyphRaises) {
  fw::TBitBtnWithColor probe(nullptr);
  EXPECT_THROW(probe.LoadGlyph(":/fw/glyphs/gibt-es-nicht.bmp"), fw::EFOpenError);
}

}  // namespace
