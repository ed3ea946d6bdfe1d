#pragma once
// A file's whole content, for tests that look at what a program wrote.
#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of `path`; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
