#include "Savedir.h"

TDLG_savedir::TDLG_savedir(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DLG_savedir"));
  setWindowTitle(QStringLiteral("Select folder"));
}
