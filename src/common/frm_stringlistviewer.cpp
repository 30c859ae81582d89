/*
 * Shows a list of strings, one per line, in a window that doesn't block the program, and saves the
 * memo's text on request. ShowStrings is the usual way in: it creates the viewer, fills it and
 * returns at once. From then on the window manages its own lifetime.
 */
#include "frm_stringlistviewer.h"

#include "commonformhelpers.h"
#include "textfilesave.h"

#include "zef/common/dialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace zef;

Tfrm_StringListViewer::Tfrm_StringListViewer(QWidget *AOwner) : QDialog(AOwner)
{
  // Closing deletes the object, so a viewer must be created with new and never on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  auto *layout = new QVBoxLayout(this);
  mm_VALUE = new QPlainTextEdit(this);
  mm_VALUE->setObjectName(QStringLiteral("mm_VALUE"));
  mm_VALUE->setLineWrapMode(QPlainTextEdit::NoWrap);
  mm_VALUE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mm_VALUE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(mm_VALUE, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_SAVE = new QPushButton(QStringLiteral("Mentés"), this);
  btn_SAVE->setObjectName(QStringLiteral("btn_SAVE"));
  btn_CLOSE = new QPushButton(QStringLiteral("Bezár"), this);
  btn_CLOSE->setObjectName(QStringLiteral("btn_CLOSE"));
  btn_SAVE->setAutoDefault(false);
  btn_CLOSE->setAutoDefault(false);
  buttons->addWidget(btn_SAVE);
  buttons->addWidget(btn_CLOSE);
  layout->addLayout(buttons);
  connect(btn_SAVE, &QPushButton::clicked, this, &Tfrm_StringListViewer::btn_SAVEClick);
  connect(btn_CLOSE, &QPushButton::clicked, this, &QDialog::close);
}

// The viewer has no parent, so nothing else frees it. The returned pointer is valid only until the
// user closes the window; a caller that keeps it longer needs a QPointer.
Tfrm_StringListViewer *Tfrm_StringListViewer::ShowStrings(const QString &ACaption, const QStringList &AStrings)
{
  auto *viewer = new Tfrm_StringListViewer(nullptr); // frees itself on close (WA_DeleteOnClose)
  viewer->setWindowTitle(ACaption);
  viewer->mm_VALUE->setPlainText(AStrings.join(u'\n'));
  viewer->show();
  CenterOnMainForm(viewer);
  return viewer;
}

void Tfrm_StringListViewer::btn_SAVEClick()
{
  QString fileName;
  // The callback adjusts the file dialog so that it asks before overwriting an existing file.
  const bool chosen = SaveFileDialog(false, fileName, QStringLiteral("log"), QStringLiteral("Log files (*.log)|*.log"),
                                     [](QFileDialog &d) { d.setOption(QFileDialog::DontConfirmOverwrite, false); });
  if (!chosen)
    return;
  // The memo isn't read-only, so changes the user made to the text are saved too. A failed write
  // returns early, which keeps the completion message for real success.
  if (!SaveAnsiLines(fileName, mm_VALUE->toPlainText().split(u'\n'))) {
    ShowMessageOK(QStringLiteral("A fájl mentése nem sikerült: %1").arg(fileName), TzefDialogKind::dkError);
    return;
  }
  ShowMessageOK(QStringLiteral("Mentés befejeződött!"));
}
