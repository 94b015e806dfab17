// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scope/PlotMenu.h"

#include <QAction>
#include <QMenu>

#include "app/devices/AudioSettingsDialog.h"
#include "app/scope/Main.h"

void AddAudioSettingsAction(QMenu* menu, QWidget* parent) {
  QAction* action = menu->addAction(TAudioSettingsDialog::tr("&Audiogeräte …"));
  action->setObjectName(QStringLiteral("AudioSettingsAction"));
  // With `parent` as the context object, the connection ends when `parent` is destroyed, so the
  // captured pointer is not used afterwards.
  QObject::connect(action, &QAction::triggered, parent, [parent] { ShowAudioSettings(parent); });
}

void InstallPlotMenu(TForm1& form) {
  TPaintBox* plot = form.PaintBox1;
  plot->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(plot, &QWidget::customContextMenuRequested, &form,
                   [&form, plot](const QPoint& at) {
                     // Built anew for each request, so actions added to the plot later still
                     // appear.
                     auto* menu = new QMenu(&form);
                     menu->setObjectName(QStringLiteral("PlotMenu"));
                     // popup() returns at once, so the menu must outlive this handler and delete
                     // itself on closing.
                     menu->setAttribute(Qt::WA_DeleteOnClose);
                     if (!plot->actions().isEmpty()) {
                       // The menu only borrows these actions; deleting it leaves them on the plot.
                       menu->addActions(plot->actions());
                       menu->addSeparator();
                     }
                     AddAudioSettingsAction(menu, &form);
                     menu->popup(plot->mapToGlobal(at));
                   });
}
