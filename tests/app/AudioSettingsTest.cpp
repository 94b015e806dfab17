// SPDX-License-Identifier: GPL-3.0-or-later
// The device choice: the dialog "Audiogeräte" driven as a user would (lists,
// greyed-out devices, OK, Cancel, searching again), the choice kept across
// starts and turned into device numbers with the default device for one that
// is gone, the plot's context menu that opens the dialog, and the title that
// names the simulated bench.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/devices/AudioDeviceChoice.h"
#include "app/devices/AudioSettingsDialog.h"
#include "app/scope/Main.h"
#include "app/scope/PlotMenu.h"
#include "platform/wave/Devices.h"
#include "platform/wave/Wave.h"
#include "tests/support/ListedDevice.h"

namespace {

using wave::DeviceInfo;
using wave::FormatCheck;
using wave::test::Device;

// A school laptop: the sound server, the built-in card (busy under the server),
// a USB card that plays but records mono only at 48 kHz, and HDMI.
const std::vector<DeviceInfo> kLaptop = {
    Device(0, "default", 32, 32),
    Device(2, "HDA Intel PCH: ALC257 Analog (hw:0,0)", 2, 2, FormatCheck::Unavailable,
           FormatCheck::Unavailable),
    Device(3, "USB Audio Device: - (hw:1,0)", 2, 2, FormatCheck::Unsupported),
    Device(4, "HDA Intel PCH: HDMI 0 (hw:0,3)", 0, 8),
    Device(5, "Scarlett 2i2 USB: Audio (hw:2,0)", 2, 2),
};

// Each test starts with an empty settings store and the fault backend selected. QSettings lives on
// disk or in the registry, so without the clearing a choice saved by one test, or by an earlier
// run, would decide what the next one loads. Nothing is cleaned up afterwards: the last saved
// choice stays until another test of this fixture starts.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Zerdak"), QStringLiteral("Zerdak")).clear();
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with
    // whatever backend was selected before.
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
  }
};

// ---- The choice and its numbers ----------------------------------------------------

TEST_F(Settings, TheChoiceIsKeptAcrossStartsUnderZerdak) {
  // Nothing saved reads back as an empty name, the same value that ResolveAudioDevices turns into
  // device 0 without reporting anything missing.
  EXPECT_EQ(LoadAudioDeviceChoice().input, "");
  EXPECT_EQ(LoadAudioDeviceChoice().output, "");
  SaveAudioDeviceChoice({"Scarlett 2i2 USB: Audio (hw:2,0)", "default"});
  const QSettings file(QStringLiteral("Zerdak"), QStringLiteral("Zerdak"));
  // A file on Linux, the registry on Windows: both under Zerdak, Zerdak.
  const QString where = QString(file.fileName()).replace('\\', '/');
  EXPECT_TRUE(where.contains("Zerdak/Zerdak")) << file.fileName().toStdString();
  // The raw key is read past LoadAudioDeviceChoice. If saving and loading both moved to another
  // key, the round trip below would still pass, but choices stored by earlier starts would be
  // lost.
  EXPECT_EQ(file.value("devices/input").toString(), "Scarlett 2i2 USB: Audio (hw:2,0)");
  const AudioDeviceChoice loaded = LoadAudioDeviceChoice();
  EXPECT_EQ(loaded.input, "Scarlett 2i2 USB: Audio (hw:2,0)");
  EXPECT_EQ(loaded.output, "default");
}

TEST(ResolveAudioDevices, ChosenNamesBecomeNumbersAndAGoneDeviceTheDefault) {
  struct Case {
    const char* name;
    AudioDeviceChoice choice;
    uint32_t input, output;
    std::string missingInput, missingOutput;
  };
  // The expected numbers are the first argument of Device, not positions in kLaptop: the Scarlett
  // stands at index 4 but has number 5, and HDMI at index 3 has number 4. A mix-up of the two
  // would show. A name that cannot be used gives 0 and comes back as missing for its own direction
  // only; HDMI is in the list but has 0 input channels, so as an input it counts as missing.
  const Case cases[] = {
      {"defaults", {"", ""}, 0, 0, "", ""},
      {"both chosen",
       {"Scarlett 2i2 USB: Audio (hw:2,0)", "HDA Intel PCH: HDMI 0 (hw:0,3)"},
       5,
       4,
       "",
       ""},
      {"unplugged", {"Blue Yeti", ""}, 0, 0, "Blue Yeti", ""},
      {"a part of a name is not a name", {"Scarlett", "Scarlett"}, 0, 0, "Scarlett", "Scarlett"},
      {"no input channels",
       {"HDA Intel PCH: HDMI 0 (hw:0,3)", ""},
       0,
       0,
       "HDA Intel PCH: HDMI 0 (hw:0,3)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioDeviceNumbers numbers = ResolveAudioDevices(c.choice, kLaptop);
    EXPECT_EQ(numbers.input, c.input);
    EXPECT_EQ(numbers.output, c.output);
    EXPECT_EQ(numbers.missingInput, c.missingInput);
    EXPECT_EQ(numbers.missingOutput, c.missingOutput);
  }
}

// ---- The dialog ------------------------------------------------------------------

struct Entry {
  QString text;
  bool enabled;
};

// QComboBox has no query for whether a single entry is enabled, so the flag is read from the item
// behind it. The cast relies on the box keeping QStandardItemModel, the model a QComboBox has by
// default.
std::vector<Entry> Entries(QComboBox* box) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  std::vector<Entry> entries;
  for (int i = 0; i < box->count(); ++i) {
    entries.push_back({box->itemText(i), model->item(i)->isEnabled()});
  }
  return entries;
}

