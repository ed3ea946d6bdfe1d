/*
 * Lets the user pick a folder by walking a list of subfolders, and assigns it to record_folder_
 * only when OK is pressed. The volume combo holds the sorted, distinct root paths of the ready
 * mounted volumes, and the dialog opens in the working directory. OpenFolder alone sets opened_,
 * the path label, the matching volume and the list. A double-click, Enter in the list and a volume
 * choice all go through it. Cancel rejects and leaves record_folder_ as it was.
 */
#include "meter/Savedir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

TDLG_savedir::TDLG_savedir(QString& record_folder, QWidget* parent) : QDialog(parent), record_folder_(record_folder) {
  setObjectName(QStringLiteral("DLG_savedir"));
  setWindowTitle(QStringLiteral("Select folder"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  auto* layout = new QVBoxLayout(this);
  COM_drive = new QComboBox;
  COM_drive->setObjectName(QStringLiteral("COM_drive"));
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are invalid or not ready are left out, and a root path shared by several mounts
    // is listed once.
    if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
  }
  roots.sort();
  COM_drive->addItems(roots);
  layout->addWidget(COM_drive);

  LAB_folder = new QLabel;
  LAB_folder->setObjectName(QStringLiteral("LAB_folder"));
  LAB_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LAB_folder->setWordWrap(true);
  layout->addWidget(LAB_folder);

  DIR_lista = new QListWidget;
  DIR_lista->setObjectName(QStringLiteral("DIR_lista"));
  DIR_lista->setMinimumSize(320, 280);
  // The filter lets Enter in the list open the current folder.
  DIR_lista->installEventFilter(this);
  layout->addWidget(DIR_lista, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BOT_ok = new QPushButton(QStringLiteral("OK"));
  BOT_ok->setObjectName(QStringLiteral("BOT_ok"));
  BOT_cancel = new QPushButton(QStringLiteral("Cancel"));
  BOT_cancel->setObjectName(QStringLiteral("BOT_cancel"));
  // Enter belongs to the folder list: it opens a folder, it does not press OK.
  BOT_ok->setAutoDefault(false);
  BOT_cancel->setAutoDefault(false);
  buttons->addWidget(BOT_ok);
  buttons->addWidget(BOT_cancel);
  layout->addLayout(buttons);

  connect(COM_drive, &QComboBox::activated, this, &TDLG_savedir::COM_driveChange);
  connect(DIR_lista, &QListWidget::itemDoubleClicked, this, &TDLG_savedir::OpenItem);
  connect(BOT_ok, &QPushButton::clicked, this, &TDLG_savedir::BOT_okClick);
  connect(BOT_cancel, &QPushButton::clicked, this, &TDLG_savedir::BOT_cancelClick);

  OpenFolder(QDir::currentPath());
}

void TDLG_savedir::OpenFolder(const QString& path) {
  const QDir dir(path);
  // Cleaning the absolute path collapses "..": opening /a/b/.. records /a.
  opened_ = QDir::cleanPath(dir.absolutePath());
  LAB_folder->setText(QDir::toNativeSeparators(opened_));
  // When the folder's volume root is not in the combo, findText gives -1 and the combo keeps its
  // choice.
  const int volume = COM_drive->findText(QStorageInfo(opened_).rootPath());
  if (volume >= 0) COM_drive->setCurrentIndex(volume);

  DIR_lista->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
  // At a root there is no ".." entry, so another volume is reached through the combo.
  if (!dir.isRoot()) DIR_lista->addItem(new QListWidgetItem(icon, QStringLiteral("..")));
  // Qt's folder filter also lets through links to what is neither file nor folder (a
  // device, such as /dev/pts/N): only what leads to a folder is listed.
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) DIR_lista->addItem(new QListWidgetItem(icon, entry.fileName()));
  }
  // The first row is made current so Enter acts at once.
  if (DIR_lista->count() > 0) DIR_lista->setCurrentRow(0);
}

void TDLG_savedir::OpenItem(QListWidgetItem* item) {
  if (item == nullptr) return;
  // For "..", the joined path is cleaned by OpenFolder.
  const QString target = QDir(opened_).filePath(item->text());
  // A folder that went away or cannot be read leaves the list where it is.
  if (!QFileInfo(target).isDir() || !QFileInfo(target).isReadable()) return;
  OpenFolder(target);
}

void TDLG_savedir::COM_driveChange(int index) {
  // Index -1, nothing chosen, is ignored.
  if (index >= 0) OpenFolder(COM_drive->itemText(index));
}

void TDLG_savedir::BOT_okClick() {
  record_folder_ = opened_;
  accept();
}

void TDLG_savedir::BOT_cancelClick() { reject(); }

bool TDLG_savedir::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DIR_lista && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenItem(DIR_lista->currentItem());
      // Returning true keeps Enter from reaching the dialog. Every other key goes on as usual.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
