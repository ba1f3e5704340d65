// The application object's rules and its event loop, written once and run on both builds: on Qt's
// offscreen platform in the Linux suite, on Windows' own message loop under Wine in the Windows one.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "tests/gui/ErrorBoxCatcher.h"
#include "tests/gui/ProbeForm.h"
#include "tests/gui/UserInput.h"

namespace {

using fwtest::TProbeForm;

// The application object and the hooks of TProbeForm are shared by the whole process, so each test
// must begin and end with them reset. The box catcher records every error box as a pair, title
// first and text second.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error box title comes from this path: its file name gives "Pelko_dxf_umwandlung".
    fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung"});
    TProbeForm::CreateHook = nullptr;
    TProbeForm::DestroyHook = nullptr;
    TProbeForm::Destroyed = 0;
  }
  void TearDown() override {
    // Tests that never call Run leave their forms behind. Destroying them here lets the next test
    // start without a main form.
    fw::Application->DestroyForms();
    TProbeForm::CreateHook = nullptr;
    TProbeForm::DestroyHook = nullptr;
  }
  fwtest::ErrorBoxCatcher boxes;
};

TEST(ApplicationRules, FullStopAppendedAfterCharactersAboveTheDot) {
  struct Case {
    std::string message, shown;
  };
  // The rule looks at the last byte alone: a full stop is added if it lies above '.' (0x2E). So
  // ')' (0x29) stays bare while 't' (0x74) gets one, and an empty message stays empty.
  const std::vector<Case> cases = {
      {"Listenindex überschreitet das Maximum (5)", "Listenindex überschreitet das Maximum (5)"},
      {"Datei nicht gefunden", "Datei nicht gefunden."},
      {"Schon mit Punkt.", "Schon mit Punkt."},
      {"Endet mit Strich-", "Endet mit Strich-"},               // '-' is below '.'
      {"Endet mit Schrägstrich/", "Endet mit Schrägstrich/."},  // '/' is just above
      {"Endet mit Ziffer 0", "Endet mit Ziffer 0."},
      {"Größe", "Größe."},  // last byte of a multi-byte letter counts as unsigned
      {"'x' ist kein gültiger Integerwert", "'x' ist kein gültiger Integerwert."},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fw::TApplication::ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ApplicationRules, TitleIsFileNameUpToFirstDotLowerCasedAfterFirstCharacter) {
  struct Case {
    std::string path, title;
  };
  // The directory goes first, then all from the first dot on, and then the rest is lower-cased.
  // "./bin/ABC.DEF.GHI" becomes "ABC.DEF.GHI", "ABC" and at last "Abc", so the dot in "./" does no
  // harm.
  const std::vector<Case> cases = {
      {"/usr/local/bin/Pelko_DXF_Umwandlung", "Pelko_dxf_umwandlung"},
      {"Pelko_DXF_Umwandlung.exe", "Pelko_dxf_umwandlung"},
      {"./bin/ABC.DEF.GHI", "Abc"},
      {"/x/pelko", "pelko"},  // the first character stays as it is
      {"/x/ÄRGER.bin", "Ärger"},
      {"/x/.hidden", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::TApplication::TitleFromPath(c.path), c.title) << c.path;
}

TEST(ApplicationRules, ParamsAreTheArgumentsAfterTheProgramAsGiven) {
  fw::SetParams({"/bin/prog", "  a.dxf ", "-x", ""});
  EXPECT_EQ(fw::ParamCount(), 3);
  EXPECT_EQ(fw::ParamStr(0), "/bin/prog");
  EXPECT_EQ(fw::ParamStr(1), "  a.dxf ");
  EXPECT_EQ(fw::ParamStr(2), "-x");
  EXPECT_EQ(fw::ParamStr(3), "");
  // Index 3 is a real but empty argument, while 4 and -1 lie outside the list. All three read as
  // empty, so only ParamCount tells them apart.
  EXPECT_EQ(fw::ParamStr(4), "");
  EXPECT_EQ(fw::ParamStr(-1), "");
  // Without even a program name the count stays at 0 and does not drop to -1.
  fw::SetParams({});
  EXPECT_EQ(fw::ParamCount(), 0);
}

TEST_F(ApplicationTest, ErrorEscapingOnCreateIsShownAndTheFormStillCreated) {
  // The throw leaves the handler halfway, which is why CreateRan is set below but CreateFinished
  // is not. CreateForm catches the error, shows it, and still hands over the form and makes it the
  // main one.
  TProbeForm::CreateHook = [](TProbeForm*) { throw fw::EListError::IndexOutOfBounds(7); };
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->CreateRan);
  EXPECT_FALSE(form->CreateFinished);
  EXPECT_EQ(fw::Application->MainForm(), form);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].first, "Pelko_dxf_umwandlung");
  EXPECT_EQ(boxes.Boxes[0].second, "Listenindex überschreitet das Maximum (7)");
}

TEST_F(ApplicationTest, FirstFormIsMainOnlyAfterItsCreationEvent) {
  // This marker is only compared, never dereferenced. As it is not null, the null check below also
  // proves that the hook ran.
  fw::TForm* mainDuringCreate = reinterpret_cast<fw::TForm*>(1);
  TProbeForm::CreateHook = [&](TProbeForm*) { mainDuringCreate = fw::Application->MainForm(); };
  TProbeForm* first = nullptr;
  TProbeForm* second = nullptr;
  fw::Application->CreateForm(first);
  EXPECT_EQ(mainDuringCreate, nullptr);
  fw::Application->CreateForm(second);
  EXPECT_EQ(mainDuringCreate, first);
  EXPECT_EQ(fw::Application->MainForm(), first);
}

