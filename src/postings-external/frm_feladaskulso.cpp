/*
 * Shared parts for wizards that post outside files: a file row, page headings, and a question
 * before a file is posted twice. Repeats are recognised by a hash of the file, looked up per
 * company and posting type.
 */
#include "frm_feladaskulso.h"

#include "kulsofeladas.h"

#include "zef/common/dialogs.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TFeladasFajlSor::Build(QWidget *AParent, QBoxLayout *ALayout, int AIndex, const QString &ACaption,
                            const QString &AObjectName)
{
  // The widgets belong to AParent; the struct merely points to them.
  Label = new QLabel(ACaption, AParent);
  Edit = new QLineEdit(AParent);
  Edit->setObjectName(AObjectName);
  Edit->setReadOnly(true);
  Edit->setPlaceholderText(QStringLiteral("<Nincs kiválaszott fájl>"));
  Button = new QPushButton(QStringLiteral("..."), AParent);
  Button->setObjectName(AObjectName + QStringLiteral("_btn"));
  Button->setFixedWidth(30);
  auto *row = new QHBoxLayout;
  row->addWidget(Edit, 1);
  row->addWidget(Button);
  ALayout->insertWidget(AIndex, Label);
  // The label now occupies AIndex, so at index 4 the row goes to 5.
  ALayout->insertLayout(AIndex + 1, row);
}

QString TFeladasFajlSor::FileName() const { return Edit ? Edit->text().trimmed() : QString(); }

void TFeladasFajlSor::SetFileName(const QString &AFile)
{
  if (Edit)
    Edit->setText(AFile);
}

TFeladasFajlKerdes::TFeladasFajlKerdes()
{
  Ask = [](const QString &AText) { return zef::AskYesNo(AText, zef::TzefDialogKind::dkWarning); };
}

bool TFeladasFajlKerdes::Confirm(zef::TzefDatabaseController &AController, int ACegID, TFokonyviFeladasType ATipus,
                                 const QString &AFileName)
{
  const QString hash = TFeladasFajl::Hash(AFileName);
  // A file without a hash passes without a question, as does the content last confirmed.
  if (hash.isEmpty() || hash == FConfirmed)
    return true;
  const std::optional<QString> earlier = TFeladasFajl::Korabbi(AController, ACegID, ATipus, hash);
  if (!earlier)
    return true;
  // With no Ask function set, the answer counts as no.
  if (!Ask || !Ask(TFeladasFajl::KerdesText(*earlier)))
    return false;
  // Stored after a yes only, so a refused file is asked about again.
  FConfirmed = hash;
  return true;
}

void SetFeladasPageTitle(QWidget *APage, const QString &ATitle, const QString &ADescription)
{
  if (auto *l = APage->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
    l->setText(QStringLiteral("<b>%1</b><br>%2").arg(ATitle.toHtmlEscaped(), ADescription.toHtmlEscaped()));
}

QLabel *AddFeladasSection(QWidget *APage, const QString &AText)
{
  auto *page = qobject_cast<QBoxLayout *>(APage->layout());
  auto *l = new QLabel(AText, APage);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  page->insertWidget(page->count() - 1, l);
  return l;
}
