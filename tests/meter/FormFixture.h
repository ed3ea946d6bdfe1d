#pragma once
// Builds the main window against a temporary settings file whose COM1 names a missing
// device, so start-up finds no port and nothing waits on the bus.
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "Dialogs.h"
#include "Main.h"

struct FormFixture {
  QTemporaryDir dir;
  QString settings_path = dir.filePath(QStringLiteral("ampolux.ini"));
  ScriptedDialogs dialogs;

  // `configuration` is the body of the "Configuration" section ("key=value" lines).
  void WriteSettings(const QByteArray& configuration = QByteArray(), const QByteArray& ports = "COM1=/nonexistent\n") {
    QFile f(settings_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write("[Ports]\n" + ports + "\n");
    if (!configuration.isEmpty()) f.write("[Configuration]\n" + configuration);
  }

  QByteArray ReadSettings() const {
    QFile f(settings_path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<TFRM_multimeter> Make(QStringList args = {}, bool create = true) {
    auto form = std::make_unique<TFRM_multimeter>(dialogs, std::move(args), settings_path);
    if (create) form->FormCreate();
    return form;
  }
};