class Dialog : public Settings {
 protected:
  // The choice goes through the store on its way to the dialog, as it would at a start. The device
  // list is handed over directly, so it is kLaptop until a test presses the search button.
  void Open(const AudioDeviceChoice& choice) {
    SaveAudioDeviceChoice(choice);
    dialog = std::make_unique<TAudioSettingsDialog>();
    dialog->ShowDevices(kLaptop, LoadAudioDeviceChoice());
    dialog->show();
  }
  std::unique_ptr<TAudioSettingsDialog> dialog;
};

TEST_F(Dialog, ListsEveryDeviceOfEachDirectionAndGreysOutThoseThatCannotMeasure) {
  Open({});
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Audiogeräte"));
  const std::vector<Entry> inputs = Entries(dialog->InputBox);
  // With HDMI left out, rows differ between the two lists: the Scarlett is row 3 of the inputs but
  // row 4 of the outputs.
  ASSERT_EQ(inputs.size(), 4u);  // HDMI has no input
  EXPECT_EQ(inputs[0].text, QString::fromUtf8("Standardgerät des Systems (default)"));
  EXPECT_TRUE(inputs[0].enabled);
  EXPECT_EQ(inputs[1].text, QString::fromUtf8("HDA Intel PCH: ALC257 Analog (hw:0,0) – belegt "
                                              "oder nicht erreichbar"));
  EXPECT_FALSE(inputs[1].enabled);
  EXPECT_EQ(inputs[2].text,
            QString::fromUtf8("USB Audio Device: - (hw:1,0) – kann kein 44,1 kHz 16 Bit Stereo"));
  EXPECT_FALSE(inputs[2].enabled);
  EXPECT_EQ(inputs[3].text, "Scarlett 2i2 USB: Audio (hw:2,0)");
  EXPECT_TRUE(inputs[3].enabled);

  const std::vector<Entry> outputs = Entries(dialog->OutputBox);
  ASSERT_EQ(outputs.size(), 5u);
  // The USB card has its first format check set to Unsupported and the second left at its default.
  // The checks count per direction, so the device greyed out as an input can be chosen here.
  EXPECT_TRUE(outputs[2].enabled) << "the USB card plays";
  EXPECT_EQ(outputs[3].text, "HDA Intel PCH: HDMI 0 (hw:0,3)");
  EXPECT_EQ(dialog->InputBox->currentIndex(), 0);
  EXPECT_EQ(dialog->OutputBox->currentIndex(), 0);
  dialog->grab().save(QDir(ZERDAK_TEST_OUTPUT_DIR).filePath("audio-settings.png"));
}

TEST_F(Dialog, TheKeysSkipGreyedOutDevicesAndOkKeepsTheChoice) {
  Open({});
  dialog->InputBox->setFocus();
  // One key press goes from row 0 to row 3, because QComboBox steps over the disabled rows 1 and
  // 2.
  QTest::keyClick(dialog->InputBox, Qt::Key_Down);
  EXPECT_EQ(dialog->InputBox->currentText(), "Scarlett 2i2 USB: Audio (hw:2,0)");
  dialog->OutputBox->setCurrentIndex(2);
  QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  const AudioDeviceChoice kept = LoadAudioDeviceChoice();
  EXPECT_EQ(kept.input, "Scarlett 2i2 USB: Audio (hw:2,0)");
  EXPECT_EQ(kept.output, "USB Audio Device: - (hw:1,0)");

  // The next dialog, as after a new start, shows the kept choice.
  TAudioSettingsDialog again;
  // A second dialog gets only what was stored, so a selection still held by the first one cannot
  // make these checks pass.
  again.ShowDevices(kLaptop, LoadAudioDeviceChoice());
  EXPECT_EQ(again.InputBox->currentText(), "Scarlett 2i2 USB: Audio (hw:2,0)");
  EXPECT_EQ(again.OutputBox->currentText(), "USB Audio Device: - (hw:1,0)");
}

