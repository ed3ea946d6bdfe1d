#pragma once
// A printed PDF file as the tests look at it.
#include <QByteArray>
#include <QFile>
#include <QString>

// The number of pages of the PDF file at `path`; -1 when it cannot be read or is not a PDF.
inline int PdfPageCount(const QString& path) {
  QFile pdf(path);
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray content = pdf.readAll();
  if (!content.startsWith("%PDF")) return -1;
  return static_cast<int>(content.count("/Type /Page") - content.count("/Type /Pages"));
}
