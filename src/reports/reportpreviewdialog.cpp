/*
 * Runs a modal dialog around content supplied by the caller, with a close button below it. While
 * it runs, an application-wide event filter catches Esc before the filters of the embedded widgets
 * can swallow it.
 */
#include "reportpreviewdialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zef::report {

namespace {

// Seen before any widget's own filter: Esc anywhere in the dialog closes it.
class TEscClosesDialog : public QObject
{
public:
  explicit TEscClosesDialog(QDialog &ADialog) : FDialog(&ADialog) { qApp->installEventFilter(this); }
  ~TEscClosesDialog() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(AEvent)->key() != Qt::Key_Escape || !FDialog)
      return false;
    auto *w = qobject_cast<QWidget *>(AWatched);
    // Menus and message boxes are windows of their own, so Esc there closes just them. Objects
    // that are not widgets are let through too.
    if (!w || w->window() != FDialog)
      return false;
    FDialog->reject();
    return true;
  }

private:
  QPointer<QDialog> FDialog;
};

}  // namespace

void ExecPreviewDialog(QWidget *AParent, const QString &ACaption, const std::function<void(QDialog &, QVBoxLayout &)> &AFill,
                       QSize ASize)
{
  QDialog dialog(AParent);
  dialog.setObjectName(QStringLiteral("dlg_ReportPreview"));
  dialog.setWindowTitle(ACaption);
  auto *layout = new QVBoxLayout(&dialog);
  AFill(dialog, *layout);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QPushButton *close = buttons->button(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btn_CLOSE"));
  close->setText(QStringLiteral("Bezárás"));
  // Keeps Enter pressed in the content from triggering the close button.
  close->setAutoDefault(false);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(ASize);
  // Declared after the dialog, so the filter is removed before the dialog is destroyed.
  TEscClosesDialog esc(dialog);
  dialog.exec();
}

}  // namespace zef::report
