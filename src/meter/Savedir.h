#pragma once
// The folder dialog of the recording set-up: a volume list and a folder list. A double
// click or Enter on a folder opens it; OK takes the open folder, not a merely highlighted
// one. Created once at start and kept, so it reopens where it was left.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TDLG_savedir : public QDialog {
  Q_OBJECT

 public:
  // OK writes the open folder into `record_folder`; the list starts at the working directory.
  explicit TDLG_savedir(QString& record_folder, QWidget* parent = nullptr);

  QComboBox* COM_drive = nullptr;   // mounted volumes
  QLabel* LAB_folder = nullptr;     // the open folder's path
  QListWidget* DIR_lista = nullptr; // "..", then the open folder's subfolders
  QPushButton* BOT_ok = nullptr;
  QPushButton* BOT_cancel = nullptr;

  void COM_driveChange(int index);
  void BOT_okClick();
  void BOT_cancelClick();
  // Makes `path` the list's open folder.
  void OpenFolder(const QString& path);
  QString OpenedFolder() const { return opened_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenItem(QListWidgetItem* item);
  QString& record_folder_;
  QString opened_;
};
