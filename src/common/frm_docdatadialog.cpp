/*
 * Asks for a document's file, name and comment in a modal dialog. Execute creates the form, fills
 * it from its reference parameters, runs it through the replaceable ExecuteDialog function and
 * writes the fields back only on mrOk. While the form is open, typing a path or picking one in
 * Browse both lead to FileChanged, which proposes a name.
 */
#include "frm_docdatadialog.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>

namespace {
QString DdText(const char *AText) { return QString::fromUtf8(AText); }
} // namespace

Tfrm_DOCDATADIALOG::Tfrm_DOCDATADIALOG(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_DOCDATADIALOG"));
  setWindowTitle(DdText("Dokumentum csatolása"));
  auto *form = new QFormLayout(pnl_DIALOG);
  be_DOCUMENT = new QLineEdit(pnl_DIALOG);
  be_DOCUMENT->setObjectName(QStringLiteral("be_DOCUMENT"));
  QAction *browse = be_DOCUMENT->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setObjectName(QStringLiteral("be_DOCUMENT_BROWSE"));
  browse->setToolTip(DdText("Tallózás (F2)"));
  connect(browse, &QAction::triggered, this, [this] { Browse(); });
  // The widget context limits F2 to the moments when the file editor itself has the focus.
  auto *key = new QShortcut(QKeySequence(Qt::Key_F2), be_DOCUMENT, nullptr, nullptr, Qt::WidgetShortcut);
  connect(key, &QShortcut::activated, this, [this] {
    if (be_DOCUMENT->isEnabled())
      Browse();
  });
  // Fires on Enter or when the editor loses the focus, not on each keystroke, so no name is
  // proposed from a half-typed path.
  connect(be_DOCUMENT, &QLineEdit::editingFinished, this, [this] { FileChanged(); });
  form->addRow(DdText("Dokumentum:"), be_DOCUMENT);
  ed_NAME = new QLineEdit(pnl_DIALOG);
  ed_NAME->setObjectName(QStringLiteral("ed_NAME"));
  form->addRow(DdText("Megnevezés:"), ed_NAME);
  ed_VERSION = new QLineEdit(QStringLiteral("1.0"), pnl_DIALOG);
  ed_VERSION->setObjectName(QStringLiteral("ed_VERSION"));
  ed_VERSION->setEnabled(false);
  form->addRow(DdText("Verzió:"), ed_VERSION);
  mm_COMMENT = new QPlainTextEdit(pnl_DIALOG);
  mm_COMMENT->setObjectName(QStringLiteral("mm_COMMENT"));
  mm_COMMENT->setTabChangesFocus(true);
  form->addRow(DdText("Megjegyzés"), mm_COMMENT);
  setTabOrder(be_DOCUMENT, ed_NAME);
  setTabOrder(ed_NAME, mm_COMMENT);
  setTabOrder(mm_COMMENT, btn_OK);
  be_DOCUMENT->setFocus();
  resize(480, 280);
}

// Returns a reference to one static function object, so assigning to the result changes how every
// later Execute runs its form.
std::function<int(Tfrm_DOCDATADIALOG &)> &Tfrm_DOCDATADIALOG::ExecuteDialog()
{
  static std::function<int(Tfrm_DOCDATADIALOG &)> execute = [](Tfrm_DOCDATADIALOG &AForm) { return AForm.exec(); };
  return execute;
}

void Tfrm_DOCDATADIALOG::FileChanged()
{
  // A name already entered is never overwritten. With an empty name, "/tmp/offer.pdf" proposes
  // "offer.pdf"; the file need not exist, since only the path text is examined.
  if (!ed_NAME->text().isEmpty() || be_DOCUMENT->text().trimmed().isEmpty())
    return;
  ed_NAME->setText(QFileInfo(be_DOCUMENT->text().trimmed()).fileName());
  ed_NAME->setFocus();
}

void Tfrm_DOCDATADIALOG::Browse()
{
  QString file = be_DOCUMENT->text();
  if (!zef::OpenFileDialog(false, file,
                           DdText("Minden fájl (*.*)|*.*|Excel fájlok (*.xls)|*.xls|PDF fájlok (*.pdf)|*.pdf|"
                                  "Word fájlok (*.doc)|*.doc")))
    return;
  be_DOCUMENT->setText(file);
  // Setting the text from code does not emit editingFinished, so the name proposal has to be
  // triggered here.
  FileChanged();
}

// With ANew false, the file editor is locked and only name and comment can be edited. When the
// dialog is not accepted, all four parameters keep their values.
bool Tfrm_DOCDATADIALOG::Execute(bool ANew, QString &AFileName, QString &AMegnevezes, QString &AComment,
                                 QString &AVersion)
{
  auto dlg = zef::ZefuiCreateForm<Tfrm_DOCDATADIALOG>();
  if (!ANew) {
    dlg->be_DOCUMENT->setText(AFileName);
    dlg->ed_NAME->setText(AMegnevezes);
    dlg->ed_VERSION->setText(AVersion);
    dlg->mm_COMMENT->setPlainText(AComment);
    dlg->be_DOCUMENT->setEnabled(false); // the file of a document is not replaced here
  } else if (!AFileName.isEmpty() || !AMegnevezes.isEmpty()) {
    // Asked again after a refused attempt: the values typed stay.
    dlg->be_DOCUMENT->setText(AFileName);
    // The version is not taken over in this branch, so the field keeps its initial 1.0.
    dlg->ed_NAME->setText(AMegnevezes);
    dlg->mm_COMMENT->setPlainText(AComment);
  }
  if (ExecuteDialog()(*dlg) != zef::mrOk)
    return false;
  // Only the path is trimmed; name and comment are returned exactly as typed, and an empty path is
  // not rejected here.
  AFileName = dlg->be_DOCUMENT->text().trimmed();
  AMegnevezes = dlg->ed_NAME->text();
  AComment = dlg->mm_COMMENT->toPlainText();
  AVersion = dlg->ed_VERSION->text();
  return true;
}
