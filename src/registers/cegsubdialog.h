#pragma once
// Opens one of the firm's sub-dialogs (registered by class name) modally on the firm
// dialog's data module; true when the user pressed OK. The caller posts or cancels.
#include <QString>

class QWidget;
class QObject;

bool RunCegSubDialog(const QString &AClassName, QObject *ADataModule, QWidget *AOwner);
