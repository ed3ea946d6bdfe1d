#pragma once
// Each program's window, built and created, for the page pictures. Each is made in a
// file of its own, which alone sees that program's private headers.
#include <QString>
#include <QStringList>
#include <memory>

namespace shared {
class Dialogs;
}
namespace shared {
class SupervisorWindow;
}

std::unique_ptr<shared::SupervisorWindow> MakeCreatedMeterWindow(shared::Dialogs& dialogs, QStringList args,
                                                                 QString settings);
std::unique_ptr<shared::SupervisorWindow> MakeCreatedControllerWindow(shared::Dialogs& dialogs, QStringList args,
                                                                      QString settings);
