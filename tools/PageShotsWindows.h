#pragma once
// Each program's window, built and created, for the page pictures. Each is made in a
// file of its own, which alone sees that program's private headers.
#include <QString>
#include <QStringList>
#include <memory>

class Dialogs;
class SupervisorWindow;

std::unique_ptr<SupervisorWindow> MakeCreatedMeterWindow(Dialogs& dialogs, QStringList args, QString settings);
std::unique_ptr<SupervisorWindow> MakeCreatedControllerWindow(Dialogs& dialogs, QStringList args, QString settings);
