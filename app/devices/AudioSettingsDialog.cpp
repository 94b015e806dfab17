// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/devices/AudioSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/devices/AudioDeviceChoice.h"

namespace {

// Why a device cannot be chosen in one direction; empty when it can.
QString Unusable(wave::FormatCheck check) {
  // NoChannels gives no reason because Fill leaves out devices without channels in the direction
  // before it asks.
  switch (check) {
    case wave::FormatCheck::Supported:
    case wave::FormatCheck::NoChannels:
      return QString();
    case wave::FormatCheck::Unsupported:
      return TAudioSettingsDialog::tr("kann kein 44,1 kHz 16 Bit Stereo");
    case wave::FormatCheck::Unavailable:
      return TAudioSettingsDialog::tr("belegt oder nicht erreichbar");
  }
  return QString();
}

void AddEntry(QComboBox* box, const QString& text, const QString& name, bool enabled) {
  box->addItem(text, name);
  // QComboBox has no call to disable a single entry, so this goes through its standard item model.
  // The entry just added is the last one, hence count() - 1. The user cannot pick a disabled
  // entry, but it stays visible with its reason.
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  if (model && !enabled) model->item(box->count() - 1)->setEnabled(false);
}

// The devices with channels in `direction`, the chosen one selected; a chosen
// device that is not there is listed greyed out, and the default selected.
void Fill(QComboBox* box, const std::vector<wave::DeviceInfo>& devices, wave::Direction direction,
          const std::string& chosen) {
  box->clear();
  const QString wanted = QString::fromStdString(chosen);
  int selected = -1;
  // An empty choice means the default device and counts as present, so no "nicht vorhanden" entry
  // is made for it.
  bool present = wanted.isEmpty();
  for (const wave::DeviceInfo& device : devices) {
    if (!device.Has(direction)) continue;
    const QString name = QString::fromStdString(device.name);
    // The default device is kept as no name at all, so that it follows the system.
    const QString kept = device.number == 0 ? QString() : name;
    QString text = device.number == 0
                       ? TAudioSettingsDialog::tr("Standardgerät des Systems (%1)").arg(name)
                       : name;
    const QString reason = Unusable(device.Check(direction));
    if (!reason.isEmpty()) text += QStringLiteral(" – ") + reason;
    AddEntry(box, text, kept, reason.isEmpty());
    // A device that matches but is unusable sets only `present`: it is already listed with its
    // reason and must not appear a second time as missing. If several usable devices share the
    // name, the first one stays selected.
    if (kept == wanted) {
      present = true;
      if (reason.isEmpty() && selected < 0) selected = box->count() - 1;
    }
  }
  if (!present) {
    AddEntry(box, wanted + QStringLiteral(" – ") + TAudioSettingsDialog::tr("nicht vorhanden"),
             wanted, false);
  }
  // The default device's entry carries an empty name as data, so this finds it when the wanted
  // device is missing or unusable. Without such an entry the index is -1 and nothing is selected,
  // which Selected() reads back as the empty name, again the default.
  if (selected < 0) selected = box->findData(QString());
  box->setCurrentIndex(selected);
}

}  // namespace

TAudioSettingsDialog::TAudioSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AudioSettingsDialog"));
  setWindowTitle(tr("Audiogeräte"));
  InputBox = new QComboBox(this);
  InputBox->setObjectName(QStringLiteral("InputBox"));
  OutputBox = new QComboBox(this);
  OutputBox->setObjectName(QStringLiteral("OutputBox"));
  for (QComboBox* box : {InputBox, OutputBox}) {
    // Lets the width follow the entries, which change with each search and can be long once a
    // reason is appended.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  }

  auto* form = new QFormLayout;
  form->addRow(tr("&Aufnahme:"), InputBox);
  form->addRow(tr("&Wiedergabe:"), OutputBox);

  auto* note = new QLabel(
      tr("Gemessen wird mit 44,1 kHz, 16 Bit, Stereo; Geräte, die das nicht können, sind "
         "ausgegraut. Ein Mikrofoneingang am Laptop ist oft mono: Dann bleibt der rechte "
         "Kanal leer. Die Auswahl gilt ab dem nächsten Start der Messung."),
      this);
  note->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  // A button with ResetRole triggers neither accepted nor rejected, so the dialog stays open
  // during a search; it therefore needs its own clicked connection.
  SearchButton = buttons->addButton(tr("&Neu suchen"), QDialogButtonBox::ResetRole);
  OkButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  CancelButton = buttons->addButton(tr("Abbrechen"), QDialogButtonBox::RejectRole);
  OkButton->setDefault(true);
  connect(SearchButton, &QPushButton::clicked, this, [this] { Search(); });
  // accept is virtual, so this connection reaches the override below, which saves the choice
  // before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);

  // Comes last because ShowDevices fills both boxes, which have to exist by then.
  ShowDevices(wave::ListDevices(true), LoadAudioDeviceChoice());
}

void TAudioSettingsDialog::ShowDevices(const std::vector<wave::DeviceInfo>& devices,
                                       const AudioDeviceChoice& choice) {
  Fill(InputBox, devices, wave::Direction::Input, choice.input);
  Fill(OutputBox, devices, wave::Direction::Output, choice.output);
}

AudioDeviceChoice TAudioSettingsDialog::Selected() const {
  AudioDeviceChoice choice;
  // Reads the name kept as the entry's data, not its visible text, which may carry a translated
  // label or a reason.
  choice.input = InputBox->currentData().toString().toStdString();
  choice.output = OutputBox->currentData().toString().toStdString();
  return choice;
}

void TAudioSettingsDialog::Search() {
  // Starts from the current selection, not the saved choice, so a change not yet confirmed with OK
  // survives the search. Selected() is evaluated before ShowDevices clears the boxes.
  ShowDevices(wave::ListDevices(true), Selected());
}

void TAudioSettingsDialog::accept() {
  // Stores what is selected now: if a missing device had fallen back to the default entry, OK
  // replaces its saved name with the empty one. Cancelling goes through reject and leaves the
  // settings as they were.
  SaveAudioDeviceChoice(Selected());
  QDialog::accept();
}

void ShowAudioSettings(QWidget* parent) {
  // open() returns at once, so the dialog has to live on the heap and outlast this function.
  auto* dialog = new TAudioSettingsDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}
