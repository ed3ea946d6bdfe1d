#pragma once
// The folder dialog of the recording set-up. Created once at start and kept hidden until used.
#include <QDialog>

class TDLG_savedir : public QDialog {
  Q_OBJECT

 public:
  explicit TDLG_savedir(QWidget* parent = nullptr);
};