TEST_F(Dialog, CancelKeepsTheEarlierChoice) {
  Open({"Scarlett 2i2 USB: Audio (hw:2,0)", ""});
  EXPECT_EQ(dialog->InputBox->currentText(), "Scarlett 2i2 USB: Audio (hw:2,0)");
  // Row 0 is kept as an empty name when OK is pressed, so a Cancel that saved would show as "" in
  // the last check.
  dialog->InputBox->setCurrentIndex(0);
  QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(LoadAudioDeviceChoice().input, "Scarlett 2i2 USB: Audio (hw:2,0)");
}

TEST_F(Dialog, AChosenDeviceThatIsGoneIsShownGreyedOutAndTheDefaultSelected) {
  Open({"Blue Yeti", "HDA Intel PCH: ALC257 Analog (hw:0,0)"});
  const std::vector<Entry> inputs = Entries(dialog->InputBox);
  // The missing device is appended after the listed ones, hence the look at the last row.
  EXPECT_EQ(inputs.back().text, QString::fromUtf8("Blue Yeti – nicht vorhanden"));
  EXPECT_FALSE(inputs.back().enabled);
  EXPECT_EQ(dialog->InputBox->currentIndex(), 0);
  // A chosen device that is there but busy is not offered as chosen either.
  EXPECT_EQ(dialog->OutputBox->currentIndex(), 0);
  EXPECT_EQ(dialog->OutputBox->count(), 5) << "listed once, not also as missing";
  QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
  // OK stores what is selected, not what was stored before: with the default selected, the name of
  // the missing device is dropped for good.
  EXPECT_EQ(LoadAudioDeviceChoice().input, "");
}

TEST_F(Dialog, SearchingAgainListsTheBackendsDevicesAndKeepsTheSelection) {
  Open({});
  // Row 3 of the inputs is the Scarlett. It is selected but never saved, so after the search its
  // name can only come from the dialog's own selection.
  dialog->InputBox->setCurrentIndex(3);
  QTest::mouseClick(dialog->SearchButton, Qt::LeftButton);
  // The fault device has only the bench's device: the Scarlett is gone now.
  const std::vector<Entry> inputs = Entries(dialog->InputBox);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].text, QString::fromUtf8("Standardgerät des Systems (Simulated bench)"));
  EXPECT_EQ(inputs[1].text,
            QString::fromUtf8("Scarlett 2i2 USB: Audio (hw:2,0) – nicht vorhanden"));
  EXPECT_EQ(dialog->InputBox->currentIndex(), 0);
  EXPECT_EQ(LoadAudioDeviceChoice().input, "") << "nothing kept before OK";
}

// ---- Reaching the dialog from the window -------------------------------------------

TEST_F(Settings, ThePlotsContextMenuOpensTheDialogOverTheWindow) {
  TForm1 form;
  form.show();
  const QPoint middle = form.PaintBox1->rect().center();
  // Emitting the signal stands in for the right click. The menu has to open without blocking,
  // since the next lines run only once the emit has returned and expect the menu to be still
  // visible.
  emit form.PaintBox1->customContextMenuRequested(middle);
  auto* menu = form.findChild<QMenu*>("PlotMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  auto* action = menu->findChild<QAction*>("AudioSettingsAction");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QString::fromUtf8("&Audiogeräte …"));
  action->trigger();
  menu->close();
  auto* dialog = form.findChild<TAudioSettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // Window modality blocks the form the dialog belongs to, not every window of the program.
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  // Opened this way the dialog lists the backend's devices, here the fault device's single one,
  // and not kLaptop.
  EXPECT_EQ(dialog->InputBox->currentText(),
            QString::fromUtf8("Standardgerät des Systems (Simulated bench)"));
  dialog->close();
  // A deferred deletion waits for the event loop, which does not run inside the test, so the
  // pending event is delivered by hand before looking for the dialog again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form.findChild<TAudioSettingsDialog*>(), nullptr) << "deleted when closed";
}

TEST(WindowTitle, NamesTheSimulatedBench) {
  struct Case {
    wave::Backend backend;
    const char* title;
  };
  const Case cases[] = {
      {wave::Backend::PortAudio, "Zerdak"},
      {wave::Backend::Bench, "Zerdak – simulierte Messstrecke"},
      {wave::Backend::Fault, "Zerdak – simulierte Messstrecke"},
  };
  for (const Case& c : cases) {
    // The backend has to be selected before the form is built, because the title is checked
    // straight after construction.
    ASSERT_TRUE(wave::SelectBackend(c.backend));
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
  }
  // The backend a start finds is the one the title names.
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
  // This form is built under PortAudio and so starts with the plain title. The backend changes
  // afterwards, and only PrepareStart lies between that change and the check, so it has to set the
  // title anew.
  TForm1 form;
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
  form.PrepareStart();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Zerdak – simulierte Messstrecke"));
}

}  // namespace
