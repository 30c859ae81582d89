/*
 * Shows a block of message lines in a read-only memo with buttons to copy or save it. The static
 * Show creates the window, hands the text to SetContent and waits until it is closed. The memo is
 * the source for copying and for the text file, while the CSV report is kept apart in FCSVErrors
 * and is never displayed. Its button appears only when there is a report to save.
 */
#include "frm_logview.h"

#include "textfilesave.h"

#include "zef/common/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

using namespace zef;

namespace {
void ReportWriteError(const QString &AFileName)
{
  ShowMessageOK(QStringLiteral("A fájl mentése nem sikerült: %1").arg(AFileName), TzefDialogKind::dkError);
}
} // namespace

Tfrm_LOGVIEW::Tfrm_LOGVIEW(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(this);
  mm_ERRORS = new QPlainTextEdit(this);
  mm_ERRORS->setObjectName(QStringLiteral("mm_ERRORS"));
  mm_ERRORS->setReadOnly(true);
  mm_ERRORS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(mm_ERRORS, 1);
  auto *buttons = new QHBoxLayout;
  btn_COPY = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                             QStringLiteral("Másolás a vágólapra"), this);
  btn_COPY->setObjectName(QStringLiteral("btn_COPY"));
  btn_SAVE = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Mentés fájlba"), this);
  btn_SAVE->setObjectName(QStringLiteral("btn_SAVE"));
  btn_EXCEL = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Excel export"), this);
  btn_EXCEL->setObjectName(QStringLiteral("btn_EXCEL"));
  btn_EXCEL->setVisible(false);
  bnt_Close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Bezár"), this);
  bnt_Close->setObjectName(QStringLiteral("bnt_Close"));
  for (QPushButton *b : {btn_COPY, btn_SAVE, btn_EXCEL, bnt_Close}) {
    // Keeps Enter from pressing a button just because it is the dialog's automatic default.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // Position 3 is right after the copy, save and Excel buttons, so the stretch pushes the close
  // button to the right edge.
  buttons->insertStretch(3, 1);
  layout->addLayout(buttons);
  connect(btn_COPY, &QPushButton::clicked, this, &Tfrm_LOGVIEW::CopyToClipboard);
  connect(btn_SAVE, &QPushButton::clicked, this, &Tfrm_LOGVIEW::SaveToFile);
  connect(btn_EXCEL, &QPushButton::clicked, this, &Tfrm_LOGVIEW::SaveCSV);
  connect(bnt_Close, &QPushButton::clicked, this, [this] { done(mrClose); });
}

void Tfrm_LOGVIEW::Show(const QString &AErrors, const QString &ACaption, int AWidth, int AHeight)
{
  Show(AErrors, ACaption, AWidth, AHeight, QString());
}

// Width and height are applied independently: 600 and 0 widen the window to 600 and leave its
// height alone. An empty text returns before a window is created, even if there is a CSV report.
void Tfrm_LOGVIEW::Show(const QString &AErrors, const QString &ACaption, int AWidth, int AHeight,
                        const QString &ACSVErrors)
{
  if (AErrors.isEmpty())
    return;
  auto form = ZefuiCreateForm<Tfrm_LOGVIEW>();
  form->setWindowTitle(ACaption);
  if (AWidth > 0)
    form->resize(AWidth, form->height());
  if (AHeight > 0)
    form->resize(form->width(), AHeight);
  form->SetContent(AErrors, ACSVErrors);
  form->exec();
}

void Tfrm_LOGVIEW::SetContent(const QString &AErrors, const QString &ACSVErrors)
{
  // One memo line per line of the text, whatever its line breaks.
  QString text = AErrors;
  // The pairs must go first: replacing single carriage returns earlier would turn "a\r\nb" into
  // two line breaks and show an empty line between a and b.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  mm_ERRORS->setPlainText(text);
  FCSVErrors = ACSVErrors;
  btn_EXCEL->setVisible(!FCSVErrors.isEmpty());
}

void Tfrm_LOGVIEW::CopyToClipboard()
{
  mm_ERRORS->selectAll();
  mm_ERRORS->copy();
  // Selecting everything was only needed for copy(); the selection is removed again so the memo
  // doesn't stay highlighted.
  QTextCursor c = mm_ERRORS->textCursor();
  c.clearSelection();
  mm_ERRORS->setTextCursor(c);
}

void Tfrm_LOGVIEW::SaveToFile()
{
  QString fileName;
  if (!SaveFileDialog(false, fileName, QStringLiteral("Hibák mentése fájlba"), QString(), QStringLiteral("txt"),
                      QStringLiteral("Text fájlok (*.txt)|*.txt")))
    return;
  // The lines come from the memo, so the file gets the text with unified line breaks, not the
  // string first passed in. Cancelling the file dialog has already returned without a message.
  if (!SaveAnsiLines(fileName, mm_ERRORS->toPlainText().split(u'\n')))
    ReportWriteError(fileName);
}

void Tfrm_LOGVIEW::SaveCSV()
{
  QString fileName;
  if (!SaveFileDialog(false, fileName, QStringLiteral("Feladás report mentése CSV fájlba"), QString(),
                      QStringLiteral("csv"), QStringLiteral("CSV fájlok (*.csv)|*.csv")))
    return;
  // The report is written as the single string it was given, without the line splitting used for
  // the text file.
  if (!SaveAnsiTextFile(fileName, FCSVErrors))
    ReportWriteError(fileName);
}
