#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindowStateChangeEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/Application.h"
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/Form.h"
#include "framework/gui/Label.h"
#include "framework/gui/Panel.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

using fwtest::Scaled;

// A window laid out like the program's: a bar on top with a button and a label, a grid below.
class TDesignForm : public fw::TForm {
 public:
  explicit TDesignForm(fw::TComponent* owner) : TForm(owner) {
    SetName("DesignForm");
    SetCaption("Entwurf");
    SetBounds(0, 0, 415, 415);
    SetPosition(fw::poScreenCenter);
    SetColor(fw::RGB(240, 202, 166));
    fw::TFont font;
    font.Name = "Arial";
    font.Height = 17;
    font.Charset = fw::ANSI_CHARSET;
    font.Color = fw::clWindowText;
    SetFont(font);
    SetShowHint(true);

    Panel1 = new fw::TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(fw::alTop);
    Panel1->SetHeight(49);
    Panel1->SetColor(fw::RGB(208, 255, 208));

    Grid = new fw::TStringAlignGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(fw::alClient);
    Grid->SetColCount(2);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetColWidths(0, 102);
    Grid->SetColWidths(1, 297);

    Label1 = new fw::TLabel(this);
    Label1->SetParent(Panel1);
    Label1->SetBounds(72, 16, 10, 10);
    Label1->SetCaption("OK");

    Button = new fw::TBitBtnWithColor(this);
    Button->SetParent(Panel1);
    Button->SetBounds(8, 8, 40, 33);
    Button->SetColor(fw::RGB(144, 200, 255));
    Button->SetHint("Beenden");
  }

  fw::TPanel* Panel1;
  fw::TStringAlignGrid* Grid;
  fw::TLabel* Label1;
  fw::TBitBtnWithColor* Button;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { fw::Application->CreateForm(form); }
  void TearDown() override { fw::Application->DestroyForms(); }

  void ShowAndWait() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }

  TDesignForm* form = nullptr;
};

TEST_F(FormTest, DesignScalesByScreenDpiOver120) {
  EXPECT_EQ(form->Width(), Scaled(415));
  EXPECT_EQ(form->Height(), Scaled(415));
  EXPECT_EQ(form->Font().Height, Scaled(17));
  EXPECT_EQ(form->Widget()->font().pixelSize(), Scaled(17));
  EXPECT_EQ(form->Panel1->Height(), Scaled(49));
  EXPECT_EQ(form->Button->Left(), Scaled(8));
  EXPECT_EQ(form->Button->Top(), Scaled(8));
  EXPECT_EQ(form->Button->Width(), Scaled(40));
  EXPECT_EQ(form->Button->Height(), Scaled(33));
  EXPECT_EQ(form->Label1->Left(), Scaled(72));
  EXPECT_EQ(form->Label1->Top(), Scaled(16));
  EXPECT_EQ(form->Grid->ColWidths(0), Scaled(102));
  EXPECT_EQ(form->Grid->ColWidths(1), Scaled(297));
  EXPECT_EQ(form->Grid->DefaultRowHeight(), Scaled(24));
  // Scaling happens once, however often it is asked for.
  form->ScaleToScreen();
  EXPECT_EQ(form->Width(), Scaled(415));
}

TEST_F(FormTest, TopBarTakesFullWidthAndClientFillsTheRest) {
  auto check = [this] {
    int w = form->ClientWidth(), h = form->ClientHeight();
    EXPECT_EQ(form->Panel1->Left(), 0);
    EXPECT_EQ(form->Panel1->Top(), 0);
    EXPECT_EQ(form->Panel1->Width(), w);
    EXPECT_EQ(form->Panel1->Height(), Scaled(49));
    EXPECT_EQ(form->Grid->Left(), 0);
    EXPECT_EQ(form->Grid->Top(), Scaled(49));
    EXPECT_EQ(form->Grid->Width(), w);
    EXPECT_EQ(form->Grid->Height(), h - Scaled(49));
  };
  check();
  form->SetBounds(form->Left(), form->Top(), 500, 380);
  check();
  ShowAndWait();
  form->Widget()->resize(611, 433);  // as the user or the window manager would
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ClientWidth(), 611);
  check();
  form->Panel1->SetHeight(60);
  EXPECT_EQ(form->Grid->Top(), 60);
  EXPECT_EQ(form->Grid->Height(), form->ClientHeight() - 60);
  form->Panel1->Hide();  // a hidden bar gives its room to the client
  EXPECT_EQ(form->Grid->Top(), 0);
}