TEST_F(ApplicationTest, TerminateInsideOnCreateShowsTheWindowThenQuits) {
  TProbeForm::CreateHook = [](TProbeForm*) { fw::Application->Terminate(); };
  TProbeForm* form = nullptr;
  // -1 and false are values the checks below reject, so a hook that never ran cannot pass
  // unnoticed.
  int shown = -1;
  bool hidden = false;
  // Run destroys the form before it returns, so its state has to be copied out here; the form
  // pointer must not be used afterwards.
  TProbeForm::DestroyHook = [&](TProbeForm* f) {
    shown = f->Shown;
    hidden = !f->VisibleAtDestroy;
  };
  fw::Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->CreateFinished);  // the request did not cut the handler short
  EXPECT_TRUE(fw::Application->Terminated());
  // The request made during creation is still pending. Run shows the main form once, hides it,
  // destroys it and returns with the request and the main form cleared.
  fw::Application->Run();  // returns by itself
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(TProbeForm::Destroyed, 1);
  EXPECT_FALSE(fw::Application->Terminated());
  EXPECT_EQ(fw::Application->MainForm(), nullptr);
}

TEST_F(ApplicationTest, MainFormShownInTheWindowStateSetDuringCreation) {
  TProbeForm::CreateHook = [](TProbeForm* f) {
    f->SetWindowState(fw::wsMaximized);
    fw::Application->Terminate();
  };
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  bool maximisedWhenShown = false;
  // The state is read at the moment of showing, because the form no longer exists once Run has
  // returned. A window maximised only after OnShow would fail.
  form->OnShow = [&](fw::TObject*) { maximisedWhenShown = ui::IsMaximizedOnScreen(*form); };
  fw::Application->Run();
  EXPECT_TRUE(maximisedWhenShown);
}

TEST_F(ApplicationTest, ClosingTheMainWindowQuits) {
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  // It starts as true so that the check fails if the destroy hook never runs.
  bool destroyedWithVisible = true;
  TProbeForm::DestroyHook = [&](TProbeForm* f) { destroyedWithVisible = f->VisibleAtDestroy; };
  // Run does not return until the loop ends, so the closing has to be handed over beforehand.
  ui::Later([form] { form->Close(); });
  fw::Application->Run();
  EXPECT_FALSE(destroyedWithVisible);
  EXPECT_EQ(TProbeForm::Destroyed, 1);
}

TEST_F(ApplicationTest, TerminateWhileTheLoopRunsEndsIt) {
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  bool stillRunningAfterCall = false;
  ui::Later([&] {
    fw::Application->Terminate();
    // The request is queued: this handler and its caller go on.
    stillRunningAfterCall = true;
  });
  fw::Application->Run();
  EXPECT_TRUE(stillRunningAfterCall);
  EXPECT_EQ(TProbeForm::Destroyed, 1);
}

TEST_F(ApplicationTest, ErrorsInOnDestroyAreShownAndShutdownGoesOn) {
  // Every form throws here, so the first error must not keep the second form from being destroyed.
  TProbeForm::DestroyHook = [](TProbeForm* f) { throw fw::Exception("Fehler in " + f->Caption()); };
  TProbeForm* first = nullptr;
  TProbeForm* second = nullptr;
  fw::Application->CreateForm(first);
  fw::Application->CreateForm(second);
  first->SetCaption("eins");
  second->SetCaption("zwei");
  // The count is compared with its earlier value, as the application may own components other than
  // these two forms.
  int before = fw::Application->ComponentCount();
  fw::Application->Terminate();
  fw::Application->Run();
  EXPECT_EQ(TProbeForm::Destroyed, 2);
  EXPECT_EQ(fw::Application->ComponentCount(), before - 2);
  ASSERT_EQ(boxes.Boxes.size(), 2u);
  // Forms go in the reverse order of their creation, so "zwei" reports before "eins". The full
  // stop is added by the box text rule.
  EXPECT_EQ(boxes.Boxes[0].second, "Fehler in zwei.");
  EXPECT_EQ(boxes.Boxes[1].second, "Fehler in eins.");
}

// OnDestroy comes once, also for a form whose destruction event was raised before shutdown.
TEST_F(ApplicationTest, OnDestroyIsRaisedOnce) {
  int raised = 0;
  TProbeForm::DestroyHook = [&](TProbeForm*) { ++raised; };
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  // DoDestroy raises the event but leaves the form alive, so it can be called again. The form has
  // to remember that the event was raised, or the second call and the shutdown in Run would bring
  // the count to 3.
  form->DoDestroy();
  EXPECT_EQ(raised, 1);
  form->DoDestroy();
  EXPECT_EQ(raised, 1);
  fw::Application->Terminate();
  fw::Application->Run();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(TProbeForm::Destroyed, 1);
}

TEST_F(ApplicationTest, ErrorInEventLoopHandlerGoesToTheBox) {
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  form->OnShow = [](fw::TObject*) {
    // Terminate has to come before the throw, since nothing after the throw runs and Run would
    // then wait for ever.
    fw::Application->Terminate();
    throw fw::Exception("Anzeige fehlgeschlagen");
  };
  fw::Application->Run();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].second, "Anzeige fehlgeschlagen.");
}

TEST_F(ApplicationTest, OutOfMemoryIsShownInGerman) {
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  // std::bad_alloc is not one of the framework's own exceptions and brings no German message, so
  // the text expected below must be chosen by the type of the error.
  form->OnShow = [](fw::TObject*) {
    fw::Application->Terminate();
    throw std::bad_alloc();
  };
  fw::Application->Run();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].second, "Zu wenig Arbeitsspeicher.");
}

}  // namespace
