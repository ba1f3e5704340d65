// The drive box on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>

#include "framework/gui/DriveComboBox.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

// Ten lines yield five drives: proc, tmpfs, the squashfs image, the second /home line and the
// malformed last line get no letter. The rest are lettered from c by sorted mount point, not by
// their order in the table, so /boot comes before /home.
TEST(DriveComboBox, MountTableGivesLettersInMountPointOrder) {
  // The doubled backslash puts a literal \040 into the table, the octal escape for a space, which
  // must come back decoded in the root of drive f.
  const char* mounts =
      "overlay / overlay rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdb1 /media/anna/USB\\040Stick vfat rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "server:/export /mnt/netz nfs4 rw 0 0\n"
      "/dev/sda1 /boot ext4 rw 0 0\n"
      "kaputt\n";
  std::vector<fw::TDriveEntry> drives = fw::TDriveComboBox::DrivesFromMounts(mounts);
  // Stops here on a wrong size, since the loop below indexes the five entries of want.
  ASSERT_EQ(drives.size(), 5u);
  const std::pair<char, std::string> want[] = {{'c', "/"},
                                               {'d', "/boot"},
                                               {'e', "/home"},
                                               {'f', "/media/anna/USB Stick"},
                                               {'g', "/mnt/netz"}};
  for (std::size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].Letter, want[i].first) << i;
    EXPECT_EQ(drives[i].Root, want[i].second) << i;
  }
  // No more letters than the alphabet has.
  std::string many;
  // Forty distinct devices and mount points, so none drops out as a duplicate; c to z holds 24,
  // which leaves 16 without a letter.
  for (int i = 0; i < 40; ++i)
    many += "/dev/sdx" + std::to_string(i) + " /m" + std::to_string(100 + i) + " ext4 rw 0 0\n";
  drives = fw::TDriveComboBox::DrivesFromMounts(many);
  EXPECT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.back().Letter, 'z');
}

TEST_F(ControlsTest, DriveComboBoxSelectsByLetter) {
  // The box picks its drive from the current folder while it is created. That folder belongs to
  // the whole process, so it is put back at once.
  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path("/");
  auto* box = Put<fw::TDriveComboBox>();
  std::filesystem::current_path(cwd);
  // Started in "/", the box shows the root as drive c.
  EXPECT_EQ(box->Drive(), 'c');
  EXPECT_EQ(box->DriveRoot(), "/");
  EXPECT_EQ(Q(fw::ComboWidget(*box)->currentText()), "c: /");
  EXPECT_FALSE(fw::ComboWidget(*box)->isEditable());
  int count = fw::ComboWidget(*box)->count();
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; ++i) {
    std::string text = Q(fw::ComboWidget(*box)->itemText(i));
    // Letters follow the index without gaps: item 2 is e, and is selected below as E.
    char letter = static_cast<char>('c' + i);
    EXPECT_EQ(text.substr(0, 3), std::string(1, letter) + ": ");
    box->SetDrive(static_cast<char>(letter - 'a' + 'A'));  // either case
    EXPECT_EQ(box->Drive(), letter);
    EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), i);
  }
  box->SetDrive('c');
  // With three drives this is f, one past the last; the a below lies before the first.
  box->SetDrive(static_cast<char>('c' + count));  // a letter without a drive
  box->SetDrive('a');
  EXPECT_EQ(box->Drive(), 'c');
  box->UpdateDrives();
  EXPECT_EQ(box->Drive(), 'c');
}

}  // namespace