TEST(Align, EdgesTakeTheirSideInOrderAndClientFillsTheRest) {
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetClientSize(300, 200);
  auto make = [&form](fw::TAlign align, int w, int h) {
    auto* c = new fw::TPanel(&form);
    c->SetBounds(0, 0, w, h);
    c->SetParent(&form);
    c->SetAlign(align);
    return c;
  };
  auto* top = make(fw::alTop, 10, 20);
  auto* bottom = make(fw::alBottom, 10, 30);
  auto* left = make(fw::alLeft, 40, 10);
  auto* right = make(fw::alRight, 50, 10);
  auto* client = make(fw::alClient, 1, 1);
  auto bounds = [](fw::TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
  EXPECT_EQ(bounds(top), QRect(0, 0, 300, 20));
  EXPECT_EQ(bounds(bottom), QRect(0, 170, 300, 30));
  EXPECT_EQ(bounds(left), QRect(0, 20, 40, 150));
  EXPECT_EQ(bounds(right), QRect(250, 20, 50, 150));
  EXPECT_EQ(bounds(client), QRect(40, 20, 210, 150));
  form.SetClientSize(400, 100);
  EXPECT_EQ(bounds(bottom), QRect(0, 70, 400, 30));
  EXPECT_EQ(bounds(client), QRect(40, 20, 310, 50));
}

TEST_F(FormTest, CentredOnTheScreenWhenFirstShown) {
  ShowAndWait();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect frame = form->Widget()->frameGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  EXPECT_EQ(form->Width(), Scaled(415));  // outer size kept once the frame is known
  EXPECT_TRUE(form->Visible());
}

TEST_F(FormTest, WindowStateReadAndSet) {
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
  form->SetWindowState(fw::wsMaximized);
  EXPECT_EQ(form->WindowState(), fw::wsMaximized);
  ShowAndWait();
  EXPECT_EQ(form->WindowState(), fw::wsMaximized);
  form->SetWindowState(fw::wsMinimized);
  EXPECT_EQ(form->WindowState(), fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
}

TEST_F(FormTest, LeavingMaximisedGivesBackTheNormalPlacementEvenWhenHidden) {
  ShowAndWait();
  form->SetBounds(30, 40, 350, 300);
  QCoreApplication::processEvents();
  QRect normal(form->Left(), form->Top(), form->Width(), form->Height());
  form->SetWindowState(fw::wsMaximized);
  QTest::qWait(20);
  EXPECT_GT(form->Width(), normal.width());
  form->Hide();  // as at shutdown, before the window's state is saved
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), normal);
}

// Hidden, the window tells nothing of its placement: what the program last gave it in the normal
// state is the normal placement a restore from minimised goes back to.
TEST_F(FormTest, PlacedWhileHiddenThenMinimisedComesBackWhereItWasPut) {
  ShowAndWait();  // centred on the screen
  form->Hide();
  form->SetBounds(30, 40, 350, 300);
  const QRect put(form->Left(), form->Top(), form->Width(), form->Height());
  form->SetWindowState(fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), put);
}

// A window manager that maximises a window may send its new size before its new state: when the
// state comes in, the window already fills the screen, and that is no normal placement.
TEST_F(FormTest, MaximisedByTheWindowManagerSizeFirstThenMinimisedComesBackToItsNormalPlacement) {
  ShowAndWait();
  form->SetBounds(30, 40, 350, 300);
  QCoreApplication::processEvents();
  const QRect normal(form->Left(), form->Top(), form->Width(), form->Height());
  QWidget* w = form->Widget();
  w->setGeometry(w->screen()->availableGeometry());  // the new size, still in the normal state
  QCoreApplication::processEvents();
  w->setWindowState(
      Qt::WindowMaximized);  // then the new state, and the window system's notice of it
  QWindowStateChangeEvent stateCame(Qt::WindowNoState);
  // As the window system delivers it (sendEvent would mark it the program's own).
  QSpontaneKeyEvent::setSpontaneous(&stateCame);
  QCoreApplication::instance()->notify(w, &stateCame);
  ASSERT_EQ(form->WindowState(), fw::wsMaximized);
  form->SetWindowState(fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), normal);
}

TEST_F(FormTest, SizeableFrameWithSystemMenuAndMinMax) {
  EXPECT_EQ(form->BorderStyle(), fw::bsSizeable);
  Qt::WindowFlags flags = form->Widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->Widget()->minimumSize(), QSize(0, 0));
  EXPECT_EQ(form->Widget()->windowTitle(), QString::fromUtf8("Entwurf"));
  form->SetBorderStyle(fw::bsDialog);
  EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->maximumSize());
}

TEST_F(FormTest, LabelSizesItselfToItsText) {
  QLabel* label = fw::LabelWidget(*form->Label1);
  EXPECT_EQ(form->Label1->Width(), label->sizeHint().width());
  int shortWidth = form->Label1->Width();
  form->Label1->SetCaption("/home/anwender/zeichnungen/teil.dxf");
  EXPECT_GT(form->Label1->Width(), shortWidth);
  EXPECT_GE(form->Label1->Width(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_EQ(form->Label1->Left(), Scaled(72));  // it grows to the right
  // Markup in a caption stays text.
  form->Label1->SetCaption("<b>fett</b>");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_GE(form->Label1->Width(),
            label->fontMetrics().horizontalAdvance(QString::fromUtf8("<b>fett</b>")));
}

TEST_F(FormTest, LabelHasNoBackgroundOfItsOwn) {
  ShowAndWait();
  form->Label1->SetCaption("OK");
  QImage shot = form->Panel1->Widget()->grab().toImage();
  QRect r = form->Label1->Widget()->geometry();
  QColor panel(208, 255, 208);
  int panelPixels = 0, total = 0, ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      QColor c = shot.pixelColor(x, y);
      ++total;
      if (c == panel)
        ++panelPixels;
      else if (c.lightness() < 128)
        ++ink;
    }
  }
  EXPECT_GT(panelPixels, total / 2);  // the panel shows through around the letters
  EXPECT_GT(ink, 0);                  // and the letters are drawn
}

TEST_F(FormTest, FormAndPanelPaintTheirColours) {
  ShowAndWait();
  QImage shot = form->Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(form->ClientWidth() - 3, 3), QColor(208, 255, 208));
  form->Grid->Hide();
  QImage bare = form->Widget()->grab().toImage();
  EXPECT_EQ(bare.pixelColor(5, form->ClientHeight() - 5), QColor(240, 202, 166));
}

TEST_F(FormTest, HintsShownThroughTheForm) {
  EXPECT_EQ(form->Button->Widget()->toolTip(), QString::fromUtf8("Beenden"));
  form->SetShowHint(false);
  EXPECT_TRUE(form->Button->Widget()->toolTip().isEmpty());
}

}  // namespace
