// Files dropped onto a form, written once and run on both builds: Qt's drop events in the Linux
// suite, a WM_DROPFILES with the DROPFILES block Explorer hands over in the Windows one.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "tests/gui/ErrorBoxCatcher.h"
#include "tests/gui/UserInput.h"

namespace {

class TDropForm : public fw::TForm {
 public:
  explicit TDropForm(fw::TComponent* owner) : TForm(owner) {
    SetCaption("Ablage");
    SetBounds(10, 10, 300, 200);
    SetAcceptFiles(true);
    OnDropFiles = [this](fw::TObject* sender, const std::vector<std::string>& files) {
      EXPECT_EQ(sender, this);
      Drops.push_back(files);
      if (InHandler) InHandler();
    };
  }
  std::vector<std::vector<std::string>> Drops;
  std::function<void()> InHandler;
};

class FormDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung"});
    fw::Application->CreateForm(form);
    ui::Show(*form);
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    a = (dir / "Zeichnung Ä 日本.dxf").string();
    b = (dir / "zweite.DXF").string();
    // Longer than the 260 characters of MAX_PATH: a drop holds such a path whole.
    longPath = (dir / std::string(280, 'x')).string() + ".dxf";
  }
  void TearDown() override {
    // After a quit request the loop takes it up at once and shuts down; it is ready again then.
    if (fw::Application->Terminated()) fw::Application->Run();
    fw::Application->DestroyForms();
  }
  TDropForm* form = nullptr;
  std::string a, b, longPath;
  fwtest::ErrorBoxCatcher boxes;
};

TEST_F(FormDrop, HandlerGetsThePathsInTheOrderOfTheDrag) {
  ASSERT_TRUE(ui::DropFiles(*form, {a, longPath, b}));
  ASSERT_EQ(form->Drops.size(), 1u);
  EXPECT_EQ(form->Drops[0], (std::vector<std::string>{a, longPath, b}));
  ASSERT_TRUE(ui::DropFiles(*form, {b}));
  ASSERT_EQ(form->Drops.size(), 2u);
  EXPECT_EQ(form->Drops[1], std::vector<std::string>{b});
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(FormDrop, NothingIsTakenWithoutAcceptFilesOrAHandler) {
  form->SetAcceptFiles(false);
  EXPECT_FALSE(ui::DropFiles(*form, {a}));
  form->SetAcceptFiles(true);
  const fw::TDropFilesEvent handler = form->OnDropFiles;
  form->OnDropFiles = nullptr;
  ui::DropFiles(*form, {a});
  form->OnDropFiles = handler;
  EXPECT_TRUE(form->Drops.empty());
  EXPECT_TRUE(ui::DropFiles(*form, {a}));
  EXPECT_EQ(form->Drops.size(), 1u);
}

// A frame of another kind is another window style on Windows: the form still takes files.
TEST_F(FormDrop, AnotherFrameStillTakesFiles) {
  form->SetBorderStyle(fw::bsDialog);
  ui::ProcessEvents();
  EXPECT_TRUE(ui::DropFiles(*form, {a}));
  EXPECT_EQ(form->Drops.size(), 1u);
}

// A handler's error goes to the error box, and the next drop is taken as before.
TEST_F(FormDrop, ErrorOfTheHandlerGoesToTheErrorBox) {
  form->InHandler = [] { throw std::runtime_error("Datei nicht gefunden"); };
  ui::DropFiles(*form, {a});
  form->InHandler = nullptr;
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].second, "Datei nicht gefunden.");
  ui::DropFiles(*form, {b});
  ASSERT_EQ(form->Drops.size(), 2u);
  EXPECT_EQ(form->Drops[1], std::vector<std::string>{b});
}

// No handler runs inside another (a drop while the first one's error box is open), and none once
// the application was asked to quit.
TEST_F(FormDrop, NoDropInsideAHandlerNorAfterTheQuitRequest) {
  form->InHandler = [this] {
    form->InHandler = nullptr;
    EXPECT_FALSE(form->TakesDroppedFiles());
    ui::DropFiles(*form, {b});
  };
  ui::DropFiles(*form, {a});
  ASSERT_EQ(form->Drops.size(), 1u) << "a drop was handled inside the handler of the one before";
  EXPECT_TRUE(form->TakesDroppedFiles());

  fw::Application->Terminate();
  EXPECT_FALSE(form->TakesDroppedFiles());
  ui::DropFiles(*form, {b});
  EXPECT_EQ(form->Drops.size(), 1u) << "a drop was handled after the quit request";
}

}  // namespace
