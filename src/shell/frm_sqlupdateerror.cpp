/*
 * Shows a modal window with two version strings, an error text and an SQL statement. The
 * constructor builds the widgets without data; the static Execute creates an instance, fills the
 * four texts and runs the modal loop, so a caller passes strings and gets nothing back.
 */
#include "frm_sqlupdateerror.h"

#include "zef/common/modalresults.h"
#include "zef/common/strutils.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Long SQL lines and server messages keep their own line breaks: nothing is wrapped, and both
// scroll bars stay visible.
QPlainTextEdit *ReadOnlyMemo(QWidget *AParent, const QString &AName)
{
  auto *memo = new QPlainTextEdit(AParent);
  memo->setObjectName(AName);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

} // namespace

Tfrm_SQLUPDATEERROR::Tfrm_SQLUPDATEERROR(QWidget *AParent) : Tfrm_EBASEDIALOG(AParent)
{
  setObjectName(QStringLiteral("frm_SQLUPDATEERROR"));
  setWindowTitle(QStringLiteral("Hiba az adatbázis frissítése során"));
  setSizeGripEnabled(true);
  resize(640, 480);

  auto *layout = new QVBoxLayout(this);
  auto *versions = new QGroupBox(QStringLiteral("Verzió információ"), this);
  // A group box hands its font down to its children, so the bold caption would also make the edits
  // and labels inside bold. That is why the plain font is set on each of them below.
  QFont bold = versions->font();
  bold.setBold(true);
  versions->setFont(bold);
  auto *form = new QFormLayout(versions);
  ed_DBVERSION = new QLineEdit(versions);
  ed_DBVERSION->setObjectName(QStringLiteral("ed_DBVERSION"));
  ed_DBVERSION->setEnabled(false);
  ed_SCRVERSION = new QLineEdit(versions);
  ed_SCRVERSION->setObjectName(QStringLiteral("ed_SCRVERSION"));
  ed_SCRVERSION->setEnabled(false);
  // The caption is bold, the contents are not.
  QFont plain = font();
  ed_DBVERSION->setFont(plain);
  ed_SCRVERSION->setFont(plain);
  form->addRow(QStringLiteral("Adatbázis verzió:"), ed_DBVERSION);
  form->addRow(QStringLiteral("Frissítési verzió:"), ed_SCRVERSION);
  // addRow creates the label widgets itself, so they are reachable only through the layout. The
  // loop has to come after the last addRow, or later labels would stay bold.
  for (int i = 0; i < form->rowCount(); ++i)
    if (QLayoutItem *label = form->itemAt(i, QFormLayout::LabelRole); label && label->widget())
      label->widget()->setFont(plain);
  layout->addWidget(versions);

  spl_MAIN = new QSplitter(Qt::Vertical, this);
  spl_MAIN->setObjectName(QStringLiteral("spl_MAIN"));
  auto *errorGroup = new QGroupBox(QStringLiteral("Hibaüzenet"), spl_MAIN);
  mm_ERRORMSG = ReadOnlyMemo(errorGroup, QStringLiteral("mm_ERRORMSG"));
  (new QVBoxLayout(errorGroup))->addWidget(mm_ERRORMSG);
  auto *sqlGroup = new QGroupBox(QStringLiteral("SQL parancs"), spl_MAIN);
  mm_SQLCOMMAND = ReadOnlyMemo(sqlGroup, QStringLiteral("mm_SQLCOMMAND"));
  (new QVBoxLayout(sqlGroup))->addWidget(mm_SQLCOMMAND);
  // These calls fix the order in the splitter: error on top, statement below.
  spl_MAIN->addWidget(errorGroup);
  spl_MAIN->addWidget(sqlGroup);
  // Stretch 1 gives the extra height of a resized window to the splitter, not to the version box.
  layout->addWidget(spl_MAIN, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_OK = new QPushButton(QStringLiteral("&Ok"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_OK->setDefault(true);
  connect(btn_OK, &QPushButton::clicked, this, [this] { done(zef::mrClose); });
  buttons->addWidget(btn_OK);
  layout->addLayout(buttons);
}

void Tfrm_SQLUPDATEERROR::Execute(const QString &ADBVersion, const QString &ASCRVersion, const QString &AErrorMsg,
                                  const QString &ASQLCommand)
{
  auto form = zef::ZefuiCreateForm<Tfrm_SQLUPDATEERROR>();
  form->ed_DBVERSION->setText(ADBVersion);
  form->ed_SCRVERSION->setText(ASCRVersion);
  // Plain text is set so that characters such as "<" in a statement appear as typed and are not
  // read as markup.
  form->mm_ERRORMSG->setPlainText(zef::TrimBlanks(AErrorMsg));
  form->mm_SQLCOMMAND->setPlainText(zef::TrimBlanks(ASQLCommand));
  form->exec();
}
