#pragma once
// Opens one of the firm's sub-dialogs (registered by class name) modally on the firm
// dialog's data module; true when the user pressed OK. The caller posts or cancels.
#include "registers/registerdbcontrols.h"

#include <QString>
#include <utility>
#include <vector>

class QWidget;
class QObject;

bool RunCegSubDialog(const QString &AClassName, QObject *ADataModule, QWidget *AOwner);

// A drop-down's choices from the module's (key, text) lists.
TRegisterDBComboBox::TItems CegChoiceItems(const std::vector<std::pair<int, QString>> &AChoices);
