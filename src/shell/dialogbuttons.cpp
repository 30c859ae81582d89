/*
 * Builds the shared button row and returns both buttons unconnected, so the caller must wire their
 * clicks.
 */
#include "dialogbuttons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

TDialogButtons AddDialogButtons(QWidget *ADialog, QBoxLayout *ALayout, const QString &AOkCaption)
{
  auto *buttons = new QHBoxLayout;
  // Added first, the stretch takes the spare width and pushes the buttons right.
  buttons->addStretch();
  auto *ok = new QPushButton(AOkCaption, ADialog);
  ok->setObjectName(QStringLiteral("btn_OK"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Mégsem"), ADialog);
  cancel->setObjectName(QStringLiteral("btn_CANCEL"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  ALayout->addLayout(buttons);
  return {ok, cancel};
}
